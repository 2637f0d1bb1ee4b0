/*
 * Asks for an offset and its unit, seconds or samples, and hands both back as OffsetDialogData.
 * RunOffsetDialog fills the controls, runs the dialog modally and copies them back. The text is
 * passed on as typed, with no check of the number here.
 */
#include "gui/edit/offset.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/common/dialog_placement.h"
#include "gui/common/qt_text.h"

TFormOffset::TFormOffset(QWidget* parent) : QDialog(parent, FixedDialogFlags)
{
    setObjectName("FormOffset");
    setWindowTitle("Add offset to Cue markers");
    EditOffset = new QLineEdit(this);
    EditOffset->setObjectName("EditOffset");
    auto* group = new QGroupBox(this);
    group->setObjectName("RadioGroupOffset");
    RadioButtonSeconds = new QRadioButton("seconds", group);
    RadioButtonSeconds->setObjectName("RadioButtonSeconds");
    RadioButtonSamples = new QRadioButton("samples", group);
    RadioButtonSamples->setObjectName("RadioButtonSamples");
    // One of the two is checked from the start, and as siblings in the group box they exclude each
    // other, so InSamples can be read from one button alone.
    RadioButtonSeconds->setChecked(true);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(RadioButtonSeconds);
    groupLayout->addWidget(RadioButtonSamples);

    QHBoxLayout* buttons = OkCancelButtons(this, ButtonOK, ButtonCancel);

    auto* field = new QHBoxLayout;
    field->addWidget(FieldLabel("&Offset:", EditOffset));
    field->addWidget(EditOffset);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    KeepCaptionVisible(this, layout);
}

void TFormOffset::showEvent(QShowEvent* event)
{
    CentreOverParent(this);
    QDialog::showEvent(event);
    // The edit takes the focus on every show, since the reused form would otherwise keep it where
    // it was left.
    EditOffset->setFocus();
}

bool RunOffsetDialog(QWidget* parent, OffsetDialogData& data)
{
    // The QPointer turns null if the parent is destroyed and takes the form with it; the next call
    // then builds a new one.
    static QPointer<TFormOffset> form;
    if (!form)
        form = new TFormOffset(parent);
    form->EditOffset->setText(StoredToQString(data.Offset));
    (data.InSamples ? form->RadioButtonSamples : form->RadioButtonSeconds)->setChecked(true);
    const bool ok = form->exec() == QDialog::Accepted;
    // Copied on Cancel too, so an abandoned entry comes back at the next use. Callers must act on
    // the result, not on changed data.
    data.Offset = QStringToStored(form->EditOffset->text());
    data.InSamples = form->RadioButtonSamples->isChecked();
    return ok;
}
