// The yardstick for Tavrel's start-up: a bare Qt main window, a QMainWindow whose central
// widget ends the program right after its first paint, as Tavrel does when it is started
// with TAVREL_QUIT_AFTER_FIRST_PAINT=1.

#include <QApplication>
#include <QMainWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class FirstPaintQuits : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (!m_painted) {
            m_painted = true;
            QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
        }
    }

private:
    bool m_painted{false};
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new FirstPaintQuits);
    window.show();
    return app.exec();
}
