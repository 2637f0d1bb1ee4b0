#pragma once
// The owner prefix dialog of the cue list file import.
#include <QDialog>

#include "formats/dialog_data.h"

class QLineEdit;
class QPushButton;

class TFormPrefix : public QDialog {
    Q_OBJECT
public:
    explicit TFormPrefix(QWidget* parent = nullptr);

    QLineEdit* EditPrefix;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

protected:
    void showEvent(QShowEvent* event) override;
};

// Shows the dialog with data.Prefix proposed; on OK data.Prefix is the text entered.
bool RunPrefixDialog(QWidget* parent, PrefixDialogData& data);
