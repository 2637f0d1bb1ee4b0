/*
 * Draws the whole file as a small picture with the strip's visible part marked over it, and turns
 * mouse and key input into scrolling of that strip. Position and zoom are read from the strip, and
 * a scroll goes through ScrollTo to the strip's SetView, which clamps it. The strip calls ShowView
 * at the end of its own paint, so a view changed there reaches the bar too. ShowSummary and a
 * resize drop the cached picture, and the next paint builds it again.
 */
#include "gui/wave/strip_overview.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "gui/wave/waveform_strip.h"

StripOverview::StripOverview(WaveformStrip& strip) : QWidget(&strip), strip_(strip)
{
    setObjectName("WaveformOverview");
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName("Waveform overview");
    setToolTip("The whole file; the marked part is in view. Click or drag to scroll; with the focus: "
               "Left/Right, Page Up/Down, Home, End.");
    setCursor(Qt::PointingHandCursor);
}

double StripOverview::FramesPerPixel() const
{
    // An empty file counts as one frame and a bar without width as one pixel, so the result stays
    // above zero for the divisions by it. 480000 frames over 800 pixels give 600.
    return std::max(strip_.FileFrames(), 1.0) / std::max(width(), 1);
}

QRect StripOverview::ViewBox() const
{
    const double fpp = FramesPerPixel();
    // Rounded outward so the mark covers every column it touches. At 600 frames per pixel, a view
    // of 45000 frames from frame 90000 gives left 150 and right 225.
    const int left = int(std::floor(strip_.FirstFrame() / fpp));
    const int right = int(std::ceil((strip_.FirstFrame() + strip_.FramesPerPixel() * strip_.width()) / fpp));
    // QRect's corners are inclusive, hence right - 1; the lower bound left keeps one column marked
    // however far the strip is zoomed in.
    return QRect(QPoint(std::clamp(left, 0, width() - 1), 0),
                 QPoint(std::clamp(right - 1, left, width() - 1), height() - 1));
}

void StripOverview::ShowView()
{
    // The strip calls this at each of its paints, so an unchanged view must not cause a repaint
    // here.
    if (strip_.FirstFrame() != shownFirst_ || strip_.FramesPerPixel() != shownFpp_) {
        shownFirst_ = strip_.FirstFrame();
        shownFpp_ = strip_.FramesPerPixel();
        update();
    }
    // Compared apart from the view, because the text also depends on the time format and the
    // file's rate.
    const QString text = "Overview of the whole file: " + strip_.ViewText();
    if (text == description_)
        return;
    description_ = text;
    setAccessibleDescription(text);
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void StripOverview::ShowSummary()
{
    // A null image differs in size from the widget, which makes paintEvent build the picture anew.
    picture_ = QImage();
    update();
}

void StripOverview::resizeEvent(QResizeEvent* event)
{
    picture_ = QImage();
    QWidget::resizeEvent(event);
}

void StripOverview::paintEvent(QPaintEvent*)
{
    const QPalette& pal = palette();
    if (picture_.size() != size()) {
        // The whole file's peaks, all channels together, from the summary's coarse levels.
        picture_ = QImage(size(), QImage::Format_RGB32);
        picture_.fill(pal.color(QPalette::Mid));
        QPainter p(&picture_);
        const PeakSummary& summary = strip_.Summary();
        if (!summary.Empty()) {
            std::vector<PeakPair> columns;
            QVector<QLine> lines;
            p.setPen(pal.color(QPalette::Dark));
            // A full-scale sample of 32768 reaches half the height, and the lanes lie over each
            // other on one middle line. At height 10, a Max of 16384 ends at int(5 - 2.5) = 2.
            const double mid = height() / 2.0, scale = (height() / 2.0) / 32768.0;
            for (int32_t lane = 0; lane < summary.Lanes(); ++lane) {
                ColumnPeaks(summary, lane, 0, FramesPerPixel(), width(), columns);
                for (int x = 0; x < width(); ++x)
                    if (!columns[size_t(x)].Empty())
                        lines.append(QLine(x, int(mid - columns[size_t(x)].Max * scale), x,
                                           int(mid - columns[size_t(x)].Min * scale)));
            }
            p.drawLines(lines);
        }
    }
    QPainter p(this);
    p.drawImage(0, 0, picture_);
    QColor shown = pal.color(QPalette::Highlight);
    shown.setAlpha(110);
    const QRect box = ViewBox();
    p.fillRect(box, shown);
    p.setPen(QPen(pal.color(QPalette::Highlight), 1));
    // A one pixel pen draws one pixel past the rectangle's right and bottom, so both are pulled
    // in; a single column keeps its width.
    p.drawRect(box.adjusted(0, 0, box.width() > 1 ? -1 : 0, -1));
    if (hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::WindowText), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void StripOverview::ScrollTo(double firstFrame)
{
    // Callers may pass a frame outside the file, because SetView clamps it.
    strip_.SetView(firstFrame, strip_.FramesPerPixel());
    ShowView();
}

void StripOverview::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const double at = event->position().x() * FramesPerPixel();
    const double visible = strip_.FramesPerPixel() * strip_.width();
    // Inside the marked part it is held where pressed; elsewhere the view is centred there.
    if (ViewBox().contains(event->position().toPoint()))
        grab_ = at - strip_.FirstFrame();
    else {
        // Half the view stays the offset even where the clamp stops the centring near a file end,
        // so a drag from there moves the view only once the pointer is far enough in.
        grab_ = visible / 2;
        ScrollTo(at - grab_);
    }
}

void StripOverview::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        ScrollTo(event->position().x() * FramesPerPixel() - grab_);
}

void StripOverview::keyPressEvent(QKeyEvent* event)
{
    const double visible = strip_.FramesPerPixel() * strip_.width();
    const double first = strip_.FirstFrame();
    switch (event->key()) {
    case Qt::Key_Left: ScrollTo(first - visible / 10); return;
    case Qt::Key_Right: ScrollTo(first + visible / 10); return;
    case Qt::Key_PageUp: ScrollTo(first - visible); return;
    case Qt::Key_PageDown: ScrollTo(first + visible); return;
    case Qt::Key_Home: ScrollTo(0); return;
    // The file's length is past the last possible first frame; the clamp turns it into the last
    // full view.
    case Qt::Key_End: ScrollTo(strip_.FileFrames()); return;
    default: QWidget::keyPressEvent(event);
    }
}
