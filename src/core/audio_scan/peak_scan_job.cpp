/*
 * Runs one scan at a time on a worker thread and brings its results to the UI thread as posted
 * calls. Start raises a generation number that travels with each post, and a post whose number is
 * no longer current is dropped. The members the UI reads are changed on the UI thread alone; the
 * worker works on its own copies and a shared cancel flag. The first look and the final summary go
 * to summary_, the growing part of the full scan to readPart_.
 */
#include "audio_scan/peak_scan_job.h"

#include "audio_scan/peak_cache.h"
#include "audio_scan/peaks.h"

namespace {
constexpr int QuickPlaces = 1024;  // the first look: this many places over the file
}

// The worker uses this object, so it is joined first. Resetting self_ then makes calls still
// waiting in the loop find nothing.
PeakScanJob::~PeakScanJob()
{
    Stop();
    self_.reset();
}

// The flag is set before the join, which would otherwise wait for the whole scan. The generation
// stays, so an Accept already posted still gets through, while Progress and AcceptPart are turned
// away by scanning_.
void PeakScanJob::Stop()
{
    if (cancel_)
        cancel_->store(true);
    if (worker_.joinable())
        worker_.join();
    cancel_.reset();
    scanning_ = false;
}

void PeakScanJob::Start(const std::string& path, const std::string& cacheFolder)
{
    Stop();
    ++generation_;
    wantedPath_ = path;
    summary_ = {};
    readPart_.reset();
    shownPath_.clear();
    permille_ = 0;
    unavailable_ = false;
    if (path.empty())
        return;
    scanning_ = true;
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    // Path, folder and generation are copied, as the caller's strings may be gone by the time they
    // are used; the shared flag survives Stop resetting cancel_.
    worker_ = std::thread([this, path, cacheFolder, generation = generation_, cancel = cancel_] {
        // Nothing a file holds may end the program: any failure leaves the strip unavailable.
        try {
            Work(path, cacheFolder, generation, *cancel);
        } catch (...) {
            std::weak_ptr<PeakScanJob*> self = self_;
            loop_.Post([self, generation] {
                if (auto job = self.lock())
                    (*job)->Accept(nullptr, generation, true);
            });
        }
    });
}

// On the worker: only reads the file and posts. `this` outlives it (joined before any
// other start and at destruction); the posted results check that the job still exists.
void PeakScanJob::Work(const std::string& path, const std::string& cacheFolder, int generation,
                       const std::atomic<bool>& cancel)
{
    std::weak_ptr<PeakScanJob*> self = self_;
    auto post = [this, self, generation](std::shared_ptr<PeakSummary> s, bool final) {
        loop_.Post([self, s, generation, final] {
            if (auto job = self.lock())
                (*job)->Accept(s, generation, final);
        });
    };
    PeakCacheKey key;
    const bool keyed = !cacheFolder.empty() && MakePeakCacheKey(files_, path, key);
    const PeakCache cache(cacheFolder);
    if (keyed)
        if (auto hit = cache.Load(key)) {
            post(std::make_shared<PeakSummary>(std::move(*hit)), true);
            return;
        }
    auto file = files_.OpenRead(path);
    if (!file) {
        post(nullptr, true);
        return;
    }
    ScanControl control;
    control.Cancel = &cancel;
    ScanResult quick = QuickPeaks(*file, QuickPlaces, control);
    // Nothing is posted on a cancel: Stop has asked for it and clears scanning_ itself.
    if (quick.Status == ScanStatus::Cancelled)
        return;
    if (quick.Status == ScanStatus::Ok)
        post(std::make_shared<PeakSummary>(std::move(quick.Summary)), false);
    // Needs no lock, because ScanPeaksInParts reports progress from the thread that called it.
    int last = -1;
    control.Progress = [this, self, generation, &last](int64_t done, int64_t total) {
        // 441,300 of 1,000,000 frames give 441, and a message is posted when this number changes,
        // not after each read.
        const int permille = total > 0 ? int(done * 1000 / total) : 1000;
        if (permille == last)
            return;
        last = permille;
        loop_.Post([self, generation, permille] {
            if (auto job = self.lock())
                (*job)->Progress(generation, permille);
        });
    };
    control.Partial = [this, self, generation](PeakSummary part) {
        auto s = std::make_shared<PeakSummary>(std::move(part));
        loop_.Post([self, s, generation] {
            if (auto job = self.lock())
                (*job)->AcceptPart(s, generation);
        });
    };
    // Every core reads a part (the page cache serves them at once); one core reads it all.
    ScanResult full = ScanPeaksInParts(
        *file, [this, &path] { return files_.OpenRead(path); }, UsableCores(), control);
    if (full.Status == ScanStatus::Cancelled)
        return;
    if (full.Status == ScanStatus::NotWav) {
        post(nullptr, true);
        return;
    }
    auto summary = std::make_shared<PeakSummary>(std::move(full.Summary));
    // Kept only when the file is still the one that was read.
    PeakCacheKey after;
    // A ReadError summary is still posted below but not cached. Making the key again catches a
    // file replaced, or changed at either end, during the scan.
    if (full.Status == ScanStatus::Ok && keyed && MakePeakCacheKey(files_, path, after) && after == key)
        cache.Store(key, *summary);
    post(summary, true);
}

// A final result joins the worker, which has nothing left to do after that post, so the wait is
// short.
void PeakScanJob::Accept(std::shared_ptr<PeakSummary> summary, int generation, bool final)
{
    if (generation != generation_)
        return;  // an earlier file's
    if (final) {
        readPart_.reset();
        scanning_ = false;
        if (worker_.joinable())
            worker_.join();
    }
    unavailable_ = final && !summary;
    // Must be worked out before summary_ is replaced. Start clears shownPath_, so a first result
    // counts as new; the full scan after a first look does so only if its length differs.
    const bool newFile = shownPath_ != wantedPath_ || summary_.Frames != (summary ? summary->Frames : 0);
    summary_ = summary ? std::move(*summary) : PeakSummary{};
    shownPath_ = wantedPath_;
    if (OnSummary)
        OnSummary(newFile);
}

void PeakScanJob::AcceptPart(std::shared_ptr<PeakSummary> part, int generation)
{
    if (generation != generation_ || !scanning_)
        return;
    readPart_ = std::move(part);
    if (OnSummary)
        OnSummary(false);
}

// A complete summary wins over the part read so far. The pointer is good until the next Start or
// accepted result.
const PeakSummary* PeakScanJob::CountableSummaryOf(const std::string& path) const
{
    if (path.empty() || path != wantedPath_)
        return nullptr;
    if (path == shownPath_ && summary_.Complete)
        return &summary_;
    return scanning_ && readPart_ && !readPart_->Empty() ? readPart_.get() : nullptr;
}

void PeakScanJob::Progress(int generation, int permille)
{
    if (generation != generation_ || !scanning_)
        return;
    permille_ = permille;
    if (OnProgress)
        OnProgress(permille);
}
