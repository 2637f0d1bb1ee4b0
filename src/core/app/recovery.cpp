/*
 * Keeps a crash copy of the edited cue list and hands out copies that ended instances left. The
 * constructor takes a lock under a fresh id, and without it the keeper stays inactive.
 * ClaimLeftover takes over the newest readable copy whose lock is free, Update writes or removes
 * this instance's own copy as the document changes, and End closes the cycle. Copy and lock share
 * one name and differ in the suffix, so either path can be derived from the other.
 */
#include "app/recovery.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "app/app.h"
#include "base/atomic_file.h"
#include "base/paths.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* CopyPrefix = "recovery-";
constexpr const char* CopySuffix = ".smx";
constexpr const char* LockSuffix = ".lock";
constexpr int64_t MostCopyBytes = int64_t(256) << 20;

// Process ids are reused after a crash, so a random part keeps a new instance's name apart from a
// leftover's.
std::string NewInstanceId()
{
    std::random_device random;
    char id[48];
    std::snprintf(id, sizeof id, "%ld-%08x", long(::getpid()), unsigned(random()));
    return id;
}

// "recovery-<id>.smx" gives <id>; "" for any other name.
std::string IdOfCopy(const std::string& name)
{
    const std::string prefix = CopyPrefix, suffix = CopySuffix;
    // The length test also rejects an empty id: "recovery-.smx" has just the 13 characters of
    // prefix and suffix.
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return {};
    return name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
}

}  // namespace

std::string DefaultStateFolder() { return UserFolder("XDG_STATE_HOME", ".local/state"); }

RecoveredList RecoveredListOf(const App& app)
{
    RecoveredList list;
    list.WavFileName = app.WavFileName;
    list.AudioFileName = app.AudioFileName;
    list.AlbumPerformer = app.AlbumPerformer;
    list.AlbumTitle = app.AlbumTitle;
    list.Format = app.Config.Format;
    list.SampleRate = app.SampleRate;
    // A negative CueCount becomes 0, and the count never exceeds the records held.
    const size_t count = std::min(app.Cues.size(), size_t(std::max(app.CueCount, 0)));
    list.Cues.assign(app.Cues.begin(), app.Cues.begin() + std::ptrdiff_t(count));
    return list;
}

RecoveryKeeper::RecoveryKeeper(FileSystemPort& files, std::string folder)
    : files_(files), folder_(std::move(folder)), id_(NewInstanceId())
{
    std::string reason;
    if (folder_.empty() || !MakePrivateFolder(folder_, reason))
        return;
    const std::string lock = (fs::path(folder_) / (std::string(CopyPrefix) + id_ + LockSuffix)).string();
    // Held open, and so locked, for as long as this instance runs.
    if (!files_.CreateNew(lock, nullptr))
        return;
    lock_ = files_.Open(lock, true, nullptr);
    own_ = (fs::path(folder_) / (std::string(CopyPrefix) + id_ + CopySuffix)).string();
}

RecoveryKeeper::~RecoveryKeeper()
{
    // Counts as a normal end and removes the copy, so whoever wants it kept must call End(true)
    // before destruction.
    if (!ended_)
        End(false);
}

std::optional<RecoveredList> RecoveryKeeper::ClaimLeftover()
{
    if (!Active())
        return std::nullopt;
    struct Candidate {
        fs::path Path;
        fs::file_time_type Time;
    };
    std::vector<Candidate> candidates;
    std::error_code ec;
    // The error_code forms end the loop on a folder error instead of throwing.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string id = IdOfCopy(it->path().filename().string());
        std::error_code e;
        if (!id.empty() && id != id_ && it->is_regular_file(e))
            candidates.push_back({it->path(), it->last_write_time(e)});
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.Time > b.Time; });
    for (const Candidate& c : candidates) {
        const std::string id = IdOfCopy(c.Path.filename().string());
        const std::string lock = (fs::path(folder_) / (std::string(CopyPrefix) + id + LockSuffix)).string();
        // Its instance is gone when its lock can be taken; a lock file that is gone too
        // is made again, so that two starting instances never both claim the copy.
        files_.CreateNew(lock, nullptr);
        OpenError why = OpenError::None;
        auto held = files_.Open(lock, true, &why);
        if (!held)
            continue;  // a live instance's, or not ours to take
        // A copy that cannot be read or decoded stays on disk; its lock is released at the end of
        // this pass and the next older one is tried.
        const auto bytes = ReadOwnFile(files_, c.Path.string(), MostCopyBytes);
        auto list = bytes ? DecodeRecoveredList(*bytes) : std::nullopt;
        if (!list)
            continue;
        claimed_ = c.Path.string();
        // Keeping the lock in a member is what holds the claim after this method returns.
        claimedLock_ = std::move(held);
        return list;
    }
    return std::nullopt;
}

void RecoveryKeeper::DropClaimed()
{
    if (claimed_.empty())
        return;
    // The copy is removed while its lock is still held; released first, another starting instance
    // could claim it in between.
    files_.Remove(claimed_);
    files_.Remove(claimed_.substr(0, claimed_.size() - std::string(CopySuffix).size()) + LockSuffix);
    claimedLock_.reset();
    claimed_.clear();
}

void RecoveryKeeper::Update(const App& app, bool force)
{
    if (!Active() || ended_)
        return;
    if (!app.CueListEdited) {
        if (written_)
            files_.Remove(own_);
        written_ = false;
        return;
    }
    // EditVersion grows with each change, so an equal version means the copy on disk is current.
    if (written_ && !force && app.EditVersion == writtenVersion_)
        return;
    std::string reason;
    const std::string bytes = EncodeRecoveredList(app.VersionText, RecoveredListOf(app), app.CueCount);
    // A failed write leaves written_ and writtenVersion_ alone, so the next call can try again,
    // and the claimed leftover is not dropped.
    if (WriteFileAtomically(own_, bytes, reason) != WriteOutcome::Written)
        return;
    written_ = true;
    writtenVersion_ = app.EditVersion;
    // The leftover this instance was offered is replaced by its own copy now.
    DropClaimed();
}

void RecoveryKeeper::End(bool keep)
{
    if (ended_ || !Active())
        return;
    // Set before the files go, so a later Update cannot write the copy anew.
    ended_ = true;
    if (!keep && written_)
        files_.Remove(own_);
    const std::string lock = own_.substr(0, own_.size() - std::string(CopySuffix).size()) + LockSuffix;
    // A kept copy's lock file goes too: no lock held is what marks it as left over.
    files_.Remove(lock);
    lock_.reset();
    // A claimed leftover not yet replaced keeps its file, so a later start can offer it again.
    claimedLock_.reset();
}
