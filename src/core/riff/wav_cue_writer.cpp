#include "riff/wav_cue_writer.h"

#include <algorithm>

#include "app/app.h"
#include "riff/wav_cue_layout.h"
#include "riff/wav_cue_reader.h"

namespace {

void ShowError(App& app, const std::string& text)
{
    app.Ui.MessageBox(text, "Error", MbIcon::Error, MbButtons::Ok);
}

// A list cue that cannot be stored as an unsigned 32-bit position and length: its
// number (from 1) and what is wrong, or -1.
int32_t FindUnwritableCue(const App& app, uint32_t fileRate, std::string& what)
{
    for (int32_t i = 0; i < app.CueCount; ++i) {
        const CUEARRAY& c = app.Cues[size_t(i)];
        if (c.SampleOffset < 0 || c.NumberOfSamples < 0) {
            what = "its begin or length is negative";
            return i + 1;
        }
        if (ToFileRate(c.SampleOffset, app.SampleRate, fileRate) > int64_t(UINT32_MAX) ||
            ToFileRate(c.NumberOfSamples, app.SampleRate, fileRate) > int64_t(UINT32_MAX)) {
            what = "its begin or length is too large for the file's sample rate";
            return i + 1;
        }
    }
    return -1;
}

// What the file held before the write, kept to put it back when a step fails.
struct Backup {
    int64_t DataEnd = 0;
    int64_t Length = 0;
    int64_t RiffSizeAt = 4;
    ByteBlock Tail;          // everything behind the sample data
    unsigned char RiffSize[4] = {};
    std::vector<ChunkInfo> Renamed;  // front chunks, with their old identifiers
};

bool WriteAt(RiffFile& file, int64_t position, const void* bytes, size_t count)
{
    return file.Seek(position) && file.Write(bytes, count);
}

bool WriteIdAt(RiffFile& file, int64_t position, uint32_t id)
{
    const unsigned char b[4] = {uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id >> 24)};
    return WriteAt(file, position, b, 4);
}

// Puts every byte the write may have changed back as it was.
void Restore(App& app, FileSystemPort& files, const std::string& path, const Backup& old)
{
    bool ok = false;
    if (auto file = files.OpenReadWrite(path)) {
        ok = WriteAt(*file, old.DataEnd, old.Tail.Data.get(), old.Tail.Size) &&
             WriteAt(*file, old.RiffSizeAt, old.RiffSize, 4);
        for (const ChunkInfo& ck : old.Renamed)
            ok = ok && WriteIdAt(*file, ck.HeaderPosition(), ck.ckid);
        ok = ok && file->Flush();
        int64_t length = ok ? file->Length() : -1;
        ok = file->Close() && ok && length >= 0;
        if (ok && length > old.Length)
            ok = files.Truncate(path, old.Length);
    }
    if (!ok)
        ShowError(app, "The WAV file '" + path +
                           "' could not be put back as it was after the failed write. It may be damaged; "
                           "please check it or restore it from a copy.");
}

}  // namespace

bool TruncateFile(App& app, FileSystemPort& files, const std::string& path, int64_t length)
{
    if (files.Truncate(path, length))
        return true;
    ShowError(app, "Failed to truncate file '" + path + "' to the correct size.");
    return false;
}

int WriteWavCues(App& app, FileSystemPort& files, const std::string& path, bool deleteMode)
{
    WavFileLayout layout;
    int m = 0;
    int32_t n = 0;
    if (deleteMode) {
        m = ReadWavCues(app, files, path, app.CueCount, true, &layout);
        if (m <= 0)
            return m;
    } else {
        if (app.CueCount == 0)
            return -1;
        m = ReadWavCues(app, files, path, app.CueCount, false, &layout);
        if (m == -1)
            return -1;
        n = app.CueCount + m;
    }
    const uint32_t fileRate = layout.Format.nSamplesPerSec;
    if (!deleteMode) {
        std::string what;
        int32_t bad = FindUnwritableCue(app, fileRate, what);
        if (bad > 0) {
            const CUEARRAY& c = app.Cues[size_t(bad - 1)];
            ShowError(app, "Cue " + std::to_string(bad) + (c.Label.empty() ? "" : " ('" + c.Label + "')") +
                               " can't be written to WAV file '" + path + "': " + what +
                               ". Nothing has been written.");
            return -1;
        }
    }

    auto file = files.OpenReadWrite(path);
    if (!file) {
        ShowError(app, "Can't open WAV file '" + path + "' for writing.");
        return -1;
    }
    if (!file->Seek(app.DataEndPosition)) {
        file->Close();
        ShowError(app, "Can't seek to 'cue' subchunk in WAV file '" + path + "'.");
        return -1;
    }

    Backup old;
    old.DataEnd = app.DataEndPosition;
    old.RiffSizeAt = layout.RiffSizePosition;
    old.Length = file->Length();
    old.Tail.Size = size_t(std::max<int64_t>(old.Length - old.DataEnd, 0));
    old.Tail.Data = std::make_unique_for_overwrite<char[]>(old.Tail.Size);
    if (old.Length < 0 || !ReadExactly(*file, old.Tail.Data.get(), old.Tail.Size) || !file->Seek(old.RiffSizeAt) ||
        !ReadExactly(*file, old.RiffSize, 4)) {
        file->Close();
        ShowError(app, "Can't read the end of WAV file '" + path + "'. Nothing has been written.");
        return -1;
    }
    for (const ChunkInfo& ck : layout.FrontCueChunks)
        old.Renamed.push_back(ck);

    CueTailRequest req;
    req.Cues = &app.Cues;
    req.Count = n;
    req.ListCount = app.CueCount;
    req.ListRate = app.SampleRate;
    req.FileRate = fileRate;
    req.PadFirst = (app.DataEndPosition - layout.DataStart) % 2 != 0;
    ByteBlock tail = BuildCueChunks(req, OtherTailChunks(old.Tail.View()));
    const int64_t end = app.DataEndPosition + int64_t(tail.Size);
    const int64_t riffSize = end - (old.RiffSizeAt + 4) + app.DataSizeCorrection;
    if (riffSize > int64_t(UINT32_MAX) || riffSize < 0) {
        file->Close();
        ShowError(app, "Can't write the Cue List to WAV file '" + path +
                           "': its RIFF size would exceed the 4 GiB limit of WAV files. Nothing has been "
                           "written.");
        return -1;
    }
    const unsigned char riffBytes[4] = {uint8_t(riffSize), uint8_t(riffSize >> 8), uint8_t(riffSize >> 16),
                                        uint8_t(riffSize >> 24)};

    // Behind the data first; the cue chunks in front of it are renamed only when all
    // of that has succeeded, so a failure never leaves the file without its cues.
    bool ok = WriteAt(*file, app.DataEndPosition, tail.Data.get(), tail.Size) &&
              WriteAt(*file, old.RiffSizeAt, riffBytes, 4) &&
              file->Flush();
    for (const ChunkInfo& ck : layout.FrontCueChunks)
        ok = ok && WriteIdAt(*file, ck.HeaderPosition(), FourCC("JUNK"));
    ok = ok && file->Flush();
    ok = file->Close() && ok;
    if (!ok) {
        ShowError(app, "Can't write to wav file '" + path + "'.");
        Restore(app, files, path, old);
        return -1;
    }
    // A file longer than its RIFF size says would be misread later: a failed cut is undone.
    if (end < old.Length && !TruncateFile(app, files, path, end)) {
        Restore(app, files, path, old);
        return -1;
    }
    return deleteMode ? m : n;
}
