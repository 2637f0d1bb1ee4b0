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
    // Names the arrows for a screen reader: "Increase begin", "Decrease begin".
    void SetNames(const QString& what);

signals:
    void clicked(bool up);
};
