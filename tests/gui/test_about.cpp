// The About box through its real widgets, answered by the test itself.
#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "gui/settings/about.h"

class TestAbout : public QObject {
    Q_OBJECT

    struct Seen {
        QString Title, Version, Rights;
        QStringList Statements, Captions;
        QPoint Pos;
        QSize Size;
        bool ClosedByButton = false;
        // Null until the first tick that finds the box. Later it serves only to compare the two
        // runs' addresses.
        TFormAbout* Box = nullptr;
    };

    // Runs the box while a timer reads it and presses its button until it closes.
    static Seen RunAndPress(QWidget* parent)
    {
        // The timer's function writes into this local by reference, so the timer is stopped and
        // deleted before the return.
        Seen seen;
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [&seen, poll] {
            auto* box = qobject_cast<TFormAbout*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Title, version and geometry are read once, at the first tick; statement and caption
            // are read before every press, giving one entry per press.
            if (!seen.Box) {
                seen.Box = box;
                seen.Title = box->windowTitle();
                seen.Version = box->findChild<QLabel*>("LabelVersion")->text();
                seen.Rights = box->findChild<QLabel*>("LabelRights")->text();
                seen.Pos = box->pos();
                seen.Size = box->size();
            }
            seen.Statements << box->findChild<QLabel*>("LabelStatement")->text();
            seen.Captions << box->findChild<QPushButton*>("Button1")->text();
            box->findChild<QPushButton*>("Button1")->click();
            // The first press only moves on to the next statement, the second hides the box.
            // Stopping here keeps a later tick from adding entries.
            if (!box->isVisible()) {
                seen.ClosedByButton = true;
                poll->stop();
            }
        });
        poll->start(10);
        // Never wait for a person: close whatever is still open after a while.
        QTimer::singleShot(10000, [] {
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        // Blocks in the box's own event loop, which is what lets the timer started above fire.
        RunAboutBox(parent);
        poll->stop();
        delete poll;
        return seen;
    }

private slots:
    void showsVersionYearAndTheStatementsThenCloses()
    {
        QWidget main;
        main.setGeometry(100, 80, 900, 700);
        main.show();
        const Seen first = RunAndPress(&main);
        QVERIFY(first.Box);
        QCOMPARE(first.Title, QString("About Sonomarkrix"));
        QCOMPARE(first.Version, QString("Version 1.8.5"));
        QVERIFY(first.Rights.contains(QDate::currentDate().toString("yyyy")));
        QCOMPARE(first.Statements, QStringList({"God is good !", QString(AboutStatement(1))}));
        QCOMPARE(first.Captions, QStringList({"AMEN!", "AMEN!!"}));
        QVERIFY(first.ClosedByButton);
        // The box is centred on its parent: a 300 wide box over the 900 wide window would start
        // 300 to the right of the window's x.
        QCOMPARE(first.Pos.x(), main.x() + (main.width() - first.Size.width()) / 2);
        QCOMPARE(first.Pos.y(), main.y() + (main.height() - first.Size.height()) / 2);

        // Opened again: the same box, starting over with the first statement.
        const Seen second = RunAndPress(&main);
        QCOMPARE(second.Box, first.Box);
        QCOMPARE(second.Statements, first.Statements);
        QCOMPARE(second.Captions, first.Captions);
        // The box stays a child of the window after closing and is used again, so both runs need
        // the same living parent.
        QCOMPARE(main.findChildren<TFormAbout*>().size(), 1);
    }
};

QTEST_MAIN(TestAbout)
#include "test_about.moc"
