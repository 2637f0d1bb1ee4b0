#pragma once
// Answers the next message box with OK once it runs its own loop, and records it as
// "Caption: text". The list must outlive the box.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

inline void AnswerNextBoxOk(QStringList* boxes)
{
    QTimer::singleShot(20, [boxes] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return AnswerNextBoxOk(boxes);
        *boxes << box->windowTitle() + ": " + box->text();
        QTimer::singleShot(20, box, [box] { box->button(QMessageBox::Ok)->click(); });
    });
}
