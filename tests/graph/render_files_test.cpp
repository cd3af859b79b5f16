// The renderer's output files as the system has them: names that are bytes, outputs written
// in one piece even when the disk gives out, each output file named once, and a standard
// error that carries the program's own warnings only.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <pwd.h>
#include <sys/sysmacros.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
QString DataFile(const char* name) { return QStringLiteral(TAVREL_DATA_DIR "/") + QLatin1String(name); }

struct Result {
    int status{-1};
    std::string err;
};

class RendererFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"FloatingIn.txt", "FloatingTri.txt"})
            ASSERT_TRUE(QFile::copy(DataFile(name), dir.filePath(QLatin1String(name))));
    }

    // Runs the renderer in the test's folder with these words, byte for byte (no text
    // conversion on the way). fileSizeLimit > 0 lets the renderer write no file beyond that
    // many bytes, as a disk that fills up would: writes then fail with EFBIG.
    Result Render(const std::vector<std::string>& args, long fileSizeLimit = 0,
                  const std::function<void()>& inChild = {})
    {
        int errPipe[2];
        if (::pipe(errPipe) != 0)
            return {};
        const std::string folder = dir.path().toStdString();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(errPipe[1], 2);
            ::close(errPipe[0]);
            ::close(errPipe[1]);
            if (::chdir(folder.c_str()) != 0)
                ::_exit(127);
            ::unsetenv("XDG_RUNTIME_DIR");
            if (inChild)
                inChild();
            if (fileSizeLimit > 0) {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            std::vector<char*> argv;
            char* program = renderer.data();
            argv.push_back(program);
            std::vector<std::string> words = args;
            for (std::string& w : words)
                argv.push_back(w.data());
            argv.push_back(nullptr);
            ::execv(program, argv.data());
            ::_exit(127);
        }
        ::close(errPipe[1]);
        Result r;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(errPipe[0], buf, sizeof buf)) > 0)
            r.err.append(buf, static_cast<std::size_t>(n));
        ::close(errPipe[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }

    std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
    // In the child: an English locale, for the tests that read the renderer's messages in
    // English, the catalog's translation (its own language is Japanese).
    static void InEnglish()
    {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            ::unsetenv(name);
        ::setenv("LANG", "en_US.UTF-8", 1);
    }
    // The renderer that Render runs: the built one, or a copy of it.
    std::string renderer{TAVREL_RENDER};
    static QByteArray Read(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0)
            return QByteArray("<missing>");
        QByteArray bytes;
        char buf[65536];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0)
            bytes.append(buf, static_cast<qsizetype>(n));
        ::close(fd);
        return bytes;
    }
    // The names in the folder besides the data files, as bytes.
    std::vector<std::string> Outputs() const
    {
        std::vector<std::string> names;
        DIR* d = ::opendir(dir.path().toStdString().c_str());
        if (d == nullptr)
            return names;
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != ".." && name != "FloatingIn.txt" && name != "FloatingTri.txt")
                names.push_back(name);
        }
        ::closedir(d);
        return names;
    }

    QTemporaryDir dir;
};

TEST_F(RendererFiles, AnOutputThatCannotBeWrittenCompletelyLeavesTheEarlierFileAsItWas)
{
    struct Case {
        std::vector<std::string> args;
        std::string file;
    };
    const Case cases[] = {
        {{"--load", "--fft", "--csv", "out.csv"}, "out.csv"},
        {{"--load", "--fft", "--calls", "out.txt"}, "out.txt"},
        {{"--load", "--fft", "-o", "out.svg"}, "out.svg"},
        {{"--load", "--fft", "-o", "out.png"}, "out.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(Render(c.args).status, 0);
        const QByteArray good = Read(Path(c.file));
        ASSERT_GT(good.size(), 8192);
        // Now the disk gives out after 4 KiB: the run says so, and the earlier file stays.
        const Result r = Render(c.args, 4096, InEnglish);
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
        EXPECT_EQ(Read(Path(c.file)), good);
        EXPECT_EQ(Outputs().size(), 1u); // no temporary file left behind
        ::unlink(Path(c.file).c_str());
    }
}

TEST_F(RendererFiles, FileNamesAreUsedAsGivenEvenWhenTheyAreNoText)
{
    const std::string picture = "\xff\xfe.png";
    const std::string csv = "\xe3\x81\x82\xff.csv"; // valid UTF-8, then a stray byte
    const Result r = Render({"--load", "--fft", "-o", picture, "--csv", csv});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> expected{picture, csv};
    std::vector<std::string> got = Outputs();
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(Read(Path(picture)).startsWith("\x89PNG"));
    EXPECT_TRUE(Read(Path(csv)).startsWith("index,input"));
}

TEST_F(RendererFiles, StandardErrorCarriesOnlyTheProgramsOwnWarnings)
{
    // A clean run (here without XDG_RUNTIME_DIR, which the toolkit would remark on) says nothing.
    Result r = Render({"--load", "--fft", "-o", "a.png", "--csv", "a.csv"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // A run with a warning says that and nothing else.
    ::unlink(Path("FloatingTri.txt").c_str());
    r = Render({"--load", "-o", "b.svg"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tavrel-render: FloatingTri.txtが見つかりません。\nフォルダー「" + dir.path().toStdString() +
                         "」の中を探しました。\n");
    // The folder named by -C is the one searched.
    ASSERT_EQ(::mkdir(Path("empty").c_str(), 0755), 0);
    r = Render({"-C", "empty", "--load", "--csv", "c.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("FloatingIn.txtが見つかりません。\nフォルダー「" + dir.path().toStdString() +
                         "/empty」の中を探しました。\n"),
              std::string::npos)
        << r.err;
}

TEST_F(RendererFiles, AnOutputFileNamedTwiceIsAUsageError)
{
    ASSERT_EQ(::symlink("x.csv", Path("link.csv").c_str()), 0);
    ASSERT_EQ(::symlink("a.svg", Path("ahead.svg").c_str()), 0); // to a file not there yet
    ASSERT_EQ(::symlink(".", Path("here").c_str()), 0);          // a folder, through a link
    ASSERT_EQ(::close(::open(Path("x.csv").c_str(), O_CREAT | O_WRONLY, 0644)), 0);
    const std::vector<std::string> cases[] = {
        {"--load", "-o", "a.svg", "--csv", "a.svg"},
        {"--load", "--csv", "a.csv", "--calls", "./a.csv"},
        {"--load", "-o", "a.png", "--calls", "sub/../a.png"},
        {"--load", "--csv", "x.csv", "--calls", "link.csv"}, // the same file through a link
        {"--load", "-o", "a.png", "-o", "b.png"},            // which picture was meant?
        {"--load", "--csv", "a.csv", "--csv=b.csv"},
        {"--load", "--output=a.svg", "-o", "a.svg"},
        {"--load", "-o", "a.svg", "--csv", "ahead.svg"},
        {"--load", "-o", "a.svg", "--csv", "here/a.svg"},
        {"--load", "--stage", "3", "--stage", "4", "-o", "s.png"}, // which step was meant?
        {"--load", "-C", ".", "-C", "..", "-o", "s.png"},          // which folder?
        {"--load", "--directory=.", "-C", ".", "-o", "s.png"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args[2] + " " + args[3] + " " + (args.size() > 4 ? args[4] : ""));
        const Result r = Render(args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
        std::vector<std::string> outputs = Outputs();
        std::sort(outputs.begin(), outputs.end());
        EXPECT_EQ(outputs, (std::vector<std::string>{"ahead.svg", "here", "link.csv", "x.csv"})); // nothing written
        EXPECT_EQ(Read(Path("x.csv")), QByteArray());
    }
}
// Every kind of target named as an output: a device or a pipe with a reader is written where
// it is and stays what it was, a file the user may not write is refused with the reason, a
// pipe without a reader is refused, a name of 254 bytes is written.
TEST_F(RendererFiles, OutputsThatAreNoRegularFilesAreWrittenInPlaceOrRefusedAndNeverReplaced)
{
    const bool haveDevice = ::mknod(Path("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0666), 0);
    ASSERT_EQ(::mkfifo(Path("unread").c_str(), 0666), 0);
    const int reader = ::open(Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(::fcntl(reader, F_SETPIPE_SZ, 1 << 20) > 0, true); // room for a whole CSV
    const std::string longName = std::string(250, 'n') + ".svg";
    ASSERT_EQ(::symlink("loop.png", Path("loop.png").c_str()), 0);
    struct Case {
        std::vector<std::string> args;
        std::string target;
        int status;
        mode_t type;
        std::string says;
    };
    std::vector<Case> cases = {
        {{"--load", "--fft", "--csv", "pipe"}, "pipe", 0, S_IFIFO, ""},
        {{"--load", "--fft", "--csv", "unread"}, "unread", 3, S_IFIFO, "cannot write"},
        {{"--load", "--fft", "-o", longName}, longName, 0, S_IFREG, ""},
        {{"--load", "-o", "loop.png"}, "loop.png", 3, S_IFLNK, "Too many levels of symbolic links"},
    };
    if (haveDevice) {
        cases.push_back({{"--load", "--fft", "--csv", "null"}, "null", 0, S_IFCHR, ""});
        cases.push_back({{"--load", "--fft", "-o", "null.png", "--calls", "null"}, "null", 0, S_IFCHR, ""});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const Result r = Render(c.args, 0, InEnglish);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        struct stat st {};
        ASSERT_EQ(::lstat(Path(c.target).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.type);
        for (const std::string& name : Outputs())
            EXPECT_NE(name[0], '.') << name;
    }
    char head[16] = {};
    EXPECT_EQ(::read(reader, head, 11), 11);
    EXPECT_STREQ(head, "index,input");
    ::close(reader);

    // A file the user may not write, as an unprivileged user (root may write any file).
    const std::string kept = "an earlier picture";
    const int fd = ::open(Path("kept.svg").c_str(), O_CREAT | O_WRONLY, 0444);
    ASSERT_EQ(::write(fd, kept.data(), kept.size()), static_cast<ssize_t>(kept.size()));
    ::close(fd);
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() == 0 && nobody == nullptr)
        GTEST_SKIP() << "no user nobody to write as";
    ASSERT_EQ(::chmod(dir.path().toUtf8().constData(), 0777), 0);
    const uid_t uid = nobody != nullptr ? nobody->pw_uid : 0;
    const gid_t gid = nobody != nullptr ? nobody->pw_gid : 0;
    if (::geteuid() == 0) {
        // Run from a copy in the test's folder: the build folder may lie where nobody cannot
        // go (a private home or temporary folder), and the test's folder is open to all.
        const std::string copy = Path("renderer/tavrel-render");
        ASSERT_EQ(::mkdir(Path("renderer").c_str(), 0755), 0);
        std::filesystem::copy_file(renderer, copy);
        ASSERT_EQ(::chmod(copy.c_str(), 0755), 0);
        renderer = copy;
        const pid_t probe = ::fork();
        if (probe == 0) {
            const bool reaches = ::setgid(gid) == 0 && ::setuid(uid) == 0 && ::access(copy.c_str(), X_OK) == 0 &&
                                 ::access(Path(".").c_str(), W_OK | X_OK) == 0;
            ::_exit(reaches ? 0 : 1);
        }
        int status = -1;
        ASSERT_EQ(::waitpid(probe, &status, 0), probe);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            GTEST_SKIP() << "the user nobody cannot reach the test's folder " << Path("") << " (is TMPDIR private?)";
    }
    const Result r = Render({"--load", "-o", "kept.svg"}, 0, [uid, gid] {
        if (::geteuid() == 0 && (::setgid(gid) != 0 || ::setuid(uid) != 0))
            ::_exit(126);
    });
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
    EXPECT_EQ(Read(Path("kept.svg")), QByteArray::fromStdString(kept));
}

// /dev/stdout is the renderer's own standard output, written where it stands: into a pipe,
// and at the end of a file that the shell opened to append to (which stays as it was before).
// /dev/null takes a picture of no named kind as PNG.
TEST_F(RendererFiles, StandardOutputAndTheNullDeviceAreOutputsAsOnAnyCommandLine)
{
    const std::string log = Path("log.csv");
    const int fd = ::open(log.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_EQ(::write(fd, "earlier\n", 8), 8);
    ::close(fd);
    Result r = Render({"--load", "--fft", "--csv", "/dev/stdout"}, 0, [log] {
        const int out = ::open(log.c_str(), O_WRONLY | O_APPEND);
        ::dup2(out, 1);
    });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Read(log).startsWith("earlier\nindex,input")) << Read(log).left(40).toStdString();
    ino_t before = 0;
    struct stat st {};
    ASSERT_EQ(::stat(log.c_str(), &st), 0);
    before = st.st_ino;

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_GT(::fcntl(out[0], F_SETPIPE_SZ, 1 << 20), 0);
    r = Render({"--load", "--fft", "--csv", "/dev/stdout", "-o", "/dev/null"}, 0, [&out] { ::dup2(out[1], 1); });
    ::close(out[1]);
    EXPECT_EQ(r.status, 0) << r.err;
    char head[12] = {};
    EXPECT_EQ(::read(out[0], head, 11), 11);
    EXPECT_STREQ(head, "index,input");
    ::close(out[0]);
    ASSERT_EQ(::stat(log.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, before);
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// --help and --version into a standard output that takes nothing end with a failure status,
// and say so on standard error when they can.
TEST_F(RendererFiles, HelpAndVersionIntoAFullOrClosedStandardOutputFail)
{
    for (const char* word : {"--help", "--version"}) {
        SCOPED_TRACE(word);
        Result r = Render({word}, 0, [] {
            const int full = ::open("/dev/full", O_WRONLY);
            ::dup2(full, 1);
        });
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
        r = Render({word}, 0, [] { ::close(1); });
        EXPECT_EQ(r.status, 3) << r.err;
    }
}

// -C with an absolute folder works from a current folder that has been removed, when every
// output is named absolutely.
TEST_F(RendererFiles, AbsoluteNamesNeedNoCurrentFolder)
{
    const std::string gone = Path("gone");
    const std::string data = dir.path().toStdString();
    ASSERT_EQ(::mkdir(gone.c_str(), 0755), 0);
    const Result r = Render({"-C", data, "--load", "--csv", Path("out.csv")}, 0, [gone] {
        if (::chdir(gone.c_str()) != 0 || ::rmdir(gone.c_str()) != 0)
            ::_exit(125);
    });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Read(Path("out.csv")).startsWith("index,input"));
}
} // namespace
