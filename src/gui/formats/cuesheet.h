/*
 * Declares a dialog that edits a CueSheetDialogData through Qt controls, and a free function that
 * takes the same structure by reference. Load and Store are the two directions of the transfer;
 * Store is const, so it cannot reassign the dialog's own members while it reads them. The flags
 * and strings between the controls belong to the dialog object, so they last as long as it does.
 */
#pragma once
// The cue sheet export options dialog.
#include <QDialog>

#include "formats/dialog_data.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFormSaveCueSheet : public QDialog {
    Q_OBJECT
public:
    explicit TFormSaveCueSheet(QWidget* parent = nullptr);

    // The export's side: controls from the data, and back after Save.
    void Load(const CueSheetDialogData& d);
    void Store(CueSheetDialogData& d) const;

    void SetAudioFile(const QString& path);
    void ShowAudioFile();
    QString GetAudioFile() const;

    QString FullAudioFileName;
    // Both flags start false and keep their last value if the same object is shown again, until
    // code resets them.
    bool CloseBySave = false;
    bool BurnRequested = false;

    // These pointers have no initialisers and hold nothing usable before the constructor sets
    // them.
    QLineEdit* EditAudioFileName;
    QPushButton* ButtonBrowse;
    QCheckBox* CheckBoxAbsolutePath;
    QLabel* Label5;
    QComboBox* ComboBoxFileTag;
    QCheckBox* CheckBoxIncludeCDText;
    QLabel* Label1;
    QLineEdit* EditPerformer;
    QLabel* Label2;
    QLineEdit* EditTitle;
    QLabel* Label6;
    QLabel* Label9;
    QCheckBox* CheckBoxUseCueNotesAsTrackPerformer;
    QLabel* Label8;
    QCheckBox* CheckBoxIfCueNoteEmptyUseAlbumPerformer;
    QCheckBox* CheckBoxInsertGaps;
    QLineEdit* EditGapTime;
    // Qt makes radio buttons with one parent exclude each other, so independent choices need
    // separate parents or button groups.
    QRadioButton* RadioButtonPreGap;
    QRadioButton* RadioButtonPostGap;
    QCheckBox* CheckBoxGapOnlyExceptForFirstLastTrack;
    QRadioButton* RadioButtonGapOnly;
    QRadioButton* RadioButtonGapExcept;
    QRadioButton* RadioButtonGapFirst;
    QRadioButton* RadioButtonGapLast;
    QCheckBox* CheckBoxIndex0;
    QLineEdit* EditIndex0Time;
    QCheckBox* CheckBoxAddOffset;
    QLineEdit* EditOffsetTime;
    QCheckBox* CheckBoxReplayGain;
    QLineEdit* EditDiscId;       // the MusicBrainz disc ID, read-only
    QPushButton* ButtonCopyDiscIds;
    QString DiscIdsText;         // every ID and the submission address, as copied
    QPushButton* ButtonSave;
    QPushButton* ButtonSaveAndBurn;
    QPushButton* ButtonCancel;

    // How the time edits must be typed (the program's decimal separator).
    char DecimalSeparator = '.';

public slots:
    // QDialog's accept() and reject() both end here, with the result telling them apart.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* BuildAudioFileBox();
    QGroupBox* BuildCdTextBox();
    QGroupBox* BuildTimeOptionsBox();
    QGroupBox* BuildDiscBox();
    QHBoxLayout* BuildButtons();
    void EditAudioFileNameChange();
    void ButtonBrowseClick();
    void CheckBoxIncludeCDTextClick();
    void PlaceIndex0Edit();
};

bool RunCueSheetDialog(QWidget* parent, CueSheetDialogData& data);
