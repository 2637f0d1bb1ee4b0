#pragma once
// Names that are not regular files (a folder, a FIFO, a device, a socket): opening one
// for reading could block or read nonsense, so the program refuses them by name.
#include <string>

// "" when the name is a regular file or does not exist, else "a folder", "a FIFO", ...
std::string NotRegularFileKind(const std::string& path);

// "'<path>' is a FIFO, not a file that can be opened."
std::string NotRegularFileMessage(const std::string& path);
