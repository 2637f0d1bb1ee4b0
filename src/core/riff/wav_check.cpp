/*
 * Examines a WAV file without writing to it and gathers findings, each with an offset, a severity
 * and whether a repair can mend it. The header is located first; then the RIFF size, the chunks
 * one after another, the format, the cue data and the bext chunk are checked against one shared
 * CheckState. That state also collects facts for a later repair. At the end, findings that no
 * write can mend lose their repairable mark, and the list is sorted by offset. The last functions
 * turn findings into text or JSON lines.
 */
#include "riff/wav_check.h"

#include <algorithm>

#include "riff/riff_chunks.h"
#include "riff/riff_file.h"
#include "riff/wav_check_parts.h"
#include "riff/wav_header.h"

namespace {

// Bytes behind the audio that form no chunk are wrapped into JUNK up to this size.
constexpr int64_t MaxWrapped = int64_t(4) << 20;

// A chunk's identifier as a message names it: quoted, or its bytes in hex where unprintable.
std::string Named(uint32_t id)
{
    if (IsChunkId(id))
        return "'" + FourCCToText(id) + "'";
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "0x";
    // The lowest byte is printed first: 0x04030201 comes out as 0x01020304.
    for (int i = 0; i < 4; ++i) {
        const unsigned b = (id >> (8 * i)) & 0xFF;
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

// Adds the plural s except for one: "0 bytes", "1 byte", "2 bytes".
std::string Count(uint64_t n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

// Zero fill, or bytes of something else, from `at` to `end`.
bool AllZero(FileHandle& file, int64_t at, int64_t end)
{
    std::string block;
    while (at < end) {
        // Reads at most 64 KiB at a time, so a long fill does not have to fit in memory.
        block = ReadBytesAt(file, at, size_t(std::min<int64_t>(end - at, 65536)));
        // Nothing more can be read, and what was read held only zeros. An empty range counts as
        // zero too.
        if (block.empty())
            return true;
        if (std::any_of(block.begin(), block.end(), [](char c) { return c != 0; }))
            return false;
        at += int64_t(block.size());
    }
    return true;
}

void UnknownBytes(CheckState& s, int64_t at)
{
    // Inside the RIFF chunk the run stops at its end, or at the file's end if that comes first;
    // behind it, the run goes to the file's end. From 900, with RiffEnd 1000 and Length 1200, it
    // ends at 1000.
    const int64_t end = at < s.RiffEnd ? std::min(s.RiffEnd, s.Length) : s.Length;
    if (AllZero(s.File, at, end)) {
        s.Add("zero-fill", CheckSeverity::Note, at,
              Count(uint64_t(end - at), "byte") + " of zero fill " + (end - at == 1 ? "stands" : "stand") +
              " behind the last chunk.", false);
        return;
    }
    const bool behindAudio = s.DataEnd > 0 && at >= s.DataEnd && at < s.RiffEnd;
    // A RIFF chunk that claims more than the file holds gives no reliable end, so nothing is
    // wrapped then.
    const bool fixable = behindAudio && end - at <= MaxWrapped && !s.InsideRiffEndsShort;
    s.Add("unknown-bytes", CheckSeverity::Error, at,
          Count(uint64_t(end - at), "byte") + (end - at == 1 ? " that forms no chunk stands" : " that form no chunk stand") +
              " here; programs that write chunks refuse the file or cut them off.", fixable);
    if (fixable) {
        // The repair takes the range to wrap from these two fields.
        s.Facts.UnknownStart = at;
        s.Facts.UnknownEnd = end;
    }
}

// A data chunk of size 0 followed by bytes that are no whole chunk is what a recorder
// leaves when it stops before it closes the file: those bytes are the audio, never to be
// wrapped or cut. Reports it when `pos` is there.
bool AudioOfUnknownSize(CheckState& s, int64_t pos, const unsigned char* head, size_t got)
{
    // An empty data chunk has DataEnd equal to DataStart, and the walk must stand right behind it.
    // A DataStart of 0 means that no data chunk was located.
    if (pos != s.DataEnd || s.DataEnd != s.DataStart || s.DataStart == 0 || pos >= s.Length)
        return false;
    // If a whole chunk follows, the data chunk really is empty. At pos 100 with a size of 20 the
    // chunk ends at 128, which still fits a Length of 128.
    if (got >= 8 && IsChunkId(LoadU32(head)) && pos + 8 + int64_t(LoadU32(head + 4)) <= s.Length)
        return false;
    const ChunkInfo& data = s.Header.Data;
    // In a 64-bit file whose size field is all ones, the true size stands in the ds64 chunk behind
    // the 8-byte RIFF size, so the finding points there.
    const bool in64 = s.Header.Is64 && data.SizeField == 0xFFFFFFFFu;
    s.Add("data-size", CheckSeverity::Error, in64 ? s.Header.Sizes.Position + 8 : data.HeaderPosition() + 4,
          "The data chunk's size is 0, but " + Count(uint64_t(s.Length - pos), "byte") +
              " that form no chunk follow it: most likely the audio of a recording that was not closed. "
              "They are left as they are.",
          false);
    return true;
}

// The pad byte behind a chunk of odd size; returns where the next chunk begins.
int64_t CheckPad(CheckState& s, const TopChunk& ck, int64_t end)
{
    if (end >= s.Length) {
        s.Add("pad-missing", CheckSeverity::Note, end, "The file ends without the pad byte of the odd-sized " +
              Named(ck.Id) + " chunk.", false);
        return end;
    }
    // Nine bytes hold a pad byte and the 8-byte chunk header behind it, or a header that starts at
    // once.
    const std::string next = ReadBytesAt(s.File, end, 9);
    if (next[0] == 0)
        return end + 1;
    const auto* p = reinterpret_cast<const unsigned char*>(next.data());
    // Tested before the missing pad, because a pad byte that is not zero could itself look like
    // the first letter of an identifier.
    if (IsNonZeroPad(p, next.size(), s.Length - end)) {
        // Behind the audio and inside the RIFF chunk, a write sets it to zero (the walks
        // of a repair take it for the pad it is).
        const bool fixable = s.DataStart > 0 && ck.Offset >= s.DataStart - 8 && end < s.InPlaceEnd();
        s.Add("pad-nonzero", CheckSeverity::Warning, end,
              "The pad byte behind the " + Named(ck.Id) + " chunk is not zero; programs that write chunks "
              "take it for the start of unknown bytes.", fixable);
        return end + 1;
    }
    // The next chunk counts as unpadded only if its header starts right here and its whole body
    // fits in the file.
    const bool unpadded = next.size() >= 8 && IsChunkId(LoadU32(p)) && end + 8 + int64_t(LoadU32(p + 4)) <= s.Length;
    if (unpadded) {
        // Behind the audio, writing the cue chunks again lays out what follows anew.
        const std::string text = "The odd-sized " + Named(ck.Id) + " chunk has no pad byte; readers that expect it "
                                 "miss the next chunk.";
        if (s.DataStart > 0 && ck.Offset >= s.DataStart - 8)
            s.AddByRewrite("pad-missing", CheckSeverity::Error, end, text);
        else
            s.Add("pad-missing", CheckSeverity::Error, end, text, false);
        return end;
    }
    // Neither case is certain, so the pad is taken as present, and the walk judges what stands
    // behind it.
    return end + 1;
}

// The top-level chunks: sizes, pads, chunks past the end, bytes that are no chunk.
void WalkChunks(CheckState& s)
{
    // The 4 bytes skipped are the form type WAVE, so in a plain file the first chunk is looked for
    // at 12.
    int64_t pos = s.Header.RiffHeader.dwDataOffset + 4;
    while (pos < s.Length) {
        // 12 bytes cover the identifier, the size and, for a list, its type.
        const std::string head = ReadBytesAt(s.File, pos, 12);
        const auto* p = reinterpret_cast<const unsigned char*>(head.data());
        // In front of the audio, readers step over any header by its size; behind it, a
        // writer takes what is no chunk identifier for bytes it must not remove.
        const bool front = s.DataStart > 0 && pos < s.DataStart - 8;
        // Must come before the test for unknown bytes, which would otherwise report the unclosed
        // audio as something to wrap.
        if (AudioOfUnknownSize(s, pos, p, head.size()))
            return;
        // Fewer than 8 bytes are no header, even in front of the audio.
        if (head.size() < 8 || (!IsChunkId(LoadU32(p)) && !front)) {
            UnknownBytes(s, pos);
            return;
        }
        // The identifier must begin one byte further on. Stepping by one lets the next round read
        // that chunk from its proper start.
        if (front && !IsChunkId(LoadU32(p)) && p[0] == 0 && head.size() >= 12 && IsChunkId(LoadU32(p + 1))) {
            s.Add("pad-stray", CheckSeverity::Note, pos,
                  "A zero byte stands where a chunk should begin; readers step over it.", false);
            ++pos;
            continue;
        }
        if (!IsChunkId(LoadU32(p)))
            s.Add("chunk-id", CheckSeverity::Warning, pos,
                  "The chunk here has an identifier of unprintable bytes; readers step over it by its size, "
                  "checkers and editors may stop at it.", false);
        TopChunk ck{LoadU32(p), 0, pos, LoadU32(p + 4)};
        // A 64-bit file may keep the true size in its ds64 chunk, which then replaces the 32-bit
        // field.
        if (s.Header.Is64)
            ck.Size = s.Header.Sizes.SizeOf(ck.Id, ck.Size);
        if (IsListId(ck.Id) && head.size() >= 12 && ck.Size >= 4)
            ck.Type = LoadU32(p + 8);
        s.Chunks.push_back(ck);
        // The cap at 2 to the 62nd keeps the sum from overflowing int64_t when a ds64 size is
        // absurdly large; such a chunk still ends past the file.
        const int64_t end = pos + 8 + int64_t(std::min<uint64_t>(ck.Size, uint64_t(1) << 62));
        if (end > s.Length) {
            // A chunk past the end stops the walk, as no next header can be found. For the data
            // chunk this happens without a finding from here.
            if (ck.Id != FourCC("data")) {
                // Cue chunks and adtl lists behind the audio are written anew with the cues, so a
                // cut-off one can be replaced; any other chunk's lost bytes cannot be made up.
                const bool ours = ck.Id == FourCC("cue ") || (IsListId(ck.Id) && ck.Type == FourCC("adtl"));
                const std::string text = "The " + Named(ck.Id) + " chunk claims " + Count(ck.Size, "byte") +
                                         " but the file ends after " + Count(uint64_t(s.Length - pos - 8), "byte") +
                                         " of it.";
                if (ours && s.DataEnd > 0 && pos >= s.DataEnd)
                    s.AddByRewrite("chunk-past-end", CheckSeverity::Error, pos, text);
                else
                    s.Add("chunk-past-end", CheckSeverity::Error, pos, text, false);
            }
            return;
        }
        // A chunk of size 5 at 100 ends at 113; with its pad byte, the next one begins at 114.
        pos = ck.Size % 2 ? CheckPad(s, ck, end) : end;
    }
}

void CheckRiffSize(CheckState& s)
{
    const ChunkInfo& riff = s.Header.RiffHeader;
    const uint64_t declared = riff.cksize;
    // The size counts what follows the 8-byte RIFF header: a plain file of 1044 bytes should
    // declare 1036.
    const int64_t held = s.Length - riff.dwDataOffset;
    if (int64_t(declared) == held)
        return;
    // A 64-bit file keeps its RIFF size at the start of the ds64 body, a plain one at offset 4.
    const int64_t sizeAt = s.Header.Is64 ? s.Header.Sizes.Position : 4;
    // Zero and all ones are what an unclosed file may carry. These and a size beyond the file's
    // end are errors a write can mend, so a rewrite of the cues is asked for as well.
    if (declared == 0 || declared == 0xFFFFFFFFu || int64_t(declared) > held) {
        s.Add("riff-size", CheckSeverity::Error, sizeAt,
              "The RIFF size says " + Count(declared, "byte") + " but the file holds " + Count(uint64_t(held), "byte") +
              " behind it.", true);
        s.Facts.RewriteCues = true;
        return;
    }
    // Here declared is smaller than held, so the subtraction cannot wrap.
    const uint64_t behind = uint64_t(held) - declared;
    s.Add("riff-size", CheckSeverity::Warning, sizeAt,
          Count(behind, "byte") + (behind == 1 ? " stands" : " stand") + " behind the end of the RIFF chunk; some "
          "programs read them, others do not (they are kept as they are).", false);
}

}  // namespace

const char* SeverityName(CheckSeverity severity)
{
    switch (severity) {
    case CheckSeverity::Note:
        return "note";
    case CheckSeverity::Warning:
        return "warning";
    case CheckSeverity::Error:
        return "error";
    }
    // Reached only by a value outside the enumeration.
    return "note";
}

CheckSeverity WavCheckReport::Worst() const
{
    // The comparison relies on the enumerators rising from Note to Error. A report without
    // findings gives Note.
    CheckSeverity worst = CheckSeverity::Note;
    for (const CheckFinding& f : Findings)
        worst = std::max(worst, f.Severity);
    return worst;
}

void CheckState::Add(const char* code, CheckSeverity severity, int64_t offset, std::string text, bool fixable)
{
    Findings.push_back({code, severity, offset, std::move(text), fixable});
}

WavCheckReport CheckWavFile(FileHandle& file)
{
    WavCheckReport report;
    CheckState s(file);
    s.Length = file.Length();
    s.Header = LocateWavHeader(file, s.Length);
    report.Opened = true;
    // Without a RIFF header or the needed ds64 there are no offsets to walk from, so the check
    // ends with this one finding.
    if (s.Header.Status == WavHeaderStatus::MissingChunk &&
        (s.Header.MissingChunkName == "RIFF" || s.Header.MissingChunkName == "ds64")) {
        s.Add("not-riff", CheckSeverity::Error, 0, "This is no RIFF WAVE file (or its ds64 chunk is missing).", false);
        report.Findings = std::move(s.Findings);
        return report;
    }
    // A data chunk in another format is still located, but its DataEnd stays 0, so the tests for
    // chunks behind the audio fail and nothing there is offered for repair. Where data claims more
    // than the file holds, its end is cut to the file's length.
    if (s.Header.Ok() || s.Header.Status == WavHeaderStatus::NotPcmOrFloat) {
        s.DataStart = s.Header.Data.dwDataOffset;
        s.DataEnd = s.Header.Ok() ? std::min<int64_t>(s.Header.Data.DataEnd(), s.Length) : 0;
    }
    const ChunkInfo& riff = s.Header.RiffHeader;
    s.RiffEnd = riff.DataEnd();
    s.InsideRiffEndsShort = s.RiffEnd > s.Length;
    // The checks read DataStart, DataEnd and RiffEnd, so these must be set first. The cue rewrite
    // is judged last, when the other checks have left their facts.
    CheckRiffSize(s);
    WalkChunks(s);
    CheckFormatAndData(s);
    CheckCueMetadata(s);
    CheckBextChunk(s);
    CheckCueRewrite(s);
    if (!s.Header.Ok())
        s.Facts.WriteBlocked = "it holds no PCM or float audio this program writes cues into";
    // What no write can mend stays; with it, whatever needs a write.
    if (!s.Facts.WriteBlocked.empty())
        for (CheckFinding& f : s.Findings)
            f.Fixable = false;
    // ByRewrite holds positions in Findings, so this must happen before the sort moves them.
    if (!s.Facts.CueRewriteBlocked.empty())
        for (size_t i : s.ByRewrite)
            s.Findings[i].Fixable = false;
    // Findings at the same offset keep the order in which the checks made them.
    std::stable_sort(s.Findings.begin(), s.Findings.end(),
                     [](const CheckFinding& a, const CheckFinding& b) { return a.Offset < b.Offset; });
    report.Findings = std::move(s.Findings);
    report.Repair = std::move(s.Facts);
    return report;
}

WavCheckReport CheckWavFile(FileSystemPort& files, const std::string& path)
{
    OpenError why = OpenError::None;
    // A path whose last part is a symbolic link is refused here and reported as no regular file.
    auto file = files.OpenNoFollow(path, &why);
    if (!file) {
        WavCheckReport report;
        report.Findings.push_back({"cannot-open", CheckSeverity::Error, 0,
                                   why == OpenError::NotRegular ? "This is no regular file." : "The file cannot be opened.",
                                   false});
        return report;
    }
    WavCheckReport report = CheckWavFile(*file);
    // Asked after the check, when its reads are done. The finding is added behind the sorted ones
    // although its offset is 0.
    if (file->HadReadError())
        report.Findings.push_back({"read-error", CheckSeverity::Error, 0, "The file could not be read to its end.", false});
    return report;
}

namespace {

// The length of the well-formed UTF-8 sequence at `p` (RFC 3629: no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0.
size_t Utf8SequenceAt(const unsigned char* p, size_t left)
{
    const unsigned c = p[0];
    if (c < 0x80)
        return 1;
    // The first byte gives the length. C0 and C1 could only begin overlong forms, and F5 and above
    // lie past the last code point, so they give 0, as does a continuation byte on its own.
    size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || n > left)
        return 0;
    for (size_t i = 1; i < n; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    // The second byte settles the rest: E0 80 would be overlong, ED A0 a surrogate, F0 80
    // overlong, and F4 90 U+110000.
    if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] > 0x9F) || (c == 0xF0 && p[1] < 0x90) ||
        (c == 0xF4 && p[1] > 0x8F))
        return 0;
    return n;
}

}  // namespace

std::string JsonString(const std::string& text)
{
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = p[i];
        // The loop keeps i below the size, so at least one byte is left to look at.
        const size_t n = Utf8SequenceAt(p + i, text.size() - i);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else if (n == 0) {
            // A byte of no UTF-8 character (a file name in another encoding) becomes the
            // lone surrogate U+DC80..U+DCFF: the line stays JSON, and a script gets the
            // name's bytes back (Python: encode with 'surrogateescape').
            out += "\\udc";
            out += hex[c >> 4];
            out += hex[c & 15];
            ++i;
            continue;
        } else {
            // A valid sequence is copied whole and unescaped, so the output is UTF-8.
            out.append(text, i, n);
            i += n;
            continue;
        }
        ++i;
    }
    return out + "\"";
}

std::string FindingLine(const std::string& path, const CheckFinding& f)
{
    // Gives path, offset, severity, code and text in the manner of compiler messages, such as
    // "a.wav:4: error riff-size: ...".
    return path + ":" + std::to_string(f.Offset) + ": " + SeverityName(f.Severity) + " " + f.Code + ": " + f.Text +
           (f.Fixable ? " (repairable)" : "");
}

std::string FindingJson(const std::string& path, const CheckFinding& f)
{
    // Path and message may hold quotes or stray bytes, so both go through JsonString. The object
    // has no line break at its end; the caller adds what it needs.
    return "{\"file\":" + JsonString(path) + ",\"offset\":" + std::to_string(f.Offset) + ",\"severity\":\"" +
           SeverityName(f.Severity) + "\",\"code\":\"" + f.Code + "\",\"message\":" + JsonString(f.Text) +
           ",\"repairable\":" + (f.Fixable ? "true" : "false") + "}";
}
