#pragma once
// Where the format dialogs appear and how they look: centred over the main window,
// fixed size, left only through their buttons.
#include <QDialog>
#include <initializer_list>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

constexpr Qt::WindowFlags FixedDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// left = main left + (main width - dialog width) / 2, top likewise.
void CentreOverParent(QDialog* dialog);
// Moved below `area` (global), or above it where the screen has no room below; an
// empty area or a dialog beside it stays where it is.
void KeepOutOf(QDialog* dialog, const QRect& area);

// A fixed-size dialog at least as wide as its caption and the title bar's buttons need,
// so that the window manager does not cut the caption.
void KeepCaptionVisible(QDialog* dialog, QVBoxLayout* layout);

// A field's label beside it, its buddy: Alt plus its letter goes to the field, and a
// screen reader names the field after it.
QLabel* FieldLabel(const QString& text, QWidget* field);

// The dialog's closing buttons, right-aligned in a row.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons);
// "&OK" (default, accepts) and "&Cancel" (rejects) at the right of a row.
QHBoxLayout* OkCancelButtons(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel);
