/*
 * Replaces files without following a link the rule forbids. A Walk goes down the path one folder
 * descriptor at a time and hands over a Place, the open folder with the last name in it. Prepare
 * checks that Place and makes a temporary there, which FileReplacement fills, syncs and renames
 * within the same folder descriptor. If the folder refuses the temporary, WriteFileAtomically
 * rewrites the file in place instead. The folder sync after a rename goes through a per-thread
 * chain of groups, which may put it off.
 */
#include "base/atomic_file.h"

#include "base/fd_io.h"
#include "base/paths.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {
#ifdef O_PATH
// Such a descriptor serves only as a base for the *at calls and fstat, so a folder that may be
// searched but not listed can still be walked. It cannot be synced, which is why the sync code
// opens "." again for reading.
constexpr int WalkFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int WalkFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
constexpr int MaxLinks = 40;  // as the kernel's own walk

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other) {
            Reset();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    ~Fd() { Reset(); }
    int Get() const { return fd_; }
    bool Ok() const { return fd_ >= 0; }
    // False when the system reports a failure at the close (a write that did not land).
    bool Close()
    {
        const int fd = fd_;
        // Forgotten before the close, even a failing one: the number may soon belong to another
        // file, and the destructor must not close it a second time.
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }
    void Reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// Read once, before any thread could race a umask(0) of ours.
const mode_t UserMask = [] {
    // The mask can be read only by setting it, so it is 0 for the whole process until the next
    // line puts it back.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}();

// Where a path ends: its folder, open, and the last name in it, every link on the way
// followed by the rule.
struct Place {
    // Run takes an open descriptor here as the sign that the walk has reached its end.
    Fd Folder;
    std::string Name;
    bool Exists = false;
    struct stat Old {};
};

struct Refusal {
    WriteOutcome Outcome = WriteOutcome::OpenFailed;
    std::string Reason;
};

std::deque<std::string> PartsOf(const std::string& path)
{
    std::deque<std::string> parts;
    size_t start = 0;
    // "<=" lets a trailing slash give its empty part: in "a/b/" the last round starts at 4, the
    // size, and adds "". The result thus has at least one part, even for an empty path.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    // "a/b/" names the folder b: kept as an empty last part.
    while (parts.size() > 1 && parts.front().empty())
        parts.pop_front();
    return parts;
}

// Returns false in every case, so a caller can record the error and leave in one statement.
bool Fail(Refusal& why, int err)
{
    why = {WriteOutcome::OpenFailed, std::strerror(err)};
    return false;
}

// The kernel's rule for links in shared folders, everywhere: a link is trusted only when
// its owner could have replaced the file anyway.
bool MayFollow(const struct stat& link, int folder)
{
    struct stat f;
    if (::fstat(folder, &f) != 0)
        return false;
    // In a folder of root's, user 1000 may follow links owned by 1000 or by root, but not one
    // owned by 1001.
    return link.st_uid == ::geteuid() || link.st_uid == f.st_uid || link.st_uid == 0;
}

// Keeps the current folder and a queue of the parts still to come. A link's text goes to the front
// of that queue, so nested links need no recursion. The link count is not reset, and a finished
// walk has given its folder away: use a new Walk for each path.
class Walk {
public:
    // Follows the link `name` in the current folder: its text takes the link's place.
    bool FollowLink(const std::string& name, const struct stat& st, Refusal& why)
    {
        const std::string shown = shown_ + name;
        if (!MayFollow(st, folder_.Get())) {
            why = {WriteOutcome::LinkOfOtherUser,
                   "'" + shown + "' is a link of another user; nothing has been written"};
            return false;
        }
        // Counted over the whole path: the 40th link is still followed, the 41st ends the walk,
        // which also stops links that point in a circle.
        if (++links_ > MaxLinks)
            return Fail(why, ELOOP);
        // One byte more than the link's stated length, so that a full buffer shows the text may
        // have been cut: a length of 5 gives 6 bytes, and reading 6 is refused. Some links, as in
        // /proc, state a length of 0 and get room for 256.
        std::string target(size_t(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        const ssize_t n = ::readlinkat(folder_.Get(), name.c_str(), target.data(), target.size());
        if (n < 0)
            return Fail(why, errno);
        if (size_t(n) >= target.size())
            return Fail(why, ENAMETOOLONG);  // grew since it was looked at
        target.resize(size_t(n));
        std::deque<std::string> more = PartsOf(target);
        // An absolute text starts again at the root; a relative one goes on from the folder that
        // holds the link, which is still the current one.
        if (!target.empty() && target[0] == '/' && !Start("/", why))
            return false;
        // Pushed from the back so that the order holds: "x/y" before a waiting "b" leaves x, y, b.
        for (auto it = more.rbegin(); it != more.rend(); ++it)
            parts_.push_front(*it);
        return true;
    }

    bool Start(const std::string& path, Refusal& why)
    {
        const bool absolute = !path.empty() && path[0] == '/';
        folder_ = Fd(::open(absolute ? "/" : ".", WalkFlags));
        shown_ = absolute ? "/" : "";
        if (!folder_.Ok())
            return Fail(why, errno);
        return true;
    }

    bool Run(const std::string& path, Place& place, Refusal& why)
    {
        if (path.empty())
            return Fail(why, ENOENT);
        if (!Start(path, why))
            return false;
        parts_ = PartsOf(path);
        while (!parts_.empty()) {
            const std::string part = parts_.front();
            parts_.pop_front();
            // Taken before Step, which may refill the queue. A link as the last part leaves Place
            // empty, so the loop goes on with the link's own parts.
            const bool last = parts_.empty();
            if (!Step(part, last, place, why))
                return false;
            if (last && place.Folder.Ok())
                return true;
        }
        return Fail(why, ENOENT);
    }

private:
    // True with Place filled ends the walk, true without it means go on, and false leaves the
    // cause in `why`.
    bool Step(const std::string& part, bool last, Place& place, Refusal& why)
    {
        // In the middle of a path an empty part or "." changes nothing. At the end all three name
        // a folder, which cannot be replaced by a file. A ".." is opened from the current folder,
        // so after a link it leads to the parent of the link's target, not back to where the link
        // lies.
        if (part.empty() || part == "." || part == "..") {
            if (last) {
                why = {WriteOutcome::OpenFailed, "it is a folder"};
                return false;
            }
            if (part == "..")
                return Enter(part, why);
            return true;
        }
        struct stat st;
        if (::fstatat(folder_.Get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // Only a missing last name is allowed, as a file yet to be made; a missing folder on
            // the way is an error.
            if (errno != ENOENT || !last)
                return Fail(why, errno);
            place = {std::move(folder_), part, false, {}};
            return true;
        }
        if (S_ISLNK(st.st_mode))
            return FollowLink(part, st, why);
        if (!last)
            return Enter(part, why);
        place = {std::move(folder_), part, true, st};
        return true;
    }

    bool Enter(const std::string& part, Refusal& why)
    {
        // If the name became a link after Step looked at it, this open fails instead of following
        // it unchecked.
        Fd next(::openat(folder_.Get(), part.c_str(), WalkFlags | O_NOFOLLOW));
        if (!next.Ok())
            return Fail(why, errno);
        folder_ = std::move(next);
        shown_ += part + "/";
        return true;
    }

    Fd folder_;
    std::string shown_;
    std::deque<std::string> parts_;
    int links_ = 0;
};

// Uses up the source, which has no way back to its start; an empty piece is the end, so no piece
// before it may be empty.
bool WriteAllOf(int fd, const ByteSource& next)
{
    for (std::string_view piece = next(); !piece.empty(); piece = next())
        if (!WriteAll(fd, piece.data(), piece.size()))
            return false;
    return true;
}

// A new name beside `name`, made without following links; -1 with errno on failure.
int MakeTemporary(int folder, const std::string& name, std::string& temp, mode_t mode)
{
    std::random_device random;
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // A name near the file system's limit gets a shorter temporary one, never a failure.
    const std::string pattern = WithSuffix(name, ".XXXXXX");
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = pattern;
        // Only the last six characters vary. The array's size counts its closing zero, hence the
        // minus one, which leaves 62 letters and digits.
        for (size_t i = temp.size() - 6; i < temp.size(); ++i)
            temp[i] = letters[random() % (sizeof letters - 1)];
        // O_EXCL refuses a name that exists in any form, even a link to nothing, so the descriptor
        // is for a file made by this call.
        int fd = ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // Only a taken name is worth another try. Other errors go out with errno untouched,
        // because Prepare chooses its way by it.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Reads from the descriptor's current position and appends. After a failure `bytes` holds what
// came before it.
bool ReadAllFrom(int fd, std::string& bytes)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(buffer, size_t(n));
    }
}

bool WriteFrom(int fd, off_t at, const ByteSource& next, off_t& end)
{
    if (::lseek(fd, at, SEEK_SET) != at || !WriteAllOf(fd, next))
        return false;
    end = ::lseek(fd, 0, SEEK_CUR);
    // The cut removes the tail of a longer old file: 60 new bytes over 100 old ones leave a length
    // of 60. The sync comes last so that it covers the new length too.
    return end >= 0 && ::ftruncate(fd, end) == 0 && ::fsync(fd) == 0;
}

// A folder we may not create files in can still hold a writable file: it is rewritten in
// place, its old bytes kept in memory and put back when the write fails.
WriteOutcome WriteInPlace(const Place& place, const ByteSource& next, std::string& reason)
{
    // Opened for reading as well, since the old bytes are saved first. O_NONBLOCK keeps a FIFO
    // from holding up the open; the type is then checked on the descriptor, so a later change of
    // the name cannot matter.
    Fd fd(::openat(place.Folder.Get(), place.Name.c_str(),
                   O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666));
    struct stat st;
    if (!fd.Ok() || ::fstat(fd.Get(), &st) != 0) {
        reason = std::strerror(errno);
        return WriteOutcome::OpenFailed;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = "it is not a regular file (a FIFO, device or socket)";
        return WriteOutcome::OpenFailed;
    }
    std::string old;
    // Must succeed before the first write: until here the file is untouched, and a failure is
    // reported as OpenFailed.
    if (!ReadAllFrom(fd.Get(), old)) {
        reason = std::strerror(errno);
        return WriteOutcome::OpenFailed;
    }
    off_t end = 0;
    errno = 0;
    if (!WriteFrom(fd.Get(), 0, next, end)) {
        // Taken before the old bytes are put back, as those calls may overwrite errno. EIO stands
        // in when the failing step set none.
        reason = std::strerror(errno ? errno : EIO);
        // The old bytes fit where they were; a failure now is past repair.
        WriteFrom(fd.Get(), 0, WholeBytes(old), end);
        return WriteOutcome::WriteFailed;
    }
    if (!fd.Close()) {
        reason = std::strerror(errno);
        return WriteOutcome::WriteFailed;
    }
    return WriteOutcome::Written;
}

// The old file's owner where we may give it (root writing a user's file), then its mode;
// set-id bits only while the owner is the old one.
void KeepOwnerAndMode(int fd, const Place& place)
{
    // The temporary was made with 0600, closed to others until now. fchmod does not apply the
    // umask, so it is taken off by hand: with 022 the file gets 0644.
    if (!place.Exists) {
        ::fchmod(fd, 0666 & ~UserMask);
        return;
    }
    const struct stat& old = place.Old;
    // When the owner may not be given away, the group alone is tried. This comes before the mode
    // because a change of owner can clear the set-id bits.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            (void)!::fchown(fd, uid_t(-1), old.st_gid);
    struct stat now;
    // The owner is read back rather than inferred from fchown. An old mode of 04755 stays so under
    // the old owner and becomes 0755 under another.
    const bool sameOwner = ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid;
    ::fchmod(fd, old.st_mode & (sameOwner ? 07777 : 0777));
}

// The innermost group living on this thread, null when there is none; outer_ links it to those
// around it.
thread_local DeferredFolderSyncs* ActiveSyncs = nullptr;
// Folders kept open at most by a group; then the ones so far are synced.
constexpr size_t MaxDeferredFolders = 64;

}  // namespace

// Declared outside the unnamed namespace, so that it is the function the header makes a friend of
// DeferredFolderSyncs.
bool DeferFolderSync(int folder);

namespace {
void SyncFolder(int folder)
{
    if (DeferFolderSync(folder))
        return;
    Fd readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable.Ok())
        ::fsync(readable.Get());
}
}  // namespace

// Keeps the folder for the group's sync; false when no group is active (or the folder
// cannot be kept open), so the caller syncs it now.
bool DeferFolderSync(int folder)
{
    DeferredFolderSyncs* group = ActiveSyncs;
    while (group && group->outer_)
        group = group->outer_;
    if (!group)
        return false;
    struct stat st;
    if (::fstat(folder, &st) != 0)
        return false;
    // Compared by device and inode, so one folder reached by two paths is kept and synced once.
    for (const auto& kept : group->folders_)
        if (kept.Device == uint64_t(st.st_dev) && kept.Inode == uint64_t(st.st_ino))
            return true;
    // A 65th folder first syncs and closes the 64 kept so far, which bounds the open descriptors.
    if (group->folders_.size() >= MaxDeferredFolders)
        group->SyncNow();
    // The group needs a descriptor of its own: the caller's closes with its Place, before the
    // group ends.
    const int readable = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable < 0)
        return false;
    group->folders_.push_back({uint64_t(st.st_dev), uint64_t(st.st_ino), readable});
    return true;
}

DeferredFolderSyncs::DeferredFolderSyncs() : outer_(ActiveSyncs) { ActiveSyncs = this; }

// Groups must end in the reverse order of their making, as locals do, or ActiveSyncs would point
// at a dead one. Folders collect in the outermost group, so an inner one has none to sync here.
DeferredFolderSyncs::~DeferredFolderSyncs()
{
    SyncNow();
    ActiveSyncs = outer_;
}

bool DeferredFolderSyncs::SyncNow()
{
    bool ok = true;
    for (const Folder& folder : folders_) {
        // fsync stands before "&& ok" so that every folder is still synced after one has failed.
        ok = ::fsync(folder.Descriptor) == 0 && ok;
        ::close(folder.Descriptor);
    }
    folders_.clear();
    return ok;
}

WriteOutcome WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& reason)
{
    return WriteFileAtomically(path, WholeBytes(bytes), reason);
}

struct FileReplacementState {
    Place Target;
    // In a FileReplacement, a name here means a temporary still to be removed; Commit empties it
    // whether it succeeds or fails.
    std::string Temp;
    Fd File;
    int Error = 0;  // the first failed write's
};

namespace {
// Resolves and checks the target and makes its temporary. `noNewFile`: only the folder
// refused the temporary, so a writable target can still be written in place.
std::unique_ptr<FileReplacementState> Prepare(const std::string& path, Refusal& why, bool& noNewFile)
{
    noNewFile = false;
    auto state = std::make_unique<FileReplacementState>();
    Place& place = state->Target;
    if (!Walk().Run(path, place, why))
        return nullptr;
    const int folder = place.Folder.Get();
    if (place.Exists && !S_ISREG(place.Old.st_mode)) {
        why = {WriteOutcome::OpenFailed,
               S_ISDIR(place.Old.st_mode) ? "it is a folder" : "it is not a regular file (a FIFO, device or socket)"};
        return nullptr;
    }
    // A file the user made read-only stays as it is, though its folder may allow a rename.
    if (place.Exists && ::faccessat(folder, place.Name.c_str(), W_OK, 0) != 0) {
        Fail(why, errno);
        return nullptr;
    }
    state->File = Fd(MakeTemporary(folder, place.Name, state->Temp, 0600));
    if (!state->File.Ok()) {
        const int err = errno;
        // Only a refusal of permission opens the way to rewriting in place. A full disk, for one,
        // does not: the old file is then left alone.
        noNewFile = err == EACCES || err == EPERM;
        Fail(why, err);
        // The state goes back without a temporary, for its Target alone. It must not be given to a
        // FileReplacement, whose destructor would try to remove the name left in Temp.
        return noNewFile ? std::move(state) : nullptr;
    }
    KeepOwnerAndMode(state->File.Get(), place);
    return state;
}
}  // namespace

std::unique_ptr<FileReplacement> FileReplacement::Begin(const std::string& path, WriteOutcome& outcome,
                                                        std::string& reason)
{
    Refusal why;
    bool noNewFile = false;
    auto state = Prepare(path, why, noNewFile);
    // There is no rewriting in place on this way: a folder that takes no new file is a refusal
    // here.
    if (!state || noNewFile) {
        outcome = why.Outcome;
        reason = why.Reason;
        return nullptr;
    }
    // Says only that nothing was refused; no byte has been written yet.
    outcome = WriteOutcome::Written;
    return std::make_unique<FileReplacement>(std::move(state));
}

FileReplacement::FileReplacement(std::unique_ptr<FileReplacementState> state) : state_(std::move(state)) {}

FileReplacement::~FileReplacement()
{
    if (state_ && !state_->Temp.empty()) {
        state_->File.Reset();
        ::unlinkat(state_->Target.Folder.Get(), state_->Temp.c_str(), 0);
    }
}

bool FileReplacement::Write(const void* bytes, size_t count)
{
    // The first failure sticks: later pieces are dropped, and Commit reports that first error
    // instead of renaming a file with a gap.
    if (state_->Error != 0)
        return false;
    errno = 0;
    if (WriteAll(state_->File.Get(), bytes, count))
        return true;
    state_->Error = errno ? errno : EIO;
    return false;
}

// Still owned by the replacement, which syncs and closes it in Commit, so the caller must not
// close it. Failures of writes made through it do not reach Error; the caller has to notice them
// before Commit.
int FileReplacement::Descriptor() const { return state_->File.Get(); }

// Call it once, as it closes the file. The bytes are synced before the rename, or a crash could
// leave the new name with missing contents. After an earlier failure the sync and the rename are
// skipped, but the file is still closed, and the first error is the one reported.
WriteOutcome FileReplacement::Commit(std::string& reason)
{
    FileReplacementState& s = *state_;
    const int folder = s.Target.Folder.Get();
    int err = s.Error;
    if (err == 0 && ::fsync(s.File.Get()) != 0)
        err = errno;
    if (!s.File.Close() && err == 0)
        err = errno;
    if (err == 0 && ::renameat(folder, s.Temp.c_str(), folder, s.Target.Name.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlinkat(folder, s.Temp.c_str(), 0);
        s.Temp.clear();
        reason = std::strerror(err);
        return WriteOutcome::WriteFailed;
    }
    s.Temp.clear();
    SyncFolder(folder);
    return WriteOutcome::Written;
}

WriteOutcome WriteFileAtomically(const std::string& path, const ByteSource& next, std::string& reason)
{
    Refusal why;
    bool noNewFile = false;
    auto state = Prepare(path, why, noNewFile);
    // Tested before the null check because the state is present in this case. The source has not
    // been asked for anything yet, so the rewrite gets it from its first piece.
    if (noNewFile)
        return WriteInPlace(state->Target, next, reason);
    if (!state) {
        reason = why.Reason;
        return why.Outcome;
    }
    FileReplacement replacement(std::move(state));
    // A failed write only ends the loop; Commit then removes the temporary and gives the reason.
    for (std::string_view piece = next(); !piece.empty(); piece = next())
        if (!replacement.Write(piece.data(), piece.size()))
            break;
    return replacement.Commit(reason);
}

bool MakePrivateFolder(const std::string& path, std::string& reason, bool make)
{
    if (path.empty()) {
        reason = std::strerror(ENOENT);
        return false;
    }
    // Missing parents are made as the folder itself: closed to others.
    for (size_t slash = path.find('/', 1); make && slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    // The results of mkdir are not looked at, since a folder that exists is the usual case; the
    // open below decides. For "/a/b/c" the loop makes /a and /a/b, and this makes the last.
    if (make)
        ::mkdir(path.c_str(), 0700);
    Fd folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!folder.Ok() || ::fstat(folder.Get(), &st) != 0) {
        reason = "'" + path + "' " + (errno == ELOOP || errno == ENOTDIR ? "is not a folder" : std::strerror(errno));
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        reason = "'" + path + "' belongs to another user";
        return false;
    }
    // Any right of group or others counts, even reading: 0755 becomes 0700. Done through the
    // descriptor, so it changes the very folder whose owner was checked.
    if ((st.st_mode & 077) != 0 && ::fchmod(folder.Get(), 0700) != 0) {
        reason = "'" + path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

WriteOutcome CheckLinksOnTheWay(const std::string& path, std::string& reason)
{
    Place place;
    Refusal why;
    // Other failures, such as a missing folder, count as Written here and are left for the later
    // open to report.
    if (!Walk().Run(path, place, why) && why.Outcome == WriteOutcome::LinkOfOtherUser) {
        reason = why.Reason;
        return why.Outcome;
    }
    return WriteOutcome::Written;
}

bool ReadFileByTheRule(const std::string& path, std::string& bytes, std::string& reason)
{
    bytes.clear();
    Place place;
    Refusal why;
    if (!Walk().Run(path, place, why)) {
        reason = why.Reason;
        return false;
    }
    // The walk also succeeds for a missing last name; this open then fails and gives the system's
    // reason.
    Fd fd(::openat(place.Folder.Get(), place.Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st;
    if (!fd.Ok() || ::fstat(fd.Get(), &st) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
        return false;
    }
    if (!ReadAllFrom(fd.Get(), bytes)) {
        reason = std::strerror(errno);
        // Drops what was read before the error, so a failure never hands out part of a file.
        bytes.clear();
        return false;
    }
    return true;
}

unsigned NewFileMode() { return 0666 & ~UserMask; }
