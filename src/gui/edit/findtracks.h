#pragma once
// TFormFindTracks: the settings that find a recording's tracks at its pauses, with the
// number of tracks they find shown (and previewed on the waveform) as they are typed.
#include <QDialog>
#include <functional>
#include <vector>

#include "edit/find_tracks.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFormFindTracks : public QDialog {
    Q_OBJECT
public:
    explicit TFormFindTracks(QWidget* parent = nullptr);

    QLineEdit* EditThreshold;
    QLineEdit* EditShortestSilence;
    QLineEdit* EditShortestTrack;
    QRadioButton* RadioButtonPoints;
    QRadioButton* RadioButtonRanges;
    QLineEdit* EditLeadIn;
    QLineEdit* EditKeepAfter;
    QCheckBox* CheckBoxFirstAtStart;
    QComboBox* ComboBoxCueType;
    QLineEdit* EditCueLabels;
    QLabel* LabelTrackCount;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

    // The selected file's summary now (null while there is none): a scan may finish
    // while the dialog is open. Preview gets the cue positions (file frames) found.
    std::function<const PeakSummary*()> Summary;
    std::function<void(const std::vector<int64_t>& frames)> Preview;
    // How many of the tracks found no cue of the list stands at yet.
    std::function<int(const TrackFindResult& found, const FindTracksFields& fields)> CountNew;
    int64_t FileFrames = 0;  // of the selected file, to say how much of it was read
    QRect KeepClear;         // global: where the waveform is, which the dialog must not cover
    char DecimalSeparator = '.';

    void SetFields(const FindTracksFields& fields);
    FindTracksFields Fields() const;
    // Counts again from the summary in memory; the audio is not read.
    void UpdateCount();
    int TrackCount() const { return count_; }  // -1: not known

protected:
    void showEvent(QShowEvent* event) override;

private:
    int count_ = -1;
};

// Shows the form over data; true on OK. The preview is cleared when it closes.
bool RunFindTracksDialog(TFormFindTracks* form, FindTracksDialogData& data);
