#pragma once
// TFormSettings: the program's options, the cue player, the appearance and the
// external applications, on four pages. Its values are live: there is no Cancel.
#include <QDialog>
#include <array>

#include "settings/settings_dialog.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

class TFormSettings : public QDialog {
    Q_OBJECT
public:
    TFormSettings(QWidget* parent, SettingsDialogData& data);

    // Reads the controls into the data (the slots are stored as they change).
    void StoreControls();

    QTabWidget* PageControl = nullptr;
    QWidget *TabSheetOptions = nullptr, *TabSheetCuePlayer = nullptr, *TabSheetAppearance = nullptr,
            *TabSheetExtApp = nullptr;
    QCheckBox* CheckBoxEnablePrefixes = nullptr;
    QLineEdit* EditPrefix = nullptr;
    QCheckBox* CheckBoxEliminateDuplicateCues = nullptr;
    QLineEdit* EditMaxCues = nullptr;
    QCheckBox *CheckBoxRestoreWindow = nullptr, *CheckBoxAutosave = nullptr;
    QPushButton* ButtonSaveSettings = nullptr;
    QLineEdit *EditExtendCuePlayTimeBegin = nullptr, *EditExtendCuePlayTimeEnd = nullptr;
    QComboBox* ComboBoxWaveMapper = nullptr;
    QComboBox* ComboBoxTimecodeRate = nullptr;
    QLineEdit *EditWaveBuffers = nullptr, *EditWaveBufferSize = nullptr, *EditRollBackTime = nullptr;
    QLineEdit *EditSampleCueWindow = nullptr, *EditSampleCuePlayer = nullptr;
    QPushButton *ButtonCueWindowFont = nullptr, *ButtonCueWindowFGColor = nullptr, *ButtonCueWindowBGColor = nullptr;
    QPushButton *ButtonCuePlayerFont = nullptr, *ButtonCuePlayerFGColor = nullptr, *ButtonCuePlayerBGColor = nullptr;
    // Marker colours per cue type (Basic, Beat, Track, Index): choose one, or none.
    std::array<QPushButton*, 4> ButtonCueColor{}, ButtonCueNoColor{};
    QButtonGroup* RadioGroupExtApp = nullptr;
    QLineEdit *EditExtAppPath = nullptr, *EditExtAppArgs = nullptr, *EditExtAppName = nullptr;
    QPushButton* ButtonExtAppBrowse = nullptr;
    QPushButton* ButtonOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Appearance;
    QWidget* BuildOptionsPage();
    QWidget* BuildCuePlayerPage();
    QWidget* BuildAppearancePage();
    QWidget* BuildCueColorsGroup(QWidget* page);
    std::array<int32_t*, 4> CueColors();
    void ShowCueColors();
    QWidget* BuildExtAppPage();
    void LoadControls();
    void ShowSamples();
    void ChooseFont(const Appearance& a);
    void ChooseColor(int32_t& stored);
    void LoadExtAppSlot();
    void StoreExtAppSlot();
    void BrowseExtApp();

    SettingsDialogData& data_;
    bool loadingSlot_ = false;
};

// Modal; afterwards the data holds what the controls held.
void ShowSettingsDialog(QWidget* parent, SettingsDialogData& data);
