#pragma once
// The main window shown, active and on its Edit page, with its own settings file.
#include <QTabWidget>
#include <memory>

#include "gui/edit/edit_page.h"
#include "started_form.h"

inline std::unique_ptr<TForm1> WindowOnEditPage(const QStringList& args, const QString& settingsPath)
{
    auto form = StartedActiveForm(args, settingsPath);
    form->Pages()->setCurrentWidget(form->Edit());
    return form;
}
