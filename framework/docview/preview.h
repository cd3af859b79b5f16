#pragma once
// Print preview inside the main frame. While it shows, the frame's view, menu bar, toolbar
// and keys give way to the preview's pages on a grey ground and its bar of text buttons
// (framework/docview/previewbar.h); the status bar stays and shows the page ("ページ 1", or
// "ページ 1-2" while two pages are shown).
//
// Each page is drawn by the view's own OnPrint (its OnDraw) through a preview device
// context: the printer's device units, dots, scaled to the page as shown, so the preview
// shows the picture that the paper would. The pages fit the window at first, one or two
// side by side as the application's "PreviewPages" says (and the choice is kept there);
// "拡大" and a click on a page zoom in by two steps to one page larger than the window,
// "縮小" zooms back out. "印刷" closes the preview and prints as File > Print does; "閉じる",
// Esc and the window's close box return to the view. PageDown and PageUp turn the pages.

#include "framework/docview/view.h"
#include "framework/docview/frame.h"

class CPreviewBar;
struct CPreviewViewImpl;

class CPreviewView : public CView {
    DECLARE_DYNAMIC(CPreviewView)
public:
    // How large the pages are shown: fitting the window, between, and the largest.
    enum ZoomState : UINT { ZOOM_OUT = 0, ZOOM_MIDDLE = 1, ZOOM_IN = 2 };

    // Shows pPrintView's pages in its frame (CView::OnFilePrintPreview). FALSE, with the
    // frame unchanged, when the view has no frame, the frame already shows a preview, or
    // the view's OnPreparePrinting says no.
    static BOOL DoPrintPreview(CView* pPrintView);

    ~CPreviewView() override;

    // What is shown of the view's pages: how many are side by side (1 or 2; always 1 while
    // zoomed in), and the zoom.
    UINT GetPagesShown() const { return m_nPages; }
    UINT GetZoomState() const { return m_nZoomState; }
    // TRUE when the view has a page of that number.
    BOOL PageExists(UINT nPage);
    // The status bar's text for the pages shown: "ページ 1", or "ページ 1-2" when two pages
    // are shown and the second exists.
    CString GetPageDescription();
    // Puts that text in the status bar's message pane.
    void OnDisplayPageNumber();

    // Draws the grey ground and the pages shown on pDC, a context over the preview's window.
    void OnDraw(CDC* pDC) override;

    // The bar's commands and their states.
    void OnPreviewClose();
    void OnPreviewPrint();
    void OnNextPage();
    void OnPrevPage();
    void OnNumPageChange();
    void OnZoomIn();
    void OnZoomOut();
    void OnUpdateNextPage(CCmdUI* pCmdUI);
    void OnUpdatePrevPage(CCmdUI* pCmdUI);
    void OnUpdateNumPageChange(CCmdUI* pCmdUI);
    void OnUpdateZoomIn(CCmdUI* pCmdUI);
    void OnUpdateZoomOut(CCmdUI* pCmdUI);

    // From the preview's window: a click at (x, y) in the window zooms into the page there
    // (and out again from the largest zoom); a new size of the window lays the pages out anew.
    void OnLButtonDown(int x, int y);
    void OnSize();
    // TRUE when a click at (x, y) in the window would zoom in: over a page shown, while the
    // pages are not at their largest. The window then shows the magnifying-glass pointer.
    BOOL CanZoomAt(int x, int y);

    DECLARE_MESSAGE_MAP()

private:
    CPreviewView();
    BOOL SetPrintView(CFrameWnd* pFrame, CView* pPrintView);
    // Changes the zoom; zooming in from the fitted pages shows the page of slot nSlot, with
    // its point at (fx, fy) (fractions of the page) at the window's point (vx, vy).
    void SetZoomState(UINT nNewState, UINT nSlot, double fx, double fy, int vx, int vy);
    void SetCurrentPage(UINT nPage);
    // Lays the pages out for the window's size and the zoom and keeps the scroll position
    // in range; with bAnchor, the point (fx, fy) of the first page shown comes to the
    // window's point (vx, vy) as far as scrolling allows.
    void Relayout();
    void Relayout(bool bAnchor, double fx, double fy, int vx, int vy);
    // Brings the bar's buttons and the status bar up to date, and repaints.
    void Refresh();

    CFrameWnd* m_pFrame{nullptr};
    CView* m_pPrintView{nullptr};
    CPrintInfo* m_pPreviewInfo{nullptr};
    CPreviewBar* m_pToolBar{nullptr};
    CPrintPreviewState m_previewState;
    UINT m_nCurrentPage{1};
    UINT m_nPages{1};
    UINT m_nZoomOutPages{1}; // the pages side by side when zoomed out again
    UINT m_nZoomState{ZOOM_OUT};
    CPreviewViewImpl* m_pImpl{nullptr};
};
