#include "view/picturesave.h"

#include <filesystem>
#include <functional>
#include <system_error>

#include "framework/core/lang.h"
#include "framework/core/fileio.h"
#include "framework/core/msgbox.h"
#include "framework/draw/filedc.h"
#include "framework/window/picturewnd.h"
#include "view/picture.h"
#include "view/screenpicture.h"
#include "view/tavrelview.h"

namespace {
// Asks with prompt, then writes with save (FALSE and the system's error number when it could
// not), as the person asked.
void SaveAsAsked(const std::function<CString()>& prompt, const std::function<bool(const char*, int*)>& save)
{
    CString path = prompt();
    if (path.IsEmpty())
        return;
    // A name without one of the three kinds is saved as PNG. The dialog asked about the name
    // as typed; the name with the extension may be another file that is already there.
    if (CFileDC::KindOf(path) == CFileDC::Kind::unknown) {
        path += ".png";
        std::error_code ec;
        if (std::filesystem::symlink_status(path.GetString(), ec).type() != std::filesystem::file_type::not_found &&
            AfxMessageBox(path + "\n" + AfxTr("このファイルは既にあります。上書きしますか?"),
                          MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return;
    }
    int err = 0;
    if (!save(path, &err)) {
        CString message = path + "\n" + AfxTr("このファイルに画像を保存できませんでした。");
        if (err != 0)
            message += CString("\n") + AfxFileErrorReason(err);
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    }
}

const char* const kCaption = "画像として保存";
const char* const kFilter = "画像 (*.png *.svg *.pdf)";
} // namespace

void SavePictureAsAsked(CPictureWnd& wnd, const char* lpszProposed, const CPicture* pPicture)
{
    SaveAsAsked([&] { return wnd.PromptPictureFileName(AfxTr(kCaption), AfxTr(kFilter), lpszProposed); },
                [&](const char* lpszPath, int* pnError) {
                    return pPicture != nullptr ? SavePictureFile(*pPicture, lpszPath, pnError)
                                               : wnd.SavePicture(lpszPath, pnError) != FALSE;
                });
}

void SaveScreenAsAsked(CTavrelView& view, const char* lpszProposed)
{
    SaveAsAsked([&] { return CPictureWnd::PromptSaveFileName(&view, AfxTr(kCaption), AfxTr(kFilter), lpszProposed); },
                [&](const char* lpszPath, int* pnError) {
                    const CScreenPicture picture(view);
                    CFileDC dc;
                    bool ok = dc.Create(lpszPath, picture.GetWidth(), picture.GetHeight()) != FALSE;
                    if (ok) {
                        view.OnPrepareDC(&dc, nullptr);
                        picture.Draw(&dc);
                        ok = dc.Close() != FALSE;
                    }
                    if (!ok)
                        *pnError = dc.GetError();
                    return ok;
                });
}

bool SavePictureFile(const CPicture& picture, const char* lpszPathName, int* pnError)
{
    if (pnError != nullptr)
        *pnError = 0;
    CFileDC dc;
    bool ok = dc.Create(lpszPathName, picture.GetWidth(), picture.GetHeight()) != FALSE;
    if (ok) {
        picture.Draw(&dc);
        ok = dc.Close() != FALSE;
    }
    if (!ok && pnError != nullptr)
        *pnError = dc.GetError();
    return ok;
}
