#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMetaObject>
#include <QStaticText>

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>
#include <unordered_map>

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

// The most lines kept at once; a long series goes to the painter in pieces of this many.
constexpr std::size_t kMaxLines = 4096;
} // namespace

namespace {
// The texts drawn in one font on one kind of surface, each with its width and, on images, laid
// out once for good. A paint draws the same few dozen texts every time;
// measuring one costs about as much as drawing it, and laying it out again for drawing as
// much again, while neither changes for a font on a device of the same resolution. Each table
// is emptied when it grows past its bound, so a long session of changing texts keeps no more
// than that.
constexpr std::size_t kMaxTexts = 4096;

std::unordered_map<QString, CDCSurface::Text>& TextsFor(const QFont& font, const QPaintDevice* device)
{
    static std::map<std::tuple<QString, int, int, int, int>, std::unordered_map<QString, CDCSurface::Text>> tables;
    const auto key = std::make_tuple(font.key(), device->devType(), device->logicalDpiX(), device->logicalDpiY(),
                                     device->physicalDpiX());
    return tables[key];
}

// Whether a text laid out once draws here as drawText would: on images, in a painter that only
// moves what it draws (the stages window keeps its picture in one). A window's own surface,
// printers, PDF and SVG pictures and the scaled page of the preview lay every text out again:
// on an X server's windows a text laid out beforehand does not always show.
bool KeepsLayouts(const QPainter* p)
{
    return p->device()->devType() == QInternal::Image && p->worldTransform().type() <= QTransform::TxTranslate;
}

const CDCSurface::Text& TextOf(CDCSurface& s, const QFontMetrics& fm, const QString& text)
{
    if (s.texts == nullptr)
        s.texts = &TextsFor(s.painter->font(), s.painter->device());
    auto it = s.texts->find(text);
    if (it != s.texts->end())
        return it->second;
    if (s.texts->size() >= kMaxTexts)
        s.texts->clear();
    CDCSurface::Text kept;
    kept.width = fm.horizontalAdvance(text);
    kept.layout.setText(text);
    kept.layout.setTextFormat(Qt::PlainText);
    kept.layout.prepare(QTransform(), s.painter->font());
    return s.texts->emplace(text, std::move(kept)).first->second;
}
} // namespace

BOOL CDC::TextOut(int x, int y, const CString& str)
{
    if (m_pSurface == nullptr)
        return TRUE;
    if (m_pSurface->painter == nullptr)
        return FALSE;
    afx::FlushLines(*m_pSurface);
    QPainter* p = m_pSurface->painter;
    const QString text = afx::ToQString(str);
    // The surface keeps its font's metrics: the font never changes while it is attached, and
    // measuring afresh for every text would cost more than drawing it.
    if (!m_pSurface->metrics)
        m_pSurface->metrics.emplace(p->font(), p->device());
    const QFontMetrics& fm = *m_pSurface->metrics;
    // Text is drawn in an opaque cell of the background colour, as a device context draws
    // by default; the cell's top-left corner is the point given.
    const CDCSurface::Text& kept = TextOf(*m_pSurface, fm, text);
    const QRect cell(x, y, kept.width, fm.height());
    p->fillRect(cell, p->background());
    const QPen saved = p->pen();
    p->setPen(QColor(0, 0, 0));
    // A text laid out once is drawn from its top-left corner, which is its baseline less the
    // font's ascent.
    if (KeepsLayouts(p))
        p->drawStaticText(QPoint(x, y), kept.layout);
    else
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
    // Kept until the pen changes, a text is drawn or the paint ends, and then drawn with the
    // lines before it in one call: each line keeps its own square ends, so the pixels are those
    // of one call per line, at a fraction of the cost.
    if (Drawable(m_pSurface)) {
        m_pSurface->lines.emplace_back(QPoint(m_ptCurrent.x, m_ptCurrent.y), QPoint(x, y));
        if (m_pSurface->lines.size() >= kMaxLines)
            afx::FlushLines(*m_pSurface);
    }
    m_ptCurrent = CPoint(x, y);
    return TRUE;
}

CPen* CDC::SelectObject(CPen* pPen)
{
    if (pPen == nullptr)
        return nullptr;
    CPen* old = m_pPen;
    m_pPen = pPen;
    if (Drawable(m_pSurface)) {
        afx::FlushLines(*m_pSurface);
        ApplyPen(m_pSurface->painter, pPen);
    }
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

void afx::FlushLines(CDCSurface& surface)
{
    if (surface.lines.empty() || surface.painter == nullptr)
        return;
    surface.painter->drawLines(surface.lines.data(), static_cast<int>(surface.lines.size()));
    surface.lines.clear();
}

void afx::DetachPainter(CDC& dc)
{
    if (dc.m_pSurface != nullptr)
        FlushLines(*dc.m_pSurface);
    dc.m_pSurface = nullptr;
}

void afx::AttachPainter(CDC& dc, CDCSurface& surface, QPainter* painter, QSize size)
{
    surface.painter = painter;
    surface.size = size;
    surface.metrics.reset();
    surface.texts = nullptr;
    surface.lines.clear();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setFont(DefaultDCFont());
    painter->setBackground(QColor(255, 255, 255));
    painter->setBackgroundMode(Qt::OpaqueMode);
    dc.m_pSurface = &surface;
    ApplyPen(painter, dc.GetCurrentPen());
}
