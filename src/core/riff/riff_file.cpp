/*
 * Opens regular files through several entry points that differ in what they refuse, and hands each
 * one out as an object that owns its descriptor. An open of an existing file gets the descriptor
 * first and then judges it with fstat, so the file that was checked is the file that is used.
 * Locks hang on that descriptor and end when the object is closed or destroyed. The file-system
 * object itself keeps no state, so one instance serves the whole program.
 */
#include "riff/riff_file.h"

// The local file system through POSIX descriptors: one descriptor serves the reads,
// writes, length changes and syncs of a write, and carries its lock.
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "base/atomic_file.h"
#include "base/fd_io.h"
#include "base/paths.h"

namespace {

// Another program holds a lock on the file: a whole-file lock (flock) or a record lock
// (lockf, fcntl), which are separate on Linux and each seen only by its own kind. Both
// are taken here, for this descriptor's lifetime. A file system without locks (ENOLCK,
// ENOTSUP, EINVAL) still lets the write go on.
bool HeldElsewhere(int fd)
{
    // LOCK_NB makes a conflict come back at once as EWOULDBLOCK; any other errno falls through to
    // the second kind of lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return true;
#ifdef F_OFD_SETLK
    // The empty braces also set l_pid to 0, which F_OFD_SETLK demands. Such a lock belongs to the
    // open file, so closing another descriptor of the same file in this process does not drop it,
    // as it would a plain F_SETLK lock.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;  // the whole file, however it grows
    // A conflict may be reported as either errno, so both count as held.
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0 && (errno == EAGAIN || errno == EACCES))
        return true;
#endif
    return false;
}

// Shared locks of both kinds, for a read: false while a writer holds either.
bool SharedLockTaken(int fd)
{
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return false;
#ifdef F_OFD_SETLK
    struct flock lock {};
    lock.l_type = F_RDLCK;
    // l_start and l_len stay 0 from the braces, which covers the whole file as above.
    lock.l_whence = SEEK_SET;
    // When the second lock is refused, the flock just taken is given back, so that a waiting
    // reader does not keep writers out between its tries.
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0 && (errno == EAGAIN || errno == EACCES)) {
        ::flock(fd, LOCK_UN);
        return false;
    }
#endif
    return true;
}

// How long a read waits for a writer to finish, in steps of 10 ms.
constexpr int SharedLockSteps = 200;

// Owns fd_ until Close, and the destructor closes what is still open. Reads and seeks share the
// descriptor's one file position.
class LocalFile : public RiffFile {
public:
    explicit LocalFile(int fd) : fd_(fd) {}
    ~LocalFile() override { Close(); }

    // A single read may return less than asked, so the loop runs until count is reached, the file
    // ends or an error stops it. With 6 bytes left and count 10, the first read gives 6, the
    // second 0, and the result is 6. A short result alone does not tell the end from a failure;
    // HadReadError does.
    size_t Read(void* buffer, size_t count) override
    {
        size_t done = 0;
        while (done < count) {
            ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, count - done);
            // A signal came before any byte was read: this is no error, and the same read is tried
            // again.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                readError_ = true;
            if (n <= 0)
                break;
            done += size_t(n);
        }
        return done;
    }
    bool Write(const void* buffer, size_t count) override { return WriteAll(fd_, buffer, count); }
    bool Seek(int64_t position) override
    {
        // A position past the end is accepted; a read there returns 0 bytes.
        return position >= 0 && ::lseek(fd_, off_t(position), SEEK_SET) == off_t(position);
    }
    int64_t Tell() override { return int64_t(::lseek(fd_, 0, SEEK_CUR)); }
    int64_t Length() override
    {
        struct stat st;
        // Asking fstat instead of seeking to the end leaves the file position where it is.
        return ::fstat(fd_, &st) == 0 ? int64_t(st.st_size) : -1;
    }
    bool Flush() override { return fd_ >= 0; }  // writes are not buffered here
    bool Close() override
    {
        if (fd_ < 0)
            return true;
        int fd = fd_;
        // Cleared before the close, so that a second Close or the destructor cannot close a number
        // that may by then belong to another open file.
        fd_ = -1;
        return ::close(fd) == 0;
    }
    // A length beyond the end grows the file with zeros. The file position does not move.
    bool Truncate(int64_t length) override { return length >= 0 && ::ftruncate(fd_, off_t(length)) == 0; }
    bool Sync() override { return ::fsync(fd_) == 0; }
    FileIdentity Identity() override
    {
        struct stat st;
        if (::fstat(fd_, &st) != 0)
            return {};
        // Device and inode together name the file whatever path led to it.
        return {uint64_t(st.st_dev), uint64_t(st.st_ino)};
    }

    bool HadReadError() override { return readError_; }
    int Descriptor() const { return fd_; }
    FileFacts Facts() override
    {
        struct stat st;
        if (::fstat(fd_, &st) != 0)
            return {false, 0, 0, 0};
        // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits:
        // mode 0100644 gives 0644.
        return {S_ISREG(st.st_mode), uint32_t(st.st_uid), uint32_t(st.st_mode & 07777), uint64_t(st.st_nlink)};
    }

private:
    int fd_;
    // Set by Read and not cleared again, so one question after many reads is enough.
    bool readError_ = false;
};

class LocalFileSystem : public FileSystemPort {
public:
    std::unique_ptr<RiffFile> Open(const std::string& path, bool readWrite, OpenError* error) override
    {
        OpenError dummy;
        // The caller may pass no error pointer; the reasons then go to a local, and the code below
        // needs no null checks.
        OpenError& why = error ? *error : dummy;
        why = OpenError::None;
        // Non-blocking, so that opening a FIFO cannot wait for a writer; a non-regular
        // file is refused before anything is read from it.
        int fd = ::open(path.c_str(), (readWrite ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            // ENXIO comes from opening a socket, EISDIR from opening a folder for writing. A
            // folder opened for reading succeeds here and is refused by the fstat below.
            why = (errno == ENXIO || errno == EISDIR) ? OpenError::NotRegular : OpenError::CannotOpen;
            return nullptr;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            why = S_ISREG(st.st_mode) ? OpenError::CannotOpen : OpenError::NotRegular;
            ::close(fd);
            return nullptr;
        }
        // Non-blocking mode was wanted for the open alone; the other status flags are kept.
        int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            ::close(fd);
            why = OpenError::CannotOpen;
            return nullptr;
        }
        // Only an open for writing takes the exclusive locks; they pass to the LocalFile along
        // with the descriptor.
        if (readWrite && HeldElsewhere(fd)) {
            why = OpenError::Locked;
            ::close(fd);
            return nullptr;
        }
        return std::make_unique<LocalFile>(fd);
    }
    std::unique_ptr<RiffFile> OpenReadShared(const std::string& path, OpenError* error) override
    {
        auto file = Open(path, false, error);
        if (!file)
            return nullptr;
        // Open makes nothing but LocalFile objects, so the cast holds.
        const int fd = static_cast<LocalFile&>(*file).Descriptor();
        for (int step = 0; !SharedLockTaken(fd); ++step) {
            // The first try comes without a wait; after 200 waits of 10 ms, about 2 seconds, the
            // read gives up. Returning destroys the file and so closes the descriptor.
            if (step == SharedLockSteps) {
                if (error)
                    *error = OpenError::Locked;
                return nullptr;
            }
            ::usleep(10000);
        }
        return file;
    }
    std::unique_ptr<RiffFile> OpenNoFollow(const std::string& path, OpenError* error) override
    {
        OpenError dummy;
        OpenError& why = error ? *error : dummy;
        why = OpenError::None;
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            // With O_NOFOLLOW, a symbolic link as the last part of the path fails with ELOOP.
            // Links in the folders before it are still followed.
            why = (errno == ELOOP || errno == ENXIO || errno == EISDIR) ? OpenError::NotRegular
                                                                         : OpenError::CannotOpen;
            return nullptr;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            why = OpenError::NotRegular;
            ::close(fd);
            return nullptr;
        }
        return std::make_unique<LocalFile>(fd);
    }
    uint32_t User() override { return uint32_t(::geteuid()); }
    std::unique_ptr<RiffFile> OpenOwnForWriting(const std::string& path) override
    {
        const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        struct stat st;
        if (fd < 0)
            return nullptr;
        // Only a regular file of this user with a single name passes: with a link count of 1, a
        // write cannot change a file that is also known under another name.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) {
            ::close(fd);
            return nullptr;
        }
        return std::make_unique<LocalFile>(fd);
    }
    std::string UserName(uint32_t user) override
    {
        struct passwd entry, *found = nullptr;
        char buffer[4096];
        // An unknown user also returns 0 but leaves found null, hence both tests. Without a name,
        // the number itself is returned as text.
        if (::getpwuid_r(uid_t(user), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
            return found->pw_name;
        return std::to_string(user);
    }
    std::string JournalFolder(std::string& reason, bool make) override
    {
        const std::string state = UserFolder("XDG_STATE_HOME", ".local/state");
        if (state.empty()) {
            reason = "neither XDG_STATE_HOME nor HOME is set";
            return {};
        }
        const std::string folder = state + "/journals";
        // The state folder comes first, since the journal folder lies inside it. An empty result
        // means there is no usable folder.
        return MakePrivateFolder(state, reason, make) && MakePrivateFolder(folder, reason, make) ? folder
                                                                                              : std::string();
    }
    std::unique_ptr<RiffFile> CreateNew(const std::string& path, OpenError* error) override
    {
        // O_EXCL fails on any existing name, even a dangling link, so success means that this call
        // created the file. Mode 0600 keeps it to its owner.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (error)
                *error = errno == EEXIST ? OpenError::Exists : OpenError::CannotOpen;
            return nullptr;
        }
        if (error)
            *error = OpenError::None;
        return std::make_unique<LocalFile>(fd);
    }
    bool Exists(const std::string& path) override
    {
        struct stat st;
        // lstat does not follow a link, so a dangling one still counts as a taken name. IdentityOf
        // follows links and describes the target.
        return ::lstat(path.c_str(), &st) == 0;
    }
    bool IdentityOf(const std::string& path, FileIdentity& identity) override
    {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0)
            return false;
        identity = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
        return true;
    }
    bool Remove(const std::string& path) override { return ::unlink(path.c_str()) == 0; }
    bool Rename(const std::string& from, const std::string& to) override
    {
        // An existing target is replaced in one step.
        return ::rename(from.c_str(), to.c_str()) == 0;
    }
    bool SyncFolder(const std::string& path) override { return SyncFolderOf(path); }
};

}  // namespace

FileSystemPort& LocalFiles()
{
    static LocalFileSystem files;
    return files;
}

bool ReadExactly(RiffFile& file, void* buffer, size_t count)
{
    // On false, the buffer may already be partly filled.
    return file.Read(buffer, count) == count;
}
