// The signal designer as a person uses it: opened from the FFT menu, a preset chosen, the
// files written and loaded; the replace question, a folder that cannot be written, a disk
// that fills up; the live spectrum against the main window's; the generator's command line
// that the dialog shows; and the decibel option kept in the profile.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QMouseEvent>
#include <QPushButton>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/lang.h"
#include "framework/draw/filedc.h"
#include "framework/draw/recordingdc.h"
#include "framework/window/formdlg.h"
#include "framework/core/msgbox.h"
#include "shelltest.h"
#include "fft/signaldesign.h"
#include "view/signaldlg.h"
#include "tests/support/smalldisk.h"
#include "tests/support/tempdir.h"

namespace {
const QString kFft = QStringLiteral("FFT");
const QString kDesign = QStringLiteral("信号の設計...");
const QString kView = QStringLiteral("表示(&V)");
const QString kDb = QStringLiteral("パワーをデシベルで表示");

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The message boxes, answered with the given buttons in turn (the last one from then on) and
// recorded.
class Boxes {
public:
    explicit Boxes(int nAnswer) : Boxes(std::vector<int>{nAnswer}) {}
    explicit Boxes(std::vector<int> answers)
        : m_old(AfxSetMessageSink([this, answers](const CString& text, UINT) {
              texts.push_back(text.str());
              return answers[std::min(texts.size(), answers.size()) - 1];
          }))
    {
    }
    ~Boxes() { AfxSetMessageSink(std::move(m_old)); }
    std::vector<std::string> texts;

private:
    AfxMessageSink m_old;
};

class SignalDesigner : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_saved = QDir::currentPath();
        m_dir = m_tmp.filePath(QStringLiteral("work")).toStdString();
        QDir().mkpath(QString::fromStdString(m_dir));
        QDir::setCurrent(QString::fromStdString(m_dir));
    }
    void TearDown() override
    {
        if (m_dlg != nullptr)
            m_dlg->DestroyForm();
        QDir::setCurrent(m_saved);
        ShellTest::TearDown();
    }
    // The view's designer with its fields made, as the menu shows it, but not modal.
    CSignalDesignDlg* Open()
    {
        m_dlg = TheView()->GetSignalDesignDlg();
        EXPECT_TRUE(m_dlg->CreateForm(nullptr, "信号の設計 - Tavrel", CSignalDesignDlg::kPictureWidth,
                                      CSignalDesignDlg::kPictureHeight));
        return m_dlg;
    }
    // The view, which the tests always have once started.
    CTavrelView* TheView() const
    {
        CTavrelView* v = View();
        if (v == nullptr)
            std::abort();
        return v;
    }
    std::string File(const char* name) const { return m_dir + "/" + name; }
    static std::string Expected(const sigdesign::Settings& s, bool table)
    {
        std::vector<double> v(1024);
        if (table)
            sigdesign::MakeTable(s, v.data());
        else
            sigdesign::Synthesize(s, v.data());
        return sigdesign::FileText(v.data());
    }

    QString m_saved;
    std::string m_dir;
    CSignalDesignDlg* m_dlg{nullptr};
};

// From the menu: the dialog comes up modal; the on-bin preset is chosen in its list and the
// write button pressed; the files are written, loaded, and after FFT > run the spectrum is
// the dialog's live one, with one peak pair and nothing beside it.
TEST_F(SignalDesigner, MenuPresetWriteLoadsAndTheSpectrumIsTheLiveOne)
{
    ASSERT_TRUE(Start());
    std::vector<double> live;
    WhenModal([&live](QWidget* m) {
        auto* dlg = qobject_cast<QDialog*>(m);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("信号の設計 - Tavrel"));
        for (QComboBox* combo : dlg->findChildren<QComboBox*>())
            if (combo->itemText(0) == QStringLiteral("(プリセットを選ぶ)"))
                combo->setCurrentIndex(2); // the tone exactly on bin 63
        CSignalDesignDlg* pDlg = static_cast<CTavrelView*>(static_cast<CFrameWnd*>(theApp.m_pMainWnd)->GetActiveView())
                                     ->GetSignalDesignDlg();
        live.assign(pDlg->GetPower(), pDlg->GetPower() + 1024);
        for (QPushButton* b : dlg->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("書き込んで読み込む"))
                b->click();
    });
    Choose(kFft, kDesign);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog closes after the load";

    const sigdesign::Settings onBin = sigdesign::Presets()[1].settings;
    EXPECT_EQ(ReadAll(File("FloatingIn.txt")), Expected(onBin, false));
    EXPECT_EQ(ReadAll(File("FloatingTri.txt")), Expected(onBin, true));
    CTavrelView* view = TheView();
    ASSERT_TRUE(view->m_bLoaded);
    EXPECT_FALSE(view->m_bTransformed);
    Choose(kFft, QStringLiteral("FFTの実行"));
    ASSERT_EQ(live.size(), 1024u);
    for (int k = 0; k < 1024; ++k)
        ASSERT_EQ(view->m_dPower[k], live[static_cast<std::size_t>(k)]) << "bin " << k;
    // 512 squared at bins 63 and 961; the neighbours hold only the rounding of the samples.
    EXPECT_NEAR(view->m_dPower[63], 262144.0, 1.0);
    EXPECT_NEAR(view->m_dPower[961], 262144.0, 1.0);
    for (int k : {62, 64, 960, 962})
        EXPECT_LT(view->m_dPower[k], 1e-6) << "bin " << k;
}

// The command line the dialog shows makes the generator write the same bytes.
TEST_F(SignalDesigner, TheShownGeneratorCommandWritesTheSameBytes)
{
    ASSERT_TRUE(Start());
    sigdesign::Settings s;
    s.tones = {sigdesign::Tone{6000.0, false, 0.5, 45.0, false}, sigdesign::Tone{70.25, true, 0.25, 0.0, true}};
    s.offset = 0.125;
    s.noiseRms = 0.01;
    s.noiseSeed = 99;
    s.impulse = true;
    s.impulseAt = 512;
    s.impulseValue = -0.5;
    s.window = sigdesign::Window::hann;
    s.table = sigdesign::Table::perturb;
    s.perturbRow = 100;
    s.perturbUlps = -7;
    CSignalDesignDlg* dlg = Open();
    dlg->SetSettings(s);
    EXPECT_EQ(dlg->GetSettings(), s);
    const Boxes boxes(IDYES);
    ASSERT_TRUE(dlg->WriteAndLoad());
    EXPECT_TRUE(boxes.texts.empty());

    const std::string other = m_tmp.filePath(QStringLiteral("generated")).toStdString();
    QDir().mkpath(QString::fromStdString(other));
    const std::string command = std::string(TAVREL_DATAGEN_DIR) + "/" + dlg->GetCommandLine().str() + " " + other;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(ReadAll(other + "/FloatingIn.txt"), ReadAll(File("FloatingIn.txt")));
    EXPECT_EQ(ReadAll(other + "/FloatingTri.txt"), ReadAll(File("FloatingTri.txt")));
    EXPECT_EQ(ReadAll(File("FloatingIn.txt")), Expected(s, false));
}

// Files that are there are replaced only after a yes; a no writes and loads nothing. The
// table that is kept is left alone, and the live spectrum uses it.
TEST_F(SignalDesigner, ReplacingAsksFirstAndAKeptTableIsLeftAlone)
{
    ASSERT_TRUE(Start());
    WriteAll(File("FloatingIn.txt"), "1\n2\n3\n");
    WriteAll(File("FloatingTri.txt"), "0.5\n0.25\n");
    CSignalDesignDlg* dlg = Open();
    dlg->ApplyPreset(6); // the impulse
    {
        const Boxes no(IDNO);
        EXPECT_FALSE(dlg->WriteAndLoad());
        ASSERT_EQ(no.texts.size(), 1u);
        EXPECT_NE(no.texts[0].find("FloatingIn.txt と FloatingTri.txt は既にあります。置き換えますか?"),
                  std::string::npos)
            << no.texts[0];
        EXPECT_NE(no.texts[0].find(m_dir), std::string::npos) << no.texts[0];
    }
    EXPECT_EQ(ReadAll(File("FloatingIn.txt")), "1\n2\n3\n");
    EXPECT_EQ(ReadAll(File("FloatingTri.txt")), "0.5\n0.25\n");
    EXPECT_FALSE(TheView()->m_bLoaded);

    sigdesign::Settings keep = sigdesign::Presets()[6].settings;
    keep.table = sigdesign::Table::keep;
    dlg->SetSettings(keep);
    {
        const Boxes yes(IDYES);
        EXPECT_TRUE(dlg->WriteAndLoad());
        ASSERT_EQ(yes.texts.size(), 2u);
        EXPECT_NE(yes.texts[0].find("FloatingIn.txt は既にあります。"), std::string::npos) << yes.texts[0];
        // The kept table holds two numbers, which the load then says.
        EXPECT_NE(yes.texts[1].find("には数値が 2 個しかありませんでした"), std::string::npos) << yes.texts[1];
    }
    EXPECT_EQ(ReadAll(File("FloatingIn.txt")), Expected(keep, false));
    EXPECT_EQ(ReadAll(File("FloatingTri.txt")), "0.5\n0.25\n");
    EXPECT_TRUE(TheView()->m_bLoaded);
    // The kept table is what the load left in the view: the live spectrum was made from it.
    for (int j = 0; j < 1024; ++j)
        ASSERT_EQ(dlg->GetTable()[j], TheView()->m_dTrig[j]) << j;
}

// A folder that cannot be written offers another; the one chosen becomes the current folder
// and receives the files. Run as nobody, since root may write anywhere.
TEST_F(SignalDesigner, AnUnwritableFolderOffersAnother)
{
    ASSERT_TRUE(Start());
    const std::string other = m_tmp.filePath(QStringLiteral("other")).toStdString();
    QDir().mkpath(QString::fromStdString(other));
    ::chmod(other.c_str(), 0777);
    ::chmod(m_dir.c_str(), 0555);
    ::chmod(m_tmp.path().toUtf8().constData(), 0755);
    const bool root = ::geteuid() == 0;
    CSignalDesignDlg* dlg = Open();
    dlg->ApplyPreset(0);
    std::string asked;
    const AfxFolderSink oldSink = AfxSetFolderSink([&](const char* lpszCaption) {
        asked = lpszCaption;
        if (root) {
            EXPECT_EQ(::seteuid(0), 0);
        }
        return CString(other.c_str());
    });
    {
        const Boxes yes(IDYES);
        if (root) {
            ASSERT_EQ(::seteuid(65534), 0);
        }
        const BOOL written = dlg->WriteAndLoad();
        if (root && ::geteuid() != 0) {
            ASSERT_EQ(::seteuid(0), 0);
        }
        EXPECT_TRUE(written);
        ASSERT_EQ(yes.texts.size(), 1u);
        EXPECT_EQ(yes.texts[0], m_dir + "\nこのフォルダにはファイルを書き込めません。アクセスが拒否されました。\n"
                                        "別のフォルダを選びますか?");
    }
    AfxSetFolderSink(oldSink);
    ::chmod(m_dir.c_str(), 0755);
    EXPECT_EQ(asked, "書き込むフォルダの選択");
    EXPECT_EQ(QDir::currentPath().toStdString(), other);
    EXPECT_EQ(ReadAll(other + "/FloatingIn.txt"), Expected(sigdesign::ShippedSettings(), false));
    EXPECT_TRUE(QDir(QString::fromStdString(m_dir)).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(TheView()->m_bLoaded);
}

// The pair fails at one of its files: a disk that fills up at the table (a small disk of the
// test's own), a limit on the size of a file at the input, a folder named as the table, a
// table the user may not write. Both old files stay byte for byte, nothing is left beside
// them, the box names the file, the reason and what became of each file (nothing changed),
// and nothing is loaded.
TEST_F(SignalDesigner, APairThatCannotBeWrittenWholeLeavesBothOldFilesAndSaysSo)
{
    ASSERT_TRUE(Start());
    const bool root = ::geteuid() == 0;
    testsupport::SmallDisk disk;
    const std::string noDisk = disk.Mount(64 * 1024);
    const std::size_t inputSize = Expected(sigdesign::Presets()[5].settings, false).size();
    struct Case {
        const char* what;
        bool onSmallDisk;
        bool sizeLimit;
        bool tableIsFolder;
        bool asNobody;
        std::string says; // the box after the replace question
    };
    const Case cases[] = {
        {"the disk fills up at the table", true, false, false, false,
         "FloatingTri.txt を書き込めませんでした。ディスクの空き領域が足りません。\n"
         "FloatingIn.txt と FloatingTri.txt は、どちらも元のままです。"},
        {"a size limit stops the input", false, true, false, false,
         "FloatingIn.txt を書き込めませんでした。ファイルが大きすぎます。\n"
         "FloatingIn.txt と FloatingTri.txt は、どちらも元のままです。"},
        {"the table is a folder", false, false, true, false,
         "FloatingTri.txt を書き込めませんでした。フォルダーです。\n"
         "FloatingIn.txt と FloatingTri.txt は、どちらも元のままです。"},
        {"the table may not be written", false, false, false, true,
         "FloatingTri.txt は書き込みが許可されていないため、置き換えられません。\n別のフォルダを選びますか?"},
    };
    ::chmod(m_tmp.path().toUtf8().constData(), 0755);
    int skipped = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.onSmallDisk && !noDisk.empty()) {
            ++skipped;
            continue;
        }
        const std::string dir = c.onSmallDisk ? disk.path() : m_dir;
        const std::string in = dir + "/FloatingIn.txt";
        const std::string tri = dir + "/FloatingTri.txt";
        WriteAll(in, "0.5\n");
        ::chmod(in.c_str(), 0666);
        if (c.tableIsFolder) {
            ASSERT_EQ(::mkdir(tri.c_str(), 0755), 0);
        } else {
            WriteAll(tri, "0.25\n");
            ::chmod(tri.c_str(), c.asNobody ? 0444 : 0666);
        }
        ::chmod(dir.c_str(), 0777);
        testsupport::CurrentDir here(dir);
        CSignalDesignDlg* dlg = Open();
        dlg->ApplyPreset(5);
        // Room for the new input and a page more, not for the table.
        if (c.onSmallDisk) {
            ASSERT_TRUE(disk.LeaveFree(inputSize + 4096));
        }
        rlimit old{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (c.sizeLimit) {
            rlimit small = old;
            small.rlim_cur = 4096;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        BOOL written = TRUE;
        std::vector<std::string> texts;
        {
            const Boxes answers({IDYES, IDNO}); // replace: yes; another folder: no
            if (c.asNobody && root) {
                ASSERT_EQ(::seteuid(65534), 0);
            }
            written = dlg->WriteAndLoad();
            if (c.asNobody && root) {
                ASSERT_EQ(::seteuid(0), 0);
            }
            texts = answers.texts;
        }
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        dlg->DestroyForm();
        m_dlg = nullptr;

        EXPECT_FALSE(written);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[1], dir + "\n" + c.says);
        EXPECT_EQ(ReadAll(in), "0.5\n");
        if (c.tableIsFolder) {
            EXPECT_TRUE(QFileInfo(QString::fromStdString(tri)).isDir());
        } else {
            EXPECT_EQ(ReadAll(tri), "0.25\n");
        }
        QStringList left =
            QDir(QString::fromStdString(dir)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        left.removeAll(QStringLiteral(".filler"));
        EXPECT_EQ(left, (QStringList{QStringLiteral("FloatingIn.txt"), QStringLiteral("FloatingTri.txt")}));
        EXPECT_FALSE(TheView()->m_bLoaded);
        ::unlink(in.c_str());
        ::unlink(tri.c_str());
        ::rmdir(tri.c_str());
    }
    if (skipped > 0)
        GTEST_SKIP() << noDisk << "; the other cases passed";
}

// What the designer says before it offers another folder, and what a folder chosen then
// does: each box names the real cause, and a folder declined or given up on is not the
// current folder afterwards. The current folder deleted; a folder chosen that cannot be
// entered; a replace declined in the folder chosen.
TEST_F(SignalDesigner, EachFolderProblemSaysItsCauseAndADeclinedFolderIsNotEntered)
{
    ASSERT_TRUE(Start());
    const bool root = ::geteuid() == 0;
    ::chmod(m_tmp.path().toUtf8().constData(), 0755);
    const std::string gone = m_dir + "/gone";
    const std::string locked = m_tmp.filePath(QStringLiteral("locked")).toStdString();
    const std::string other = m_tmp.filePath(QStringLiteral("other")).toStdString();
    struct Case {
        const char* what;
        std::string chosen;            // the folder chosen, if asked
        std::vector<std::string> says; // every box, in order
        std::vector<int> answers;
    };
    const Case cases[] = {
        {"the current folder is deleted",
         "",
         {gone + "\n今のフォルダは削除されているため、ファイルを書き込めません。\n別のフォルダを選びますか?"},
         {IDNO}},
        {"the folder chosen cannot be entered",
         locked,
         {gone + "\n今のフォルダは削除されているため、ファイルを書き込めません。\n別のフォルダを選びますか?",
          locked + "\nこのフォルダを開けません。アクセスが拒否されました。\n別のフォルダを選びますか?"},
         {IDYES, IDNO}},
        {"a replace is declined in the folder chosen",
         other,
         {gone + "\n今のフォルダは削除されているため、ファイルを書き込めません。\n別のフォルダを選びますか?",
          other + "\nFloatingIn.txt と FloatingTri.txt は既にあります。置き換えますか?"},
         {IDYES, IDNO}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir().mkpath(QString::fromStdString(gone));
        QDir().mkpath(QString::fromStdString(locked));
        QDir().mkpath(QString::fromStdString(other));
        // Root enters every folder but, as nobody, not root's own 0700 one; another user
        // not even their own with no permissions at all.
        ::chmod(locked.c_str(), root ? 0700 : 0);
        ::chmod(other.c_str(), 0777);
        WriteAll(other + "/FloatingIn.txt", "0.5\n");
        WriteAll(other + "/FloatingTri.txt", "0.25\n");
        testsupport::CurrentDir here(gone);
        ASSERT_EQ(::rmdir(gone.c_str()), 0);
        struct stat before {};
        ASSERT_EQ(::stat(".", &before), 0);
        CSignalDesignDlg* dlg = Open();
        dlg->ApplyPreset(5);
        int asked = 0;
        const AfxFolderSink oldSink = AfxSetFolderSink([&](const char*) {
            ++asked;
            return CString(c.chosen.c_str());
        });
        BOOL written = TRUE;
        std::vector<std::string> texts;
        {
            const Boxes answers(c.answers);
            // As a user who may not enter the locked folder (root may enter any).
            if (root) {
                ASSERT_EQ(::seteuid(65534), 0);
            }
            written = dlg->WriteAndLoad();
            if (root) {
                ASSERT_EQ(::seteuid(0), 0);
            }
            texts = answers.texts;
        }
        AfxSetFolderSink(oldSink);
        dlg->DestroyForm();
        m_dlg = nullptr;

        EXPECT_FALSE(written);
        EXPECT_EQ(texts, c.says);
        EXPECT_EQ(asked, c.chosen.empty() ? 0 : 1);
        struct stat after {};
        ASSERT_EQ(::stat(".", &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the current folder moved";
        EXPECT_EQ(ReadAll(other + "/FloatingIn.txt"), "0.5\n");
        EXPECT_EQ(ReadAll(other + "/FloatingTri.txt"), "0.25\n");
        EXPECT_FALSE(TheView()->m_bLoaded);
        ::chmod(locked.c_str(), 0700);
    }
}

// A sample beyond single precision is refused before anything is written.
TEST_F(SignalDesigner, ASampleBeyondSinglePrecisionWritesNothing)
{
    ASSERT_TRUE(Start());
    CSignalDesignDlg* dlg = Open();
    sigdesign::Settings huge = sigdesign::ShippedSettings();
    huge.offset = 1e6;
    huge.tones[0].amplitude = 1e6;
    huge.impulse = true;
    huge.impulseValue = 1e39;
    dlg->SetSettings(huge);
    const Boxes boxes(IDOK);
    EXPECT_FALSE(dlg->WriteAndLoad());
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("単精度の範囲"), std::string::npos);
    EXPECT_TRUE(QDir(QString::fromStdString(m_dir)).entryList(QDir::Files).isEmpty());
}

// The fields as a person changes them: a second tone switched on, the first one's unit
// switched to bins (the number converted, the tone kept); and the live plot's spectrum,
// linear and in dB, for the tone on bin 63.
TEST_F(SignalDesigner, FieldsChangeTheSettingsAndThePlotFollows)
{
    ASSERT_TRUE(Start());
    CSignalDesignDlg* dlg = Open();
    QWidget* w = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowTitle() == QStringLiteral("信号の設計 - Tavrel"))
            w = top;
    ASSERT_NE(w, nullptr);
    QList<QCheckBox*> uses;
    for (QCheckBox* c : w->findChildren<QCheckBox*>())
        if (c->text() == QStringLiteral("使う"))
            uses << c;
    ASSERT_EQ(uses.size(), 8);
    uses[1]->setChecked(true);
    ASSERT_EQ(dlg->GetSettings().tones.size(), 2u);
    EXPECT_EQ(dlg->GetSettings().tones[1], sigdesign::Tone{});

    QComboBox* unit = nullptr;
    for (QComboBox* c : w->findChildren<QComboBox*>())
        if (unit == nullptr && c->count() == 2 && c->itemText(1) == QStringLiteral("ビン"))
            unit = c;
    ASSERT_NE(unit, nullptr);
    unit->setCurrentIndex(1);
    const sigdesign::Tone first = dlg->GetSettings().tones[0];
    EXPECT_TRUE(first.inBins);
    EXPECT_NEAR(first.frequency, 6000.0 * 1024.0 / 97700.0, 1e-4);
    EXPECT_NE(dlg->GetCommandLine().str().find("--tone 62.8864bin --tone 6000 --table shipped"), std::string::npos)
        << dlg->GetCommandLine().str();

    // The spectrum's box: bin k at x 84 + k, its zero at y 428 and its top at 268. The peak
    // pair of 512 stands a little over the half of the round scale of 1000; nothing beside it.
    dlg->ApplyPreset(1);
    auto spectrumY = [](const CRecordingDC& dc, int k) {
        int y = -1;
        for (const CDCRecord& r : dc.GetRecords())
            if ((r.kind == CDCRecord::Kind::lineTo || r.kind == CDCRecord::Kind::moveTo) && r.x == 84 + k &&
                r.crPenColor == 0x000000FF)
                y = r.y;
        return y;
    };
    auto texts = [](const CRecordingDC& dc) {
        std::vector<std::string> out;
        for (const CDCRecord& r : dc.GetRecords())
            if (r.kind == CDCRecord::Kind::textOut)
                out.push_back(r.text.str());
        return out;
    };
    auto has = [](const std::vector<std::string>& all, const std::string& text) {
        return std::find(all.begin(), all.end(), text) != all.end();
    };
    CRecordingDC linear;
    dlg->OnDrawPicture(&linear);
    EXPECT_EQ(spectrumY(linear, 63), 428 - 81);
    EXPECT_EQ(spectrumY(linear, 961), 428 - 81);
    EXPECT_EQ(spectrumY(linear, 100), 428) << "nothing beside it";
    // Every axis labelled on round values: the samples' scale 1, 0, -1 and the ticks every 128
    // samples; the spectrum's 1000, 500, 0, and fs/2 under bin 512.
    const std::vector<std::string> linearTexts = texts(linear);
    for (const char* label : {"1", "0", "-1", "1000", "500", "    128", "    512", "   1024", "[n]", "[k]", "fs/2"})
        EXPECT_TRUE(has(linearTexts, label)) << label;
    dlg->SetSpectrumDb(TRUE);
    CRecordingDC db;
    dlg->OnDrawPicture(&db);
    EXPECT_EQ(spectrumY(db, 63), 268);
    const std::vector<std::string> dbTexts = texts(db);
    for (const char* label : {"0dB", "-40dB", "-280dB", "-320dB"})
        EXPECT_TRUE(has(dbTexts, label)) << label;
}

// View > power in decibels: off at first, checked once chosen, and so again in the next run.
TEST_F(SignalDesigner, TheDecibelOptionIsKeptInTheProfile)
{
    ASSERT_TRUE(Start());
    EXPECT_FALSE(TheView()->m_bPowerDb);
    OpenMenu(Popup(kView));
    EXPECT_FALSE(Item(kView, kDb)->isChecked());
    CloseMenu(Popup(kView));
    Choose(kView, kDb);
    EXPECT_TRUE(TheView()->m_bPowerDb);
    OpenMenu(Popup(kView));
    EXPECT_TRUE(Item(kView, kDb)->isChecked());
    CloseMenu(Popup(kView));
    const std::string path = theApp.GetProfilePath().str();
    Stop();
    const std::string profile = ReadAll(path);
    EXPECT_NE(profile.find("[Settings]"), std::string::npos) << profile;
    EXPECT_NE(profile.find("PowerDb=1"), std::string::npos) << profile;

    ASSERT_TRUE(Start());
    EXPECT_TRUE(TheView()->m_bPowerDb);
    Choose(kView, kDb);
    Stop();
    EXPECT_NE(ReadAll(path).find("PowerDb=0"), std::string::npos);
}

// View > the decibel view's floor: a box offers -60 to -320 dB starting at the floor in use;
// a cancel changes nothing; -120 dB and OK turn the decibel view on with that floor at the
// power box's bottom and a label every 20 dB, and the next run keeps it.
TEST_F(SignalDesigner, TheDecibelFloorIsChosenInABoxAndKept)
{
    const QString kFloor = QStringLiteral("デシベル表示の下限...");
    ASSERT_TRUE(Start());
    const auto answer = [&](int pick, bool ok) {
        WhenModal([=](QWidget* m) {
            EXPECT_EQ(m->windowTitle(), QStringLiteral("デシベル表示の下限 - Tavrel"));
            auto* list = m->findChild<QComboBox*>();
            ASSERT_NE(list, nullptr);
            QStringList items;
            for (int i = 0; i < list->count(); ++i)
                items << list->itemText(i);
            EXPECT_EQ(items, (QStringList{"-60 dB", "-80 dB", "-100 dB", "-120 dB", "-160 dB", "-200 dB", "-240 dB",
                                          "-280 dB", "-320 dB"}));
            EXPECT_EQ(list->currentText(), QStringLiteral("-320 dB"));
            if (pick >= 0)
                list->setCurrentIndex(pick);
            for (QPushButton* b : m->findChildren<QPushButton*>())
                if (b->text() == (ok ? QStringLiteral("OK") : QStringLiteral("キャンセル"))) {
                    b->click();
                    return;
                }
            ADD_FAILURE() << "no button";
        });
    };
    answer(3, false);
    Choose(kView, kFloor);
    EXPECT_FALSE(TheView()->m_bPowerDb);
    EXPECT_EQ(TheView()->m_dPowerDbFloor, -320.0);

    answer(3, true);
    Choose(kView, kFloor);
    EXPECT_TRUE(TheView()->m_bPowerDb);
    EXPECT_EQ(TheView()->m_dPowerDbFloor, -120.0);
    // A spectrum with one bin: its screen shows the power box in decibels.
    TheView()->m_bLoaded = TRUE;
    TheView()->m_bTransformed = TRUE;
    TheView()->m_dPower[10] = 1.0;
    CRecordingDC dc;
    TheView()->OnDraw(&dc);
    std::vector<std::string> labels;
    for (const CDCRecord& r : dc.GetRecords())
        if (r.kind == CDCRecord::Kind::textOut && r.x < 80 && r.y > 250 && r.y < 450)
            labels.push_back(r.text.str());
    EXPECT_EQ(labels, (std::vector<std::string>{"0dB", "-20dB", "-40dB", "-60dB", "-80dB", "-100dB", "-120dB"}));
    const std::string path = theApp.GetProfilePath().str();
    Stop();
    EXPECT_NE(ReadAll(path).find("PowerDbFloor=-120"), std::string::npos) << ReadAll(path);
    ASSERT_TRUE(Start());
    EXPECT_EQ(TheView()->m_dPowerDbFloor, -120.0);
}

} // namespace

namespace {
// The designer's dialog among the top-level windows, and its picture.
QWidget* DesignerPicture()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowTitle() == QStringLiteral("信号の設計 - Tavrel"))
            return top->findChild<QWidget*>(QStringLiteral("picture"));
    return nullptr;
}
void MoveOver(QWidget* w, QPointF at)
{
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
}
// The text drawn at the readout's line (y 476) of the picture.
std::string ReadoutLine(CSignalDesignDlg* dlg)
{
    CRecordingDC dc;
    dlg->OnDrawPicture(&dc);
    for (const CDCRecord& r : dc.GetRecords())
        if (r.kind == CDCRecord::Kind::textOut && r.y == 476)
            return r.text.str();
    return std::string();
}
} // namespace

// The pointer over the plots: the sample or the bin under it and its values on the line under
// them, as the main window's readout writes them, also where the picture is drawn at half its
// size; the box's margin counts as its nearest point; off the plots and after the pointer
// has left, the line says how to get a readout.
TEST_F(SignalDesigner, TheReadoutUnderThePointerNamesThePointAndItsValues)
{
    ASSERT_TRUE(Start());
    CSignalDesignDlg* dlg = Open();
    QWidget* picture = DesignerPicture();
    ASSERT_NE(picture, nullptr);
    picture->resize(CSignalDesignDlg::kPictureWidth, CSignalDesignDlg::kPictureHeight);
    const std::string hint = "グラフの上にポインタを置くと、その点の値を表示します。";
    EXPECT_EQ(ReadoutLine(dlg), hint);

    dlg->ApplyPreset(6); // the impulse: 1 at sample 0, every bin 1
    struct Case {
        const char* what;
        double scale;
        QPointF at; // in the picture's units
        std::string says;
    };
    const Case cases[] = {
        {"sample 0", 1.0, {84, 60}, "入力波形 n=0: 時刻 0.00000000 s、値 1"},
        {"sample 0 from the margin", 1.0, {81, 60}, "入力波形 n=0: 時刻 0.00000000 s、値 1"},
        {"sample 5", 1.0, {89.4, 150}, "入力波形 n=5: 時刻 0.00005118 s、値 0"},
        {"sample 5 at half the size", 0.5, {89.4, 150}, "入力波形 n=5: 時刻 0.00005118 s、値 0"},
        {"bin 63 at half the size",
         0.5,
         {147, 300},
         "スペクトル k=63: 周波数 6010.84 Hz、実数 1、虚数 0、パワー 1、0.00 dB"},
        {"between the plots", 1.0, {300, 226}, hint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        picture->resize(static_cast<int>(CSignalDesignDlg::kPictureWidth * c.scale),
                        static_cast<int>(CSignalDesignDlg::kPictureHeight * c.scale));
        MoveOver(picture, c.at * c.scale);
        EXPECT_EQ(dlg->ReadoutAt(CPoint(static_cast<int>(c.at.x()), static_cast<int>(c.at.y()))).str(),
                  c.says == hint ? "" : c.says);
        EXPECT_EQ(ReadoutLine(dlg), c.says);
    }
    MoveOver(picture, {84, 60});
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(picture, &leave);
    EXPECT_EQ(ReadoutLine(dlg), hint);
}

// A tone above the half of the sampling rate (48850 Hz, bin 512) gets a sentence under the
// plots that says where it folds back to: none up to fs/2, the frequency and bin it shows at
// above it, also beyond fs and for a tone in bins; three tones above it, two lines.
TEST_F(SignalDesigner, ATonePastHalfTheSamplingRateSaysWhereItFoldsBackTo)
{
    ASSERT_TRUE(Start());
    CSignalDesignDlg* dlg = Open();
    using sigdesign::Tone;
    struct Case {
        const char* what;
        std::vector<Tone> tones;
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {"below", {Tone{6000.0, false}}, {}},
        {"at fs/2", {Tone{48850.0, false}, Tone{512.0, true}}, {}},
        {"above",
         {Tone{60000.0, false}},
         {"トーン 1 の 60000 Hz は fs/2 (48850 Hz) を超えるため、37700 Hz (ビン 395.1) に折り返して見えます。"}},
        {"above fs, the second tone",
         {Tone{6000.0, false}, Tone{100000.0, false}},
         {"トーン 2 の 100000 Hz は fs/2 (48850 Hz) を超えるため、2300 Hz (ビン 24.1) に折り返して見えます。"}},
        {"at fs",
         {Tone{97700.0, false}},
         {"トーン 1 の 97700 Hz は fs/2 (48850 Hz) を超えるため、0 Hz (ビン 0) に折り返して見えます。"}},
        {"in bins",
         {Tone{700.0, true}},
         {"トーン 1 の 66787.11 Hz は fs/2 (48850 Hz) を超えるため、30912.89 Hz (ビン 324) に折り返して見えます。"}},
        {"three above",
         {Tone{60000.0, false}, Tone{70000.0, false}, Tone{1000.0, false}, Tone{80000.0, false}},
         {"トーン 1 の 60000 Hz は fs/2 (48850 Hz) を超えるため、37700 Hz (ビン 395.1) に折り返して見えます。",
          "ほかに 2 個のトーンも fs/2 を超えて折り返しています。"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sigdesign::Settings s;
        s.tones = c.tones;
        dlg->SetSettings(s);
        std::vector<std::string> notes;
        for (const CString& n : dlg->FoldingNotes())
            notes.push_back(n.str());
        EXPECT_EQ(notes, c.says);
        // Drawn under the readout, one a line.
        CRecordingDC dc;
        dlg->OnDrawPicture(&dc);
        std::vector<std::string> drawn;
        for (const CDCRecord& r : dc.GetRecords())
            if (r.kind == CDCRecord::Kind::textOut && r.y >= 496)
                drawn.push_back(r.text.str());
        EXPECT_EQ(drawn, c.says);
    }
    // The sample values agree: 60000 Hz gives the samples of 37700 Hz with the sign turned.
    sigdesign::Settings high, low;
    high.tones = {Tone{60000.0, false}};
    low.tones = {Tone{37700.0, false, -1.0}};
    std::vector<double> a(1024), b(1024);
    sigdesign::Synthesize(high, a.data());
    sigdesign::Synthesize(low, b.data());
    for (int n = 0; n < 1024; ++n)
        ASSERT_NEAR(a[static_cast<std::size_t>(n)], b[static_cast<std::size_t>(n)], 1e-6) << n;
}

// An impulse on the first or the last sample is drawn inside the box, on white and apart
// from its frame: the frame stands 4 pixels outside the points; the impulse's top (at the
// scale, 1) is 4 pixels under the frame's top edge.
TEST_F(SignalDesigner, AnImpulseAtTheFirstOrLastSampleIsDrawnInsideTheBox)
{
    ASSERT_TRUE(Start());
    CSignalDesignDlg* dlg = Open();
    constexpr COLORREF kBlue = RGB(0, 0, 255);
    constexpr COLORREF kGrey = RGB(200, 200, 200);
    constexpr COLORREF kWhite = RGB(255, 255, 255);
    for (const int at : {0, 1023}) {
        SCOPED_TRACE(at);
        sigdesign::Settings s;
        s.impulse = true;
        s.impulseAt = at;
        dlg->SetSettings(s);
        CImageDC dc;
        ASSERT_TRUE(dc.Create(CSignalDesignDlg::kPictureWidth, CSignalDesignDlg::kPictureHeight));
        dlg->OnDrawPicture(&dc);
        // The line from the impulse's point (x, 36) to its neighbour's on the zero line (y 116).
        const int x = 84 + at;
        const int toward = at == 0 ? x + 1 : x - 1;
        int up = 0;
        for (int y = 36; y < 116; ++y)
            up += dc.GetPixel(x, y) == kBlue || dc.GetPixel(toward, y) == kBlue ? 1 : 0;
        EXPECT_EQ(up, 80) << "the impulse from the top of the points to the zero line";
        EXPECT_EQ(dc.GetPixel(x, 36), kBlue);
        // White beside it toward the frame, and the frame's side grey and whole, 4 pixels out.
        const int side = at == 0 ? x - 4 : x + 1 + 4;
        for (int y = 36; y < 116; ++y)
            for (int between = std::min(x, side) + 1; between < std::max(x, side); ++between)
                ASSERT_EQ(dc.GetPixel(between, y), kWhite) << between << ", " << y;
        int frame = 0;
        for (int y = 32; y <= 200; ++y)
            frame += dc.GetPixel(side, y) == kGrey ? 1 : 0;
        EXPECT_EQ(frame, 169) << "the frame's side, whole";
        EXPECT_EQ(dc.GetPixel(x, 32), kGrey) << "the frame's top edge over the impulse";
        for (int y = 33; y < 36; ++y)
            EXPECT_EQ(dc.GetPixel(x, y), kWhite) << "white between the impulse's top and the frame";
    }
}

// In either language the whole dialog fits a projector's 1024x768 screen with a window's
// frame: its fields and buttons at their least size, its plots at the least of theirs.
TEST_F(SignalDesigner, TheDialogFitsASmallScreenInEitherLanguage)
{
    for (const AfxLanguage language : {AfxLanguage::japanese, AfxLanguage::english}) {
        AfxSetLanguage(language);
        ASSERT_TRUE(Start());
        Open();
        QWidget* w = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowTitle() == QString::fromUtf8(AfxTr("信号の設計 - Tavrel")))
                w = top;
        ASSERT_NE(w, nullptr);
        const QSize least = w->minimumSizeHint();
        EXPECT_LE(least.width(), 1024 - 2 * 4) << static_cast<int>(language);
        EXPECT_LE(least.height(), 768 - 34 - 4) << static_cast<int>(language);
        m_dlg->DestroyForm();
        m_dlg = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Stop();
    }
    AfxSetLanguage(AfxLanguage::japanese);
}
