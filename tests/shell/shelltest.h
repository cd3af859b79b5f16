#pragma once
// The shell tests' fixture: the real application object started as the program starts it,
// with its own profile folder, and helpers that act as a person at the window would.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/tavrel.h"
#include "frame/mainfrm.h"
#include "framework/docview/doc.h"
#include "view/tavrelview.h"

// Answers a file dialog with a name as a person does: the name typed into its name field, and
// the dialog accepted once it takes that name (the field's text resolved in the folder it
// shows). QFileDialog::selectFile is no stand-in: it leaves a name field that has the keyboard
// focus as it was, so that the name would arrive only when the dialog had not yet been
// activated.
inline void TypeNameAndAccept(QFileDialog* dlg, const QString& name)
{
    auto* field = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (field != nullptr)
        field->setText(name);
    const QString wanted = QDir::cleanPath(QFileInfo(name).isAbsolute() ? name : dlg->directory().filePath(name));
    const QString taken = QDir::cleanPath(dlg->selectedFiles().value(0));
    if (field == nullptr || taken != wanted) {
        // Cancelled, so that the test goes on to its end.
        ADD_FAILURE() << (field == nullptr ? "no name field in the file dialog"
                                           : "the dialog takes " + taken.toStdString() + ", not the name typed " +
                                                 wanted.toStdString());
        static_cast<QDialog*>(dlg)->reject();
        return;
    }
    static_cast<QDialog*>(dlg)->accept();
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_config = m_tmp.filePath(QStringLiteral("config"));
        setenv("XDG_CONFIG_HOME", m_config.toUtf8().constData(), 1);
    }

    void TearDown() override
    {
        for (QTimer* t : m_timers)
            delete t;
        m_timers.clear();
        if (m_bStarted)
            Stop();
    }

    // Copies the two data files from the folder dataDir into the test's own folder, makes that
    // the current folder (where FFT > load reads them) and starts the application there.
    ::testing::AssertionResult StartWithDataFrom(const QString& dataDir)
    {
        for (const char* name : {"FloatingIn.txt", "FloatingTri.txt"})
            if (!QFile::copy(dataDir + QLatin1Char('/') + QLatin1String(name), TempPath(QLatin1String(name))))
                return ::testing::AssertionFailure() << "cannot copy " << name << " from " << dataDir.toStdString();
        if (!QDir::setCurrent(m_tmp.path()))
            return ::testing::AssertionFailure() << "cannot enter " << m_tmp.path().toStdString();
        if (!Start())
            return ::testing::AssertionFailure() << "the application did not start";
        return ::testing::AssertionSuccess();
    }

    // Starts the application with these arguments after the program's name; the result of
    // InitInstance.
    BOOL Start(const std::vector<std::string>& given = {})
    {
        std::vector<std::string> args(given.size() + 1);
        args[0] = "tavrel";
        std::copy(given.begin(), given.end(), args.begin() + 1);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        EXPECT_TRUE(AfxWinInit(static_cast<int>(argv.size()), argv.data()));
        m_bStarted = true;
        const BOOL ok = theApp.InitInstance();
        QCoreApplication::processEvents();
        return ok;
    }

    // What ends a run: the exit processing and the framework's clean-up.
    int Stop()
    {
        m_bStarted = false;
        if (theApp.m_pMainWnd != nullptr)
            theApp.m_pMainWnd->DestroyWindow();
        const int code = theApp.ExitInstance();
        AfxWinTerm();
        QCoreApplication::processEvents();
        return code;
    }

    CMainFrame* Frame() const { return static_cast<CMainFrame*>(theApp.m_pMainWnd); }
    CTavrelView* View() const
    {
        return Frame() != nullptr ? static_cast<CTavrelView*>(Frame()->GetActiveView()) : nullptr;
    }
    CDocument* Doc() const { return Frame() != nullptr ? Frame()->GetActiveDocument() : nullptr; }

    // The main window as Qt sees it.
    static QMainWindow* Window()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* mw = qobject_cast<QMainWindow*>(w))
                return mw;
        return nullptr;
    }
    static QString Caption() { return Window() != nullptr ? Window()->windowTitle() : QString(); }

    static QMenu* Popup(const QString& title)
    {
        for (QAction* a : Window()->menuBar()->actions())
            if (a->text() == title)
                return a->menu();
        return nullptr;
    }
    static QAction* Item(const QString& popup, const QString& text)
    {
        QMenu* menu = Popup(popup);
        if (menu == nullptr)
            return nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    // Opens the menu as a click on its title would, updating its items; closes it again.
    static void OpenMenu(QMenu* menu)
    {
        menu->popup(QPoint(0, 0));
        QCoreApplication::processEvents();
    }
    static void CloseMenu(QMenu* menu)
    {
        menu->hide();
        QCoreApplication::processEvents();
    }
    // Chooses a menu item: the menu opens (its items updated) and the item is triggered.
    static void Choose(const QString& popup, const QString& text)
    {
        QMenu* menu = Popup(popup);
        ASSERT_NE(menu, nullptr) << popup.toStdString();
        OpenMenu(menu);
        QAction* item = Item(popup, text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        ASSERT_TRUE(item->isEnabled()) << text.toStdString();
        CloseMenu(menu);
        item->trigger();
        QCoreApplication::processEvents();
    }

    static QToolBar* ToolBar() { return Window()->findChild<QToolBar*>(); }
    static QToolButton* Button(int nIndexAmongButtons)
    {
        int i = 0;
        for (QAction* a : ToolBar()->actions()) {
            if (a->isSeparator())
                continue;
            if (i++ == nIndexAmongButtons)
                return qobject_cast<QToolButton*>(ToolBar()->widgetForAction(a));
        }
        return nullptr;
    }
    static QString MessagePane() { return Frame0()->GetMessageText().GetString(); }
    static CFrameWnd* Frame0() { return static_cast<CFrameWnd*>(theApp.m_pMainWnd); }

    // Answers the next modal window from a timer, as a person would; records its text.
    void WhenModal(std::function<void(QWidget*)> answer)
    {
        auto* timer = new QTimer;
        timer->setInterval(5);
        m_timers.push_back(timer);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                timer->stop();
                answer(m);
            }
        });
        timer->start();
    }

    // Runs the event loop a little, waiting as the program does when idle, so that posted
    // work, timers and the idle-time updates run.
    static void Settle(int ms = 20)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    QString TempPath(const QString& name) const { return m_tmp.filePath(name); }
    static void WriteFile(const QString& path, const QByteArray& content)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    static QByteArray ReadFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QString ProfilePath() const { return QString::fromUtf8(theApp.GetProfilePath().GetString()); }

    QTemporaryDir m_tmp;
    QString m_config;
    bool m_bStarted{false};
    std::vector<QTimer*> m_timers;
};
