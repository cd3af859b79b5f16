// The output module (framework/native/outputmodule.h): printing for views, the application's
// shared printer settings, the printer's page for print preview, and SVG pictures. It is the
// only code that uses the toolkit's printing and SVG libraries, and it is loaded on first use.
//
// Every page is drawn by the view's own OnDraw in the printer's device units: dots on
// paper, with the origin at the top-left corner of the printable area. The framework calls
// OnPreparePrinting (whose DoPreparePrinting shows the print dialog), OnBeginPrinting, then
// OnPrepareDC and OnPrint for each page, and OnEndPrinting. Print preview is preview.cpp's.
#include <QApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSvgGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "framework/core/lang.h"
#include "framework/core/fileio.h"
#include "framework/core/resources.h"

#include "framework/core/msgbox.h"
#include "framework/native/outputmodule.h"
#include "framework/draw/dcnative.h"
#include "framework/window/wndnative.h"
#include "framework/docview/printing.h"
#include "framework/docview/printnative.h"
#include "framework/docview/view.h"

namespace {
const char* const kNoPrinter = "プリンタがインストールされていません。\n"
                               "ファイル メニューの [印刷] から PDF ファイルに印刷できます。";
const char* const kCannotPrint = "印刷を開始できませんでした。プリンタまたは出力先のファイルを確認してください。";
const char* const kFileIncomplete = "\n印刷の出力をこのファイルに最後まで書き込めませんでした。";
const char* const kEarlierFileKept = "以前のファイルは変更されていません。";
const char* const kNoFileMade = "ファイルは作成されていません。";
// Whether the last print command printed its pages whole.
bool g_bLastPrintDone = false;

QPrinter*& PrinterSlot()
{
    static QPrinter* printer = nullptr;
    return printer;
}

void DeleteSharedPrinter()
{
    delete PrinterSlot();
    PrinterSlot() = nullptr;
}

bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// Dialogs belong to the view's top-level window, so that it takes no input while they are up.
QWidget* DialogParent(const CWnd* pWnd)
{
    if (QWidget* w = afx::WidgetOf(pWnd))
        return w->window();
    return QApplication::activeWindow();
}

bool IsRealPrinter(const QPrinter* printer)
{
    return printer->outputFormat() == QPrinter::NativeFormat && !printer->printerName().isEmpty();
}

// A PDF file is printed at an office printer's resolution, so that the picture, drawn in
// device units, has the size on its page that it has on such a printer (a plot box about
// 87 mm wide) and can be read in the preview; a real printer keeps its own resolution.
constexpr int kPdfDpi = 300;

void UsePrinterResolution(QPrinter* printer)
{
    if (printer->outputFormat() == QPrinter::PdfFormat) {
        if (printer->resolution() != kPdfDpi)
            printer->setResolution(kPdfDpi);
    } else if (IsRealPrinter(printer)) {
        const QPrinter own(QPrinterInfo::printerInfo(printer->printerName()), QPrinter::HighResolution);
        if (own.resolution() > 0 && printer->resolution() != own.resolution())
            printer->setResolution(own.resolution());
    }
}

// Runs the page loop of one print job or preview on printer; false when the printer could
// not be started.
bool PrintPages(CView* pView, CPrintInfo& info, QPrinter* printer, bool bHonourRange)
{
    UINT first = info.GetMinPage();
    UINT last = info.GetMaxPage();
    if (bHonourRange && printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        first = std::max(first, static_cast<UINT>(printer->fromPage()));
        last = std::min(last, static_cast<UINT>(printer->toPage()));
    }
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    CDC dc;
    CDCSurface surface;
    dc.m_bPrinting = TRUE;
    afx::AttachPainter(dc, surface, &painter, QSize(printer->width(), printer->height()));
    pView->OnBeginPrinting(&dc, &info);
    UINT printed = 0;
    for (UINT page = first; page <= last; ++page) {
        info.m_nCurPage = page;
        info.m_bContinuePrinting = TRUE;
        pView->OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting)
            break;
        if (printed > 0)
            printer->newPage();
        pView->OnPrint(&dc, &info);
        ++printed;
        if (page == last)
            break; // also when last is the largest page number
    }
    pView->OnEndPrinting(&dc, &info);
    afx::DetachPainter(dc);
    return painter.end();
}

QPrinter* SharedPrinter();

QPrinter* PrinterOf(const CPrintInfo& info)
{
    if (info.m_pImpl != nullptr && info.m_pImpl->printer != nullptr)
        return info.m_pImpl->printer;
    return SharedPrinter();
}

QPrinter* SharedPrinter()
{
    if (PrinterSlot() == nullptr) {
        if (QCoreApplication::instance() == nullptr)
            return nullptr;
        PrinterSlot() = new QPrinter(QPrinter::HighResolution);
        UsePrinterResolution(PrinterSlot());
        qAddPostRoutine(DeleteSharedPrinter);
    }
    return PrinterSlot();
}

BOOL HasPrinter() { return QPrinterInfo::availablePrinterNames().isEmpty() ? FALSE : TRUE; }

BOOL DoPreparePrinting(CView* pView, CPrintInfo* pInfo)
{
    QPrinter* printer = SharedPrinter();
    if (pInfo == nullptr || printer == nullptr)
        return FALSE;
    if (pInfo->m_pImpl == nullptr)
        pInfo->m_pImpl = new CPrintInfoImpl;
    pInfo->m_pImpl->printer = printer;

    if (pInfo->m_bPreview)
        return TRUE; // the preview draws on its own page; no dialog, no printer needed
    if (pInfo->m_bDirect) {
        // The printer chosen last, else the system's default printer.
        if (!IsRealPrinter(printer)) {
            const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
            if (defaultPrinter.isNull()) {
                AfxMessageBox(AfxTr(kNoPrinter), MB_ICONWARNING);
                return FALSE;
            }
            printer->setPrinterName(defaultPrinter.printerName());
            UsePrinterResolution(printer);
        }
        return TRUE;
    }
    if (!HaveWidgets())
        return FALSE;
    // The dialog applies its choices to the printer only when accepted: cancelling it leaves
    // the settings as they were. With no printer installed it offers printing to a PDF file.
    QPrintDialog dialog(printer, DialogParent(pView));
    const UINT maxPage = std::min<UINT>(pInfo->GetMaxPage(), 9999);
    dialog.setMinMax(static_cast<int>(pInfo->GetMinPage()), static_cast<int>(std::max(maxPage, pInfo->GetMinPage())));
    if (dialog.exec() != QDialog::Accepted)
        return FALSE;
    UsePrinterResolution(printer);
    return TRUE;
}

// Whether the PDF file was written to its end: it ends in the end-of-file mark that a
// complete PDF file ends with (whether the disk has taken all of it, Commit checks).
bool PdfComplete(const char* lpszPathName)
{
    const int fd = ::open(lpszPathName, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    char tail[32] = {};
    ssize_t n = 0;
    if (::fstat(fd, &st) == 0 && st.st_size >= 16)
        n = ::pread(fd, tail, sizeof tail - 1, st.st_size > 31 ? st.st_size - 31 : 0);
    ::close(fd);
    return n > 0 && std::strstr(tail, "%%EOF") != nullptr;
}

// Why the printer could not write the file to its end, which the toolkit does not say: the
// answer of the disk when asked for more room after what the file holds (a full disk, a limit
// on the size of files). 0 when it has room.
int RoomError(const char* lpszPathName)
{
    const int fd = ::open(lpszPathName, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct stat st {};
    int err = 0;
    if (::fstat(fd, &st) == 0)
        err = ::posix_fallocate(fd, st.st_size, 1 << 16);
    ::close(fd);
    return err == ENOSPC || err == EDQUOT || err == EFBIG ? err : 0;
}

// Prints to the PDF file that the printer names as a temporary file beside it, which takes
// the file's place only when it was written completely: a print that fails half-way (a full
// disk) leaves an earlier file as it was and says so.
bool PrintToPdfFile(CView* pView, CPrintInfo& info, QPrinter* printer)
{
    const QString target = printer->outputFileName();
    const QByteArray targetName = QFile::encodeName(target);
    CSaveFile file;
    if (!file.Open(targetName.constData()))
        return false; // the folder cannot be written: the print cannot start
    // A job of its own on a printer of the same settings: the toolkit's PDF printer stops
    // writing for good once a write has failed, which would spoil every later print.
    QPrinter job(QPrinter::HighResolution);
    job.setOutputFormat(QPrinter::PdfFormat);
    job.setOutputFileName(QFile::decodeName(file.GetTempName().GetString()));
    job.setResolution(kPdfDpi);
    job.setPageLayout(printer->pageLayout());
    job.setFullPage(printer->fullPage());
    job.setColorMode(printer->colorMode());
    job.setCopyCount(printer->copyCount());
    job.setCollateCopies(printer->collateCopies());
    job.setDuplex(printer->duplex());
    job.setPageOrder(printer->pageOrder());
    job.setPdfVersion(printer->pdfVersion());
    job.setDocName(printer->docName());
    job.setCreator(printer->creator());
    job.setPrintRange(printer->printRange());
    job.setFromTo(printer->fromPage(), printer->toPage());
    const bool started = PrintPages(pView, info, &job, true);
    struct stat st {};
    const bool existed = ::lstat(targetName.constData(), &st) == 0;
    // A device or a pipe written in place cannot be read back: what it took is what it got.
    const bool complete = started && (file.IsInPlace() || PdfComplete(file.GetTempName()));
    const int room = started && !complete && !file.IsInPlace() ? RoomError(file.GetTempName()) : 0;
    if (complete && file.Commit())
        return true;
    const int commitError = complete ? file.GetError() : 0;
    file.Cancel();
    if (!started)
        return false;
    CString text = CString(targetName.constData()) + AfxTr(kFileIncomplete);
    struct statvfs vfs {};
    if (commitError != 0)
        text = AfxWithFileErrorReason(text, commitError);
    else if (room != 0)
        text = AfxWithFileErrorReason(text, room);
    else if (::statvfs(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), &vfs) == 0 && vfs.f_bavail == 0)
        text = AfxWithFileErrorReason(text, ENOSPC);
    text += CString("\n") + AfxTr(existed ? kEarlierFileKept : kNoFileMade);
    AfxMessageBox(text, MB_ICONWARNING);
    g_bLastPrintDone = false;
    return true;
}

BOOL LastPrintDone() { return g_bLastPrintDone ? TRUE : FALSE; }

void FilePrint(CView* pView, BOOL bDirect)
{
    g_bLastPrintDone = false;
    CPrintInfo printInfo;
    printInfo.m_bDirect = bDirect;
    if (!pView->OnPreparePrinting(&printInfo))
        return;
    QPrinter* printer = PrinterOf(printInfo);
    bool started = false;
    // Done unless the job does not start, or a PDF file is not written whole (which says so).
    g_bLastPrintDone = true;
    if (printer != nullptr && printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
        started = PrintToPdfFile(pView, printInfo, printer);
    else
        started = printer != nullptr && PrintPages(pView, printInfo, printer, true);
    g_bLastPrintDone = g_bLastPrintDone && started;
    if (!started)
        AfxMessageBox(AfxTr(kCannotPrint), MB_ICONWARNING);
}

void PrintSetupDialog()
{
    QPrinter* printer = SharedPrinter();
    if (!HaveWidgets() || printer == nullptr)
        return;
    QPrintDialog dialog(printer, QApplication::activeWindow());
    dialog.setWindowTitle(QString::fromUtf8(AfxTr("プリンタの設定")));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // A setup keeps the choice and prints nothing: its button says so.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    }
    if (dialog.exec() == QDialog::Accepted)
        UsePrinterResolution(printer);
}

void SelectPrinter(const char* printerName)
{
    if (printerName == nullptr || *printerName == '\0')
        return;
    const QString name = QString::fromUtf8(printerName);
    if (QPrinterInfo::printerInfo(name).isNull()) {
        AfxMessageBox(AfxFormatText("プリンタ「%1」が見つかりません。", printerName), MB_ICONWARNING);
        return;
    }
    if (QPrinter* printer = SharedPrinter()) {
        printer->setPrinterName(name);
        UsePrinterResolution(printer);
    }
}

void PageOf(QPrinter* printer, int* pnDpi, QRect* pPaper, QRect* pPrintable)
{
    const int dpi = printer->resolution() > 0 ? printer->resolution() : 600;
    const QPageLayout layout = printer->pageLayout();
    *pnDpi = dpi;
    *pPaper = layout.fullRectPixels(dpi);
    *pPrintable = QRect(layout.paintRectPixels(dpi).topLeft(), QSize(printer->width(), printer->height()));
}

QPaintDevice* NewSvg(QIODevice* device, const QSize& size, int nDpi, const QString& title)
{
    auto* svg = new QSvgGenerator;
    svg->setOutputDevice(device);
    svg->setSize(size);
    svg->setViewBox(QRect(QPoint(0, 0), size));
    svg->setResolution(nDpi);
    svg->setTitle(title);
    return svg;
}

void DeleteSvg(QPaintDevice* svg) { delete static_cast<QSvgGenerator*>(svg); }

const AfxOutputModule kModule = {
    kAfxOutputModuleVersion, DoPreparePrinting, FilePrint, PrintSetupDialog, SelectPrinter, HasPrinter,
    LastPrintDone,           SharedPrinter,     PageOf,    NewSvg,           DeleteSvg,
};
} // namespace

extern "C" __attribute__((visibility("default"))) const AfxOutputModule* TavrelOutputModule() { return &kModule; }
