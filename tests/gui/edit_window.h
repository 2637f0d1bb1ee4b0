#pragma once
// The main window shown, active and on its Edit page, with its own settings file.
#include <QApplication>
#include <QTabWidget>
#include <QtTest>
#include <memory>

#include "gui/app/main_program.h"
#include "gui/app/main_window.h"
#include "gui/edit/edit_page.h"

inline std::unique_ptr<TForm1> WindowOnEditPage(const QStringList& args, const QString& settingsPath)
{
    auto form = BuildMainWindow(args, settingsPath);
    form->show();
    form->FormShow();
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("window not active");
    form->Pages()->setCurrentWidget(form->Edit());
    return form;
}
