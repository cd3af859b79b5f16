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

namespace {
// Writes picture into the file, as it is or in the lecture look (half as large again, its pens
// thick), as the renderer writes it with --lecture; with pView, prepared for it as a view's
// paint is.
bool WriteInLook(const CPicture& picture, const CPictureLook& look, const char* lpszPathName, int* pnError,
                 CTavrelView* pView = nullptr)
{
    if (pnError != nullptr)
        *pnError = 0;
    const int cx = picture.GetWidth();
    const int cy = picture.GetHeight();
    const double scale = look.m_bLecture ? CPictureLook::kLectureMagnify : 1.0;
    CFileDC dc;
    bool ok =
        dc.CreateFitted(lpszPathName, cx, cy, static_cast<int>(cx * scale), static_cast<int>(cy * scale)) != FALSE;
    if (ok) {
        if (pView != nullptr)
            pView->OnPrepareDC(&dc, nullptr);
        afx::DrawInLook(&dc, look, scale, [&picture](CDC* pDC) { picture.Draw(pDC); });
        ok = dc.Close() != FALSE;
    }
    if (!ok && pnError != nullptr)
        *pnError = dc.GetError();
    return ok;
}
} // namespace

void SavePictureAsAsked(CPictureWnd& wnd, const char* lpszProposed, const CPicture* pPicture)
{
    SaveAsAsked([&] { return wnd.PromptPictureFileName(AfxTr(kCaption), AfxTr(kFilter), lpszProposed); },
                [&](const char* lpszPath, int* pnError) {
                    return pPicture != nullptr ? WriteInLook(*pPicture, wnd.GetPictureLook(), lpszPath, pnError)
                                               : wnd.SavePicture(lpszPath, pnError) != FALSE;
                });
}

void SaveScreenAsAsked(CTavrelView& view, const char* lpszProposed)
{
    SaveAsAsked([&] { return CPictureWnd::PromptSaveFileName(&view, AfxTr(kCaption), AfxTr(kFilter), lpszProposed); },
                [&](const char* lpszPath, int* pnError) {
                    return WriteInLook(CScreenPicture(view), view.GetPictureLook(), lpszPath, pnError, &view);
                });
}

bool SavePictureFile(const CPicture& picture, const char* lpszPathName, int* pnError)
{
    return WriteInLook(picture, CPictureLook{}, lpszPathName, pnError);
}
