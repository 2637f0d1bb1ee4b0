#pragma once
// --check and --repair over files and folders: the findings as text or JSON lines, files
// in parallel, a summary by severity, and the exit status scripts test.
#include <functional>
#include <string>
#include <vector>

#include "riff/wav_cue_writer.h"

class FileSystemPort;

// Why a write of the file's chunks failed, in a few words ("" when it did not).
std::string WriteProblemText(const WavWriteResult& result);

struct CheckRunOptions {
    bool Repair = false;
    bool Json = false;
    int Jobs = 0;  // 0: the number of cores
    std::vector<std::string> Paths;
};

// "--check"/"--repair" followed by --json, --jobs N, --repair and paths; false with the
// reason for a usage error.
bool ParseCheckArguments(const std::vector<std::string>& args, CheckRunOptions& options, std::string& error);

// The WAV files a path names: itself, or those of a folder and its subfolders (".wav"
// and ".wv" in any case, symbolic links not followed), sorted.
std::vector<std::string> WavFilesUnder(const std::string& path, std::vector<std::string>& problems);

// Checks (and repairs) every file, printing through `out` in the order of the files;
// 0 when nothing above a note remains, 1 otherwise.
int RunWavChecks(FileSystemPort& files, const CheckRunOptions& options,
                 const std::function<void(const std::string&)>& out);
