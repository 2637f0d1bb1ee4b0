#pragma once
// Parts of file paths and ASCII case folding, with the platform's separators.
#include <string>

std::string FileNamePart(const std::string& path);   // after the last separator
std::string FolderPart(const std::string& path);     // up to the last separator, without it
std::string ExtensionOf(const std::string& path);    // ".Ext" of the name part, or ""
std::string AsciiLower(std::string s);
