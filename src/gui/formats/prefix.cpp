/*
 * Asks for one line of text in a small dialog of fixed size. RunPrefixDialog fills the edit from
 * data.Prefix, runs the form modally and stores the text after Accepted; the form's showEvent
 * places it and sets the focus, so a reused form opens the same way each time.
 */
#include "gui/formats/prefix.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/common/dialog_placement.h"
#include "gui/common/qt_text.h"

TFormPrefix::TFormPrefix(QWidget* parent) : QDialog(parent, FixedDialogFlags)
{
    setObjectName("FormPrefix");
    setWindowTitle("Sonomarkrix");
    auto* label1 = new QLabel("Please enter a prefix", this);
    auto* label2 = new QLabel("(e.g. the initials of your name):", this);
    EditPrefix = new QLineEdit(this);
    EditPrefix->setObjectName("EditPrefix");
    label2->setBuddy(EditPrefix);
    EditPrefix->setAccessibleName("Prefix");
    QHBoxLayout* buttons = OkCancelButtons(this, ButtonOK, ButtonCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1);
    layout->addWidget(label2);
    layout->addWidget(EditPrefix);
    layout->addLayout(buttons);
    // The layout holds the dialog at its size hint, so it follows the font but cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

}

void TFormPrefix::showEvent(QShowEvent* event)
{
    CentreOverParent(this);
    QDialog::showEvent(event);
    EditPrefix->setFocus();
}

bool RunPrefixDialog(QWidget* parent, PrefixDialogData& data)
{
    // Created once; it keeps no state of its own between uses.
    static QPointer<TFormPrefix> form;
    if (!form)
        form = new TFormPrefix(parent);
    form->EditPrefix->setText(StoredToQString(data.Prefix));
    if (form->exec() != QDialog::Accepted)
        return false;
    // The text is taken as typed, without trimming; an empty one is accepted.
    data.Prefix = QStringToStored(form->EditPrefix->text());
    return true;
}
