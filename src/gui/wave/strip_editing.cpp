// The waveform strip's labels edited where they sit, its zoom to the whole file or a
// cue, and the time read-out at the mouse.
#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>

#include "app/app.h"
#include "app/view_texts.h"
#include "commands/editing.h"
#include "gui/common/qt_text.h"
#include "gui/wave/waveform_strip.h"

namespace {
constexpr int RulerHeight = 18;
}  // namespace

int WaveformStrip::LaneHeight() const
{
    return (BodyHeight() - RulerHeight - 4) / std::max(Summary().Lanes(), 1);
}

void WaveformStrip::ZoomToCue(int index)
{
    if (index < 0 || index >= app_.CueCount)
        return;
    const CUEARRAY& cue = app_.Cues[size_t(index)];
    const double begin = CueFrame(CueFrames(cue.SampleOffset));
    const double end = CueFrame(CueFrames(cue.SampleOffset) + CueFrames(cue.NumberOfSamples));
    // A point: a second around it; a range: itself and a tenth more on each side.
    const int32_t rate = std::max(app_.WavFileSampleRate, 1);
    const double span = end > begin ? (end - begin) * 1.2 : double(rate);
    fpp_ = span / std::max(width(), 1);
    first_ = (begin + end) / 2 - span / 2;
    ClampView();
    update();
}

void WaveformStrip::EditLabel(int index)
{
    if (index < 0 || index >= app_.CueCount)
        return;
    if (!labelEditor_) {
        labelEditor_ = new QLineEdit(this);
        labelEditor_->setObjectName("StripLabelEditor");
        labelEditor_->setAccessibleName("Cue label");
        labelEditor_->installEventFilter(this);
        connect(labelEditor_, &QLineEdit::returnPressed, this, [this] { FinishLabelEdit(true); });
        connect(labelEditor_, &QLineEdit::editingFinished, this, [this] { FinishLabelEdit(true); });
    }
    editedCue_ = index;
    int x = std::clamp(XOfFrame(CueFrame(CueFrames(app_.Cues[size_t(index)].SampleOffset))) + 2, 0, width() - 40);
    for (const LabelBox& l : labels_)
        if (l.Cue == index)
            x = l.Box.left();
    const int w = std::min(std::max(200, labelEditor_->sizeHint().width()), std::max(width() - x, 60));
    labelEditor_->setGeometry(x, RulerHeight + 1, w, labelEditor_->sizeHint().height());
    labelEditor_->setText(StoredToQString(app_.Cues[size_t(index)].Label));
    labelEditor_->selectAll();
    labelEditor_->show();
    labelEditor_->setFocus(Qt::OtherFocusReason);
}

void WaveformStrip::FinishLabelEdit(bool store)
{
    if (editedCue_ < 0)
        return;
    const int cue = editedCue_;
    editedCue_ = -1;  // editingFinished follows returnPressed and the hide: once is enough
    const std::string text = QStringToStored(labelEditor_->text());
    labelEditor_->hide();
    setFocus(Qt::OtherFocusReason);
    if (store && cue < app_.CueCount && text != app_.Cues[size_t(cue)].Label)
        Command([&] { SetCueField(app_, cue, CueField::Label, text); });
}

bool WaveformStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == labelEditor_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        FinishLabelEdit(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The time at the mouse (or of the marker being dragged), in the display format with
// its sample number, at the ruler's right end.
void WaveformStrip::DrawReadout(QPainter& p, const StripColors& colors)
{
    const int32_t rate = app_.WavFileSampleRate;
    if (rate <= 0 || (hoverX_ < 0 && !dragging_))
        return;
    const double frame = dragging_ ? dragFrame_ : std::clamp(FrameAtX(hoverX_), 0.0, FileFrames());
    const TimeTextFormatter format = FormatterFor(app_);
    const QString text =
        QString::fromStdString(format(frame / rate)) + QString("  (sample %1)").arg(qint64(std::llround(frame)));
    const QFontMetrics fm(font());
    const QRect box(width() - fm.horizontalAdvance(text) - 10, 1, fm.horizontalAdvance(text) + 8, RulerHeight - 3);
    p.fillRect(box, colors.Background);
    p.setPen(colors.Ink);
    p.drawText(box, Qt::AlignCenter, text);
}

// For a screen reader: the current cue and where it begins, the cue under the play
// position and how much of the file is in view; told whenever it changes (so an arrow
// key's step is announced).
void WaveformStrip::UpdateDescription()
{
    const int32_t rate = app_.WavFileSampleRate;
    if (rate <= 0 || Unavailable())
        return;  // the description says the waveform is unavailable
    const TimeTextFormatter format = FormatterFor(app_);
    const auto time = [&](double frame) { return QString::fromStdString(format(frame / rate)); };
    const auto name = [&](int cue) {
        return QString("cue %1 '%2'").arg(cue + 1).arg(StoredToQString(app_.Cues[size_t(cue)].Label));
    };
    QStringList parts;
    if (current_ >= 0 && current_ < app_.CueCount)
        parts << "Current " + name(current_) + " at " + time(CueFrame(CueFrames(app_.Cues[size_t(current_)].SampleOffset)));
    if (playFrame_ >= 0) {
        QString play = "play position " + time(double(playFrame_));
        const int64_t at = ListSamplesAt(double(playFrame_));
        const std::vector<int32_t> under = index_.RangesIn(at, at);
        if (!under.empty())
            play += " in " + name(under.back());
        parts << play;
    }
    parts << ViewText();
    const QString text = parts.join("; ");
    if (text == accessibleDescription())
        return;
    setAccessibleDescription(text);
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

QString WaveformStrip::ViewText() const
{
    const int32_t rate = app_.WavFileSampleRate;
    const double shown = fpp_ * width();
    if (rate <= 0 || (first_ <= 0 && shown >= FileFrames() - fpp_))
        return "the whole file in view";
    const TimeTextFormatter format = FormatterFor(app_);
    const auto time = [&](double frame) { return QString::fromStdString(format(frame / rate)); };
    return time(shown) + " in view from " + time(first_);
}
