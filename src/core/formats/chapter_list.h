#pragma once
// Chapters made from a cue list, shared by the chapter exports: a point ends where the
// next cue begins (the last at the audio's end), a range at its own end.
#include <cstdint>
#include <string>
#include <vector>

#include "cues/cue_list.h"
#include "formats/exchange_format.h"

struct Chapter {
    int64_t Begin = 0;  // samples
    int64_t End = 0;    // samples, >= Begin
    std::string Title;  // UTF-8, one line
    std::string Note;   // UTF-8, for the formats with a place for it
    bool IsRange = false;
};

struct ChapterSource {
    int32_t Rate = 0;            // samples a second of the positions
    int64_t AudioSamples = 0;    // length of the audio; 0 = not known
    std::string AlbumTitle;      // UTF-8 (converted from the stored bytes)
    std::string AlbumPerformer;
    std::vector<Chapter> Chapters;  // in list order
};

ChapterSource MakeChapterSource(const std::vector<CUEARRAY>& cues, int32_t count, int32_t rate, int64_t audioSamples,
                                const std::string& albumTitle, const std::string& albumPerformer);

// What an export could not do as the format wants it; the command tells the user.
enum ChapterWarning : unsigned {
    ChapterWarningNone = 0,
    ChapterWarningNotAtZero = 1,      // the format wants a first chapter at 0
    ChapterWarningTooClose = 2,       // fewer than three chapters, or two less than 10 s apart
    ChapterWarningEmptyLeftOut = 4,   // chapters without length cannot be written
};

struct ChapterText {
    std::string Text;
    unsigned Warnings = ChapterWarningNone;
};

// The status bar text for the warnings ("" for none).
std::string ChapterWarningText(unsigned warnings);

// The chapters of what an export gets (the audio's end at the list's rate).
ChapterSource ChapterSourceOf(const ExportInput& in);
// A chapter row's Write: the text, its warnings handed to the status bar.
std::string WriteChapterText(const ExportInput& in, ChapterText (*dump)(const ChapterSource&));
