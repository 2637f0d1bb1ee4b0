// A crowded strip (forty cues with long labels in a narrow strip) drawn as the reference
// picture, within the tolerance of image_compare.h, and its labels laid out without
// overlapping. The font is DejaVu Sans from the system (scripts/setup.sh installs it) at
// a fixed pixel size without antialiasing, so machines draw the same glyphs; without
// that font the test is skipped. New reference: SMX_UPDATE_REFERENCES=1.
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "edit_window.h"
#include "fakes.h"
#include "gui/app/main_window.h"
#include "gui/wave/waveform_strip.h"
#include "image_compare.h"
#include "wav_builder.h"

namespace {
const char* const FontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// 6 s of a swelling tone at 8000 Hz mono; 40 cues in clusters (gaps of a few frames up
// to 5000), every fifth a range, each labelled at length.
std::string CrowdedWav()
{
    std::string data;
    for (int n = 0; n < 48000; ++n)
        data += U16(uint16_t(int16_t(std::lround(std::sin(n * 0.07) * 12000 * (1 + std::sin(n * 0.0002))))));
    constexpr uint32_t Gaps[] = {30, 60, 2500, 90, 5000, 400, 1200, 150};
    std::vector<CuePoint> points;
    std::string labels;
    uint32_t at = 200;
    for (uint32_t i = 1; i <= 40; ++i) {
        points.push_back({i, at});
        at += Gaps[i % 8];
        labels += Labl(i, "Track " + std::to_string(i) + ": a label far longer than its room");
        if (i % 5 == 0)
            labels += Ltxt(i, 3000);
    }
    return Riff(FmtChunk(1, 1, 8000, 16) + Chunk("data", data) + CueChunk(points) + ListChunk("adtl", labels));
}
}  // namespace

class TestStripPicture : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void initTestCase() { qputenv("XDG_CACHE_HOME", dir_.filePath("cache").toUtf8()); }

    void aCrowdedStripMatchesTheReferenceAndNoLabelsOverlap()
    {
        const int id = QFontDatabase::addApplicationFont(FontFile);
        if (id < 0)
            QSKIP("DejaVu Sans is not installed (scripts/setup.sh installs fonts-dejavu-core)");
        const QString wav = dir_.filePath("crowded.wav");
        WriteFile(wav.toStdString(), CrowdedWav());
        auto form = WindowOnEditPage({wav, "-r"}, dir_.filePath("sonomark.ini"));
        WaveformStrip* strip = form->Waveform();
        QVERIFY(QTest::qWaitFor([strip] { return !strip->Scanning(); }, 10000));
        QCOMPARE(form->Document().CueCount, 40);
        QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
        font.setPixelSize(11);
        font.setStyleStrategy(QFont::NoAntialias);
        strip->setFont(font);
        strip->setFixedSize(420, 130);
        strip->ZoomToFit();
        strip->ShowCurrentCue(10);  // just before a cue with room for its label
        strip->clearFocus();
        const QImage shot = strip->grab().toImage();

        // The labels as drawn: none covers another, each within the strip, some shown.
        const std::vector<QRect> boxes = strip->LabelBoxes();
        QVERIFY(boxes.size() >= 5);
        for (size_t i = 0; i < boxes.size(); ++i) {
            QVERIFY(boxes[i].left() >= 0 && boxes[i].right() < strip->width());
            for (size_t j = i + 1; j < boxes.size(); ++j)
                QVERIFY2(!boxes[i].intersects(boxes[j]), qPrintable(QString("labels %1 and %2 overlap").arg(i).arg(j)));
        }
        const QString differs = DiffersFromReference(shot, "crowded_strip.png", 0.02);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }
};

QTEST_MAIN(TestStripPicture)
#include "test_strip_picture.moc"
