#pragma once
// An INI text file with the rules of the classic profile functions: section and key
// names match without regard to letter case, a missing key gives the caller's default,
// blanks around a value are dropped and one pair of enclosing quotes (double or single)
// is removed, sections can be erased. Lines it does not understand are kept as they
// are and written back, so a file edited by hand loses nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class IniFile {
public:
    IniFile();

    // Reads a file; false (and an empty document) when it cannot be read. When the file
    // holds the very text `parsedBefore` was parsed from (and that was not changed since),
    // its document is taken instead of parsing the text again.
    bool Load(const std::string& path, const IniFile* parsedBefore = nullptr);
    // Replaces the document by the text given.
    void Parse(const std::string& text);
    // The whole document as text, with LineEnding after each line.
    std::string Serialize() const;
    // Writes the document; on failure false with the reason in errorText.
    // The file is replaced in one step, so a failed write leaves the old file intact.
    bool Save(const std::string& path, std::string& errorText) const;

    bool HasSection(std::string_view section) const;
    bool HasKey(std::string_view section, std::string_view key) const;
    // Section names in file order (as written in the file).
    std::vector<std::string> SectionNames() const;

    // The value after trimming blanks and removing one pair of enclosing quotes.
    std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // A decimal 32-bit integer; anything else (empty, garbage, out of range) gives the default.
    int32_t GetInt(std::string_view section, std::string_view key, int32_t defaultValue) const;
    // Any non-zero integer is true; a value that is not an integer gives the default.
    bool GetBool(std::string_view section, std::string_view key, bool defaultValue) const;

    // Writes "key=value" into the section, replacing the key's first line or adding a
    // line at the end of the section; a missing section is added at the end of the file.
    // Line breaks in the value become blanks: they would split the line and inject keys.
    void SetString(std::string_view section, std::string_view key, std::string_view value);
    // The value enclosed in double quotes, so blanks around it survive a read.
    void SetQuotedString(std::string_view section, std::string_view key, std::string_view value);
    void SetInt(std::string_view section, std::string_view key, int32_t value);
    void SetBool(std::string_view section, std::string_view key, bool value);

    // Removes every section of that name with all its lines.
    void EraseSection(std::string_view section);

    // "\n" on POSIX systems, "\r\n" on Windows; a loaded file keeps its own.
    std::string LineEnding;

private:
    // Names matched without regard to ASCII case, looked up without a lower-case copy.
    struct NoCaseHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const;
    };
    struct NoCaseEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    // A line as read lies in Source; a line written since has a text of its own.
    struct Line {
        size_t Begin = 0, Size = 0;  // in Source
        ptrdiff_t Own = -1;          // index in OwnTexts, or -1
        bool IsEntry = false;
        size_t ValueStart = 0;  // offset of the value in the text
    };
    // An entry line by the hash of its key; sorted by hash, then line, so the first
    // line of a key is the first of its run.
    struct KeyRef {
        size_t Hash;
        size_t Line;
        bool operator<(const KeyRef& o) const { return Hash != o.Hash ? Hash < o.Hash : Line < o.Line; }
    };
    struct Section {
        std::string Name;   // empty for the lines before the first section
        std::vector<Line> Lines;
        std::vector<KeyRef> Keys;
    };

    const Section* FindSection(std::string_view section) const;
    Section* FindSection(std::string_view section);
    const Line* FindLine(std::string_view section, std::string_view key) const;
    void Reindex();
    void IndexLines(Section& section) const;
    const Line* FindKey(const Section& section, std::string_view key, size_t hash) const;
    std::string_view TextOf(const Line& line) const;
    std::string_view KeyOf(const Line& line) const;
    void SetText(Line& line, std::string text);
    Section& SectionToWrite(std::string_view section);
    void Assign(std::string_view section, std::string_view key, std::string_view quote, std::string_view value);

    std::string Source;                 // the text parsed
    std::vector<std::string> OwnTexts;  // the lines written since
    std::vector<Section> Sections;  // Sections[0] holds the lines before any header
    std::unordered_map<std::string, size_t, NoCaseHash, NoCaseEqual> FirstSectionIndex;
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
