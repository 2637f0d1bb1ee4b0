// The document's peak scan: results arrive only through the event loop, a file selected
// later voids the earlier one's, and results still queued when the job is gone do nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include "audio_scan/peak_scan_job.h"
#include "riff/memory_files.h"
#include "wav_builder.h"

namespace {
// A loop that a worker thread may post to; the test runs it on its own thread.
class ThreadLoop : public EventLoop {
public:
    void Post(std::function<void()> fn) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(fn));
    }
    void ProcessPendingEvents() override
    {
        for (;;) {
            std::function<void()> fn;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (queue_.empty())
                    return;
                fn = std::move(queue_.front());
                queue_.pop_front();
            }
            fn();
        }
    }
    // Runs posted work until `done` or a few seconds have passed.
    template <typename Done>
    bool RunUntil(Done done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < end) {
            ProcessPendingEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
};

std::string Wav(size_t frames) { return Riff(FmtChunk(1, 2, 44100, 16) + DataChunk(frames * 4)); }
}  // namespace

TEST(PeakScanJob, ScansOnItsWorkerAndReportsThroughTheLoop)
{
    MemoryFileSystem files;
    files.Put("/m/a.wav", Wav(20000));
    ThreadLoop loop;
    PeakScanJob job(files, loop);
    std::vector<bool> reports;
    job.OnSummary = [&](bool newFile) { reports.push_back(newFile); };
    job.Start("/m/a.wav", "");
    EXPECT_TRUE(job.Scanning());
    // Nothing arrives but through the loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(reports.empty());
    ASSERT_TRUE(loop.RunUntil([&] { return !job.Scanning(); }));
    EXPECT_EQ(job.Path(), "/m/a.wav");
    EXPECT_EQ(job.Summary().Frames, 20000);
    EXPECT_TRUE(job.Summary().Complete);
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(reports.front());  // the first peaks of a file fit it in
    EXPECT_EQ(job.SummaryOf("/m/a.wav"), &job.Summary());
    EXPECT_EQ(job.SummaryOf("/m/other.wav"), nullptr);

    // No file: nothing held, nothing scanned.
    job.Start("", "");
    EXPECT_FALSE(job.Scanning());
    EXPECT_TRUE(job.Summary().Empty());
    EXPECT_EQ(job.SummaryOf("/m/a.wav"), nullptr);
}

TEST(PeakScanJob, ALaterFileVoidsTheEarlierOnesResults)
{
    MemoryFileSystem files;
    files.Put("/m/a.wav", Wav(50000));
    files.Put("/m/b.wav", Wav(3000));
    ThreadLoop loop;
    PeakScanJob job(files, loop);
    job.Start("/m/a.wav", "");
    // Let a's results queue up unprocessed, then choose b.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    job.Start("/m/b.wav", "");
    ASSERT_TRUE(loop.RunUntil([&] { return !job.Scanning(); }));
    loop.ProcessPendingEvents();
    EXPECT_EQ(job.Path(), "/m/b.wav");
    EXPECT_EQ(job.Summary().Frames, 3000);
}

TEST(PeakScanJob, ResultsQueuedForAJobThatIsGoneDoNothing)
{
    MemoryFileSystem files;
    files.Put("/m/a.wav", Wav(20000));
    ThreadLoop loop;
    {
        PeakScanJob job(files, loop);
        job.OnSummary = [](bool) { ADD_FAILURE() << "a result reached a job that is gone"; };
        job.Start("/m/a.wav", "");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    loop.ProcessPendingEvents();
}

TEST(PeakScanJob, AFileThatCannotBeReadLeavesNoPeaks)
{
    MemoryFileSystem files;
    files.Put("/m/text.wav", "not a wave file at all");
    ThreadLoop loop;
    PeakScanJob job(files, loop);
    for (const char* path : {"/m/missing.wav", "/m/text.wav"}) {
        SCOPED_TRACE(path);
        job.Start(path, "");
        ASSERT_TRUE(loop.RunUntil([&] { return !job.Scanning(); }));
        EXPECT_TRUE(job.Summary().Empty());
        EXPECT_EQ(job.SummaryOf(path), nullptr);
    }
}
