// The marker and chapter formats in the window: an export under any name the user gives
// writes the format of its menu item, and the marker list import tells its kind by content.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>

#include "app/app.h"
#include "gui/app/main_window.h"
#include "modal_script.h"

namespace {
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}  // namespace

class TestChapterExports : public QObject {
    Q_OBJECT

private slots:
    void exportUnderAnyNameAndImportByContent()
    {
        QTemporaryDir dir;
        const QString smx = dir.filePath("show.smx");
        WriteBytes(smx, "[Sonomarkrix]\r\nVersion=1.8.5\r\nSamplesPerSecond=48000\r\n\r\n[Cue 1]\r\nLabel=\"One\"\r\n"
                        "Type=trak\r\n\r\n[Cue 2]\r\nSampleOffset=480000\r\nLabel=\"Two\"\r\nType=trak\r\n\r\n");
        auto built = BuildMainWindow(QStringList{smx}, dir.filePath("sonomark.ini"));
        TForm1& form = *built;
        form.show();
        form.FormShow();
        App& app = form.Document();
        QCOMPARE(app.CueCount, 2);

        // Many tools call an ffmetadata file chapters.txt: the item decides the format.
        QAction* ffmeta = form.findChild<QAction*>("MenuSaveFfmetadata");
        QVERIFY(ffmeta);
        QVERIFY(ffmeta->isEnabled());
        Script s({ChooseFile(dir.filePath("chapters.txt"))});
        ffmeta->trigger();
        QVERIFY(s.Done());
        const QByteArray text = ReadBytes(dir.filePath("chapters.txt"));
        QVERIFY2(text.startsWith(";FFMETADATA1\n"), text.constData());
        QVERIFY(text.contains("[CHAPTER]\nTIMEBASE=1/48000\nSTART=480000\n"));

        // Every chapter format is an item of File > Export.
        QMenu* exportMenu = nullptr;
        for (QAction* a : form.menuBar()->actions().front()->menu()->actions())
            if (a->menu() && a->text().remove('&') == "Export")
                exportMenu = a->menu();
        QVERIFY(exportMenu);
        QStringList names;
        for (QAction* a : exportMenu->actions())
            names << a->objectName();
        for (const char* name : {"MenuSaveMarkerList", "MenuSaveRegionList", "MenuSaveJson", "MenuSaveMp3Chapters",
                                 "MenuSaveWebVtt", "MenuSavePodcastChapters", "MenuSavePodlove", "MenuSaveMp4Chaps",
                                 "MenuSaveOgmChapters", "MenuSaveDescription"})
            QVERIFY2(names.contains(name), name);

        // A DAW's region list through the marker list item: its header tells it apart.
        const QString csv = dir.filePath("regions from the daw.csv");
        WriteBytes(csv, "#,Name,Start,End,Length,Color\nM1,Drop,1:24.500,,,\nR1,Chorus,0:10.000,0:20.000,0:10.000,\n");
        app.SetCueListEdited(false);
        Script p({ChooseFile(csv)});
        form.findChild<QAction*>("MenuLoadMarkerList")->trigger();
        QVERIFY(p.Done());
        QCOMPARE(app.CueCount, 2);
        QCOMPARE(app.Cues[0].Label, std::string("Chorus"));
        // No WAV file selected: placed at 44100 samples a second.
        QCOMPARE(app.Cues[0].NumberOfSamples, 441000);
        QCOMPARE(app.Cues[1].SampleOffset, 84 * 44100 + 22050);
    }
};

QTEST_MAIN(TestChapterExports)
#include "test_chapter_exports.moc"
