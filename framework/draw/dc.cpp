#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMetaObject>

#include <algorithm>
#include <cstdio>

#include "framework/core/lang.h"
#include "framework/draw/dc.h"
#include "framework/draw/dcnative.h"
#include "framework/native/native.h"
#include "framework/core/msgbox.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CDC, CObject)

namespace {
std::vector<CGdiObserver*>& Observers()
{
    static std::vector<CGdiObserver*> observers;
    return observers;
}
} // namespace

void afx::AddGdiObserver(CGdiObserver* pObserver) { Observers().push_back(pObserver); }

void afx::RemoveGdiObserver(CGdiObserver* pObserver)
{
    auto& list = Observers();
    list.erase(std::remove(list.begin(), list.end(), pObserver), list.end());
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_bCreated)
        return FALSE;
    m_bCreated = FALSE;
    if (!Observers().empty())
        Observers().back()->OnObjectDeleted(this);
    return TRUE;
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    if (m_bCreated || nWidth < 0)
        return FALSE;
    m_nStyle = nPenStyle;
    m_nWidth = nWidth;
    m_crColor = crColor;
    m_bCreated = TRUE;
    if (!Observers().empty())
        Observers().back()->OnPenCreated(this);
    return TRUE;
}

CDC::CDC()
{
    // The stock pen belongs to the context from the start; nobody creates or deletes it.
    m_stockPen.m_bCreated = TRUE;
}
CDC::~CDC() = default;

namespace {
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

void ApplyPen(QPainter* painter, const CPen* pPen)
{
    // Width 0 and 1 are both one device unit wide. Every line reaches half the pen's width
    // past its ends, so that the segments of a thick trace join without gaps. The ends are
    // square rather than round: at the widths drawn here the two look alike, and round ends
    // cost several times the whole rest of a paint.
    const int width = pPen->m_nWidth < 1 ? 1 : pPen->m_nWidth;
    QPen pen(ToQColor(pPen->m_crColor));
    pen.setWidth(width);
    pen.setStyle(Qt::SolidLine);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
}

bool Drawable(const CDCSurface* s) { return s != nullptr && s->painter != nullptr; }
} // namespace

BOOL CDC::TextOut(int x, int y, const CString& str)
{
    if (m_pSurface == nullptr)
        return TRUE;
    if (m_pSurface->painter == nullptr)
        return FALSE;
    QPainter* p = m_pSurface->painter;
    const QString text = afx::ToQString(str);
    // The surface keeps its font's metrics: the font never changes while it is attached, and
    // measuring afresh for every text would cost more than drawing it.
    if (!m_pSurface->metrics)
        m_pSurface->metrics.emplace(p->font(), p->device());
    const QFontMetrics& fm = *m_pSurface->metrics;
    // Text is drawn in an opaque cell of the background colour, as a device context draws
    // by default; the cell's top-left corner is the point given.
    const QRect cell(x, y, fm.horizontalAdvance(text), fm.height());
    p->fillRect(cell, p->background());
    const QPen saved = p->pen();
    p->setPen(QColor(0, 0, 0));
    p->drawText(QPoint(x, y + fm.ascent()), text);
    p->setPen(saved);
    return TRUE;
}

CPoint CDC::MoveTo(int x, int y)
{
    const CPoint old = m_ptCurrent;
    m_ptCurrent = CPoint(x, y);
    return old;
}

BOOL CDC::LineTo(int x, int y)
{
    if (Drawable(m_pSurface))
        m_pSurface->painter->drawLine(QPoint(m_ptCurrent.x, m_ptCurrent.y), QPoint(x, y));
    m_ptCurrent = CPoint(x, y);
    return TRUE;
}

CPen* CDC::SelectObject(CPen* pPen)
{
    if (pPen == nullptr)
        return nullptr;
    CPen* old = m_pPen;
    m_pPen = pPen;
    if (Drawable(m_pSurface))
        ApplyPen(m_pSurface->painter, pPen);
    return old;
}

CPoint CDC::GetDeviceSize() const
{
    if (m_pSurface == nullptr)
        return {};
    return CPoint(m_pSurface->size.width(), m_pSurface->size.height());
}

namespace {
// Said once per run when no installed font can show Japanese texts, so that the user learns
// why the texts show empty boxes, and what to install.
void WarnNoJapaneseFont()
{
    static bool warned = false;
    if (warned)
        return;
    warned = true;
    const char* text = "日本語を表示できるフォントが見つかりません。画面と印刷の日本語の文字は正しく表示されません。"
                       "IPAゴシック (Debian のパッケージ fonts-ipafont-gothic) をインストールしてください。";
    // A window's paint must not open a box in the middle of painting: with a screen the box
    // waits for the event loop. Without one (tools, tests) it goes out at once.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [text] { AfxMessageBox(AfxTr(text), MB_ICONWARNING); }, Qt::QueuedConnection);
    else
        AfxMessageBox(AfxTr(text), MB_ICONWARNING);
}

// The family of the default font: IPAGothic, else another fixed-pitch Japanese family, else
// any Japanese family. Empty when there is none.
QString JapaneseFamily()
{
    const QStringList all = QFontDatabase::families();
    // catalog: not a text (the Japanese name of the family IPAGothic)
    const char* const ipaGothicJa = "IPAゴシック";
    for (const char* preferred : {"IPAGothic", ipaGothicJa}) {
        const QString name = QString::fromUtf8(preferred);
        if (all.contains(name, Qt::CaseInsensitive))
            return name;
    }
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    for (const QString& name : japanese) {
        if (QFontDatabase::isFixedPitch(name))
            return name;
    }
    return japanese.isEmpty() ? QString() : japanese.front();
}
} // namespace

QFont afx::DefaultDCFont()
{
    static const QString family = JapaneseFamily();
    if (family.isEmpty())
        WarnNoJapaneseFont();
    QFont font(family.isEmpty() ? QStringLiteral("monospace") : family);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // 16 device units on every surface: Qt keeps a pixel size in the surface's own units,
    // on screen, image, printer, PDF and SVG alike.
    font.setPixelSize(16);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void afx::AttachPainter(CDC& dc, CDCSurface& surface, QPainter* painter, QSize size)
{
    surface.painter = painter;
    surface.size = size;
    surface.metrics.reset();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setFont(DefaultDCFont());
    painter->setBackground(QColor(255, 255, 255));
    painter->setBackgroundMode(Qt::OpaqueMode);
    dc.m_pSurface = &surface;
    ApplyPen(painter, dc.GetCurrentPen());
}
