#include "gui/common/dialog_placement.h"

#include <QLayout>

void CentreOverParent(QDialog* dialog)
{
    QWidget* main = dialog->parentWidget();
    if (!main)
        return;
    dialog->adjustSize();
    QWidget* window = main->window();
    dialog->move(window->x() + (window->width() - dialog->width()) / 2,
                 window->y() + (window->height() - dialog->height()) / 2);
}
