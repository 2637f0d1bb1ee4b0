#pragma once
// Parts of file paths and ASCII case folding, with the platform's separators.
#include <cstddef>
#include <string>

std::string FileNamePart(const std::string& path);   // after the last separator
std::string FolderPart(const std::string& path);     // up to the last separator, without it
std::string ExtensionOf(const std::string& path);    // ".Ext" of the name part, or ""
std::string AsciiLower(std::string s);

// The file system's limit on one name's length, in bytes (ext4, XFS, Btrfs, NTFS, APFS).
constexpr size_t NameLimit = 255;
// `path` with `suffix` added to its name part; where that would pass the name limit
// (with `reserve` bytes left over for a later addition), the name is cut, at a
// character's start, and a 64-bit hash of the whole name keeps it apart from others.
std::string WithSuffix(const std::string& path, const std::string& suffix, size_t reserve = 0);

// The program's folder of a per-user kind: "$<variable>/sonomarkrix" when the variable
// names an absolute folder (a relative one is invalid and ignored), else
// "$HOME/<underHome>/sonomarkrix"; empty when neither is known.
std::string UserFolder(const char* variable, const std::string& underHome);
