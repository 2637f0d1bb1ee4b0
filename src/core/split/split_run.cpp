/*
 * Carries out a planned split and joins WAV files into one. RunSplit checks the source against the
 * plan, then writes track after track; the commit of each file is started once it is flushed and
 * waited for after the next one has been written. RunJoin opens and checks all inputs first,
 * gathers their cues, lays out the header and then copies the frames of each input into a single
 * output. Both return a SplitResult: failures go through Failed, which can carry along what was
 * already written.
 */
#include "split/split_run.h"

#include <algorithm>

#include "base/atomic_file.h"
#include "base/paths.h"
#include "ports/file_system.h"
#include "riff/wav_cue_reader.h"
#include "split/deferred_commit.h"
#include "split/track_writer.h"

namespace {

// The door's streaming writer as the track writers' sink.
class DoorSink : public ByteSink {
public:
    // The writer is borrowed and must outlive the sink.
    explicit DoorSink(StreamingFileWriter& w) : w_(w) {}
    bool Write(const void* bytes, size_t count) override { return w_.Write(bytes, count); }
    bool Seek(int64_t position) override { return w_.Seek(position); }
    int64_t Tell() const override { return w_.Tell(); }

private:
    StreamingFileWriter& w_;
};

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The recording's date: INFO's, else the bext origination date.
std::string RecordingDate(const SourceAudio& audio)
{
    std::string date = audio.InfoText(FourCC("ICRD"));
    // In a bext chunk the date follows texts of 256, 32 and 32 bytes, so it starts at 320 and its
    // 10 characters end at 330; a shorter chunk cannot hold it whole.
    if (date.empty() && audio.Bext.size() >= 330) {
        date = audio.Bext.substr(320, 10);
        date.resize(std::min(date.find('\0'), date.size()));
    }
    return date;
}

// `done` brings the files written so far into the failed result; without it the result names none.
SplitResult Failed(SplitStatus status, const std::string& path, const std::string& reason, SplitResult done = {})
{
    done.Status = status;
    done.Path = path;
    done.Reason = reason;
    return done;
}

// A track writer's failure as the split's (its partial file goes with its writer).
SplitResult TrackFailed(const TrackWriteResult& r, const std::string& path, const std::string& source,
                        const SplitResult& done)
{
    switch (r.Status) {
    case TrackWriteStatus::Cancelled: return Failed(SplitStatus::Cancelled, path, {}, done);
    // A read error is the source's, so its path is told instead of the track's.
    case TrackWriteStatus::ReadError: return Failed(SplitStatus::ReadError, source, {}, done);
    case TrackWriteStatus::Refused: return Failed(SplitStatus::Refused, path, r.Detail, done);
    case TrackWriteStatus::Ok:
    // Ok arrives here when the writer succeeded but the flush behind it did not, which counts as a
    // write error.
    case TrackWriteStatus::WriteError: break;
    }
    return Failed(SplitStatus::WriteError, path, r.Detail, done);
}

// The outcome of one file's writer, the partial file removed unless it is complete.
bool Finish(StreamingFileWriter& w, const TrackWriteResult& r, const std::string& path, const std::string& source,
            SplitResult& result)
{
    std::string reason;
    switch (r.Status) {
    case TrackWriteStatus::Ok:
        // The file counts as written only once the commit has succeeded.
        if (w.Commit(reason) == WriteOutcome::Written) {
            ++result.Written;
            result.WrittenPaths.push_back(path);
            return true;
        }
        result = Failed(SplitStatus::WriteError, path, reason, result);
        return false;
    case TrackWriteStatus::Cancelled: result = Failed(SplitStatus::Cancelled, path, {}, result); break;
    case TrackWriteStatus::ReadError: result = Failed(SplitStatus::ReadError, source, {}, result); break;
    case TrackWriteStatus::Refused: result = Failed(SplitStatus::Refused, path, r.Detail, result); break;
    case TrackWriteStatus::WriteError:
        // The writer's own reason comes first, as it saw the failure itself; the detail stands in
        // when it has none.
        result = Failed(SplitStatus::WriteError, path, w.Failure().empty() ? r.Detail : w.Failure(), result);
        break;
    }
    // Reached by each outcome except Ok, which returns above.
    w.Abandon();
    return false;
}

struct OpenedSource {
    std::unique_ptr<RiffFile> File;
    SourceAudio Audio;
};

// On success `out` owns the open file, which the later copying reads from. On failure `result` is
// complete and the caller only has to return it.
bool OpenSource(FileSystemPort& files, const std::string& path, OpenedSource& out, SplitResult& result)
{
    OpenError error = OpenError::None;
    out.File = files.OpenRead(path, &error);
    if (!out.File) {
        result = Failed(SplitStatus::CannotOpenSource, path,
                        error == OpenError::NotRegular ? "it is not a regular file" : "it cannot be opened");
        return false;
    }
    out.Audio = ReadSourceAudio(*out.File);
    if (!out.Audio.Ok) {
        result = Failed(SplitStatus::CannotOpenSource, path, out.Audio.Error);
        return false;
    }
    return true;
}

}  // namespace

std::string TrackPath(const SplitJob& job, const SplitTrack& track) { return JoinPath(job.Folder, track.FileName); }

std::string TrackFileOverSource(FileSystemPort& files, const SplitJob& job)
{
    FileIdentity source, track;
    if (!files.IdentityOf(job.Source, source))
        return {};
    // Files are compared by identity and not by the text of their paths, which can differ for the
    // same file. A track path without an identity is passed over.
    for (const SplitTrack& t : job.Plan.Tracks)
        if (files.IdentityOf(TrackPath(job, t), track) && track == source)
            return TrackPath(job, t);
    return {};
}

std::vector<std::string> ExistingTrackFiles(FileSystemPort& files, const SplitJob& job)
{
    std::vector<std::string> existing;
    for (const SplitTrack& t : job.Plan.Tracks)
        if (files.Exists(TrackPath(job, t)))
            existing.push_back(TrackPath(job, t));
    return existing;
}

SplitResult RunSplit(FileSystemPort& files, const SplitJob& job, const SplitControl& control)
{
    SplitResult result;
    OpenedSource src;
    if (!OpenSource(files, job.Source, src, result))
        return result;
    const std::vector<SplitTrack>& tracks = job.Plan.Tracks;
    // Tracks are in order, so the end of the last one is the farthest frame needed. This is
    // checked before any track is begun.
    if (!tracks.empty() && tracks.back().End > src.Audio.Frames)
        return Failed(SplitStatus::ReadError, job.Source, "it is shorter than when the split was planned");
    // The source is only read, whatever the names and the permission to replace say.
    if (const std::string over = TrackFileOverSource(files, job); !over.empty())
        return Failed(SplitStatus::Refused, over, "it is the WAV file being split");
    // What a killed split left behind goes first.
    RemoveAbandonedTemporaries(job.Folder);
    SplitProgress progress;
    progress.Files = int(tracks.size());
    for (const SplitTrack& t : tracks)
        progress.Total += t.Frames();
    const std::string date = RecordingDate(src.Audio);
    // Declared outside the loop because the commit of one file is still pending while the next is
    // written; it also outlives each sink built on it.
    PendingCommit previous;
    // A failure of the file before, found while this one was begun, is the one to tell.
    const auto previousFailed = [&] {
        return Failed(SplitStatus::WriteError, previous.Path(), previous.Reason(), result);
    };
    for (const SplitTrack& t : tracks) {
        const std::string path = TrackPath(job, t);
        // An encoder's output is held while the file before is synced; a copy would only
        // queue behind it at the disk.
        constexpr size_t HeldWhileEncoding = 64 << 20;
        DeferredSink sink(previous, path, job.Replace, job.Plan.Type == TrackFileType::Flac ? HeldWhileEncoding : 0);
        progress.FileFrames = t.Frames();
        // The callback gets the frames done within this file, so the total is set from this base
        // each time and not added up.
        const int64_t before = progress.Done;
        CopyControl copy{control.Cancel, [&](int64_t done) {
                             progress.FileDone = done;
                             progress.Done = before + done;
                             if (control.Progress)
                                 control.Progress(progress);
                         }};
        const TrackTags tags{t.Title, job.Performer, job.Album, date, t.Note, t.Number, int(tracks.size())};
        const TrackWriteResult r =
            job.Plan.Type == TrackFileType::Flac
                ? WriteFlacTrack(*src.File, src.Audio, t.Begin, t.Frames(), tags, job.FlacLevel, sink, copy)
                : WriteWavTrack(*src.File, src.Audio, t.Begin, t.Frames(),
                                TrackWavMetadata(src.Audio, t.Begin, tags, t.Cues), sink, copy);
        // Flushed only when the writer succeeded; the result of the writer itself is looked at
        // last, further down.
        const bool flushed = r.Status == TrackWriteStatus::Ok && sink.Flush();
        // The file before is complete or has failed by now, whatever became of this one.
        const bool previousOk = previous.Wait();
        // Counted before any return below, so that a failure still lists this file. Each started
        // commit is counted once, here in the next round or behind the loop.
        if (previous.Committed())
            ++result.Written, result.WrittenPaths.push_back(previous.Path());
        // The earlier file's failure goes first. If the commit of file 2 of 3 fails, that shows
        // after file 3 is written: the result names file 2, counts file 1 alone, and file 3 is
        // never committed.
        if (!previousOk)
            return previousFailed();
        // A sink that failed knows the real reason, so it is asked before the track writer's
        // result, which may only say that writing failed.
        if (sink.Failed() == DeferredSink::Failure::Open)
            return Failed(SplitStatus::CannotCreate, path, sink.Reason(), result);
        if (sink.Failed() == DeferredSink::Failure::Write)
            return Failed(SplitStatus::WriteError, path, sink.Reason(), result);
        if (!flushed)
            return TrackFailed(r, path, job.Source, result);
        // Only now does this file become the pending one; the wait above has finished the one
        // before it.
        previous.Start(sink.Release(), path);
        progress.Done = before + t.Frames();
        ++progress.File;
    }
    // The last file has no next round to wait for it, so it is waited for and counted here.
    const bool lastOk = previous.Wait();
    if (previous.Committed())
        ++result.Written, result.WrittenPaths.push_back(previous.Path());
    return lastOk ? result : previousFailed();
}

namespace {
// Each input's cues at their place in the joined file, behind a point at its start.
bool JoinedCues(RiffFile& file, const std::string& path, const SourceAudio& audio, int64_t offset,
                std::vector<CUEARRAY>& out, std::vector<CUEARRAY>& starts)
{
    std::vector<CUEARRAY> own;
    WavReadOptions options;
    options.MaxCues = 10'000'000;
    options.DeleteDuplicates = false;
    const WavReadResult read = ReadWavCues(file, own, 0, false, options);
    // A size mismatch is the one failure let through; the cues that were read still go into the
    // joined file.
    if (!read.Ok() && read.Status != WavReadStatus::CueSizeMismatch)
        return false;
    CUEARRAY start;
    start.Label = audio.InfoText(FourCC("INAM"));
    if (start.Label.empty()) {
        const std::string name = FileNamePart(path);
        start.Label = name.substr(0, name.size() - ExtensionOf(name).size());
    }
    start.Type = "rgn";
    // Count says how many cues were read; a negative one is taken as none.
    own.resize(size_t(std::max(read.Count, 0)));
    own.insert(own.begin(), start);
    // A cue position is 32-bit and ends at 2147483647 frames, about 13.5 hours at 44100 Hz. An
    // input starting behind that gets no start point, neither here nor in the loop below.
    if (offset <= INT32_MAX) {
        starts.push_back(start);
        starts.back().SampleOffset = int32_t(offset);
    }
    for (CUEARRAY& c : own) {
        // The sum is made in 64 bits, so the test comes before anything can overflow. If 100000
        // frames lie in front, a cue at 500 moves to 100500 and the input's start point to 100000.
        if (offset + c.SampleOffset > INT32_MAX)
            continue;  // beyond what a cue position holds
        c.SampleOffset = int32_t(offset + c.SampleOffset);
        c.CueId = 0;
        out.push_back(std::move(c));
    }
    return true;
}
}  // namespace

SplitResult RunJoin(FileSystemPort& files, const JoinJob& job, const SplitControl& control)
{
    SplitResult result;
    std::vector<OpenedSource> inputs(job.Inputs.size());
    FileIdentity outId, inId;
    const bool outExists = files.IdentityOf(job.Output, outId);
    TrackFileMetadata metadata;
    uint64_t dataBytes = 0;
    SplitProgress progress;
    progress.Files = int(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        const std::string& path = job.Inputs[i];
        // Compared before anything is written, since replacing the output would destroy an input.
        if (outExists && files.IdentityOf(path, inId) && inId == outId)
            return Failed(SplitStatus::Refused, job.Output, "it is one of the files joined");
        if (!OpenSource(files, path, inputs[i], result))
            return result;
        const SourceAudio& a = inputs[i].Audio;
        // All frames end up in one data chunk under the first input's format chunk, so each input
        // has to match that one.
        if (i > 0 && !SameAudioFormat(a.Format, inputs[0].Audio.Format))
            return Failed(SplitStatus::Refused, path,
                          "its format (" + DescribeFormat(a.Format) + ") differs from that of '" + job.Inputs[0] +
                              "' (" + DescribeFormat(inputs[0].Audio.Format) + ")");
        // Total is still the sum of the inputs before this one, which is where this one starts; it
        // grows only afterwards.
        if (!JoinedCues(*inputs[i].File, path, a, progress.Total, metadata.Cues, result.StartCues))
            return Failed(SplitStatus::ReadError, path, {});
        progress.Total += a.Frames;
        // Whole frames only: an input with 402 bytes of 4-byte frames adds 400. This must equal
        // what CopyFrames writes below, as the layout is made from it.
        dataBytes += uint64_t(a.Frames) * uint64_t(a.FrameBytes);
    }
    // Has to come before the uses of inputs[0] below.
    if (inputs.empty())
        return Failed(SplitStatus::Refused, job.Output, "no files to join were given");
    metadata.Bext = inputs[0].Audio.Bext;  // its time reference is the joined file's start
    // All sizes are known by now, so the header can be written once in front of the frames and
    // needs no correction afterwards.
    const WavLayout layout =
        LayOutWav(inputs[0].Audio.FmtBody, metadata, dataBytes, inputs[0].Audio.Format.nSamplesPerSec);
    if (!layout.Ok)
        return Failed(SplitStatus::Refused, job.Output, "its cues do not fit a cue chunk");
    RemoveAbandonedTemporaries(FolderPart(job.Output));
    StreamingFileWriter writer;
    std::string reason;
    if (writer.Open(job.Output, job.Replace, reason) != WriteOutcome::Written)
        return Failed(SplitStatus::CannotCreate, job.Output, reason);
    DoorSink sink(writer);
    TrackWriteResult r;
    // A failure here skips the copying and the tail through their tests of the status, and Finish
    // reports it.
    if (!sink.Write(layout.Header.data(), layout.Header.size()))
        r.Status = TrackWriteStatus::WriteError;
    for (size_t i = 0; i < inputs.size() && r.Status == TrackWriteStatus::Ok; ++i) {
        progress.File = int(i);
        progress.FileFrames = inputs[i].Audio.Frames;
        const int64_t before = progress.Done;
        CopyControl copy{control.Cancel, [&](int64_t done) {
                             progress.FileDone = done;
                             progress.Done = before + done;
                             if (control.Progress)
                                 control.Progress(progress);
                         }};
        r = CopyFrames(*inputs[i].File, inputs[i].Audio, 0, inputs[i].Audio.Frames, sink, copy);
        // Handled here because only the loop knows which input failed; Finish is given the
        // output's path for both sides.
        if (r.Status == TrackWriteStatus::ReadError) {
            writer.Abandon();
            return Failed(SplitStatus::ReadError, job.Inputs[i], {});
        }
        progress.Done = before + inputs[i].Audio.Frames;
    }
    // The tail belongs behind the last frame, so it is written only when all inputs were copied.
    if (r.Status == TrackWriteStatus::Ok && !layout.Tail.empty() && !sink.Write(layout.Tail.data(), layout.Tail.size()))
        r.Status = TrackWriteStatus::WriteError;
    // The returned flag is not needed, as `result` already holds the outcome.
    Finish(writer, r, job.Output, job.Output, result);
    return result;
}
