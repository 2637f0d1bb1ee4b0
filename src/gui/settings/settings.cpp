/*
 * Builds the modal settings dialog and edits the caller's SettingsDialogData in place. The
 * constructor makes the tab pages first, and LoadControls then fills them from the data. Plain
 * fields live in their widgets until StoreControls copies them back, whereas fonts, sample colours
 * and external application slots are written to the data as soon as they change.
 * ShowSettingsDialog stores once more after the dialog has closed, whatever closed it, so Esc
 * keeps the edits just as OK does. The data is held by reference and must outlive the form.
 */
#include "gui/settings/settings.h"
#include "view/timecode.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/common/dialog_placement.h"
#include "gui/common/qt_text.h"
#include "gui/common/stored_qcolor.h"
#include "gui/common/stored_qfont.h"
#include "settings/external_apps.h"
#include "view/stored_color.h"

namespace {
// Seconds as the player reads them; unfinished input may stand while it is typed.
class SecondsValidator : public QValidator {
public:
    SecondsValidator(char separator, QObject* parent) : QValidator(parent), separator_(separator) {}
    // The complete check comes first, since finished text would otherwise be reported as merely
    // unfinished. Intermediate lets a half-typed number stand in the field; Invalid makes the line
    // edit refuse the keystroke. The cursor position plays no part and the input is never altered.
    State validate(QString& input, int&) const override
    {
        const std::string text = QStringToStored(input);
        if (IsSecondsText(text, separator_))
            return Acceptable;
        return IsSecondsText(text, separator_, true) ? Intermediate : Invalid;
    }

private:
    char separator_;
};

// Sets only the name and a width limit, not what may be typed. The validators are attached later:
// the one for seconds in BuildCuePlayerPage, the one for digits in LoadControls.
QLineEdit* NumberField(QWidget* parent, const char* name, int width = 70)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaximumWidth(width);
    return e;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Push buttons in a dialog are auto-default by default and would take over the Enter key while
    // focused. Switching that off leaves OK as the dialog's default button.
    b->setAutoDefault(false);
    return b;
}

// The page's groups one under the other, the space left below them.
void StackGroups(QWidget* page, std::initializer_list<QWidget*> groups)
{
    auto* layout = new QVBoxLayout(page);
    for (QWidget* g : groups)
        layout->addWidget(g);
    // The tab widget gives all its pages the same area, so a short page has height to spare. The
    // stretch takes it up; without it the groups would be pulled apart or enlarged.
    layout->addStretch();
}

// Gives BrowseExtApp a starting folder when the slot has no path yet. On Windows the result is
// empty if the environment variable is missing, and the caller then leaves the file dialog's own
// folder alone.
QString ProgramFolder()
{
#ifdef _WIN32
    QString folder = qEnvironmentVariable("ProgramFiles");
    return folder.isEmpty() ? QString() : folder;
#elif defined(__APPLE__)
    return "/Applications";
#else
    return "/usr/bin";
#endif
}
}  // namespace

// The stored font and colours behind one sample field.
struct TFormSettings::Appearance {
    QLineEdit* Sample;
    // The references point into data_.Values, so a copy of this struct still writes to the same
    // settings. That is why the button handlers can capture it by value, and why a const copy can
    // still change the fields: const does not carry through a reference.
    std::string& Name;
    int32_t& Size;
    int32_t FallbackSize;
    bool &Bold, &Italic, &Underline, &StrikeOut;
    int32_t& Color;
    int32_t& Background;
};

TFormSettings::TFormSettings(QWidget* parent, SettingsDialogData& data)
    : QDialog(parent, FixedDialogFlags), data_(data)
{
    setObjectName("FormSettings");
    setWindowTitle("Settings");
    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    // The build functions create the widgets that LoadControls dereferences, so all of them must
    // run before it.
    TabSheetOptions = BuildOptionsPage();
    TabSheetCuePlayer = BuildCuePlayerPage();
    TabSheetAppearance = BuildAppearancePage();
    TabSheetExtApp = BuildExtAppPage();
    // The order of the tabs is a contract: data_.Page is cast to a tab index below. A tab inserted
    // or moved here needs the same change in the values of that type.
    PageControl->addTab(TabSheetOptions, "Options");
    PageControl->addTab(TabSheetCuePlayer, "Cue Player");
    PageControl->addTab(TabSheetAppearance, "Appearance");
    PageControl->addTab(TabSheetExtApp, "Ext. Appl.");
    ButtonOK = new QPushButton("&OK", this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(ButtonRow({ButtonOK}));
    // Ties the window to the layout's size hint, so it cannot be resized by hand and follows its
    // contents when they change.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    LoadControls();
    PageControl->setCurrentIndex(static_cast<int>(data_.Page));
}

// The widgets made here stay empty until LoadControls runs; only the list of timecode rates is
// filled at once. The page starts as a child of the dialog and is handed to the tab widget by
// addTab.
QWidget* TFormSettings::BuildOptionsPage()
{
    auto* page = new QWidget(this);
    page->setObjectName("TabSheetOptions");
    auto* prefix = new QGroupBox("Prefix", page);
    CheckBoxEnablePrefixes = new QCheckBox("Enable prefixes", prefix);
    CheckBoxEnablePrefixes->setObjectName("CheckBoxEnablePrefixes");
    EditPrefix = new QLineEdit(prefix);
    EditPrefix->setObjectName("EditPrefix");
    EditPrefix->setMaximumWidth(120);
    auto* explanation = new QLabel("Cue labels can automatically be preceded with prefixes, e.g. the initials of "
                                   "your name, to indicate different users.",
                                   prefix);
    explanation->setWordWrap(true);
    auto* prefixLayout = new QGridLayout(prefix);
    prefixLayout->addWidget(CheckBoxEnablePrefixes, 0, 0, 1, 2);
    prefixLayout->addWidget(FieldLabel("Enter prefix:", EditPrefix), 1, 0);
    prefixLayout->addWidget(EditPrefix, 1, 1);
    prefixLayout->addWidget(explanation, 2, 0, 1, 3);
    // The empty third column takes the spare width, which keeps the labels and fields together on
    // the left.
    prefixLayout->setColumnStretch(2, 1);

    auto* cueList = new QGroupBox("Cue List", page);
    CheckBoxEliminateDuplicateCues = new QCheckBox("Eliminate duplicate cues", cueList);
    CheckBoxEliminateDuplicateCues->setObjectName("CheckBoxEliminateDuplicateCues");
    EditMaxCues = NumberField(cueList, "EditMaxCues");
    // The frame rate of timecode (%t in the time format), counted from the file's TimeReference.
    ComboBoxTimecodeRate = new QComboBox(cueList);
    ComboBoxTimecodeRate->setObjectName("ComboBoxTimecodeRate");
    // The list of names ends with a null pointer, which stops the loop. The texts must be the ones
    // TimecodeRateName returns, because LoadControls looks the stored rate up by its text.
    for (const char* const* name = TimecodeRateNames(); *name; ++name)
        ComboBoxTimecodeRate->addItem(*name);
    auto* timecodeLabel = new QLabel("Timecode &rate (fps):", cueList);
    timecodeLabel->setBuddy(ComboBoxTimecodeRate);
    ComboBoxTimecodeRate->setAccessibleName("Timecode rate (frames per second)");
    auto* cueListLayout = new QGridLayout(cueList);
    cueListLayout->addWidget(CheckBoxEliminateDuplicateCues, 0, 0, 1, 2);
    cueListLayout->addWidget(FieldLabel("Maximum number of cues:", EditMaxCues), 1, 0);
    cueListLayout->addWidget(EditMaxCues, 1, 1);
    cueListLayout->addWidget(timecodeLabel, 2, 0);
    cueListLayout->addWidget(ComboBoxTimecodeRate, 2, 1);
    cueListLayout->setColumnStretch(2, 1);

    auto* program = new QGroupBox("Program", page);
    CheckBoxRestoreWindow = new QCheckBox("Restore window", program);
    CheckBoxRestoreWindow->setObjectName("CheckBoxRestoreWindow");
    CheckBoxAutosave = new QCheckBox("Autosave settings", program);
    CheckBoxAutosave->setObjectName("CheckBoxAutosave");
    ButtonSaveSettings = Button(program, "ButtonSaveSettings", "Save settings now");
    connect(ButtonSaveSettings, &QPushButton::clicked, this, [this] {
        // Most fields exist only in their widgets until they are stored, so this has to come
        // before SaveNow or the previous values would be saved. The fields are stored even if no
        // SaveNow was supplied.
        StoreControls();
        if (data_.SaveNow)
            data_.SaveNow(data_);
    });
    auto* programLayout = new QGridLayout(program);
    programLayout->addWidget(CheckBoxRestoreWindow, 0, 0);
    programLayout->addWidget(CheckBoxAutosave, 1, 0);
    programLayout->addWidget(ButtonSaveSettings, 1, 1);

    StackGroups(page, {prefix, cueList, program});
    return page;
}

QWidget* TFormSettings::BuildCuePlayerPage()
{
    auto* page = new QWidget(this);
    page->setObjectName("TabSheetCuePlayer");
    // One validator serves the three seconds fields. A line edit does not take ownership of its
    // validator, so the dialog is its parent and deletes it.
    auto* validator = new SecondsValidator(data_.DecimalSeparator, this);

    auto* extend = new QGroupBox("Extend cue playing time", page);
    EditExtendCuePlayTimeBegin = NumberField(extend, "EditExtendCuePlayTimeBegin", 60);
    EditExtendCuePlayTimeEnd = NumberField(extend, "EditExtendCuePlayTimeEnd", 60);
    auto* extendLayout = new QGridLayout(extend);
    extendLayout->addWidget(FieldLabel("at the beginning by", EditExtendCuePlayTimeBegin), 0, 0);
    extendLayout->addWidget(EditExtendCuePlayTimeBegin, 0, 1);
    extendLayout->addWidget(new QLabel("sec", extend), 0, 2);
    extendLayout->addWidget(FieldLabel("at the end by", EditExtendCuePlayTimeEnd), 1, 0);
    extendLayout->addWidget(EditExtendCuePlayTimeEnd, 1, 1);
    extendLayout->addWidget(new QLabel("sec", extend), 1, 2);
    extendLayout->setColumnStretch(3, 1);

    auto* device = new QGroupBox("Device", page);
    ComboBoxWaveMapper = new QComboBox(device);
    ComboBoxWaveMapper->setObjectName("ComboBoxWaveMapper");
    ComboBoxWaveMapper->setMinimumWidth(220);
    EditWaveBuffers = NumberField(device, "EditWaveBuffers", 50);
    EditWaveBufferSize = NumberField(device, "EditWaveBufferSize", 90);
    auto* deviceLayout = new QGridLayout(device);
    deviceLayout->addWidget(FieldLabel("Wave output:", ComboBoxWaveMapper), 0, 0);
    deviceLayout->addWidget(ComboBoxWaveMapper, 0, 1, 1, 4);
    deviceLayout->addWidget(FieldLabel("Wave buffers:", EditWaveBuffers), 1, 0);
    EditWaveBufferSize->setAccessibleName("Wave buffer size in bytes");
    deviceLayout->addWidget(EditWaveBuffers, 1, 1);
    deviceLayout->addWidget(new QLabel("x", device), 1, 2);
    deviceLayout->addWidget(EditWaveBufferSize, 1, 3);
    deviceLayout->addWidget(new QLabel("bytes", device), 1, 4);

    auto* rollBack = new QGroupBox("Roll back", page);
    EditRollBackTime = NumberField(rollBack, "EditRollBackTime", 60);
    auto* rollBackLayout = new QHBoxLayout(rollBack);
    rollBackLayout->addWidget(FieldLabel("when releasing \"Pause\" by", EditRollBackTime));
    rollBackLayout->addWidget(EditRollBackTime);
    rollBackLayout->addWidget(new QLabel("sec", rollBack));
    rollBackLayout->addStretch();

    for (QLineEdit* seconds : {EditExtendCuePlayTimeBegin, EditExtendCuePlayTimeEnd, EditRollBackTime})
        seconds->setValidator(validator);

    StackGroups(page, {extend, device, rollBack});
    return page;
}

// Makes one group for the cue window and one for the player panel, then binds each group's buttons
// to its own settings through an Appearance. These handlers write straight to data_.Values, so
// StoreControls has nothing to collect from this page's samples.
QWidget* TFormSettings::BuildAppearancePage()
{
    auto* page = new QWidget(this);
    page->setObjectName("TabSheetAppearance");
    // Fills the member pointers passed by reference and derives the button names from the prefix:
    // "ButtonCueWindow" gives "ButtonCueWindowFont", "ButtonCueWindowFGColor" and
    // "ButtonCueWindowBGColor".
    auto group = [this, page](const QString& title, QLineEdit*& sample, const char* sampleName, QPushButton*& font,
                              QPushButton*& fg, QPushButton*& bg, const char* prefix) {
        auto* box = new QGroupBox(title, page);
        sample = new QLineEdit(box);
        sample->setObjectName(sampleName);
        sample->setReadOnly(true);
        sample->setMinimumWidth(300);
        font = Button(box, (QByteArray(prefix) + "Font").constData(), "Font...");
        fg = Button(box, (QByteArray(prefix) + "FGColor").constData(), "FG Color...");
        bg = Button(box, (QByteArray(prefix) + "BGColor").constData(), "BG Color...");
        auto* grid = new QGridLayout(box);
        grid->addWidget(FieldLabel("Sample:", sample), 0, 0);
        sample->setAccessibleName(title + " sample");
        font->setAccessibleName(title + " font");
        fg->setAccessibleName(title + " foreground colour");
        bg->setAccessibleName(title + " background colour");
        grid->addWidget(sample, 0, 1, 1, 3);
        grid->addWidget(font, 1, 1);
        grid->addWidget(fg, 1, 2);
        grid->addWidget(bg, 1, 3);
        return box;
    };
    QGroupBox* window = group("Cue Window", EditSampleCueWindow, "EditSampleCueWindow", ButtonCueWindowFont,
                              ButtonCueWindowFGColor, ButtonCueWindowBGColor, "ButtonCueWindow");
    QGroupBox* player = group("Cue Player", EditSampleCuePlayer, "EditSampleCuePlayer", ButtonCuePlayerFont,
                              ButtonCuePlayerFGColor, ButtonCuePlayerBGColor, "ButtonCuePlayer");
    EditSampleCueWindow->setText("1  0:00:05.000 - 0:00:12.500  Intro - first take");
    EditSampleCuePlayer->setText("File: -0123456789><");

    Settings& v = data_.Values;
    // An Appearance copies the sample pointer, so it can be made only after group() has created
    // the field. The initialisers go by position and must follow the member order of the struct;
    // many neighbours share a type, so a swapped pair would still compile.
    const Appearance view{EditSampleCueWindow, v.FontName,          v.FontSize,          10,
                          v.FontStyleBold,     v.FontStyleItalic,   v.FontStyleUnderline, v.FontStyleStrikeOut,
                          v.FontColor,         v.BackgroundColor};
    const Appearance panel{EditSampleCuePlayer,         v.CuePlayerFontName,         v.CuePlayerFontSize,
                           8,                           v.CuePlayerFontStyleBold,    v.CuePlayerFontStyleItalic,
                           v.CuePlayerFontStyleUnderline, v.CuePlayerFontStyleStrikeOut, v.CuePlayerFontColor,
                           v.CuePlayerBackgroundColor};
    connect(ButtonCueWindowFont, &QPushButton::clicked, this, [this, view] { ChooseFont(view); });
    connect(ButtonCueWindowFGColor, &QPushButton::clicked, this, [this, view] { ChooseColor(view.Color); });
    connect(ButtonCueWindowBGColor, &QPushButton::clicked, this, [this, view] { ChooseColor(view.Background); });
    connect(ButtonCuePlayerFont, &QPushButton::clicked, this, [this, panel] { ChooseFont(panel); });
    connect(ButtonCuePlayerFGColor, &QPushButton::clicked, this, [this, panel] { ChooseColor(panel.Color); });
    connect(ButtonCuePlayerBGColor, &QPushButton::clicked, this, [this, panel] { ChooseColor(panel.Background); });

    StackGroups(page, {window, player, BuildCueColorsGroup(page)});
    return page;
}

// Shows one slot at a time in a single set of fields. The slot being edited is the one
// DefaultExtAppSlot finds in the settings, so choosing a radio button also changes the stored
// default. Each text change is stored at once, which means switching slots loses nothing.
QWidget* TFormSettings::BuildExtAppPage()
{
    auto* page = new QWidget(this);
    page->setObjectName("TabSheetExtApp");
    auto* radios = new QGroupBox("Please select the application to configure", page);
    radios->setObjectName("RadioGroupExtApp");
    RadioGroupExtApp = new QButtonGroup(this);
    auto* radioLayout = new QGridLayout(radios);
    for (int i = 0; i < ExternalApplicationSlots; ++i) {
        auto* radio = new QRadioButton(QString("&") + QChar(ExtAppLabelDigit(i)), radios);
        radio->setObjectName(QString("RadioExtApp%1").arg(ExtAppLabelDigit(i)));
        // The button id is the slot index, which the click handler stores and LoadControls uses to
        // find the button again.
        RadioGroupExtApp->addButton(radio, i);
        // Five columns.
        radioLayout->addWidget(radio, i / 5, i % 5);
    }
    EditExtAppPath = new QLineEdit(page);
    EditExtAppPath->setObjectName("EditExtAppPath");
    EditExtAppPath->setMinimumWidth(300);
    EditExtAppArgs = new QLineEdit(page);
    EditExtAppArgs->setObjectName("EditExtAppArgs");
    EditExtAppArgs->setToolTip("%s = name of audio file");
    EditExtAppName = new QLineEdit(page);
    EditExtAppName->setObjectName("EditExtAppName");
    ButtonExtAppBrowse = Button(page, "ButtonExtAppBrowse", "Browse");

    auto* fields = new QGridLayout;
    fields->addWidget(FieldLabel("Path:", EditExtAppPath), 0, 0);
    fields->addWidget(EditExtAppPath, 0, 1);
    fields->addWidget(ButtonExtAppBrowse, 0, 2);
    fields->addWidget(FieldLabel("Arguments:", EditExtAppArgs), 1, 0);
    fields->addWidget(EditExtAppArgs, 1, 1);
    fields->addWidget(FieldLabel("Name:", EditExtAppName), 2, 0);
    fields->addWidget(EditExtAppName, 2, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(radios);
    layout->addLayout(fields);
    layout->addStretch();

    connect(RadioGroupExtApp, &QButtonGroup::idClicked, this, [this](int id) {
        // The new default must be set before loading, because LoadExtAppSlot asks the settings
        // which slot to show. The other way round the fields would keep showing the slot just
        // left.
        data_.Values.ExternalApplicationDefault = id;
        LoadExtAppSlot();
    });
    // textChanged fires for setText and clear as well as for typing. The loadingSlot_ flag
    // separates the two, so that filling the fields from a slot does not store them back halfway
    // through.
    connect(EditExtAppPath, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (loadingSlot_)
            return;
        if (text.isEmpty()) {
            // A slot without a program keeps nothing else either.
            loadingSlot_ = true;
            // With the flag raised, clearing these two fields does not store anything by itself.
            // The single store below then writes all three texts, now empty, together.
            EditExtAppArgs->clear();
            EditExtAppName->clear();
            loadingSlot_ = false;
        }
        StoreExtAppSlot();
    });
    for (QLineEdit* e : {EditExtAppArgs, EditExtAppName})
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!loadingSlot_)
                StoreExtAppSlot();
        });
    connect(ButtonExtAppBrowse, &QPushButton::clicked, this, &TFormSettings::BrowseExtApp);
    return page;
}

// Copies the data into the widgets; StoreControls is the reverse, and a setting added to one
// usually belongs in the other too. Runs at the end of construction, when all pages exist.
void TFormSettings::LoadControls()
{
    const Settings& v = data_.Values;
    CheckBoxEnablePrefixes->setChecked(v.UsePrefix);
    EditPrefix->setText(StoredToQString(v.Prefix));
    CheckBoxEliminateDuplicateCues->setChecked(v.DeleteDuplicateCues);
    EditMaxCues->setText(StoredToQString(data_.MaxCuesText));
    // A stored rate that is not recognised is replaced by a default-constructed TimecodeRate, and
    // a name the list does not hold selects the first entry. The box therefore has a selection
    // whenever it has entries.
    const int rate = ComboBoxTimecodeRate->findText(StoredToQString(TimecodeRateName(
        TimecodeRateNamed(v.TimecodeRate).value_or(TimecodeRate{}))));
    ComboBoxTimecodeRate->setCurrentIndex(rate < 0 ? 0 : rate);
    CheckBoxRestoreWindow->setChecked(v.RestWinPos);
    CheckBoxAutosave->setChecked(v.SaveOnExit);
    EditExtendCuePlayTimeBegin->setText(StoredToQString(v.CuePlayerPreAuditionTime));
    EditExtendCuePlayTimeEnd->setText(StoredToQString(v.CuePlayerPostAuditionTime));
    EditRollBackTime->setText(StoredToQString(v.CuePlayerRollBackTime));
    EditWaveBuffers->setText(StoredToQString(data_.WaveBuffersText));
    EditWaveBufferSize->setText(StoredToQString(data_.WaveBufferSizeText));
    // Digits only in the whole-number fields; what is left empty gets its default.
    auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), this);
    for (QLineEdit* e : {EditMaxCues, EditWaveBuffers, EditWaveBufferSize})
        e->setValidator(digits);

    ComboBoxWaveMapper->clear();
    int chosen = -1;
    for (size_t i = 0; i < data_.Devices.size(); ++i) {
        ComboBoxWaveMapper->addItem(StoredToQString(data_.Devices[i]));
        // The name decides before the index, as positions can shift when devices come and go. With
        // devices A, B, B and the stored name B, the first match gives index 1.
        if (chosen < 0 && !v.WaveMapperName.empty() && data_.Devices[i] == v.WaveMapperName)
            chosen = int(i);
    }
    // The stored index counts only when no name is stored. A name that is no longer listed does
    // not fall back to it, since that position may now belong to another device.
    if (chosen < 0 && v.WaveMapperName.empty() && v.WaveMapper >= 0 && size_t(v.WaveMapper) < data_.Devices.size())
        chosen = v.WaveMapper;
    // With nothing chosen the first device is selected, and StoreControls will then record that
    // one. With no devices the index stays -1, which leaves the box without a selection.
    ComboBoxWaveMapper->setCurrentIndex(chosen < 0 && !data_.Devices.empty() ? 0 : chosen);
    ShowSamples();
    // The lookup returns null if no button has this id. Checking a button from code does not emit
    // idClicked, so the slot has to be loaded explicitly afterwards.
    if (QAbstractButton* radio = RadioGroupExtApp->button(DefaultExtAppSlot(v)))
        radio->setChecked(true);
    LoadExtAppSlot();
}

// Collects the fields that are not written as they change. Fonts, colours and application slots
// are absent because their handlers have already updated data_.Values. It may run several times:
// on each "Save settings now" and once after the dialog closes.
void TFormSettings::StoreControls()
{
    Settings& v = data_.Values;
    v.UsePrefix = CheckBoxEnablePrefixes->isChecked();
    v.Prefix = QStringToStored(EditPrefix->text());
    v.DeleteDuplicateCues = CheckBoxEliminateDuplicateCues->isChecked();
    data_.MaxCuesText = QStringToStored(EditMaxCues->text());
    v.TimecodeRate = QStringToStored(ComboBoxTimecodeRate->currentText());
    v.RestWinPos = CheckBoxRestoreWindow->isChecked();
    v.SaveOnExit = CheckBoxAutosave->isChecked();
    v.CuePlayerPreAuditionTime = QStringToStored(EditExtendCuePlayTimeBegin->text());
    v.CuePlayerPostAuditionTime = QStringToStored(EditExtendCuePlayTimeEnd->text());
    v.CuePlayerRollBackTime = QStringToStored(EditRollBackTime->text());
    data_.WaveBuffersText = QStringToStored(EditWaveBuffers->text());
    data_.WaveBufferSizeText = QStringToStored(EditWaveBufferSize->text());
    const int device = ComboBoxWaveMapper->currentIndex();
    // Without a selection, as when there are no devices, the stored device is left as it was.
    // Otherwise index and name are written together: if 1 and "B" are stored and the next list is
    // B, A, LoadControls finds B at index 0.
    if (device >= 0 && size_t(device) < data_.Devices.size()) {
        v.WaveMapper = device;
        v.WaveMapperName = data_.Devices[size_t(device)];
    }
}

// Redraws the samples from data_.Values; the handlers that change a font or colour call it after
// writing.
void TFormSettings::ShowSamples()
{
    const Settings& v = data_.Values;
    // The colours are resolved against the application's palette, not the sample's own, because
    // this function has already replaced Base and Text in the latter on earlier calls.
    const QPalette system = QApplication::palette();
    auto show = [&system](QLineEdit* sample, const QFont& font, int32_t color, int32_t background) {
        sample->setFont(font);
        QPalette p = sample->palette();
        p.setColor(QPalette::Base, StoredToQColor(background, system));
        p.setColor(QPalette::Text, StoredToQColor(color, system));
        sample->setPalette(p);
    };
    show(EditSampleCueWindow,
         StoredToQFont(v.FontName, v.FontSize, 10,
                       {v.FontStyleBold, v.FontStyleItalic, v.FontStyleUnderline, v.FontStyleStrikeOut}),
         v.FontColor, v.BackgroundColor);
    show(EditSampleCuePlayer,
         StoredToQFont(v.CuePlayerFontName, v.CuePlayerFontSize, 8,
                       {v.CuePlayerFontStyleBold, v.CuePlayerFontStyleItalic, v.CuePlayerFontStyleUnderline,
                        v.CuePlayerFontStyleStrikeOut}),
         v.CuePlayerFontColor, v.CuePlayerBackgroundColor);
    ShowCueColors();
}

// The picker starts from the sample's font, which ShowSamples has built from the stored values.
// Cancelling leaves the settings untouched; otherwise the references in the Appearance carry the
// choice straight into data_.Values.
void TFormSettings::ChooseFont(const Appearance& a)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, a.Sample->font(), this);
    if (!ok)
        return;
    a.Name = QStringToStored(chosen.family());
    // pointSize() is -1 for a font whose size was given in pixels. The stored size is kept in that
    // case.
    if (chosen.pointSize() > 0)
        a.Size = chosen.pointSize();
    a.Bold = chosen.bold();
    a.Italic = chosen.italic();
    a.Underline = chosen.underline();
    a.StrikeOut = chosen.strikeOut();
    ShowSamples();
}

// Works on whichever colour the caller passes by reference, so one function serves text and
// background of both samples. A cancelled picker returns an invalid colour and nothing is changed.
void TFormSettings::ChooseColor(int32_t& stored)
{
    const QColor chosen = QColorDialog::getColor(StoredToQColor(stored, QApplication::palette()), this);
    if (!chosen.isValid())
        return;
    // rgb() carries alpha in the top byte, and the mask drops it: opaque red 0xFFFF0000 becomes
    // 0xFF0000 before it is converted to the stored form.
    stored = RgbToStoredColor(chosen.rgb() & 0xFFFFFF);
    ShowSamples();
}

void TFormSettings::LoadExtAppSlot()
{
    const ExtAppSlot slot = GetExtAppSlot(data_.Values, DefaultExtAppSlot(data_.Values));
    // Without the flag, setting the path would already store the slot, pairing the new path with
    // the arguments and name of the slot shown before. An empty path would also clear the other
    // two fields.
    loadingSlot_ = true;
    EditExtAppPath->setText(StoredToQString(slot.Path));
    EditExtAppArgs->setText(StoredToQString(slot.Args));
    EditExtAppName->setText(StoredToQString(slot.Name));
    loadingSlot_ = false;
}

// Writes all three fields to the current slot as one unit. Callers must make sure the fields
// belong to that slot, which is why the handlers stay quiet while loadingSlot_ is set.
void TFormSettings::StoreExtAppSlot()
{
    SetExtAppSlot(data_.Values, DefaultExtAppSlot(data_.Values),
                  {QStringToStored(EditExtAppPath->text()), QStringToStored(EditExtAppArgs->text()),
                   QStringToStored(EditExtAppName->text())});
}

// Lets the user pick a program for the current slot. A cancelled dialog or a file that cannot be
// run leaves the slot unchanged; a valid choice replaces the whole slot, not just the path.
void TFormSettings::BrowseExtApp()
{
    QFileDialog dialog(this, "Select external application");
    // The variable only has to exist; its value is not looked at. Qt wants this option set before
    // other properties of the dialog are changed, so it comes first.
    dialog.setOption(QFileDialog::DontUseNativeDialog, qEnvironmentVariableIsSet("SMX_PLAIN_DIALOGS"));
    dialog.setFileMode(QFileDialog::ExistingFile);
#ifdef _WIN32
    dialog.setNameFilters({"Executable files (*.exe *.com *.bat *.cmd)", "All files (*)"});
#else
    // Programs here have no extension to filter by.
    dialog.setNameFilters({"Programs (*)", "All files (*)"});
#endif
    const QString current = EditExtAppPath->text();
    if (current.isEmpty()) {
        if (!ProgramFolder().isEmpty())
            dialog.setDirectory(ProgramFolder());
    } else {
        // With a path already entered, the dialog opens in its folder with the file preselected.
        const QFileInfo info(current);
        dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().first();
    const QFileInfo info(chosen);
    // An existing file may still be a plain document, so the run permission is checked here before
    // anything is stored.
    if (!info.isFile() || !info.isExecutable()) {
        QMessageBox::critical(this, "Error",
                              QString("'%1' is not a program that can be run.\nChoose a file with run permission.")
                                  .arg(QDir::toNativeSeparators(chosen)));
        return;
    }
    const ExtAppSlot slot = ExtAppFromChosenProgram(QStringToStored(QDir::toNativeSeparators(chosen)));
    // Stored before loading, since LoadExtAppSlot reads the slot back from the settings. It
    // suppresses the change handlers, so the slot is written only once.
    SetExtAppSlot(data_.Values, DefaultExtAppSlot(data_.Values), slot);
    LoadExtAppSlot();
}

void TFormSettings::showEvent(QShowEvent* event)
{
    CentreOverParent(this);
    QDialog::showEvent(event);
    // Puts the focus on OK instead of the first control in the tab order, so Space as well as
    // Enter closes the dialog straight away.
    ButtonOK->setFocus();
}

void ShowSettingsDialog(QWidget* parent, SettingsDialogData& data)
{
    TFormSettings form(parent, data);
    // The result of exec() is not used: accepting, Esc and the window's close button all lead to
    // the store below. That store needs the widgets, so it must happen while the form still
    // exists.
    form.exec();
    form.StoreControls();
}
