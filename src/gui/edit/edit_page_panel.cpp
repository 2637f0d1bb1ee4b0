// The Edit page's controls: the panel of fields, steppers and buttons, and its menus.
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "gui/common/qt_text.h"
#include "gui/common/up_down_pair.h"
#include "gui/edit/edit_page.h"

namespace {
// The begin, end and length fields share this hint, so a change in what they accept needs a new
// text in one place only.
QLineEdit* TimeField(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setToolTip("Type a time as shown, a timecode or a number of samples; Up/Down steps it");
    return edit;
}

// The hint promises the right click that BuildCueTimesMenu connects. A stepper made here but left
// out of that method's loop would show the hint and have no menu.
UpDownPair* Stepper(QWidget* parent, const char* name)
{
    auto* pair = new UpDownPair(parent);
    pair->setObjectName(name);
    pair->setToolTip("Right-click to set the increment");
    return pair;
}

// BuildPanel passes the member's own name as the object name, so a button can be looked up under
// the name used in the code.
QPushButton* Button(QWidget* parent, const char* name, const char* caption, const char* hint)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    return button;
}

}  // namespace

// Creates the panel's widgets, then lays them out under the grid. StringGridCues must exist
// before, as the page's layout takes it as its first widget. BuildPopupMenu and BuildCueTimesMenu
// must run after, as they use the buttons and steppers made here, which are null until then.
void EditPage::BuildPanel()
{
    ButtonSetCueBegin = Button(this, "ButtonSetCueBegin", "Begin:", "Set begin to playback position (F9)");
    EditCueBegin = TimeField(this, "EditCueBegin");
    UpDownCueBegin = Stepper(this, "UpDownCueBegin");
    ButtonSetCueEnd = Button(this, "ButtonSetCueEnd", "End:   ", "Set end to playback position (F10)");
    EditCueEnd = TimeField(this, "EditCueEnd");
    UpDownCueEnd = Stepper(this, "UpDownCueEnd");
    EditCueLength = TimeField(this, "EditCueLength");
    UpDownCueLength = Stepper(this, "UpDownCueLength");
    EditCueLabel = new QLineEdit(this);
    EditCueLabel->setObjectName("EditCueLabel");
    EditCueDescription = new QLineEdit(this);
    EditCueDescription->setObjectName("EditCueDescription");
    ComboBoxCueType = new QComboBox(this);
    ComboBoxCueType->setObjectName("ComboBoxCueType");
    // A choice, not a text: a typed letter selects the type it begins.
    ComboBoxCueType->setEditable(false);
    ComboBoxCueType->addItems({"Basic", "Beat", "Track", "Index"});
    ComboBoxCueType->setAccessibleName("Type");
    ButtonAddCue = Button(this, "ButtonAddCue", "Add", "Add cue at playback position (F8)");
    ButtonDuplicateCue = Button(this, "ButtonDuplicateCue", "Dup", "Duplicate selected cue (Ins)");
    ButtonDeleteCue = Button(this, "ButtonDeleteCue", "Del", "Delete selected cue (Del)");
    ButtonFindTracks = Button(this, "ButtonFindTracks", "Tracks...", "Find the tracks at the pauses of the recording");
    ButtonSplit = Button(this, "ButtonSplit", "Split...", "Write each track into a file of its own");

    // Screen readers name a field after its label; the time fields' labels are buttons.
    EditCueBegin->setAccessibleName("Begin");
    EditCueEnd->setAccessibleName("End");
    UpDownCueBegin->SetNames("begin");
    UpDownCueEnd->SetNames("end");
    UpDownCueLength->SetNames("length");
    // For the fields whose caption is plain text: length, label, type and note. The label is a
    // child of the page, which deletes it.
    const auto label = [this](const char* caption, QWidget* field) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(field);
        return l;
    };

    // Nine columns in three groups of caption, field and stepper: begin in 0 to 2, end in 3 to 5,
    // length in 6 to 8. The rows below span these groups: the label and note fields start at
    // column 1 and take five columns, up to 5, and the type box takes 7 and 8. Inserting a column
    // shifts all these numbers.
    auto* panel = new QGridLayout;
    panel->addWidget(ButtonSetCueBegin, 0, 0);
    panel->addWidget(EditCueBegin, 0, 1);
    panel->addWidget(UpDownCueBegin, 0, 2);
    panel->addWidget(ButtonSetCueEnd, 0, 3);
    panel->addWidget(EditCueEnd, 0, 4);
    panel->addWidget(UpDownCueEnd, 0, 5);
    panel->addWidget(label("Length:", EditCueLength), 0, 6);
    panel->addWidget(EditCueLength, 0, 7);
    panel->addWidget(UpDownCueLength, 0, 8);
    panel->addWidget(label("Label:", EditCueLabel), 1, 0);
    panel->addWidget(EditCueLabel, 1, 1, 1, 5);
    panel->addWidget(label("Type:", ComboBoxCueType), 1, 6);
    panel->addWidget(ComboBoxCueType, 1, 7, 1, 2);
    panel->addWidget(label("Note:", EditCueDescription), 2, 0);
    panel->addWidget(EditCueDescription, 2, 1, 1, 5);
    // The three buttons sit in a row layout of their own across columns 6 to 8, so none of them
    // has to match the width of a single grid column.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonAddCue);
    buttons->addWidget(ButtonDuplicateCue);
    buttons->addWidget(ButtonDeleteCue);
    panel->addLayout(buttons, 2, 6, 1, 3);
    // A row of its own, so the page needs no wider window than before.
    panel->addWidget(ButtonFindTracks, 3, 6, 1, 3);
    panel->addWidget(ButtonSplit, 4, 6, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // With stretch 1 against the panel's 0, the grid of cues takes the extra height when the page
    // grows.
    layout->addWidget(StringGridCues, 1);
    layout->addLayout(panel);
}

// Builds the grid's popup. The duplicate and delete actions are also added to other widgets at the
// end, so the menu item and the key trigger the same QAction and one connection serves both.
void EditPage::BuildPopupMenu()
{
    PopupMenuStringGrid = new QMenu(this);
    PopupMenuStringGrid->setObjectName("PopupMenuStringGrid");
    // The shortcut makes the menu show the key beside the caption. The letter after & picks the
    // item while the menu is open; N, X, A, P, D, B and E are all different, and a new item should
    // keep it so.
    const auto add = [this](const char* name, const char* caption, const QKeySequence& key) {
        QAction* action = PopupMenuStringGrid->addAction(caption);
        action->setObjectName(name);
        action->setShortcut(key);
        // The keys themselves belong to the window's hidden menu and to the grid.
        action->setShortcutContext(Qt::WidgetShortcut);
        return action;
    };
    PopupMenuStringGrid_PlayCueNormal = add("PopupMenuStringGrid_PlayCueNormal", "Play cue &normal", Qt::Key_F6);
    PopupMenuStringGrid_PlayCueExtended =
        add("PopupMenuStringGrid_PlayCueExtended", "Play cue e&xtended", Qt::Key_F7);
    PopupMenuStringGrid->addSeparator();
    PopupMenuStringGrid_AddCue = add("PopupMenuStringGrid_AddCue", "&Add cue", Qt::Key_F8);
    PopupMenuStringGrid_DuplicateCue = add("PopupMenuStringGrid_DuplicateCue", "Du&plicate cue", Qt::Key_Insert);
    PopupMenuStringGrid_DeleteCue = add("PopupMenuStringGrid_DeleteCue", "&Delete Cue", Qt::Key_Delete);
    PopupMenuStringGrid->addSeparator();
    PopupMenuStringGrid_SetCueBegin = add("PopupMenuStringGrid_SetCueBegin", "Set &begin", Qt::Key_F9);
    PopupMenuStringGrid_SetCueEnd = add("PopupMenuStringGrid_SetCueEnd", "Set &end", Qt::Key_F10);
    // Ins and Del act in the grid and on the panel's buttons only: in the text fields
    // they stay editing keys.
    for (QWidget* w : std::initializer_list<QWidget*>{StringGridCues, ButtonSetCueBegin, ButtonSetCueEnd,
                                                       ButtonAddCue, ButtonDuplicateCue, ButtonDeleteCue}) {
        // With the widget context a key fires only while a widget that holds the action has the
        // focus, so this call is what makes Ins and Del work there.
        w->addAction(PopupMenuStringGrid_DuplicateCue);
        w->addAction(PopupMenuStringGrid_DeleteCue);
    }
}

// Builds the popup that sets the step, one menu for all three steppers. They must exist already,
// because the last loop connects them to it.
void EditPage::BuildCueTimesMenu()
{
    PopupMenuCueTimes = new QMenu(this);
    PopupMenuCueTimes->setObjectName("PopupMenuCueTimes");
    // An action group is exclusive by default: checking one item unchecks the others of its group.
    // Two groups keep the count and the unit independent.
    auto* increments = new QActionGroup(this);
    auto* units = new QActionGroup(this);
    const int counts[] = {1, 10, 100, 1000};
    for (size_t i = 0; i < 4; ++i) {
        QAction* a = PopupMenuCueTimes->addAction(QString("+/- %1").arg(counts[i]));
        a->setCheckable(true);
        // The number is kept as data, so that reading the choice back does not depend on the
        // caption's wording.
        a->setData(counts[i]);
        increments->addAction(a);
        PopupMenuCueTimes_Increment[i] = a;
    }
    PopupMenuCueTimes->addSeparator();
    const char* names[] = {"Samples", "Milliseconds", "Frames"};
    for (size_t i = 0; i < 3; ++i) {
        QAction* a = PopupMenuCueTimes->addAction(names[i]);
        a->setCheckable(true);
        a->setData(QString(names[i]));
        units->addAction(a);
        PopupMenuCueTimes_Unit[i] = a;
    }
    // Gives the menu its first check marks. This reports no choice: the groups' triggered signal
    // follows an activated item, not setChecked, so showing a stored step is never taken for a new
    // one.
    ShowCueTimesStep(10, "Milliseconds");
    // Reads both groups whichever was clicked, so the signal carries the whole step: picking +/-
    // 100 while Frames is checked emits 100 and "Frames". The starting values hold only if nothing
    // is checked.
    const auto chosen = [this] {
        int increment = 10;
        QString unit = "Milliseconds";
        for (QAction* a : PopupMenuCueTimes_Increment)
            if (a->isChecked()) increment = a->data().toInt();
        for (QAction* a : PopupMenuCueTimes_Unit)
            if (a->isChecked()) unit = a->data().toString();
        emit cueTimesStepChosen(increment, unit);
    };
    connect(increments, &QActionGroup::triggered, this, chosen);
    connect(units, &QActionGroup::triggered, this, chosen);
    for (UpDownPair* pair : {UpDownCueBegin, UpDownCueEnd, UpDownCueLength}) {
        // Under this policy a right click emits customContextMenuRequested. Its position is
        // relative to the stepper, while popup() wants screen coordinates, hence mapToGlobal.
        pair->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(pair, &QWidget::customContextMenuRequested, this,
                [this, pair](const QPoint& pos) { PopupMenuCueTimes->popup(pair->mapToGlobal(pos)); });
    }
}

// Each group is gone through twice: first to learn whether the value is among the items, then to
// set the marks. The two fall back separately: 50 with "Frames" checks +/- 10 and Frames, and 100
// with an unlisted unit checks +/- 100 and Milliseconds.
void EditPage::ShowCueTimesStep(int increment, const std::string& unit)
{
    bool found = false;
    for (QAction* a : PopupMenuCueTimes_Increment)
        found |= a->data().toInt() == increment;
    for (QAction* a : PopupMenuCueTimes_Increment)
        a->setChecked(a->data().toInt() == (found ? increment : 10));
    // Reset, or a count that was found would pass for a unit that was found.
    found = false;
    for (QAction* a : PopupMenuCueTimes_Unit)
        found |= a->data().toString().toStdString() == unit;
    for (QAction* a : PopupMenuCueTimes_Unit)
        a->setChecked(a->data().toString().toStdString() == (found ? unit : "Milliseconds"));
}

