// Writing a file in one piece against every kind of target a name can stand for: a new file,
// a device, a named pipe, a socket, a link that leads nowhere yet, a chain of links that never
// ends, a file the user may not write, a name as long as the file system allows. Nothing that
// is not a regular file is ever replaced, and no temporary file outlives a write, not even one
// that a signal ends. A file with other names, or another user's, keeps its names and its
// owner; a full disk leaves the old content; and a pair of files is either written whole or
// left as it was.
#include <gtest/gtest.h>

#include <dirent.h>
#include <grp.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/fileio.h"
#include "tests/support/smalldisk.h"
#include "tests/support/tempdir.h"

namespace {

class SaveFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/tavrel-save-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        // Open to every user, for the cases written as an unprivileged user.
        ASSERT_EQ(::chmod(m_dir.c_str(), 0777), 0);
    }
    void TearDown() override
    {
        for (const std::string& name : Names())
            ::unlink(Path(name).c_str());
        ::rmdir(m_dir.c_str());
    }

    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(m_dir.c_str())) {
            while (const dirent* e = ::readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    names.push_back(e->d_name);
            ::closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string Read(const std::string& path)
    {
        std::string out;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return "<missing>";
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0)
            out.append(buf, static_cast<std::size_t>(n));
        ::close(fd);
        return out;
    }
    static mode_t TypeOf(const std::string& path)
    {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
    }

    std::string m_dir;
};

constexpr char kText[] = "index,input\n0,0.5\n";

TEST_F(SaveFile, EveryKindOfTargetIsWrittenOrRefusedAndNoneIsReplaced)
{
    // A private copy of the null device: as root, a write that replaced it would show here
    // and not on the machine's own /dev/null.
    const bool haveDevice = ::mknod(Path("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
    ASSERT_EQ(::mkfifo(Path("read-pipe").c_str(), 0666), 0);
    ASSERT_EQ(::mkfifo(Path("unread-pipe").c_str(), 0666), 0);
    const int reader = ::open(Path("read-pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", Path("socket").c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::symlink("made-through-link.csv", Path("dangling").c_str()), 0);
    ASSERT_EQ(::symlink("loop", Path("loop").c_str()), 0);
    ASSERT_EQ(::symlink("loop-b", Path("loop-a").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a", Path("loop-b").c_str()), 0);
    const std::string longName = std::string(250, 'n') + ".csv"; // 254 bytes

    struct Case {
        const char* what;
        std::string name;
        int error;        // 0: written
        mode_t typeAfter; // what the name is afterwards
        std::string read; // where the text can be read back, if anywhere
    };
    std::vector<Case> cases = {
        {"a new file", "new.csv", 0, S_IFREG, "new.csv"},
        {"a pipe that is read", "read-pipe", 0, S_IFIFO, ""},
        {"a pipe that nobody reads", "unread-pipe", ENXIO, S_IFIFO, ""},
        {"a socket", "socket", ENODEV, S_IFSOCK, ""},
        {"a link to a file not there yet", "dangling", 0, S_IFLNK, "made-through-link.csv"},
        {"a name of 254 bytes", longName, 0, S_IFREG, longName},
        {"a link that leads to itself", "loop", ELOOP, S_IFLNK, ""},
        {"two links that lead to each other", "loop-a", ELOOP, S_IFLNK, ""},
        {"a file in a folder that is such a loop", "loop/new.csv", ELOOP, 0, ""},
    };
    if (haveDevice)
        cases.push_back({"a character device", "null", 0, S_IFCHR, ""});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int err = -1;
        const BOOL ok = AfxWriteWholeFile(Path(c.name).c_str(), kText, sizeof kText - 1, &err);
        EXPECT_EQ(ok, c.error == 0 ? TRUE : FALSE);
        EXPECT_EQ(err, c.error) << std::strerror(err);
        EXPECT_EQ(TypeOf(Path(c.name)), c.typeAfter);
        if (!c.read.empty()) {
            EXPECT_EQ(Read(Path(c.read)), kText);
        }
        // Nothing but the targets made above and the files written.
        for (const std::string& name : Names())
            EXPECT_NE(name[0], '.') << name;
    }
    char piped[64] = {};
    EXPECT_EQ(::read(reader, piped, sizeof piped), static_cast<ssize_t>(sizeof kText - 1));
    EXPECT_STREQ(piped, kText);
    EXPECT_EQ(TypeOf(Path("loop-b")), S_IFLNK);
    EXPECT_EQ(AfxFileErrorReason(ELOOP), CString("シンボリック リンクが循環しています。"));
    ::close(reader);
    ::close(sock);
    if (!haveDevice)
        GTEST_SKIP() << "no device node could be made here (needs CAP_MKNOD); the other targets passed";
}

// The write of a file the user may not write, run as an unprivileged user: as root the system
// lets every file be written, whatever its permission bits say.
TEST_F(SaveFile, AFileTheUserMayNotWriteIsRefusedAndLeftAsItWas)
{
    const std::string path = Path("read-only.txt");
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0444);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "old", 3), 3);
    ::close(fd);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (nobody == nullptr || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
                ::_exit(100);
        }
        int err = 0;
        const BOOL ok = AfxWriteWholeFile(path.c_str(), kText, sizeof kText - 1, &err);
        ::_exit(ok ? 1 : (err == EACCES ? 0 : 2));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 100)
        GTEST_SKIP() << "cannot become the user nobody";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written, 2: refused for another reason";
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"read-only.txt"});
    EXPECT_EQ(AfxFileErrorReason(EACCES), CString("アクセスが拒否されました。"));
}

// An interrupt, a terminate or a hang-up in the middle of writes ends the program by that
// signal and leaves no temporary file beside the target.
TEST_F(SaveFile, ASignalDuringAWriteLeavesNoTemporaryFile)
{
    const std::string target = Path("big.bin");
    const std::vector<char> big(4 << 20, 'x');
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    for (int trial = 0; trial < 30; ++trial) {
        const int sig = signals[trial % 3];
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            for (int i = 0;; ++i) {
                CSaveFile file;
                if (!file.Open(target.c_str()))
                    ::_exit(3);
                if (i == 0) {
                    if (::write(ready[1], "!", 1) != 1)
                        ::_exit(5);
                    ::close(ready[1]);
                }
                if (!file.Write(big.data(), big.size()) || !file.Commit())
                    ::_exit(4);
            }
        }
        ::close(ready[1]);
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(500 + (trial * 2311) % 20000));
        ::kill(pid, sig);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "trial " << trial << " status " << status;
        for (const std::string& name : Names())
            EXPECT_EQ(name, "big.bin") << "trial " << trial;
    }
}

} // namespace

namespace {

// What a write run in a child process came to: for a write as the user nobody, which the
// test itself, as root, cannot take back.
struct Outcome {
    int error{-1};          // the first failure's error number; 0 written
    std::size_t failed{99}; // which file of a pair failed
    bool changed[2]{true, true};
};
constexpr int kNoNobody = 255;

// Runs write in a child, as nobody when asked and the test runs as root (a user who may write
// the files but cannot give a file away); FALSE when that user cannot be become.
bool RunWrite(bool bAsNobody, const std::function<Outcome()>& write, Outcome* pOutcome)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        if (bAsNobody && ::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (nobody == nullptr || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
                ::setuid(nobody->pw_uid) != 0)
                ::_exit(kNoNobody);
        }
        const Outcome out = write();
        ::_exit(::write(pipeFds[1], &out, sizeof out) == static_cast<ssize_t>(sizeof out) ? 0 : 1);
    }
    ::close(pipeFds[1]);
    const bool got = ::read(pipeFds[0], pOutcome, sizeof *pOutcome) == static_cast<ssize_t>(sizeof *pOutcome);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Outcome WriteOne(const std::string& path, const std::string& text)
{
    Outcome out;
    AfxWriteWholeFile(path.c_str(), text.data(), text.size(), &out.error);
    return out;
}

Outcome WritePair(const std::string& first, const std::string& second, const std::string& text1,
                  const std::string& text2)
{
    Outcome out;
    const AFX_FILE_TO_WRITE files[2] = {{first.c_str(), text1.data(), text1.size()},
                                        {second.c_str(), text2.data(), text2.size()}};
    if (AfxWriteFilesTogether(files, 2, &out.failed, &out.error, out.changed))
        out.error = 0;
    return out;
}

struct stat StatOf(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

} // namespace

// A file is still that file after a write: one with a second name (a hard link) is written
// over where it is, so that both names show the new content; another user's keeps its owner
// and group, whether root writes it (the new file is given them) or a user who may write it
// but cannot give a file away (it is written over where it is); the permissions stay.
TEST_F(SaveFile, AFileKeepsItsNamesItsOwnerAndItsGroup)
{
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* what;
        bool needsRoot;
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool linked;
        bool asNobody;
    };
    const Case cases[] = {
        {"a file with a second name", false, ::geteuid(), ::getegid(), 0640, true, false},
        {"another user's file, written by root", true, 65534, 65534, 0640, false, false},
        {"root's file, written by nobody, who may write it", true, 0, 0, 0666, false, true},
    };
    const std::string path = Path("data.txt");
    const std::string other = Path("second-name.txt");
    const std::string text(5000, 'n');
    int skipped = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !root) {
            ++skipped;
            continue;
        }
        ::unlink(path.c_str());
        ::unlink(other.c_str());
        testsupport::WriteFile(path, "old content");
        ASSERT_EQ(::chown(path.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        if (c.linked) {
            ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
        }
        const ino_t before = StatOf(path).st_ino;
        Outcome out;
        ASSERT_TRUE(RunWrite(
            c.asNobody, [&] { return WriteOne(path, text); }, &out));
        EXPECT_EQ(out.error, 0) << std::strerror(out.error);
        EXPECT_EQ(Read(path), text);
        const struct stat after = StatOf(path);
        EXPECT_EQ(after.st_uid, c.owner);
        EXPECT_EQ(after.st_gid, c.group);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        if (c.linked) {
            EXPECT_EQ(after.st_ino, before);
            EXPECT_EQ(after.st_nlink, 2u);
            EXPECT_EQ(Read(other), text);
        }
        for (const std::string& name : Names())
            EXPECT_NE(name[0], '.') << name;
    }
    if (skipped > 0)
        GTEST_SKIP() << skipped << " cases need root (another user's file); the others passed";
}

// A disk that fills up, on a small disk of the test's own: the old content stays under every
// name and nothing is left beside it, also when there is room for the new content but not
// for the copy of the old one that writing over a linked file keeps aside.
TEST_F(SaveFile, AFullDiskLeavesTheOldContentUnderEveryName)
{
    testsupport::SmallDisk disk;
    if (const std::string why = disk.Mount(); !why.empty())
        GTEST_SKIP() << why;
    const long page = ::sysconf(_SC_PAGESIZE);
    const std::string old(static_cast<std::size_t>(2 * page), 'o');
    const std::string text(static_cast<std::size_t>(3 * page), 'n');
    struct Case {
        const char* what;
        bool linked;
        long freePages;
    };
    const Case cases[] = {
        {"a file, the new content larger than the room", false, 2},
        {"a file with a second name, the new content larger than the room", true, 2},
        {"a file with a second name, no room to keep the old content aside", true, 3},
    };
    const std::string path = disk / "data.txt";
    const std::string other = disk / "second-name.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(path.c_str());
        ::unlink(other.c_str());
        testsupport::WriteFile(path, old);
        if (c.linked) {
            ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
        }
        ASSERT_TRUE(disk.LeaveFree(static_cast<std::size_t>(c.freePages * page)));
        int err = 0;
        EXPECT_FALSE(AfxWriteWholeFile(path.c_str(), text.data(), text.size(), &err));
        EXPECT_EQ(err, ENOSPC) << std::strerror(err);
        EXPECT_EQ(Read(path), old);
        if (c.linked) {
            EXPECT_EQ(Read(other), old);
        }
        std::vector<std::string> left;
        if (DIR* d = ::opendir(disk.path().c_str())) {
            while (const dirent* e = ::readdir(d))
                if (e->d_name[0] != '.' || std::strcmp(e->d_name, ".filler") == 0)
                    left.push_back(e->d_name);
            ::closedir(d);
        }
        std::sort(left.begin(), left.end());
        const std::vector<std::string> expected =
            c.linked ? std::vector<std::string>{".filler", "data.txt", "second-name.txt"}
                     : std::vector<std::string>{".filler", "data.txt"};
        EXPECT_EQ(left, expected);
    }
}

// A data file and its table, written as one: when the second cannot be written (the disk is
// full by then, it is a folder, it may not be written), the first has not changed either,
// and nothing is left beside them.
TEST_F(SaveFile, APairIsWrittenWholeOrLeftAsItWas)
{
    testsupport::SmallDisk disk;
    const std::string noDisk = disk.Mount();
    const long page = ::sysconf(_SC_PAGESIZE);
    struct Case {
        const char* what;
        bool onSmallDisk;
        bool secondIsFolder;
        mode_t secondMode;
        bool asNobody;
        int error;
    };
    const Case cases[] = {
        {"the disk is full before the second", true, false, 0644, false, ENOSPC},
        {"the second is a folder", false, true, 0, false, EISDIR},
        {"the second may not be written", false, false, 0444, true, EACCES},
    };
    const std::string first(static_cast<std::size_t>(page), '1');
    const std::string second(static_cast<std::size_t>(3 * page), '2');
    int skipped = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.onSmallDisk && !noDisk.empty()) {
            ++skipped;
            continue;
        }
        const std::string folder = c.onSmallDisk ? disk.path() : m_dir;
        const std::string in = folder + "/FloatingIn.txt";
        const std::string tri = folder + "/FloatingTri.txt";
        testsupport::WriteFile(in, "old input");
        if (c.secondIsFolder) {
            ASSERT_EQ(::mkdir(tri.c_str(), 0755), 0);
        } else {
            testsupport::WriteFile(tri, "old table");
            ASSERT_EQ(::chmod(tri.c_str(), c.secondMode), 0);
        }
        ::chmod(in.c_str(), 0666);
        if (c.onSmallDisk) {
            ASSERT_TRUE(disk.LeaveFree(static_cast<std::size_t>(2 * page)));
        }
        Outcome out;
        ASSERT_TRUE(RunWrite(
            c.asNobody, [&] { return WritePair(in, tri, first, second); }, &out));
        EXPECT_EQ(out.error, c.error) << std::strerror(out.error);
        EXPECT_EQ(out.failed, 1u);
        EXPECT_FALSE(out.changed[0]);
        EXPECT_FALSE(out.changed[1]);
        EXPECT_EQ(Read(in), "old input");
        if (c.secondIsFolder) {
            EXPECT_EQ(TypeOf(tri), S_IFDIR);
        } else {
            EXPECT_EQ(Read(tri), "old table");
        }
        std::vector<std::string> left;
        if (DIR* d = ::opendir(folder.c_str())) {
            while (const dirent* e = ::readdir(d))
                if (e->d_name[0] != '.')
                    left.push_back(e->d_name);
                else
                    EXPECT_TRUE(std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0 ||
                                std::strcmp(e->d_name, ".filler") == 0)
                        << e->d_name;
            ::closedir(d);
        }
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"FloatingIn.txt", "FloatingTri.txt"}));
        ::unlink(in.c_str());
        ::unlink(tri.c_str());
        ::rmdir(tri.c_str());
    }
    if (skipped > 0)
        GTEST_SKIP() << noDisk << "; the other cases passed";
}

// The second file's place taken between the writes and the commit (a folder with a file in it
// made there): the first, already put in place, gets its old file back, or goes again where
// there was none.
TEST_F(SaveFile, APairWhoseSecondCannotBePutInPlaceTakesTheFirstBack)
{
    for (const bool firstExisted : {true, false}) {
        SCOPED_TRACE(firstExisted ? "the first file was there" : "the first file is new");
        const std::string in = Path("FloatingIn.txt");
        const std::string tri = Path("FloatingTri.txt");
        if (firstExisted)
            testsupport::WriteFile(in, "old input");
        CSaveFile a, b;
        ASSERT_TRUE(a.Open(in.c_str()) && a.Write("new input", 9));
        ASSERT_TRUE(b.Open(tri.c_str()) && b.Write("new table", 9));
        ASSERT_EQ(::mkdir(tri.c_str(), 0755), 0);
        testsupport::WriteFile(tri + "/in-the-way", "x");
        CSaveFile* both[] = {&a, &b};
        std::size_t failed = 99;
        bool changed[2] = {true, true};
        EXPECT_FALSE(CSaveFile::CommitTogether(both, 2, &failed, changed));
        EXPECT_EQ(failed, 1u);
        EXPECT_EQ(b.GetError(), EISDIR) << std::strerror(b.GetError());
        EXPECT_FALSE(changed[0]);
        EXPECT_FALSE(changed[1]);
        EXPECT_EQ(Read(in), firstExisted ? "old input" : "<missing>");
        EXPECT_EQ(Names(), firstExisted ? (std::vector<std::string>{"FloatingIn.txt", "FloatingTri.txt"})
                                        : std::vector<std::string>{"FloatingTri.txt"});
        ::unlink((tri + "/in-the-way").c_str());
        ::rmdir(tri.c_str());
        ::unlink(in.c_str());
    }
}
