#pragma once
// Stored cue text is bytes: usually UTF-8, but files written by older tools hold
// Windows-1252. Decoding takes each valid UTF-8 sequence as its code point and
// every other byte as Windows-1252, so no byte is ever lost or shown as garbage.
#include <optional>
#include <string>

std::u32string DecodeStoredText(const std::string& bytes);
std::string EncodeUtf8(const std::u32string& text);
// The code point Windows-1252 gives to one byte.
char32_t Windows1252ToCodePoint(unsigned char byte);

// Whether every byte belongs to a valid UTF-8 sequence.
bool IsValidUtf8(std::string_view bytes);
// Each byte read as Windows-1252, written as UTF-8 (the five undefined bytes as their C1
// code points, so the mapping is one to one).
std::string Windows1252ToUtf8(const std::string& bytes);
// The inverse: nothing when a character has no Windows-1252 byte.
std::optional<std::string> Utf8ToWindows1252(const std::string& utf8);
// Stored text as valid UTF-8: the text itself when it is, else decoded as DecodeStoredText does.
std::string StoredTextAsUtf8(const std::string& bytes);
