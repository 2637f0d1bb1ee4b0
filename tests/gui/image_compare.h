#pragma once
// Pictures compared with a reference PNG in tests/gui/expected within a tolerance (fonts
// and antialiasing differ a little between machines): a pixel differs when a channel is
// off by more than 40, and the picture when more than `share` of its pixels do. On a
// difference the picture is written as <reference>.actual beside it. To make a new
// reference after a deliberate change of the drawing, run the test with
// SMX_UPDATE_REFERENCES=1 and commit the PNG it writes.
#include <QColor>
#include <QImage>
#include <QString>
#include <cstdlib>

inline double DifferentPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 1;
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > 40 || std::abs(p.green() - q.green()) > 40 ||
                std::abs(p.blue() - q.blue()) > 40)
                ++differ;
        }
    return double(differ) / (a.width() * a.height());
}

// An empty text when the picture matches the reference `name` (written when asked to).
inline QString DiffersFromReference(const QImage& picture, const QString& name, double share = 0.01)
{
    const QString expected = QString(SMX_GUI_EXPECTED) + "/" + name;
    const QImage shot = picture.convertToFormat(QImage::Format_RGB32);
    if (qEnvironmentVariableIsSet("SMX_UPDATE_REFERENCES"))
        return shot.save(expected, "PNG") ? QString() : "cannot write " + expected;
    const QImage reference(expected);
    const double differ = reference.isNull() ? 1 : DifferentPixels(shot, reference);
    if (differ <= share)
        return {};
    shot.save(expected + ".actual", "PNG");
    return QString("the picture differs from %1 (%2 of its pixels); see .actual beside it").arg(expected).arg(differ);
}
