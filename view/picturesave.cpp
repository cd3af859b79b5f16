#include "view/picturesave.h"

#include <filesystem>
#include <system_error>

#include "framework/core/lang.h"
#include "framework/core/fileio.h"
#include "framework/draw/filedc.h"
#include "framework/core/msgbox.h"
#include "framework/window/picturewnd.h"
#include "view/picture.h"

void SavePictureAsAsked(CPictureWnd& wnd, const char* lpszProposed, const CPicture* pPicture)
{
    CString path = wnd.PromptPictureFileName(AfxTr("画像として保存"), AfxTr("画像 (*.png *.svg *.pdf)"), lpszProposed);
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
    if (pPicture != nullptr ? !SavePictureFile(*pPicture, path, &err) : !wnd.SavePicture(path, &err)) {
        CString message = path + "\n" + AfxTr("このファイルに画像を保存できませんでした。");
        if (err != 0)
            message += CString("\n") + AfxFileErrorReason(err);
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    }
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
