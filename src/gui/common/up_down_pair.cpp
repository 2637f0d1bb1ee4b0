/*
 * Stacks two arrow buttons without a gap and turns their clicks into one signal, true for up and
 * false for down.
 */
#include "gui/common/up_down_pair.h"

#include <QToolButton>
#include <QVBoxLayout>

UpDownPair::UpDownPair(QWidget* parent) : QWidget(parent)
{
    Up = new QToolButton(this);
    Down = new QToolButton(this);
    Up->setArrowType(Qt::UpArrow);
    Down->setArrowType(Qt::DownArrow);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* b : {Up, Down}) {
        b->setFixedSize(16, 11);
        // A click leaves the focus alone, so the owner can put it into the field that is stepped.
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    connect(Up, &QToolButton::clicked, this, [this] { emit clicked(true); });
    connect(Down, &QToolButton::clicked, this, [this] { emit clicked(false); });
}

void UpDownPair::SetNames(const QString& what)
{
    Up->setAccessibleName("Increase " + what);
    Down->setAccessibleName("Decrease " + what);
}
