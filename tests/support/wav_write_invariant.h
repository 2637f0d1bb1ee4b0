#pragma once
// What any cue write must leave of a WAV file, worked out from the bytes before and
// after it with a chunk walk of its own (not the reader's): every chunk that is not a cue
// chunk or adtl list is still there byte for byte (moved at most; size fields the write
// keeps right and sample loop identifiers masked), the audio is where it was, and every
// cue point, text and adtl sub-chunk of the file is still in it unless the list written
// holds an equal cue. Shared by the fuzz target and the tests over foreign files.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cues/cue_list.h"

namespace write_invariant {

inline uint32_t Le32(const std::string& b, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uint8_t(b[at + size_t(i)]);
    return v;
}

struct RawChunk {
    size_t Begin = 0;  // header
    std::string Id;
    uint32_t Size = 0;
    bool Whole = false;  // its data lies inside the file
    std::string ListType;
};

// Chunks from `at` while their headers lie in the file: a zero byte where an identifier
// would start is a pad; an identifier of other than printable characters ends the walk.
inline std::vector<RawChunk> Walk(const std::string& b, size_t at, size_t end)
{
    std::vector<RawChunk> out;
    end = std::min(end, b.size());
    while (at + 8 <= end) {
        if (b[at] == 0 && at + 9 <= end)
            ++at;
        RawChunk c;
        c.Begin = at;
        c.Id = b.substr(at, 4);
        for (char ch : c.Id)
            if (uint8_t(ch) < 0x20 || uint8_t(ch) > 0x7E)
                return out;
        c.Size = Le32(b, at + 4);
        c.Whole = uint64_t(at) + 8 + c.Size <= end;
        if ((c.Id == "LIST" || c.Id == "list") && c.Size >= 4 && at + 12 <= end)
            c.ListType = b.substr(at + 8, 4);
        out.push_back(c);
        if (!c.Whole)
            break;
        at += 8 + size_t(c.Size);
    }
    return out;
}

inline bool IsCueData(const RawChunk& c) { return c.Id == "cue " || c.ListType == "adtl"; }

// `needle` occurs in `hay` with the bytes of `mask` (offsets into needle) taken as any.
inline bool ContainsMasked(const std::string& hay, const std::string& needle, const std::vector<size_t>& mask)
{
    if (needle.empty())
        return true;
    if (mask.empty())
        return hay.find(needle) != std::string::npos;
    std::vector<bool> any(needle.size(), false);
    for (size_t m : mask)
        for (size_t k = m; k < m + 4 && k < needle.size(); ++k)
            any[k] = true;
    for (size_t at = 0; at + needle.size() <= hay.size(); ++at) {
        size_t k = 0;
        while (k < needle.size() && (any[k] || hay[at + k] == needle[k]))
            ++k;
        if (k == needle.size())
            return true;
    }
    return false;
}

struct Cues {
    std::vector<std::pair<uint32_t, uint32_t>> Points;  // identifier, sample offset
    std::vector<std::string> PointChunks;               // per point, the whole cue chunk it is in
    std::vector<std::string> Texts;                     // labl and note texts of a point of the file
    std::vector<std::string> Records;                   // other sub-chunks of a point: bytes behind the identifier
};

// Every cue chunk and adtl list among `chunks`, and those inside the RIFF chunk.
inline Cues CuesOf(const std::string& b, const std::vector<RawChunk>& chunks)
{
    Cues out;
    std::vector<const RawChunk*> lists;
    for (const RawChunk& c : chunks) {
        if (c.Id == "cue " && c.Size >= 4 && c.Whole) {
            const uint32_t n = Le32(b, c.Begin + 8);
            if (uint64_t(n) * 24 + 4 == c.Size)
                for (uint32_t k = 0; k < n; ++k) {
                    out.Points.emplace_back(Le32(b, c.Begin + 12 + 24 * k), Le32(b, c.Begin + 12 + 24 * k + 20));
                    out.PointChunks.push_back(b.substr(c.Begin, 8 + size_t(c.Size)));
                }
        } else if (c.ListType == "adtl" && c.Whole) {
            lists.push_back(&c);
        }
    }
    auto isPoint = [&](uint32_t id) {
        for (const auto& p : out.Points)
            if (p.first == id && id != 0)
                return true;
        return false;
    };
    for (const RawChunk* list : lists)
        for (const RawChunk& s : Walk(b, list->Begin + 12, list->Begin + 8 + list->Size)) {
            if (!s.Whole || s.Size < 4 || !isPoint(Le32(b, s.Begin + 8)))
                continue;
            const std::string body = b.substr(s.Begin + 12, s.Size - 4);
            if (s.Id == "labl" || s.Id == "note")
                out.Texts.push_back(body.substr(0, body.find('\0')));
            else if (s.Id != "ltxt")
                out.Records.push_back(s.Id + b.substr(s.Begin + 4, 4) + "????" + body);
            else if (body.size() > 8)
                out.Records.push_back(body.substr(8));  // the codes and text behind the purpose
        }
    return out;
}

struct File {
    std::vector<RawChunk> Chunks;
    size_t AudioStart = 0, AudioEnd = 0;
    bool Ok = false;
};

inline File Parse(const std::string& b)
{
    File f;
    if (b.size() < 12 || (b.compare(0, 4, "RIFF") != 0 && b.compare(0, 4, "RF64") != 0 && b.compare(0, 4, "BW64") != 0))
        return f;
    f.Chunks = Walk(b, 12, b.size());
    uint64_t ds64Data = 0;
    for (const RawChunk& c : f.Chunks) {
        if (c.Id == "ds64" && c.Size >= 24 && c.Whole && b.compare(0, 4, "RIFF") != 0)
            ds64Data = uint64_t(Le32(b, c.Begin + 16)) | uint64_t(Le32(b, c.Begin + 20)) << 32;
        if (c.Id == "data") {
            f.AudioStart = c.Begin + 8;
            const uint64_t declared = c.Size == 0xFFFFFFFFu && ds64Data ? ds64Data : c.Size;
            f.AudioEnd = declared >= b.size() - f.AudioStart ? b.size() : f.AudioStart + size_t(declared);
            f.Ok = true;
            break;
        }
    }
    return f;
}

// The first thing the write lost, or "" when it lost nothing. `list` is what was written.
inline std::string Check(const std::string& before, const std::string& after, const std::vector<CUEARRAY>& list)
{
    const File old = Parse(before);
    if (!old.Ok)
        return "";
    if (after.size() < old.AudioEnd ||
        after.compare(old.AudioStart, old.AudioEnd - old.AudioStart, before, old.AudioStart,
                      old.AudioEnd - old.AudioStart) != 0)
        return "the audio changed";
    std::vector<RawChunk> all;  // in front of the audio and behind it
    for (const RawChunk& c : old.Chunks)
        if (c.Begin < old.AudioStart)
            all.push_back(c);
    for (const RawChunk& c : Walk(before, old.AudioEnd, before.size()))
        all.push_back(c);
    for (const RawChunk& c : all) {
        if (IsCueData(c) || c.Id == "data" || !c.Whole)
            continue;
        std::vector<size_t> mask;
        if (c.Id == "ds64")
            mask = {8, 12, 16, 20};  // the RIFF and data sizes
        if (c.Id == "smpl" && c.Size >= 36)
            for (size_t k = 0; 36 + 24 * k + 4 <= c.Size; ++k)
                mask.push_back(8 + 36 + 24 * k);  // loop identifiers follow their cues
        if (!ContainsMasked(after, before.substr(c.Begin, 8 + size_t(c.Size)), mask))
            return "the '" + c.Id + "' chunk at byte " + std::to_string(c.Begin) + " is gone or changed";
    }
    const Cues was = CuesOf(before, all);
    const File now = Parse(after);
    std::vector<RawChunk> allNow = now.Chunks;
    for (const RawChunk& c : Walk(after, now.AudioEnd, after.size()))
        allNow.push_back(c);
    const Cues is = CuesOf(after, allNow);
    for (size_t i = 0; i < was.Points.size(); ++i) {
        const uint32_t offset = was.Points[i].second;
        // Still a point of the file, stood for by a list cue, or kept whole where the
        // write keeps bytes it does not read (a tag behind the RIFF chunk).
        bool found = after.find(was.PointChunks[i]) != std::string::npos;
        for (const auto& p : is.Points)
            found = found || p.second == offset;
        for (const CUEARRAY& c : list)
            found = found || uint32_t(c.SampleOffset) == offset;
        if (!found)
            return "the cue point at sample " + std::to_string(offset) + " is gone";
    }
    for (const std::string& text : was.Texts)
        if (after.find(text) == std::string::npos)
            return "the text '" + text + "' is gone";
    for (const std::string& record : was.Records)
        if (!ContainsMasked(after, record, record.size() > 12 && record.compare(8, 4, "????") == 0
                                               ? std::vector<size_t>{8}
                                               : std::vector<size_t>{}))
            return "an adtl record of " + std::to_string(record.size()) + " bytes is gone";
    return "";
}

}  // namespace write_invariant
