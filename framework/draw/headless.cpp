#include <QGuiApplication>

#include <clocale>
#include <cstdio>
#include <string>

#include "framework/draw/headless.h"

struct CHeadlessSession::Impl {
    // Qt keeps argc and argv for the application's life, and may take words out of them:
    // it gets a command line of its own, only the program's name.
    std::string name;
    int argc{1};
    char* argv[2]{nullptr, nullptr};
    std::unique_ptr<QGuiApplication> app;
    QtMessageHandler previousHandler{nullptr};
};

namespace {
// The tools' standard error is their warning channel, read by people and scripts: it carries
// the program's own warnings only, not the toolkit's notes about its set-up (such as a
// missing runtime folder). A fatal message still says why the tool ends.
void QuietHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}
} // namespace

CHeadlessSession::CHeadlessSession(const char* lpszProgramName) : m_pImpl(std::make_unique<Impl>())
{
    m_pImpl->name = lpszProgramName != nullptr ? lpszProgramName : "tavrel";
    m_pImpl->argv[0] = m_pImpl->name.data();
    if (QCoreApplication::instance() != nullptr)
        return; // a test's application, already running
    qputenv("QT_QPA_PLATFORM", "offscreen");
    m_pImpl->previousHandler = qInstallMessageHandler(QuietHandler);
    m_pImpl->app = std::make_unique<QGuiApplication>(m_pImpl->argc, m_pImpl->argv);
    // Qt takes the C library's locale from the user's settings; numbers in data files and
    // labels keep the full stop as the decimal point whatever those settings say.
    std::setlocale(LC_NUMERIC, "C");
}

CHeadlessSession::~CHeadlessSession()
{
    if (m_pImpl->app != nullptr) {
        m_pImpl->app.reset();
        qInstallMessageHandler(m_pImpl->previousHandler);
    }
}
