/*
 * Carries out text, line and pen calls of a device context on a Qt painter reached through its
 * surface. AttachPainter links the two and must come before any drawing that is to appear. Without
 * a painter the context still records its current point and selected pen.
 */
#include <QFontDatabase>
#include <QFontMetrics>

#include "framework/native.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CDC, CObject)

BOOL CGdiObject::DeleteObject()
{
    if (!m_bCreated)
        return FALSE;
    // Only the flag changes; clearing it lets CreatePen set the pen up again.
    m_bCreated = FALSE;
    return TRUE;
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    // A pen that is already created must be deleted first. On refusal its style, width and colour
    // stay as they were.
    if (m_bCreated || nWidth < 0)
        return FALSE;
    m_nStyle = nPenStyle;
    m_nWidth = nWidth;
    m_crColor = crColor;
    m_bCreated = TRUE;
    return TRUE;
}

CDC::CDC() = default;
CDC::~CDC() = default;

namespace {
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

void ApplyPen(QPainter* painter, const CPen* pPen)
{
    // Width 0 and 1 are both one device unit wide; wider pens have round ends, so that the
    // segments of a thick trace join without gaps.
    const int width = pPen->m_nWidth < 1 ? 1 : pPen->m_nWidth;
    QPen pen(ToQColor(pPen->m_crColor));
    pen.setWidth(width);
    pen.setStyle(Qt::SolidLine);
    pen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::SquareCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter->setPen(pen);
}
} // namespace

BOOL CDC::TextOut(int x, int y, const CString& str)
{
    // With no surface the call succeeds and draws nothing; a surface without a painter gives
    // FALSE.
    if (m_pSurface == nullptr || m_pSurface->painter == nullptr)
        return m_pSurface == nullptr ? TRUE : FALSE;
    QPainter* p = m_pSurface->painter;
    const QString text = afx::ToQString(str);
    // Measuring for the painter's own device keeps the cell's size in step with the text drawn on
    // it.
    const QFontMetrics fm(p->font(), p->device());
    // Text is drawn in an opaque cell of the background colour, as a device context draws
    // by default; the cell's top-left corner is the point given.
    const QRect cell(x, y, fm.horizontalAdvance(text), fm.height());
    p->fillRect(cell, p->background());
    // Text is black whatever pen is selected, so the pen is put back afterwards for the next
    // LineTo.
    const QPen saved = p->pen();
    p->setPen(QColor(0, 0, 0));
    // Qt places text by its baseline, but y is the top of the cell. With y 10 and an ascent of 14,
    // the baseline is at 24.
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
    if (m_pSurface != nullptr && m_pSurface->painter != nullptr)
        m_pSurface->painter->drawLine(QPoint(m_ptCurrent.x, m_ptCurrent.y), QPoint(x, y));
    // The point moves even when nothing is drawn, so successive calls join end to end.
    m_ptCurrent = CPoint(x, y);
    return TRUE;
}

CPen* CDC::SelectObject(CPen* pPen)
{
    // Null leaves the current pen selected.
    if (pPen == nullptr)
        return nullptr;
    CPen* old = m_pPen;
    // The context keeps the pointer, so the pen must live as long as it is selected. The painter
    // gets a copy of its values, so a later change to the pen needs another SelectObject.
    m_pPen = pPen;
    if (m_pSurface != nullptr && m_pSurface->painter != nullptr)
        ApplyPen(m_pSurface->painter, pPen);
    return old;
}

CPoint CDC::GetDeviceSize() const
{
    if (m_pSurface == nullptr)
        return {};
    return CPoint(m_pSurface->size.width(), m_pSurface->size.height());
}

QFont afx::DefaultDCFont()
{
    QFont font(QStringLiteral("IPAGothic"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // A size in pixels keeps the text height independent of the device's resolution.
    font.setPixelSize(16);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void afx::AttachPainter(CDC& dc, CDCSurface& surface, QPainter* painter, QSize size)
{
    surface.painter = painter;
    surface.size = size;
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setFont(DefaultDCFont());
    painter->setBackground(QColor(255, 255, 255));
    painter->setBackgroundMode(Qt::OpaqueMode);
    dc.m_pSurface = &surface;
    // The painter arrives with a pen of its own, so the context's current pen is applied at once.
    ApplyPen(painter, dc.GetCurrentPen());
}
