#pragma once
// Scripted answers to the modal windows a GUI test opens: each step waits for its
// window, acts on it and lets the next step wait for the next window.
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>

// Steps run one after another while modal windows are open; a step gets the active
// modal widget and returns true when it has done its part.
class Script {
public:
    using Step = std::function<bool(QWidget*)>;
    explicit Script(std::deque<Step> steps) : steps_(std::move(steps))
    {
        // A window is answered only once it was already open at the previous tick:
        // a dialog closed while it is still being shown would leave exec() waiting.
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            const bool settled = modal && modal == lastSeen_;
            lastSeen_ = modal;
            if (!steps_.empty() && settled && steps_.front()(modal)) {
                steps_.pop_front();
                lastSeen_ = nullptr;
            }
        });
        poll_.start(10);
        // Never wait for a person.
        QObject::connect(&guard_, &QTimer::timeout, [] {
            while (QWidget* w = QApplication::activeModalWidget()) {
                qWarning("script timed out with %s open: %s", w->metaObject()->className(), qPrintable(w->windowTitle()));
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
                else
                    w->close();
            }
        });
        guard_.setSingleShot(true);
        guard_.start(10000);
    }
    bool Done() const { return steps_.empty(); }

private:
    std::deque<Step> steps_;
    QTimer poll_, guard_;
    QPointer<QWidget> lastSeen_;
};

template <class T> Script::Step On(std::function<void(T*)> act)
{
    return [act](QWidget* w) {
        auto* t = qobject_cast<T*>(w);
        if (!t || !t->isVisible())
            return false;
        act(t);
        return true;
    };
}

// Answers the next message box with a button and records its text.
inline Script::Step AnswerBox(QMessageBox::StandardButton button, QString* text)
{
    return On<QMessageBox>([button, text](QMessageBox* box) {
        *text = box->text();
        box->button(button)->click();
    });
}

// Picks a file in the program's own file dialog.
inline Script::Step ChooseFile(const QString& path)
{
    return On<QFileDialog>([path](QFileDialog* d) {
        d->selectFile(path);
        // Once the folder has loaded, the dialog may put its proposed name back; the
        // name field decides what accept() takes.
        if (auto* edit = d->findChild<QLineEdit*>("fileNameEdit"))
            edit->setText(path);
        static_cast<QDialog*>(d)->accept();
    });
}

