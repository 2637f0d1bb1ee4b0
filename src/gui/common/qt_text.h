#pragma once
// Conversions between stored cue text (bytes) and what Qt shows.
#include <QString>
#include <string>

// Valid UTF-8 as is, any other byte as Windows-1252.
QString StoredToQString(const std::string& bytes);
// Text the user typed is stored as UTF-8.
std::string QStringToStored(const QString& text);
