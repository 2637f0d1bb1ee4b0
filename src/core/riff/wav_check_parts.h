#pragma once
// The check's shared state and its parts (format and data, cue metadata, bext), for
// wav_check.cpp and wav_check_parts.cpp only.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "riff/wav_check.h"
#include "riff/wav_cue_reader.h"
#include "riff/wav_header.h"

struct TopChunk {
    uint32_t Id = 0;
    uint32_t Type = 0;  // lists only
    int64_t Offset = 0;
    uint64_t Size = 0;
    int64_t DataAt() const { return Offset + 8; }
};

struct CheckState {
    explicit CheckState(FileHandle& file) : File(file) {}
    FileHandle& File;
    int64_t Length = 0;
    WavHeader Header;
    int64_t DataStart = 0;  // 0: no data chunk found
    int64_t DataEnd = 0;
    int64_t RiffEnd = 0;
    bool InsideRiffEndsShort = false;
    std::vector<TopChunk> Chunks;
    std::vector<CheckFinding> Findings;
    RepairFacts Facts;
    std::vector<size_t> ByRewrite;  // findings a cue write mends
    void Add(const char* code, CheckSeverity severity, int64_t offset, std::string text, bool fixable);
    // Where the RIFF chunk ends as a write sees it: bytes behind it are kept as they are,
    // so nothing there is mended in place.
    int64_t InPlaceEnd() const { return Header.RiffSizeValid ? std::min(RiffEnd, Length) : Length; }
    // A finding that writing the cue chunks again mends.
    void AddByRewrite(const char* code, CheckSeverity severity, int64_t offset, std::string text)
    {
        ByRewrite.push_back(Findings.size());
        Add(code, severity, offset, std::move(text), true);
        Facts.RewriteCues = true;
    }
};

// Up to n bytes at `at` (fewer at the end of the file).
std::string ReadBytesAt(FileHandle& file, int64_t at, size_t n);

void CheckFormatAndData(CheckState& s);
void CheckCueMetadata(CheckState& s);
void CheckBextChunk(CheckState& s);
// Whether writing the cue chunks again, which mends what ByRewrite names, keeps everything.
void CheckCueRewrite(CheckState& s);
