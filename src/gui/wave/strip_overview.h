#pragma once
// The thin bar under the waveform: the whole file, with the part the strip shows
// marked. A click centres the view there, a drag moves it; with the focus, the arrow,
// page, Home and End keys scroll.
#include <QImage>
#include <QWidget>

class WaveformStrip;

class StripOverview : public QWidget {
    Q_OBJECT
public:
    explicit StripOverview(WaveformStrip& strip);
    static constexpr int BarHeight = 10;
    // The part in view, in the bar's pixels.
    QRect ViewBox() const;
    // After the strip's view or file changed: repainted and told to a screen reader.
    void ShowView();
    // The document's peaks changed: the file's picture is drawn again.
    void ShowSummary();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double FramesPerPixel() const;
    void ScrollTo(double firstFrame);
    WaveformStrip& strip_;
    double grab_ = 0;  // frames from the view's first frame to the pressed place
    double shownFirst_ = -1, shownFpp_ = -1;
    QString description_;
    QImage picture_;  // the whole file's peaks, drawn once for each summary and size
};
