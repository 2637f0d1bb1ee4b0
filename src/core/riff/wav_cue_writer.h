#pragma once
// Writing the cue list into a WAV file (merged with the cues already there) and
// deleting it, rewriting only what lies behind the sample data.
#include <cstdint>
#include <string>

class App;
class FileSystemPort;

// The number of cues now in the file (write) or deleted (delete), or -1 after a
// failure already shown. A failure leaves the file as it was.
int WriteWavCues(App& app, FileSystemPort& files, const std::string& path, bool deleteMode);

// Cuts the file to length; shows "Failed to truncate ..." and returns false on failure.
bool TruncateFile(App& app, FileSystemPort& files, const std::string& path, int64_t length);
