#pragma once
// The File information report and dialog's logic: what a WAV file holds beside its cues,
// as text, and the editable fields turned into an edit. No widgets, no document.
#include <string>
#include <vector>

#include "riff/wav_metadata.h"
#include "riff/wav_probe.h"

// The fields a user may change; "key=value" in the batch program.
struct FileInfoFields {
    std::string Description, Originator, OriginatorReference, Date, Time;
    std::string Title, Artist, Album, Comment;
    bool operator==(const FileInfoFields&) const = default;
};

struct FileInfoDialogData {
    std::string Path;
    std::string Report;       // read-only: probe, bext, INFO, cart timers, chunks
    FileInfoFields Fields;    // in: the file's; out: as the user left them
    size_t CartTimers = 0;    // how many the file has
    bool ImportCartTimers = false;  // out: add them to the list as cues
};

FileInfoFields FieldsOf(const WavMetadata& meta);
// The report's lines.
std::vector<std::string> FileInfoReport(const WavProbeResult& probe, const WavMetadata& meta);
// What changed between two sets of fields, as an edit.
WavMetadataEdit EditBetween(const FileInfoFields& before, const FileInfoFields& after);
// "description=...", "title=..." and the others into fields; false with the reason.
bool ApplyFieldSetting(const std::string& setting, FileInfoFields& fields, std::string& error);
// The keys ApplyFieldSetting takes, for the usage text.
const char* FileInfoKeys();

// The check's report as the window shows it.
struct CheckReportDialogData {
    std::string Path;
    std::vector<std::string> Lines;  // one per finding, and a summary
    bool CanRepair = false;          // something is repairable
};
