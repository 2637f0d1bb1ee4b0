#pragma once
// A status bar panel that may get narrower than its text: the text then ends in "..."
// and the whole of it is the tool tip.
#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // The text, also as the tool tip (the panel may be too narrow for it).
    void SetFullText(const QString& text);
    // Width the whole text needs, frame included.
    int FullWidth() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
