/*
 * Declares a dialog that edits one DISPLAYFORMAT through text fields, check boxes and spin boxes,
 * next to a list of presets that belongs to the caller. SetFormat hands a format to the dialog and
 * Format() builds one back from the controls; since that result has no name, a caller that needs
 * the name must keep it itself. RunDisplayFormatDialog wraps the whole exchange in one call.
 */
#pragma once
// TFormDisplayFormat: "Define display format", the current format and the presets.
#include <QDialog>
#include <vector>

#include "settings/settings_store.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TFormDisplayFormat : public QDialog {
    Q_OBJECT
public:
    TFormDisplayFormat(QWidget* parent, std::vector<DISPLAYFORMAT>& presets);

    void SetFormat(const DISPLAYFORMAT& format);
    DISPLAYFORMAT Format() const;  // the controls' values (no name)
    bool Naming() const { return naming_; }

    QComboBox* ComboBoxPresets = nullptr;
    QPushButton *ButtonAdd = nullptr, *ButtonDelete = nullptr;
    QLineEdit *EditFormatRanges = nullptr, *EditFormatPoints = nullptr, *EditSeparator = nullptr;
    QLineEdit *EditFormatHeader = nullptr, *EditFormatSummary = nullptr, *EditFormatTime = nullptr;
    QPushButton *ButtonDefaultRanges = nullptr, *ButtonDefaultPoints = nullptr, *ButtonDefaultHeader = nullptr;
    QPushButton *ButtonDefaultSummary = nullptr, *ButtonDefaultTime = nullptr;
    QCheckBox *CheckBoxHeader = nullptr, *CheckBoxSummary = nullptr;
    // Hrs, Min, Sec, Frm, Smp.
    QSpinBox* CSpinEditLeadingDigits[5] = {};
    QSpinBox* CSpinEditFractionalDigits[5] = {};
    QPushButton *ButtonOK = nullptr, *ButtonCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayOut();
    void ConnectButtons();
    void FillPresetsBox();
    void InsertSorted(const QString& name);
    void PresetChosen(int index);
    void ButtonAddClick();
    void ButtonDeleteClick();
    void EndNaming(bool restore);
    void CommitName();
    void ShowNamingColour(bool naming);

    // A reference, not a copy: the vector must outlive the dialog, and whatever is added or
    // removed through it changes the caller's list at once.
    std::vector<DISPLAYFORMAT>& presets_;
    bool naming_ = false;
    bool committing_ = false;
    QString remembered_;
};

// True when the dialog ended with OK; `format` then holds its values.
bool RunDisplayFormatDialog(QWidget* parent, DISPLAYFORMAT& format, std::vector<DISPLAYFORMAT>& presets);
