#include "riff/wav_metadata.h"

#include <algorithm>

#include "riff/riff_file.h"

namespace {

// Metadata chunks larger than this are no real file's: only their beginning is read.
constexpr uint64_t MaxMetadataBytes = uint64_t(1) << 20;
constexpr size_t CartTimersAt = 684;

// The data of a chunk as far as the file holds it, at most `most` bytes.
bool ReadChunkData(RiffFile& file, const WavChunkEntry& ck, uint64_t most, std::string& out)
{
    const int64_t length = file.Length();
    const int64_t start = ck.Offset + 8;
    const int64_t held = std::clamp<int64_t>(length - start, 0, int64_t(std::min(ck.Size, most)));
    out.assign(size_t(held), '\0');
    return file.Seek(start) && ReadExactly(file, out.data(), out.size());
}

const WavChunkEntry* FirstChunk(const std::vector<WavChunkEntry>& chunks, uint32_t id, uint32_t type = 0)
{
    for (const WavChunkEntry& ck : chunks)
        if (ck.Id == id && (type == 0 || (IsListId(ck.Id) && ck.ListType == type)))
            return &ck;
    return nullptr;
}

}  // namespace

std::vector<WavChunkEntry> ListWavChunks(RiffFile& file, const WavHeader& header)
{
    std::vector<WavChunkEntry> out;
    const int64_t length = file.Length();
    const int64_t start = header.Riff.dwDataOffset + 4;
    if (!file.Seek(start))
        return out;
    ChunkWalk<RiffFile> walk(file, int64_t(header.Riff.cksize) - 4, header.SizeTable());
    ChunkInfo ck;
    while (walk.Next(ck, 8)) {
        WavChunkEntry e{ck.ckid, 0, ck.HeaderPosition(), ck.cksize, ck.DataEnd() > length};
        unsigned char type[4];
        if (IsListId(ck.ckid) && ck.cksize >= 4 && ReadExactly(file, type, 4))
            e.ListType = LoadU32(type);
        out.push_back(e);
        // Readers step over a chunk by its size whatever its identifier holds.
        if (e.CutOff || !walk.Skip(ck))
            break;
    }
    return out;
}

std::vector<CartTimer> ParseCartTimers(std::string_view data)
{
    std::vector<CartTimer> out;
    for (size_t i = 0; i < 8 && CartTimersAt + 8 * i + 8 <= data.size(); ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(data.data() + CartTimersAt + 8 * i);
        const uint32_t usage = LoadU32(p);
        if (usage != 0 && FourCCTextLength(p) > 0)
            out.push_back({usage, LoadU32(p + 4)});
    }
    return out;
}

WavMetadata ReadWavMetadata(RiffFile& file)
{
    WavMetadata m;
    const WavHeader header = LocateWavHeader(file, file.Length());
    if (header.Status == WavHeaderStatus::MissingChunk &&
        (header.MissingChunkName == "RIFF" || header.MissingChunkName == "ds64"))
        return m;
    m.Chunks = ListWavChunks(file, header);
    m.Ok = !file.HadReadError();
    std::string data;
    if (const WavChunkEntry* bext = FirstChunk(m.Chunks, FourCC("bext")); bext &&
        ReadChunkData(file, *bext, MaxMetadataBytes, data))
        m.Bext = ParseBext(data);
    if (const WavChunkEntry* info = FirstChunk(m.Chunks, FourCC("LIST"), FourCC("INFO")); info &&
        ReadChunkData(file, *info, MaxMetadataBytes, data)) {
        m.HasInfo = true;
        m.Info = ParseInfoEntries(data);
    }
    if (const WavChunkEntry* cart = FirstChunk(m.Chunks, FourCC("cart")); cart &&
        ReadChunkData(file, *cart, MaxMetadataBytes, data)) {
        m.HasCart = true;
        m.CartTimers = ParseCartTimers(data);
    }
    return m;
}

WavMetadata ReadWavMetadata(FileSystemPort& files, const std::string& path)
{
    auto file = files.OpenRead(path);
    if (!file)
        return {};
    return ReadWavMetadata(*file);
}

namespace {

// The journal keeps fields of this size at most.
constexpr size_t FieldBytes = 16;

// The bytes that differ between old and new (of equal size) at `at`, as fields in place.
void AddChangedRanges(int64_t at, const std::string& old, const std::string& now, std::vector<JournalField>& out)
{
    for (size_t i = 0; i < now.size();) {
        if (old[i] == now[i]) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < now.size() && j - i < FieldBytes && old[j] != now[j])
            ++j;
        out.push_back({at + int64_t(i), now.substr(i, j - i)});
        i = j;
    }
}

// A chunk the edit replaces: turned into JUNK where it stays (in front of the audio),
// dropped from the tail behind it; the new chunk goes behind the audio.
void Replace(const WavChunkEntry* old, const WavFileLayout& layout, const std::string& id, const std::string& data,
             ChunkEdits& out)
{
    if (old && old->Offset < layout.DataStart)
        out.InPlace.push_back({old->Offset, "JUNK"});
    else if (old)
        out.Dropped.push_back(old->Offset);
    if (data.empty())
        return;
    out.Added += id;
    AppendLe(out.Added, data.size(), 4);
    out.Added += data;
    if (data.size() % 2)
        out.Added.push_back('\0');
}

// The fixed fields in place (the chunk keeps its size and every byte the edit does not name).
bool PlanBext(RiffFile& file, const std::vector<WavChunkEntry>& chunks, const WavFileLayout& layout,
              const BextEdit& edit, ChunkEdits& out)
{
    const WavChunkEntry* bext = FirstChunk(chunks, FourCC("bext"));
    std::string old;
    if (bext && !ReadChunkData(file, *bext, MaxMetadataBytes, old))
        return false;
    BextFields fields = ParseBext(old);
    if (!bext)
        fields.Version = 1;
    const BextFields now = ApplyBextEdit(fields, edit);
    const std::string encoded = EncodeBext(now);
    if (!bext || bext->CutOff || old.size() < size_t(BextLayout::CodingHistory)) {
        Replace(bext, layout, "bext", encoded, out);
        return true;
    }
    // Only the fields the edit names are taken from the encoding: reserved bytes and
    // whatever else the old chunk holds stay.
    std::string updated = old.substr(0, size_t(BextLayout::CodingHistory));
    auto take = [&](bool named, int64_t at, size_t width) {
        if (named)
            updated.replace(size_t(at), width, encoded, size_t(at), width);
    };
    using namespace BextLayout;
    take(bool(edit.Description), Description, 256);
    take(bool(edit.Originator), Originator, 32);
    take(bool(edit.OriginatorReference), OriginatorReference, 32);
    take(bool(edit.OriginationDate), OriginationDate, 10);
    take(bool(edit.OriginationTime), OriginationTime, 8);
    take(bool(edit.TimeReference), TimeReference, 8);
    take(bool(edit.Loudness), Version, 2);
    take(bool(edit.Loudness), Loudness, 10);
    AddChangedRanges(bext->Offset + 8, old.substr(0, updated.size()), updated, out.InPlace);
    return true;
}

// In place when the new entries fit the old list: the last entry takes the spare bytes
// as NULs behind its text (an emptied list becomes JUNK).
bool PlanInfo(RiffFile& file, const std::vector<WavChunkEntry>& chunks, const WavFileLayout& layout,
              const std::map<uint32_t, std::string>& edit, ChunkEdits& out)
{
    const WavChunkEntry* info = FirstChunk(chunks, FourCC("LIST"), FourCC("INFO"));
    std::string old;
    // A list larger than what is read would lose its other entries: no edit then.
    if (info && (info->Size > MaxMetadataBytes || !ReadChunkData(file, *info, MaxMetadataBytes, old)))
        return false;
    const std::vector<InfoEntry> entries = ApplyInfoEdit(info ? ParseInfoEntries(old) : std::vector<InfoEntry>{}, edit);
    std::string data = entries.empty() ? std::string() : EncodeInfoList(entries);
    if (!info || info->CutOff || old.size() != info->Size || old.size() % 2 || data.size() > old.size()) {
        Replace(info, layout, "LIST", data, out);
        return true;
    }
    if (entries.empty()) {
        out.InPlace.push_back({info->Offset, "JUNK"});
        data.assign(old.size(), '\0');
    } else if (data.size() < old.size()) {
        const size_t spare = old.size() - data.size();
        size_t last = 4;
        for (size_t i = 0; i + 1 < entries.size(); ++i)
            last += 8 + ((entries[i].Text.size() + 2) & ~size_t(1));
        const uint32_t size = LoadU32(reinterpret_cast<const unsigned char*>(data.data() + last + 4));
        const std::string grown = LeBytes(size + (size % 2) + spare, 4);
        data.replace(last + 4, 4, grown);
        data.append(spare, '\0');
    }
    AddChangedRanges(info->Offset + 8, old, data, out.InPlace);
    return true;
}

}  // namespace

bool PlanMetadataEdit(RiffFile& file, const WavFileLayout& layout, const WavMetadataEdit& edit, ChunkEdits& out)
{
    const WavHeader header = LocateWavHeader(file, file.Length());
    if (!header.Ok())
        return false;
    const std::vector<WavChunkEntry> chunks = ListWavChunks(file, header);
    if (file.HadReadError())
        return false;
    return (edit.Bext.Empty() || PlanBext(file, chunks, layout, edit.Bext, out)) &&
           (edit.Info.empty() || PlanInfo(file, chunks, layout, edit.Info, out));
}

WavWriteResult WriteWavMetadata(FileSystemPort& files, const std::string& path, const WavMetadataEdit& edit)
{
    WavWriteRequest req;
    req.KeepCues = true;
    req.Read.MaxCues = INT32_MAX;
    req.Read.DeleteDuplicates = false;
    req.OtherChunks = [&edit](RiffFile& file, const WavFileLayout& layout, ChunkEdits& out) {
        return PlanMetadataEdit(file, layout, edit, out);
    };
    return WriteWavCues(files, path, req);
}
