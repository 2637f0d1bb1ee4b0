#pragma once
// The local file system behind the file-system port, and a helper for exact reads.
#include "ports/file_system.h"

// The real files of the machine.
FileSystemPort& LocalFiles();

// Reads exactly count bytes or fails.
bool ReadExactly(FileHandle& file, void* buffer, size_t count);
