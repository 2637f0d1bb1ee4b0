#pragma once
// Template placeholders and the one rule for where the view breaks lines.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Replaces every occurrence of placeholder (ASCII letters compared without case)
// by value, scanning on after each inserted value.
void ReplaceAllIgnoreCase(std::string& text, std::string_view placeholder, const std::string& value);

// A template with its names replaced in a fixed order, each name by its value, as
// ReplaceAllIgnoreCase called once per name in that order would do it. The template
// is split once into literal runs and names; a line is then made in one pass. Where a
// value holds a '%' or a '%' of the template stands just before a value (a value could
// complete a later name), it falls back to the name-by-name replacement.
class CompiledTemplate {
public:
    CompiledTemplate(std::string text, std::vector<std::string_view> names);
    // values[k] replaces names[k]; every name begins with '%'.
    std::string Expand(const std::string* const* values) const;
    // The same appended to out, values[k] replacing names[k]. valuesMayHoldPercent: false
    // when the caller knows that no value holds a '%' (true is always right).
    void AppendExpanded(std::string& out, const std::string_view* values, bool valuesMayHoldPercent = true) const;
    // Whether an expansion keeps a '%' of the template's own text (or may, where it falls back).
    bool LiteralsHoldPercent() const;
    // The length of the expansion made in one pass, or npos where it must go name by name.
    size_t DirectSize(const std::string_view* values, bool valuesMayHoldPercent) const;
    // The most DirectSize can be where no value is longer than valueSize (npos as there).
    size_t MaxDirectSize(size_t valueSize) const;
    // Writes that expansion to `to`, which has room for DirectSize + WriteSlack characters
    // (pieces are copied in whole words); returns the end.
    static constexpr size_t WriteSlack = 16;
    char* WriteDirect(char* to, const std::string_view* values) const;
    // The same where the room ends at limit; nullptr (and anything written) where it
    // does not suffice.
    char* WriteDirectWithin(char* to, const char* limit, const std::string_view* values) const;
    // Whether the template splits into a name, a literal run and a name (as "%m:%s"); then
    // gives them.
    bool IsNameRunName(int& first, std::string_view& run, int& second) const;
    // WriteDirect with each name written by writeName(to, name), which returns the end: for
    // values made while they are written. Only where DirectSize is no npos (the template
    // split), and with WriteSlack bytes of room behind each name's text.
    template <class WriteName>
    char* WriteEach(char* to, WriteName&& writeName) const
    {
        const char* text = padded_.data();
        for (const Piece& piece : pieces_)
            to = piece.Name < 0 ? CopyRun(to, text + piece.Begin, piece.Length) : writeName(to, piece.Name);
        return to;
    }

private:
    struct Piece {
        size_t Begin, Length;  // of a literal run in text_
        int Name;              // -1 for a literal run
    };
    std::string text_;
    std::vector<std::string_view> names_;
    std::vector<Piece> pieces_;
    bool splitOk_ = true;
    struct Use {
        int Name, Count;  // a name the pieces hold, and how often
    };
    std::vector<Use> uses_;
    size_t literalSize_ = 0;
    std::string padded_;  // text_ and WriteSlack bytes behind it, for whole-word copies
    bool UsedValueHoldsPercent(const std::string_view* values) const;
    // Copies a literal run as two words where it is short; padded_ has room behind it.
    static char* CopyRun(char* to, const char* from, size_t n)
    {
        if (n > 16) {
            std::memcpy(to, from, n);
            return to + n;
        }
        uint64_t a, b;
        std::memcpy(&a, from, 8);
        std::memcpy(&b, from + 8, 8);
        std::memcpy(to, &a, 8);
        std::memcpy(to + 8, &b, 8);
        return to + n;
    }
    // Name by name, as ReplaceAllIgnoreCase in the names' order.
    std::string ExpandByName(const std::string_view* values) const;
};

// The template for text and names, split once and shared: the view is made anew for each
// change with the same few templates. The names must stay valid for the program's life
// (the callers pass literals).
std::shared_ptr<const CompiledTemplate> SharedTemplate(const std::string& text,
                                                       const std::vector<std::string_view>& names);

// Occurrences of placeholder (without case, left to right, not overlapping).
int CountIgnoreCase(const std::string& text, std::string_view placeholder);

// The view's lines: a line ends at CR LF, at a lone LF or at a lone CR.
// "a\nb" gives {"a", "b"}, "a\n" gives {"a", ""}, "" gives {""}.
std::vector<std::string> SplitViewLines(const std::string& text);
