#include "gui/common/qt_text.h"

#include "base/text_encoding.h"

QString StoredToQString(const std::string& bytes)
{
    // ASCII is the same in UTF-8 and Windows-1252, and it is what most cue texts are.
    bool ascii = true;
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const std::u32string cps = DecodeStoredText(bytes);
    return QString::fromUcs4(cps.data(), static_cast<qsizetype>(cps.size()));
}

std::string QStringToStored(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}
