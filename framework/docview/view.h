#pragma once
// CView: the window in the frame's client area that shows a document. Every paint erases
// the view to its background colour (the palette's base colour, white) and then calls
// OnDraw; printing and print preview call the same OnDraw with the printer's context, for
// one page unless the print information says otherwise. Commands go to the view first and
// then to its document.

#include "framework/draw/dc.h"
#include "framework/draw/look.h"
#include "framework/core/ids.h"
#include "framework/window/wnd.h"

class CDocument;
class CFrameWnd;
class CPrintInfo;

// What a print job or a preview knows: the pages, whether a dialog is shown, and the
// framework's printer behind it.
struct CPrintInfoImpl;
class CPrintInfo {
public:
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMaxPage(UINT nMaxPage) { m_nMaxPage = nMaxPage; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }

    BOOL m_bDirect{FALSE};  // print without the dialog (ID_FILE_PRINT_DIRECT)
    BOOL m_bPreview{FALSE}; // draw into print preview
    BOOL m_bContinuePrinting{TRUE};
    UINT m_nCurPage{1};
    UINT m_nMinPage{1};
    UINT m_nMaxPage{1}; // one page unless the view sets another count
    // Pages side by side in print preview (1 or 2; 0: the application's setting). The
    // preview starts from the application's "PreviewPages" and the view may change it in
    // OnPreparePrinting.
    UINT m_nNumPreviewPages{0};

    CPrintInfoImpl* m_pImpl{nullptr}; // the framework's printer state
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    // The frame that holds the view, with its documents and views, or null.
    CFrameWnd* GetParentFrame() const;

    // Draws the whole picture of the view on pDC: the screen, a printed page, a preview page.
    virtual void OnDraw(CDC* pDC) = 0;

    // Printing: OnPreparePrinting calls DoPreparePrinting, which readies the printer and, for
    // an ordinary print, shows the print dialog; FALSE ends the job (the dialog cancelled, or
    // no printer). The framework then calls OnBeginPrinting, OnPrepareDC and OnPrint for each
    // page, and OnEndPrinting.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    BOOL DoPreparePrinting(CPrintInfo* pInfo);

    // Called once when the view first shows its document, and when the document changes.
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, long lHint, CObject* pHint);

    // A short note that the frame shows after its idle text in the message pane while this
    // view is the active one; empty (the default) for none. The frame asks whenever the
    // program becomes idle, so the note follows the view's state without being told.
    virtual CString GetIdleMessageNote() const;

    // The framework's print handlers (File > Print, print without a dialog, print preview).
    // Print preview shows the pages inside the view's frame, in place of the view, with a
    // bar of buttons of its own (framework/docview/preview.h); a view without a frame has
    // no preview.
    void OnFilePrint();
    void OnFilePrintPreview();

    // The view first, then its document.
    BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // How the view's picture, cx by cy units, is laid on its window and on printed pages
    // (framework/draw/look.h); as it is until set. Fitted, the window's picture is scaled to
    // the window, a page's to the page within margins, and the mouse's points come to the
    // message map in the picture's units; in the lecture look the window's picture is drawn in
    // that look (pages keep their pens). A change repaints the view.
    void SetPictureLook(const CPictureLook& look, int cx, int cy);
    const CPictureLook& GetPictureLook() const { return m_look; }
    // The scale at which the window shows the picture at its present size.
    double GetPictureScale() const;

    // Makes the view's window as a child of pParentWnd (null: a top-level window, as tests
    // and tools use it) and sends it WM_CREATE.
    BOOL Create(CWnd* pParentWnd, UINT nID = AFX_IDW_PANE_FIRST);

    CDocument* m_pDocument{nullptr};

    DECLARE_MESSAGE_MAP()

private:
    CPictureLook m_look;
    int m_cxPicture{0};
    int m_cyPicture{0};
};
