/*
 * Builds the dialog for generating cues and moves its fields to and from GenCuesDialogData.
 * RunGenCuesDialog loads the data, runs the dialog modally and reads the fields back. While it is
 * open, each edit packs the controls into a fresh record with Data() and hands that to the core
 * functions, which decide whether OK is enabled and what counts to propose. The GenAutoSelect flag
 * ties the handlers together: it tells typing in a count field apart from text the dialog writes
 * there itself.
 */
#include "gui/edit/gencues.h"

#include <QComboBox>
#include <QGridLayout>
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

namespace {
QLineEdit* Field(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// Radio buttons under one parent exclude each other, so the group box passed as parent is what
// makes a pair. Moving a button to another box would join it to that box's choice.
QRadioButton* Radio(QWidget* parent, const char* name, const char* caption)
{
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(name);
    return radio;
}
}  // namespace

TFormGenCues::TFormGenCues(QWidget* parent) : QDialog(parent, FixedDialogFlags)
{
    setObjectName("FormGenCues");
    setWindowTitle("Generate Cues");

    auto* time = new QGroupBox("Time", this);
    EditDistance = Field(time, "EditDistance");
    EditFirstCue = Field(time, "EditFirstCue");
    auto* timeLayout = new QGridLayout(time);
    timeLayout->addWidget(FieldLabel("Distance:", EditDistance), 0, 0);
    timeLayout->addWidget(EditDistance, 0, 1);
    timeLayout->addWidget(new QLabel("sec", time), 0, 2);
    timeLayout->addWidget(FieldLabel("First cue at:", EditFirstCue), 1, 0);
    timeLayout->addWidget(EditFirstCue, 1, 1);
    timeLayout->addWidget(new QLabel("sec", time), 1, 2);

    auto* number = new QGroupBox("Number of cues", this);
    RadioButtonHowManyCues = Radio(number, "RadioButtonHowManyCues", "How many cues:");
    EditHowManyCues = Field(number, "EditHowManyCues");
    RadioButtonLastCueAt = Radio(number, "RadioButtonLastCueAt", "Last cue at:");
    EditLastCueAt = Field(number, "EditLastCueAt");
    auto* numberLayout = new QGridLayout(number);
    numberLayout->addWidget(RadioButtonHowManyCues, 0, 0);
    numberLayout->addWidget(EditHowManyCues, 0, 1);
    numberLayout->addWidget(RadioButtonLastCueAt, 1, 0);
    numberLayout->addWidget(EditLastCueAt, 1, 1);
    // The radio buttons stand for the fields' labels.
    EditHowManyCues->setAccessibleName("How many cues");
    EditLastCueAt->setAccessibleName("Last cue at (sec)");
    numberLayout->addWidget(new QLabel("sec", number), 1, 2);

    auto* generate = new QGroupBox("Generate", this);
    RadioButtonPoints = Radio(generate, "RadioButtonPoints", "Points");
    RadioButtonRanges = Radio(generate, "RadioButtonRanges", "Ranges");
    auto* generateLayout = new QHBoxLayout(generate);
    generateLayout->addWidget(RadioButtonPoints);
    generateLayout->addWidget(RadioButtonRanges);

    auto* type = new QGroupBox("Cue type and label", this);
    ComboBoxCueType = new QComboBox(type);
    ComboBoxCueType->setObjectName("ComboBoxCueType");
    ComboBoxCueType->addItems({"Basic", "Beat", "Track", "Index"});
    EditCueLabels = Field(type, "EditCueLabels");
    EditStartNumber = Field(type, "EditStartNumber");
    auto* typeLayout = new QGridLayout(type);
    typeLayout->addWidget(FieldLabel("Cue type:", ComboBoxCueType), 0, 0);
    typeLayout->addWidget(ComboBoxCueType, 0, 1);
    typeLayout->addWidget(FieldLabel("Cue labels:", EditCueLabels), 1, 0);
    typeLayout->addWidget(EditCueLabels, 1, 1);
    typeLayout->addWidget(FieldLabel("%d = seq. number, stating at:", EditStartNumber), 2, 0);
    typeLayout->addWidget(EditStartNumber, 2, 1);

    // ButtonOK and ButtonCancel get their values from this call, so it has to come before anything
    // that runs UpdateGenOkState.
    QHBoxLayout* buttons = OkCancelButtons(this, ButtonOK, ButtonCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(time);
    layout->addWidget(number);
    layout->addWidget(generate);
    layout->addWidget(type);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // clicked is sent for a user's click and not for setChecked, so loading the mode in SetData
    // does not run these handlers; SetData refreshes OK itself at its end.
    for (QRadioButton* r : {RadioButtonHowManyCues, RadioButtonLastCueAt})
        connect(r, &QRadioButton::clicked, this, &TFormGenCues::UpdateGenOkState);
    for (QLineEdit* e : {EditCueLabels, EditStartNumber})
        connect(e, &QLineEdit::textChanged, this, &TFormGenCues::UpdateGenOkState);
    // OK is refreshed first because FillGenLimits may find no limits and return without touching a
    // field. When it does write the counts, their own textChanged handlers refresh OK again.
    for (QLineEdit* e : {EditDistance, EditFirstCue})
        connect(e, &QLineEdit::textChanged, this, [this] {
            UpdateGenOkState();
            FillGenLimits();
        });
    connect(EditHowManyCues, &QLineEdit::textChanged, this, [this] {
        UpdateGenOkState();
        if (GenAutoSelect)
            RadioButtonHowManyCues->setChecked(true);
    });
    connect(EditLastCueAt, &QLineEdit::textChanged, this, [this] {
        UpdateGenOkState();
        if (GenAutoSelect)
            RadioButtonLastCueAt->setChecked(true);
    });
    // Points or ranges is part of what the limits are worked out from, so the proposed counts are
    // filled in again on a change.
    for (QRadioButton* r : {RadioButtonPoints, RadioButtonRanges})
        connect(r, &QRadioButton::clicked, this, &TFormGenCues::FillGenLimits);
    // Runs with all handlers connected, so the default record also settles the OK button's first
    // state.
    SetData(GenCuesDialogData{});
}

void TFormGenCues::SetData(const GenCuesDialogData& d)
{
    // The old value is put back at the end instead of true: the constructor's call must leave the
    // flag off until the dialog is shown, while later calls find it on.
    const bool autoSelect = GenAutoSelect;
    GenAutoSelect = false;
    // These three have no control of their own. They must be set before the edits, since each
    // setText below can run a handler that calls Data() and computes with them.
    totalSamples_ = d.GenTotalSamples;
    sampleRate_ = d.GenSampleRate;
    decimalSeparator_ = d.DecimalSeparator;
    // Setting the distance or the first cue can run FillGenLimits, which writes the count fields
    // and turns GenAutoSelect on. The stored counts therefore follow these two, and the mode radio
    // buttons follow all four edits, so that the loaded values are the ones that remain.
    EditDistance->setText(StoredToQString(d.Distance));
    EditFirstCue->setText(StoredToQString(d.FirstCue));
    EditHowManyCues->setText(StoredToQString(d.HowManyCues));
    EditLastCueAt->setText(StoredToQString(d.LastCueAt));
    (d.HowManyMode ? RadioButtonHowManyCues : RadioButtonLastCueAt)->setChecked(true);
    (d.Ranges ? RadioButtonRanges : RadioButtonPoints)->setChecked(true);
    // The list is not editable, so a type that matches none of its entries leaves the current
    // selection as it was.
    ComboBoxCueType->setCurrentText(StoredToQString(d.CueType));
    EditCueLabels->setText(StoredToQString(d.CueLabels));
    EditStartNumber->setText(StoredToQString(d.StartNumber));
    GenAutoSelect = autoSelect;
    UpdateGenOkState();
}

GenCuesDialogData TFormGenCues::Data() const
{
    GenCuesDialogData d;
    d.Distance = QStringToStored(EditDistance->text());
    d.FirstCue = QStringToStored(EditFirstCue->text());
    d.HowManyMode = RadioButtonHowManyCues->isChecked();
    d.HowManyCues = QStringToStored(EditHowManyCues->text());
    d.LastCueAt = QStringToStored(EditLastCueAt->text());
    d.Ranges = RadioButtonRanges->isChecked();
    d.CueType = QStringToStored(ComboBoxCueType->currentText());
    d.CueLabels = QStringToStored(EditCueLabels->text());
    d.StartNumber = QStringToStored(EditStartNumber->text());
    // Passed through unchanged, so the core functions get a complete record and the caller gets
    // back what it gave SetData.
    d.GenTotalSamples = totalSamples_;
    d.GenSampleRate = sampleRate_;
    d.DecimalSeparator = decimalSeparator_;
    return d;
}

void TFormGenCues::UpdateGenOkState() { ButtonOK->setEnabled(GenOkEnabled(Data())); }

void TFormGenCues::FillGenLimits()
{
    // The leading :: picks the core's function; without it the name would mean this member, which
    // takes no argument. With no limits to propose, the count fields keep their text.
    const auto limits = ::FillGenLimits(Data());
    if (!limits)
        return;
    // With the flag off, the two writes below leave the chosen mode alone. Otherwise the second
    // one would check "Last cue at" after every change of the distance. The flag ends up on,
    // whatever it was before.
    GenAutoSelect = false;
    EditHowManyCues->setText(StoredToQString(limits->HowManyCues));
    EditLastCueAt->setText(StoredToQString(limits->LastCueAt));
    GenAutoSelect = true;
}

void TFormGenCues::showEvent(QShowEvent* event)
{
    UpdateGenOkState();
    CentreOverParent(this);
    QDialog::showEvent(event);
    // Proposals replace the counts that SetData loaded, if there are limits for the loaded
    // distance and first cue. OK is then judged again on the final text.
    FillGenLimits();
    UpdateGenOkState();
    // Decided on the filled fields: Enter on proposed counts generates them.
    (ButtonOK->isEnabled() ? ButtonOK : ButtonCancel)->setFocus();
    // Needed even though FillGenLimits sets it too, as that returns early when there are no
    // limits.
    GenAutoSelect = true;
}

bool RunGenCuesDialog(QWidget* parent, GenCuesDialogData& data)
{
    // Created once; the document keeps its fields between uses.
    static QPointer<TFormGenCues> form;
    if (!form)
        form = new TFormGenCues(parent);
    // The fields must be loaded before exec(), because showEvent works out the limits and the
    // focus from them.
    form->SetData(data);
    const bool ok = form->exec() == QDialog::Accepted;
    // Read back after Cancel as well, so what was typed is there the next time; the return value
    // alone says whether to generate.
    data = form->Data();
    return ok;
}
