#pragma once
// Writing the cue list into a WAV file (merged with the cues already there) and
// deleting it, rewriting only what lies behind the sample data.
#include <cstdint>
#include <string>

class App;
class FileSystemPort;

// The number of cues now in the file (write) or deleted (delete), or -1 after a
// failure already shown. A failure leaves the file as it was; a crash leaves a journal
// that the next open rolls back.
int WriteWavCues(App& app, FileSystemPort& files, const std::string& path, bool deleteMode);
