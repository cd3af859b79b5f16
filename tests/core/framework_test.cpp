// The framework services under the analysis commands: command routing through message maps,
// the automatic update of menu items, run-time classes, and opening data files.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/tavreldoc.h"
#include "framework/core/crt.h"
#include "res/resource.h"
#include "tests/core/coretest.h"
#include "view/tavrelview.h"

namespace {

constexpr UINT ID_BASE_ONLY = 40001;
constexpr UINT ID_SHARED = 40002;
constexpr UINT ID_DOC_ONLY = 40003;
constexpr UINT ID_CHECK_ONLY = 40004;    // a command and an update handler that sets the check
constexpr UINT ID_DISABLED = 40005;      // a command whose update handler disables it
constexpr UINT ID_UPDATE_NO_CMD = 40006; // an update handler, but no command handler
constexpr UINT ID_NOBODY = 40007;

std::vector<std::string> g_calls;

} // namespace

// A target with a map of its own, and one derived from it that handles a shared command too.
class CBaseTarget : public CCmdTarget {
public:
    void OnBaseOnly() { g_calls.push_back("base only " + std::to_string(GetCurrentCommandId())); }
    void OnSharedInBase() { g_calls.push_back("shared in base"); }
    void OnCheckOnly() { g_calls.push_back("check only"); }
    void OnUpdateCheckOnly(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    void OnDisabled() {}
    void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    void OnUpdateNoCommand(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};

class CDerivedTarget : public CBaseTarget {
public:
    void OnSharedInDerived() { g_calls.push_back("shared in derived"); }
    DECLARE_MESSAGE_MAP()
};

const AFX_MSGMAP_ENTRY CBaseTarget::messageEntries[] = {
    afx::OnCommand(ID_BASE_ONLY, &CBaseTarget::OnBaseOnly),
    afx::OnCommand(ID_SHARED, &CBaseTarget::OnSharedInBase),
    afx::OnCommand(ID_CHECK_ONLY, &CBaseTarget::OnCheckOnly),
    afx::OnUpdateCommandUI(ID_CHECK_ONLY, &CBaseTarget::OnUpdateCheckOnly),
    afx::OnCommand(ID_DISABLED, &CBaseTarget::OnDisabled),
    afx::OnUpdateCommandUI(ID_DISABLED, &CBaseTarget::OnUpdateDisabled),
    afx::OnUpdateCommandUI(ID_UPDATE_NO_CMD, &CBaseTarget::OnUpdateNoCommand),
    afx::EndOfMessageMap(),
};
constinit const AFX_MSGMAP CBaseTarget::messageMap{&CCmdTarget::messageMap, CBaseTarget::messageEntries};
const AFX_MSGMAP* CBaseTarget::GetMessageMap() const { return &messageMap; }

const AFX_MSGMAP_ENTRY CDerivedTarget::messageEntries[] = {
    afx::OnCommand(ID_SHARED, &CDerivedTarget::OnSharedInDerived),
    afx::EndOfMessageMap(),
};
constinit const AFX_MSGMAP CDerivedTarget::messageMap{&CBaseTarget::messageMap, CDerivedTarget::messageEntries};
const AFX_MSGMAP* CDerivedTarget::GetMessageMap() const { return &messageMap; }

// A document behind the program's view that also handles the run command, and one of its own.
class CEchoDoc : public CTavrelDoc {
public:
    void OnRunInDocument() { g_calls.push_back("run in document"); }
    void OnDocOnly() { g_calls.push_back("document only"); }
    DECLARE_MESSAGE_MAP()
};

const AFX_MSGMAP_ENTRY CEchoDoc::messageEntries[] = {
    afx::OnCommand(ID_FFT_EXECUTE, &CEchoDoc::OnRunInDocument),
    afx::OnCommand(ID_DOC_ONLY, &CEchoDoc::OnDocOnly),
    afx::EndOfMessageMap(),
};
constinit const AFX_MSGMAP CEchoDoc::messageMap{&CTavrelDoc::messageMap, CEchoDoc::messageEntries};
const AFX_MSGMAP* CEchoDoc::GetMessageMap() const { return &messageMap; }

namespace {

class CoreFramework : public ::testing::Test {
protected:
    CoreFramework() { g_calls.clear(); }
};

TEST_F(CoreFramework, DerivedMapWinsAndReachesItsBaseEntries)
{
    CDerivedTarget target;
    struct Row {
        UINT nID;
        BOOL handled;
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        {ID_SHARED, TRUE, {"shared in derived"}},
        {ID_BASE_ONLY, TRUE, {"base only 40001"}}, // and the handler knows its command
        {ID_NOBODY, FALSE, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nID);
        g_calls.clear();
        EXPECT_EQ(target.OnCmdMsg(row.nID, CN_COMMAND, nullptr, nullptr), row.handled);
        EXPECT_EQ(g_calls, row.calls);
    }
    EXPECT_EQ(CCmdTarget::GetCurrentCommandId(), 0U) << "no command outside a handler";
}

TEST_F(CoreFramework, CommandsGoToTheViewThenItsDocument)
{
    CEchoDoc doc;
    CTavrelView view;
    doc.AddView(&view);

    // Both handle the run command: the view, first along the route, carries it out alone.
    EXPECT_TRUE(view.OnCmdMsg(ID_FFT_EXECUTE, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(view.m_bTransformed, TRUE);
    EXPECT_TRUE(g_calls.empty());

    EXPECT_TRUE(view.OnCmdMsg(ID_DOC_ONLY, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(g_calls, std::vector<std::string>{"document only"});

    // Asking who would handle a command runs nothing: Save is the document base's entry.
    AFX_CMDHANDLERINFO info;
    EXPECT_TRUE(view.OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &doc);
    ASSERT_NE(info.pEntry, nullptr);
    EXPECT_TRUE(info.pEntry->pfnCommand == static_cast<AFX_PMSG>(&CDocument::OnFileSave));
    EXPECT_FALSE(view.OnCmdMsg(ID_NOBODY, CN_COMMAND, nullptr, nullptr));
    doc.RemoveView(&view);
}

TEST_F(CoreFramework, AutomaticUpdateEnablesExactlyTheHandledCommands)
{
    struct Row {
        UINT nID;
        BOOL disableIfNoHandler;
        BOOL enabled;
        int check;
    };
    const Row rows[] = {
        {ID_BASE_ONLY, TRUE, TRUE, 0},      // a command handler and no update handler
        {ID_CHECK_ONLY, TRUE, TRUE, 1},     // setting only the check leaves it enabled
        {ID_DISABLED, TRUE, FALSE, 0},      // the update handler's word beats the automatic one
        {ID_UPDATE_NO_CMD, TRUE, FALSE, 1}, // nothing would carry it out
        {ID_NOBODY, TRUE, FALSE, 0},        {ID_NOBODY, FALSE, TRUE, 0}, // an element that asks not to be disabled
    };
    CDerivedTarget target;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nID);
        CCmdUI ui;
        ui.m_nID = row.nID;
        ui.DoUpdate(&target, row.disableIfNoHandler);
        EXPECT_EQ(ui.m_bEnabled, row.enabled);
        EXPECT_EQ(ui.m_nCheck, row.check);
    }
    EXPECT_TRUE(g_calls.empty()) << "an update carries no command out";
}

TEST_F(CoreFramework, RunTimeClassesKnowTheirKindAndCreateObjects)
{
    const CTavrelView view;
    const CTavrelDoc doc;
    struct Row {
        const CObject* object;
        const CRuntimeClass* pClass;
        BOOL kind;
    };
    const Row rows[] = {
        {&view, RUNTIME_CLASS(CTavrelView), TRUE}, {&view, RUNTIME_CLASS(CView), TRUE},
        {&view, RUNTIME_CLASS(CWnd), TRUE},        {&view, RUNTIME_CLASS(CCmdTarget), TRUE},
        {&view, RUNTIME_CLASS(CObject), TRUE},     {&view, RUNTIME_CLASS(CDocument), FALSE},
        {&doc, RUNTIME_CLASS(CDocument), TRUE},    {&doc, RUNTIME_CLASS(CView), FALSE},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.object->IsKindOf(row.pClass), row.kind) << row.pClass->m_lpszClassName;

    // The document template makes the view and the document from their classes.
    for (const CRuntimeClass* pClass : {RUNTIME_CLASS(CTavrelView), RUNTIME_CLASS(CTavrelDoc)}) {
        CObject* object = pClass->CreateObject();
        ASSERT_NE(object, nullptr) << pClass->m_lpszClassName;
        EXPECT_EQ(object->GetRuntimeClass(), pClass);
        delete object;
    }
    CObject* created = RUNTIME_CLASS(CTavrelView)->CreateObject();
    EXPECT_EQ(static_cast<CTavrelView*>(created)->m_dSamplingRate, 97700.0) << "made by its constructor";
    delete created;
    EXPECT_STREQ(RUNTIME_CLASS(CTavrelView)->m_lpszClassName, "CTavrelView");

    for (const CRuntimeClass* pClass :
         {RUNTIME_CLASS(CView), RUNTIME_CLASS(CWnd), RUNTIME_CLASS(CCmdTarget), RUNTIME_CLASS(CDocument)})
        EXPECT_EQ(pClass->CreateObject(), nullptr) << pClass->m_lpszClassName;
}

// ---------------------------------------------------------------------------------------
// Opening data files

TEST_F(CoreFramework, OpeningRefusesADirectoryAndAMissingFile)
{
    const coretest::TempDir dir;
    coretest::WriteFile(dir / "data.txt", "1\n");
    struct Row {
        std::string path;
        errno_t result;
    };
    const Row rows[] = {{dir / "data.txt", 0}, {dir.path().string(), EISDIR}, {dir / "absent.txt", ENOENT}};
    const int openBefore = coretest::OpenDescriptors();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        std::FILE* ifp = reinterpret_cast<std::FILE*>(1);
        EXPECT_EQ(fopen_s(&ifp, row.path.c_str(), "r"), row.result);
        EXPECT_EQ(ifp != nullptr, row.result == 0);
        if (ifp != nullptr) {
            int value = 0;
            EXPECT_EQ(std::fscanf(ifp, "%d", &value), 1);
            EXPECT_EQ(value, 1);
            std::fclose(ifp);
        }
    }
    EXPECT_EQ(coretest::OpenDescriptors(), openBefore) << "a refused file is not left open";
}

// A named pipe that nobody writes to reads as an empty file: the reader does not hang, says
// what it says of any empty file, and the buffer keeps its contents.
TEST_F(CoreFramework, PipeWithoutWriterReadsAsEmpty)
{
    const coretest::TempDir dir;
    const std::string fifo = dir / "FloatingIn.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    std::vector<double> buffer(FFT_SIZE, 0.75);
    const coretest::BoxRecorder recorder;
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread reader([&] {
        CTavrelView view;
        view.ReadDataFile(fifo.c_str(), buffer.data());
        done.set_value();
    });
    if (finished.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Release the stuck reader, so that the test can fail instead of hanging.
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        reader.join();
        FAIL() << "reading a pipe without a writer did not return";
    }
    reader.join();
    EXPECT_EQ(recorder.boxes(),
              (std::vector<coretest::Box>{
                  {fifo + " には数値が 1 つもありませんでした (1024 個必要です)。値はすべて前のままです。",
                   MB_ICONWARNING}}));
    EXPECT_EQ(buffer, std::vector<double>(FFT_SIZE, 0.75));
}

} // namespace
