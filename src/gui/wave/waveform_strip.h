#pragma once
// The waveform strip: the selected file's peaks with the cues on them and the play
// position. The peaks are the document's (App::Peaks, scanned on the core's worker);
// the strip draws and zooms over that summary only.
#include <QColor>
#include <QFontMetrics>
#include <QLine>
#include <QVector>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "audio_scan/peak_summary.h"
#include "cues/cue_positions.h"
#include "edit/edit_ops.h"
#include "ports/waveform_panel.h"

class App;
class QLineEdit;
class StripOverview;
class QPainter;

class WaveformStrip : public QWidget, public WaveformPanel {
    Q_OBJECT
public:
    WaveformStrip(App& app, QWidget* parent = nullptr);
    ~WaveformStrip() override;

    // Run before any command the strip gives (the edit panel stores what was typed).
    std::function<void()> BeforeCommand;

    void ShowAudioFile(const std::string& path, bool valid) override;
    void ShowSummary(bool newFile) override;
    void ShowScanProgress(int permille) override;
    void ShowCueList() override;
    void ShowCueChange(int32_t index) override;
    void ShowPlayPosition(int64_t frame, int32_t rate, bool playing) override;
    // The grid's or view's current cue (-1 none); zoomed in, the strip scrolls to it.
    void ShowCurrentCue(int index);
    // Cues proposed but not made yet (file frames), drawn dashed; empty clears them.
    void ShowPreview(const std::vector<int64_t>& frames);
    const std::vector<int64_t>& Preview() const { return preview_; }

    // ---- what tests and benchmarks look at ----------------------------------------
    bool Scanning() const;
    // The file could not be read or summed up: the strip says so instead of drawing.
    bool Unavailable() const;
    const PeakSummary& Summary() const;
    const std::string& ScannedPath() const;
    double FirstFrame() const { return first_; }
    double FramesPerPixel() const { return fpp_; }
    int XOfFrame(double frame) const;
    double FrameAtX(double x) const;
    int CurrentCue() const { return current_; }
    void SetView(double firstFrame, double framesPerPixel);
    void ShowWholeFile() { FitWholeFile(); }
    // Key 0: the whole file; key Z: the cue with a little room around it.
    void ZoomToFit() { FitWholeFile(); }
    void ZoomToCue(int index);
    // The cue's label in a field over it: Enter stores it (one undo step), Esc cancels.
    void EditLabel(int index);
    QLineEdit* LabelEditor() const { return labelEditor_; }
    int LaneHeight() const;
    double FileFrames() const;
    // How much of the file is in view, for a screen reader ("the whole file in view").
    QString ViewText() const;
    StripOverview* Overview() const { return overview_; }
    // The strip above the overview bar.
    int BodyHeight() const;
    void UpdateDescription();
    std::vector<QRect> LabelBoxes() const
    {
        std::vector<QRect> boxes;
        for (const LabelBox& l : labels_)
            boxes.push_back(l.Box);
        return boxes;
    }

signals:
    void cueSelected(int index);
    void summaryChanged();  // the document's peaks changed (a first look or the finished scan)

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Hit {
        int Cue = -1;
        CueBoundary Boundary = CueBoundary::Begin;
        bool Edge = false;  // on a marker or range edge (dragging moves it)
        bool Whole = false; // on its label: dragging moves the whole cue
    };
    void FitWholeFile();
    void Zoom(double factor, double aroundX);
    void ScrollBy(double pixels);
    void ClampView();
    // A cue's begin and end in file frames.
    double CueFrame(int64_t listSamples) const;
    int32_t ListSamplesAt(double frame) const;
    Hit HitAt(const QPointF& p) const;
    struct StripColors {
        QColor Background, Ink, Highlight;
    };
    struct CueDrawing {
        CueDrawing(const QFontMetrics& metrics, const QColor& ink) : Metrics(metrics), Ink(ink) {}
        QFontMetrics Metrics;
        int NumberWidth = 0;  // a label with less room than two digits is left out
        int LabelsEnd = -1;   // where the labels laid out so far end
        bool Shaded = false;  // the ranges' shade is drawn already (by column)
        QColor Ink;
        bool Immediate = false;    // the current cue: drawn at once, on top
        QVector<QLine> InkLines;   // markers in the plain colour, drawn in one go
        struct Label {
            QRect Box;
            QString Text;
            QColor Ink;
        };
        std::vector<Label> Labels;  // drawn over the markers
        struct Place {
            int X;
            int Cue;
            QColor Ink;
        };
        std::vector<Place> Places;  // markers drawn that may get a label, laid out left to right
        QRect Reserved;             // the current cue's label: no other covers it
    };
    // A cue's begin and end frames as drawn (a dragged cue where it is being dragged).
    std::pair<double, double> ShownSpan(int index) const;
    // The label of the cue at x: within the room up to the next marker, after the labels
    // laid out so far and off the current's; the current's gets at least its number.
    bool LayOutLabel(const CueDrawing::Place& place, bool isCurrent, CueDrawing& drawing, CueDrawing::Label& out) const;
    void LayOutLabels(CueDrawing& drawing);
    void DrawPeaks(QPainter& p, const StripColors& colors);
    void DrawRuler(QPainter& p);
    void DrawCues(QPainter& p, const StripColors& colors);
    QColor CueColour(const CUEARRAY& cue, const StripColors& colors, bool isCurrent) const;
    // The cue whose label is drawn at pos, or -1.
    int LabelAt(const QPoint& pos) const;
    void LineOf(QPainter& p, CueDrawing& drawing, const QColor& colour, bool isCurrent, int x) const;
    int64_t ListSamplesAtX(double x) const;
    void DrawCue(QPainter& p, const StripColors& colors, int index, bool isCurrent, CueDrawing& drawing);
    void Command(const std::function<void()>& command);
    void EndStepping();

    App& app_;
    double first_ = 0, fpp_ = 1;
    int64_t playFrame_ = -1;
    bool playing_ = false;
    int current_ = -1;
    Hit drag_;
    bool dragging_ = false;
    bool buttonDown_ = false;
    CuePositionIndex index_;
    // After ShowCueChange of a cue whose place is unchanged: ShowCueList in the same
    // command needs no comparing pass over every cue.
    uint64_t indexCurrentAt_ = 0;
    bool indexCurrent_ = false;
    struct LabelBox {
        QRect Box;
        int Cue;
    };
    std::vector<LabelBox> labels_;  // as drawn last
    QLineEdit* labelEditor_ = nullptr;
    StripOverview* overview_ = nullptr;
    int editedCue_ = -1;
    void FinishLabelEdit(bool store);
    bool eventFilter(QObject* watched, QEvent* event) override;
    int hoverX_ = -1;  // where the mouse is, for the time read-out
    void DrawReadout(QPainter& p, const StripColors& colors);
    double dragFrame_ = 0;
    double grabOffset_ = 0;  // frames from a dragged label's cue begin to the mouse
    // Where the dragged begin or end lands with the mouse at x: snapped as the setting
    // says unless `free` (Shift held), on a sample of the list's rate, within the file.
    double DragFrameAt(double x, bool free) const;
    bool stepping_ = false;
    std::vector<PeakPair> columns_;  // reused by every paint
    QVector<QLine> peakLines_;
    std::vector<int64_t> preview_;
};
