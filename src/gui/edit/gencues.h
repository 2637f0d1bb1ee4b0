#pragma once
// TFormGenCues: the generate cues dialog. The checks and proposals are the core's.
#include <QDialog>

#include "edit/generate_cues.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFormGenCues : public QDialog {
    Q_OBJECT
public:
    explicit TFormGenCues(QWidget* parent = nullptr);

    QLineEdit* EditDistance;
    QLineEdit* EditFirstCue;
    QRadioButton* RadioButtonHowManyCues;
    QLineEdit* EditHowManyCues;
    QRadioButton* RadioButtonLastCueAt;
    QLineEdit* EditLastCueAt;
    QRadioButton* RadioButtonPoints;
    QRadioButton* RadioButtonRanges;
    QComboBox* ComboBoxCueType;
    QLineEdit* EditCueLabels;
    QLineEdit* EditStartNumber;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

    // Typing into a count field checks its mode; off until shown once and while the
    // dialog writes those fields itself.
    bool GenAutoSelect = false;

    void SetData(const GenCuesDialogData& data);
    GenCuesDialogData Data() const;
    void UpdateGenOkState();
    void FillGenLimits();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int32_t totalSamples_ = 0, sampleRate_ = 0;
    char decimalSeparator_ = '.';
};

// Shows the dialog over data (the fields it keeps between uses); true on OK.
bool RunGenCuesDialog(QWidget* parent, GenCuesDialogData& data);
