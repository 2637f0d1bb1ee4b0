#include "riff/wav_cue_writer.h"

#include <algorithm>
#include <functional>

#include "riff/wav_cue_layout.h"
#include "riff/wav_journal.h"

namespace {

constexpr size_t CopyBlock = size_t(4) << 20;

// A list cue that cannot be stored as an unsigned 32-bit position and length: its
// number (from 1) and what is wrong, or -1.
int32_t FindUnwritableCue(const WavWriteRequest& req, uint32_t fileRate, std::string& what)
{
    for (int32_t i = 0; i < req.ListCount; ++i) {
        const CUEARRAY& c = (*req.Cues)[size_t(i)];
        if (c.SampleOffset < 0 || c.NumberOfSamples < 0) {
            what = "its begin or length is negative";
            return i + 1;
        }
        if (ToFileRate(c.SampleOffset, req.ListRate, fileRate) > int64_t(UINT32_MAX) ||
            ToFileRate(c.NumberOfSamples, req.ListRate, fileRate) > int64_t(UINT32_MAX)) {
            what = "its begin or length is too large for the file's sample rate";
            return i + 1;
        }
    }
    return -1;
}

// A little-endian number of 4 or 8 bytes.
std::string LeBytes(uint64_t v, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += char(v >> (8 * i));
    return out;
}
std::string U32Bytes(uint32_t v) { return LeBytes(v, 4); }

bool WriteAt(RiffFile& file, int64_t position, const void* bytes, size_t count)
{
    return file.Seek(position) && file.Write(bytes, count);
}

bool ReadAt(RiffFile& file, int64_t position, void* bytes, size_t count)
{
    return file.Seek(position) && ReadExactly(file, bytes, count);
}

// What lies behind the audio, and what becomes of it.
struct TailPlan {
    std::vector<std::pair<int64_t, int64_t>> Kept;  // other chunks: file range, moved behind the new ones
    std::vector<ChunkInfo> Smpl;                    // "smpl" chunks among them
    int64_t KeptBytes = 0;                          // with a pad byte behind each odd chunk
    int64_t TrailingStart = 0;                      // bytes behind the RIFF chunk, kept as they are
    int64_t TrailingBytes = 0;
};

enum class TailVerdict { Ok, ReadFailed, UnknownData };

// Walks the chunks behind the audio while they fit in the file. Beyond the RIFF end
// only cue chunks and adtl lists count (a tag appended by a tagger is no chunk of
// ours). Zero fill inside the RIFF chunk is dropped; anything else the walk cannot
// place inside it is refused, for no write may remove bytes it does not understand.
TailVerdict PlanTail(RiffFile& file, const WavFileLayout& layout, TailPlan& plan)
{
    const int64_t length = layout.FileLength;
    int64_t pos = layout.DataEnd;
    int64_t walkEnd = pos;
    for (;;) {
        unsigned char b[12] = {};
        if (pos < length && (pos - layout.DataStart) % 2 == 1) {
            // The pad byte behind odd data or an odd chunk, when it is there.
            if (!ReadAt(file, pos, b, 1))
                return TailVerdict::ReadFailed;
            if (b[0] == 0)
                walkEnd = ++pos;
        }
        if (pos + 8 > length)
            break;
        const int64_t want = std::min<int64_t>(12, length - pos);
        if (!ReadAt(file, pos, b, size_t(want)))
            return TailVerdict::ReadFailed;
        const uint32_t id = LoadU32(b);
        const uint32_t size = LoadU32(b + 4);
        if (!IsChunkId(id))
            break;
        const bool ours = id == FourCC("cue ") || (IsListId(id) && want == 12 && LoadU32(b + 8) == FourCC("adtl"));
        if (pos >= layout.RiffEnd && !ours)
            break;
        const int64_t end = pos + 8 + int64_t(size);
        if (end > length) {
            // A cue chunk or list cut off by the end of the file is replaced like a whole one.
            if (ours)
                walkEnd = length;
            break;
        }
        if (!ours) {
            if (id == FourCC("smpl")) {
                ChunkInfo ck;
                ck.ckid = id;
                ck.cksize = size;
                ck.dwDataOffset = pos + 8;
                plan.Smpl.push_back(ck);
            }
            plan.Kept.emplace_back(pos, end);
            plan.KeptBytes += 8 + int64_t(size) + (size % 2);
        }
        walkEnd = pos = end;
    }
    plan.TrailingStart = walkEnd;
    plan.TrailingBytes = length - walkEnd;
    if (walkEnd >= layout.RiffEnd || !layout.RiffSizeValid)
        return TailVerdict::Ok;
    // Inside the RIFF chunk behind the last chunk: zero fill is dropped, anything else refused.
    std::string block(size_t(std::min<int64_t>(layout.RiffEnd - walkEnd, int64_t(CopyBlock))), '\0');
    for (int64_t at = walkEnd; at < layout.RiffEnd;) {
        size_t n = size_t(std::min<int64_t>(layout.RiffEnd - at, int64_t(block.size())));
        if (!ReadAt(file, at, block.data(), n))
            return TailVerdict::ReadFailed;
        if (std::any_of(block.begin(), block.begin() + std::ptrdiff_t(n), [](char c) { return c != 0; }))
            return TailVerdict::UnknownData;
        at += int64_t(n);
    }
    plan.TrailingStart = layout.RiffEnd;
    plan.TrailingBytes = length - layout.RiffEnd;
    return TailVerdict::Ok;
}

// The sample loops of a "smpl" chunk name cue identifiers (editors store regions so);
// the write numbers the cues 1..n, so each loop is pointed at its cue's new number, or
// at 0 when its cue is gone.
constexpr uint64_t SmplHeader = 36, SmplLoop = 24, MaxLoops = 1u << 16;

// The new identifier of a cue that had `oldId` in the file. Records ListCount ..
// ListCount+kept-1 are the file's cues that are written again; those behind them up to
// `read` were dropped as equal to an earlier record, which stands for them now.
uint32_t RenumberedCue(uint32_t oldId, const std::vector<CUEARRAY>& cues, int32_t listCount, int32_t kept,
                       int32_t read)
{
    if (oldId == 0)
        return 0;
    for (int32_t r = listCount; r < listCount + read; ++r) {
        if (uint32_t(cues[size_t(r)].CueId) != oldId)
            continue;
        if (r < listCount + kept)
            return uint32_t(r + 1);
        for (int32_t k = 0; k < listCount + kept; ++k)
            if (SameCue(cues[size_t(k)], cues[size_t(r)]))
                return uint32_t(k + 1);
        return 0;
    }
    return 0;
}

// The loop identifiers that change: their offsets and new bytes, added to `out`.
bool RenumberLoops(RiffFile& file, const ChunkInfo& smpl, const std::function<uint32_t(uint32_t)>& newId,
                   std::vector<JournalField>& out)
{
    if (smpl.cksize < SmplHeader)
        return true;
    unsigned char head[SmplHeader];
    if (!ReadAt(file, smpl.dwDataOffset, head, sizeof head))
        return false;
    const uint64_t loops = std::min<uint64_t>({LoadU32(head + 28), (smpl.cksize - SmplHeader) / SmplLoop, MaxLoops});
    std::string bytes(size_t(loops * SmplLoop), '\0');
    if (loops > 0 && !ReadAt(file, smpl.dwDataOffset + int64_t(SmplHeader), bytes.data(), bytes.size()))
        return false;
    for (uint64_t i = 0; i < loops; ++i) {
        const uint32_t old = LoadU32(reinterpret_cast<const unsigned char*>(bytes.data()) + i * SmplLoop);
        const uint32_t now = newId(old);
        if (now != old)
            out.push_back({smpl.dwDataOffset + int64_t(SmplHeader + i * SmplLoop), U32Bytes(now)});
    }
    return true;
}

// Copies old bytes (from the backup, as the file itself is being overwritten) to `to`.
bool CopyFromBackup(WriteBackup& backup, RiffFile& file, int64_t from, int64_t to, int64_t count)
{
    std::string block(size_t(std::min<int64_t>(count, int64_t(CopyBlock))), '\0');
    while (count > 0) {
        size_t n = size_t(std::min<int64_t>(count, int64_t(block.size())));
        if (!backup.ReadTail(from, block.data(), n) || !WriteAt(file, to, block.data(), n))
            return false;
        from += int64_t(n);
        to += int64_t(n);
        count -= int64_t(n);
    }
    return true;
}

}  // namespace

WavWriteResult WriteWavCues(FileSystemPort& files, const std::string& path, const WavWriteRequest& req)
{
    WavWriteResult result;
    auto fail = [&](WavWriteStatus status) {
        result.Status = status;
        return result;
    };
    const bool deleteMode = req.DeleteMode;

    // One descriptor, locked, for the read, the write and the length change.
    OpenError why = OpenError::None;
    auto file = files.OpenReadWrite(path, &why);
    if (!file) {
        if (why == OpenError::Locked)
            return fail(WavWriteStatus::Locked);
        if (why == OpenError::NotRegular)
            return fail(WavWriteStatus::NotRegular);
        // Read-only or gone: the read says first what is wrong with the file, if anything.
        result.Read = ReadWavCues(files, path, *req.Cues, req.ListCount, true, req.Read);
        if (!result.Read.Ok())
            return fail(WavWriteStatus::ReadFailed);
        if (deleteMode && result.Read.Count == 0)
            return result;
        return fail(WavWriteStatus::CannotOpenForWriting);
    }

    result.Read = ReadWavCues(*file, *req.Cues, req.ListCount, deleteMode, req.Read);
    if (!result.Read.Ok())
        return fail(WavWriteStatus::ReadFailed);
    const WavFileLayout& layout = result.Read.Layout;
    const int32_t m = result.Read.Count;
    if (deleteMode && m == 0)
        return result;
    const int32_t n = deleteMode ? 0 : req.ListCount + m;
    const uint32_t fileRate = layout.Format.nSamplesPerSec;
    if (!deleteMode) {
        result.BadCue = FindUnwritableCue(req, fileRate, result.BadCueWhat);
        if (result.BadCue > 0)
            return fail(WavWriteStatus::UnwritableCue);
    }

    TailPlan tail;
    switch (PlanTail(*file, layout, tail)) {
    case TailVerdict::Ok:
        break;
    case TailVerdict::ReadFailed:
        return fail(WavWriteStatus::TailReadFailed);
    case TailVerdict::UnknownData:
        return fail(WavWriteStatus::UnknownData);
    }

    CueTailRequest tailReq;
    tailReq.Cues = req.Cues;
    tailReq.Count = n;
    tailReq.ListCount = req.ListCount;
    tailReq.ListRate = req.ListRate;
    tailReq.FileRate = fileRate;
    tailReq.PadFirst = (layout.DataEnd - layout.DataStart) % 2 != 0;
    ByteBlock head = BuildCueChunks(tailReq);
    const int64_t writeStart = layout.DataEnd;
    const int64_t newRiffEnd = writeStart + int64_t(head.Size) + tail.KeptBytes;
    const int64_t newLength = newRiffEnd + tail.TrailingBytes;
    const int64_t riffSize = newRiffEnd - layout.RiffDataStart;
    if ((!layout.Is64 && riffSize > int64_t(UINT32_MAX)) || riffSize < 0)
        return fail(WavWriteStatus::RiffTooLarge);

    // Nothing may ever be written inside the audio: its end is worked out once more here
    // from the data chunk alone, whatever the layout computed above says.
    const int64_t audioEnd =
        layout.DataStart + std::min<int64_t>(layout.DataDeclared, layout.FileLength - layout.DataStart);
    if (writeStart < audioEnd || writeStart > layout.FileLength ||
        layout.RiffSizePosition + layout.RiffSizeBytes > layout.DataStart ||
        layout.DataSizePosition + layout.DataSizeBytes > layout.DataStart)
        return fail(WavWriteStatus::NotBehindAudio);

    // Still the file that was read: not replaced by another program (a save by rename)
    // and not grown or cut since.
    FileIdentity named;
    if (!files.IdentityOf(path, named) || !(named == file->Identity()) || file->Length() != layout.FileLength)
        return fail(WavWriteStatus::ChangedByOther);

    // The size fields the write changes: the RIFF size (in an RF64 file the one in ds64,
    // the header's staying 0xFFFFFFFF), the data size when it claimed more than the file
    // holds (else the new chunks would count as audio), and the identifiers of cue
    // chunks in front of the data, whose cues are merged behind it.
    std::vector<JournalField> fields;
    fields.push_back({layout.RiffSizePosition, LeBytes(uint64_t(riffSize), layout.RiffSizeBytes)});
    if (layout.Is64)
        fields.push_back({layout.RiffDataStart - 4, U32Bytes(0xFFFFFFFFu)});
    const int64_t held = layout.DataEnd - layout.DataStart;
    if (layout.DataDeclared != held)
        fields.push_back({layout.DataSizePosition, LeBytes(uint64_t(held), layout.DataSizeBytes)});
    for (const ChunkInfo& ck : layout.FrontCueChunks)
        fields.push_back({ck.HeaderPosition(), U32Bytes(FourCC("JUNK"))});
    // Sample loops follow their cues to the new numbers: in front of the data in place,
    // behind it where their chunk is moved to.
    const auto newId = [&](uint32_t old) {
        return deleteMode ? 0u
                          : RenumberedCue(old, *req.Cues, req.ListCount, m, result.Read.PointsRead);
    };
    for (const ChunkInfo& smpl : layout.FrontSmplChunks)
        if (!RenumberLoops(*file, smpl, newId, fields))
            return fail(WavWriteStatus::TailReadFailed);
    std::vector<JournalField> movedLoops;  // at their old offsets
    for (const ChunkInfo& smpl : tail.Smpl)
        if (!RenumberLoops(*file, smpl, newId, movedLoops))
            return fail(WavWriteStatus::TailReadFailed);

    JournalPlan plan;
    plan.Identity = file->Identity();
    plan.OldLength = layout.FileLength;
    plan.NewLength = newLength;
    plan.TailStart = writeStart;
    plan.AudioStart = layout.DataStart;
    plan.AudioEnd = audioEnd;
    for (const JournalField& f : fields) {
        JournalField old{f.Offset, std::string(f.Bytes.size(), '\0')};
        if (!ReadAt(*file, f.Offset, old.Bytes.data(), old.Bytes.size()))
            return fail(WavWriteStatus::TailReadFailed);
        plan.Fields.push_back(std::move(old));
    }
    WriteBackup backup;
    if (!WriteBackup::Save(files, path, *file, plan, backup))
        return fail(WavWriteStatus::JournalFailed);

    // A growing file gets its new length first, so that it only ever has the old or the new one.
    bool ok = newLength <= layout.FileLength || file->Truncate(newLength);
    ok = ok && WriteAt(*file, writeStart, head.Data.get(), head.Size);
    int64_t at = writeStart + int64_t(head.Size);
    for (auto [from, to] : tail.Kept) {
        ok = ok && CopyFromBackup(backup, *file, from, at, to - from);
        for (const JournalField& f : movedLoops)
            if (f.Offset >= from && f.Offset < to)
                ok = ok && WriteAt(*file, at + (f.Offset - from), f.Bytes.data(), f.Bytes.size());
        at += to - from;
        if ((to - from) % 2) {
            ok = ok && WriteAt(*file, at, "", 1);
            ++at;
        }
    }
    ok = ok && CopyFromBackup(backup, *file, tail.TrailingStart, at, tail.TrailingBytes);
    for (const JournalField& f : fields)
        ok = ok && WriteAt(*file, f.Offset, f.Bytes.data(), f.Bytes.size());
    const bool cut = ok && (newLength >= layout.FileLength || file->Truncate(newLength));
    if (!cut || !file->Sync()) {
        result.Restored = backup.Restore(*file);
        if (result.Restored)
            backup.Discard(files);
        return fail(ok && !cut ? WavWriteStatus::TruncateFailed : WavWriteStatus::WriteFailed);
    }
    file->Close();
    backup.Discard(files);
    result.Cues = deleteMode ? m : n;
    return result;
}
