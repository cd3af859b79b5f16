// The yardsticks for Tavrel's start-up: a bare Qt main window, a QMainWindow whose central
// widget ends the program right after its first paint, as Tavrel does when it is started
// with TAVREL_QUIT_AFTER_FIRST_PAINT=1; before it ends it tells the benchmark that its first
// frame is on the screen, as Tavrel does (TAVREL_FIRST_FRAME_FD: on an X server after a
// round trip, then one byte written to the socket and one awaited).
//
// With --furnished the same window also carries what Tavrel's start screen shows, built
// with Qt directly: a menu bar of four Japanese titles, a toolbar of eight buttons, a status
// bar with its message and three panes, and the four lines of text in the Japanese font.
// That run tells the cost of showing those things apart from the cost of the framework.
// With --furnished-at-view-size it is also as large as Tavrel's window, whose view is 1200 by
// 500: a window of that size paints a backing store of that size, which a smaller one does not.

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#if QT_CONFIG(xcb)
#include <X11/Xlib.h>
#endif

namespace {

// The same steps as Tavrel's, with Qt alone.
void TellFirstFrameShown()
{
    const char* fd = std::getenv("TAVREL_FIRST_FRAME_FD");
    if (fd == nullptr || *fd < '0' || *fd > '9')
        return;
    const int sock = std::atoi(fd);
#if QT_CONFIG(xcb)
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        if (Display* display = x11->display())
            XSync(display, False);
#endif
    char byte = '1';
    ssize_t done = 0;
    while ((done = ::write(sock, &byte, 1)) < 0 && errno == EINTR) {
    }
    if (done == 1)
        while (::read(sock, &byte, 1) < 0 && errno == EINTR) {
        }
    ::close(sock);
}

class FirstPaintQuits : public QWidget {
public:
    explicit FirstPaintQuits(bool text) : m_text(text) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (m_text) {
            QFont font(QStringLiteral("IPAGothic"));
            font.setPixelSize(16);
            painter.setFont(font);
            int y = 50;
            for (const char* line : {"Tavrel.exe", "FFTを浮動小数点で行う",
                                     "メニューのFFT→入力波形と三角関数の読込を選択", "作成: Tavrel 開発チーム"}) {
                painter.drawText(QRect(50, y, 1000, 16), Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(line));
                y += 30;
            }
        }
        if (!m_painted) {
            m_painted = true;
            QTimer::singleShot(0, QCoreApplication::instance(), [] {
                TellFirstFrameShown();
                QCoreApplication::exit(0);
            });
        }
    }

private:
    bool m_text;
    bool m_painted{false};
};

void Furnish(QMainWindow& window)
{
    for (const char* title : {"FFT", "ファイル(&F)", "表示(&V)", "ヘルプ(&H)"})
        window.menuBar()->addMenu(QString::fromUtf8(title))->addAction(QStringLiteral("-"));
    QToolBar* bar = window.addToolBar(QStringLiteral("toolbar"));
    QImage strip(128, 15, QImage::Format_RGB32);
    strip.fill(Qt::lightGray);
    for (int i = 0; i < 8; ++i)
        bar->addAction(QIcon(QPixmap::fromImage(strip.copy(i * 16, 0, 16, 15))), QStringLiteral("-"));
    window.statusBar()->showMessage(QString::fromUtf8("レディ"));
    for (const char* pane : {"CAP", "NUM", "SCRL"})
        window.statusBar()->addPermanentWidget(new QLabel(QString::fromUtf8(pane)));
}

} // namespace

int main(int argc, char** argv)
{
    const bool furnished = argc > 1 && std::strncmp(argv[1], "--furnished", 11) == 0;
    // --furnished-at-view-size: the central part as large as Tavrel's view (1200 by 500), so
    // that the window and its backing store are as large as Tavrel's.
    const bool viewSize = argc > 1 && std::strcmp(argv[1], "--furnished-at-view-size") == 0;
    QApplication app(argc, argv);
    QMainWindow window;
    auto* central = new FirstPaintQuits(furnished);
    if (viewSize)
        central->setMinimumSize(1200, 500);
    window.setCentralWidget(central);
    if (furnished)
        Furnish(window);
    window.show();
    return app.exec();
}
