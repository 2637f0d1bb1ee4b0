#pragma once
// A focused button takes Space, Enter and Return itself: the window's Space shortcut
// (start/stop playing) would otherwise take the key from a keyboard user's button.
class QAbstractButton;

void PressWithKeyboard(QAbstractButton* button);
