#include <QByteArray>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <cstring>
#include <optional>

#include "framework/draw/filedc.h"
#include "framework/native/native.h"

IMPLEMENT_DYNAMIC(CImageDC, CDC)
IMPLEMENT_DYNAMIC(CFileDC, CDC)

namespace {
constexpr int kMaxSide = 16384;
// Picture files measure 96 units to the inch, a screen's pixels.
constexpr int kFileDpi = 96;

bool SizeInRange(int cx, int cy) { return cx >= 1 && cy >= 1 && cx <= kMaxSide && cy <= kMaxSide; }

QString PathOf(const char* lpszPathName) { return QString::fromUtf8(lpszPathName); }
} // namespace

// ---------------------------------------------------------------------------------------
// CImageDC

struct CImageDC::Impl {
    QImage image;
    QPainter painter;
    CDCSurface surface;
};

CImageDC::CImageDC() : m_pImpl(std::make_unique<Impl>()) {}

CImageDC::~CImageDC()
{
    m_pSurface = nullptr;
    if (m_pImpl->painter.isActive())
        m_pImpl->painter.end();
}

BOOL CImageDC::Create(int cx, int cy)
{
    if (!SizeInRange(cx, cy))
        return FALSE;
    m_pSurface = nullptr;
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
    if (m_pImpl->painter.isActive())
        m_pImpl->painter.fillRect(QRect(QPoint(0, 0), m_pImpl->image.size()), Qt::white);
}

COLORREF CImageDC::GetPixel(int x, int y) const
{
    const QImage& image = m_pImpl->image;
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return CLR_INVALID;
    const QRgb c = image.pixel(x, y);
    return RGB(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qBlue(c)));
}

BOOL CImageDC::SaveAsPng(const char* lpszPathName) const
{
    if (m_pImpl->image.isNull() || lpszPathName == nullptr)
        return FALSE;
    QSaveFile file(PathOf(lpszPathName));
    if (!file.open(QIODevice::WriteOnly))
        return FALSE;
    if (!m_pImpl->image.save(&file, "PNG"))
        return FALSE;
    return file.commit() ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------
// CFileDC

struct CFileDC::Impl {
    Kind kind{Kind::unknown};
    std::optional<QSaveFile> file;
    QImage image;
    std::optional<QSvgGenerator> svg;
    std::optional<QPdfWriter> pdf;
    QPainter painter;
    CDCSurface surface;

    void End(CDC& dc)
    {
        dc.m_pSurface = nullptr;
        if (painter.isActive())
            painter.end();
    }
};

CFileDC::Kind CFileDC::KindOf(const char* lpszPathName)
{
    if (lpszPathName == nullptr)
        return Kind::unknown;
    const QString name = PathOf(lpszPathName);
    if (name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return Kind::png;
    if (name.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        return Kind::svg;
    if (name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return Kind::pdf;
    return Kind::unknown;
}

CFileDC::CFileDC() : m_pImpl(std::make_unique<Impl>()) {}

CFileDC::~CFileDC()
{
    m_pImpl->End(*this);
    if (m_pImpl->file)
        m_pImpl->file->cancelWriting();
}

BOOL CFileDC::Create(const char* lpszPathName, int cx, int cy)
{
    Impl& d = *m_pImpl;
    if (d.file || !SizeInRange(cx, cy))
        return FALSE;
    d.kind = KindOf(lpszPathName);
    if (d.kind == Kind::unknown)
        return FALSE;
    // Written to a temporary file first and put in place by Close, so that a picture that
    // fails half-way never replaces a good one.
    d.file.emplace(PathOf(lpszPathName));
    if (!d.file->open(QIODevice::WriteOnly)) {
        d.file.reset();
        return FALSE;
    }
    const QSize size(cx, cy);
    QPaintDevice* device = nullptr;
    switch (d.kind) {
    case Kind::png:
        d.image = QImage(size, QImage::Format_RGB32);
        device = &d.image;
        break;
    case Kind::svg:
        d.svg.emplace();
        d.svg->setOutputDevice(&*d.file);
        d.svg->setSize(size);
        d.svg->setViewBox(QRect(QPoint(0, 0), size));
        d.svg->setResolution(kFileDpi);
        d.svg->setTitle(QStringLiteral("Tavrel"));
        device = &*d.svg;
        break;
    case Kind::pdf: {
        d.pdf.emplace(&*d.file);
        d.pdf->setResolution(kFileDpi);
        // The page is the picture: cx by cy units at 96 to the inch, given in points (72 to
        // the inch), with no margins.
        const QSizeF points(cx * 72.0 / kFileDpi, cy * 72.0 / kFileDpi);
        d.pdf->setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
        d.pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
        d.pdf->setTitle(QStringLiteral("Tavrel"));
        d.pdf->setCreator(QStringLiteral("Tavrel"));
        device = &*d.pdf;
        break;
    }
    case Kind::unknown: break;
    }
    if (device == nullptr || !d.painter.begin(device)) {
        d.End(*this);
        d.file->cancelWriting();
        d.file.reset();
        return FALSE;
    }
    d.painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    afx::AttachPainter(*this, d.surface, &d.painter, size);
    return TRUE;
}

BOOL CFileDC::Close()
{
    Impl& d = *m_pImpl;
    if (!d.file)
        return FALSE;
    const bool ended = d.painter.isActive() ? d.painter.end() : false;
    m_pSurface = nullptr;
    bool ok = ended;
    if (ok && d.kind == Kind::png)
        ok = d.image.save(&*d.file, "PNG");
    if (ok)
        ok = d.file->commit();
    else
        d.file->cancelWriting();
    d.svg.reset();
    d.pdf.reset();
    d.file.reset();
    d.image = QImage();
    return ok ? TRUE : FALSE;
}
