/*
 * Draws the file's peaks with ruler, cues and play position, and turns mouse, wheel and key input
 * into view changes or edit commands. The view is two numbers, first_ (the file frame at the left
 * edge) and fpp_ (file frames per pixel), and ClampView keeps them within the file. Cue positions
 * count samples at the list's rate, so CueFrame and ListSamplesAt convert them to and from file
 * frames. A press notes what it hit in drag_, moves change only the drawn place, and the release
 * gives the one command that stores it. Arrow key steps stay joined until EndStepping. A paint
 * also refreshes the spoken description and the overview bar.
 */
#include "gui/wave/waveform_strip.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <exception>

#include "app/app.h"
#include "app/view_texts.h"
#include "commands/editing.h"
#include "commands/playback.h"
#include "commands/snapping.h"
#include "gui/common/qt_text.h"
#include "gui/common/stored_qcolor.h"
#include "gui/wave/strip_overview.h"

namespace {
constexpr int RulerHeight = 18;
constexpr int MinimumHeight = 60;
constexpr int GrabPixels = 4;        // how near a marker a press takes it
constexpr int DragStartPixels = 3;   // a press that moves less is a click
// Limits the deepest zoom: ClampView keeps fpp_ at 1/16 frame or more.
constexpr double MaxPixelsPerFrame = 16;

// The weights add up to 1000, so the result runs from 0 for black to 255 for white; pure red gives
// 76.
int Luma(const QColor& c) { return (299 * c.red() + 587 * c.green() + 114 * c.blue()) / 1000; }

// The setting's colour where it stands out from the background, else the theme's text.
QColor Readable(const QColor& wanted, const QColor& background, const QPalette& palette)
{
    // Only brightness counts: a colour of luma 100 on a background of 60 is 40 apart and is passed
    // over, however different its hue.
    if (std::abs(Luma(wanted) - Luma(background)) >= 80)
        return wanted;
    const QColor text = palette.color(QPalette::WindowText);
    if (std::abs(Luma(text) - Luma(background)) >= 80)
        return text;
    // Whichever of white and black is farther from the background, which is at least 128 away.
    return Luma(background) < 128 ? Qt::white : Qt::black;
}

// Tick steps of the ruler, in seconds.
constexpr double TickSteps[] = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1,    2,    5,
                                10,    15,    30,    60,   120,  300,  600, 900, 1800, 3600, 7200, 18000};
}  // namespace

WaveformStrip::WaveformStrip(App& app, QWidget* parent) : QWidget(parent), app_(app)
{
    setObjectName("WaveformStrip");
    setMinimumHeight(MinimumHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt reports moves only while a button is held, and the time read-out and
    // the hover cursor need them all.
    setMouseTracking(true);
    setAccessibleName("Waveform");
    // The bar takes this widget as its Qt parent, which deletes it; resizeEvent gives it its
    // place.
    overview_ = new StripOverview(*this);
    setToolTip("Click: set the play position; double click: play from there; drag a cue marker to move it,\n"
               "a label to move its cue (Shift: no snapping). Wheel: zoom, Shift+wheel: scroll;\n"
               "Left/Right: move the cue's begin, Shift: its end.");
}

WaveformStrip::~WaveformStrip() = default;

void WaveformStrip::ShowAudioFile(const std::string&, bool)
{
    // The old play position and scroll belong to the file shown before. The zoom is fitted later,
    // when ShowSummary reports a new file.
    playFrame_ = -1;
    first_ = 0;
    update();
    overview_->ShowSummary();
}

void WaveformStrip::ShowSummary(bool newFile)
{
    // A further summary of the same file keeps the zoom and scroll the user has chosen.
    if (newFile)
        FitWholeFile();
    // The empty text is filled by UpdateDescription at the next paint; that returns early when the
    // waveform is unavailable, so this message then stays.
    setAccessibleDescription(Unavailable() ? "Waveform unavailable" : "");
    emit summaryChanged();
    update();
    overview_->ShowSummary();
}

void WaveformStrip::ShowScanProgress(int)
{
    // Just the rows that paintEvent gives to the progress bar.
    update(0, BodyHeight() - 4, width(), 4);
}

const PeakSummary& WaveformStrip::Summary() const { return app_.Peaks.Summary(); }
bool WaveformStrip::Scanning() const { return app_.Peaks.Scanning(); }
bool WaveformStrip::Unavailable() const { return app_.Peaks.Unavailable(); }
const std::string& WaveformStrip::ScannedPath() const { return app_.Peaks.Path(); }


void WaveformStrip::ShowPlayPosition(int64_t frame, int32_t rate, bool playing)
{
    const int32_t fileRate = app_.WavFileSampleRate;
    // The position may count at another rate than the file's: 22050 at 44100 becomes 24000 in a
    // 48000 file. A negative frame means no position and passes unchanged.
    int64_t f = frame;
    if (frame >= 0 && rate > 0 && fileRate > 0 && rate != fileRate)
        f = frame * fileRate / rate;
    if (f == playFrame_ && playing == playing_)
        return;
    playFrame_ = f;
    playing_ = playing;
    // Zoomed in, the view turns the page when the position leaves it.
    const double x = (double(f) - first_) / fpp_;
    if (playing && f >= 0 && (x < 0 || x >= width())) {
        // The position lands a twentieth of the width in, pixel 40 of 800, so most of the new page
        // lies ahead of it. With the whole file in view the clamp leaves first_ at 0.
        first_ = double(f) - 0.05 * width() * fpp_;
        ClampView();
    }
    update();
}

void WaveformStrip::ShowCurrentCue(int index)
{
    // A repeated notice of the same cue must not pull back a view the user has scrolled away.
    if (index == current_)
        return;
    current_ = index;
    // Never under a held button: a drag goes on in the view it began in. A cue partly in
    // view is seen already.
    if (!buttonDown_ && index >= 0 && index < app_.CueCount) {
        const CUEARRAY& cue = app_.Cues[size_t(index)];
        const double begin = CueFrame(CueFrames(cue.SampleOffset));
        const double end = CueFrame(CueFrames(cue.SampleOffset) + CueFrames(cue.NumberOfSamples));
        const double xb = (begin - first_) / fpp_, xe = (end - first_) / fpp_;
        if (xe < 0 || xb >= width()) {
            // The cue's begin lands a tenth of the width in, unless ClampView stops the view at an
            // end of the file.
            first_ = begin - 0.1 * width() * fpp_;
            ClampView();
        }
    }
    update();
}

double WaveformStrip::FileFrames() const
{
    // While the summary is empty, the sample count held by the app stands in, so the view and the
    // ruler have a length to work with.
    return double(Summary().Empty() ? app_.WavFileSamples : Summary().Frames);
}

double WaveformStrip::CueFrame(int64_t listSamples) const
{
    // Example: list position 44100 at 44100 Hz is frame 48000 in a 48000 Hz file. The product is
    // taken in double, so large positions do not overflow, and an unknown rate leaves the number
    // as it is.
    const int32_t listRate = app_.SampleRate, fileRate = app_.WavFileSampleRate;
    if (listRate > 0 && fileRate > 0 && listRate != fileRate)
        return double(listSamples) * fileRate / listRate;
    return double(listSamples);
}

int32_t WaveformStrip::ListSamplesAt(double frame) const
{
    const int32_t listRate = app_.SampleRate, fileRate = app_.WavFileSampleRate;
    double samples = frame;
    if (listRate > 0 && fileRate > 0 && listRate != fileRate)
        samples = frame * listRate / fileRate;
    // Clamped before the cast, so a frame beyond the 32-bit range becomes INT32_MAX instead of
    // wrapping to a negative position.
    return int32_t(std::clamp(std::llround(samples), 0LL, static_cast<long long>(INT32_MAX)));
}

int WaveformStrip::XOfFrame(double frame) const
{
    // Floor, not truncation: with first_ 1000 and fpp_ 100, frame 950 gives -1 and stays out of
    // view, where a plain cast would put it in column 0.
    return int(std::floor((frame - first_) / fpp_));
}

double WaveformStrip::FrameAtX(double x) const { return first_ + x * fpp_; }

void WaveformStrip::SetView(double firstFrame, double framesPerPixel)
{
    first_ = firstFrame;
    fpp_ = framesPerPixel;
    ClampView();
    update();
}

void WaveformStrip::FitWholeFile()
{
    first_ = 0;
    // Both maxima keep fpp_ above zero for an empty file or a strip without width; other methods
    // divide by it.
    fpp_ = std::max(FileFrames(), 1.0) / std::max(width(), 1);
    update();
}

void WaveformStrip::ClampView()
{
    const double frames = std::max(FileFrames(), 1.0);
    const double w = std::max(width(), 1);
    // The zoom is settled first because the limit of first_ depends on it. With 480000 frames on
    // 800 pixels fpp_ may run from 0.0625 to 600, and at 100 first_ may reach 400000. The inner
    // max keeps the upper bound from falling below the lower one for a very short file, as
    // std::clamp requires.
    fpp_ = std::clamp(fpp_, 1.0 / MaxPixelsPerFrame, std::max(frames / w, 1.0 / MaxPixelsPerFrame));
    first_ = std::clamp(first_, 0.0, std::max(frames - w * fpp_, 0.0));
}

void WaveformStrip::Zoom(double factor, double aroundX)
{
    // The frame under aroundX stays there. From first_ 0 and fpp_ 100, factor 2 at pixel 400 holds
    // frame 40000: fpp_ becomes 50 and first_ 20000. The first clamp fixes the zoom really reached
    // before first_ is worked out from it; the second bounds first_.
    const double anchor = FrameAtX(aroundX);
    fpp_ /= factor;
    ClampView();
    first_ = anchor - aroundX * fpp_;
    ClampView();
    update();
}

void WaveformStrip::ScrollBy(double pixels)
{
    first_ += pixels * fpp_;
    ClampView();
    update();
}

int WaveformStrip::BodyHeight() const { return height() - StripOverview::BarHeight; }

// width() is already the new one here, so the old width decides whether the whole file was in
// view: fpp_ times it must come within one pixel's frames of the file's length, as 600 times 800
// does for 480000. Otherwise the zoom is kept and only held to its limits.
void WaveformStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    overview_->setGeometry(0, BodyHeight(), width(), StripOverview::BarHeight);
    // A strip showing the whole file keeps showing it.
    if (first_ == 0 && event->oldSize().width() > 0 &&
        std::abs(fpp_ * event->oldSize().width() - FileFrames()) < fpp_)
        FitWholeFile();
    else
        ClampView();
}

void WaveformStrip::paintEvent(QPaintEvent*)
{
    indexCurrent_ = false;  // what comes next compares the cues again
    QPainter p(this);
    const QPalette& pal = palette();
    StripColors colors;
    colors.Background = StoredToQColor(app_.Config.BackgroundColor, pal);
    colors.Ink = Readable(StoredToQColor(app_.Config.FontColor, pal), colors.Background, pal);
    colors.Highlight = pal.color(QPalette::Highlight);
    const int w = width(), h = BodyHeight();
    p.fillRect(rect(), colors.Background);
    p.setPen(colors.Ink);
    p.drawLine(0, RulerHeight - 1, w, RulerHeight - 1);
    DrawPeaks(p, colors);
    if (Unavailable())
        p.drawText(QRect(0, RulerHeight, width(), h - RulerHeight), Qt::AlignCenter, "Waveform unavailable");
    // DrawRuler sets no pen: it uses the one DrawPeaks left, or the plain ink when there are no
    // peaks.
    DrawRuler(p);
    DrawCues(p, colors);
    DrawReadout(p, colors);
    // Done while painting, since changes of view, cue and play position lead here; it announces
    // nothing when the text is the same.
    UpdateDescription();

    // ---- proposed cues ----------------------------------------------------------------
    p.setPen(QPen(colors.Highlight, 1, Qt::DashLine));
    for (int64_t frame : preview_) {
        const int x = XOfFrame(double(frame));
        if (x >= 0 && x < w)
            p.drawLine(x, RulerHeight, x, h - 5);
    }

    // ---- play position ------------------------------------------------------------------
    if (playFrame_ >= 0 && app_.WavFileValid) {
        const int x = XOfFrame(double(playFrame_));
        if (x >= 0 && x < w) {
            p.setPen(QPen(QColor(230, 60, 40), 2));
            p.drawLine(x, 0, x, h);
        }
    }

    // ---- scan progress --------------------------------------------------------------------
    if (Scanning()) {
        p.fillRect(QRect(0, h - 4, w, 4), pal.color(QPalette::Mid));
        // Permille 250 on a strip 800 wide fills 200 pixels.
        p.fillRect(QRect(0, h - 4, w * app_.Peaks.Permille() / 1000, 4), colors.Highlight);
    }
    if (hasFocus()) {
        p.setPen(QPen(colors.Highlight, 1, Qt::DotLine));
        p.drawRect(QRect(0, 0, w, h).adjusted(0, 0, -1, -1));
    }
    // The bar compares the view with what it showed last, so this costs it a repaint only after a
    // change.
    overview_->ShowView();
}

// Peaks, one vertical line per column.
void WaveformStrip::DrawPeaks(QPainter& p, const StripColors& colors)
{
    const PeakSummary& summary = Summary();
    if (summary.Empty())
        return;
    const int w = width();
    const int laneHeight = LaneHeight();
    QColor wave = colors.Ink;
    // Peaks of an unfinished scan are drawn paler.
    wave.setAlpha(summary.Complete ? 255 : 140);
    p.setPen(wave);
    for (int lane = 0; lane < summary.Lanes(); ++lane) {
        ColumnPeaks(summary, lane, first_, fpp_, w, columns_);
        const int top = RulerHeight + lane * laneHeight;
        // One pixel less than half the lane, so full-scale peaks of neighbouring lanes do not
        // touch. In a first lane 100 high, mid is 68 and the peaks reach from 19 to 117.
        const double mid = top + laneHeight / 2.0, scale = (laneHeight / 2.0 - 1) / 32768.0;
        QColor axis = colors.Ink;
        axis.setAlpha(60);
        p.setPen(axis);
        p.drawLine(0, int(mid), w, int(mid));
        p.setPen(wave);
        // One call for the lane: a call per column costs more than the drawing.
        peakLines_.clear();
        for (int x = 0; x < w; ++x) {
            const PeakPair& c = columns_[size_t(x)];
            if (!c.Empty())
                peakLines_.append(
                    QLine(x, int(std::lround(mid - c.Max * scale)), x, int(std::lround(mid - c.Min * scale))));
        }
        p.drawLines(peakLines_);
    }
}

// The time ruler in the display format.
void WaveformStrip::DrawRuler(QPainter& p)
{
    const int32_t rate = app_.WavFileSampleRate;
    if (rate <= 0)
        return;
    const TimeTextFormatter format = FormatterFor(app_);
    const QFontMetrics fm(font());
    // The file's end time serves as the measure for all labels, with 16 pixels of space added.
    const int labelWidth = fm.horizontalAdvance(QString::fromStdString(format(FileFrames() / rate))) + 16;
    const double secondsPerPixel = fpp_ / rate;
    // Stays at the longest step if none gives a label enough room.
    double step = TickSteps[std::size(TickSteps) - 1];
    // The steps rise, so the first that fits is the densest. At 0.01 seconds per pixel and labels
    // of 80 pixels, 0.5 gives 50 and fails, 1 gives 100 and is taken.
    for (double s : TickSteps)
        if (s / secondsPerPixel >= labelWidth) {
            step = s;
            break;
        }
    // The first multiple of the step in view, so ticks stay on round times while scrolling: a view
    // from 2.3 seconds with step 1 starts at 3.
    const double firstSecond = std::ceil(first_ / rate / step) * step;
    for (double t = firstSecond; t * rate <= FileFrames() && (t * rate - first_) / fpp_ < width(); t += step) {
        const int x = XOfFrame(t * rate);
        p.drawLine(x, RulerHeight - 5, x, RulerHeight - 1);
        p.drawText(x + 2, RulerHeight - 5, QString::fromStdString(format(t)));
    }
}

void WaveformStrip::Command(const std::function<void()>& command)
{
    // Runs first so that text still being typed is stored before the command works on the cues.
    if (BeforeCommand)
        BeforeCommand();
    // Qt event handlers must not let exceptions out, so a failed command ends in a message here.
    try {
        command();
    } catch (const std::exception& e) {
        QMessageBox::critical(this, "Error", QString::fromUtf8(e.what()));
    }
}

void WaveformStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // Ends a run of arrow key steps before the mouse edits anything, so the two do not share an
    // undo step.
    EndStepping();
    buttonDown_ = true;
    // On the ruler no marker is taken.
    drag_ = event->position().y() >= RulerHeight ? HitAt(event->position()) : Hit{};
    dragging_ = false;
    dragFrame_ = FrameAtX(event->position().x());
    grabOffset_ = 0;
    // A marker under the mouse wins over a label. For a label, the distance from the cue's begin
    // is kept so the cue does not jump to the mouse: begin 10000 pressed at 12000 gives 2000.
    if (const int cue = drag_.Edge ? -1 : LabelAt(event->position().toPoint()); cue >= 0) {
        drag_ = {cue, CueBoundary::Begin, true, true};
        grabOffset_ = dragFrame_ - CueFrame(CueFrames(app_.Cues[size_t(cue)].SampleOffset));
    }
    if (drag_.Cue >= 0)
        emit cueSelected(drag_.Cue);
    // A label hit has set Edge as well, so only a press off the markers and labels moves the play
    // position.
    if (!drag_.Edge) {
        const int64_t frame = std::llround(std::clamp(dragFrame_, 0.0, FileFrames()));
        Command([&] { PointPlayerAt(app_, frame, false); });
    }
}

void WaveformStrip::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    hoverX_ = int(pos.x());
    // The read-out stands in the ruler's rows, so a plain move repaints no peaks below them.
    update(0, 0, width(), RulerHeight);
    if (!(event->buttons() & Qt::LeftButton) || !drag_.Edge) {
        const Hit hover = pos.y() >= RulerHeight ? HitAt(pos) : Hit{};
        setCursor(hover.Edge                      ? Qt::SizeHorCursor
                  : LabelAt(pos.toPoint()) >= 0 ? Qt::OpenHandCursor
                                                 : Qt::ArrowCursor);
        return;
    }
    // Until the drag starts, dragFrame_ still holds the pressed frame. At fpp_ 100, a move of 250
    // frames is 2.5 pixels and remains a click.
    if (!dragging_ && std::abs(FrameAtX(pos.x()) - dragFrame_) / fpp_ < DragStartPixels)
        return;
    dragging_ = true;
    dragFrame_ = DragFrameAt(pos.x(), event->modifiers() & Qt::ShiftModifier);
    update();
}

double WaveformStrip::DragFrameAt(double x, bool free) const
{
    double last = FileFrames();
    // A cue moved as a whole must also end within the file, so its length is taken off the last
    // allowed begin.
    if (drag_.Whole && drag_.Cue >= 0 && drag_.Cue < app_.CueCount)
        last = std::max(last - CueFrame(CueFrames(app_.Cues[size_t(drag_.Cue)].NumberOfSamples)), 0.0);
    double frame = std::clamp(FrameAtX(x) - grabOffset_, 0.0, last);
    // Snapping can land beyond the limit, hence the second clamp.
    if (!free)
        frame = std::clamp(double(SnappedFrame(app_, std::llround(frame))), 0.0, last);
    // There and back through the list's rate, so the marker is drawn where it will be stored:
    // frame 1000 at 48000 is sample 919 at 44100, which is frame 1000.27.
    return CueFrame(ListSamplesAt(frame));
}

void WaveformStrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        buttonDown_ = false;
    if (event->button() != Qt::LeftButton || !dragging_) {
        drag_ = {};
        return;
    }
    // Shift pressed or let go since the last move counts.
    dragFrame_ = DragFrameAt(event->position().x(), event->modifiers() & Qt::ShiftModifier);
    dragging_ = false;
    // Copied and cleared before the command runs, because that may open a message box, and the
    // strip must no longer be dragging by then.
    const Hit moved = drag_;
    drag_ = {};
    const int32_t pos = ListSamplesAt(dragFrame_);
    if (moved.Whole)
        Command([&] { MoveCue(app_, moved.Cue, pos); });
    else
        Command([&] { MoveCueBoundary(app_, moved.Cue, moved.Boundary, pos); });
    update();
}

void WaveformStrip::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // On a label: its text is edited where it sits.
    if (const int cue = LabelAt(event->position().toPoint()); cue >= 0) {
        EditLabel(cue);
        return;
    }
    const int64_t frame = std::llround(std::clamp(FrameAtX(event->position().x()), 0.0, FileFrames()));
    // True starts playing, where the single press passes false and only sets the position.
    Command([&] { PointPlayerAt(app_, frame, true); });
}

void WaveformStrip::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    const int amount = delta.y() != 0 ? delta.y() : delta.x();
    if (amount == 0)
        return;
    // One usual wheel notch is 120: it zooms by 1.25 or scrolls an eighth of the width, and finer
    // devices give fractions of that. A sideways wheel scrolls without Shift.
    if (event->modifiers() & Qt::ShiftModifier || delta.x() != 0)
        ScrollBy(-amount / 120.0 * width() / 8);
    else
        Zoom(std::pow(1.25, amount / 120.0), event->position().x());
    event->accept();
}

void WaveformStrip::EndStepping()
{
    if (!stepping_)
        return;
    // Cleared before the command, so a focus loss caused by its message box does not end the run a
    // second time.
    stepping_ = false;
    Command([&] { EndCueStepping(app_); });
}

void WaveformStrip::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Without a current cue the key goes on to the base class.
        if (current_ < 0 || current_ >= app_.CueCount)
            break;
        const bool up = event->key() == Qt::Key_Right;
        const int cue = current_;
        const bool point = app_.Cues[size_t(cue)].NumberOfSamples == 0;
        // Held down, the steps of one key join one undo step; a point moves as a whole.
        Command([&] {
            if (shift)
                StepCueEnd(app_, cue, up);
            else if (point)
                StepCueWhole(app_, cue, up);
            else
                StepCueBegin(app_, cue, up);
        });
        // From here a key release, a mouse press or a lost focus closes the run.
        stepping_ = true;
        return;
    }
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        Zoom(2, width() / 2.0);
        return;
    case Qt::Key_Minus:
        Zoom(0.5, width() / 2.0);
        return;
    case Qt::Key_0:
        ZoomToFit();
        return;
    case Qt::Key_Z:
        // Ctrl+Z and the like are left to the base class instead of zooming.
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            break;
        // Without a current cue this does nothing, as ZoomToCue checks the index; EditLabel does
        // the same for F2.
        ZoomToCue(current_);
        return;
    case Qt::Key_F2:
        EditLabel(current_);
        return;
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool home = event->key() == Qt::Key_Home;
        // The file's length is too far on purpose; ClampView makes it the last full view.
        first_ = home ? 0 : FileFrames();
        ClampView();
        // The last frame is one less than the length, and 0 for an empty file.
        const int64_t frame = home ? 0 : std::max<int64_t>(int64_t(FileFrames()) - 1, 0);
        Command([&] { PointPlayerAt(app_, frame, false); });
        update();
        return;
    }
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void WaveformStrip::keyReleaseEvent(QKeyEvent* event)
{
    // A held key sends releases between its repeats; only the real one ends the run.
    if (!event->isAutoRepeat() && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right))
        EndStepping();
    QWidget::keyReleaseEvent(event);
}

void WaveformStrip::leaveEvent(QEvent* event)
{
    // A negative hoverX_ hides the read-out unless a marker is being dragged.
    hoverX_ = -1;
    update(0, 0, width(), RulerHeight);
    QWidget::leaveEvent(event);
}

void WaveformStrip::focusOutEvent(QFocusEvent* event)
{
    // The key or button may be let go in another widget, and no release would arrive here. A
    // buttonDown_ left set would keep ShowCurrentCue from scrolling.
    EndStepping();
    buttonDown_ = false;
    QWidget::focusOutEvent(event);
}

void WaveformStrip::ShowPreview(const std::vector<int64_t>& frames)
{
    preview_ = frames;
    update();
}
