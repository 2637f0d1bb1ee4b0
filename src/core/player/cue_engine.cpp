/*
 * Plays one cue, or the whole WAV file, through a ring of buffers. StartCue opens the file, works
 * out the stretch and the start frame, opens the device and fills the ring; each returned buffer
 * is then refilled by OnBufferDone until nothing is left, and the last one closes the output.
 * FramesToRead and QueuedBuffers decide when playback ends. SeekRequest holds a pending jump as a
 * frame of the file, and a negative value means none. Stops and jumps work by resetting the device
 * so that its buffers come back.
 */
#include "player/cue_engine.h"

#include "base/paths.h"
#include "riff/wav_header.h"

#include <algorithm>
#include <cmath>

namespace {
// Seconds times a rate, truncated; negative or absurd settings cannot move a stretch
// backwards or overflow.
int64_t SecondsToFrames(double seconds, int32_t rate)
{
    // Written as a negation so that NaN is caught as well.
    if (!(seconds > 0) || rate <= 0)
        return 0;
    double frames = seconds * rate;
    // The limit comes before the cast, since converting a double beyond the range of int64_t is
    // undefined.
    return frames >= 1e15 ? int64_t(1e15) : int64_t(frames);
}
}

bool IsPlayableFile(const std::string& wavFileName)
{
    return AsciiLower(ExtensionOf(wavFileName)) == ".wav";
}

CueEngine::CueEngine(WaveOut& device, FileSystemPort& files) : device_(&device), files_(&files) {}

CueEngine::~CueEngine() { Shutdown(); }

// At least one buffer is kept, but a size of 0 is allowed and makes StartCue choose its own
// defaults. The storage is released here, so no buffer may still be queued.
void CueEngine::AllocateBuffers(int32_t buffers, int32_t bufferSize)
{
    WaveBuffers = std::max(buffers, 1);
    WaveBufferSize = std::max(bufferSize, 0);
    // Taken when a cue first plays: a program that never plays (the terminal's) pays nothing.
    buffers_.clear();
    buffers_.shrink_to_fit();
    SeekRequest = -WaveBuffers;
}

std::vector<std::string> CueEngine::ListWaveOutDevices() { return device_->DeviceNames(); }

void CueEngine::ShowWaveOutError(int code) { host_->ShowError(device_->ErrorText(code)); }

// Leaves the playback flags alone, so it suits failures before Playing is set.
void CueEngine::Fail(const std::string& text)
{
    host_->ShowError(text);
    CloseOutput();
}

// Index -1 plays the whole file. Any earlier playback is wound up first, even if the new request
// then turns out to be unplayable.
void CueEngine::StartCue(int32_t index)
{
    PlayCueIndex = index;
    if (Playing) {
        // Set before stopping, so that the returning buffers do not start the next cue through
        // auto-continue.
        PlaybackAborted = true;
        StopPlayback();
        host_->ProcessPendingEvents();
    }
    // Buffers of a stopped playback that have not come back yet: the old device and
    // file are closed before anything new is opened.
    if (OutputOpen()) {
        host_->ProcessPendingEvents();
        if (OutputOpen())
            CloseOutput();
    }
    const CueListView list = host_->CueList();
    if (!host_->WavFileValid() || !IsPlayableFile(host_->WavFileName()) || index < -1 || index >= list.CueCount)
        return;
    if (WaveBuffers <= 0 || WaveBufferSize <= 0)
        AllocateBuffers(2, 65536);
    // One block holds all slots side by side. Resizing may move it, which is why the old output is
    // closed first.
    buffers_.resize(size_t(WaveBuffers) * size_t(WaveBufferSize));

    file_ = files_->OpenRead(host_->WavFileName());
    if (!file_ || !ReadHeader())
        return Fail("Invalid WAV file header.");
    // SeekToCue has already shown the error and closed the file.
    if (!SeekToCue())
        return;

    const WaveOutFormat format = DeviceFormat();
    const int device = host_->DeviceNumber();
    if (int rc = device_->Query(device, format); rc != 0) {
        ShowWaveOutError(rc);
        return CloseOutput();
    }
    if (int rc = device_->Open(device, format, WaveBuffers, *this); rc != 0) {
        ShowWaveOutError(rc);
        return CloseOutput();
    }
    // Set only after a successful open, so CloseOutput never closes a device that failed to open.
    deviceOpen_ = true;

    Playing = true;
    Paused = false;
    PlaybackAborted = false;
    host_->PlayerStateChanged();
    FillCounter = 0;
    QueuedBuffers = 0;
    // The counter rises before each fill, so two buffers use slots 1 and 0, and the first refill
    // takes slot 1 again. A short stretch may leave some slots unqueued.
    for (int32_t i = 0; i < WaveBuffers; ++i) {
        FillCounter += 1;
        FillBuffer();
    }
}

bool CueEngine::ReadHeader()
{
    FileHandle& f = *file_;
    const int64_t fileLength = f.Length();
    const WavHeader h = LocateWavHeader(f, fileLength);
    if (!h.Ok() || !f.Seek(h.Data.dwDataOffset))
        return false;
    PlayFormat = h.Format;
    PlayDataOffset = h.Data.dwDataOffset;
    PlayFrameBytes = PlayFormat.FrameBytes();

    // Only what the file holds: a data size beyond the end of the file is not trusted.
    const int64_t dataBytes =
        std::min<int64_t>(int64_t(h.Data.cksize), std::max<int64_t>(fileLength - PlayDataOffset, 0));
    // Whole frames only: 10 bytes of 4-byte frames count as 2.
    PlayTotalFrames = PlayFrameBytes > 0 ? dataBytes / PlayFrameBytes : 0;
    // A rate too large for int32_t becomes 0 and is refused by the return below.
    PlaySampleRate = PlayFormat.nSamplesPerSec > uint32_t(INT32_MAX) ? 0 : int32_t(PlayFormat.nSamplesPerSec);
    return PlayTotalFrames > 0 && PlaySampleRate > 0;
}

WaveOutFormat CueEngine::DeviceFormat() const
{
    WaveOutFormat f;
    f.FormatTag = PlayFormat.EffectiveTag();
    f.Channels = PlayFormat.nChannels;
    f.SamplesPerSec = PlayFormat.nSamplesPerSec;
    // Bytes per sample as stored: a 6-byte stereo frame gives 3, whatever the number of valid
    // bits.
    f.ContainerBytes = uint16_t(PlayFrameBytes / std::max<int>(PlayFormat.nChannels, 1));
    f.BitsPerSample = PlayFormat.ValidBits();
    return f;
}

// Sets the stretch, applies the track bar and positions the file. A cue without length plays up to
// the next cue (option 1), as a single frame (option 3), or to the end of the data.
bool CueEngine::SeekToCue()
{
    const PlayerOptions opt = host_->Options();
    if (PlayCueIndex == -1) {
        RangeBegin = PlayBegin = 0;
        RangeLength = PlayLength = PlayTotalFrames;
    } else {
        const CueListView list = host_->CueList();
        const CUEARRAY& cue = list.Cues[PlayCueIndex];
        int64_t begin = CueFrames(cue.SampleOffset);
        int64_t length = CueFrames(cue.NumberOfSamples);
        if (length == 0 && opt.PlayCuePoints == 1 && PlayCueIndex + 1 < list.CueCount) {
            // A next cue that begins earlier (an unsorted list) plays like the last one.
            const int64_t next = CueFrames(list.Cues[PlayCueIndex + 1].SampleOffset);
            if (next > begin)
                length = next - begin;
        }
        // Scales from the list's rate to the file's: 88200 at 44100 Hz becomes 96000 at 48000 Hz.
        // Multiplying first keeps the precision.
        if (list.SampleRate > 0 && PlaySampleRate != list.SampleRate) {
            begin = begin * PlaySampleRate / list.SampleRate;
            length = length * PlaySampleRate / list.SampleRate;
        }
        // Must follow the scaling, because PlayTotalFrames already counts in the file's rate.
        if (length == 0 && opt.PlayCuePoints != 3)
            length = PlayTotalFrames - begin;
        // The range keeps the cue itself, while PlayBegin and PlayLength may include the audition
        // time added below.
        RangeBegin = begin;
        RangeLength = length;
        if (opt.PrePostAudition && length > 0) {
            if (ExtendFlags & ExtendBegin) {
                // Limited by begin, so the lead-in cannot reach before the first frame: with begin
                // 1000, a wish for 22050 gives 1000.
                const int64_t pre = std::min(SecondsToFrames(opt.PreAuditionSeconds, PlaySampleRate), begin);
                begin -= pre;
                length += pre;
            }
            if (ExtendFlags & ExtendEnd)
                length += SecondsToFrames(opt.PostAuditionSeconds, PlaySampleRate);
            ExtendFlags = 0;
        }
        PlayBegin = begin;
        PlayLength = length;
    }

    // A bar at its maximum leaves no frames to read, and the branch below then plays the last
    // frame.
    const int track = std::clamp(host_->TrackPosition(), 0, TrackBarMaximum);
    int64_t offset = PlayLength * track / TrackBarMaximum;
    if (PlayBegin >= PlayTotalFrames) {
        Fail("Cue offset is beyond WAV data.");
        return false;
    }
    if (PlayBegin + PlayLength >= PlayTotalFrames)
        PlayLength = PlayTotalFrames - PlayBegin;
    FramesToRead = PlayLength - offset;
    if (FramesToRead <= 0) {
        // One frame: the last of the stretch, or the one before an empty stretch (the
        // first frame of the data when there is none before it).
        offset = std::max<int64_t>(PlayLength - 1, -PlayBegin);
        FramesToRead = 1;
    }
    SeekRequest = -WaveBuffers;
    LastSeek = 0;
    PlayPosition = offset;
    // Frames become bytes after the header: frame 100 of 4 bytes, with data at 44, lies at byte
    // 444.
    if (!file_->Seek((PlayBegin + offset) * PlayFrameBytes + PlayDataOffset)) {
        Fail("Seek error in WAV file.");
        return false;
    }
    return true;
}

// Handles the loop restart and a pending jump, then reads and queues one slot. With nothing left
// it queues nothing, which lets QueuedBuffers run down to zero.
void CueEngine::FillBuffer()
{
    // Looping: the stretch is read again from its start, with no gap.
    if (FramesToRead <= 0 && SeekRequest < 0 && Loop && Playing && PlayLength > 0 &&
        file_->Seek(PlayBegin * PlayFrameBytes + PlayDataOffset))
        FramesToRead = PlayLength;
    if (FramesToRead <= 0 && SeekRequest < 0)
        return;
    if (SeekRequest >= 0) {
        // The jump target counts from the start of the data: with PlayBegin 1000 and PlayLength
        // 5000, a jump to 3000 leaves 3000 frames.
        if (file_->Seek(SeekRequest * PlayFrameBytes + PlayDataOffset))
            FramesToRead = std::max<int64_t>(PlayLength - (SeekRequest - PlayBegin), 0);
        LastSeek = SeekRequest;
        SeekRequest = 0;
        if (FramesToRead == 0)
            return;
    }
    // Makes the request negative after a jump, so the following fills read on from there.
    SeekRequest -= 1;

    const int32_t slot = int32_t(FillCounter % WaveBuffers);
    unsigned char* buffer = buffers_.data() + size_t(slot) * size_t(WaveBufferSize);
    const int64_t bytes = std::min(FramesToRead, FramesPerBuffer()) * PlayFrameBytes;
    size_t got = bytes > 0 ? file_->Read(buffer, size_t(bytes)) : 0;
    got -= got % size_t(PlayFrameBytes);  // never part of a frame
    // No whole frame counts as an abort, which also prevents auto-continue.
    if (got == 0) {
        PlaybackAborted = true;
        StopPlayback();
        return;
    }
    FramesToRead -= int64_t(got) / PlayFrameBytes;
    if (int rc = device_->Write(buffer, got, slot); rc != 0) {
        PlaybackAborted = true;
        StopPlayback();
        ShowWaveOutError(rc);
        return;
    }
    // Counted only after a successful write, so it matches what the device still has to return.
    QueuedBuffers += 1;
}

void CueEngine::OnBufferDone(int)
{
    if (!deviceOpen_ || QueuedBuffers <= 0)
        return;  // from a device already closed
    QueuedBuffers -= 1;
    // Frames read minus those still queued, each buffer taken as full: 100000 long, 40000 unread
    // and one buffer of 16384 queued gives 43616.
    PlayPosition = PlayLength - FramesToRead - QueuedBuffers * FramesPerBuffer();
    // Just after a loop restart the value can be negative, and % keeps the sign: with length 1000,
    // -500 wraps to 500.
    if (Loop && PlayLength > 0)
        PlayPosition = ((PlayPosition % PlayLength) + PlayLength) % PlayLength;
    host_->PlayerPositionChanged();
    // A pending jump is performed by the next fill even when everything was read.
    if (FramesToRead > 0 || (Playing && SeekRequest >= 0) || (Playing && Loop && PlayLength > 0)) {
        FillCounter += 1;
        FillBuffer();
        return;
    }
    // Other buffers are still playing; only the last one ends the playback.
    if (QueuedBuffers != 0)
        return;

    StopPlayback();
    host_->SetTrackPosition(0);
    // The display shows where the next Play starts, as the track bar does.
    host_->PlayerPositionChanged();
    const bool chain = !PlaybackAborted && host_->Options().AutoContinue && PlayCueIndex != -1;
    if (chain) {
        // The stepper counts from 1 and stays there when no cue follows.
        host_->SetStepperPosition(1);
        host_->PlayerPositionChanged();
    }
    CloseOutput();
    if (chain) {
        const int32_t next = PlayCueIndex + 1;
        const int32_t count = host_->CueList().CueCount;
        if (next < count) {
            host_->SetStepperPosition(next + 1);
            // Asks for the post-audition time on the final cue of the list.
            if (next + 1 == count)
                ExtendFlags = ExtendEnd;
            StartCue(next);
        }
    }
}

void CueEngine::StopPlayback()
{
    // Cleared before the reset, so that returned buffers find nothing more to read.
    FramesToRead = 0;
    if (deviceOpen_)
        device_->Reset();
    Playing = false;
    Paused = false;
    host_->PlayerStateChanged();
    // Nothing queued means no buffer will come back to close them.
    if (QueuedBuffers <= 0)
        CloseOutput();
}

void CueEngine::PauseResume()
{
    if (!Playing)
        return;
    if (!Paused) {
        device_->Pause();
        Paused = true;
        host_->PlayerStateChanged();
        return;
    }
    const PlayerOptions opt = host_->Options();
    if (opt.RollBackOnReleasePause) {
        const int64_t back = SecondsToFrames(opt.RollBackSeconds, PlaySampleRate);
        // The next frame to read, minus a full ring, minus the roll-back: 141000 - 32768 - 44100 =
        // 64132. The lower limit is the start of the data, so playback can resume before the cue's
        // own start.
        const int64_t target =
            PlayBegin + PlayLength - FramesToRead - FramesPerBuffer() * WaveBuffers - back;
        // Stored before the reset, because the first returned buffer performs the jump when it is
        // refilled.
        SeekRequest = std::max<int64_t>(target, 0);
        device_->Reset();
        host_->ProcessPendingEvents();
    }
    if (!Playing)
        return;  // the returned buffers ended the playback
    device_->Restart();
    Paused = false;
    host_->PlayerStateChanged();
}

// Takes a frame of the file, not of the cue. Repeating the last performed target is ignored, which
// spares another reset.
void CueEngine::RequestSeek(int64_t frame)
{
    if (!Playing || frame == LastSeek)
        return;
    SeekRequest = std::max<int64_t>(frame, 0);
    device_->Reset();
}

// Can be called repeatedly. The flag drops before Close, so OnBufferDone ignores buffers that
// arrive during or after it.
void CueEngine::CloseOutput()
{
    if (deviceOpen_) {
        deviceOpen_ = false;
        device_->Close();
    }
    QueuedBuffers = 0;
    if (file_) {
        file_->Close();
        file_.reset();
    }
}

// Does not call host_ itself, unlike StopPlayback, as it also runs from the destructor. The state
// is cleared before the reset so that no returned buffer is refilled.
void CueEngine::Shutdown()
{
    if (Playing) {
        PlaybackAborted = true;
        FramesToRead = 0;
        Playing = Paused = false;
        if (deviceOpen_)
            device_->Reset();
    }
    CloseOutput();
}
