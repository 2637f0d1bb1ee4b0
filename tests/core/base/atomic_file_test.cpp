// The one door for whole-file writes: links followed only when their owner could have
// replaced the file anyway, the temporary beside the file actually replaced, nothing
// else touched.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/atomic_file.h"
#include "fakes.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t Other = 65534;     // the user who plants links
constexpr uid_t Neighbour = 65533;  // owns a shared folder of neither

std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Put(const fs::path& p, const std::string& bytes)
{
    std::ofstream(p, std::ios::binary) << bytes;
}

struct Tree {
    fs::path Root;
    Tree()
    {
        char name[] = "/tmp/smx-door-XXXXXX";
        Root = ::mkdtemp(name);
        ::chmod(Root.c_str(), 0755);
        fs::create_directory(Root / "private");
        ::chmod((Root / "private").c_str(), 0700);
        Put(Root / "private" / "victim", "old");
        fs::create_directory(Root / "shared");
    }
    ~Tree() { fs::remove_all(Root); }
    fs::path Shared() const { return Root / "shared"; }
    fs::path Victim() const { return Root / "private" / "victim"; }
    // Leftovers of a write: every name in the tree.
    int Names() const
    {
        int n = 0;
        for (auto it = fs::recursive_directory_iterator(Root); it != fs::recursive_directory_iterator(); ++it)
            ++n;
        return n;
    }
};

enum class Target { File, Missing, Folder, Fifo };

struct LinkCase {
    const char* Name;
    bool Sticky;           // the shared folder is mode 1777, else 0755
    uid_t FolderOwner;     // of the shared folder (0: the user running the test)
    uid_t LinkOwner;
    Target Points;         // what the link names
    bool InComponent;      // the link is a folder on the way, not the final name
    WriteOutcome Expected;
};

const LinkCase LinkCases[] = {
    {"own link", true, Neighbour, 0, Target::File, false, WriteOutcome::Written},
    {"folder owner's link", true, Other, Other, Target::File, false, WriteOutcome::Written},
    {"another user's link in a sticky folder", true, Neighbour, Other, Target::File, false,
     WriteOutcome::LinkOfOtherUser},
    {"another user's link in a folder of theirs others may write", false, Neighbour, Other, Target::File, false,
     WriteOutcome::LinkOfOtherUser},
    {"own link in a path component", true, Neighbour, 0, Target::File, true, WriteOutcome::Written},
    {"another user's link in a path component", true, Neighbour, Other, Target::File, true,
     WriteOutcome::LinkOfOtherUser},
    {"own dangling link", true, Neighbour, 0, Target::Missing, false, WriteOutcome::Written},
    {"another user's dangling link", true, Neighbour, Other, Target::Missing, false, WriteOutcome::LinkOfOtherUser},
    {"own link to a folder", true, Neighbour, 0, Target::Folder, false, WriteOutcome::OpenFailed},
    {"own link to a FIFO", true, Neighbour, 0, Target::Fifo, false, WriteOutcome::OpenFailed},
};

TEST(AtomicFile, LinksAreFollowedOnlyWhenTheirOwnerCouldReplaceTheFileAnyway)
{
    for (const LinkCase& c : LinkCases) {
        SCOPED_TRACE(c.Name);
        const bool needsOthers = c.FolderOwner != 0 || c.LinkOwner != 0;
        if (needsOthers && ::geteuid() != 0) {
            std::cout << "skipped (needs root to make files of other users): " << c.Name << "\n";
            continue;
        }
        Tree t;
        ::chmod(t.Shared().c_str(), c.Sticky ? 01777 : 0777);
        ASSERT_EQ(::chown(t.Shared().c_str(), c.FolderOwner ? c.FolderOwner : ::geteuid(), 0), 0);
        fs::path pointed = t.Victim();
        if (c.Points == Target::Missing)
            pointed = t.Root / "private" / "new";
        if (c.Points == Target::Folder)
            pointed = t.Root / "private";
        if (c.Points == Target::Fifo) {
            pointed = t.Root / "private" / "fifo";
            ASSERT_EQ(::mkfifo(pointed.c_str(), 0600), 0);
        }
        fs::path link = t.Shared() / "song.smx";
        fs::path written = link;
        if (c.InComponent) {
            link = t.Shared() / "dir";
            pointed = t.Root / "private";
            written = link / "victim";
        }
        fs::create_symlink(pointed, link);
        ASSERT_EQ(::lchown(link.c_str(), c.LinkOwner ? c.LinkOwner : ::geteuid(), 0), 0);
        const int namesBefore = t.Names();

        std::string reason;
        const WriteOutcome outcome = WriteFileAtomically(written.string(), "new", reason);

        EXPECT_EQ(outcome, c.Expected) << reason;
        EXPECT_TRUE(fs::is_symlink(link)) << "the link itself is never replaced";
        const bool wrote = c.Expected == WriteOutcome::Written;
        if (c.Points == Target::File) {
            EXPECT_EQ(Slurp(t.Victim()), wrote ? "new" : "old");
        }
        if (c.Points == Target::Missing) {
            EXPECT_EQ(fs::exists(pointed), wrote);
        }
        EXPECT_EQ(t.Names(), namesBefore + (wrote && c.Points == Target::Missing ? 1 : 0)) << "no temporary left";
        if (c.Expected == WriteOutcome::LinkOfOtherUser) {
            EXPECT_EQ(reason, "'" + link.string() + "' is a link of another user; nothing has been written");
        }
    }
}

TEST(AtomicFile, AChainOfLinksIsCheckedAtEveryLink)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make links of other users";
    Tree t;
    ::chmod(t.Shared().c_str(), 01777);
    ASSERT_EQ(::chown(t.Shared().c_str(), Neighbour, 0), 0);
    fs::create_symlink(t.Victim(), t.Shared() / "planted");
    ASSERT_EQ(::lchown((t.Shared() / "planted").c_str(), Other, 0), 0);
    fs::create_symlink(t.Shared() / "planted", t.Root / "mine");
    std::string reason;
    EXPECT_EQ(WriteFileAtomically((t.Root / "mine").string(), "new", reason), WriteOutcome::LinkOfOtherUser);
    EXPECT_EQ(Slurp(t.Victim()), "old");

    // A loop ends as an error, not a hang.
    fs::create_symlink(t.Root / "b", t.Root / "a");
    fs::create_symlink(t.Root / "a", t.Root / "b");
    EXPECT_EQ(WriteFileAtomically((t.Root / "a").string(), "new", reason), WriteOutcome::OpenFailed);
}

TEST(AtomicFile, ReplacesThroughARelativeLinkBesideTheTargetKeepingItsMode)
{
    Tree t;
    ::chmod(t.Victim().c_str(), 0640);
    struct stat before;
    ASSERT_EQ(::stat(t.Victim().c_str(), &before), 0);
    fs::create_symlink("../private/victim", t.Shared() / "rel");
    std::string reason;
    ASSERT_EQ(WriteFileAtomically((t.Shared() / "rel").string(), "new", reason), WriteOutcome::Written) << reason;
    struct stat after;
    ASSERT_EQ(::stat(t.Victim().c_str(), &after), 0);
    EXPECT_EQ(Slurp(t.Victim()), "new");
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced by rename, not rewritten";
    EXPECT_EQ(fs::read_symlink(t.Shared() / "rel"), "../private/victim");
}

TEST(AtomicFile, PlainFilesNewAndOld)
{
    Tree t;
    std::string reason;
    const fs::path fresh = t.Root / "fresh.txt";
    ASSERT_EQ(WriteFileAtomically(fresh.string(), "one", reason), WriteOutcome::Written) << reason;
    EXPECT_EQ(Slurp(fresh), "one");
    ASSERT_EQ(WriteFileAtomically(fresh.string(), "two", reason), WriteOutcome::Written) << reason;
    EXPECT_EQ(Slurp(fresh), "two");
    if (::geteuid() == 0) {
        // Root writing a user's file leaves it the user's.
        ASSERT_EQ(::chown(fresh.c_str(), Other, Other), 0);
        ASSERT_EQ(WriteFileAtomically(fresh.string(), "owned", reason), WriteOutcome::Written) << reason;
        struct stat st;
        ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, Other);
        EXPECT_EQ(st.st_gid, Other);
    }
    // A relative name is taken from the working folder.
    const fs::path here = fs::current_path();
    fs::current_path(t.Root);
    EXPECT_EQ(WriteFileAtomically("rel.txt", "three", reason), WriteOutcome::Written) << reason;
    fs::current_path(here);
    EXPECT_EQ(Slurp(t.Root / "rel.txt"), "three");
    // A missing folder on the way is a failure to open, not a crash.
    EXPECT_EQ(WriteFileAtomically((t.Root / "nowhere" / "x.txt").string(), "x", reason), WriteOutcome::OpenFailed);
    EXPECT_FALSE(reason.empty());
}

// Where the folder takes no new file the file is rewritten in place; a write that fails
// there (a full disk) puts the old bytes back. Run as another user in a child, since root
// may create files in any folder.
TEST(AtomicFile, AFailedWriteInPlaceLeavesTheOldFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as a user whose folder takes no new file";
    Tree t;
    const fs::path folder = t.Root / "closed";
    fs::create_directory(folder);
    const fs::path file = folder / "list.txt";
    const std::string old(3000, 'o');
    Put(file, old);
    ASSERT_EQ(::chown(folder.c_str(), Other, Other), 0);
    ASSERT_EQ(::chown(file.c_str(), Other, Other), 0);
    ::chmod(folder.c_str(), 0555);
    ::chmod(file.c_str(), 0644);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(Other) != 0 || ::setuid(Other) != 0)
            ::_exit(10);
        std::string reason;
        // Shorter: written in place, whole.
        if (WriteFileAtomically(file.string(), "short", reason) != WriteOutcome::Written || Slurp(file) != "short")
            ::_exit(11);
        Put(file, old);
        FileSizeLimit limit(4096);
        const WriteOutcome failed = WriteFileAtomically(file.string(), std::string(10000, 'n'), reason);
        ::_exit(failed == WriteOutcome::WriteFailed ? 0 : 12);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(Slurp(file) == old) << "the old bytes are back (" << Slurp(file).size() << " bytes)";
}

TEST(FileReplacement, PushedBytesReplaceTheFileOnlyAtCommit)
{
    Tree t;
    WriteOutcome outcome;
    std::string reason;
    {
        auto r = FileReplacement::Begin(t.Victim().string(), outcome, reason);
        ASSERT_TRUE(r) << reason;
        EXPECT_TRUE(r->Write("ne", 2));
        // A library writing through the descriptor itself.
        EXPECT_EQ(::write(r->Descriptor(), "w", 1), 1);
        EXPECT_EQ(Slurp(t.Victim()), "old") << "nothing replaced before the commit";
        EXPECT_EQ(r->Commit(reason), WriteOutcome::Written) << reason;
    }
    EXPECT_EQ(Slurp(t.Victim()), "new");
    const int names = t.Names();
    {
        // Dropped without a commit: the old file, no temporary.
        auto r = FileReplacement::Begin(t.Victim().string(), outcome, reason);
        ASSERT_TRUE(r);
        r->Write("half", 4);
    }
    EXPECT_EQ(Slurp(t.Victim()), "new");
    EXPECT_EQ(t.Names(), names);
    // The same rules as the whole-file write.
    EXPECT_FALSE(FileReplacement::Begin((t.Root / "private").string(), outcome, reason));
    EXPECT_EQ(outcome, WriteOutcome::OpenFailed);
    EXPECT_EQ(reason, "it is a folder");
    if (::geteuid() == 0) {
        ::chmod(t.Shared().c_str(), 01777);
        ASSERT_EQ(::chown(t.Shared().c_str(), Neighbour, 0), 0);
        fs::create_symlink(t.Victim(), t.Shared() / "planted");
        ASSERT_EQ(::lchown((t.Shared() / "planted").c_str(), Other, 0), 0);
        EXPECT_FALSE(FileReplacement::Begin((t.Shared() / "planted").string(), outcome, reason));
        EXPECT_EQ(outcome, WriteOutcome::LinkOfOtherUser);
    }
}

TEST(StreamingFileWriter, AnotherUsersLinkOnTheWayIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make links of other users";
    Tree t;
    ::chmod(t.Shared().c_str(), 01777);
    ASSERT_EQ(::chown(t.Shared().c_str(), Neighbour, 0), 0);
    fs::create_symlink(t.Root / "private", t.Shared() / "tracks");
    ASSERT_EQ(::lchown((t.Shared() / "tracks").c_str(), Other, 0), 0);
    StreamingFileWriter w;
    std::string reason;
    EXPECT_EQ(w.Open((t.Shared() / "tracks" / "01.flac").string(), true, reason), WriteOutcome::LinkOfOtherUser);
    EXPECT_FALSE(fs::exists(t.Root / "private" / "01.flac"));
    EXPECT_EQ(w.Open((t.Root / "private" / "01.flac").string(), true, reason), WriteOutcome::Written) << reason;
}

TEST(PrivateFolder, UsedOnlyWhenItIsTheUsersOwnAndClosedToOthers)
{
    Tree t;
    std::string reason;
    // Made where missing, with its parents, closed to others.
    const fs::path made = t.Root / "cache" / "sonomarkrix";
    ASSERT_TRUE(MakePrivateFolder(made.string(), reason)) << reason;
    struct stat st;
    ASSERT_EQ(::lstat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The user's own, opened to others: closed again.
    ::chmod(made.c_str(), 0777);
    EXPECT_TRUE(MakePrivateFolder(made.string(), reason)) << reason;
    ASSERT_EQ(::lstat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A link, even to a private folder of the user's, and a file are not used.
    fs::create_symlink(t.Root / "private", t.Root / "linked");
    EXPECT_FALSE(MakePrivateFolder((t.Root / "linked").string(), reason));
    Put(t.Root / "plain", "x");
    EXPECT_FALSE(MakePrivateFolder((t.Root / "plain").string(), reason));
    if (::geteuid() == 0) {
        // Another user's folder, however closed, is not used nor changed.
        fs::create_directory(t.Root / "theirs");
        ASSERT_EQ(::chown((t.Root / "theirs").c_str(), Other, 0), 0);
        ::chmod((t.Root / "theirs").c_str(), 0700);
        EXPECT_FALSE(MakePrivateFolder((t.Root / "theirs").string(), reason));
        ASSERT_EQ(::lstat((t.Root / "theirs").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, Other);
    }
}

}  // namespace

// A group of writes keeps each folder open until its one sync: files are in place at
// once, a group over more folders than it keeps open syncs the ones so far, and nothing
// stays open after it (nested groups leave it to the outermost).
TEST(DeferredFolderSyncs, FilesAreInPlaceAtOnceAndFewFoldersStayOpen)
{
    Tree t;
    const auto openDescriptors = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
    };
    const auto before = openDescriptors();
    std::string reason;
    {
        DeferredFolderSyncs group;
        for (int i = 0; i < 100; ++i) {
            const fs::path folder = t.Root / ("f" + std::to_string(i));
            fs::create_directory(folder);
            DeferredFolderSyncs inner;
            for (const char* name : {"a.txt", "b.txt"}) {
                ASSERT_EQ(WriteFileAtomically((folder / name).string(), "x" + std::to_string(i), reason),
                          WriteOutcome::Written)
                    << reason;
                EXPECT_EQ(Slurp(folder / name), "x" + std::to_string(i));
            }
            EXPECT_LE(openDescriptors(), before + 64);
        }
        EXPECT_TRUE(group.SyncNow());
        EXPECT_LE(openDescriptors(), before + 1);
    }
    EXPECT_EQ(openDescriptors(), before);
}
