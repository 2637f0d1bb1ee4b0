/*
 * Shows two reports in modal dialogs: one with editable fields below it, one with a Repair button.
 * Each Run function keeps a single form between calls, so it refills the texts and button states
 * before exec() and turns the result into its return value. The form classes build and wire the
 * widgets; the data moves in the Run functions, which write back to the caller's structure after
 * Accepted.
 */
#include "gui/formats/fileinfo.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/common/dialog_placement.h"
#include "gui/common/qt_text.h"

namespace {

QPlainTextEdit* ReadOnlyText(QWidget* parent, const char* name, const char* accessible)
{
    auto* text = new QPlainTextEdit(parent);
    text->setObjectName(name);
    text->setReadOnly(true);
    // Tab leaves the box; otherwise keyboard users could not get past it.
    text->setTabChangesFocus(true);
    // Must follow setReadOnly, which resets these flags to mouse selection alone; the keyboard
    // flag allows selecting with the keys.
    text->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setAccessibleName(accessible);
    text->setMinimumSize(560, 260);
    return text;
}

// A field with its label; the label's mnemonic moves to it.
QLineEdit* Field(QWidget* parent, QFormLayout* form, const char* name, const char* label, int maxBytes)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Zero, as the last four fields pass, leaves QLineEdit's own limit in force.
    if (maxBytes > 0)
        edit->setMaxLength(maxBytes);
    auto* caption = new QLabel(label, parent);
    caption->setBuddy(edit);
    // The mnemonic sign is dropped from the spoken name: "Ar&tist:" becomes "Artist:".
    edit->setAccessibleName(QString(label).remove('&'));
    form->addRow(caption, edit);
    return edit;
}

}  // namespace

TFormFileInfo::TFormFileInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName("FormFileInfo");
    setWindowTitle("File information");
    Report = ReadOnlyText(this, "FileInfoReport", "What the file holds");
    auto* form = new QFormLayout;
    EditDescription = Field(this, form, "EditDescription", "&Description:", 256);
    EditOriginator = Field(this, form, "EditOriginator", "&Originator:", 32);
    EditOriginatorReference = Field(this, form, "EditOriginatorReference", "Originator &reference:", 32);
    EditDate = Field(this, form, "EditDate", "Origination d&ate (YYYY-MM-DD):", 10);
    EditTime = Field(this, form, "EditTime", "Origination ti&me (HH:MM:SS):", 8);
    EditTitle = Field(this, form, "EditTitle", "&Title:", 0);
    EditArtist = Field(this, form, "EditArtist", "Ar&tist:", 0);
    EditAlbum = Field(this, form, "EditAlbum", "Al&bum:", 0);
    EditComment = Field(this, form, "EditComment", "&Comment:", 0);
    ButtonCartCues = new QPushButton("Add cart timers as C&ues", this);
    ButtonCartCues->setObjectName("ButtonCartCues");
    QHBoxLayout* buttons = OkCancelButtons(this, ButtonOK, ButtonCancel);
    // ButtonOK is filled in by OkCancelButtons, so it can be relabelled only after that call.
    ButtonOK->setText("&Write");
    buttons->insertWidget(0, ButtonCartCues);
    // This also ends exec() with Accepted, so the fields are taken over on this path too; the flag
    // tells the caller which button it was.
    connect(ButtonCartCues, &QPushButton::clicked, this, [this] {
        CartCuesChosen = true;
        accept();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Report, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

TFormCheckReport::TFormCheckReport(QWidget* parent) : QDialog(parent)
{
    setObjectName("FormCheckReport");
    setWindowTitle("Check file");
    Findings = ReadOnlyText(this, "CheckFindings", "Findings of the check");
    ButtonRepair = new QPushButton("&Repair", this);
    ButtonRepair->setObjectName("ButtonRepair");
    ButtonClose = new QPushButton("&Close", this);
    ButtonClose->setObjectName("ButtonClose");
    ButtonClose->setDefault(true);
    // Repair accepts and Close rejects, so Accepted means a repair was asked for. Escape rejects
    // as well.
    connect(ButtonRepair, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonRepair);
    buttons->addWidget(ButtonClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Findings, 1);
    layout->addLayout(buttons);
}

bool RunFileInfoDialog(QWidget* parent, FileInfoDialogData& data)
{
    // If the parent is destroyed it takes the form with it; the QPointer then reads null and the
    // next call builds a new one. Until then the first caller's parent stays in use.
    static QPointer<TFormFileInfo> form;
    if (!form)
        form = new TFormFileInfo(parent);
    form->setWindowTitle("File information - " + StoredToQString(data.Path));
    form->Report->setPlainText(StoredToQString(data.Report));
    // One table pairs each edit with its string and serves both directions, so a new field is
    // added here once.
    const std::pair<QLineEdit*, std::string*> fields[] = {
        {form->EditDescription, &data.Fields.Description}, {form->EditOriginator, &data.Fields.Originator},
        {form->EditOriginatorReference, &data.Fields.OriginatorReference}, {form->EditDate, &data.Fields.Date},
        {form->EditTime, &data.Fields.Time}, {form->EditTitle, &data.Fields.Title},
        {form->EditArtist, &data.Fields.Artist}, {form->EditAlbum, &data.Fields.Album},
        {form->EditComment, &data.Fields.Comment}};
    // setText clears the modified flag, so isModified() below reports the user's typing and not
    // this filling.
    for (const auto& [edit, value] : fields)
        edit->setText(StoredToQString(*value));
    form->ButtonCartCues->setEnabled(data.CartTimers > 0);
    // The form is reused, so a choice from an earlier call would otherwise still be set.
    form->CartCuesChosen = false;
    form->EditDescription->setFocus();
    // On Cancel nothing in data has been changed.
    if (form->exec() != QDialog::Accepted)
        return false;
    data.ImportCartTimers = form->CartCuesChosen;
    // A string whose edit is untouched and converts back to the same bytes is left alone.
    for (const auto& [edit, value] : fields)
        if (edit->isModified() || QStringToStored(edit->text()) != *value)
            *value = QStringToStored(edit->text());
    return true;
}

bool RunCheckReportDialog(QWidget* parent, CheckReportDialogData& data)
{
    static QPointer<TFormCheckReport> form;
    if (!form)
        form = new TFormCheckReport(parent);
    form->setWindowTitle("Check file - " + StoredToQString(data.Path));
    QString text;
    // Each finding ends with its own line break; an empty list gives an empty text.
    for (const std::string& line : data.Lines)
        text += StoredToQString(line) + "\n";
    form->Findings->setPlainText(text);
    form->ButtonRepair->setEnabled(data.CanRepair);
    // The reused form would otherwise open with the focus where it was last left.
    form->ButtonClose->setFocus();
    return form->exec() == QDialog::Accepted;
}
