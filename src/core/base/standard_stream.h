#pragma once
// "-" as a file name: standard input for the imports, standard output for the exports.
// "-.cue", "-.csv" and the like name the format the stream carries; "-" alone is JSON.
#include <optional>
#include <string>

#include "base/atomic_file.h"

bool IsStandardStreamName(const std::string& path);

// The extension that names the stream's format: ".cue" of "-.cue", ".json" of "-".
std::string StandardStreamExtension(const std::string& path);

// Everything standard input holds, to its end; nothing on a read error or when it is
// a terminal.
std::optional<std::string> ReadStandardInput();

// The bytes written to standard output and flushed; reason holds the system's words.
WriteOutcome WriteStandardOutput(const ByteSource& next, std::string& reason);
