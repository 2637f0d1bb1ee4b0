#pragma once
// Small helpers over POSIX descriptors shared by the file layers.
#include <cstddef>
#include <string>

// Writes every byte, going on after interruptions; false on any error.
bool WriteAll(int fd, const void* bytes, size_t count);

// Makes creations, renames and removals in the folder holding `path` durable.
bool SyncFolderOf(const std::string& path);
