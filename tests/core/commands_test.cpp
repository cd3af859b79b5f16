// The analysis commands, sent through the view's own message map by command number as the
// menu sends them, in a folder that holds the data files as the program's current directory.

#include <QCoreApplication>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <tuple>

#include <gtest/gtest.h>

#include "res/resource.h"
#include "tests/core/coretest.h"
#include "view/tavrelview.h"

namespace {

using coretest::Box;
namespace fs = std::filesystem;

constexpr std::size_t kBufferBytes = FFT_SIZE * sizeof(double);

// The view in a real (offscreen) window, counting the paints that its commands lead to.
class PaintCountingView : public CTavrelView {
public:
    void OnDraw(CDC* pDC) override
    {
        ++m_nPaints;
        CTavrelView::OnDraw(pDC);
    }
    int m_nPaints{0};
};

// Delivers the pending paints and returns how many there were.
int Paints(PaintCountingView& view)
{
    view.m_nPaints = 0;
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    return view.m_nPaints;
}

BOOL Send(CTavrelView& view, UINT nID) { return view.OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr); }

// What the menu shows for one item after the automatic update.
struct ItemState {
    BOOL enabled;
    int check;
};

ItemState Update(CTavrelView& view, UINT nID)
{
    CCmdUI ui;
    ui.m_nID = nID;
    ui.DoUpdate(&view, TRUE);
    return {ui.m_bEnabled, ui.m_nCheck};
}

// Writes the numbers as a data file, one per line.
void WriteNumbers(const std::string& path, const std::vector<double>& values)
{
    std::string text;
    for (const double v : values)
        text += std::to_string(v) + "\n";
    coretest::WriteFile(path, text);
}

// A data set for a second load, different from the first one everywhere, with values exact
// in single precision and in six decimals.
std::vector<double> SecondData(double base)
{
    std::vector<double> v(FFT_SIZE);
    for (int i = 0; i < FFT_SIZE; ++i)
        v[static_cast<std::size_t>(i)] = base + (i % 64) * 0.125;
    return v;
}

bool SameBuffer(const double* a, const double* b) { return std::memcmp(a, b, kBufferBytes) == 0; }
bool SameBuffer(const double* a, const std::vector<double>& b) { return SameBuffer(a, b.data()); }

// The five buffers of a view as they were at one moment.
struct Snapshot {
    explicit Snapshot(const CTavrelView& view)
        : m_dInput(view.m_dInput, view.m_dInput + FFT_SIZE), m_dTrig(view.m_dTrig, view.m_dTrig + FFT_SIZE),
          m_dPower(view.m_dPower, view.m_dPower + FFT_SIZE), m_dReal(view.m_dReal, view.m_dReal + FFT_SIZE),
          m_dImag(view.m_dImag, view.m_dImag + FFT_SIZE)
    {
    }
    std::vector<double> m_dInput, m_dTrig, m_dPower, m_dReal, m_dImag;
};

// A folder with copies of the shipped data files, made the current directory.
class CoreCommands : public ::testing::Test {
protected:
    CoreCommands() : m_cwd(m_dir.path())
    {
        for (const char* name : {"FloatingIn.txt", "FloatingTri.txt"})
            fs::copy_file(coretest::SourceDir() / "data" / name, m_dir.path() / name);
    }

    coretest::TempDir m_dir;
    coretest::CurrentDir m_cwd;
    coretest::BoxRecorder m_boxes;
};

// ---------------------------------------------------------------------------------------
// Every state and every command

enum class Command : UINT { Load = ID_FFT_LOAD_INPUTS, Run = ID_FFT_EXECUTE, Scale = ID_VIEW_SCALE_X10 };

struct FlagCase {
    const char* name;
    std::vector<Command> reach; // the commands that lead from start to the state
    Command command;
    BOOL loaded, transformed; // the state afterwards
};

void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

using enum Command;

// clang-format off
const FlagCase kFlagCases[] = {
    {"StartLoad", {}, Load, TRUE, FALSE},
    {"StartRun", {}, Run, FALSE, TRUE},
    {"StartScale", {}, Scale, FALSE, FALSE},
    {"StartAfterRunLoad", {Run}, Load, TRUE, FALSE},
    {"StartAfterRunRun", {Run}, Run, FALSE, TRUE},
    {"StartAfterRunScale", {Run}, Scale, FALSE, TRUE},
    {"InputLoad", {Load}, Load, TRUE, FALSE},
    {"InputRun", {Load}, Run, TRUE, TRUE},
    {"InputScale", {Load}, Scale, TRUE, FALSE},
    {"SpectrumLoad", {Load, Run}, Load, TRUE, FALSE},
    {"SpectrumRun", {Load, Run}, Run, TRUE, TRUE},
    {"SpectrumScale", {Load, Run}, Scale, TRUE, TRUE},
};
// clang-format on

class CoreCommandsFlags : public CoreCommands, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(CoreCommandsFlags, CommandLeadsToItsStateAndRepaints)
{
    const FlagCase& c = GetParam();
    // The scale flag is independent of the others: the same with it off and on.
    for (const BOOL scale : {FALSE, TRUE}) {
        SCOPED_TRACE(scale ? "scale on" : "scale off");
        // Fresh files for every round, so that a load here reads the shipped ones.
        for (const char* name : {"FloatingIn.txt", "FloatingTri.txt"})
            fs::copy_file(coretest::SourceDir() / "data" / name, m_dir.path() / name,
                          fs::copy_options::overwrite_existing);
        PaintCountingView view;
        ASSERT_TRUE(view.Create(nullptr));
        view.ShowWindow(SW_SHOW);
        if (scale) {
            ASSERT_TRUE(Send(view, ID_VIEW_SCALE_X10));
        }
        for (const Command step : c.reach) {
            ASSERT_TRUE(Send(view, static_cast<UINT>(step)));
        }
        Paints(view);

        // In every state all three items are enabled, and the check mark shows the scale.
        for (const UINT id : {ID_FFT_LOAD_INPUTS, ID_FFT_EXECUTE, ID_VIEW_SCALE_X10})
            EXPECT_TRUE(Update(view, id).enabled) << "item " << id;
        EXPECT_EQ(Update(view, ID_VIEW_SCALE_X10).check, scale);
        EXPECT_EQ(Paints(view), 0) << "nothing to repaint before the command";

        // A second data set on disk proves that a load reads the files again.
        const std::vector<double> newInput = SecondData(-2.0);
        const std::vector<double> newTrig = SecondData(3.0);
        WriteNumbers("FloatingIn.txt", newInput);
        WriteNumbers("FloatingTri.txt", newTrig);
        const Snapshot before(view);

        ASSERT_TRUE(Send(view, static_cast<UINT>(c.command)));

        EXPECT_EQ(view.m_bLoaded, c.loaded);
        EXPECT_EQ(view.m_bTransformed, c.transformed);
        EXPECT_EQ(view.m_bScaleX10, c.command == Command::Scale ? !scale : scale);
        EXPECT_EQ(view.m_dSamplingRate, 97700.0);
        EXPECT_GE(Paints(view), 1) << "the command must repaint the view";
        EXPECT_TRUE(m_boxes.boxes().empty());

        switch (c.command) {
        case Command::Load:
            EXPECT_TRUE(SameBuffer(view.m_dInput, newInput));
            EXPECT_TRUE(SameBuffer(view.m_dTrig, newTrig));
            // The old results stay, unseen until the next run.
            EXPECT_TRUE(SameBuffer(view.m_dReal, before.m_dReal));
            EXPECT_TRUE(SameBuffer(view.m_dImag, before.m_dImag));
            EXPECT_TRUE(SameBuffer(view.m_dPower, before.m_dPower));
            break;
        case Command::Run: {
            // The transform of what the buffers held, which themselves stay.
            EXPECT_TRUE(SameBuffer(view.m_dInput, before.m_dInput));
            EXPECT_TRUE(SameBuffer(view.m_dTrig, before.m_dTrig));
            CTavrelView truth;
            std::memcpy(truth.m_dInput, before.m_dInput.data(), kBufferBytes);
            std::memcpy(truth.m_dTrig, before.m_dTrig.data(), kBufferBytes);
            truth.ComputeFft(truth.m_dInput, truth.m_dTrig, truth.m_dReal, truth.m_dImag, truth.m_dPower);
            EXPECT_TRUE(SameBuffer(view.m_dReal, truth.m_dReal));
            EXPECT_TRUE(SameBuffer(view.m_dImag, truth.m_dImag));
            EXPECT_TRUE(SameBuffer(view.m_dPower, truth.m_dPower));
            break;
        }
        case Command::Scale:
            EXPECT_TRUE(SameBuffer(view.m_dInput, before.m_dInput));
            EXPECT_TRUE(SameBuffer(view.m_dTrig, before.m_dTrig));
            EXPECT_TRUE(SameBuffer(view.m_dReal, before.m_dReal));
            EXPECT_TRUE(SameBuffer(view.m_dImag, before.m_dImag));
            EXPECT_TRUE(SameBuffer(view.m_dPower, before.m_dPower));
            EXPECT_EQ(Update(view, ID_VIEW_SCALE_X10).check, !scale);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(States, CoreCommandsFlags, ::testing::ValuesIn(kFlagCases),
                         [](const ::testing::TestParamInfo<FlagCase>& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------------------
// Missing data files

struct MissingCase {
    const char* name;
    bool inputThere;
    bool trigThere;
    std::vector<const char*> boxes; // the names the warnings give, in order
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class CoreCommandsMissing : public CoreCommands, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(CoreCommandsMissing, LoadWarnsPerMissingFileAndStillShowsTheInput)
{
    const MissingCase& c = GetParam();
    if (!c.inputThere)
        fs::remove("FloatingIn.txt");
    if (!c.trigThere)
        fs::remove("FloatingTri.txt");

    CTavrelView shipped;
    shipped.ReadDataFile("FloatingIn.txt", shipped.m_dInput);
    shipped.ReadDataFile("FloatingTri.txt", shipped.m_dTrig);
    m_boxes.clear();

    CTavrelView view;
    // Earlier contents, which a missing file leaves in place.
    for (int i = 0; i < FFT_SIZE; ++i) {
        view.m_dInput[i] = 0.25 * i;
        view.m_dTrig[i] = -0.5 * i;
    }
    ASSERT_TRUE(Send(view, ID_FFT_LOAD_INPUTS));

    std::vector<Box> expected;
    for (const char* name : c.boxes)
        expected.push_back({std::string(name) + "が見つかりません。", MB_ICONWARNING});
    EXPECT_EQ(m_boxes.boxes(), expected);
    EXPECT_EQ(view.m_bLoaded, TRUE);
    EXPECT_EQ(view.m_bTransformed, FALSE);
    for (int i = 0; i < FFT_SIZE; ++i) {
        ASSERT_EQ(view.m_dInput[i], c.inputThere ? shipped.m_dInput[i] : 0.25 * i) << "input " << i;
        ASSERT_EQ(view.m_dTrig[i], c.trigThere ? shipped.m_dTrig[i] : -0.5 * i) << "trig " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CoreCommandsMissing,
                         ::testing::Values(MissingCase{"BothThere", true, true, {}},
                                           MissingCase{"InputMissing", false, true, {"FloatingIn.txt"}},
                                           MissingCase{"TrigMissing", true, false, {"FloatingTri.txt"}},
                                           MissingCase{
                                               "BothMissing", false, false, {"FloatingIn.txt", "FloatingTri.txt"}}),
                         [](const ::testing::TestParamInfo<MissingCase>& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------------------
// The view from start, its menu items and its map

TEST_F(CoreCommands, StartsWithZerosNoFlagsAndNoCheckMark)
{
    const CTavrelView view;
    EXPECT_EQ(view.m_dSamplingRate, 97700.0);
    EXPECT_EQ(view.m_bLoaded, FALSE);
    EXPECT_EQ(view.m_bTransformed, FALSE);
    EXPECT_EQ(view.m_bScaleX10, FALSE);
    const std::vector<double> zeros(FFT_SIZE, 0.0);
    for (const double* buffer : {view.m_dInput, view.m_dTrig, view.m_dPower, view.m_dReal, view.m_dImag})
        EXPECT_TRUE(SameBuffer(buffer, zeros));
    CTavrelView updated;
    EXPECT_EQ(Update(updated, ID_VIEW_SCALE_X10).check, 0);
}

TEST_F(CoreCommands, CheckMarkFollowsEachToggle)
{
    CTavrelView view;
    for (const int expected : {1, 0, 1, 0}) {
        ASSERT_TRUE(Send(view, ID_VIEW_SCALE_X10));
        const ItemState item = Update(view, ID_VIEW_SCALE_X10);
        EXPECT_EQ(item.check, expected);
        EXPECT_EQ(view.m_bScaleX10, expected);
        EXPECT_TRUE(item.enabled) << "setting the check leaves the item enabled";
    }
}

TEST_F(CoreCommands, UnknownCommandIsNotHandledAndDisabled)
{
    CTavrelView view;
    constexpr UINT kUnused = 32775;
    EXPECT_FALSE(Send(view, kUnused));
    EXPECT_FALSE(Update(view, kUnused).enabled);
    EXPECT_FALSE(view.m_bLoaded || view.m_bTransformed || view.m_bScaleX10);
}

TEST(CoreCommandsMap, EntriesInOrderWithPrintingOnTheFrameworkHandlers)
{
    struct Entry {
        UINT nID;
        int nCode;
        AFX_PMSG pfn; // for the print entries, the framework's handler
    };
    const Entry expected[] = {
        {ID_FILE_PRINT, CN_COMMAND, static_cast<AFX_PMSG>(&CView::OnFilePrint)},
        {ID_FILE_PRINT_DIRECT, CN_COMMAND, static_cast<AFX_PMSG>(&CView::OnFilePrint)},
        {ID_FILE_PRINT_PREVIEW, CN_COMMAND, static_cast<AFX_PMSG>(&CView::OnFilePrintPreview)},
        {ID_FFT_LOAD_INPUTS, CN_COMMAND, static_cast<AFX_PMSG>(&CTavrelView::OnFftLoadInputs)},
        {ID_FFT_EXECUTE, CN_COMMAND, static_cast<AFX_PMSG>(&CTavrelView::OnFftExecute)},
        {ID_VIEW_SCALE_X10, CN_COMMAND, static_cast<AFX_PMSG>(&CTavrelView::OnViewScaleX10)},
        {ID_VIEW_SCALE_X10, CN_UPDATE_COMMAND_UI, nullptr},
    };
    const CTavrelView view;
    const AFX_MSGMAP* map = view.GetMessageMap();
    ASSERT_EQ(map->pBaseMap, &CView::messageMap);
    const AFX_MSGMAP_ENTRY* entry = map->lpEntries;
    for (const Entry& e : expected) {
        SCOPED_TRACE(e.nID);
        ASSERT_EQ(entry->nMessage, WM_COMMAND);
        EXPECT_EQ(entry->nID, e.nID);
        EXPECT_EQ(entry->nCode, e.nCode);
        if (e.pfn != nullptr)
            EXPECT_TRUE(entry->pfnCommand == e.pfn);
        else
            EXPECT_TRUE(entry->pfnUpdate == static_cast<AFX_PMSG_UI>(&CTavrelView::OnUpdateViewScaleX10));
        ++entry;
    }
    // What is added sits after them: the commands of the windows beside the view, the signal
    // designer, the decibel option and the mouse.
    EXPECT_EQ(entry->nMessage, WM_COMMAND);
    EXPECT_EQ(entry->nID, ID_FFT_STAGES);
    EXPECT_TRUE(entry->pfnCommand == static_cast<AFX_PMSG>(&CTavrelView::OnFftStages));
    ++entry;
    EXPECT_EQ(entry->nMessage, WM_COMMAND);
    EXPECT_EQ(entry->nID, ID_FFT_TRIG_CHECK);
    EXPECT_TRUE(entry->pfnCommand == static_cast<AFX_PMSG>(&CTavrelView::OnFftTrigCheck));
    ++entry;
    EXPECT_EQ(entry->nMessage, WM_COMMAND);
    EXPECT_EQ(entry->nID, ID_FFT_COMPARE);
    EXPECT_TRUE(entry->pfnCommand == static_cast<AFX_PMSG>(&CTavrelView::OnFftCompare));
    ++entry;
    EXPECT_EQ(entry->nID, ID_FFT_SIGNAL_DESIGN);
    EXPECT_TRUE(entry->pfnCommand == static_cast<AFX_PMSG>(&CTavrelView::OnFftSignalDesign));
    ++entry;
    EXPECT_EQ(entry->nID, ID_VIEW_POWER_DB);
    EXPECT_TRUE(entry->pfnCommand == static_cast<AFX_PMSG>(&CTavrelView::OnViewPowerDb));
    ++entry;
    EXPECT_EQ(entry->nID, ID_VIEW_POWER_DB);
    EXPECT_TRUE(entry->pfnUpdate == static_cast<AFX_PMSG_UI>(&CTavrelView::OnUpdateViewPowerDb));
    ++entry;
    EXPECT_EQ(entry->nID, ID_FFT_NETWORK);
    EXPECT_TRUE(entry->pfnCommand == static_cast<AFX_PMSG>(&CTavrelView::OnFftNetwork));
    ++entry;
    EXPECT_EQ(entry->nMessage, WM_MOUSEMOVE);
    EXPECT_TRUE(entry->pfnMouse == static_cast<AFX_PMSG_MOUSE>(&CTavrelView::OnMouseMove));
    ++entry;
    EXPECT_EQ(entry->nMessage, WM_MOUSELEAVE);
    EXPECT_TRUE(entry->pfnCommand == static_cast<AFX_PMSG>(&CTavrelView::OnMouseLeave));
    ++entry;
    EXPECT_EQ(entry->nID, ID_FFT_FIXED_POINT);
    EXPECT_TRUE(entry->pfnCommand == static_cast<AFX_PMSG>(&CTavrelView::OnFftFixedPoint));
    ++entry;
    EXPECT_EQ(entry->nMessage, WM_COMMAND);
    EXPECT_EQ(entry->nID, ID_VIEW_POWER_DB_FLOOR);
    EXPECT_TRUE(entry->pfnCommand == static_cast<AFX_PMSG>(&CTavrelView::OnViewPowerDbFloor));
    ++entry;
    EXPECT_EQ(entry->nID, ID_VIEW_SAVE_PICTURE);
    EXPECT_TRUE(entry->pfnCommand == static_cast<AFX_PMSG>(&CTavrelView::OnViewSavePicture));
    ++entry;
    // The options of the look, each with its check mark.
    for (const auto& [nID, pfnCommand, pfnUpdate] :
         {std::tuple{ID_VIEW_NYQUIST_MARK, &CTavrelView::OnViewNyquistMark, &CTavrelView::OnUpdateViewNyquistMark},
          std::tuple{ID_VIEW_FIT_WINDOW, &CTavrelView::OnViewFitWindow, &CTavrelView::OnUpdateViewFitWindow},
          std::tuple{ID_VIEW_LECTURE, &CTavrelView::OnViewLecture, &CTavrelView::OnUpdateViewLecture}}) {
        EXPECT_EQ(entry->nID, nID);
        EXPECT_TRUE(entry->pfnCommand == static_cast<AFX_PMSG>(pfnCommand));
        ++entry;
        EXPECT_EQ(entry->nID, nID);
        EXPECT_TRUE(entry->pfnUpdate == static_cast<AFX_PMSG_UI>(pfnUpdate));
        ++entry;
    }
    EXPECT_EQ(entry->nMessage, 0U) << "no further entries";
}

} // namespace
