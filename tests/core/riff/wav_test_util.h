/*
 * Runs the program's commands on one in-memory WAV file. A test puts the bytes of a file at
 * SongPath, calls Read, Write or Delete, and then looks at the cue list in A, the bytes from File
 * or the text of the last message box. The app and the file system belong to the fixture, so the
 * results of one call carry over into the next.
 */
#pragma once
// A test app over a memory file system holding "song.wav".
#include <gtest/gtest.h>

#include "fakes.h"
#include "riff/memory_files.h"
#include "riff/wav_cue_reader.h"
#include "riff/wav_cue_writer.h"
#include "riff/wav_header.h"
#include "commands/wav_cues.h"
#include "wav_builder.h"

inline const std::string SongPath = "/music/song.wav";

struct WavFixture {
    TestApp T;
    App& A = T.A;
    MemoryFileSystem Fs;

    explicit WavFixture(int32_t maxCues = 1000) : T(maxCues) {}
    void Put(const std::string& bytes) { Fs.Put(SongPath, bytes); }
    std::string File() const { return Fs.Get(SongPath); }
    int Read() { return ReadCueListFromWav(A, Fs, SongPath); }
    int Write() { return WriteCueListToWav(A, Fs, SongPath); }
    int Delete()
    {
        // The answer has to be queued before the call, because the command runs to its end before
        // it returns.
        T.Ui.Answers.push_back(MbResult::Yes);
        return DeleteCueListFromWav(A, Fs, SongPath);
    }
    std::vector<CUEARRAY> List() const { return {A.Cues.begin(), A.Cues.begin() + A.CueCount}; }
    void SetList(const std::vector<CUEARRAY>& cues, int32_t rate = 44100)
    {
        // Copies over the front of A.Cues without resizing it, so the list must fit the room that
        // is there. Older entries past CueCount stay, and List leaves them out.
        std::copy(cues.begin(), cues.end(), A.Cues.begin());
        A.CueCount = int32_t(cues.size());
        A.SampleRate = rate;
    }
    std::string LastText() const { return T.Ui.LastBox().Text; }
};

// The audio of the file at SongPath as its header places it, or "" when there is none.
inline std::string AudioOf(MemoryFileSystem& files)
{
    auto file = files.OpenRead(SongPath);
    const WavHeader h = LocateWavHeader(*file, file->Length());
    if (!h.Ok())
        return "";
    const std::string all = files.Get(SongPath);
    // A header may claim more audio than the file holds: with a data end of 144 in a file of 100
    // bytes, the audio stops at 100.
    const int64_t end = std::min<int64_t>(h.Data.DataEnd(), int64_t(all.size()));
    return all.substr(size_t(h.Data.dwDataOffset), size_t(end - h.Data.dwDataOffset));
}

inline CUEARRAY Cue(int32_t begin, int32_t length, std::string label, std::string note = "", std::string type = "rgn")
{
    return MakeCue(begin, length, std::move(label), std::move(note), std::move(type));
}

// Begin, length, label, note and type of a list, for comparisons that ignore CueId.
inline std::vector<std::tuple<int32_t, int32_t, std::string, std::string, std::string>> Fields(
    const std::vector<CUEARRAY>& cues)
{
    std::vector<std::tuple<int32_t, int32_t, std::string, std::string, std::string>> out;
    for (const auto& c : cues)
        out.emplace_back(c.SampleOffset, c.NumberOfSamples, c.Label, c.Description, c.Type);
    return out;
}
