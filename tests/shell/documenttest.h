#pragma once
// The fixture of the document's tests (document_test.cpp, document_profile_test.cpp,
// document_cmdline_test.cpp, document_resources_test.cpp): the program started as a person
// starts it, the File menu's texts, and the file dialog answered with a path.
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QSettings>
#include <QStyle>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

#include "framework/docview/cmdline.h"
#include "framework/core/msgbox.h"
#include "framework/docview/printing.h"
#include "res/tavrelres.h"
#include "shelltest.h"
#include "tests/support/boxes.h"

inline const QString kFile = QStringLiteral("ファイル(&F)");
inline const QString kNew = QStringLiteral("新規作成\tCtrl+N(&N)");
inline const QString kOpen = QStringLiteral("開く...\tCtrl+O(&O)");
inline const QString kSave = QStringLiteral("上書き保存\tCtrl+S(&S)");
inline const QString kSaveAs = QStringLiteral("名前を付けて保存(&A)...");
inline const QString kRegistryKey = QStringLiteral("アプリケーション ウィザードで生成されたローカル アプリケーション");

// Answers a file dialog with a path, as typing the name and pressing the button would.
inline std::function<void(QWidget*)> Pick(const QString& path, QStringList* filters = nullptr)
{
    return [path, filters](QWidget* m) {
        auto* dlg = qobject_cast<QFileDialog*>(m);
        ASSERT_NE(dlg, nullptr);
        if (filters != nullptr)
            *filters = dlg->nameFilters();
        TypeNameAndAccept(dlg, path);
    };
}

class Document : public ShellTest {
protected:
    // Opens path through File > Open and its dialog.
    void OpenThroughMenu(const QString& path)
    {
        WhenModal(Pick(path));
        Choose(kFile, kOpen);
    }
    std::vector<std::string> RecentFiles() const
    {
        std::vector<std::string> out;
        for (const CString& s : theApp.GetRecentFileList())
            out.push_back(s.GetString());
        return out;
    }
};
