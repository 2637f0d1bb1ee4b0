/*
 * Turns a template with named placeholders into text. The CompiledTemplate constructor cuts the
 * template once into literal runs and name slots, and the write methods then fill the slots from
 * an array of values in a single pass. That pass is allowed only where it gives the same text as
 * replacing one name after another; DirectSize reports npos otherwise, and AppendExpanded then
 * goes through ExpandByName. SharedTemplate keeps recently split templates per thread.
 */
#include "view/placeholders.h"

#include <cstring>
#include <utility>

#include "base/number_writing.h"

namespace {

// Only A to Z change, whatever the locale, so the bytes of multi-byte UTF-8 characters pass
// through untouched.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds only the text: the needle must already be in lower case, or its capitals never match.
bool MatchesAt(const std::string& text, size_t pos, const std::string& lowerNeedle)
{
    if (pos + lowerNeedle.size() > text.size()) return false;
    for (size_t k = 0; k < lowerNeedle.size(); ++k)
        if (Lower(text[pos + k]) != lowerNeedle[k]) return false;
    return true;
}

std::string LowerAscii(std::string s)
{
    for (char& c : s) c = Lower(c);
    return s;
}

}  // namespace

void ReplaceAllIgnoreCase(std::string& text, std::string_view placeholder, const std::string& value)
{
    const size_t n = placeholder.size();
    if (n == 0) return;
    const char first = Lower(placeholder[0]);
    const bool firstIsLetter = first >= 'a' && first <= 'z';
    // Replaced in place: templates hold each name once or twice, and the text
    // after the insertion point is short.
    for (size_t pos = 0; pos + n <= text.size();) {
        // A first character that is no letter has only one form, so an exact find can skip ahead;
        // a letter has to be compared in both cases.
        if (!firstIsLetter) {
            // Names start with '%': jump from one to the next.
            pos = text.find(first, pos);
            // The find may land in the last n - 1 characters, past what the loop condition
            // checked; comparing there would read beyond the text.
            if (pos == std::string::npos || pos + n > text.size()) return;
        } else if (Lower(text[pos]) != first) {
            ++pos;
            continue;
        }
        size_t k = 1;
        while (k < n && Lower(text[pos + k]) == Lower(placeholder[k])) ++k;
        if (k < n) {
            ++pos;
            continue;
        }
        text.replace(pos, n, value);
        // Going on behind the value keeps it from being searched for the same name: replacing "%a"
        // by "x%a" ends after one step instead of growing forever.
        pos += value.size();
    }
}

// Counts plain text matches, not whole words: "%cue" is also found in "%cues".
int CountIgnoreCase(const std::string& text, std::string_view placeholder)
{
    if (placeholder.empty()) return 0;
    const std::string needle = LowerAscii(std::string(placeholder));
    int count = 0;
    for (size_t pos = 0; pos + needle.size() <= text.size();) {
        if (MatchesAt(text, pos, needle)) {
            ++count;
            pos += needle.size();
        } else {
            ++pos;
        }
    }
    return count;
}

std::vector<std::string> SplitViewLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.emplace_back(text, start, i - start);
        // Skips the LF of a CR LF pair, so "a\r\nb" gives two lines and not an empty one between
        // them.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    lines.emplace_back(text, start, std::string::npos);
    return lines;
}

CompiledTemplate::CompiledTemplate(std::string text, std::vector<std::string_view> names)
    : text_(std::move(text)), names_(std::move(names))
{
    pieces_.push_back({0, text_.size(), -1});
    // Each name splits only the literal runs that earlier names left, so order decides: with
    // "%cue" before "%cues", the text "%cues" becomes the slot of "%cue" and a run "s".
    for (size_t k = 0; k < names_.size(); ++k) {
        const std::string name = LowerAscii(std::string(names_[k]));
        if (name.empty()) continue;
        // A run that a value follows and that ends in the beginning of this name: the
        // value could complete it, which only the replacement name by name knows.
        for (size_t p = 0; p + 1 < pieces_.size(); ++p) {
            const Piece& run = pieces_[p];
            if (run.Name >= 0 || pieces_[p + 1].Name < 0) continue;
            const size_t end = run.Begin + run.Length;
            // Only tails shorter than the name are tested, as a complete name is found by the
            // split below. For "%end" and the run "x%e" before a slot, the tail "%e" matches: a
            // value starting with "nd" would complete the name.
            const size_t from = run.Length >= name.size() ? end - (name.size() - 1) : run.Begin;
            for (size_t pos = from; pos < end; ++pos)
                if (std::string_view(name).substr(0, end - pos) == LowerAscii(text_.substr(pos, end - pos))) {
                    // Leaves the pieces half split and the sizes and padded_ unfilled, so nothing
                    // may be written from them once this flag is false.
                    splitOk_ = false;
                    return;
                }
        }
        std::vector<Piece> split;
        for (const Piece& run : pieces_) {
            if (run.Name >= 0) {
                split.push_back(run);
                continue;
            }
            size_t start = run.Begin;
            const size_t end = run.Begin + run.Length;
            for (size_t pos = start; pos + name.size() <= end;) {
                if (!MatchesAt(text_, pos, name)) {
                    ++pos;
                    continue;
                }
                if (pos > start) split.push_back({start, pos - start, -1});
                split.push_back({0, 0, static_cast<int>(k)});
                pos += name.size();
                start = pos;
            }
            // Empty runs are not stored: "%m:%s" becomes exactly three pieces, the count
            // IsNameRunName tests for.
            if (end > start) split.push_back({start, end - start, -1});
        }
        pieces_ = std::move(split);
    }
    // What the length of an expansion is made of.
    std::vector<int> uses(names_.size(), 0);
    for (const Piece& piece : pieces_) {
        if (piece.Name < 0) literalSize_ += piece.Length;
        else ++uses[static_cast<size_t>(piece.Name)];
    }
    for (size_t k = 0; k < uses.size(); ++k)
        if (uses[k] > 0) uses_.push_back({static_cast<int>(k), uses[k]});
    padded_ = text_;
    padded_.append(WriteSlack, ' ');
}

std::shared_ptr<const CompiledTemplate> SharedTemplate(const std::string& text,
                                                       const std::vector<std::string_view>& names)
{
    struct Entry {
        std::string Text;
        std::vector<std::string_view> Names;
        std::shared_ptr<const CompiledTemplate> Template;
    };
    // A few: the lines of points and ranges, the time, the header and the footer.
    constexpr size_t Kept = 8;
    thread_local std::vector<Entry> cache;
    thread_local size_t next = 0;
    for (const Entry& e : cache)
        if (e.Text == text && e.Names == names)
            return e.Template;
    Entry entry{text, names, std::make_shared<const CompiledTemplate>(text, names)};
    // Taken before the entry is moved into the cache, which would leave its pointer empty.
    auto made = entry.Template;
    if (cache.size() < Kept) {
        cache.push_back(std::move(entry));
    } else {
        // Once full, the slots are overwritten in turn: the ninth template takes slot 0, the tenth
        // slot 1. A caller still holding a replaced template keeps it alive through its shared
        // pointer.
        cache[next] = std::move(entry);
        next = (next + 1) % Kept;
    }
    return made;
}

// The outputs are set only on true. The run is a view into this template's text and must not
// outlive it.
bool CompiledTemplate::IsNameRunName(int& first, std::string_view& run, int& second) const
{
    if (!splitOk_ || pieces_.size() != 3 || pieces_[0].Name < 0 || pieces_[1].Name >= 0 || pieces_[2].Name < 0)
        return false;
    first = pieces_[0].Name;
    run = std::string_view(text_).substr(pieces_[1].Begin, pieces_[1].Length);
    second = pieces_[2].Name;
    return true;
}

bool CompiledTemplate::LiteralsHoldPercent() const
{
    if (!splitOk_) return true;
    for (const Piece& piece : pieces_)
        if (piece.Name < 0 && std::memchr(text_.data() + piece.Begin, '%', piece.Length) != nullptr) return true;
    return false;
}

std::string CompiledTemplate::ExpandByName(const std::string_view* values) const
{
    std::string out = text_;
    for (size_t k = 0; k < names_.size(); ++k) {
        // Every name begins with '%', so without one left no later name can match.
        if (out.find('%') == std::string::npos) break;
        ReplaceAllIgnoreCase(out, names_[k], std::string(values[k]));
    }
    return out;
}

bool CompiledTemplate::UsedValueHoldsPercent(const std::string_view* values) const
{
    // Values of names the template lacks are not looked at, as they never reach the text.
    for (const Use& use : uses_) {
        const std::string_view value = values[use.Name];
        if (std::memchr(value.data(), '%', value.size()) != nullptr) return true;
    }
    return false;
}

size_t CompiledTemplate::DirectSize(const std::string_view* values, bool valuesMayHoldPercent) const
{
    if (!splitOk_ || (valuesMayHoldPercent && UsedValueHoldsPercent(values))) return std::string::npos;
    // For "%m:%s" with "12" and "05" this is 1 + 2 + 2 = 5.
    size_t size = literalSize_;
    for (const Use& use : uses_) size += values[use.Name].size() * static_cast<size_t>(use.Count);
    return size;
}

size_t CompiledTemplate::MaxDirectSize(size_t valueSize) const
{
    if (!splitOk_) return std::string::npos;
    size_t size = literalSize_;
    for (const Use& use : uses_) size += valueSize * static_cast<size_t>(use.Count);
    return size;
}

// Checks neither the room nor whether the split succeeded; DirectSize must have given a size
// first. Bytes a short run writes beyond its length are overwritten by the next piece or lie in
// the slack.
char* CompiledTemplate::WriteDirect(char* to, const std::string_view* values) const
{
    const char* text = padded_.data();
    for (const Piece& piece : pieces_) {
        if (piece.Name < 0) {
            to = CopyRun(to, text + piece.Begin, piece.Length);
        } else {
            const std::string_view value = values[piece.Name];
            to = CopyText(to, value.data(), value.size());
        }
    }
    return to;
}

char* CompiledTemplate::WriteDirectWithin(char* to, const char* limit, const std::string_view* values) const
{
    if (!splitOk_) return nullptr;
    const char* text = padded_.data();
    for (const Piece& piece : pieces_) {
        if (piece.Name < 0) {
            // Asks for the slack behind every piece, so a 5-character run needs 21 bytes. Text
            // that would just fit can thus be refused, but the room left never turns negative.
            if (static_cast<size_t>(limit - to) < piece.Length + WriteSlack) return nullptr;
            to = CopyRun(to, text + piece.Begin, piece.Length);
        } else {
            const std::string_view value = values[piece.Name];
            if (static_cast<size_t>(limit - to) < value.size() + WriteSlack) return nullptr;
            to = CopyText(to, value.data(), value.size());
        }
    }
    return to;
}

void CompiledTemplate::AppendExpanded(std::string& out, const std::string_view* values, bool valuesMayHoldPercent) const
{
    const size_t size = DirectSize(values, valuesMayHoldPercent);
    if (size == std::string::npos) {
        out += ExpandByName(values);
        return;
    }
    char buf[128];
    // Expansions of up to 112 characters are made on the stack, and out grows only by their real
    // length.
    if (size + WriteSlack <= sizeof buf) {
        out.append(buf, static_cast<size_t>(WriteDirect(buf, values) - buf));
        return;
    }
    const size_t at = out.size();
    // Grows by the slack too, then cuts it off again. This may move the string's memory, so no
    // value may point into out.
    out.resize(at + size + WriteSlack);
    WriteDirect(out.data() + at, values);
    out.resize(at + size);
}

// Needs one non-null pointer per name, even for names the template does not use, as each is
// dereferenced.
std::string CompiledTemplate::Expand(const std::string* const* values) const
{
    std::vector<std::string_view> views(names_.size());
    for (size_t k = 0; k < views.size(); ++k) views[k] = *values[k];
    std::string out;
    AppendExpanded(out, views.data());
    return out;
}
