#include "gui/common/button_keys.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace {
bool IsPressKey(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    return mods == Qt::NoModifier &&
           (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
}

class ButtonKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!IsPressKey(key))
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();  // the key goes to the button, not to a shortcut
            return true;
        }
        // Space presses and releases natively; Enter only clicks default buttons of dialogs.
        if (key->key() != Qt::Key_Space && button->isEnabled()) {
            button->animateClick();
            return true;
        }
        return false;
    }
};
}  // namespace

void PressWithKeyboard(QAbstractButton* button)
{
    static ButtonKeys* keys = new ButtonKeys;  // lives as long as the program
    button->installEventFilter(keys);
}
