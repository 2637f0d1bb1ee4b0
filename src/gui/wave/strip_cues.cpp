// The waveform strip's cues: drawn and hit from the position index, so only what is in
// view costs anything; labels shortened to the room before the next marker, hidden
// where none is left, in full as the tool tip.
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "gui/common/qt_text.h"
#include "gui/common/stored_qcolor.h"
#include "gui/wave/waveform_strip.h"

namespace {
constexpr int RulerHeight = 18;
constexpr int GrabPixels = 4;  // how near a marker a press takes it
}  // namespace

void WaveformStrip::ShowCueList()
{
    // Within the command that made the change (the next paint ends it), while the edit
    // version and the count are the same.
    const bool current =
        indexCurrent_ && indexCurrentAt_ == app_.EditVersion && index_.Size() == size_t(std::max(app_.CueCount, 0));
    indexCurrent_ = current;
    if (!current)
        index_.Rebuild(app_.Cues, app_.CueCount);
    update();
}

void WaveformStrip::ShowCueChange(int32_t index)
{
    // Of a million cues, a label edited must not cost a pass over all of them.
    indexCurrent_ = index >= 0 && index < app_.CueCount && index_.Holds(index, app_.Cues[size_t(index)], app_.CueCount);
    indexCurrentAt_ = app_.EditVersion;
}

int64_t WaveformStrip::ListSamplesAtX(double x) const
{
    return ListSamplesAt(std::clamp(FrameAtX(x), 0.0, std::max(FileFrames(), 0.0)));
}

// Ranges shaded, markers as lines with their number and label; the current cue last, on top.
void WaveformStrip::DrawCues(QPainter& p, const StripColors& colors)
{
    CueDrawing drawing(QFontMetrics(font()), colors.Ink);
    drawing.NumberWidth = drawing.Metrics.horizontalAdvance("99");
    labels_.clear();
    const int w = width();
    const int64_t from = ListSamplesAtX(0), to = ListSamplesAtX(w);
    const int64_t step = std::max<int64_t>((to - from) / std::max(w, 1), 0);
    const std::vector<int32_t> ranges = index_.RangesIn(from, to, step);
    // The ranges' shade by column, as deep as how many cover it: one fill per run of
    // columns however many ranges overlap.
    std::vector<int> cover(size_t(w) + 1, 0);
    for (int32_t i : ranges) {
        if (i == current_)
            continue;
        const CUEARRAY& cue = app_.Cues[size_t(i)];
        const int xb = std::clamp(XOfFrame(CueFrame(CueFrames(cue.SampleOffset))), 0, w);
        const int xe = std::clamp(XOfFrame(CueFrame(CueFrames(cue.SampleOffset) + CueFrames(cue.NumberOfSamples))), 0, w);
        if (xe > xb)
            ++cover[size_t(xb)], --cover[size_t(xe)];
    }
    for (int x = 0, depth = 0; x < w;) {
        depth += cover[size_t(x)];
        int end = x + 1;
        while (end < w && cover[size_t(end)] == 0)
            ++end;
        if (depth > 0) {
            QColor shade = colors.Ink;
            shade.setAlpha(std::min(35 * depth, 120));
            p.fillRect(QRect(QPoint(x, RulerHeight), QPoint(end - 1, BodyHeight() - 5)), shade);
        }
        x = end;
    }
    drawing.Shaded = true;
    for (int32_t i : ranges)
        if (i != current_)
            DrawCue(p, colors, i, false, drawing);
    drawing.Shaded = false;
    // One marker per column is enough: after each, the next point is looked up past it.
    for (int32_t i = index_.NextPointAt(from, to); i >= 0;) {
        if (i != current_)
            DrawCue(p, colors, i, false, drawing);
        const int64_t begin = index_.BeginOf(i);
        const int x = XOfFrame(CueFrame(begin));
        i = index_.NextPointAt(std::max(begin + 1, ListSamplesAtX(x + 1)), to);
    }
    // The current cue's label is laid out first, so the others keep off it.
    const bool current = current_ >= 0 && current_ < app_.CueCount;
    CueDrawing::Label currentLabel;
    bool currentLabelled = false;
    if (current) {
        const int xb = XOfFrame(ShownSpan(current_).first);
        currentLabelled = xb >= 0 && xb < w &&
                          LayOutLabel({xb, current_, CueColour(app_.Cues[size_t(current_)], colors, true)}, true,
                                      drawing, currentLabel);
        if (currentLabelled)
            drawing.Reserved = currentLabel.Box;
    }
    LayOutLabels(drawing);
    // The plain markers at once, under the labels.
    p.setPen(colors.Ink);
    p.drawLines(drawing.InkLines);
    const auto drawLabel = [&](const CueDrawing::Label& l) {
        QColor back = colors.Background;
        back.setAlpha(200);
        p.fillRect(l.Box, back);
        p.setPen(l.Ink);
        p.drawText(l.Box.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, l.Text);
    };
    for (const CueDrawing::Label& l : drawing.Labels)
        drawLabel(l);
    if (!current)
        return;
    drawing.Immediate = true;
    DrawCue(p, colors, current_, true, drawing);
    if (currentLabelled) {
        drawLabel(currentLabel);
        labels_.push_back({currentLabel.Box, current_});
    }
}

void WaveformStrip::LayOutLabels(CueDrawing& drawing)
{
    std::stable_sort(drawing.Places.begin(), drawing.Places.end(),
                     [](const CueDrawing::Place& a, const CueDrawing::Place& b) { return a.X < b.X; });
    CueDrawing::Label label;
    const std::vector<CueDrawing::Place>& places = drawing.Places;
    for (size_t i = 0; i < places.size(); ++i) {
        const CueDrawing::Place& place = places[i];
        // A marker drawn too near for a number leaves no room: no need to look it up.
        if (i + 1 < places.size() && places[i + 1].X > place.X && places[i + 1].X - place.X - 8 < drawing.NumberWidth)
            continue;
        if (place.X > drawing.LabelsEnd && LayOutLabel(place, false, drawing, label)) {
            drawing.LabelsEnd = label.Box.right();
            labels_.push_back({label.Box, place.Cue});
            drawing.Labels.push_back(std::move(label));
        }
    }
}

bool WaveformStrip::LayOutLabel(const CueDrawing::Place& place, bool isCurrent, CueDrawing& drawing,
                                CueDrawing::Label& out) const
{
    const int w = width();
    const CUEARRAY& cue = app_.Cues[size_t(place.Cue)];
    // Room up to the next marker of another column: cues sharing this one are under it.
    const int32_t next =
        index_.NextBeginAfter(std::max<int64_t>(cue.SampleOffset, ListSamplesAtX(place.X + 1) - 1));
    const int room = (next >= 0 ? std::min(XOfFrame(CueFrame(index_.BeginOf(next))), w) : w) - place.X - 8;
    // Only a label with room is made into text at all.
    if (!isCurrent && room < drawing.NumberWidth)
        return false;
    const QFontMetrics& fm = drawing.Metrics;
    const QString number = QString::number(place.Cue + 1);
    const int numberWidth = fm.horizontalAdvance(number);
    if (!isCurrent && room < numberWidth)
        return false;
    const QString label = StoredToQString(cue.Label);
    QString text = fm.elidedText(label.isEmpty() ? number : number + " " + label, Qt::ElideRight, room);
    if (!text.startsWith(number))
        text = number;  // never less than the number
    out.Box = QRect(place.X + 2, RulerHeight + 1, fm.horizontalAdvance(text) + 4, fm.height());
    if (!isCurrent && out.Box.intersects(drawing.Reserved))
        return false;
    out.Text = text;
    out.Ink = place.Ink;
    return true;
}

std::pair<double, double> WaveformStrip::ShownSpan(int i) const
{
    const CUEARRAY& cue = app_.Cues[size_t(i)];
    double begin = CueFrame(CueFrames(cue.SampleOffset));
    double end = CueFrame(CueFrames(cue.SampleOffset) + CueFrames(cue.NumberOfSamples));
    if (dragging_ && drag_.Cue == i) {
        if (drag_.Whole) {
            end += dragFrame_ - begin;
            begin = dragFrame_;
        } else if (drag_.Boundary == CueBoundary::End)
            end = std::max(dragFrame_, begin);
        else if (cue.NumberOfSamples == 0)
            begin = end = dragFrame_;
        else
            begin = std::min(dragFrame_, end);
    }
    return {begin, end};
}

void WaveformStrip::LineOf(QPainter& p, CueDrawing& drawing, const QColor& colour, bool isCurrent, int x) const
{
    if (!drawing.Immediate && !isCurrent && colour == drawing.Ink) {
        drawing.InkLines.push_back(QLine(x, RulerHeight, x, BodyHeight() - 5));
        return;
    }
    p.setPen(QPen(colour, isCurrent ? 2 : 1));
    p.drawLine(x, RulerHeight, x, BodyHeight() - 5);
}

QColor WaveformStrip::CueColour(const CUEARRAY& cue, const StripColors& colors, bool isCurrent) const
{
    if (isCurrent)
        return colors.Highlight;
    const int32_t stored = app_.Config.CueTypeColor(cue.Type);
    return stored == Settings::NoCueColor ? colors.Ink : StoredToQColor(stored, palette());
}

void WaveformStrip::DrawCue(QPainter& p, const StripColors& colors, int i, bool isCurrent, CueDrawing& drawing)
{
    const int w = width(), h = BodyHeight();
    const CUEARRAY& cue = app_.Cues[size_t(i)];
    const auto [begin, end] = ShownSpan(i);
    const bool isPoint = cue.NumberOfSamples == 0;
    const int xb = XOfFrame(begin), xe = XOfFrame(end);
    if (xe < 0 || xb >= w)
        return;
    const QColor line = CueColour(cue, colors, isCurrent);
    if (!isPoint && xe > xb) {
        QColor shade = line;
        shade.setAlpha(isCurrent ? 90 : 35);
        if (!drawing.Shaded)
            p.fillRect(QRect(QPoint(std::max(xb, 0), RulerHeight), QPoint(std::min(xe, w - 1), h - 5)), shade);
        if (xe < w)
            LineOf(p, drawing, line, isCurrent, xe);
    }
    if (xb < 0)
        return;
    LineOf(p, drawing, line, isCurrent, xb);
    if (!isCurrent)
        drawing.Places.push_back({xb, i, line});
}

int WaveformStrip::LabelAt(const QPoint& pos) const
{
    // The last drawn is on top.
    for (auto it = labels_.rbegin(); it != labels_.rend(); ++it)
        if (it->Box.contains(pos))
            return it->Cue;
    return -1;
}

bool WaveformStrip::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        int cue = LabelAt(help->pos());
        if (cue < 0 && help->pos().y() >= RulerHeight) {
            const Hit hit = HitAt(help->pos());
            cue = hit.Edge ? hit.Cue : -1;
        }
        if (cue >= 0 && cue < app_.CueCount) {
            QToolTip::showText(help->globalPos(),
                               QString::number(cue + 1) + " " + StoredToQString(app_.Cues[size_t(cue)].Label), this);
            return true;
        }
    }
    return QWidget::event(event);
}

WaveformStrip::Hit WaveformStrip::HitAt(const QPointF& pos) const
{
    Hit best;
    double bestDistance = GrabPixels + 1;
    const double x = pos.x();
    const auto consider = [&](int32_t i) {
        const CUEARRAY& cue = app_.Cues[size_t(i)];
        const double xb = (CueFrame(CueFrames(cue.SampleOffset)) - first_) / fpp_;
        const double xe = (CueFrame(CueFrames(cue.SampleOffset) + CueFrames(cue.NumberOfSamples)) - first_) / fpp_;
        // The current cue wins a tie: it is the one being worked on.
        const double bias = i == current_ ? 0.5 : 0;
        if (std::abs(x - xb) - bias < bestDistance) {
            bestDistance = std::abs(x - xb) - bias;
            best = {i, CueBoundary::Begin, true};
        }
        if (cue.NumberOfSamples != 0 && std::abs(x - xe) - bias < bestDistance) {
            bestDistance = std::abs(x - xe) - bias;
            best = {i, CueBoundary::End, true};
        }
    };
    const int64_t from = ListSamplesAtX(x - GrabPixels - 1), to = ListSamplesAtX(x + GrabPixels + 1);
    for (int32_t i = index_.NextPointAt(from, to); i >= 0; i = index_.NextPointAt(index_.BeginOf(i) + 1, to))
        consider(i);
    for (int32_t i : index_.RangesIn(from, to))
        consider(i);
    if (current_ >= 0 && current_ < app_.CueCount)
        consider(current_);
    if (best.Edge)
        return best;
    // Inside a range: the shortest one there.
    int64_t shortest = INT64_MAX;
    const int64_t at = ListSamplesAtX(x);
    for (int32_t i : index_.RangesIn(at, at)) {
        const CUEARRAY& cue = app_.Cues[size_t(i)];
        if (CueFrames(cue.NumberOfSamples) < shortest) {
            shortest = CueFrames(cue.NumberOfSamples);
            best = {i, CueBoundary::Begin, false};
        }
    }
    return best;
}
