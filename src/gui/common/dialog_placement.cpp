/*
 * Places dialogs and builds their common parts: labels, button rows and room for the title.
 * KeepOutOf starts from the dialog's present position, so it belongs after CentreOverParent, which
 * sets a new one.
 */
#include "gui/common/dialog_placement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>

void CentreOverParent(QDialog* dialog)
{
    QWidget* main = dialog->parentWidget();
    if (!main)
        return;
    // Centring needs the size the contents ask for, so it is settled first.
    dialog->adjustSize();
    QWidget* window = main->window();
    dialog->move(window->x() + (window->width() - dialog->width()) / 2,
                 window->y() + (window->height() - dialog->height()) / 2);
}

void KeepOutOf(QDialog* dialog, const QRect& area)
{
    const QRect frame(dialog->pos(), dialog->size());
    if (area.isEmpty() || !frame.intersects(area))
        return;
    const QScreen* screen = dialog->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    // Below is preferred, also when neither side fits. An area from 400 to 599 and a frame 200
    // high give 607 to 807; if the screen ends at 767, the dialog goes to 400 - 8 - 200 = 192.
    const int below = area.bottom() + 8, above = area.top() - 8 - frame.height();
    if (room.isEmpty() || below + frame.height() <= room.bottom() || above < room.top())
        dialog->move(frame.x(), below);
    else
        dialog->move(frame.x(), above);
}

QLabel* FieldLabel(const QString& text, QWidget* field)
{
    auto* label = new QLabel(text, field->parentWidget());
    // An & shortcut in the label's text then moves the focus to the field.
    label->setBuddy(field);
    return label;
}

QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

QHBoxLayout* OkCancelButtons(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel)
{
    ok = new QPushButton("&OK", dialog);
    ok->setObjectName("ButtonOK");
    ok->setDefault(true);
    cancel = new QPushButton("&Cancel", dialog);
    cancel->setObjectName("ButtonCancel");
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return ButtonRow({ok, cancel});
}

void KeepCaptionVisible(QDialog* dialog, QVBoxLayout* layout)
{
    // Title bars use a bold font of about the dialog's size; three buttons' room besides.
    QFont title = dialog->font();
    title.setBold(true);
    const QFontMetrics metrics(title);
    // In a vertical layout a strut is a least width: a 180-pixel title 16 high gives 180 + 96 =
    // 276.
    layout->addStrut(metrics.horizontalAdvance(dialog->windowTitle()) + 3 * 2 * metrics.height());
}
