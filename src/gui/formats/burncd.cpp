/*
 * Lets the user confirm or change the burning program and its arguments before a burn.
 * RunBurnDialog puts the stored values into a reused form and writes them back only when OK is
 * pressed. Inside, a change of the path drives the OK button, Browse replaces the path with a
 * chosen file, and Default replaces the arguments.
 */
#include "gui/formats/burncd.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "formats/burn_dialog.h"
#include "gui/common/dialog_placement.h"
#include "gui/common/qt_text.h"

TFormBurn::TFormBurn(QWidget* parent) : QDialog(parent, FixedDialogFlags)
{
    setObjectName("FormBurn");
    setWindowTitle("Burn CD");
    Label1 = new QLabel("Path to burning software:", this);
    EditPath = new QLineEdit(this);
    EditPath->setObjectName("EditPath");
    ButtonBrowse = new QPushButton("Browse", this);
    ButtonBrowse->setObjectName("ButtonBrowse");
    Label2 = new QLabel("Program arguments:", this);
    EditArguments = new QLineEdit(this);
    EditArguments->setObjectName("EditArguments");
    Label1->setBuddy(EditPath);
    Label2->setBuddy(EditArguments);
    Default = new QPushButton("Default", this);
    Default->setObjectName("Default");
    Label3 = new QLabel("%s = Name of Cue Sheet file", this);
    ButtonOK = new QPushButton("&OK", this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton("&Cancel", this);
    ButtonCancel->setObjectName("ButtonCancel");
    // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
    // then take Enter. With this off, Enter goes to OK.
    for (QPushButton* b : {ButtonBrowse, Default, ButtonCancel})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(EditPath, 1, 0);
    grid->addWidget(ButtonBrowse, 1, 1);
    grid->addWidget(Label2, 2, 0, 1, 2);
    grid->addWidget(EditArguments, 3, 0);
    grid->addWidget(Default, 3, 1);
    grid->addWidget(Label3, 4, 0, 1, 2);
    grid->setColumnMinimumWidth(0, 260);
    QHBoxLayout* buttons = ButtonRow({ButtonOK, ButtonCancel});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(EditPath, &QLineEdit::textChanged, this, &TFormBurn::EditPathChange);
    connect(Default, &QPushButton::clicked, this, &TFormBurn::DefaultClick);
    connect(ButtonBrowse, &QPushButton::clicked, this, &TFormBurn::ButtonBrowseClick);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// On Windows the folder comes from the environment, with the root of the file system as the
// fallback when the variable is unset or empty. The other platforms use a fixed folder.
QString TFormBurn::ProgramFolder()
{
#ifdef _WIN32
    QString folder = qEnvironmentVariable("ProgramFiles");
    return folder.isEmpty() ? QDir::rootPath() : folder;
#elif defined(__APPLE__)
    return "/Applications";
#else
    return "/usr/bin";
#endif
}

void TFormBurn::showEvent(QShowEvent* event)
{
    // Called directly because textChanged is not sent when RunBurnDialog sets the text the edit
    // already holds, such as an empty path on the first use. It also has to precede setFocus
    // below, which does nothing on a disabled button.
    EditPathChange();
    CentreOverParent(this);
    QDialog::showEvent(event);
    ButtonOK->setFocus();
}

// Only emptiness counts; whether the program exists is not looked at here.
void TFormBurn::EditPathChange() { ButtonOK->setEnabled(!EditPath->text().isEmpty()); }

// Replaces the whole argument text, but the caller's data changes only once OK is pressed.
void TFormBurn::DefaultClick() { EditArguments->setText(DefaultBurnArguments); }

void TFormBurn::ButtonBrowseClick()
{
    const QString name = StoredToQString(BurnBrowseFileName(QStringToStored(EditPath->text())));
    QFileDialog dialog(this, "Select executable file of burning software...");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix("exe");
#ifdef _WIN32
    dialog.setNameFilters({"Program Files (*.exe)", "All Files (*.*)"});
#else
    // Programs here have no extension; "*.*" would hide them.
    dialog.setNameFilters({"Program Files (*.exe)", "All Files (*)"});
    dialog.selectNameFilter("All Files (*)");
#endif
    // Without a usable name the dialog opens in the platform's program folder; otherwise it opens
    // in the file's own folder with that file selected.
    if (name.isEmpty()) {
        dialog.setDirectory(ProgramFolder());
    } else {
        QFileInfo info(name);
        dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    // Leaving without a choice keeps the path as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The chosen path goes through QuotedProgramPath before it is shown. Setting the text runs
    // EditPathChange, so OK becomes available without a further call.
    EditPath->setText(StoredToQString(QuotedProgramPath(QStringToStored(dialog.selectedFiles().first()))));
}

// On Cancel, data is left untouched and the typed text is dropped, because the next call fills
// both edits from data again.
bool RunBurnDialog(QWidget* parent, BurnDialogData& data)
{
    static QPointer<TFormBurn> form;
    if (!form)
        form = new TFormBurn(parent);
    form->EditPath->setText(StoredToQString(data.ApplPath));
    form->EditArguments->setText(StoredToQString(data.ApplArguments));
    if (form->exec() != QDialog::Accepted)
        return false;
    data.ApplPath = QStringToStored(form->EditPath->text());
    data.ApplArguments = QStringToStored(form->EditArguments->text());
    return true;
}
