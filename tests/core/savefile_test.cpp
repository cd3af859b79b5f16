// Writing a file in one piece against every kind of target a name can stand for: a new file,
// a device, a named pipe, a socket, a link that leads nowhere yet, a file the user may not
// write, a name as long as the file system allows. Nothing that is not a regular file is ever
// replaced, and no temporary file outlives a write, not even one that a signal ends.
#include <gtest/gtest.h>

#include <dirent.h>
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
#include <string>
#include <vector>

#include "framework/core/fileio.h"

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
