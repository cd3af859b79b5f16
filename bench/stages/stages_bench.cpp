// The speed of the stages window and of the readout under the pointer, in the real program
// started as it starts (on Qt's offscreen platform), with the shipped data loaded and run:
//   - opening the stages window: a new window made, the steps and the accuracy computed from
//     the view's data, and its first paint, all of it what a person waits for after FFT >
//     stages (later openings only show the window again);
//   - moving a step: the position moved and the picture painted again at once, only where it
//     changed, alternating in one run with the same move painted as the whole picture drawn
//     afresh, with the ratio of the two medians and of the first to the goal (1 ms);
//   - changing the selection (the Right key on the plot): its marks painted over the kept
//     picture and the kept pane drawn and painted again where it changed, alternating in one
//     run with the same change painted as the whole picture and pane drawn afresh, with the
//     ratio of the two medians and of the first to the goal (1 ms);
//   - one step's picture alone, into an image, at steps 0, 5 and 10;
//   - a load of new data with every window open (stages, table check, comparison), each of
//     them painted again; the comparison's load of a spectrum file, painted; and a change in
//     the signal designer (a tone's frequency), its samples and spectrum computed and painted;
//   - the main window's full repaint, and one move of the pointer over the spectrum with its
//     readout in the message pane: the readout repaints nothing of the view, so the repaint
//     costs what it did; the view's paints during the moves are counted ("view_paints").
// Each of them must stay well inside a 60 Hz frame (16.7 ms).
// Then the program runs itself again on a real X server, an Xvfb of its own on a display that
// the server picks (-displayfd), for the step and the selection changes, each timed until the
// server has the window's paint (a round trip after the paint's flush), against the goal of
// 1.5 ms and the whole picture side by side. Without Xvfb it says so and ends there.
// Run from data/, where the load command finds the shipped files.

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <QMainWindow>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "app/tavrel.h"
#include "frame/mainfrm.h"
#include "framework/draw/filedc.h"
#include "framework/core/msgbox.h"
#include "framework/core/resources.h"
#include "res/resource.h"
#include "view/stages.h"
#include "view/comparewnd.h"
#include "view/signaldlg.h"
#include "view/stageswnd.h"
#include "view/tavrelview.h"
#include "view/trigcheckwnd.h"

namespace {
CTavrelView* g_view = nullptr;

// The view's own window, inside the main window's client edge.
QWidget* ViewWidget()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* mw = qobject_cast<QMainWindow*>(top))
            for (QWidget* w : mw->centralWidget()->findChildren<QWidget*>())
                if (w->hasMouseTracking())
                    return w;
    return nullptr;
}

QWidget* StagesPicture()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            if (QWidget* picture = top->findChild<QWidget*>(QStringLiteral("picture")))
                return picture;
    return nullptr;
}

// Makes the window large enough for the whole picture and the pane, whatever the offscreen
// screen's size, so that every paint draws all of them as on a large screen.
void ShowWhole(QWidget* picture)
{
    if (picture == nullptr)
        return;
    picture->window()->resize(1300, 1500);
    QCoreApplication::processEvents();
}

// Counts the paints of the view's window.
class PaintCounter : public QObject {
public:
    int paints{0};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

void BM_OpenStagesWindow(benchmark::State& state)
{
    PaintCounter counter;
    for (auto _ : state) {
        auto wnd = std::make_unique<CStagesWnd>(g_view->GetModel());
        wnd->Open(g_view->GetParentFrame());
        // The window is shown and exposed, and its picture painted (once: the kept picture
        // has nothing more to paint after it).
        QWidget* picture = StagesPicture();
        if (picture != nullptr)
            picture->installEventFilter(&counter);
        QCoreApplication::processEvents();
        wnd->UpdatePicture();
        if (picture != nullptr)
            picture->removeEventFilter(&counter);
        benchmark::DoNotOptimize(wnd->GetModel().GetAccuracy().dWholeRel);
        state.PauseTiming();
        wnd.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["paints"] = benchmark::Counter(counter.paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenStagesWindow)->Unit(benchmark::kMillisecond);

// Moving a step in the other layouts of a wide window, and zoomed: 0 the picture and the pane
// one under the other (as BM_MoveStep), 1 the error plots at the right of the arrays, 2 the pane
// at the right of the picture, 3 one under the other zoomed to x64 (each position's values
// written), 4 zoomed to x8.
void BM_MoveStepLaidOut(benchmark::State& state)
{
    CStagesWnd wnd(g_view->GetModel());
    wnd.Open(g_view->GetParentFrame());
    QCoreApplication::processEvents(); // shown and exposed
    QWidget* picture = StagesPicture();
    if (picture == nullptr) {
        state.SkipWithError("no picture");
        return;
    }
    const int how = static_cast<int>(state.range(0));
    static const QSize sizes[] = {{1300, 1500}, {1640, 1000}, {2500, 1000}, {1300, 1500}, {1300, 1500}};
    picture->window()->resize(sizes[how]);
    QCoreApplication::processEvents();
    for (int i = 0; how >= 3 && i < (how == 3 ? 6 : 3); ++i)
        wnd.OnAreaKeyDown(VK_ADD);
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % CFftStages::kSteps;
        wnd.SetPos(step);
        wnd.UpdatePicture();
    }
    static const char* const names[] = {"stacked", "errors beside", "pane beside", "zoomed x64", "zoomed x8"};
    state.SetLabel(names[how]);
    using Layout = CStagesWnd::Layout;
    static const Layout expected[] = {Layout::stacked, Layout::errorsBeside, Layout::paneBeside, Layout::stacked,
                                      Layout::stacked};
    if (wnd.GetLayout() != expected[how])
        state.SkipWithError("the window is not in the layout measured");
}
BENCHMARK(BM_MoveStepLaidOut)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

double Median(std::vector<double>& v)
{
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The connection to the X server, or null offscreen (whose platform also answers for X11, with
// no connection).
xcb_connection_t* XConnection()
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// On a real X server, until the server has done what the program sent: a round trip, which
// the server answers after every request before it (the paint's image among them). Nothing
// offscreen.
void WaitForTheServer()
{
    if (xcb_connection_t* c = XConnection())
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// The goal of a change: within a millisecond offscreen, 1.5 on a real X server.
double GoalUs() { return XConnection() != nullptr ? 1500.0 : 1000.0; }

// Shows the window and waits until the window system has it on the screen.
void ShowAndWait(CStagesWnd& wnd)
{
    wnd.Open(g_view->GetParentFrame());
    QCoreApplication::processEvents(); // shown and exposed
    QWidget* picture = StagesPicture();
    if (picture == nullptr)
        return;
    ShowWhole(picture);
    picture->window()->move(0, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline &&
           (picture->window()->windowHandle() == nullptr || !picture->window()->windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    WaitForTheServer();
}

void Report(benchmark::State& state, std::vector<double>& kept, std::vector<double>& whole, const char* label)
{
    const double a = Median(kept);
    const double b = Median(whole);
    state.counters["kept_us"] = a;
    state.counters["whole_us"] = b;
    state.counters["ratio"] = b > 0 ? a / b : 0;
    state.counters["of_goal"] = a / GoalUs();
    state.SetLabel(label);
}

// A move of the step (to the next, round the eleven), painted at once where it changed, then
// the next move painted as the whole picture drawn afresh; each timed until the paint is on
// the screen.
void BM_MoveStep(benchmark::State& state)
{
    CStagesWnd wnd(g_view->GetModel());
    ShowAndWait(wnd);
    QWidget* picture = StagesPicture();
    if (picture == nullptr) {
        state.SkipWithError("no picture");
        return;
    }
    PaintCounter counter;
    picture->installEventFilter(&counter);
    std::vector<double> kept;
    std::vector<double> whole;
    using Clock = std::chrono::steady_clock;
    int step = 0;
    const auto move = [&] {
        step = (step + 1) % CFftStages::kSteps;
        wnd.SetPos(step);
        wnd.UpdatePicture();
        WaitForTheServer();
    };
    for (auto _ : state) {
        const auto t0 = Clock::now();
        move();
        const auto t1 = Clock::now();
        wnd.InvalidateWholePicture(); // as if nothing were kept
        move();
        const auto t2 = Clock::now();
        kept.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        whole.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    picture->removeEventFilter(&counter);
    state.counters["paints_per_step"] = benchmark::Counter(counter.paints / 2.0, benchmark::Counter::kAvgIterations);
    Report(state, kept, whole, "a step, and a step drawn whole");
}

void BM_ChangeSelection(benchmark::State& state)
{
    CStagesWnd wnd(g_view->GetModel());
    ShowAndWait(wnd);
    QWidget* picture = StagesPicture();
    QWidget* pane = picture != nullptr ? picture->window()->findChild<QWidget*>(QStringLiteral("pane")) : nullptr;
    if (picture == nullptr || pane == nullptr) {
        state.SkipWithError("no picture or pane");
        return;
    }
    wnd.SetPos(5);
    wnd.OnAreaKeyDown(VK_HOME);
    picture->repaint();
    pane->repaint();
    std::vector<double> kept;
    std::vector<double> whole;
    using Clock = std::chrono::steady_clock;
    int i = 0;
    const auto change = [&] {
        wnd.OnAreaKeyDown((++i / 100) % 2 == 0 ? VK_RIGHT : VK_LEFT);
        wnd.UpdatePicture(); // the marks and the pane
        WaitForTheServer();
    };
    for (auto _ : state) {
        const auto t0 = Clock::now();
        change();
        const auto t1 = Clock::now();
        wnd.InvalidateWholePicture(); // as if nothing were kept
        change();
        const auto t2 = Clock::now();
        kept.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        whole.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    Report(state, kept, whole, "with the pane, and drawn whole");
}

BENCHMARK(BM_MoveStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChangeSelection)->Unit(benchmark::kMicrosecond);

// The computing part of the opening (and of a load while the window is open): the eleven
// steps and the two long double references, from data that changed.
void BM_ComputeStages(benchmark::State& state)
{
    inspect::InspectionModel model;
    double input[FFT_SIZE];
    std::copy(g_view->m_dInput, g_view->m_dInput + FFT_SIZE, input);
    int i = 0;
    for (auto _ : state) {
        input[0] = (++i % 2) != 0 ? 0.5 : 0.25; // new data every time
        model.Load(input, g_view->m_dTrig, g_view->m_dSamplingRate);
        benchmark::DoNotOptimize(model.GetAccuracy());
    }
}
BENCHMARK(BM_ComputeStages)->Unit(benchmark::kMillisecond);

void BM_DrawStep(benchmark::State& state)
{
    const inspect::InspectionModel& model = g_view->GetModel();
    CImageDC dc;
    if (!dc.Create(CFftStages::kPictureWidth, CFftStages::kPictureHeight)) {
        state.SkipWithError("no image");
        return;
    }
    const int step = static_cast<int>(state.range(0));
    for (auto _ : state) {
        dc.Erase();
        CFftStages::Draw(&dc, model, step);
        benchmark::DoNotOptimize(dc.GetPixel(143, 165));
    }
}
BENCHMARK(BM_DrawStep)->Arg(0)->Arg(5)->Arg(10)->Unit(benchmark::kMicrosecond);

// A folder of data that differs from the shipped data in the first input sample (0.5), the
// table the same, so that a load from it and back brings new data each time.
std::filesystem::path OtherDataFolder(const std::string& prefix)
{
    namespace fs = std::filesystem;
    const fs::path other = fs::temp_directory_path() / (prefix + std::to_string(getpid()));
    std::error_code ec;
    fs::create_directories(other, ec);
    fs::copy_file("FloatingTri.txt", other / "FloatingTri.txt", fs::copy_options::overwrite_existing, ec);
    if (std::FILE* f = std::fopen((other / "FloatingIn.txt").c_str(), "w")) {
        for (int n = 0; n < FFT_SIZE; ++n)
            std::fprintf(f, "%.9g\n", n == 0 ? 0.5 : g_view->m_dInput[n]);
        std::fclose(f);
    }
    return other;
}

// Each iteration loads from the other folder and from start in turn, and paints the windows
// again, as a person sees them after FFT > load.
template <std::size_t N>
void LoadInTurn(benchmark::State& state, const std::filesystem::path& start, const std::filesystem::path& other,
                CPictureWnd* const (&windows)[N])
{
    auto* frame = static_cast<CMainFrame*>(theApp.m_pMainWnd);
    std::error_code ec;
    int i = 0;
    for (auto _ : state) {
        std::filesystem::current_path((++i % 2) != 0 ? other : start, ec);
        frame->OnCommand(ID_FFT_LOAD_INPUTS);
        for (CPictureWnd* w : windows)
            if (w != nullptr)
                w->UpdatePicture();
    }
}

// A load of new data with the stages and table check windows open: the load command, and both
// windows painted again, as a person sees it after FFT > load. The data alternate between two
// folders whose input differs in one sample, so that every load brings new data.
void BM_LoadWithTheWindowsOpen(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const fs::path start = fs::current_path();
    const fs::path other = OtherDataFolder("tavrel-bench-load-");
    std::error_code ec;
    auto* frame = static_cast<CMainFrame*>(theApp.m_pMainWnd);
    frame->OnCommand(ID_FFT_STAGES);
    frame->OnCommand(ID_FFT_TRIG_CHECK);
    QCoreApplication::processEvents();
    CPictureWnd* windows[] = {g_view->GetStagesWnd(), g_view->GetTrigCheckWnd()};
    LoadInTurn(state, start, other, windows);
    fs::current_path(start, ec);
    frame->OnCommand(ID_FFT_LOAD_INPUTS);
    frame->OnCommand(ID_FFT_EXECUTE);
    fs::remove_all(other, ec);
}
BENCHMARK(BM_LoadWithTheWindowsOpen)->Unit(benchmark::kMillisecond);

// A spectrum file as another transform would write it: the view's own spectrum over N, bin by
// bin, with bin 0 changed by delta so that two files differ.
std::string WriteSpectrumFile(const char* name, double delta)
{
    const std::string path = std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(getpid()));
    if (std::FILE* f = std::fopen(path.c_str(), "w")) {
        for (int k = 0; k < FFT_SIZE; ++k)
            std::fprintf(f, "%d %.17g %.17g\n", k, g_view->m_dReal[k] / FFT_SIZE + (k == 0 ? delta : 0.0),
                         g_view->m_dImag[k] / FFT_SIZE);
        std::fclose(f);
    }
    return path;
}

// The comparison window as FFT > compare makes it, on the view's model (which the window has
// keep the file it reads).
std::unique_ptr<CCompareWnd> MakeCompareWnd()
{
    return std::make_unique<CCompareWnd>(const_cast<inspect::InspectionModel&>(g_view->GetModel()));
}

void BM_CompareALoadedFile(benchmark::State& state)
{
    const std::string files[] = {WriteSpectrumFile("tavrel-bench-a-", 0.0), WriteSpectrumFile("tavrel-bench-b-", 1e-9)};
    auto wnd = MakeCompareWnd();
    CWnd* owner = g_view->GetParentFrame();
    if (!wnd->CompareFile(owner, files[0].c_str())) {
        state.SkipWithError("the spectrum file was not compared");
        return;
    }
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        wnd->CompareFile(owner, files[++i % 2].c_str());
        wnd->UpdatePicture();
    }
    wnd.reset();
    for (const std::string& f : files)
        std::remove(f.c_str());
}
BENCHMARK(BM_CompareALoadedFile)->Unit(benchmark::kMillisecond);

void BM_LoadWithEveryWindowOpen(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const fs::path start = fs::current_path();
    const fs::path other = OtherDataFolder("tavrel-bench-every-");
    std::error_code ec;
    const std::string spectrum = WriteSpectrumFile("tavrel-bench-spectrum-", 0.0);
    auto* frame = static_cast<CMainFrame*>(theApp.m_pMainWnd);
    frame->OnCommand(ID_FFT_STAGES);
    frame->OnCommand(ID_FFT_TRIG_CHECK);
    auto compare = MakeCompareWnd();
    if (!compare->CompareFile(g_view->GetParentFrame(), spectrum.c_str())) {
        state.SkipWithError("the spectrum file was not compared");
        return;
    }
    QCoreApplication::processEvents();
    CPictureWnd* windows[] = {g_view->GetStagesWnd(), g_view->GetTrigCheckWnd(), compare.get()};
    LoadInTurn(state, start, other, windows);
    compare.reset();
    fs::current_path(start, ec);
    frame->OnCommand(ID_FFT_LOAD_INPUTS);
    frame->OnCommand(ID_FFT_EXECUTE);
    fs::remove_all(other, ec);
    std::remove(spectrum.c_str());
}
BENCHMARK(BM_LoadWithEveryWindowOpen)->Unit(benchmark::kMillisecond);

void BM_DesignerChange(benchmark::State& state)
{
    CSignalDesignDlg* dlg = g_view->GetSignalDesignDlg();
    if (dlg->GetSafeHwnd() == nullptr &&
        !dlg->CreateForm(nullptr, "信号の設計 - Tavrel", CSignalDesignDlg::kPictureWidth,
                         CSignalDesignDlg::kPictureHeight)) {
        state.SkipWithError("no designer");
        return;
    }
    dlg->ShowWindow(SW_SHOW);
    QCoreApplication::processEvents();
    sigdesign::Settings s = sigdesign::ShippedSettings();
    int i = 0;
    for (auto _ : state) {
        s.tones[0].frequency = (++i % 2) != 0 ? 6100.0 : 6000.0;
        dlg->SetSettings(s);
        // The picture painted, as the event loop does after the field has changed.
        QCoreApplication::processEvents();
    }
    dlg->DestroyForm();
}
BENCHMARK(BM_DesignerChange)->Unit(benchmark::kMillisecond);

void BM_MainRepaint(benchmark::State& state)
{
    QWidget* view = ViewWidget();
    PaintCounter counter;
    view->installEventFilter(&counter);
    for (auto _ : state)
        view->repaint();
    view->removeEventFilter(&counter);
    state.counters["paints_per_repaint"] = benchmark::Counter(counter.paints, benchmark::Counter::kAvgIterations);
    state.SetLabel(std::to_string(view->width()) + "x" + std::to_string(view->height()));
}
BENCHMARK(BM_MainRepaint)->Unit(benchmark::kMicrosecond);

void BM_ReadoutUnderThePointer(benchmark::State& state)
{
    QWidget* view = ViewWidget();
    PaintCounter counter;
    view->installEventFilter(&counter);
    int x = 0;
    for (auto _ : state) {
        x = (x + 1) % 1024;
        QMouseEvent move(QEvent::MouseMove, QPointF(80 + x, 100), view->mapToGlobal(QPointF(80 + x, 100)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
        QCoreApplication::processEvents();
    }
    view->removeEventFilter(&counter);
    state.counters["view_paints"] = counter.paints;
}
BENCHMARK(BM_ReadoutUnderThePointer)->Unit(benchmark::kMicrosecond);
} // namespace

// The display of the X server that this run is on: set in the run that the offscreen one
// starts on its Xvfb.
constexpr const char* kDisplayVariable = "TAVREL_BENCH_STAGES_DISPLAY";

// Starts Xvfb on a display of its own choosing and runs this program again on it with the
// arguments given; FALSE (with the reason said) when Xvfb cannot start.
bool RunOnXvfb(const std::vector<std::string>& args)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> xvfb = {"Xvfb",         "-displayfd", fd,    "-screen", "0",
                                     "1600x1600x24", "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> xvfbArgv;
    for (std::string& a : xvfb)
        xvfbArgv.push_back(a.data());
    xvfbArgv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t server = -1;
    const int spawned = posix_spawnp(&server, "Xvfb", &actions, nullptr, xvfbArgv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    if (spawned == 0) {
        // Xvfb writes its display's number once it takes connections.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            char buf[32];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            number.append(buf, static_cast<std::size_t>(n));
        }
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        std::fprintf(stderr,
                     "bench_stages: no Xvfb (is the xvfb package installed?): the runs on an X server are left out\n");
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
        return false;
    }
    std::string display(1, ':');
    display.append(number, 0, number.find('\n'));
    std::fflush(stdout);
    setenv(kDisplayVariable, display.c_str(), 1);
    std::vector<std::string> self = args;
    std::vector<char*> selfArgv;
    for (std::string& a : self)
        selfArgv.push_back(a.data());
    selfArgv.push_back(nullptr);
    pid_t run = -1;
    if (posix_spawn(&run, "/proc/self/exe", nullptr, nullptr, selfArgv.data(), environ) == 0)
        waitpid(run, nullptr, 0);
    unsetenv(kDisplayVariable);
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return true;
}

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv, argv + argc);
    const char* display = std::getenv(kDisplayVariable);
    const bool onX = display != nullptr && *display != '\0';
    if (onX) {
        setenv("DISPLAY", display, 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // The offscreen platform says at every showing that it cannot raise a window; the
    // figures are easier to read without it.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) {
        if (!msg.startsWith(QStringLiteral("This plugin does not support")))
            std::fprintf(stderr, "%s\n", msg.toUtf8().constData());
    });
    // The program's profile goes to a folder of its own, not the user's.
    char config[] = "/tmp/tavrel-bench-stages-XXXXXX";
    if (mkdtemp(config) == nullptr)
        return 1;
    setenv("XDG_CONFIG_HOME", config, 1);

    int boxes = 0;
    AfxSetMessageSink([&boxes](const CString& text, UINT) {
        std::fprintf(stderr, "bench_stages: %s\n", text.GetString());
        ++boxes;
        return IDOK;
    });
    static char name[] = "tavrel";
    char* appArgv[] = {name, nullptr};
    int appArgc = 1;
    QApplication app(appArgc, appArgv);
    if (!AfxWinInit(1, appArgv) || !theApp.InitInstance()) {
        std::fprintf(stderr, "bench_stages: the program did not start\n");
        return 1;
    }
    auto* frame = static_cast<CMainFrame*>(theApp.m_pMainWnd);
    g_view = static_cast<CTavrelView*>(frame->GetActiveView());
    frame->OnCommand(ID_FFT_LOAD_INPUTS);
    frame->OnCommand(ID_FFT_EXECUTE);
    // A window that holds the whole picture, as a person would make it.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* mw = qobject_cast<QMainWindow*>(top))
            mw->resize(1280, 720);
    QCoreApplication::processEvents();
    if (boxes != 0) {
        std::fprintf(stderr, "bench_stages: run it from data/, where the data files are\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (onX) {
        // On the X server only the two changes, each against its goal there.
        benchmark::ClearRegisteredBenchmarks();
        benchmark::RegisterBenchmark("BM_MoveStep/xvfb", BM_MoveStep)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_ChangeSelection/xvfb", BM_ChangeSelection)->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    theApp.m_pMainWnd->DestroyWindow();
    theApp.ExitInstance();
    AfxWinTerm();
    AfxSetMessageSink({});
    std::error_code ec;
    std::filesystem::remove_all(config, ec);
    if (!onX)
        RunOnXvfb(args);
    return 0;
}
