// The View and Edit pages over real renderings, and the clipboard with both flavours.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

#include "app/view_texts.h"
#include "commands/editing.h"
#include "commands/view_output.h"
#include "gui/edit/cue_grid_model.h"
#include "gui/edit/edit_page.h"
#include "gui/view/view_page.h"
#include "modal_script.h"
#include "support/fakes.h"
#include "view/renderer.h"

namespace {

// Forwards the view hooks of the port to a real ViewPage, as the main window does.
class PageUi : public FakeUi {
public:
    // The page is held by reference and must outlive this port; the tests declare the page first
    // for that reason.
    explicit PageUi(ViewPage& page) : page_(page) {}
    // The copy commands know only the port, so these three hooks let them act on the real page and
    // the real clipboard; the rest of the port stays fake.
    std::string ViewSelectedText() override { return page_.SelectedText(); }
    void ViewSelectAll() override { page_.SelectAll(); }
    void SetClipboard(const std::string& plain, const std::string& rtf) override { PutOnClipboard(plain, rtf); }

private:
    ViewPage& page_;
};

// The page on screen at that size.
bool OnScreen(QWidget& page, int width, int height)
{
    // The size is set before showing, so the page is first laid out at the size the test wants. A
    // window that never gets exposed makes this return false, which callers turn into a failure
    // with QVERIFY.
    page.resize(width, height);
    page.show();
    return QTest::qWaitForWindowExposed(&page);
}

// The window's way: the document's view shown on the page, a one-cue change patched.
class DocumentUi : public PageUi {
public:
    // The base keeps its page private, so this class holds its own reference to the same one. The
    // settings are read again at each view or patch and must live as long as this object.
    DocumentUi(ViewPage& page, const Settings& settings) : PageUi(page), page_(page), settings_(settings) {}
    void ShowView(const RenderedView& view) override { page_.ShowViewWhenShown(view, settings_); }
    void ShowCueChange(const RenderedView& view, const ViewPatch& patch) override
    {
        page_.ApplyPatch(view, patch, settings_);
    }

private:
    ViewPage& page_;
    const Settings& settings_;
};

// Does not grow the array: the caller must provide at least `count` entries, as PageDocument does
// with 10 and the column test with 2000. Entries past `count` are left as they were.
void FillCues(App& a, int count)
{
    a.SampleRate = 44100;
    a.AudioFileName = "/music/song.wav";
    for (int i = 0; i < count; ++i) {
        CUEARRAY& c = a.Cues[static_cast<size_t>(i)];
        // One cue per second, starting at one second: i = 1 gives 88200, shown as 0:02.000.
        c.SampleOffset = 44100 * (i + 1);
        // Odd indexes become ranges of half a second, even ones points. So "Cue 2" runs from
        // 0:02.000 to 0:02.500, values the tests below compare as text.
        c.NumberOfSamples = i % 2 ? 22050 : 0;
        c.Label = "Cue " + std::to_string(i + 1);
        c.Type = "rgn";
    }
    a.CueCount = count;
}

// A document of `count` cues over the page's ports.
struct PageDocument {
    // The ports stand before the App because members are built in this order and destroyed in
    // reverse: the App is given ports that already exist, and it goes before they do.
    FakeShell Shell;
    FakeLoop Loop;
    NullWaveOut NoAudio;
    App A;
    PageDocument(FakeUi& ui, int count) : A({ui, Shell, Loop, LocalFiles(), NoAudio})
    {
        A.AttachPanels(&ui, &ui);
        A.Cues.resize(10);
        FillCues(A, count);
    }
};

}  // namespace

// QTest runs each private slot as a separate test. Every slot builds its own page and data, so a
// new test should not count on what an earlier one left behind; the clipboard is shared by the
// whole process.
class TestViewPages : public QObject {
    Q_OBJECT
private slots:
    // The page reads the document's lines where they are: a change of one cue shows on
    // screen, also one that adds lines, with the caret kept within the text; a change while
    // the page is hidden shows when it is shown.
    void documentViewFollowsOneCueChanges()
    {
        ViewPage page;
        QVERIFY(OnScreen(page, 400, 200));
        Settings settings;
        // Declared after the page and the settings it refers to, and before the document that uses
        // it as its port.
        DocumentUi ui(page, settings);
        PageDocument doc(ui, 3);
        App& a = doc.A;
        a.RenderCueList();
        CueTextView* text = page.RichEditCueList;
        // Captures the document by reference and joins its lines anew at each call, so every
        // comparison is with the current rendering and not with a copy from before the edit.
        const auto joined = [&a] {
            QStringList all;
            for (const std::string& line : a.Rendered.Lines) all << QString::fromStdString(line);
            return all.join('\n');
        };
        const int lines = text->LineCount();
        QCOMPARE(text->PlainText(), joined());
        // The third cue's first line lies below the cue about to be edited, so the caret sits in
        // the part of the text that shifts when lines are added or removed.
        const int third = a.Rendered.CueFirstLine[2];
        text->SetCaret({third, 3});
        // The line break in the label makes cue 2 take one more line, so the patch has to insert a
        // line and move the third cue down.
        SetCueField(a, 1, CueField::Label, "Two\nlines");
        QCOMPARE(text->LineCount(), lines + 1);
        QCOMPARE(text->PlainText(), joined());
        QVERIFY(text->PlainText().contains("Two\nlines"));
        SetCueField(a, 1, CueField::Label, "One");
        QCOMPARE(text->LineCount(), lines);
        // After the text has grown and shrunk again, only a caret inside the text is required, not
        // one particular line.
        QVERIFY(text->Caret().Line < text->LineCount());

        // While the page is hidden, a patch and a full rendering both reach it. The text is
        // compared only after show(), when the page must have caught up with the latest state.
        page.hide();
        SetCueField(a, 0, CueField::Label, "Hidden edit");
        a.RenderCueList(true);
        page.show();
        QVERIFY(text->PlainText().contains("Hidden edit"));
        QCOMPARE(text->PlainText(), joined());
        // The page reads the document's own lines, and locals are destroyed in reverse order, so
        // the document would go first and leave the page pointing at lines that no longer exist.
        page.Release();  // before the document goes
    }

    void viewShowsLinesAndWelcomeWraps()
    {
        ViewPage page;
        // Before any view is given, the page holds its welcome text, which wraps; showing a cue
        // list turns wrapping off.
        QVERIFY(page.RichEditCueList->WrapsLines());
        QVERIFY(page.RichEditCueList->PlainText().contains("F1"));

        RenderedView view;
        // The same letter in two encodings: C3 A9 is its UTF-8 form, while a lone E9 is not valid
        // UTF-8 and has to be read as a single-byte character. Both lines must come out alike on
        // screen.
        view.Lines = {"File: x", "", "1) caf\xC3\xA9", "2) caf\xE9"};
        Settings s;
        page.ShowView(view, s);
        QVERIFY(!page.RichEditCueList->WrapsLines());
        QCOMPARE(page.RichEditCueList->LineCount(), 4);
        QCOMPARE(page.RichEditCueList->PlainText(), QString::fromUtf8("File: x\n\n1) caf\u00e9\n2) caf\u00e9"));
        QCOMPARE(page.RichEditCueList->palette().color(QPalette::Text), QColor(0, 0, 128));
        // The default font, or the desktop's font where the system has no Arial.
        QCOMPARE(page.RichEditCueList->font().family(), QFontDatabase::hasFamily("Arial")
                                                            ? QString("Arial")
                                                            : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
        QCOMPARE(page.RichEditCueList->font().pointSize(), 10);

        page.RichEditCueList->SetSelection({2, 3}, {3, 3});
        QCOMPARE(page.CaretLine(), 3);
        QCOMPARE(QString::fromStdString(page.SelectedText()), QString::fromUtf8("caf\u00e9\n2) "));
    }

    void copyPutsPlainAndRichTextOnTheClipboard()
    {
        ViewPage page;
        PageUi ui(page);
        PageDocument doc(ui, 2);
        App& a = doc.A;
        a.Cues[0].Label = "Caf\xC3\xA9";
        // PageUi does not forward ShowView, so the test renders and hands the view to the page
        // itself. This must follow the label change, or the old label would be copied.
        a.Rendered = RenderView(a);
        page.ShowView(a.Rendered, a.Config);

        // Copying everything goes through the page's selection, which stays in place afterwards.
        CopyAllText(a);
        QVERIFY(page.RichEditCueList->HasSelection());
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        // Cue 1 is a point at sample 44100, so its line has one time and no end or length.
        QVERIFY(data->text().startsWith(QString::fromUtf8("File: song.wav\n\n1) Basic: 0:01.000 Caf\u00e9\n")));
        QVERIFY(data->hasFormat("text/rtf"));
        const QByteArray rtf = data->data("text/rtf");
        QVERIFY(rtf.startsWith("{\\rtf1"));
        // RTF writes a non-ASCII letter as its Unicode number followed by a single-byte fallback
        // for readers without Unicode: 233 is E9 in hexadecimal.
        QVERIFY(rtf.contains("1) Basic: 0:01.000 Caf\\u233\\'e9\\par"));
        QCOMPARE(QString::fromStdString(ui.LastStatus()), QString("Contents of text window have been copied to clipboard"));

        page.RichEditCueList->SetSelection({3, 0}, {3, static_cast<int>(page.RichEditCueList->Line(3).size())});
        CopySelectedText(a);
        // Fetched again because the pointer from the first copy belongs to clipboard contents that
        // have since been replaced.
        data = QApplication::clipboard()->mimeData();
        QCOMPARE(data->text(), QString("2) Basic: 0:02.000 - 0:02.500 Cue 2 (0:00.500)"));
        // The selection ends without a line break, so the closing brace follows the text directly,
        // with no \par between them.
        QVERIFY(data->data("text/rtf").contains("(0:00.500)}"));
        QCOMPARE(QString::fromStdString(ui.LastStatus()), QString("Selected text has been copied to clipboard"));
    }

    void gridShowsRowsAndKeepsPosition()
    {
        TestApp t;
        EditPage page;
        page.resize(600, 300);
        page.show();
        QCOMPARE(page.Model->rowCount(), 1);  // one blank row before any rendering
        QCOMPARE(page.Model->headerData(5, Qt::Horizontal).toString(), QString("Label"));
        QCOMPARE(page.StringGridCues->columnWidth(6), 291);

        FillCues(t.A, 40);
        // With false the grid starts at the first row; with true, as further down, it keeps the
        // current row and the scroll position.
        page.ShowRows(RenderView(t.A), false);
        QCOMPARE(page.Model->rowCount(), 40);
        QCOMPARE(page.Model->data(page.Model->index(1, 4)).toString(), QString("0:00.500"));
        QCOMPARE(page.Model->data(page.Model->index(0, 4)).toString(), QString());  // a point has no length
        page.SetCurrentRow(30);
        // Scrolled after the row is chosen, since choosing a row may itself scroll the grid. The
        // bar counts rows, so 25 makes row 25 the top one.
        page.StringGridCues->verticalScrollBar()->setValue(25);
        QCOMPARE(page.EditCueLabel->text(), QString("Cue 31"));

        page.ShowRows(RenderView(t.A), true);
        QCOMPARE(page.CurrentRow(), 30);
        QCOMPARE(page.TopRow(), 25);

        // The array still holds 40 cues, but only the first 20 count. Row 30 no longer exists, so
        // the current row falls back to the last one, 19, which is "Cue 20".
        t.A.CueCount = 20;  // rows removed below the current one
        page.ShowRows(RenderView(t.A), true);
        QCOMPARE(page.CurrentRow(), 19);
        QVERIFY(page.TopRow() <= 19);
        QCOMPARE(page.EditCueLabel->text(), QString("Cue 20"));

        page.ShowRows(RenderView(t.A), false);
        QCOMPARE(page.CurrentRow(), 0);
        QCOMPARE(page.TopRow(), 0);
    }

    void panelFollowsTheSelection()
    {
        TestApp t;
        EditPage page;
        FillCues(t.A, 3);
        t.A.Cues[1].Description = "note";
        t.A.Cues[1].Type = "trak";
        page.ShowRows(RenderView(t.A), false);
        t.A.WavFileValid = true;
        // Rows and enabled states reach the page separately: ShowRows fills in the values,
        // SetEditStates enables the controls. The states are computed after WavFileValid is set,
        // because they are derived from the document as it is now.
        page.SetEditStates(ComputeCommandStates(t.A, false, true));  // a cue is current
        page.SetCurrentRow(1);
        QCOMPARE(page.ComboBoxCueType->currentText(), QString("Track"));
        QCOMPARE(page.EditCueBegin->text(), QString("0:02.000"));
        QCOMPARE(page.EditCueEnd->text(), QString("0:02.500"));
        QCOMPARE(page.EditCueLength->text(), QString("0:00.500"));
        QCOMPARE(page.EditCueDescription->text(), QString("note"));
        QVERIFY(page.EditCueLabel->isEnabled());
        QVERIFY(page.ButtonSetCueBegin->isEnabled());
        QVERIFY(!page.PopupMenuStringGrid_PlayCueNormal->isEnabled());
        // The flag raised while the panel is being filled must be down again once the row change
        // is done.
        QVERIFY(!page.PanelUpdating);

        t.A.CueCount = 0;
        page.ShowRows(RenderView(t.A), true);
        page.SetEditStates(ComputeCommandStates(t.A, false, false));  // no cue to act on
        // An empty list still shows one blank row, as before any rendering, but that row is no
        // cue: SelectedCue() gives -1 and the panel is cleared.
        QCOMPARE(page.Model->rowCount(), 1);
        QCOMPARE(page.SelectedCue(), -1);
        QCOMPARE(page.EditCueLabel->text(), QString());
        QVERIFY(!page.EditCueLabel->isEnabled());
        QVERIFY(!page.ButtonDeleteCue->isEnabled());
        QVERIFY(!page.ButtonSetCueBegin->isEnabled());
        // Adding must remain possible with an empty list, while actions that need an existing cue
        // are off.
        QVERIFY(page.ButtonAddCue->isEnabled());
        QVERIFY(page.PopupMenuStringGrid_AddCue->isEnabled());
        QVERIFY(!page.PopupMenuStringGrid_DuplicateCue->isEnabled());
    }

    void gridColumnsFitTheirContent()
    {
        TestApp t;
        t.A.Cues.resize(2000);
        EditPage page;
        page.resize(700, 300);
        page.show();
        QTableView* grid = page.StringGridCues;
        // Every title and every value of the first five columns fits without "...": the
        // grid's own measure of the rows it shows, at the top and at the bottom.
        const auto fits = [&] {
            // The column hint mainly measures rows in view, so the check runs at both ends of the
            // list: the highest cue numbers and longest times are at the bottom.
            for (int end = 0; end < 2; ++end) {
                end ? grid->scrollToBottom() : grid->scrollToTop();
                for (int column = 0; column < 5; ++column) {
                    // The cast is needed because sizeHintForColumn is public in QAbstractItemView
                    // but protected in QTableView.
                    const int needed = std::max(grid->horizontalHeader()->sectionSizeHint(column),
                                                static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(column));
                    if (needed > grid->columnWidth(column))
                        return false;
                }
            }
            return true;
        };
        FillCues(t.A, 12);
        page.ShowRows(RenderView(t.A), false);
        QVERIFY(fits());
        const int numberWidth = grid->columnWidth(0);

        // From 12 to 1500 cues the numbers grow from two digits to four, so column 0 must widen.
        FillCues(t.A, 1500);
        t.A.Config.Format.FormatTime = "%h:%m:%s";  // a longer time format
        page.ShowRows(RenderView(t.A), false);
        QVERIFY(fits());
        QVERIFY(grid->columnWidth(0) > numberWidth);  // the number column widened with the list
        QCOMPARE(grid->columnWidth(5), 147);

        // The defaults are still what is stored when the user sized nothing.
        Settings stored;
        page.StoreColumnWidths(stored);
        QCOMPARE(stored.ColWidth, Settings().ColWidth);

        // A column the user sized keeps that width and is stored; the others still fit.
        grid->horizontalHeader()->resizeSection(2, 33);
        // The time format stays long, but with 3 cues the numbers have one digit, so column 0 may
        // be no wider than it was with 12.
        FillCues(t.A, 3);
        page.ShowRows(RenderView(t.A), false);
        QCOMPARE(grid->columnWidth(2), 33);
        QVERIFY(grid->columnWidth(0) < numberWidth + 1);
        page.StoreColumnWidths(stored);
        QCOMPARE(stored.ColWidth[2], 33);
        // Column 3 was only fitted to its content, so its default is stored and not the width on
        // screen.
        QCOMPARE(stored.ColWidth[3], Settings().ColWidth[3]);
    }

    void columnWidthsRoundTrip()
    {
        EditPage page;
        Settings s;
        s.ColWidth = {30, 50, 60, 70, 80, 90, 100};
        // Applied widths count as the user's: showing 900 cues afterwards must not replace them
        // with fitted ones, so the same seven values are stored again.
        page.ApplyColumnWidths(s);
        TestApp t;
        FillCues(t.A, 900);
        page.ShowRows(RenderView(t.A), false);
        Settings back;
        page.StoreColumnWidths(back);
        QCOMPARE(back.ColWidth, s.ColWidth);
    }

    // The text view lays out only what it shows; caret, selection, keys and mouse work
    // over the whole text as in a text control.
    void textViewKeysMouseAndSelection()
    {
        ViewPage page;
        QVERIFY(OnScreen(page, 400, 200));
        CueTextView* text = page.RichEditCueList;
        RenderedView view;
        for (int i = 0; i < 1000; ++i) view.Lines.push_back(std::to_string(i + 1) + ") Basic: cue\twith tab");
        page.ShowView(view, Settings{});
        QCOMPARE(text->LineCount(), 1000);
        QCOMPARE(text->Caret(), (CueTextView::Pos{0, 0}));
        text->setFocus();

        // Connected after the view is shown, so it counts only changes made by the keys: one key
        // press that changes the selection gives one signal.
        QSignalSpy changes(text, &CueTextView::selectionChanged);
        QTest::keyClick(text, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(QString::fromStdString(page.SelectedText()), QString("1) Basic: cue\twith tab"));
        QCOMPARE(changes.count(), 1);
        QTest::keyClick(text, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(text->CaretLine(), 1);
        QTest::keyClick(text, Qt::Key_Right);  // ends the selection, caret moves on
        QVERIFY(!text->HasSelection());
        QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(page.CaretLine(), 999);
        QVERIFY(text->verticalScrollBar()->value() > 0);  // scrolled to the caret
        QTest::keyClick(text, Qt::Key_PageUp);
        // The view is at most 200 pixels high, so a page is more than one line but fewer than 19.
        QVERIFY(text->CaretLine() < 999 && text->CaretLine() > 980);
        QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(text->Caret(), (CueTextView::Pos{0, 0}));
        QCOMPARE(text->verticalScrollBar()->value(), 0);
        QTest::keyClick(text, Qt::Key_Left);  // nothing before the start
        QCOMPARE(text->Caret(), (CueTextView::Pos{0, 0}));

        // A press puts the caret under the mouse; a drag selects whole lines' text.
        const QPoint second = text->LineRect(1).topLeft() + QPoint(0, 3);
        QTest::mousePress(text->viewport(), Qt::LeftButton, {}, second);
        QCOMPARE(text->Caret(), (CueTextView::Pos{1, 0}));
        // Built by hand so that the event reports the left button as held, which makes the move a
        // drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(text->LineRect(3).topLeft() + QPoint(0, 3)),
                         text->viewport()->mapToGlobal(QPointF(text->LineRect(3).topLeft() + QPoint(0, 3))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(text->viewport(), &move);
        QTest::mouseRelease(text->viewport(), Qt::LeftButton, {}, text->LineRect(3).topLeft() + QPoint(0, 3));
        QCOMPARE(QString::fromStdString(page.SelectedText()),
                 QString("2) Basic: cue\twith tab\n3) Basic: cue\twith tab\n"));
        // Positions count a line break as one character, as a text document does.
        QCOMPARE(text->Position({1, 0}), 23);
        QCOMPARE(text->PosAt(23), (CueTextView::Pos{1, 0}));
        QCOMPARE(text->PosAt(22), (CueTextView::Pos{0, 22}));
        page.SelectAll();
        QCOMPARE(text->SelectedText(), text->PlainText());
        // One more than the text, as in QTextDocument, which also counts the end of the last
        // paragraph.
        QCOMPARE(text->CharacterCount(), text->PlainText().size() + 1);

        // A patch replaces lines in place; the caret stays where it was.
        text->SetCaret({5, 2});
        text->ReplaceLines(1, 2, {"two", "three", "three and a half"});
        QCOMPARE(text->LineCount(), 1001);
        QCOMPARE(text->Line(3), QString("three and a half"));
        QCOMPARE(text->Caret(), (CueTextView::Pos{5, 2}));
        text->ReplaceLines(0, 1001, {"short"});
        QCOMPARE(text->LineCount(), 1);
        QCOMPARE(text->Caret(), (CueTextView::Pos{0, 2}));
    }

    void textViewDrawsFontColoursAndSelection()
    {
        ViewPage page;
        QVERIFY(OnScreen(page, 300, 120));
        Settings s;
        s.BackgroundColor = 0x00FFFF;  // yellow, stored as BGR
        s.FontColor = 0xFF0000;        // blue
        RenderedView view;
        view.Lines = {"MMMMMMMM", "MMMMMMMM"};
        page.ShowView(view, s);
        CueTextView* text = page.RichEditCueList;
        QImage shot = text->viewport()->grab().toImage();
        // Near the bottom right corner, past the two short lines, only the background is drawn.
        QCOMPARE(shot.pixelColor(shot.width() - 2, shot.height() - 2), QColor(Qt::yellow));
        bool blue = false;
        // Glyph edges blend with the yellow behind them, so the search looks for one nearly pure
        // blue pixel within the first line instead of an exact colour at a fixed place.
        for (int x = 0; x < 100 && !blue; ++x)
            for (int y = 0; y < text->LineRect(0).bottom() && !blue; ++y)
                blue = shot.pixelColor(x, y).blue() > 200 && shot.pixelColor(x, y).red() < 80;
        QVERIFY(blue);
        text->SelectAll();
        shot = text->viewport()->grab().toImage();
        bool highlight = false;
        const QColor selected = text->palette().color(QPalette::Highlight);
        // Probes the middle of the second line: SelectAll must colour that line too, and pixels
        // between the letter strokes show the highlight colour unblended.
        for (int x = 0; x < 100 && !highlight; ++x)
            highlight = shot.pixelColor(x, text->LineRect(1).center().y()) == selected;
        QVERIFY(highlight);
    }

    void textViewPrintsItsText()
    {
        ViewPage page;
        RenderedView view;
        view.Lines = {"File: song.wav", "1) Basic: 0:01.000 Intro"};
        page.ShowView(view, Settings{});
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("view.pdf"));
        page.RichEditCueList->Print(&printer);
        QFile pdf(dir.filePath("view.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        // The signature alone could belong to an almost empty file; the size is a rough sign that
        // a page was written.
        QVERIFY(bytes.size() > 1000);
    }

    // Without a printer the print dialog offers a PDF file, proposed after the document.
    void printingWithoutPrinterOffersPdf()
    {
        if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("a default printer exists here");
        QTemporaryDir dir;
        ViewPage page;
        QString proposed;
        // The call below blocks in the dialog, so the script that answers it has to be set up
        // first. The proposed name is read inside the handler, while the dialog exists.
        Script cancel({On<QPrintDialog>([&proposed](QPrintDialog* d) {
            proposed = d->printer()->outputFileName();
            d->reject();
        })});
        QCOMPARE(PrintViewText(page.RichEditCueList, "song.wav - Sonomarkrix", dir.filePath("song.pdf")).Result,
                 PrintResult::Cancelled);
        QCOMPARE(proposed, dir.filePath("song.pdf"));

        const QString target = dir.filePath("chosen.pdf");
        Script accept({On<QPrintDialog>([&target](QPrintDialog* d) {
            // The file name field is found by its internal object name and may be absent, hence
            // the check. Field and printer get the same name, so they agree whichever one the
            // dialog reads on accept.
            if (auto* name = d->findChild<QLineEdit*>("filename"))
                name->setText(target);
            d->printer()->setOutputFileName(target);
            d->accept();
        })});
        const PrintResult printed = PrintViewText(page.RichEditCueList, "Sonomarkrix", dir.filePath("x.pdf"));
        QCOMPARE(printed.Result, PrintResult::Printed);
        // The result names the file chosen in the dialog, not the x.pdf that was proposed.
        QCOMPARE(QString::fromStdString(printed.File), target);
        QFile pdf(target);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF"));
    }

    // The PDF goes through the file door: the file is replaced whole, and a link another
    // user left at the chosen name in a shared folder is not written through.
    void aPdfIsWrittenThroughTheFileDoor()
    {
        if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("a default printer exists here");
        QTemporaryDir dir;
        ViewPage page;
        const QString victim = dir.filePath("victim.pdf");
        WriteFile(victim.toStdString(), "old");
        struct stat before {};
        QCOMPARE(::stat(victim.toLocal8Bit().constData(), &before), 0);
        // Prints to the given name with no proposal, so the target comes from the dialog alone.
        // The handler holds its own copy of the name.
        auto printTo = [&page](const QString& target) {
            Script accept({On<QPrintDialog>([target](QPrintDialog* d) {
                if (auto* name = d->findChild<QLineEdit*>("filename"))
                    name->setText(target);
                d->printer()->setOutputFileName(target);
                d->accept();
            })});
            return PrintViewText(page.RichEditCueList, "Sonomarkrix", QString());
        };
        PrintResult printed = printTo(victim);
        QCOMPARE(printed.Result, PrintResult::Printed);
        struct stat after {};
        QCOMPARE(::stat(victim.toLocal8Bit().constData(), &after), 0);
        // Writing into the existing file would keep its inode number; a new file renamed over it
        // has another.
        QVERIFY(after.st_ino != before.st_ino);  // replaced by rename, not rewritten
        QVERIFY(ReadFile(victim.toStdString()).starts_with("%PDF"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);  // no temporary left

        // Giving files to other users needs root. The checks on replacing the file have already
        // run by this point, so the skip leaves out only the link case.
        if (::geteuid() != 0) QSKIP("needs root to make a link of another user");
        const QString shared = dir.filePath("shared");
        QVERIFY(QDir().mkdir(shared));
        // Writable by everyone with the sticky bit set, like /tmp.
        QCOMPARE(::chmod(shared.toLocal8Bit().constData(), 01777), 0);
        // Folder and link get two different owners, neither of them the root user running the
        // test, so the link belongs neither to the user nor to the folder's owner.
        QCOMPARE(::chown(shared.toLocal8Bit().constData(), 65533, 0), 0);
        const QString link = shared + "/print.pdf";
        // The first print turned this file into a PDF. Resetting it to "old" lets the last
        // comparison show whether anything was written through the link.
        WriteFile(victim.toStdString(), "old");
        QCOMPARE(::symlink(victim.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
        // lchown changes the owner of the link itself; chown would follow it and change the
        // target.
        QCOMPARE(::lchown(link.toLocal8Bit().constData(), 65534, 0), 0);
        printed = printTo(link);
        QCOMPARE(printed.Result, PrintResult::WriteFailed);
        QCOMPARE(QString::fromStdString(printed.Reason),
                 "'" + link + "' is a link of another user; nothing has been written");
        QCOMPARE(ReadFile(victim.toStdString()), std::string("old"));
    }
};

QTEST_MAIN(TestViewPages)
#include "test_view_pages.moc"
