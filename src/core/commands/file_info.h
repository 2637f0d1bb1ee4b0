#pragma once
// File > File information and File > Check file of the selected WAV file, and the batch
// program's --info: bext, INFO and cart shown and edited, the check and its repair.
#include <functional>
#include <string>
#include <vector>

class App;
class FileSystemPort;

void ShowFileInformation(App& app);
void ShowFileInformation(App& app, FileSystemPort& files);
void CheckSelectedFile(App& app);
void CheckSelectedFile(App& app, FileSystemPort& files);

// On selecting a WAV file: album title and performer from its INFO list (IPRD, else INAM;
// IART) where it has them, before the guess from the file's name.
struct WavMetadata;
void TakeAlbumFromInfo(App& app, const WavMetadata& meta);

// The --info and --check/--repair switches inside a command line: their lines as status
// messages, a failure as an error.
void InfoSwitch(App& app, const std::vector<std::string>& values);
void CheckSwitch(App& app, const std::vector<std::string>& values, bool repair);

// "--info [--set KEY=VALUE]... FILE...": the report of each file, after the edits; 0, 1
// when a file could not be read or written, 2 on a usage error.
int FileInfoBatch(FileSystemPort& files, const std::vector<std::string>& args,
                  const std::function<void(const std::string&)>& out, const std::function<void(const std::string&)>& err);
