#pragma once
// The waveform strip: the selected file's peaks with the cues on them and the play
// position. Peaks are computed off the UI thread (or taken from the cache); drawing
// and zooming use only the summary in memory.
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio_scan/peaks.h"
#include "edit/edit_ops.h"
#include "ports/waveform_panel.h"

class App;

class WaveformStrip : public QWidget, public WaveformPanel {
    Q_OBJECT
public:
    WaveformStrip(App& app, QWidget* parent = nullptr);
    ~WaveformStrip() override;

    // Run before any command the strip gives (the edit panel stores what was typed).
    std::function<void()> BeforeCommand;

    void ShowAudioFile(const std::string& path, bool valid) override;
    void ShowCueList() override;
    void ShowPlayPosition(int64_t frame, int32_t rate, bool playing) override;
    // The grid's or view's current cue (-1 none); zoomed in, the strip scrolls to it.
    void ShowCurrentCue(int index);
    // Cues proposed but not made yet (file frames), drawn dashed; empty clears them.
    void ShowPreview(const std::vector<int64_t>& frames);
    const std::vector<int64_t>& Preview() const { return preview_; }

    // ---- what tests and benchmarks look at ----------------------------------------
    bool Scanning() const { return scanning_; }
    const PeakSummary& Summary() const { return summary_; }
    // What tracks can be counted in: the whole file's summary, or while the first scan
    // runs the part read so far (null before any).
    const PeakSummary* CountableSummary() const;
    const std::string& ScannedPath() const { return shownPath_; }
    double FirstFrame() const { return first_; }
    double FramesPerPixel() const { return fpp_; }
    int XOfFrame(double frame) const;
    double FrameAtX(double x) const;
    int CurrentCue() const { return current_; }
    void SetView(double firstFrame, double framesPerPixel);
    void ShowWholeFile() { FitWholeFile(); }

signals:
    void cueSelected(int index);
    void summaryChanged();  // new peaks arrived (a first look or the finished scan)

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

private:
    struct Job;
    struct Hit {
        int Cue = -1;
        CueBoundary Boundary = CueBoundary::Begin;
        bool Edge = false;  // on a marker or range edge (dragging moves it)
    };
    void StopScan();
    void Accept(std::shared_ptr<PeakSummary> summary, int generation, bool final);
    void Progress(int generation, int permille);
    void AcceptPart(std::shared_ptr<PeakSummary> part, int generation);
    void FitWholeFile();
    void Zoom(double factor, double aroundX);
    void ScrollBy(double pixels);
    void ClampView();
    double FileFrames() const;
    // A cue's begin and end in file frames.
    double CueFrame(int64_t listSamples) const;
    int32_t ListSamplesAt(double frame) const;
    Hit HitAt(const QPointF& p) const;
    void Command(const std::function<void()>& command);
    void EndStepping();

    App& app_;
    PeakSummary summary_;
    std::shared_ptr<PeakSummary> readPart_;  // the first scan's part read so far
    std::string shownPath_;   // whose peaks summary_ holds
    std::string wantedPath_;  // the file selected last
    bool scanning_ = false;
    int permille_ = 0;
    int generation_ = 0;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::thread worker_;

    double first_ = 0, fpp_ = 1;
    int64_t playFrame_ = -1;
    bool playing_ = false;
    int current_ = -1;
    Hit drag_;
    bool dragging_ = false;
    bool buttonDown_ = false;
    double dragFrame_ = 0;
    bool stepping_ = false;
    std::vector<PeakPair> columns_;  // reused by every paint
    std::vector<int64_t> preview_;
};
