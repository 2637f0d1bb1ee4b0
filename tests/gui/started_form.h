#pragma once
// The main window shown, started and active, so that keys reach the focused widget.
#include <QApplication>
#include <QtTest>
#include <memory>

#include "gui/app/main_program.h"
#include "gui/app/main_window.h"

inline std::unique_ptr<TForm1> StartedActiveForm(const QStringList& args, const QString& ini)
{
    auto form = BuildMainWindow(args, ini);
    form->show();
    form->FormShow();
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("window not active");
    return form;
}
