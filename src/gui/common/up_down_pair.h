#pragma once
// Two small arrow buttons that only report clicks, for stepping a time field.
#include <QWidget>

class QToolButton;

class UpDownPair : public QWidget {
    Q_OBJECT
public:
    explicit UpDownPair(QWidget* parent = nullptr);
    QToolButton* Up = nullptr;
    QToolButton* Down = nullptr;

signals:
    void clicked(bool up);
};
