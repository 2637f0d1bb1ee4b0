#pragma once
// TFormOffset: the amount to shift every cue by.
#include <QDialog>

#include "edit/offset_cues.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

class TFormOffset : public QDialog {
    Q_OBJECT
public:
    explicit TFormOffset(QWidget* parent = nullptr);

    QLineEdit* EditOffset;
    QRadioButton* RadioButtonSeconds;  // RadioGroupOffset item 0
    QRadioButton* RadioButtonSamples;  // item 1
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

protected:
    void showEvent(QShowEvent* event) override;
};

// Shows the dialog over data (kept between uses); true on OK.
bool RunOffsetDialog(QWidget* parent, OffsetDialogData& data);
