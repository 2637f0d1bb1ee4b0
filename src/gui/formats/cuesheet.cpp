/*
 * Collects the options for exporting a cue sheet: audio file, CD Text, gaps and offsets,
 * ReplayGain and disc IDs. RunCueSheetDialog loads a CueSheetDialogData into one reused form, runs
 * it and stores the controls back on acceptance. A change of the audio file's shown text derives
 * title, performer and file tag anew, so the order in which fields are loaded matters. Every way
 * of closing ends in done(), where the core's close query may refuse and keep the dialog open. The
 * two save buttons leave their choice in CloseBySave and BurnRequested, which are cleared on each
 * show.
 */
#include "gui/formats/cuesheet.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include "formats/cue_sheet_dialog.h"
#include "gui/common/dialog_placement.h"
#include "gui/common/qt_text.h"

namespace {
// Used twice: as the start of the check box's caption and, in PlaceIndex0Edit, to measure where
// the edit goes. Both have to use the same text or the edit would cover words.
const char* const Index0Lead = "Consider last index cue that is max. ";

QLineEdit* SmallEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFixedWidth(44);
    return e;
}

QRadioButton* Radio(const char* text, const char* name, QWidget* parent)
{
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(name);
    return r;
}

QLabel* Label(const QString& text, const char* name, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}
}

QGroupBox* TFormSaveCueSheet::BuildAudioFileBox()
{
    auto* audio = new QGroupBox("Audio file", this);
    EditAudioFileName = new QLineEdit(audio);
    EditAudioFileName->setObjectName("EditAudioFileName");
    CheckBoxAbsolutePath = new QCheckBox("Use absolute path", audio);
    CheckBoxAbsolutePath->setObjectName("CheckBoxAbsolutePath");
    Label5 = Label("File tag:", "Label5", audio);
    ComboBoxFileTag = new QComboBox(audio);
    ComboBoxFileTag->setObjectName("ComboBoxFileTag");
    // Editable, so a tag outside the list can be typed, and setCurrentText can show one as well.
    ComboBoxFileTag->setEditable(true);
    ComboBoxFileTag->addItems({"WAVE", "MP3"});
    ButtonBrowse = new QPushButton("Browse", audio);
    ButtonBrowse->setObjectName("ButtonBrowse");
    auto* audioRow = new QHBoxLayout;
    audioRow->addWidget(CheckBoxAbsolutePath);
    audioRow->addStretch();
    audioRow->addWidget(Label5);
    audioRow->addWidget(ComboBoxFileTag);
    audioRow->addWidget(ButtonBrowse);
    auto* audioLayout = new QVBoxLayout(audio);
    audioLayout->addWidget(EditAudioFileName);
    audioLayout->addLayout(audioRow);

    return audio;
}

QGroupBox* TFormSaveCueSheet::BuildCdTextBox()
{
    auto* cdText = new QGroupBox("CD Text", this);
    CheckBoxIncludeCDText = new QCheckBox("Include CD Text in Cue Sheet", cdText);
    CheckBoxIncludeCDText->setObjectName("CheckBoxIncludeCDText");
    Label2 = Label("CD title:", "Label2", cdText);
    EditTitle = new QLineEdit(cdText);
    EditTitle->setObjectName("EditTitle");
    Label1 = Label("CD performer:", "Label1", cdText);
    EditPerformer = new QLineEdit(cdText);
    EditPerformer->setObjectName("EditPerformer");
    Label6 = Label("(Use a \"minus\" sign in the filename to separate performer from title!)", "Label6", cdText);
    Label9 = Label("Cue Labels will be used as track titles.", "Label9", cdText);
    CheckBoxUseCueNotesAsTrackPerformer =
        new QCheckBox("Use Cue Notes (Description) as the track performers", cdText);
    CheckBoxUseCueNotesAsTrackPerformer->setObjectName("CheckBoxUseCueNotesAsTrackPerformer");
    Label8 = Label("(otherwise the CD performer will be used)", "Label8", cdText);
    CheckBoxIfCueNoteEmptyUseAlbumPerformer = new QCheckBox("If empty, use CD performer instead", cdText);
    CheckBoxIfCueNoteEmptyUseAlbumPerformer->setObjectName("CheckBoxIfCueNoteEmptyUseAlbumPerformer");
    // Greyed out, the two edits take the button face colour instead of the window's.
    for (QLineEdit* e : {EditTitle, EditPerformer}) {
        // A palette is a value, so the change is made on a copy and has no effect until it is set
        // back. Only the disabled state's base colour differs; the enabled edits look as before.
        QPalette palette = e->palette();
        palette.setColor(QPalette::Disabled, QPalette::Base, palette.color(QPalette::Active, QPalette::Button));
        e->setPalette(palette);
    }
    Label2->setBuddy(EditTitle);
    Label1->setBuddy(EditPerformer);
    // Label5 and ComboBoxFileTag are made in BuildAudioFileBox, which must therefore have run
    // before this.
    Label5->setBuddy(ComboBoxFileTag);
    auto* names = new QGridLayout;
    names->addWidget(Label2, 0, 0);
    names->addWidget(Label1, 0, 1);
    names->addWidget(EditTitle, 1, 0);
    names->addWidget(EditPerformer, 1, 1);
    // The indent shows that this option belongs to the cue notes check box above it.
    auto* fallback = new QHBoxLayout;
    fallback->addSpacing(20);
    fallback->addWidget(CheckBoxIfCueNoteEmptyUseAlbumPerformer);
    auto* cdLayout = new QVBoxLayout(cdText);
    cdLayout->addWidget(CheckBoxIncludeCDText);
    cdLayout->addLayout(names);
    cdLayout->addWidget(Label6);
    cdLayout->addWidget(Label9);
    cdLayout->addWidget(CheckBoxUseCueNotesAsTrackPerformer);
    cdLayout->addWidget(Label8);
    cdLayout->addLayout(fallback);

    return cdText;
}

QGroupBox* TFormSaveCueSheet::BuildTimeOptionsBox()
{
    auto* times = new QGroupBox("Time options", this);
    CheckBoxInsertGaps = new QCheckBox("Insert a gap of", times);
    CheckBoxInsertGaps->setObjectName("CheckBoxInsertGaps");
    EditGapTime = SmallEdit(times, "EditGapTime");
    RadioButtonPreGap = Radio("before", "RadioButtonPreGap", times);
    RadioButtonPostGap = Radio("after", "RadioButtonPostGap", times);
    CheckBoxGapOnlyExceptForFirstLastTrack = new QCheckBox(times);
    CheckBoxGapOnlyExceptForFirstLastTrack->setObjectName("CheckBoxGapOnlyExceptForFirstLastTrack");
    RadioButtonGapOnly = Radio("Only", "RadioButtonGapOnly", times);
    RadioButtonGapExcept = Radio("except", "RadioButtonGapExcept", times);
    RadioButtonGapFirst = Radio("first", "RadioButtonGapFirst", times);
    RadioButtonGapLast = Radio("last", "RadioButtonGapLast", times);
    // The 17 blanks leave a gap in the caption for the edit, which is 44 pixels wide. A change to
    // the edit's width or to this text needs the number of blanks checked again.
    CheckBoxIndex0 = new QCheckBox(QString(Index0Lead) + QString(17, ' ') + "sec before a track", times);
    CheckBoxIndex0->setObjectName("CheckBoxIndex0");
    // The edit sits inside the blanks of the check box's caption.
    EditIndex0Time = SmallEdit(CheckBoxIndex0, "EditIndex0Time");
    // The edit is in no layout, so it has to be moved by hand whenever the check box is resized or
    // shown; eventFilter does that. The filter is installed after the edit is made because it uses
    // the edit.
    CheckBoxIndex0->installEventFilter(this);
    auto* label13 = Label("as INDEX 00 of that track (for \"countdown\")", "Label13", times);
    CheckBoxAddOffset = new QCheckBox("Add a time offset of", times);
    CheckBoxAddOffset->setObjectName("CheckBoxAddOffset");
    EditOffsetTime = SmallEdit(times, "EditOffsetTime");
    // The fields sit inside sentences; a screen reader gets each its own name.
    EditGapTime->setAccessibleName("Gap length in seconds");
    CheckBoxGapOnlyExceptForFirstLastTrack->setAccessibleName("Gaps only or except at the first or last track");
    EditIndex0Time->setAccessibleName("INDEX 00 seconds before a track");
    EditOffsetTime->setAccessibleName("Time offset in seconds");
    // All six radio buttons share one parent and would otherwise form a single exclusive set,
    // where choosing "first" would clear "before". A group for each pair keeps the three choices
    // independent.
    for (auto [a, b] : {std::pair{RadioButtonPreGap, RadioButtonPostGap}, std::pair{RadioButtonGapOnly, RadioButtonGapExcept},
                        std::pair{RadioButtonGapFirst, RadioButtonGapLast}}) {
        auto* group = new QButtonGroup(this);
        group->addButton(a);
        group->addButton(b);
    }
    // Lays the widgets out from left to right as one sentence; the stretch at the end takes the
    // spare width so they stay together.
    auto row = [](std::initializer_list<QWidget*> widgets) {
        auto* r = new QHBoxLayout;
        for (QWidget* w : widgets)
            r->addWidget(w);
        r->addStretch();
        return r;
    };
    auto* timeLayout = new QVBoxLayout(times);
    timeLayout->addLayout(row({CheckBoxInsertGaps, EditGapTime, Label("sec", "Label3", times), RadioButtonPreGap,
                               RadioButtonPostGap, Label("each track", "Label10", times)}));
    timeLayout->addLayout(row({CheckBoxGapOnlyExceptForFirstLastTrack, RadioButtonGapOnly, RadioButtonGapExcept,
                               Label("for", "Label7", times), RadioButtonGapFirst, RadioButtonGapLast,
                               Label("track", "Label11", times)}));
    timeLayout->addWidget(CheckBoxIndex0);
    auto* hint = new QHBoxLayout;
    hint->addSpacing(20);
    hint->addWidget(label13);
    timeLayout->addLayout(hint);
    timeLayout->addLayout(row({CheckBoxAddOffset, EditOffsetTime,
                               Label("sec to all track and index markers", "Label4", times)}));

    return times;
}

QGroupBox* TFormSaveCueSheet::BuildDiscBox()
{
    // The disc: ReplayGain lines, its IDs to read and copy.
    auto* disc = new QGroupBox("Disc", this);
    CheckBoxReplayGain = new QCheckBox("Add Replay&Gain lines (measured from the WAV file, to -18 LUFS)", disc);
    CheckBoxReplayGain->setObjectName("CheckBoxReplayGain");
    auto* discIdLabel = new QLabel("MusicBrainz &disc ID:", disc);
    EditDiscId = new QLineEdit(disc);
    EditDiscId->setObjectName("EditDiscId");
    // Read-only instead of disabled, so the ID can still be selected and copied from the edit.
    EditDiscId->setReadOnly(true);
    EditDiscId->setAccessibleName("MusicBrainz disc ID");
    // Room for the whole ID (28 characters) with the edit's frame.
    EditDiscId->setMinimumWidth(EditDiscId->fontMetrics().horizontalAdvance("49HHV7Eb8UKF3aQiNmu1GR8vKTY-") + 16);
    discIdLabel->setBuddy(EditDiscId);
    ButtonCopyDiscIds = new QPushButton("Cop&y IDs", disc);
    ButtonCopyDiscIds->setObjectName("ButtonCopyDiscIds");
    ButtonCopyDiscIds->setToolTip("Copy the MusicBrainz and FreeDB IDs and the submission address");
    ButtonCopyDiscIds->setAutoDefault(false);
    // DiscIdsText is read at the click, not when connecting, so the button copies what the latest
    // Load put there. That is the full text, not just the ID shown in the edit.
    connect(ButtonCopyDiscIds, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(DiscIdsText); });
    auto* discLayout = new QVBoxLayout(disc);
    discLayout->addWidget(CheckBoxReplayGain);
    auto* idRow = new QHBoxLayout;
    idRow->addWidget(discIdLabel);
    idRow->addWidget(EditDiscId, 1);
    idRow->addWidget(ButtonCopyDiscIds);
    discLayout->addLayout(idRow);
    return disc;
}

QHBoxLayout* TFormSaveCueSheet::BuildButtons()
{
    ButtonSave = new QPushButton("&Save", this);
    ButtonSave->setObjectName("ButtonSave");
    ButtonSave->setDefault(true);
    // The doubled ampersand shows as one; the single one before "Burn" marks the shortcut key.
    ButtonSaveAndBurn = new QPushButton(style()->standardIcon(QStyle::SP_DriveCDIcon), "Save && &Burn", this);
    ButtonSaveAndBurn->setObjectName("ButtonSaveAndBurn");
    ButtonCancel = new QPushButton("&Cancel", this);
    ButtonCancel->setObjectName("ButtonCancel");
    // Keeps Enter on Save, since an auto-default button would take it over when focused.
    // ButtonBrowse comes from BuildAudioFileBox, so that has to run earlier.
    for (QPushButton* b : {ButtonBrowse, ButtonSaveAndBurn, ButtonCancel})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonSave);
    buttons->addWidget(ButtonSaveAndBurn);
    buttons->addWidget(ButtonCancel);

    return buttons;
}

TFormSaveCueSheet::TFormSaveCueSheet(QWidget* parent) : QDialog(parent, FixedDialogFlags)
{
    setObjectName("FormSaveCueSheet");
    setWindowTitle("Cue Sheet");
    // The order of these calls is fixed in part: the CD Text box and the button row both use
    // widgets that the audio box creates.
    QGroupBox* audio = BuildAudioFileBox();
    QGroupBox* cdText = BuildCdTextBox();
    QGroupBox* times = BuildTimeOptionsBox();
    QGroupBox* disc = BuildDiscBox();
    QHBoxLayout* buttons = BuildButtons();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(audio);
    layout->addWidget(cdText);
    layout->addWidget(times);
    layout->addWidget(disc);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The design's initial states.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             CheckBoxIncludeCDText, CheckBoxUseCueNotesAsTrackPerformer, CheckBoxIfCueNoteEmptyUseAlbumPerformer,
             RadioButtonPreGap, RadioButtonGapOnly, RadioButtonGapFirst, CheckBoxIndex0})
        b->setChecked(true);

    // Connected after the initial states are set, so none of those checks runs a handler. No call
    // is needed to match them either: CD Text starts checked, and its controls start enabled.
    connect(EditAudioFileName, &QLineEdit::textChanged, this, &TFormSaveCueSheet::EditAudioFileNameChange);
    connect(ButtonBrowse, &QPushButton::clicked, this, &TFormSaveCueSheet::ButtonBrowseClick);
    connect(CheckBoxAbsolutePath, &QCheckBox::toggled, this, &TFormSaveCueSheet::ShowAudioFile);
    connect(CheckBoxIncludeCDText, &QCheckBox::toggled, this, &TFormSaveCueSheet::CheckBoxIncludeCDTextClick);
    // The flag must be set before accept(), because accept() calls done() at once and done() reads
    // it.
    connect(ButtonSave, &QPushButton::clicked, this, [this] {
        CloseBySave = true;
        accept();
    });
    // BurnRequested reaches the caller through Store, which copies it into the data along with the
    // controls.
    connect(ButtonSaveAndBurn, &QPushButton::clicked, this, [this] {
        CloseBySave = true;
        BurnRequested = true;
        accept();
    });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Fills the controls from d. The file tag is not loaded: the combo box keeps its text from the
// last use unless the shown audio file name changes. Handlers are live during the loading, so
// changed check boxes and the file name have their usual effects.
void TFormSaveCueSheet::Load(const CueSheetDialogData& d)
{
    DecimalSeparator = d.DecimalSeparator;
    // If this changes the box, ShowAudioFile runs with the path from the previous use.
    // SetAudioFile below replaces that path, so the old name does not stay.
    CheckBoxAbsolutePath->setChecked(d.AbsolutePath);
    CheckBoxIncludeCDText->setChecked(d.IncludeCDText);
    CheckBoxUseCueNotesAsTrackPerformer->setChecked(d.UseCueNotesAsTrackPerformer);
    CheckBoxIfCueNoteEmptyUseAlbumPerformer->setChecked(d.IfCueNoteEmptyUseAlbumPerformer);
    CheckBoxInsertGaps->setChecked(d.InsertGaps);
    (d.GapIsPreGap ? RadioButtonPreGap : RadioButtonPostGap)->setChecked(true);
    EditGapTime->setText(StoredToQString(d.GapTime));
    CheckBoxGapOnlyExceptForFirstLastTrack->setChecked(d.GapOnlyExceptForFirstLastTrack);
    (d.GapOnly ? RadioButtonGapOnly : RadioButtonGapExcept)->setChecked(true);
    (d.GapFirst ? RadioButtonGapFirst : RadioButtonGapLast)->setChecked(true);
    CheckBoxIndex0->setChecked(d.Index0);
    EditIndex0Time->setText(StoredToQString(d.Index0Time));
    CheckBoxAddOffset->setChecked(d.AddOffset);
    CheckBoxReplayGain->setChecked(d.ReplayGain);
    DiscIdsText = StoredToQString(d.DiscIds);
    // The first line names the ID ("MusicBrainz disc ID: ..."), or why there is none.
    const QString first = DiscIdsText.section('\n', 0, 0);
    // 21 is the length of the prefix tested here, up to and including the blank after the colon,
    // so the edit shows just the ID. Any other first line, such as the reason there is no ID, is
    // shown whole.
    EditDiscId->setText(first.startsWith("MusicBrainz disc ID: ") ? first.mid(21) : first);
    EditDiscId->setToolTip(DiscIdsText.trimmed());
    // When the first line holds a reason instead of an ID, there is nothing to copy. The tooltip
    // still gives the full text.
    ButtonCopyDiscIds->setEnabled(first.startsWith("MusicBrainz"));
    EditOffsetTime->setText(StoredToQString(d.OffsetTime));
    // Has to come before the performer and title: a new file name makes EditAudioFileNameChange
    // overwrite both, and the loaded values are meant to win.
    SetAudioFile(StoredToQString(d.AudioFile));
    EditPerformer->setText(StoredToQString(d.Performer));
    EditTitle->setText(StoredToQString(d.Title));
}

// Copies the controls into d and leaves DecimalSeparator and DiscIds as they are, since those only
// go into the dialog. It serves both the check in done() and the final result, so it must not
// change the form.
void TFormSaveCueSheet::Store(CueSheetDialogData& d) const
{
    d.AbsolutePath = CheckBoxAbsolutePath->isChecked();
    d.IncludeCDText = CheckBoxIncludeCDText->isChecked();
    d.UseCueNotesAsTrackPerformer = CheckBoxUseCueNotesAsTrackPerformer->isChecked();
    d.IfCueNoteEmptyUseAlbumPerformer = CheckBoxIfCueNoteEmptyUseAlbumPerformer->isChecked();
    d.InsertGaps = CheckBoxInsertGaps->isChecked();
    d.GapIsPreGap = RadioButtonPreGap->isChecked();
    d.GapTime = QStringToStored(EditGapTime->text());
    d.GapOnlyExceptForFirstLastTrack = CheckBoxGapOnlyExceptForFirstLastTrack->isChecked();
    d.GapOnly = RadioButtonGapOnly->isChecked();
    d.GapFirst = RadioButtonGapFirst->isChecked();
    d.Index0 = CheckBoxIndex0->isChecked();
    d.Index0Time = QStringToStored(EditIndex0Time->text());
    d.AddOffset = CheckBoxAddOffset->isChecked();
    d.ReplayGain = CheckBoxReplayGain->isChecked();
    d.OffsetTime = QStringToStored(EditOffsetTime->text());
    // The file is worked out from the shown text and the remembered full path together, as the
    // edit may hold a shortened form.
    d.AudioFile = QStringToStored(GetAudioFile());
    d.FileTag = QStringToStored(ComboBoxFileTag->currentText());
    d.Performer = QStringToStored(EditPerformer->text());
    d.Title = QStringToStored(EditTitle->text());
    d.BurnRequested = BurnRequested;
}

// The full path is kept apart from the edit, so that switching "Use absolute path" off and on
// again can bring the folder back.
void TFormSaveCueSheet::SetAudioFile(const QString& path)
{
    FullAudioFileName = path;
    ShowAudioFile();
}

// Shows the remembered path in the form the check box asks for. When the shown text changes,
// textChanged runs EditAudioFileNameChange, so toggling the box can also replace the title,
// performer and file tag.
void TFormSaveCueSheet::ShowAudioFile()
{
    const QString shown =
        StoredToQString(::ShownAudioFile(QStringToStored(FullAudioFileName), CheckBoxAbsolutePath->isChecked()));
    // The same text again is no change: the file tag keeps what it holds.
    if (EditAudioFileName->text() != shown)
        EditAudioFileName->setText(shown);
}

// Gives the core both the text in the edit and the remembered path, and returns the file they
// stand for. The leading :: is needed because this member has the same name as the core function.
QString TFormSaveCueSheet::GetAudioFile() const
{
    return StoredToQString(
        ::GetAudioFile(QStringToStored(EditAudioFileName->text()), QStringToStored(FullAudioFileName)));
}

// Runs for typed text as well as for text set by ShowAudioFile, so each keystroke in the file name
// derives the values again and replaces a title or performer entered by hand.
void TFormSaveCueSheet::EditAudioFileNameChange()
{
    AudioFileNameDerivation d = DeriveFromAudioFileName(QStringToStored(EditAudioFileName->text()));
    // Without a name in the text, the title and performer stay as they are, but the file tag is
    // set in either case.
    if (d.HasName) {
        EditTitle->setText(StoredToQString(d.Title));
        EditPerformer->setText(StoredToQString(d.Performer));
    }
    ComboBoxFileTag->setCurrentText(QString::fromLatin1(d.FileTag.c_str()));
}

void TFormSaveCueSheet::ButtonBrowseClick()
{
    QFileDialog dialog(this, "Select an audio file:");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({"Windows PCM (*.wav)", "MPEG Layer-3 (*.mp3)", "All files (*.*)"});
    dialog.setDefaultSuffix("wav");
    // Starts from the resolved file instead of the shown text, so the chooser can open in its
    // folder even when the edit holds a shortened name.
    const QFileInfo current(GetAudioFile());
    if (!current.path().isEmpty())
        dialog.setDirectory(current.absolutePath());
    dialog.selectFile(current.fileName());
    // Going through SetAudioFile stores the chosen path in full and lets the check box decide how
    // much of it is shown. Cancelling changes nothing.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        SetAudioFile(dialog.selectedFiles().first());
}

// Connected to toggled, so it also runs when Load changes the box, not only on a click. The
// controls are greyed out but keep their contents, and Store still copies them; IncludeCDText
// tells the caller whether they apply.
void TFormSaveCueSheet::CheckBoxIncludeCDTextClick()
{
    const bool on = CheckBoxIncludeCDText->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, EditPerformer, Label2, EditTitle, Label6, Label9,
                                                      CheckBoxUseCueNotesAsTrackPerformer, Label8,
                                                      CheckBoxIfCueNoteEmptyUseAlbumPerformer})
        w->setEnabled(on);
}

void TFormSaveCueSheet::showEvent(QShowEvent* event)
{
    // The form is reused, so the flags from the previous export must be cleared before the user
    // can press a button. They are not cleared on closing, because Store reads BurnRequested after
    // exec() has returned.
    CloseBySave = false;
    BurnRequested = false;
    CentreOverParent(this);
    QDialog::showEvent(event);
    PlaceIndex0Edit();
    ButtonSave->setFocus();
}

// The event is only watched: the base class's answer is returned, so the check box still handles
// its own resize and show.
bool TFormSaveCueSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CheckBoxIndex0 && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        PlaceIndex0Edit();
    return QDialog::eventFilter(watched, event);
}

// Puts the edit into the blank part of the caption, measured with the current style and font. If
// the caption area starts at 20 and the lead text is 200 wide, x is 220; with a check box 24 high
// and an edit 20 high, y is (24 - 20) / 2 = 2.
void TFormSaveCueSheet::PlaceIndex0Edit()
{
    QStyleOptionButton option;
    option.initFrom(CheckBoxIndex0);
    const QRect text = CheckBoxIndex0->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, CheckBoxIndex0);
    const int x = text.left() + CheckBoxIndex0->fontMetrics().horizontalAdvance(Index0Lead);
    EditIndex0Time->move(x, (CheckBoxIndex0->height() - EditIndex0Time->height()) / 2);
    EditIndex0Time->raise();
}

// Both accept() and reject() arrive here, and so does closing the window, which makes it the one
// place to check the input. Returning without calling QDialog::done leaves the dialog open and
// exec() running.
void TFormSaveCueSheet::done(int result)
{
    // A scratch record for the check, so the caller's data stays unchanged if closing is refused.
    CueSheetDialogData controls;
    Store(controls);
    // Store does not write the separator, and the record would otherwise reach the check with its
    // default instead of the one given to Load.
    controls.DecimalSeparator = DecimalSeparator;
    // The question and the error message are passed in as callbacks, so the core decides when to
    // ask while the message boxes stay here, with this dialog as their parent.
    auto ask = [this] {
        return QMessageBox::warning(this, "Warning", EmptyAudioFileQuestion, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
    auto invalid = [this] { QMessageBox::warning(this, "Error", InvalidNumberMessage); };
    // Any verdict but Allow names the field to correct; it gets the focus and the dialog stays
    // open with everything typed so far.
    switch (CueSheetCloseQuery(CloseBySave, controls, QStringToStored(EditAudioFileName->text()), ask, invalid)) {
    case CueSheetCloseVerdict::Allow: QDialog::done(result); return;
    case CueSheetCloseVerdict::FocusAudioFile: EditAudioFileName->setFocus(); return;
    case CueSheetCloseVerdict::FocusGapTime: EditGapTime->setFocus(); return;
    case CueSheetCloseVerdict::FocusOffsetTime: EditOffsetTime->setFocus(); return;
    }
}

bool RunCueSheetDialog(QWidget* parent, CueSheetDialogData& data)
{
    // One instance for the whole run: the file tag and the audio file it was handed
    // stay between exports.
    static QPointer<TFormSaveCueSheet> form;
    if (!form)
        form = new TFormSaveCueSheet(parent);
    // Everything except the file tag is loaded afresh on each call, so entries from a cancelled
    // export do not come back.
    form->Load(data);
    if (form->exec() != QDialog::Accepted)
        return false;
    // Reached only on acceptance; after Cancel the caller's data is just as it was passed in.
    form->Store(data);
    return true;
}
