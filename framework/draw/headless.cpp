#include <QGuiApplication>

#include <clocale>
#include <string>

#include "framework/draw/headless.h"

struct CHeadlessSession::Impl {
    // Qt keeps argc and argv for the application's life, and may take words out of them:
    // it gets a command line of its own, only the program's name.
    std::string name;
    int argc{1};
    char* argv[2]{nullptr, nullptr};
    std::unique_ptr<QGuiApplication> app;
};

CHeadlessSession::CHeadlessSession(const char* lpszProgramName) : m_pImpl(std::make_unique<Impl>())
{
    m_pImpl->name = lpszProgramName != nullptr ? lpszProgramName : "tavrel";
    m_pImpl->argv[0] = m_pImpl->name.data();
    if (QCoreApplication::instance() != nullptr)
        return;  // a test's application, already running
    qputenv("QT_QPA_PLATFORM", "offscreen");
    m_pImpl->app = std::make_unique<QGuiApplication>(m_pImpl->argc, m_pImpl->argv);
    // Qt takes the C library's locale from the user's settings; numbers in data files and
    // labels keep the full stop as the decimal point whatever those settings say.
    std::setlocale(LC_NUMERIC, "C");
}

CHeadlessSession::~CHeadlessSession() = default;
