#pragma once
// The dialog that confirms the burning program and its arguments.
#include <QDialog>

#include "formats/dialog_data.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TFormBurn : public QDialog {
    Q_OBJECT
public:
    explicit TFormBurn(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* EditPath;
    QPushButton* ButtonBrowse;
    QLabel* Label2;
    QLineEdit* EditArguments;
    QPushButton* Default;
    QLabel* Label3;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

    // The folder Browse starts in when no path is set.
    static QString ProgramFolder();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void EditPathChange();
    void DefaultClick();
    void ButtonBrowseClick();
};

bool RunBurnDialog(QWidget* parent, BurnDialogData& data);
