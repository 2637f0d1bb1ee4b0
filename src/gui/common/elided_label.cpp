/*
 * Paints a label's text cut to the width at hand, while the label itself keeps the whole text for
 * measuring.
 */
#include "gui/common/elided_label.h"

#include <QPainter>
#include <QStyle>

void ElidedLabel::SetFullText(const QString& text)
{
    setText(text);
    setToolTip(text);
}

int ElidedLabel::FullWidth() const { return QLabel::sizeHint().width(); }

// A minimum of 0 lets the layout squeeze the panel below the width of its text.
QSize ElidedLabel::minimumSizeHint() const { return QSize(0, QLabel::minimumSizeHint().height()); }

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}
