#pragma once
// Chapters in an MP3 file's ID3v2 tag (CHAP frames under one CTOC), through TagLib.
// Works on the file's bytes: the caller reads the file and writes the result through
// the file door, so the file is replaced whole or not at all.
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/chapter_list.h"
#include "formats/marker_import.h"

// One table of contents counts its children in a byte.
constexpr size_t MaxMp3Chapters = 255;

struct Mp3ChaptersWrite {
    std::string Bytes;  // the whole new file
    std::string Error;  // "" = written
};

// Replaces the file's chapters and table of contents; every other frame, the other
// tags and the audio bytes stay. Times are in milliseconds.
Mp3ChaptersWrite WriteMp3Chapters(const std::string& mp3, const ChapterSource& source);

struct Mp3ChaptersRead {
    MarkerImport Import;
    int32_t Rate = 0;  // the rate the positions were placed at
};

// The chapters in table of contents order (start order without one); a chapter that
// ends where the next begins, or the last one at the audio's end, is a point.
// rate 0: the MP3's own sample rate.
Mp3ChaptersRead ReadMp3Chapters(const std::string& mp3, int32_t rate, int32_t maxCues);

// The row of the format table: the export writes into the existing file.
extern const ExchangeFormat Mp3ChaptersFormat;
