// The profile file as runs of the program read and write it at their ends: runs that end at
// the same moment, also when the lock beside the profile cannot be had; a file of the largest
// size that is still read, and changes that would take it past that size; a file an editor
// began with a byte-order mark; a file the user may not write; the folders made for it.
// Where a run's boxes count, it is an application object in a process of its own, as each
// window of the program is (a run says a problem with its profile once).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "framework/docview/app.h"
#include "framework/core/msgbox.h"

namespace {

const char kKey[] = "key";

// A mebibyte of profile is read and written well within a second; the sanitizers' build runs
// unoptimised and checks every access, some ten times slower. A cost that grew with the
// square of the lines would take minutes in either.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kSecondsForAMebibyte = 10.0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr double kSecondsForAMebibyte = 10.0;
#else
constexpr double kSecondsForAMebibyte = 1.0;
#endif
#else
constexpr double kSecondsForAMebibyte = 1.0;
#endif

class ProfileFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/tavrel-profile-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        ASSERT_EQ(::chmod(m_dir.c_str(), 0777), 0);
        ::setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
        m_path = m_dir + "/" + kKey + "/Tavrel.conf";
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    void WriteProfile(const std::string& bytes, mode_t mode = 0644) const
    {
        ::mkdir((m_dir + "/" + kKey).c_str(), 0777);
        ::chmod((m_dir + "/" + kKey).c_str(), 0777);
        std::ofstream(m_path, std::ios::binary) << bytes;
        ::chmod(m_path.c_str(), mode);
    }

    // One run: reads the profile, opens the given files (and sets the preview's pages when
    // nPages is one of its values), and writes its changes back at its end. The boxes it
    // would show are kept in *pBoxes.
    static void Run(const std::vector<std::string>& files, std::vector<std::string>* pBoxes = nullptr, int nPages = -1)
    {
        CWinApp app("Tavrel");
        app.SetRegistryKey(kKey);
        app.LoadStdProfileSettings(4);
        for (const std::string& f : files)
            app.AddToRecentFileList(f.c_str());
        if (nPages >= 0)
            app.m_nNumPreviewPages = static_cast<UINT>(nPages);
        const AfxMessageSink old = AfxSetMessageSink([pBoxes](const CString& text, UINT) {
            if (pBoxes != nullptr)
                pBoxes->push_back(text.GetString());
            return IDOK;
        });
        app.SaveStdProfileSettings();
        AfxSetMessageSink(old);
    }

    // Calls fn in a process of its own, as each run of the program is one (a run says a
    // problem with its profile once): the texts fn gives back, in order.
    static std::vector<std::string> InAProcessOfItsOwn(const std::function<void(std::vector<std::string>&)>& fn)
    {
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(out[0]);
            std::vector<std::string> texts;
            fn(texts);
            for (const std::string& text : texts)
                (void)!::write(out[1], text.c_str(), text.size() + 1);
            ::_exit(0);
        }
        ::close(out[1]);
        std::vector<std::string> texts = Texts(out[0]);
        ::waitpid(pid, nullptr, 0);
        return texts;
    }
    // The texts a child wrote to fd, each ended by a NUL, until it closes.
    static std::vector<std::string> Texts(int fd)
    {
        std::string bytes;
        char buf[16384];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0)
            bytes.append(buf, static_cast<std::size_t>(n));
        ::close(fd);
        std::vector<std::string> texts;
        for (std::size_t pos = 0, end; (end = bytes.find('\0', pos)) != std::string::npos; pos = end + 1)
            texts.push_back(bytes.substr(pos, end - pos));
        return texts;
    }

    // Runs that each open one of the files and then end in the same instant, as windows do at
    // a logout, each in a process of its own; the boxes each would show, in the runs' order.
    static std::vector<std::vector<std::string>> EndTogether(const std::vector<std::string>& files)
    {
        int go[2];
        EXPECT_EQ(::pipe(go), 0);
        std::vector<pid_t> pids;
        std::vector<int> said;
        for (const std::string& file : files) {
            int out[2];
            EXPECT_EQ(::pipe(out), 0);
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(go[1]);
                ::close(out[0]);
                CWinApp app("Tavrel");
                app.SetRegistryKey(kKey);
                app.LoadStdProfileSettings(4);
                app.AddToRecentFileList(file.c_str());
                char c;
                (void)!::read(go[0], &c, 1); // every run waits here until the pipe closes
                AfxSetMessageSink([&out](const CString& text, UINT) {
                    (void)!::write(out[1], text.GetString(), static_cast<std::size_t>(text.GetLength()) + 1);
                    return IDOK;
                });
                app.SaveStdProfileSettings();
                ::_exit(0);
            }
            ::close(out[1]);
            pids.push_back(pid);
            said.push_back(out[0]);
        }
        ::close(go[0]);
        ::usleep(2000);
        ::close(go[1]);
        std::vector<std::vector<std::string>> boxes;
        for (std::size_t k = 0; k < pids.size(); ++k) {
            boxes.push_back(Texts(said[k]));
            ::waitpid(pids[k], nullptr, 0);
        }
        return boxes;
    }

    std::string m_dir;
    std::string m_path;
};

// Two windows closed in the same instant, as at a logout: both their files are kept.
TEST_F(ProfileFile, TwoRunsEndingAtTheSameMomentKeepBothTheirFiles)
{
    int lost = 0;
    for (int trial = 0; trial < 30; ++trial) {
        WriteProfile("[Recent File List]\nFile1=/earlier\n");
        const std::vector<std::vector<std::string>> boxes = EndTogether({"/first", "/second"});
        const std::string text = Read(m_path);
        const bool both = text.find("=/first\n") != std::string::npos && text.find("=/second\n") != std::string::npos &&
                          text.find("=/earlier\n") != std::string::npos;
        lost += both ? 0 : 1;
        if (!both)
            ADD_FAILURE() << "trial " << trial << ":\n" << text;
        for (const std::vector<std::string>& said : boxes)
            EXPECT_TRUE(said.empty()) << said[0];
    }
    EXPECT_EQ(lost, 0);
}

// The lock beside the profile cannot be had: three windows closed together still keep all
// their files, and each says once why the lock failed.
TEST_F(ProfileFile, ALockThatCannotBeHadIsSaidOnceAndNoRunLosesAFile)
{
    struct Case {
        const char* what;
        bool bHeld; // held by another process for longer than a run waits; else a folder
        int trials; // a run waits ten seconds for a held lock
        const char* says;
    };
    const Case cases[] = {
        {"the lock file a folder", false, 30,
         "設定ファイルのロック用ファイルを使えません。フォルダーです。\n代わりに設定ファイルのフォルダーをロックして"},
        {"a lock held by another process", true, 1, "設定ファイルのロックを、ほかの実行が 10 秒を過ぎても放しません。"},
    };
    const std::string lockPath = m_path + ".lock";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteProfile("");
        std::filesystem::remove_all(lockPath);
        int holder = -1;
        if (c.bHeld) {
            // This process holds the lock on a descriptor of its own, as another run would.
            holder = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
        } else {
            ASSERT_EQ(::mkdir(lockPath.c_str(), 0755), 0);
        }
        for (int trial = 0; trial < c.trials; ++trial) {
            WriteProfile("[Recent File List]\nFile1=/earlier\n");
            const std::vector<std::vector<std::string>> boxes = EndTogether({"/a", "/b", "/c"});
            const std::string text = Read(m_path);
            for (const char* kept : {"=/earlier\n", "=/a\n", "=/b\n", "=/c\n"})
                EXPECT_NE(text.find(kept), std::string::npos) << "trial " << trial << ": " << kept << " lost\n" << text;
            for (const std::vector<std::string>& said : boxes) {
                EXPECT_EQ(said.size(), 1u);
                if (said.empty())
                    continue;
                EXPECT_EQ(said[0].rfind(lockPath + "\n", 0), 0u) << said[0];
                EXPECT_NE(said[0].find(c.says), std::string::npos) << said[0];
            }
        }
        if (holder >= 0)
            ::close(holder);
    }
}

// A profile just under the size that is still read, of many short lines: read at the start
// and written at the end in well under a second each (a cost that grows with the square of
// the lines would take minutes).
TEST_F(ProfileFile, AProfileOfAMebibyteIsReadAndWrittenInWellUnderASecond)
{
    std::string big = "[Recent File List]\nFile1=/one\n\n[Notes]\n";
    for (int i = 0; big.size() < 1024 * 1024 - 16; ++i)
        big += "n" + std::to_string(i % 10) + "\n";
    WriteProfile(big);
    const auto start = std::chrono::steady_clock::now();
    Run({"/two"});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, kSecondsForAMebibyte);
    const std::string text = Read(m_path);
    EXPECT_EQ(text.rfind("[Recent File List]\nFile1=/two\nFile2=/one\n\n[Notes]\n", 0), 0u) << text.substr(0, 80);
    EXPECT_EQ(text.size(), big.size() + std::string("File1=/two\n").size());
}

// A run whose changes would take the profile past the size that is still read: the file it
// would add that does not fit is left out with a word, and the rest is written, so that the
// next start reads every setting; with nothing of its own to leave out, nothing is written.
TEST_F(ProfileFile, NothingIsWrittenThatTheNextStartWouldRefuseToRead)
{
    const std::size_t kLimit = 1024 * 1024;
    const std::string longPath = "/" + std::string(kLimit - 40, 'x');
    std::string nearly = "[Recent File List]\nFile1=/one\n\n[Notes]\n";
    while (nearly.size() < kLimit - 5)
        nearly += "n\n";
    struct Case {
        const char* what;
        std::string profile; // empty: there is none yet
        std::vector<std::string> files;
        int nPages;
        const char* says;
        std::vector<std::string> recent; // as the next start reads them
    };
    const Case cases[] = {
        {"a path near 1 MiB",
         "[Recent File List]\nFile1=/one\n\n[Settings]\nPreviewPages=2\n",
         {longPath, "/two"},
         -1,
         "最近使ったファイルのうち 1 件を保存しませんでした。ほかの変更は保存しました。",
         {"/two", "/one"}},
        {"a path near 1 MiB, no profile yet",
         "",
         {"/two", longPath},
         -1,
         "のうち 1 件を保存しませんでした。",
         {"/two"}},
        {"a profile near 1 MiB", nearly, {"/two"}, -1, "のうち 1 件を保存しませんでした。", {"/one"}},
        {"a profile near 1 MiB, a new setting",
         nearly,
         {},
         1,
         "設定ファイルが 1 MiB を超えてしまうため、保存しませんでした。ファイルは元のままです。",
         {"/one"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(m_path);
        if (!c.profile.empty())
            WriteProfile(c.profile);
        const std::vector<std::string> boxes =
            InAProcessOfItsOwn([&c](std::vector<std::string>& said) { Run(c.files, &said, c.nPages); });
        EXPECT_EQ(boxes.size(), 1u);
        for (const std::string& box : boxes) {
            EXPECT_EQ(box.rfind(m_path + "\n", 0), 0u) << box.substr(0, 200);
            EXPECT_NE(box.find(c.says), std::string::npos) << box.substr(0, 200);
        }
        const std::string text = Read(m_path);
        EXPECT_LE(text.size(), kLimit);
        if (c.nPages >= 0) {
            EXPECT_TRUE(text == c.profile); // the file as it was
        }
        // The next start: no box, and the recent files as they were written.
        const std::vector<std::string> next = InAProcessOfItsOwn([](std::vector<std::string>& said) {
            AfxSetMessageSink([&said](const CString& box, UINT) {
                said.push_back(box.GetString());
                return IDOK;
            });
            CWinApp app("Tavrel");
            app.SetRegistryKey(kKey);
            app.LoadStdProfileSettings(4);
            for (const CString& file : app.GetRecentFileList())
                said.push_back(file.GetString());
        });
        EXPECT_EQ(next, c.recent);
    }
}

// The folders the profile needs and that are not there yet are made readable by the user
// alone, whatever the umask lets through; a folder that is there keeps its permissions.
TEST_F(ProfileFile, SettingsFoldersItMakesAreTheUsersAlone)
{
    const std::string config = m_dir + "/home/.config";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const mode_t umask = ::umask(022);
    Run({"/one"});
    ::umask(umask);
    const auto mode = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
    };
    EXPECT_NE(Read(config + "/" + kKey + "/Tavrel.conf").find("File1=/one\n"), std::string::npos);
    for (const std::string& made : {m_dir + "/home", config, config + "/" + kKey})
        EXPECT_EQ(mode(made), 0700u) << made;
    EXPECT_EQ(mode(m_dir), 0777u);
}

// An editor's byte-order mark before the first section: the entries are read, the mark stays,
// and no second section is added.
TEST_F(ProfileFile, AByteOrderMarkBeforeTheFirstLineIsReadPastAndKept)
{
    WriteProfile("\xEF\xBB\xBF[Recent File List]\nFile1=/one\n\n[Settings]\nPreviewPages=2\n");
    {
        CWinApp app("Tavrel");
        app.SetRegistryKey(kKey);
        app.LoadStdProfileSettings(4);
        ASSERT_EQ(app.GetRecentFileList().size(), 1u);
        EXPECT_EQ(app.GetRecentFileList()[0], CString("/one"));
        EXPECT_EQ(app.m_nNumPreviewPages, 2u);
    }
    Run({"/two"});
    EXPECT_EQ(Read(m_path), "\xEF\xBB\xBF[Recent File List]\nFile1=/two\nFile2=/one\n\n[Settings]\nPreviewPages=2\n");
}

// A profile the user has made read-only is not written; the run says why. Run as an
// unprivileged user, since the system lets root write any file.
TEST_F(ProfileFile, AReadOnlyProfileIsLeftAsItIsAndTheRunSaysWhy)
{
    const std::string before = "[Recent File List]\nFile1=/one\n";
    WriteProfile(before, 0444);
    int result[2];
    ASSERT_EQ(::pipe(result), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(result[0]);
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (nobody == nullptr || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
                ::_exit(100);
        }
        std::vector<std::string> boxes;
        Run({"/two"}, &boxes);
        for (const std::string& box : boxes)
            (void)!::write(result[1], box.data(), box.size());
        ::_exit(0);
    }
    ::close(result[1]);
    std::string said;
    char buf[512];
    ssize_t n;
    while ((n = ::read(result[0], buf, sizeof buf)) > 0)
        said.append(buf, static_cast<std::size_t>(n));
    ::close(result[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 100)
        GTEST_SKIP() << "cannot become the user nobody";
    EXPECT_EQ(Read(m_path), before);
    EXPECT_EQ(said.rfind(m_path + "\n", 0), 0u) << said;
    EXPECT_NE(said.find("アクセスが拒否されました。"), std::string::npos) << said;
}

} // namespace
