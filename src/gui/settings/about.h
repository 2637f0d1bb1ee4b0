#pragma once
// The About box: version, rights, and the statements its button steps through.
#include <QDialog>

#include "settings/about_texts.h"

class QLabel;
class QPushButton;

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Button1Click();
    void ShowState();

    AboutSequence Sequence;
    QLabel* LabelVersion;
    QLabel* LabelRights;
    QLabel* LabelStatement;
    QPushButton* Button1;
};

// Shows the About box of `parent` modally (made once, kept as its child).
void RunAboutBox(QWidget* parent);
