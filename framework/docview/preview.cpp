// Print preview: CPreviewView in the frame's client area while the frame shows a view's
// pages, its commands, the layout of the pages and their drawing through the preview's
// device context. The frame's side is window/framepreview.cpp, the bar docview/previewbar.cpp,
// the native window native/previewpane.cpp.

#include <QApplication>
#include <QKeySequence>
#include <QPainter>
#include <QShortcut>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/core/resources.h"
#include "framework/docview/app.h"
#include "framework/docview/preview.h"
#include "framework/docview/previewpane.h"
#include "framework/native/outputmodule.h"
#include "framework/draw/dcnative.h"
#include "framework/window/wndnative.h"
#include "framework/docview/printnative.h"
#include "framework/window/shellnative.h"
#include "framework/docview/previewbar.h"

IMPLEMENT_DYNAMIC(CPreviewView, CView)

const AFX_MSGMAP_ENTRY CPreviewView::messageEntries[] = {
    afx::OnCommand(AFX_ID_PREVIEW_CLOSE, &CPreviewView::OnPreviewClose),
    afx::OnCommand(AFX_ID_PREVIEW_PRINT, &CPreviewView::OnPreviewPrint),
    afx::OnCommand(AFX_ID_PREVIEW_NEXT, &CPreviewView::OnNextPage),
    afx::OnCommand(AFX_ID_PREVIEW_PREV, &CPreviewView::OnPrevPage),
    afx::OnCommand(AFX_ID_PREVIEW_NUMPAGE, &CPreviewView::OnNumPageChange),
    afx::OnCommand(AFX_ID_PREVIEW_ZOOMIN, &CPreviewView::OnZoomIn),
    afx::OnCommand(AFX_ID_PREVIEW_ZOOMOUT, &CPreviewView::OnZoomOut),
    afx::OnUpdateCommandUI(AFX_ID_PREVIEW_NEXT, &CPreviewView::OnUpdateNextPage),
    afx::OnUpdateCommandUI(AFX_ID_PREVIEW_PREV, &CPreviewView::OnUpdatePrevPage),
    afx::OnUpdateCommandUI(AFX_ID_PREVIEW_NUMPAGE, &CPreviewView::OnUpdateNumPageChange),
    afx::OnUpdateCommandUI(AFX_ID_PREVIEW_ZOOMIN, &CPreviewView::OnUpdateZoomIn),
    afx::OnUpdateCommandUI(AFX_ID_PREVIEW_ZOOMOUT, &CPreviewView::OnUpdateZoomOut),
    afx::EndOfMessageMap(),
};
constinit const AFX_MSGMAP CPreviewView::messageMap{&CView::messageMap, CPreviewView::messageEntries};
const AFX_MSGMAP* CPreviewView::GetMessageMap() const { return &messageMap; }

// The printer's page and the pages as laid out in the window.
struct CPreviewViewImpl {
    QRect paper;     // the sheet in the printer's dots, from its top-left corner
    QRect printable; // the printable area in the same dots: where the view's (0, 0) is
    double printerDpi{600};
    QVector<QRect> pageRects; // where each page side by side lies among the laid-out pages
    QSize content;            // the size of the laid-out pages with their margins
};

namespace {
// Around the pages, between two pages, and the pages' shadow, in pixels.
constexpr int kMargin = 8;
constexpr int kGap = 8;
constexpr int kShadow = 3;
// The ground under the pages: the classic application workspace grey.
const QColor kGround(128, 128, 128);

afx::PreviewPane* PaneOf(const CWnd* pWnd) { return dynamic_cast<afx::PreviewPane*>(afx::WidgetOf(pWnd)); }

bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// The frame's close box while it shows a preview: back to the view.
void ClosePreviewOf(CWindowFrame* pWindowFrame)
{
    auto* pFrame = dynamic_cast<CFrameWnd*>(pWindowFrame);
    if (auto* pPreview = pFrame != nullptr ? dynamic_cast<CPreviewView*>(pFrame->GetActiveView()) : nullptr)
        pPreview->OnPreviewClose();
}

// A string-table text with each "%u" in turn replaced by the next number.
CString FormatPages(const CString& format, std::initializer_list<UINT> numbers)
{
    std::string text = format.str();
    for (const UINT n : numbers) {
        const auto at = text.find("%u");
        if (at == std::string::npos)
            break;
        text.replace(at, 2, std::to_string(n));
    }
    return CString(text);
}

// A context over nothing that knows the printer's page size, for the calls that get a
// context but do not draw (the beginning and end of the preview, asking for a page).
struct AttributeDC {
    explicit AttributeDC(QSize size)
    {
        surface.size = size;
        dc.m_pSurface = &surface;
        dc.m_bPrinting = TRUE;
    }
    ~AttributeDC() { dc.m_pSurface = nullptr; }
    AttributeDC(const AttributeDC&) = delete;
    AttributeDC& operator=(const AttributeDC&) = delete;
    CDC dc;
    CDCSurface surface;
};
} // namespace

void CView::OnFilePrintPreview() { CPreviewView::DoPrintPreview(this); }

CPreviewView::CPreviewView() : m_pImpl(new CPreviewViewImpl) {}

CPreviewView::~CPreviewView()
{
    delete m_pToolBar;
    delete m_pPreviewInfo;
    delete m_pImpl;
}

BOOL CPreviewView::DoPrintPreview(CView* pPrintView)
{
    if (pPrintView == nullptr || !HaveWidgets())
        return FALSE;
    CFrameWnd* pFrame = pPrintView->GetParentFrame();
    auto* fw = dynamic_cast<afx::FrameWidget*>(afx::WidgetOf(pFrame));
    if (fw == nullptr || pFrame->IsInPreviewMode()) {
        TRACE("Tavrel: print preview needs a frame that shows no preview yet\n");
        return FALSE;
    }
    auto* pPreview = new CPreviewView;
    if (!pPreview->SetPrintView(pFrame, pPrintView)) {
        delete pPreview;
        return FALSE;
    }

    // The frame gives up its view, menu, bars and keys; the pages and the bar take their place.
    pPreview->m_previewState.lpfnCloseProc = &ClosePreviewOf;
    pFrame->OnSetPreviewMode(TRUE, &pPreview->m_previewState);
    auto* pane = new afx::PreviewPane(fw);
    afx::AttachWidget(pPreview, pane);
    pFrame->SetPreviewPane(pPreview);
    pPreview->m_pToolBar = new CPreviewBar;
    pPreview->m_pToolBar->Create(pFrame);
    // The preview's keys: Esc closes it, PageDown and PageUp turn the pages.
    QPointer<afx::FrameWidget> frameWidget(fw);
    for (const auto& [key, nID] :
         {std::pair{Qt::Key_Escape, AFX_ID_PREVIEW_CLOSE}, std::pair{Qt::Key_PageDown, AFX_ID_PREVIEW_NEXT},
          std::pair{Qt::Key_PageUp, AFX_ID_PREVIEW_PREV}}) {
        auto* shortcut = new QShortcut(QKeySequence(key), pane);
        shortcut->setAutoRepeat(false);
        const UINT cmd = nID;
        QObject::connect(shortcut, &QShortcut::activated, pane, [frameWidget, cmd] {
            if (frameWidget != nullptr)
                if (CWindowFrame* f = frameWidget->Frame())
                    f->OnCommand(cmd);
        });
    }
    pFrame->SetActiveView(pPreview);

    AttributeDC attrib(pPreview->m_pImpl->printable.size());
    pPrintView->OnBeginPrinting(&attrib.dc, pPreview->m_pPreviewInfo);
    pPreview->Relayout();
    pPreview->Refresh();
    return TRUE;
}

BOOL CPreviewView::SetPrintView(CFrameWnd* pFrame, CView* pPrintView)
{
    m_pFrame = pFrame;
    m_pPrintView = pPrintView;
    // Commands that the preview does not handle go to the view's document, then the frame.
    m_pDocument = pPrintView->GetDocument();
    m_pPreviewInfo = new CPrintInfo;
    m_pPreviewInfo->m_bPreview = TRUE;
    const CWinApp* pApp = AfxGetApp();
    m_pPreviewInfo->m_nNumPreviewPages = pApp != nullptr ? pApp->m_nNumPreviewPages : 0;
    if (!pPrintView->OnPreparePrinting(m_pPreviewInfo))
        return FALSE;
    QPrinter* printer = afx::PrinterOf(*m_pPreviewInfo);
    const AfxOutputModule* module = afx::LoadedOutputModule();
    if (printer == nullptr || module == nullptr)
        return FALSE;
    // The view draws in the printable area, as large as a printed page's context.
    int dpi = 0;
    module->PageOf(printer, &dpi, &m_pImpl->paper, &m_pImpl->printable);
    m_pImpl->printerDpi = dpi;
    if (m_pImpl->paper.isEmpty())
        return FALSE;

    m_nPages = std::clamp<UINT>(m_pPreviewInfo->m_nNumPreviewPages, 1, 2);
    m_nZoomOutPages = m_nPages;
    m_nCurrentPage = m_pPreviewInfo->GetMinPage();
    m_nZoomState = ZOOM_OUT;
    return TRUE;
}

BOOL CPreviewView::PageExists(UINT nPage)
{
    if (m_pPreviewInfo == nullptr || nPage < m_pPreviewInfo->GetMinPage())
        return FALSE;
    if (m_pPreviewInfo->GetMaxPage() != static_cast<UINT>(-1))
        return nPage <= m_pPreviewInfo->GetMaxPage() ? TRUE : FALSE;
    // The view does not know its count: it says whether printing goes on to this page.
    AttributeDC attrib(m_pImpl->printable.size());
    m_pPreviewInfo->m_nCurPage = nPage;
    m_pPreviewInfo->m_bContinuePrinting = TRUE;
    m_pPrintView->OnPrepareDC(&attrib.dc, m_pPreviewInfo);
    return m_pPreviewInfo->m_bContinuePrinting;
}

CString CPreviewView::GetPageDescription()
{
    const char* desc = AfxFindString(AFX_IDS_PREVIEWPAGEDESC);
    if (m_nPages == 2 && PageExists(m_nCurrentPage + 1))
        return FormatPages(AfxExtractSubString(desc, 1), {m_nCurrentPage, m_nCurrentPage + 1});
    return FormatPages(AfxExtractSubString(desc, 0), {m_nCurrentPage});
}

void CPreviewView::OnDisplayPageNumber()
{
    if (m_pFrame != nullptr)
        m_pFrame->SetMessageText(GetPageDescription());
}

// ---------------------------------------------------------------------------------------
// Layout and drawing

void CPreviewView::Relayout() { Relayout(false, 0, 0, 0, 0); }

void CPreviewView::Relayout(bool bAnchor, double fx, double fy, int vx, int vy)
{
    afx::PreviewPane* pane = PaneOf(this);
    if (pane == nullptr)
        return;
    CPreviewViewImpl& impl = *m_pImpl;
    const QSize shown = pane->viewport()->size();
    const double paperW = impl.paper.width();
    const double paperH = impl.paper.height();

    // The scale at which n pages side by side fit the window.
    const auto fit = [&](UINT n) {
        const double w =
            (shown.width() - 2 * kMargin - static_cast<int>(n) * kShadow - static_cast<int>(n - 1) * kGap) /
            static_cast<double>(n);
        const double h = shown.height() - 2 * kMargin - kShadow;
        return std::max(std::min(w / paperW, h / paperH), 1e-4);
    };
    // Zoomed all the way in, a page is as large as the paper (the screen's pixels per inch),
    // and at least twice as large as it fits; the step between lies halfway.
    const double screenDpi = pane->logicalDpiX() > 0 ? pane->logicalDpiX() : 96;
    const double fitOne = fit(1);
    const double largest = std::max(screenDpi / impl.printerDpi, 2 * fitOne);
    double scale = fit(m_nPages);
    if (m_nZoomState == ZOOM_MIDDLE)
        scale = (fitOne + largest) / 2;
    else if (m_nZoomState == ZOOM_IN)
        scale = largest;

    const int n = static_cast<int>(m_nPages);
    const int pageW = std::max(1, static_cast<int>(std::lround(paperW * scale)));
    const int pageH = std::max(1, static_cast<int>(std::lround(paperH * scale)));
    const int groupW = n * (pageW + kShadow) + (n - 1) * kGap;
    const int groupH = pageH + kShadow;
    impl.content = QSize(std::max(shown.width(), groupW + 2 * kMargin), std::max(shown.height(), groupH + 2 * kMargin));
    const int x0 = (impl.content.width() - groupW) / 2;
    const int y0 = (impl.content.height() - groupH) / 2;
    impl.pageRects.clear();
    for (int i = 0; i < n; ++i)
        impl.pageRects.push_back(QRect(x0 + i * (pageW + kShadow + kGap), y0, pageW, pageH));

    QPoint pos = pane->ScrollPosition();
    if (bAnchor) {
        const QRect& page = impl.pageRects.front();
        pos = QPoint(page.left() + static_cast<int>(std::lround(fx * page.width())) - vx,
                     page.top() + static_cast<int>(std::lround(fy * page.height())) - vy);
    }
    pane->SetContent(impl.content, pos, m_nZoomState != ZOOM_OUT);
}

void CPreviewView::OnSize() { Relayout(); }

void CPreviewView::OnDraw(CDC* pDC)
{
    QPainter* p = pDC != nullptr && pDC->m_pSurface != nullptr ? pDC->m_pSurface->painter : nullptr;
    afx::PreviewPane* pane = PaneOf(this);
    if (p == nullptr || pane == nullptr)
        return;
    const CPreviewViewImpl& impl = *m_pImpl;
    p->fillRect(QRect(QPoint(0, 0), pDC->m_pSurface->size), kGround);
    const QPoint pos = pane->ScrollPosition();
    for (int i = 0; i < impl.pageRects.size(); ++i) {
        const UINT nPage = m_nCurrentPage + static_cast<UINT>(i);
        if (!PageExists(nPage))
            continue; // an empty place beside the last page
        const QRect r = impl.pageRects[i].translated(-pos);
        p->fillRect(r.translated(kShadow, kShadow), Qt::black);
        p->fillRect(r, Qt::white);

        // The page in the printer's dots, scaled to the page as shown.
        p->save();
        p->setClipRect(r);
        p->translate(r.topLeft());
        p->scale(r.width() / static_cast<double>(impl.paper.width()),
                 r.height() / static_cast<double>(impl.paper.height()));
        p->translate(impl.printable.topLeft());
        CDC dc;
        CDCSurface surface;
        dc.m_bPrinting = TRUE;
        afx::AttachPainter(dc, surface, p, impl.printable.size());
        m_pPreviewInfo->m_nCurPage = nPage;
        m_pPreviewInfo->m_bContinuePrinting = TRUE;
        m_pPrintView->OnPrepareDC(&dc, m_pPreviewInfo);
        if (m_pPreviewInfo->m_bContinuePrinting)
            m_pPrintView->OnPrint(&dc, m_pPreviewInfo);
        afx::DetachPainter(dc);
        p->restore();

        p->setPen(QPen(Qt::black, 0));
        p->setBrush(Qt::NoBrush);
        p->drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void CPreviewView::Refresh()
{
    if (m_pToolBar != nullptr && m_pFrame != nullptr)
        m_pToolBar->OnUpdateCmdUI(m_pFrame, TRUE);
    OnDisplayPageNumber();
    if (afx::PreviewPane* pane = PaneOf(this))
        pane->viewport()->update();
}

// ---------------------------------------------------------------------------------------
// Commands

void CPreviewView::OnPreviewClose()
{
    CFrameWnd* pFrame = m_pFrame;
    CView* pView = m_pPrintView;
    // The bar and the pages' window go once the event loop runs again: a button of the
    // bar, or a key of the window, may be what is closing the preview right now.
    if (m_pToolBar != nullptr) {
        m_pToolBar->DestroyWindow();
        delete m_pToolBar;
        m_pToolBar = nullptr;
    }
    pFrame->OnSetPreviewMode(FALSE, &m_previewState);
    if (QWidget* pane = afx::DetachWidget(this)) {
        pane->hide();
        pane->deleteLater();
    }
    AttributeDC attrib(m_pImpl->printable.size());
    pView->OnEndPrinting(&attrib.dc, m_pPreviewInfo);
    pFrame->SetActiveView(pView);
    delete this;
}

void CPreviewView::OnPreviewPrint()
{
    CFrameWnd* pFrame = m_pFrame;
    OnPreviewClose();
    // Then as File > Print: the view's print dialog.
    pFrame->OnCommand(ID_FILE_PRINT);
}

void CPreviewView::SetCurrentPage(UINT nPage)
{
    m_nCurrentPage = nPage;
    Relayout();
    Refresh();
}

void CPreviewView::OnNextPage()
{
    if (PageExists(m_nCurrentPage + m_nPages))
        SetCurrentPage(m_nCurrentPage + 1);
}

void CPreviewView::OnPrevPage()
{
    if (m_nCurrentPage > m_pPreviewInfo->GetMinPage())
        SetCurrentPage(m_nCurrentPage - 1);
}

void CPreviewView::OnNumPageChange()
{
    if (m_nZoomState != ZOOM_OUT)
        return;
    m_nPages = 3 - m_nPages;
    m_nZoomOutPages = m_nPages;
    // Kept for the next preview, and in the profile at the end of the run.
    if (CWinApp* pApp = AfxGetApp())
        pApp->m_nNumPreviewPages = m_nPages;
    Relayout();
    Refresh();
}

void CPreviewView::SetZoomState(UINT nNewState, UINT nSlot, double fx, double fy, int vx, int vy)
{
    if (nNewState == m_nZoomState || nNewState > ZOOM_IN)
        return;
    if (m_nZoomState == ZOOM_OUT) {
        // Zoomed in, one page is shown: the one zoomed into.
        m_nZoomOutPages = m_nPages;
        m_nCurrentPage += nSlot;
        m_nPages = 1;
    }
    m_nZoomState = nNewState;
    if (m_nZoomState == ZOOM_OUT) {
        m_nPages = m_nZoomOutPages;
        Relayout();
    } else {
        Relayout(true, fx, fy, vx, vy);
    }
    Refresh();
}

void CPreviewView::OnZoomIn()
{
    // The page's top-left corner stays in sight.
    if (m_nZoomState != ZOOM_IN)
        SetZoomState(m_nZoomState + 1, 0, 0.0, 0.0, kMargin, kMargin);
}

void CPreviewView::OnZoomOut()
{
    if (m_nZoomState != ZOOM_OUT)
        SetZoomState(m_nZoomState - 1, 0, 0.0, 0.0, kMargin, kMargin);
}

void CPreviewView::OnLButtonDown(int x, int y)
{
    afx::PreviewPane* pane = PaneOf(this);
    if (pane == nullptr)
        return;
    const QPoint at = QPoint(x, y) + pane->ScrollPosition();
    for (int i = 0; i < m_pImpl->pageRects.size(); ++i) {
        const QRect& page = m_pImpl->pageRects[i];
        if (!page.contains(at) || !PageExists(m_nCurrentPage + static_cast<UINT>(i)))
            continue;
        if (m_nZoomState == ZOOM_IN) {
            SetZoomState(ZOOM_OUT, 0, 0, 0, 0, 0);
            return;
        }
        // The point clicked comes to the middle of the window.
        const QSize shown = pane->viewport()->size();
        SetZoomState(m_nZoomState + 1, static_cast<UINT>(i), (at.x() - page.left()) / static_cast<double>(page.width()),
                     (at.y() - page.top()) / static_cast<double>(page.height()), shown.width() / 2, shown.height() / 2);
        return;
    }
}

BOOL CPreviewView::CanZoomAt(int x, int y)
{
    afx::PreviewPane* pane = PaneOf(this);
    if (pane == nullptr || m_nZoomState == ZOOM_IN)
        return FALSE;
    const QPoint at = QPoint(x, y) + pane->ScrollPosition();
    for (int i = 0; i < m_pImpl->pageRects.size(); ++i)
        if (m_pImpl->pageRects[i].contains(at) && PageExists(m_nCurrentPage + static_cast<UINT>(i)))
            return TRUE;
    return FALSE;
}

void CPreviewView::OnUpdateNextPage(CCmdUI* pCmdUI) { pCmdUI->Enable(PageExists(m_nCurrentPage + m_nPages)); }

void CPreviewView::OnUpdatePrevPage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nCurrentPage > m_pPreviewInfo->GetMinPage() ? TRUE : FALSE);
}

void CPreviewView::OnUpdateNumPageChange(CCmdUI* pCmdUI)
{
    // The button offers the other layout; it acts while the pages fit the window.
    const UINT nPages = m_nZoomState == ZOOM_OUT ? m_nPages : m_nZoomOutPages;
    pCmdUI->SetText(AfxFindString(nPages == 1 ? AFX_IDS_TWOPAGE : AFX_IDS_ONEPAGE));
    pCmdUI->Enable(m_nZoomState == ZOOM_OUT ? TRUE : FALSE);
}

void CPreviewView::OnUpdateZoomIn(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nZoomState != ZOOM_IN ? TRUE : FALSE); }

void CPreviewView::OnUpdateZoomOut(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nZoomState != ZOOM_OUT ? TRUE : FALSE); }
