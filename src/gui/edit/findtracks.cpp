/*
 * Lets the user set how tracks are found at the pauses of a recording, and shows at once how many
 * the settings give. RunFindTracksDialog copies the caller's data into the form, runs it modally
 * and copies the fields back. In between, a change to a number field or to the first-track box
 * leads to UpdateCount, which parses the fields, searches the peak summary and refreshes the count
 * text, the OK button and the preview. The fields travel as stored text in FindTracksFields, and
 * only UpdateCount turns them into settings. The decimal separator and the callbacks must be in
 * place before the fields are filled, since filling them already triggers counting.
 */
#include "gui/edit/findtracks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/common/dialog_placement.h"
#include "gui/common/qt_text.h"

namespace {
QLineEdit* Field(QWidget* parent, const char* name, const char* hint)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setToolTip(hint);
    return edit;
}
}  // namespace

// Builds the three groups and connects the inputs last. The fields stay empty here; SetFields
// fills them.
TFormFindTracks::TFormFindTracks(QWidget* parent) : QDialog(parent, FixedDialogFlags)
{
    setObjectName("FormFindTracks");
    setWindowTitle("Find tracks");

    auto* pauses = new QGroupBox("Pauses", this);
    EditThreshold = Field(pauses, "EditThreshold", "Silent where every channel stays under this level (-120 to 0)");
    EditShortestSilence = Field(pauses, "EditShortestSilence", "Shorter silences do not separate tracks");
    EditShortestTrack = Field(pauses, "EditShortestTrack", "Shorter tracks join the one before (the first, the next)");
    auto* pauseLayout = new QGridLayout(pauses);
    // Each row pairs a caption with its field, and units below runs parallel to it: row 0 is in
    // dBFS, rows 1 and 2 in seconds. A new row needs an entry in both and a higher loop limit.
    const std::pair<const char*, QLineEdit*> rows[] = {{"Silence threshold:", EditThreshold},
                                                        {"Shortest silence:", EditShortestSilence},
                                                        {"Shortest track:", EditShortestTrack}};
    const char* units[] = {"dBFS", "sec", "sec"};
    for (int r = 0; r < 3; ++r) {
        auto* label = new QLabel(rows[r].first, pauses);
        label->setBuddy(rows[r].second);
        pauseLayout->addWidget(label, r, 0);
        pauseLayout->addWidget(rows[r].second, r, 1);
        pauseLayout->addWidget(new QLabel(units[r], pauses), r, 2);
    }

    auto* make = new QGroupBox("Make", this);
    // Radio buttons with the same parent exclude each other, so both must stay children of this
    // group box.
    RadioButtonPoints = new QRadioButton("A cue &point at each track's start", make);
    RadioButtonPoints->setObjectName("RadioButtonPoints");
    RadioButtonRanges = new QRadioButton("A cue &range over each track", make);
    RadioButtonRanges->setObjectName("RadioButtonRanges");
    RadioButtonPoints->setChecked(true);
    EditLeadIn = Field(make, "EditLeadIn", "The start goes this long before the sound, never before the pause");
    auto* leadLabel = new QLabel("Start before the sound:", make);
    leadLabel->setBuddy(EditLeadIn);
    EditKeepAfter = Field(make, "EditKeepAfter", "A range keeps this long after the sound (fade-outs), never past the next track");
    auto* keepLabel = new QLabel("Keep after the sound:", make);
    keepLabel->setBuddy(EditKeepAfter);
    CheckBoxFirstAtStart = new QCheckBox("The first track starts at 0:00", make);
    CheckBoxFirstAtStart->setObjectName("CheckBoxFirstAtStart");
    auto* makeLayout = new QGridLayout(make);
    makeLayout->addWidget(RadioButtonPoints, 0, 0, 1, 3);
    makeLayout->addWidget(RadioButtonRanges, 1, 0, 1, 3);
    makeLayout->addWidget(leadLabel, 2, 0);
    makeLayout->addWidget(EditLeadIn, 2, 1);
    makeLayout->addWidget(new QLabel("sec", make), 2, 2);
    makeLayout->addWidget(keepLabel, 3, 0);
    makeLayout->addWidget(EditKeepAfter, 3, 1);
    makeLayout->addWidget(new QLabel("sec", make), 3, 2);
    makeLayout->addWidget(CheckBoxFirstAtStart, 4, 0, 1, 3);

    auto* type = new QGroupBox("Cue type and label", this);
    ComboBoxCueType = new QComboBox(type);
    ComboBoxCueType->setObjectName("ComboBoxCueType");
    // SetFields falls back to index 2 of this list, so the order matters.
    ComboBoxCueType->addItems({"Basic", "Beat", "Track", "Index"});
    EditCueLabels = Field(type, "EditCueLabels", "%d = track number, from 1");
    auto* typeLayout = new QGridLayout(type);
    auto* typeLabel = new QLabel("Cue type:", type);
    typeLabel->setBuddy(ComboBoxCueType);
    auto* labelsLabel = new QLabel("Cue labels (%d = track number):", type);
    labelsLabel->setBuddy(EditCueLabels);
    typeLayout->addWidget(typeLabel, 0, 0);
    typeLayout->addWidget(ComboBoxCueType, 0, 1);
    typeLayout->addWidget(labelsLabel, 1, 0);
    typeLayout->addWidget(EditCueLabels, 1, 1);

    LabelTrackCount = new QLabel(this);
    LabelTrackCount->setObjectName("LabelTrackCount");
    QHBoxLayout* buttons = OkCancelButtons(this, ButtonOK, ButtonCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pauses);
    layout->addWidget(make);
    layout->addWidget(type);
    layout->addWidget(LabelTrackCount);
    layout->addLayout(buttons);
    // The dialog keeps to the size its content asks for: it follows the count text as that grows
    // or shrinks, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (QLineEdit* e : {EditThreshold, EditShortestSilence, EditShortestTrack, EditLeadIn, EditKeepAfter})
        connect(e, &QLineEdit::textChanged, this, &TFormFindTracks::UpdateCount);
    connect(CheckBoxFirstAtStart, &QCheckBox::toggled, this, &TFormFindTracks::UpdateCount);
}

// Setting a text that differs from the shown one emits textChanged, so UpdateCount can run several
// times in here with only part of the fields filled. One radio button is checked rather than the
// other unchecked, because checking is what clears its partner.
void TFormFindTracks::SetFields(const FindTracksFields& f)
{
    EditThreshold->setText(StoredToQString(f.Threshold));
    EditShortestSilence->setText(StoredToQString(f.ShortestSilence));
    EditShortestTrack->setText(StoredToQString(f.ShortestTrack));
    EditLeadIn->setText(StoredToQString(f.LeadIn));
    EditKeepAfter->setText(StoredToQString(f.KeepAfter));
    CheckBoxFirstAtStart->setChecked(f.FirstAtStart);
    (f.Ranges ? RadioButtonRanges : RadioButtonPoints)->setChecked(true);
    // The lookup gives -1 for a name not in the list, and Track (index 2) is then chosen; "Index"
    // gives 3 and is kept.
    const int type = ComboBoxCueType->findText(StoredToQString(f.CueType));
    ComboBoxCueType->setCurrentIndex(type < 0 ? 2 : type);
    EditCueLabels->setText(StoredToQString(f.CueLabels));
}

// Returns the texts as typed, without checking them; an invalid number shows only when
// ReadTrackFindSettings parses the result.
FindTracksFields TFormFindTracks::Fields() const
{
    FindTracksFields f;
    f.Threshold = QStringToStored(EditThreshold->text());
    f.ShortestSilence = QStringToStored(EditShortestSilence->text());
    f.ShortestTrack = QStringToStored(EditShortestTrack->text());
    f.LeadIn = QStringToStored(EditLeadIn->text());
    f.KeepAfter = QStringToStored(EditKeepAfter->text());
    f.FirstAtStart = CheckBoxFirstAtStart->isChecked();
    f.Ranges = RadioButtonRanges->isChecked();
    f.CueType = QStringToStored(ComboBoxCueType->currentText());
    f.CueLabels = QStringToStored(EditCueLabels->text());
    return f;
}

// Counts the tracks for the current fields. There are three outcomes: a field that does not parse,
// no peaks to search yet, or a search. Only the first disables OK, so the dialog can be accepted
// before the waveform has been read.
void TFormFindTracks::UpdateCount()
{
    // Stays -1 unless a search runs, which keeps "not counted" apart from 0 tracks found.
    count_ = -1;
    const auto settings = ReadTrackFindSettings(Fields(), DecimalSeparator);
    ButtonOK->setEnabled(settings.has_value());
    // The summary is asked for anew on each call and not kept, so a later call sees what has been
    // read by then.
    const PeakSummary* summary = Summary ? Summary() : nullptr;
    std::vector<int64_t> starts;
    if (!settings) {
        LabelTrackCount->setText(
            QString("Not a valid number: %1.").arg(StoredToQString(FirstInvalidField(Fields(), DecimalSeparator))));
    } else if (!summary || summary->Empty()) {
        LabelTrackCount->setText("The tracks are counted once the waveform has been read.");
    } else {
        const TrackFindResult r = FindTracks(*summary, *settings);
        count_ = int(r.Tracks.size());
        for (const FoundTrack& t : r.Tracks)
            starts.push_back(t.Start);
        QString text = count_ == 1 ? "1 track found" : QString("%1 tracks found").arg(count_);
        if (CountNew)
            text += QString(", %1 new").arg(CountNew(r, Fields()));
        // The share is rounded down: 1,500,000 frames read of 6,000,000 give 25%. A file length of
        // 0 gives 0% instead of a division by zero.
        if (!summary->Complete)
            text += QString(" so far, in the first %1% of the file read (the waveform is still being read)")
                        .arg(FileFrames > 0 ? int(summary->Frames * 100 / FileFrames) : 0);
        LabelTrackCount->setText(text + ".");
    }
    // Called in all three outcomes. Without a search the list is empty, so the starts of earlier
    // settings are not left standing.
    if (Preview)
        Preview(starts);
}

// The window is placed before the base class handles the event. The focus goes to the threshold
// last, so typing begins in the first field.
void TFormFindTracks::showEvent(QShowEvent* event)
{
    CentreOverParent(this);
    KeepOutOf(this, KeepClear);
    QDialog::showEvent(event);
    EditThreshold->setFocus();
}

// Returns true when the dialog was accepted. Preview and KeepClear are not part of data; a caller
// that wants them sets them on the form beforehand.
bool RunFindTracksDialog(TFormFindTracks* form, FindTracksDialogData& data)
{
    form->DecimalSeparator = data.DecimalSeparator;
    form->Summary = data.Summary;
    form->FileFrames = data.FileFrames;
    form->CountNew = data.CountNew;
    form->SetFields(data.Fields);
    // Needed although SetFields triggers counts of its own: texts that did not change emit
    // nothing, and the range choice, type and labels are set after the last number field.
    form->UpdateCount();
    const bool ok = form->exec() == QDialog::Accepted;
    // Copied back after Cancel too, so the caller must go by the return value, not by changed
    // fields, to know whether to make cues.
    data.Fields = form->Fields();
    // An empty list ends the preview, whichever way the dialog was closed.
    if (form->Preview)
        form->Preview({});
    return ok;
}
