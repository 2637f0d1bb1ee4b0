#pragma once
// The document's peak summary of the selected file, made on a worker thread of its own:
// from the cache when it holds the file, else a first look from a few places, then every
// frame (kept in the cache). Results and progress reach the UI thread through the event
// loop, in order; a file selected later makes every result of an earlier one void.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "audio_scan/peak_summary.h"
#include "ports/event_loop.h"
#include "ports/file_system.h"

class PeakScanJob {
public:
    PeakScanJob(FileSystemPort& files, EventLoop& loop) : files_(files), loop_(loop) {}
    ~PeakScanJob();
    PeakScanJob(const PeakScanJob&) = delete;
    PeakScanJob& operator=(const PeakScanJob&) = delete;

    // Another file (empty: none); the scan of the one before stops. cacheFolder empty: no cache.
    void Start(const std::string& path, const std::string& cacheFolder);
    // Stops the scan, keeping what was found.
    void Stop();

    // On the UI thread: new peaks arrived (newFile: of another file or length than before).
    std::function<void(bool newFile)> OnSummary;
    std::function<void(int permille)> OnProgress;

    const PeakSummary& Summary() const { return summary_; }
    // The summary of `path` when it is the one held and not empty, else nullptr.
    const PeakSummary* SummaryOf(const std::string& path) const
    {
        return !path.empty() && path == shownPath_ && !summary_.Empty() ? &summary_ : nullptr;
    }
    // What tracks can be counted in for `path`: its whole summary, or while its first scan
    // runs the part read so far (never the first look, which skips most of the audio).
    const PeakSummary* CountableSummaryOf(const std::string& path) const;
    const std::string& Path() const { return shownPath_; }  // whose peaks Summary() holds
    const std::string& WantedPath() const { return wantedPath_; }  // the file of the last Start
    bool Scanning() const { return scanning_; }
    // The file could not be read or summed up (or the scan failed in any way).
    bool Unavailable() const { return unavailable_; }
    int Permille() const { return permille_; }

private:
    void Accept(std::shared_ptr<PeakSummary> summary, int generation, bool final);
    void Progress(int generation, int permille);
    void AcceptPart(std::shared_ptr<PeakSummary> part, int generation);
    void Work(const std::string& path, const std::string& cacheFolder, int generation, const std::atomic<bool>& cancel);

    FileSystemPort& files_;
    EventLoop& loop_;
    PeakSummary summary_;
    std::shared_ptr<PeakSummary> readPart_;  // the first scan's part read so far
    std::string shownPath_, wantedPath_;
    bool scanning_ = false;
    bool unavailable_ = false;
    int permille_ = 0;
    int generation_ = 0;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::thread worker_;
    // What posted results find on arrival: expired once the job is gone.
    std::shared_ptr<PeakScanJob*> self_ = std::make_shared<PeakScanJob*>(this);
};
