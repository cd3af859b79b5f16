// Data files on a file system that stops answering (a network that hangs, a user-space file
// system that waits) or that answers slowly: the load gives each file three seconds from its
// opening to its last byte, says that the file did not answer, and the window goes on
// repainting meanwhile; a command that comes during the wait runs after the load; and a
// program whose read never returns still ends.
//
// The file systems are small ones of the test's own, served over the kernel's FUSE device by
// a child process, with a table of their files: one whose reads never return, one whose
// lookup never returns (so that even opening it waits for ever), and one that hands out 512
// bytes every quarter of a second.
#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include <fcntl.h>
#include <linux/fuse.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/msgbox.h"
#include "shelltest.h"

namespace {

// How a file of the test's file system answers.
enum class Answer {
    NeverLooksUp, // its lookup never returns: opening it waits for ever
    NeverReads,   // it opens, but its reads never return: the disk has stopped
    Slowly,       // its reads return kSlowBytes of its content every kSlowStep
};
struct TestFile {
    const char* name;
    Answer answer;
    std::string content; // Slowly: the bytes it hands out
};
constexpr std::size_t kSlowBytes = 512;
constexpr auto kSlowStep = std::chrono::milliseconds(250);

class TestFileSystem {
public:
    explicit TestFileSystem(std::vector<TestFile> files) : m_files(std::move(files)) {}
    // FALSE when the system lets this process mount no such file system (no FUSE device, not
    // root, a container without the right).
    bool Mount(const std::string& dir)
    {
        m_dir = dir;
        const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return false;
        const std::string options = "fd=" + std::to_string(fd) + ",rootmode=40000,user_id=0,group_id=0";
        if (::mount("tavrel-test", dir.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            ::close(fd);
            return false;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            Serve(fd);
            ::_exit(0);
        }
        ::close(fd);
        m_mounted = true;
        return true;
    }
    ~TestFileSystem()
    {
        if (!m_mounted)
            return;
        // The server's end aborts every request still waiting: the reads given up on return.
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        ::umount2(m_dir.c_str(), MNT_DETACH);
    }

private:
    static void Reply(int fd, std::uint64_t unique, int error, const void* body, std::size_t size)
    {
        std::vector<char> out(sizeof(fuse_out_header) + size);
        fuse_out_header header{static_cast<std::uint32_t>(out.size()), error, unique};
        std::memcpy(out.data(), &header, sizeof header);
        if (size > 0)
            std::memcpy(out.data() + sizeof header, body, size);
        (void)!::write(fd, out.data(), out.size());
    }
    // Node 1 is the root, node 2 + i the i-th file.
    const TestFile* FileOf(std::uint64_t node) const
    {
        return node >= 2 && node - 2 < m_files.size() ? &m_files[node - 2] : nullptr;
    }
    fuse_attr AttrOf(std::uint64_t node) const
    {
        const TestFile* file = FileOf(node);
        fuse_attr a{};
        a.ino = node;
        a.mode = file == nullptr ? (S_IFDIR | 0755) : (S_IFREG | 0644);
        a.nlink = file == nullptr ? 2 : 1;
        a.size = file == nullptr ? 0 : file->answer == Answer::Slowly ? file->content.size() : 6000;
        a.blksize = 4096;
        return a;
    }
    void Serve(int fd) const
    {
        std::vector<char> buf(1 << 20);
        for (;;) {
            const ssize_t n = ::read(fd, buf.data(), buf.size());
            if (n < 0 && (errno == EINTR || errno == ENOENT))
                continue;
            if (n < static_cast<ssize_t>(sizeof(fuse_in_header)))
                return;
            fuse_in_header in{};
            std::memcpy(&in, buf.data(), sizeof in);
            const char* arg = buf.data() + sizeof in;
            switch (in.opcode) {
            case FUSE_INIT: {
                fuse_init_in init{};
                std::memcpy(&init, arg, std::min(sizeof init, static_cast<std::size_t>(n) - sizeof in));
                fuse_init_out out{};
                out.major = FUSE_KERNEL_VERSION;
                out.minor = FUSE_KERNEL_MINOR_VERSION;
                out.max_readahead = init.max_readahead;
                out.max_background = 16;
                out.congestion_threshold = 12;
                out.max_write = 4096;
                out.time_gran = 1;
                Reply(fd, in.unique, 0, &out, sizeof out);
                break;
            }
            case FUSE_LOOKUP: {
                std::size_t i = 0;
                while (i < m_files.size() && std::strcmp(arg, m_files[i].name) != 0)
                    ++i;
                if (i == m_files.size()) {
                    Reply(fd, in.unique, -ENOENT, nullptr, 0);
                } else if (m_files[i].answer != Answer::NeverLooksUp) {
                    fuse_entry_out out{};
                    out.nodeid = 2 + i;
                    out.attr = AttrOf(out.nodeid);
                    Reply(fd, in.unique, 0, &out, sizeof out);
                }
                break;
            }
            case FUSE_GETATTR: {
                fuse_attr_out out{};
                out.attr = AttrOf(in.nodeid);
                Reply(fd, in.unique, 0, &out, sizeof out);
                break;
            }
            case FUSE_OPEN: {
                fuse_open_out out{};
                out.fh = 1;
                out.open_flags = FOPEN_DIRECT_IO;
                Reply(fd, in.unique, 0, &out, sizeof out);
                break;
            }
            case FUSE_READ: {
                const TestFile* file = FileOf(in.nodeid);
                if (file == nullptr || file->answer != Answer::Slowly)
                    break; // never answered
                fuse_read_in read{};
                std::memcpy(&read, arg, sizeof read);
                std::this_thread::sleep_for(kSlowStep);
                const std::size_t from = std::min<std::size_t>(read.offset, file->content.size());
                const std::size_t size =
                    std::min({static_cast<std::size_t>(read.size), kSlowBytes, file->content.size() - from});
                Reply(fd, in.unique, 0, file->content.data() + from, size);
                break;
            }
            case FUSE_INTERRUPT: // the requests to give up on a read are never answered
            case FUSE_FORGET:
            case FUSE_BATCH_FORGET: break;
            case FUSE_FLUSH:
            case FUSE_RELEASE: Reply(fd, in.unique, 0, nullptr, 0); break;
            default: Reply(fd, in.unique, -ENOSYS, nullptr, 0); break;
            }
        }
    }

    std::vector<TestFile> m_files;
    std::string m_dir;
    pid_t m_pid{-1};
    bool m_mounted{false};
};

// The stopped disk: the input's reads never return, the table's lookup never returns.
std::vector<TestFile> StoppedDisk()
{
    return {{"FloatingIn.txt", Answer::NeverReads, {}}, {"FloatingTri.txt", Answer::NeverLooksUp, {}}};
}

constexpr const char* kCannotMount = "no FUSE file system can be mounted here (needs /dev/fuse and root)";

// What a load on the test's file system showed.
struct Load {
    bool mounted{false};
    double seconds{0};
    int ticks{0};           // of a timer of 50 ms while it ran
    int waitCursorTicks{0}; // of those, under the wait cursor
    std::vector<std::string> boxes;
};

class StalledDisk : public ShellTest {
protected:
    // Starts the program in the root folder of a file system with these files and chooses
    // FFT > load there, answering the boxes; atTick runs on each tick of the timer meanwhile.
    Load LoadFrom(std::vector<TestFile> files, const std::function<void(int)>& atTick = {})
    {
        Load load;
        const QString mountPoint = TempPath(QStringLiteral("mounted"));
        EXPECT_TRUE(QDir().mkpath(mountPoint));
        TestFileSystem fs(std::move(files));
        if (!fs.Mount(mountPoint.toStdString()))
            return load;
        load.mounted = true;
        const QString before = QDir::currentPath();
        EXPECT_TRUE(QDir::setCurrent(mountPoint));
        EXPECT_TRUE(Start());
        static std::vector<std::string> boxes;
        boxes.clear();
        const AfxMessageSink old = AfxSetMessageSink([](const CString& text, UINT) {
            boxes.push_back(text.GetString());
            return IDOK;
        });
        // The window's own timers and paints go on while the files keep it waiting.
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            ++load.ticks;
            if (QApplication::overrideCursor() != nullptr && QApplication::overrideCursor()->shape() == Qt::WaitCursor)
                ++load.waitCursorTicks;
            if (atTick)
                atTick(load.ticks);
        });
        ticker.start(50);
        const auto start = std::chrono::steady_clock::now();
        Choose(QStringLiteral("FFT"), QStringLiteral("入力波形と三角関数の読込"));
        load.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ticker.stop();
        AfxSetMessageSink(old);
        QDir::setCurrent(before);
        load.boxes = boxes;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor stays after the load";
        return load;
    }
};

TEST_F(StalledDisk, TheLoadGivesUpOnFilesThatDoNotAnswerAndTheWindowKeepsRepainting)
{
    const Load load = LoadFrom(StoppedDisk());
    if (!load.mounted)
        GTEST_SKIP() << kCannotMount;
    // Each file is given its three seconds, no more.
    EXPECT_GT(load.seconds, 5.5);
    EXPECT_LT(load.seconds, 9.0);
    EXPECT_GT(load.ticks, 60) << "the window's thread was held while it waited";
    EXPECT_GT(load.waitCursorTicks, 50);
    EXPECT_EQ(load.boxes, (std::vector<std::string>{
                              "FloatingIn.txt は 3 秒待っても読み終わらなかったため、読み込みを打ち切りました。"
                              "1 番目から後の値は読み込んでいません。",
                              "FloatingTri.txtが見つかりません。\nファイル システムが応答しません。"}));
    EXPECT_NE(View(), nullptr);
}

// The input hands out 512 bytes every quarter of a second: each read answers well within
// three seconds, but the whole file would take some five. It is given up on three
// seconds after it was opened, with the numbers that had arrived kept. A command that comes
// meanwhile (FFT > run, from a timer) runs once the load has finished, not inside it.
TEST_F(StalledDisk, ASlowFileHasThreeSecondsInAllAndACommandMeanwhileRunsAfterTheLoad)
{
    std::string content;
    std::vector<double> values;
    char number[32];
    for (int i = 0; i < FFT_SIZE; ++i) {
        const float value = static_cast<float>(i - 512) / 8.0f;
        std::snprintf(number, sizeof number, "%.6f\n", static_cast<double>(value));
        content += number;
        values.push_back(value);
    }
    ASSERT_GT(content.size() / kSlowBytes * kSlowStep, std::chrono::milliseconds(4500));
    bool ranInside = false;
    const Load load = LoadFrom({{"FloatingIn.txt", Answer::Slowly, content}}, [&](int tick) {
        if (View() == nullptr)
            return;
        ranInside = ranInside || (View()->m_bTransformed != FALSE && View()->m_bLoaded == FALSE);
        if (tick == 10)
            Item(QStringLiteral("FFT"), QStringLiteral("FFTの実行"))->trigger();
    });
    if (!load.mounted)
        GTEST_SKIP() << kCannotMount;
    EXPECT_GT(load.seconds, 2.9);
    EXPECT_LT(load.seconds, 4.0) << "each read had its deadline, not the file";
    EXPECT_GT(load.ticks, 40) << "the window's thread was held while it waited";
    EXPECT_GT(load.waitCursorTicks, 30);
    ASSERT_EQ(load.boxes.size(), 2u);
    std::smatch given;
    const std::regex timedOut("FloatingIn\\.txt は 3 秒待っても読み終わらなかったため、読み込みを打ち切りました。"
                              "([0-9]+) 番目から後の値は読み込んでいません。");
    ASSERT_TRUE(std::regex_match(load.boxes[0], given, timedOut)) << load.boxes[0];
    const int stopped = std::stoi(given[1]);
    EXPECT_GT(stopped, 300);
    EXPECT_LT(stopped, FFT_SIZE);
    EXPECT_EQ(load.boxes[1], "FloatingTri.txtが見つかりません。");
    CTavrelView* view = View();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < FFT_SIZE; ++i)
        ASSERT_EQ(view->m_dInput[i], i < stopped - 1 ? values[static_cast<std::size_t>(i)] : 0.0) << "position " << i;

    EXPECT_FALSE(ranInside) << "FFT > run ran inside the load";
    EXPECT_TRUE(QTest::qWaitFor([view] { return view->m_bTransformed != FALSE; }, 2000))
        << "FFT > run, chosen during the load, did not run after it";
}

// A program whose read never returns still ends: the renderer, started on the stopped disk,
// gives up on both files and ends with its status for a warning while the file system still
// keeps its reads waiting. (A read made by the program itself would keep it from ending at
// all, even when killed.)
TEST_F(StalledDisk, AProgramWhoseReadsNeverReturnStillEnds)
{
    const QString mountPoint = TempPath(QStringLiteral("mounted"));
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    TestFileSystem fs(StoppedDisk());
    if (!fs.Mount(mountPoint.toStdString()))
        GTEST_SKIP() << kCannotMount;
    const std::string dir = mountPoint.toStdString();
    const std::string errors = TempPath(QStringLiteral("errors.txt")).toStdString();
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::execl(TAVREL_RENDER, "tavrel-render", "-C", dir.c_str(), "--load", "--csv", "/dev/null", nullptr);
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (done == 0)
        ::kill(pid, SIGKILL); // it may stay all the same, until the file system goes
    ASSERT_EQ(done, pid) << "the renderer did not end within 20 s";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_LT(seconds, 9.0);
    QFile said(QString::fromStdString(errors));
    ASSERT_TRUE(said.open(QIODevice::ReadOnly));
    const std::string text = said.readAll().toStdString();
    EXPECT_NE(text.find("FloatingIn.txt は 3 秒待っても読み終わらなかった"), std::string::npos) << text;
    EXPECT_NE(text.find("FloatingTri.txtが見つかりません。"), std::string::npos) << text;
}

} // namespace
