#include "gui/common/qt_text.h"

#include "view/text_encoding.h"

QString StoredToQString(const std::string& bytes)
{
    const std::u32string cps = DecodeStoredText(bytes);
    return QString::fromUcs4(cps.data(), static_cast<qsizetype>(cps.size()));
}

std::string QStringToStored(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}
