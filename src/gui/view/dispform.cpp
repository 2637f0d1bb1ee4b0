/*
 * Edits one display format, made of text templates, a separator and digit counts, and lets the
 * user store, recall and delete named presets. The format is copied in before the dialog opens and
 * copied back only on OK, whereas presets change in the caller's vector at once, so Cancel does
 * not undo them. The preset box has two states: normally choosing an entry loads it into the
 * fields, and after Add it takes a new name instead. While naming, an event filter turns Enter or
 * loss of focus into a commit and Escape into a return to the earlier text.
 */
#include "gui/view/dispform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/common/dialog_placement.h"
#include "gui/common/qt_text.h"
#include "view/display_format.h"

namespace {
// This order also holds for the two tables below, both spin box arrays and the units in LayOut:
// the same index has to mean the same unit in each.
const char* const DigitColumns[5] = {"Hrs", "Min", "Sec", "Frm", "Smp"};

using DigitField = int32_t DISPLAYFORMAT::*;
// Pointers to members let SetFormat and Format loop over the digit fields: f.*LeadingFields[2] is
// f.FormatTimeLeadingDigitsSec.
const DigitField LeadingFields[5] = {&DISPLAYFORMAT::FormatTimeLeadingDigitsHrs, &DISPLAYFORMAT::FormatTimeLeadingDigitsMin,
                                     &DISPLAYFORMAT::FormatTimeLeadingDigitsSec, &DISPLAYFORMAT::FormatTimeLeadingDigitsFrm,
                                     &DISPLAYFORMAT::FormatTimeLeadingDigitsSmp};
const DigitField FractionalFields[5] = {
    &DISPLAYFORMAT::FormatTimeFractionalDigitsHrs, &DISPLAYFORMAT::FormatTimeFractionalDigitsMin,
    &DISPLAYFORMAT::FormatTimeFractionalDigitsSec, &DISPLAYFORMAT::FormatTimeFractionalDigitsFrm,
    &DISPLAYFORMAT::FormatTimeFractionalDigitsSmp};

// Whole numbers only; out of range or no number at all is corrected when the field
// is left: to the nearest bound, or to the lower bound when nothing is typed.
class DigitSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // Signs, spaces and letters are refused as they are typed. An empty or out-of-range number is
    // Intermediate, so it may stand while the user is still typing.
    QValidator::State validate(QString& input, int&) const override
    {
        for (QChar c : input)
            if (!c.isDigit())
                return QValidator::Invalid;
        bool ok = false;
        const int v = input.toInt(&ok);
        return ok && v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
    }
    // Called for text that validate() found Intermediate. The text it leaves lies within the
    // range, so value() does too.
    void fixup(QString& input) const override
    {
        bool ok = false;
        const int v = input.toInt(&ok);
        input = QString::number(ok ? std::clamp(v, minimum(), maximum()) : minimum());
    }
};

QSpinBox* DigitSpin(QWidget* parent, const QString& name, int minimum)
{
    auto* spin = new DigitSpinBox(parent);
    spin->setObjectName(name);
    // The lower bound also tells which kind of field this is, which works only while
    // MinLeadingDigits and MinFractionalDigits differ.
    spin->setRange(minimum, minimum == MinLeadingDigits ? MaxLeadingDigits : MaxFractionalDigits);
    spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    return spin;
}
}  // namespace

// Keeps a reference to the caller's presets and edits them in place, so the vector has to outlive
// the dialog.
TFormDisplayFormat::TFormDisplayFormat(QWidget* parent, std::vector<DISPLAYFORMAT>& presets)
    : QDialog(parent, FixedDialogFlags), presets_(presets)
{
    setObjectName("FormDisplayFormat");
    setWindowTitle("Define display format");

    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMinimumWidth(380);
        return e;
    };
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Buttons in a dialog are auto-default, so one with the focus would take Enter away from
        // OK.
        b->setAutoDefault(false);
        return b;
    };

    ComboBoxPresets = new QComboBox(this);
    ComboBoxPresets->setObjectName("ComboBoxPresets");
    ComboBoxPresets->setEditable(true);
    // Enter must not insert the typed text by itself: entries come only through InsertSorted,
    // which keeps the order.
    ComboBoxPresets->setInsertPolicy(QComboBox::NoInsert);
    // A completer would extend a new name to an existing one that begins the same way.
    ComboBoxPresets->setCompleter(nullptr);
    // Keys and focus reach the combo box or its line edit, depending on the style.
    ComboBoxPresets->installEventFilter(this);
    ComboBoxPresets->lineEdit()->installEventFilter(this);
    ButtonAdd = button("ButtonAdd", "Add");
    ButtonDelete = button("ButtonDelete", "Delete");
    EditFormatRanges = edit("EditFormatRanges");
    ButtonDefaultRanges = button("ButtonDefaultRanges", "Default");
    EditFormatPoints = edit("EditFormatPoints");
    ButtonDefaultPoints = button("ButtonDefaultPoints", "Default");
    EditSeparator = new QLineEdit(this);
    EditSeparator->setObjectName("EditSeparator");
    EditSeparator->setMaximumWidth(80);
    CheckBoxHeader = new QCheckBox("Header:", this);
    CheckBoxHeader->setObjectName("CheckBoxHeader");
    EditFormatHeader = edit("EditFormatHeader");
    ButtonDefaultHeader = button("ButtonDefaultHeader", "Default");
    CheckBoxSummary = new QCheckBox("Footer:", this);
    CheckBoxSummary->setObjectName("CheckBoxSummary");
    EditFormatSummary = edit("EditFormatSummary");
    ButtonDefaultSummary = button("ButtonDefaultSummary", "Default");
    EditFormatTime = edit("EditFormatTime");
    ButtonDefaultTime = button("ButtonDefaultTime", "Default");
    for (int i = 0; i < 5; ++i) {
        CSpinEditLeadingDigits[i] =
            DigitSpin(this, QString("CSpinEditLeadingDigits") + DigitColumns[i], MinLeadingDigits);
        CSpinEditFractionalDigits[i] =
            DigitSpin(this, QString("CSpinEditFractionalDigits") + DigitColumns[i], MinFractionalDigits);
    }
    ButtonOK = new QPushButton("&OK", this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setDefault(true);
    ButtonCancel = button("ButtonCancel", "&Cancel");

    // LayOut and ConnectButtons use the widgets made above, so they have to come after them.
    LayOut();
    ShowNamingColour(false);
    ConnectButtons();
}

void TFormDisplayFormat::LayOut()
{
    auto* grid = new QGridLayout;
    int row = 0;
    auto* presetsRow = new QHBoxLayout;
    presetsRow->addWidget(ComboBoxPresets, 1);
    presetsRow->addWidget(ButtonAdd);
    presetsRow->addWidget(ButtonDelete);
    auto* presetsLabel = new QLabel("&Presets:", this);
    presetsLabel->setBuddy(ComboBoxPresets);
    grid->addWidget(presetsLabel, row, 0);
    grid->addLayout(presetsRow, row++, 1);
    // Each field and its Default button are named after the row, for a screen reader.
    auto templateRow = [grid, &row](QWidget* label, QLineEdit* field, QPushButton* defaultButton) {
        // The label is a QLabel in some rows and a QCheckBox in others. Both have a "text"
        // property, so reading it by name serves either: "Header:" gives "Header template" and
        // "Default header template".
        const QString name = label->property("text").toString().remove('&').remove(':');
        field->setAccessibleName(name + " template");
        defaultButton->setAccessibleName("Default " + name.toLower() + " template");
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        grid->addWidget(defaultButton, row++, 2);
    };
    auto note = [this, grid, &row](const char* text) { grid->addWidget(new QLabel(text, this), row++, 1); };
    templateRow(new QLabel("Cue ranges:", this), EditFormatRanges, ButtonDefaultRanges);
    templateRow(new QLabel("Cue points:", this), EditFormatPoints, ButtonDefaultPoints);
    note("Variables: %cue, %begin, %end, %length, %label, %note, %type, %nl = newline,");
    auto* separatorRow = new QHBoxLayout;
    separatorRow->addWidget(new QLabel("%tab = tab, %sep = ", this));
    separatorRow->addWidget(EditSeparator);
    EditSeparator->setAccessibleName("Note separator (%sep)");
    separatorRow->addWidget(new QLabel("(displayed only if %note is not empty)", this));
    separatorRow->addStretch();
    grid->addLayout(separatorRow, row++, 1);
    templateRow(CheckBoxHeader, EditFormatHeader, ButtonDefaultHeader);
    templateRow(CheckBoxSummary, EditFormatSummary, ButtonDefaultSummary);
    note("Variables: %cues = # of cues, %ranges = # of cue ranges, %points = # of cue points,");
    note("%time = total time of ranges, %file = filename, %perf = performer, %title = album title,");
    note("%nl = newline, %tab = tab");
    templateRow(new QLabel("Time format:", this), EditFormatTime, ButtonDefaultTime);
    note("Variables: %h = hours, %m = minutes, %s = seconds, %f = frames, %p = samples");
    auto* digits = new QGridLayout;
    digits->addWidget(new QLabel("Leading digits:", this), 1, 0);
    digits->addWidget(new QLabel("Fractional digits:", this), 2, 0);
    const char* const units[5] = {"hours", "minutes", "seconds", "frames", "samples"};
    for (int i = 0; i < 5; ++i) {
        CSpinEditLeadingDigits[i]->setAccessibleName(QString("Leading digits of %1").arg(units[i]));
        CSpinEditFractionalDigits[i]->setAccessibleName(QString("Fractional digits of %1").arg(units[i]));
        digits->addWidget(new QLabel(DigitColumns[i], this), 0, i + 1);
        digits->addWidget(CSpinEditLeadingDigits[i], 1, i + 1);
        digits->addWidget(CSpinEditFractionalDigits[i], 2, i + 1);
    }
    // Column 0 holds the captions and 1 to 5 the units. The empty column 6 takes the spare width,
    // which keeps the fields together on the left.
    digits->setColumnStretch(6, 1);
    QHBoxLayout* buttons = ButtonRow({ButtonOK, ButtonCancel});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(digits);
    layout->addLayout(buttons);
    // Ties the window to the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormDisplayFormat::ConnectButtons()
{
    // activated is sent only when the user picks an entry, so setting the index from code does not
    // load a preset over the fields.
    connect(ComboBoxPresets, &QComboBox::activated, this, &TFormDisplayFormat::PresetChosen);
    connect(ButtonAdd, &QPushButton::clicked, this, &TFormDisplayFormat::ButtonAddClick);
    connect(ButtonDelete, &QPushButton::clicked, this, &TFormDisplayFormat::ButtonDeleteClick);
    // The range and point templates share the one separator, so either of their Default buttons
    // resets it as well.
    connect(ButtonDefaultRanges, &QPushButton::clicked, this, [this] {
        EditFormatRanges->setText(DefaultFormatRanges);
        EditSeparator->setText(DefaultFormatSeparator);
    });
    connect(ButtonDefaultPoints, &QPushButton::clicked, this, [this] {
        EditFormatPoints->setText(DefaultFormatPoints);
        EditSeparator->setText(DefaultFormatSeparator);
    });
    connect(ButtonDefaultHeader, &QPushButton::clicked, this, [this] { EditFormatHeader->setText(DefaultFormatHeader); });
    connect(ButtonDefaultSummary, &QPushButton::clicked, this,
            [this] { EditFormatSummary->setText(DefaultFormatSummary); });
    connect(ButtonDefaultTime, &QPushButton::clicked, this, [this] { EditFormatTime->setText(DefaultFormatTime); });
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Does not touch the preset box: when a preset is chosen the box already shows its name, and on
// opening FillPresetsBox works the name out.
void TFormDisplayFormat::SetFormat(const DISPLAYFORMAT& f)
{
    EditFormatPoints->setText(StoredToQString(f.FormatPoints));
    EditFormatRanges->setText(StoredToQString(f.FormatRanges));
    EditFormatTime->setText(StoredToQString(f.FormatTime));
    EditSeparator->setText(StoredToQString(f.FormatSeparator));
    EditFormatHeader->setText(StoredToQString(f.FormatHeader));
    EditFormatSummary->setText(StoredToQString(f.FormatSummary));
    CheckBoxHeader->setChecked(f.FormatHeaderEnabled);
    CheckBoxSummary->setChecked(f.FormatSummaryEnabled);
    for (int i = 0; i < 5; ++i) {
        // setValue() clamps to the spin box's range, so a count outside it is shown, and later
        // returned by Format(), as the nearest bound.
        CSpinEditLeadingDigits[i]->setValue(f.*LeadingFields[i]);
        CSpinEditFractionalDigits[i]->setValue(f.*FractionalFields[i]);
    }
}

// Builds the format from the fields alone and does not set FormatName; CommitName fills that in
// before storing a preset.
DISPLAYFORMAT TFormDisplayFormat::Format() const
{
    DISPLAYFORMAT f;
    f.FormatPoints = QStringToStored(EditFormatPoints->text());
    f.FormatRanges = QStringToStored(EditFormatRanges->text());
    f.FormatTime = QStringToStored(EditFormatTime->text());
    f.FormatSeparator = QStringToStored(EditSeparator->text());
    f.FormatHeader = QStringToStored(EditFormatHeader->text());
    f.FormatSummary = QStringToStored(EditFormatSummary->text());
    f.FormatHeaderEnabled = CheckBoxHeader->isChecked();
    f.FormatSummaryEnabled = CheckBoxSummary->isChecked();
    for (int i = 0; i < 5; ++i) {
        f.*LeadingFields[i] = CSpinEditLeadingDigits[i]->value();
        f.*FractionalFields[i] = CSpinEditFractionalDigits[i]->value();
    }
    return WithDigitsInRange(f);
}

void TFormDisplayFormat::showEvent(QShowEvent* event)
{
    // Done here and not in the constructor, because finding the matching preset needs the fields,
    // which SetFormat fills in between.
    FillPresetsBox();
    CentreOverParent(this);
    QDialog::showEvent(event);
    ButtonOK->setFocus();
}

void TFormDisplayFormat::FillPresetsBox()
{
    const QSignalBlocker block(ComboBoxPresets);
    ComboBoxPresets->clear();
    for (const DISPLAYFORMAT& p : presets_)
        InsertSorted(StoredToQString(p.FormatName));
    // Looks for a preset that matches the fields as they stand. A result of -1 means there is
    // none, and the box is left empty.
    const int match = MatchingPreset(presets_, Format());
    // Inserting into an empty box makes the first entry current, which would show a preset that is
    // not in use. The text is set afterwards because this call clears it.
    ComboBoxPresets->setCurrentIndex(-1);
    ComboBoxPresets->setEditText(match >= 0 ? StoredToQString(presets_[size_t(match)].FormatName) : QString());
}

void TFormDisplayFormat::InsertSorted(const QString& name)
{
    // The box keeps its entries sorted, ignoring letter case.
    int at = 0;
    // Stops at the first entry that sorts after the name: "beat" goes to index 1 between "Album"
    // and "Cue". Entries equal but for letter case are passed, so the newer one lands behind them.
    while (at < ComboBoxPresets->count() &&
           QString::compare(ComboBoxPresets->itemText(at), name, Qt::CaseInsensitive) <= 0)
        ++at;
    ComboBoxPresets->insertItem(at, name);
}

void TFormDisplayFormat::PresetChosen(int index)
{
    // While a name is being typed, picking an entry must not overwrite the fields that are about
    // to be stored.
    if (naming_ || index < 0)
        return;
    // Searches by name because the box is sorted, so its index need not be the index in presets_.
    const int preset = FindPreset(presets_, QStringToStored(ComboBoxPresets->itemText(index)));
    if (preset >= 0)
        SetFormat(presets_[size_t(preset)]);
}

void TFormDisplayFormat::ShowNamingColour(bool naming)
{
    QPalette p = ComboBoxPresets->lineEdit()->palette();
    // The line edit has the normal editing background only while it takes a new name; otherwise it
    // has the button colour.
    p.setColor(QPalette::Base, palette().color(naming ? QPalette::Base : QPalette::Button));
    ComboBoxPresets->lineEdit()->setPalette(p);
    ComboBoxPresets->lineEdit()->setPlaceholderText(naming ? "Name of the new preset: Enter stores, Esc cancels"
                                                           : QString());
}

void TFormDisplayFormat::ButtonAddClick()
{
    if (naming_)
        return;
    // EndNaming(true) puts this text back if the naming is given up.
    remembered_ = ComboBoxPresets->currentText();
    // Set before the focus moves, so that the event filter already treats what follows in the box
    // as naming.
    naming_ = true;
    ComboBoxPresets->setEditText(QString());
    ComboBoxPresets->setFocus(Qt::OtherFocusReason);
    ShowNamingColour(true);
}

void TFormDisplayFormat::ButtonDeleteClick()
{
    if (naming_)
        return;
    const QString text = ComboBoxPresets->currentText();
    // Only an entry with exactly this name: its presets go with it.
    const int entry = ComboBoxPresets->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry < 0)
        return;
    const std::string name = QStringToStored(text);
    // Several presets may carry the name, and removing one shifts those behind it, so the search
    // starts afresh until it returns -1.
    for (int i = FindPreset(presets_, name); i >= 0; i = FindPreset(presets_, name))
        RemovePreset(presets_, i);
    const QSignalBlocker block(ComboBoxPresets);
    ComboBoxPresets->removeItem(entry);
    // Removing the entry can leave a neighbour selected, which would look like the format in use.
    // The fields themselves keep their values.
    ComboBoxPresets->setCurrentIndex(-1);
    ComboBoxPresets->setEditText(QString());
}

// With restore, the text from before Add comes back; without it, the name just stored stays in the
// box.
void TFormDisplayFormat::EndNaming(bool restore)
{
    ShowNamingColour(false);
    if (restore)
        ComboBoxPresets->setEditText(remembered_);
    naming_ = false;
}

void TFormDisplayFormat::CommitName()
{
    // committing_ bars a second run while the first is still open: the message boxes below run
    // their own event loop, where a focus change could lead back here. Each way out has to clear
    // it, or no later name would be stored.
    if (!naming_ || committing_)
        return;
    committing_ = true;
    ShowNamingColour(false);
    const QString name = ComboBoxPresets->currentText();
    // Leaving the box empty counts as giving up, the same as Escape.
    if (name.isEmpty()) {
        EndNaming(true);
        committing_ = false;
        return;
    }
    // MatchFixedString ignores letter case, so typing "Mix" asks about an existing "mix". A new
    // name skips the question, and any answer but Yes gives up the naming.
    if (ComboBoxPresets->findText(name, Qt::MatchFixedString) >= 0 &&
        QMessageBox::warning(this, "Warning", "Preset '" + name + "' already exists. Replace?",
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
        EndNaming(true);
        committing_ = false;
        return;
    }
    // Stores what the fields hold now, including edits not yet confirmed with OK.
    DISPLAYFORMAT preset = Format();
    preset.FormatName = QStringToStored(name);
    switch (AddOrReplacePreset(presets_, preset)) {
    case PresetStored::LimitReached:
        QMessageBox::critical(this, "Error", QString("Maximum number of presets (%1) reached.").arg(MaxPresets));
        EndNaming(true);
        committing_ = false;
        return;
    case PresetStored::Added: {
        const QSignalBlocker block(ComboBoxPresets);
        InsertSorted(name);
        // InsertSorted does not report where the name went, so the entry is searched for. The
        // match is exact because one that differs only in letter case may be next to it.
        ComboBoxPresets->setCurrentIndex(ComboBoxPresets->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
        break;
    }
    case PresetStored::Replaced: break;
    }
    ComboBoxPresets->setEditText(name);
    EndNaming(false);
    committing_ = false;
}

bool TFormDisplayFormat::eventFilter(QObject* watched, QEvent* event)
{
    // Outside naming, events go through untouched, so Enter and Escape keep their usual meaning in
    // the dialog.
    if ((watched == ComboBoxPresets || watched == ComboBoxPresets->lineEdit()) && naming_) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape) {
                EndNaming(true);
                // Returning true swallows the key. Passed on, Escape would close the dialog, and
                // Enter below could press OK, in the middle of naming.
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                CommitName();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the box for another control commits; another window taking the
            // focus (a message box, the desktop) does not.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // The popup reason covers menus and the box's own list, which may open without ending
            // the naming. The event itself is still passed on, so the box handles its loss of
            // focus as usual.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                CommitName();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The presets may have changed even when this returns false, so a caller that saves them must not
// make that depend on the result.
bool RunDisplayFormatDialog(QWidget* parent, DISPLAYFORMAT& format, std::vector<DISPLAYFORMAT>& presets)
{
    TFormDisplayFormat form(parent, presets);
    form.SetFormat(format);
    if (form.exec() != QDialog::Accepted)
        return false;
    format = form.Format();
    return true;
}
