#pragma once
// Stored cue text is bytes: usually UTF-8, but files written by older tools hold
// Windows-1252. Decoding takes each valid UTF-8 sequence as its code point and
// every other byte as Windows-1252, so no byte is ever lost or shown as garbage.
#include <string>

std::u32string DecodeStoredText(const std::string& bytes);
std::string EncodeUtf8(const std::u32string& text);
// The code point Windows-1252 gives to one byte.
char32_t Windows1252ToCodePoint(unsigned char byte);
