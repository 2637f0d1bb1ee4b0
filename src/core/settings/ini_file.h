#pragma once
// An INI text file with the rules of the classic profile functions: section and key
// names match without regard to letter case, a missing key gives the caller's default,
// blanks around a value are dropped and one pair of enclosing quotes (double or single)
// is removed, sections can be erased. Lines it does not understand are kept as they
// are and written back, so a file edited by hand loses nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class IniFile {
public:
    IniFile();

    // Reads a file; false (and an empty document) when it cannot be read.
    bool Load(const std::string& path);
    // Replaces the document by the text given.
    void Parse(const std::string& text);
    // The whole document as text, with LineEnding after each line.
    std::string Serialize() const;
    // Writes the document; on failure false with the reason in errorText.
    // The file is replaced in one step, so a failed write leaves the old file intact.
    bool Save(const std::string& path, std::string& errorText) const;

    bool HasSection(const std::string& section) const;
    bool HasKey(const std::string& section, const std::string& key) const;
    // Section names in file order (as written in the file).
    std::vector<std::string> SectionNames() const;

    // The value after trimming blanks and removing one pair of enclosing quotes.
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) const;
    // A decimal 32-bit integer; anything else (empty, garbage, out of range) gives the default.
    int32_t GetInt(const std::string& section, const std::string& key, int32_t defaultValue) const;
    // Any non-zero integer is true; a value that is not an integer gives the default.
    bool GetBool(const std::string& section, const std::string& key, bool defaultValue) const;

    // Writes "key=value" into the section, replacing the key's first line or adding a
    // line at the end of the section; a missing section is added at the end of the file.
    // Line breaks in the value become blanks: they would split the line and inject keys.
    void SetString(const std::string& section, const std::string& key, const std::string& value);
    // The value enclosed in double quotes, so blanks around it survive a read.
    void SetQuotedString(const std::string& section, const std::string& key, const std::string& value);
    void SetInt(const std::string& section, const std::string& key, int32_t value);
    void SetBool(const std::string& section, const std::string& key, bool value);

    // Removes every section of that name with all its lines.
    void EraseSection(const std::string& section);

    // "\n" on POSIX systems, "\r\n" on Windows; a loaded file keeps its own.
    std::string LineEnding;

private:
    struct Line {
        std::string Text;   // the line as read or as last written
        bool IsEntry = false;
        std::string KeyLower;
        size_t ValueStart = 0;  // offset of the value in Text
    };
    struct Section {
        std::string Name;   // empty for the lines before the first section
        std::vector<Line> Lines;
    };

    const Section* FindSection(const std::string& section) const;
    Section* FindSection(const std::string& section);
    const Line* FindLine(const std::string& section, const std::string& key) const;
    void Reindex();

    std::vector<Section> Sections;  // Sections[0] holds the lines before any header
    std::unordered_map<std::string, size_t> FirstSectionIndex;  // lower-case name
};

// Blanks as the profile rules trim them: spaces and tabs.
std::string_view TrimBlanks(std::string_view text);
// Strict decimal 32-bit integer with an optional sign; false when it is anything else.
bool ParseInt32(std::string_view text, int32_t& value);

// One line of an INI text as the profile rules see it. A header is a line whose
// trimmed text starts with '[' and holds a ']'; an entry is a line with '=' that is
// no comment (';'), its key trimmed and its value trimmed with one pair of enclosing
// quotes removed. Whether an entry counts (only inside a section) is the caller's.
struct IniLine {
    enum Kind { Other, Header, Entry } kind = Other;
    std::string_view name;   // Header: the section name, trimmed
    std::string_view key;    // Entry: the key as written, trimmed
    size_t valueStart = 0;   // Entry: offset of the raw value in the line
};
IniLine ClassifyIniLine(std::string_view line);
// The value of an entry's raw text after '=': trimmed, one pair of quotes removed.
std::string_view IniValue(std::string_view raw);
// ASCII letters compared without regard to case.
bool EqualIgnoringCase(std::string_view a, std::string_view b);
