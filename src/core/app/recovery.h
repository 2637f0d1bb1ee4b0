#pragma once
// Unsaved edits that survive a crash, a kill or a closed terminal: each running window
// program keeps a copy of its edited cue list in the per-user state folder, under a name
// of its own held by a lock for as long as it runs. A copy whose lock nobody holds was
// left by an instance that did not end normally; the next start offers it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "formats/recovery_file.h"
#include "ports/file_system.h"

class App;

// "$XDG_STATE_HOME/sonomarkrix", else "~/.local/state/sonomarkrix"; empty when neither is known.
std::string DefaultStateFolder();

// The list of a document as the recovery file holds it.
RecoveredList RecoveredListOf(const App& app);

class RecoveryKeeper {
public:
    RecoveryKeeper(FileSystemPort& files, std::string folder);
    ~RecoveryKeeper();
    RecoveryKeeper(const RecoveryKeeper&) = delete;
    RecoveryKeeper& operator=(const RecoveryKeeper&) = delete;

    // False when the folder cannot be used (a link, another user's): then nothing is kept.
    bool Active() const { return lock_ != nullptr; }
    const std::string& OwnFile() const { return own_; }

    // The newest list an instance that is not running any more left, claimed so that no
    // other instance offers it meanwhile; nullopt when there is none. The claimed file
    // stays until this instance writes its own copy, which replaces it.
    std::optional<RecoveredList> ClaimLeftover();
    const std::string& ClaimedFile() const { return claimed_; }

    // After a change of the document: written when it is edited and differs from the
    // copy written last, removed when it is not edited (written, discarded). `force`
    // writes at once whatever the version.
    void Update(const App& app, bool force = false);
    // The normal end: the copy goes. A signal's end keeps it for the next start.
    void End(bool keep);

private:
    void DropClaimed();
    FileSystemPort& files_;
    std::string folder_;
    std::string id_;
    std::string own_;
    std::unique_ptr<RiffFile> lock_;
    std::string claimed_;
    std::unique_ptr<RiffFile> claimedLock_;
    bool written_ = false;
    uint64_t writtenVersion_ = 0;
    bool ended_ = false;
};
