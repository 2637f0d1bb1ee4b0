#pragma once
// The check of a WAV file's RIFF structure and cue metadata: one finding per problem,
// with what a repair can do about it.
#include <cstdint>
#include <string>
#include <vector>

#include "riff/wav_journal.h"

class FileSystemPort;
class RiffFile;

enum class CheckSeverity { Note, Warning, Error };
const char* SeverityName(CheckSeverity severity);

struct CheckFinding {
    std::string Code;  // "riff-size", "pad-missing" ...
    CheckSeverity Severity = CheckSeverity::Note;
    int64_t Offset = 0;  // where in the file
    std::string Text;    // one plain sentence
    bool Fixable = false;
};

// What a repair needs beside the findings: the bytes it can set in place, and whether
// the cue chunks must (and may) be written again.
struct RepairFacts {
    std::vector<JournalField> InPlace;  // zeroed pads and bext bytes, corrected ids and dates
    bool RewriteCues = false;           // a cue write mends what was found
    std::string CueRewriteBlocked;      // why it may not (it would lose labels), or empty
    std::string WriteBlocked;           // why no write can be made (the cue chunk cannot be read), or empty
    int64_t UnknownStart = -1;          // bytes behind the audio that form no chunk, to wrap into JUNK
    int64_t UnknownEnd = -1;
};

struct WavCheckReport {
    bool Opened = false;
    std::vector<CheckFinding> Findings;  // in file order
    RepairFacts Repair;
    CheckSeverity Worst() const;
    bool Clean() const { return Findings.empty(); }
};

WavCheckReport CheckWavFile(RiffFile& file);
WavCheckReport CheckWavFile(FileSystemPort& files, const std::string& path);

// "path:offset: severity code: text", and the JSON line of the same.
std::string FindingLine(const std::string& path, const CheckFinding& finding);
std::string FindingJson(const std::string& path, const CheckFinding& finding);
std::string JsonString(const std::string& text);
