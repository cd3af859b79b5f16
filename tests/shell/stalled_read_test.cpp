// Data files on a file system that stops answering (a network that hangs, a user-space file
// system that waits): the load gives up on each file after its deadline, says that the file
// did not answer, and the window goes on repainting meanwhile.
//
// The file system is a small one of the test's own, served over the kernel's FUSE device by
// a child process. It holds "FloatingIn.txt", which opens but whose reads never return, and
// "FloatingTri.txt", whose lookup never returns, so that even opening it waits for ever.
#include <QMessageBox>

#include <fcntl.h>
#include <linux/fuse.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/msgbox.h"
#include "shelltest.h"

namespace {

class StalledFileSystem {
public:
    // FALSE when the system lets this process mount no such file system (no FUSE device, not
    // root, a container without the right).
    bool Mount(const std::string& dir)
    {
        m_dir = dir;
        const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return false;
        const std::string options = "fd=" + std::to_string(fd) + ",rootmode=40000,user_id=0,group_id=0";
        if (::mount("tavrel-stalled", dir.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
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
    ~StalledFileSystem()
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
    static fuse_attr AttrOf(std::uint64_t node)
    {
        fuse_attr a{};
        a.ino = node;
        a.mode = node == FUSE_ROOT_ID ? (S_IFDIR | 0755) : (S_IFREG | 0644);
        a.nlink = node == FUSE_ROOT_ID ? 2 : 1;
        a.size = node == FUSE_ROOT_ID ? 0 : 6000;
        a.blksize = 4096;
        return a;
    }
    static void Serve(int fd)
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
            case FUSE_LOOKUP:
                if (std::strcmp(arg, "FloatingIn.txt") == 0) {
                    fuse_entry_out out{};
                    out.nodeid = 2;
                    out.attr = AttrOf(2);
                    Reply(fd, in.unique, 0, &out, sizeof out);
                } else if (std::strcmp(arg, "FloatingTri.txt") != 0) {
                    Reply(fd, in.unique, -ENOENT, nullptr, 0);
                } // the trig table's lookup is never answered
                break;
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
            case FUSE_READ:      // never answered: the disk has stopped
            case FUSE_INTERRUPT: // nor are the requests to give up on it
            case FUSE_FORGET:
            case FUSE_BATCH_FORGET: break;
            case FUSE_FLUSH:
            case FUSE_RELEASE: Reply(fd, in.unique, 0, nullptr, 0); break;
            default: Reply(fd, in.unique, -ENOSYS, nullptr, 0); break;
            }
        }
    }

    std::string m_dir;
    pid_t m_pid{-1};
    bool m_mounted{false};
};

class StalledDisk : public ShellTest {};

TEST_F(StalledDisk, TheLoadGivesUpOnFilesThatDoNotAnswerAndTheWindowKeepsRepainting)
{
    const QString mountPoint = TempPath(QStringLiteral("stalled"));
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    StalledFileSystem fs;
    if (!fs.Mount(mountPoint.toStdString()))
        GTEST_SKIP() << "no FUSE file system can be mounted here (needs /dev/fuse and root)";
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(mountPoint));
    ASSERT_TRUE(Start());
    static std::vector<std::string> boxes;
    boxes.clear();
    const AfxMessageSink old = AfxSetMessageSink([](const CString& text, UINT) {
        boxes.push_back(text.GetString());
        return IDOK;
    });
    // The window's own timers and paints go on while the files keep it waiting.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(50);
    const auto start = std::chrono::steady_clock::now();
    Choose(QStringLiteral("FFT"), QStringLiteral("入力波形と三角関数の読込"));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ticker.stop();
    AfxSetMessageSink(old);
    QDir::setCurrent(before);

    // Each file is given its three seconds, no more.
    EXPECT_GT(seconds, 5.5);
    EXPECT_LT(seconds, 9.0);
    EXPECT_GT(ticks, 60) << "the window's thread was held while it waited";
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(
        boxes[0],
        "FloatingIn.txt は 3 秒待っても読み終わらなかったため、読み込みを打ち切りました。1 番目から後の値は読み込んでいません。");
    EXPECT_EQ(boxes[1], "FloatingTri.txtが見つかりません。\nファイル システムが応答しません。");
    EXPECT_NE(View(), nullptr);
}

} // namespace
