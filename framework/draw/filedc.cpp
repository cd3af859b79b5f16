/*
 * Draws pictures through the CDC calls without a window: one context keeps an image in memory for
 * reading back, the other writes a PNG, SVG or PDF file. Both check the size, begin a painter on a
 * Qt device and hand it to afx::AttachPainter, after which the inherited drawing calls reach it.
 * Lines are kept in the surface for a while, so they must be flushed or the context detached
 * before the painter ends or the pixels are read. A file's picture collects in a memory buffer and
 * reaches the disk only in Close.
 */
#include <algorithm>
#include <QByteArray>
#include <QImage>
#include <QPageSize>
#include <QBuffer>
#include <QPdfWriter>

#include <cerrno>
#include <cstring>
#include <optional>
#include <strings.h>

#include "framework/core/fileio.h"
#include "framework/draw/filedc.h"
#include "framework/draw/dcnative.h"
#include "framework/native/outputmodule.h"

IMPLEMENT_DYNAMIC(CImageDC, CDC)
IMPLEMENT_DYNAMIC(CFileDC, CDC)

namespace {
// At this limit an RGB32 image of 16384 by 16384 pixels, 4 bytes each, takes 1 GiB.
constexpr int kMaxSide = 16384;
// Picture files measure 96 units to the inch, a screen's pixels.
constexpr int kFileDpi = 96;

bool SizeInRange(int cx, int cy) { return cx >= 1 && cy >= 1 && cx <= kMaxSide && cy <= kMaxSide; }

// Ends in ext, compared byte for byte without regard to case: a file name is bytes and need
// not be text.
bool EndsWith(const char* lpszPathName, const char* ext)
{
    const std::size_t n = std::strlen(lpszPathName);
    const std::size_t m = std::strlen(ext);
    // The length test comes first because n - m is unsigned and would wrap for a name shorter than
    // the ending. For "a.PNG", n is 5 and m is 4, so the comparison starts at offset 1 and matches
    // ".png".
    return n >= m && ::strncasecmp(lpszPathName + n - m, ext, m) == 0;
}
} // namespace

// ---------------------------------------------------------------------------------------
// CImageDC

struct CImageDC::Impl {
    // Declared before the painter so that it is destroyed after it; a painter must not outlive its
    // device.
    QImage image;
    QPainter painter;
    CDCSurface surface;
};

CImageDC::CImageDC() : m_pImpl(std::make_unique<Impl>()) {}

CImageDC::~CImageDC()
{
    afx::DetachPainter(*this);
    if (m_pImpl->painter.isActive())
        m_pImpl->painter.end();
}

BOOL CImageDC::Create(int cx, int cy)
{
    // A size out of range leaves an earlier picture attached and usable.
    if (!SizeInRange(cx, cy))
        return FALSE;
    // The old picture is let go in this order: detaching still draws the kept lines through the
    // active painter, and the painter must end before its image is replaced.
    afx::DetachPainter(*this);
    if (m_pImpl->painter.isActive())
        m_pImpl->painter.end();
    m_pImpl->image = QImage(cx, cy, QImage::Format_RGB32);
    m_pImpl->image.fill(Qt::white);
    if (!m_pImpl->painter.begin(&m_pImpl->image))
        return FALSE;
    afx::AttachPainter(*this, m_pImpl->surface, &m_pImpl->painter, QSize(cx, cy));
    return TRUE;
}

void CImageDC::Erase()
{
    // Lines still waiting are drawn first so that the white covers them; otherwise they would
    // appear later on the erased picture.
    if (m_pSurface != nullptr)
        afx::FlushLines(*m_pSurface);
    if (m_pImpl->painter.isActive())
        m_pImpl->painter.fillRect(QRect(QPoint(0, 0), m_pImpl->image.size()), Qt::white);
}

COLORREF CImageDC::GetPixel(int x, int y) const
{
    // The lines kept for the painter are part of the picture.
    if (m_pSurface != nullptr)
        afx::FlushLines(*m_pSurface);
    const QImage& image = m_pImpl->image;
    // Before Create the image is 0 by 0, so every point gives CLR_INVALID.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return CLR_INVALID;
    const QRgb c = image.pixel(x, y);
    // QRgb holds red in its high colour byte and COLORREF in its low one, so the channels are
    // taken apart and put together again: pure red 0xFFFF0000 becomes 0x000000FF.
    return RGB(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qBlue(c)));
}

// ---------------------------------------------------------------------------------------
// CFileDC

struct CFileDC::Impl {
    Kind kind{Kind::unknown};
    // The picture is made in memory and written by its name's bytes, in one piece.
    CSaveFile file;
    bool open{false};
    QByteArray bytes;
    QBuffer buffer{&bytes};
    QImage image;
    // The SVG writer, the output module's (framework/native/outputmodule.h).
    struct SvgDeleter {
        // The device goes back to the module that made it, not to a plain delete.
        void operator()(QPaintDevice* p) const
        {
            if (const AfxOutputModule* module = afx::LoadedOutputModule())
                module->DeleteSvg(p);
        }
    };
    std::unique_ptr<QPaintDevice, SvgDeleter> svg;
    std::optional<QPdfWriter> pdf;
    QPainter painter;
    CDCSurface surface;
    int nError{0};

    void End(CDC& dc)
    {
        afx::DetachPainter(dc);
        if (painter.isActive())
            painter.end();
    }
};

CFileDC::Kind CFileDC::KindOf(const char* lpszPathName)
{
    if (lpszPathName == nullptr)
        return Kind::unknown;
    if (EndsWith(lpszPathName, ".png"))
        return Kind::png;
    if (EndsWith(lpszPathName, ".svg"))
        return Kind::svg;
    if (EndsWith(lpszPathName, ".pdf"))
        return Kind::pdf;
    return Kind::unknown;
}

CFileDC::CFileDC() : m_pImpl(std::make_unique<Impl>()) {}

CFileDC::~CFileDC()
{
    m_pImpl->End(*this);
    // A picture that was not closed is given up here.
    m_pImpl->file.Cancel();
}

BOOL CFileDC::Create(const char* lpszPathName, int cx, int cy, Kind kind)
{
    return CreateFitted(lpszPathName, cx, cy, cx, cy, kind);
}

BOOL CFileDC::CreateFitted(const char* lpszPathName, int cx, int cy, int nWidth, int nHeight, Kind kind)
{
    Impl& d = *m_pImpl;
    d.nError = 0;
    // A second call while a picture is open fails with EINVAL and leaves that picture as it was.
    if (d.open || !SizeInRange(cx, cy) || !SizeInRange(nWidth, nHeight)) {
        d.nError = EINVAL;
        return FALSE;
    }
    // A kind given by the caller wins over the name's ending, so a name without a known ending can
    // still be written.
    d.kind = kind != Kind::unknown ? kind : KindOf(lpszPathName);
    if (d.kind == Kind::unknown) {
        d.nError = EINVAL;
        return FALSE;
    }
    // Written to a temporary file first and put in place by Close, so that a picture that
    // fails half-way never replaces a good one.
    if (!d.file.Open(lpszPathName)) {
        d.nError = d.file.GetError();
        return FALSE;
    }
    d.open = true;
    d.bytes.clear();
    d.buffer.open(QIODevice::WriteOnly);
    const QSize size(nWidth, nHeight);
    QPaintDevice* device = nullptr;
    switch (d.kind) {
    case Kind::png:
        d.image = QImage(size, QImage::Format_RGB32);
        device = &d.image;
        break;
    case Kind::svg:
        if (const AfxOutputModule* module = afx::OutputModule()) {
            d.svg.reset(module->NewSvg(&d.buffer, size, kFileDpi, QStringLiteral("Tavrel")));
            device = d.svg.get();
        }
        break;
    case Kind::pdf: {
        d.pdf.emplace(&d.buffer);
        d.pdf->setResolution(kFileDpi);
        // The page is the picture: cx by cy units at 96 to the inch, given in points (72 to
        // the inch), with no margins.
        const QSizeF points(nWidth * 72.0 / kFileDpi, nHeight * 72.0 / kFileDpi);
        // A width of 960 units gives 960 * 72 / 96 = 720 points.
        d.pdf->setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
        d.pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
        d.pdf->setTitle(QStringLiteral("Tavrel"));
        d.pdf->setCreator(QStringLiteral("Tavrel"));
        device = &*d.pdf;
        break;
    }
    case Kind::unknown: break;
    }
    // The device is null when no SVG writer could be had. Clearing open lets the caller try Create
    // again.
    if (device == nullptr || !d.painter.begin(device)) {
        d.End(*this);
        d.file.Cancel();
        d.buffer.close();
        d.open = false;
        d.nError = EIO;
        return FALSE;
    }
    d.painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    if (size != QSize(cx, cy)) {
        // The smaller ratio keeps the proportions and fits both sides. A 400 by 300 drawing on
        // 1000 by 600 gets min(2.5, 2) = 2, fills 800 by 600 and moves right by 100. The move
        // comes before the scaling, so it counts in output units.
        const double scale = std::min(static_cast<double>(nWidth) / cx, static_cast<double>(nHeight) / cy);
        d.painter.translate((nWidth - scale * cx) / 2.0, (nHeight - scale * cy) / 2.0);
        d.painter.scale(scale, scale);
    }
    // The context reports the drawing's own size, cx by cy, whatever the size of the output.
    afx::AttachPainter(*this, d.surface, &d.painter, QSize(cx, cy));
    return TRUE;
}

BOOL CFileDC::Close()
{
    Impl& d = *m_pImpl;
    if (!d.open)
        return FALSE;
    afx::DetachPainter(*this);
    const bool ended = d.painter.isActive() ? d.painter.end() : false;
    bool ok = ended;
    // SVG and PDF go into the buffer through their painter; a PNG is encoded only now, from the
    // finished image.
    if (ok && d.kind == Kind::png)
        ok = d.image.save(&d.buffer, "PNG");
    // Both writers point at the buffer, so they go before it is closed.
    d.svg.reset();
    d.pdf.reset();
    d.buffer.close();
    if (ok)
        ok = d.file.Write(d.bytes.constData(), static_cast<std::size_t>(d.bytes.size())) && d.file.Commit();
    // Read before Cancel; EIO stands for failures the file knows nothing of, such as a PNG that
    // could not be encoded.
    d.nError = ok ? 0 : (d.file.GetError() != 0 ? d.file.GetError() : EIO);
    d.file.Cancel();
    d.open = false;
    d.bytes.clear();
    d.image = QImage();
    return ok ? TRUE : FALSE;
}

int CFileDC::GetError() const { return m_pImpl->nError; }
