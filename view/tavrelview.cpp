#include "view/tavrelview.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/tavreldoc.h"
#include "framework/core/crt.h"
#include "framework/core/fileio.h"
#include "framework/core/lang.h"
#include "framework/core/resources.h"
#include "framework/core/msgbox.h"
#include "framework/docview/frame.h"
#include "res/resource.h"
#include "fft/fftengine.h"
#include "fft/fpenv.h"
#include "fft/powerdb.h"
#include "fft/words.h"
#include "plot/plotbox.h"
#include "view/dbfloordlg.h"
#include "view/lookoptions.h"
#include "view/screenpicture.h"
#include "view/picturesave.h"
#include "view/powergraph.h"
#include "view/signaldlg.h"
#include "view/stageswnd.h"
#include "view/trigcheckwnd.h"
#include "view/comparewnd.h"
#include "view/networkwnd.h"
#include "view/fixedwnd.h"

IMPLEMENT_DYNCREATE(CTavrelView, CView)

const AFX_MSGMAP_ENTRY CTavrelView::messageEntries[] = {
    afx::OnCommand(ID_FILE_PRINT, &CView::OnFilePrint),
    afx::OnCommand(ID_FILE_PRINT_DIRECT, &CView::OnFilePrint),
    afx::OnCommand(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview),
    afx::OnCommand(ID_FFT_LOAD_INPUTS, &CTavrelView::OnFftLoadInputs),
    afx::OnCommand(ID_FFT_EXECUTE, &CTavrelView::OnFftExecute),
    afx::OnCommand(ID_VIEW_SCALE_X10, &CTavrelView::OnViewScaleX10),
    afx::OnUpdateCommandUI(ID_VIEW_SCALE_X10, &CTavrelView::OnUpdateViewScaleX10),
    afx::OnCommand(ID_FFT_STAGES, &CTavrelView::OnFftStages),
    afx::OnCommand(ID_FFT_TRIG_CHECK, &CTavrelView::OnFftTrigCheck),
    afx::OnCommand(ID_FFT_COMPARE, &CTavrelView::OnFftCompare),
    afx::OnCommand(ID_FFT_SIGNAL_DESIGN, &CTavrelView::OnFftSignalDesign),
    afx::OnCommand(ID_VIEW_POWER_DB, &CTavrelView::OnViewPowerDb),
    afx::OnUpdateCommandUI(ID_VIEW_POWER_DB, &CTavrelView::OnUpdateViewPowerDb),
    afx::OnCommand(ID_FFT_NETWORK, &CTavrelView::OnFftNetwork),
    afx::OnWmMouseMove(&CTavrelView::OnMouseMove),
    afx::OnWmMouseLeave(&CTavrelView::OnMouseLeave),
    afx::OnCommand(ID_FFT_FIXED_POINT, &CTavrelView::OnFftFixedPoint),
    afx::OnCommand(ID_VIEW_POWER_DB_FLOOR, &CTavrelView::OnViewPowerDbFloor),
    afx::OnCommand(ID_VIEW_SAVE_PICTURE, &CTavrelView::OnViewSavePicture),
    afx::OnCommand(ID_VIEW_NYQUIST_MARK, &CTavrelView::OnViewNyquistMark),
    afx::OnUpdateCommandUI(ID_VIEW_NYQUIST_MARK, &CTavrelView::OnUpdateViewNyquistMark),
    afx::OnCommand(ID_VIEW_FIT_WINDOW, &CTavrelView::OnViewFitWindow),
    afx::OnUpdateCommandUI(ID_VIEW_FIT_WINDOW, &CTavrelView::OnUpdateViewFitWindow),
    afx::OnCommand(ID_VIEW_LECTURE, &CTavrelView::OnViewLecture),
    afx::OnUpdateCommandUI(ID_VIEW_LECTURE, &CTavrelView::OnUpdateViewLecture),
    afx::EndOfMessageMap(),
};
constinit const AFX_MSGMAP CTavrelView::messageMap{&CView::messageMap, CTavrelView::messageEntries};
const AFX_MSGMAP* CTavrelView::GetMessageMap() const { return &messageMap; }

// The buffers start as zeros (their initialisers), so a run or a plot before the first
// load works on defined values.
CTavrelView::CTavrelView()
    : CView(), m_dSamplingRate(97700.0), m_bLoaded(FALSE), m_bTransformed(FALSE), m_bScaleX10(FALSE)
{
    m_bPowerDb = PowerDbSetting();
    m_dPowerDbFloor = PowerDbFloorSetting();
    m_bNyquistMark = LookSetting(kNyquistMarkSetting);
    m_bFitWindow = LookSetting(kFitWindowSetting);
    m_bLectureLook = LookSetting(kLectureLookSetting);
    ApplyPictureLook();
}

CTavrelView::~CTavrelView() = default;

BOOL CTavrelView::PreCreateWindow(CREATESTRUCT& cs) { return CView::PreCreateWindow(cs); }

void CTavrelView::AssertValid() const { CView::AssertValid(); }

void CTavrelView::Dump(CDumpContext& dc) const { CView::Dump(dc); }

CTavrelDoc* CTavrelView::GetDocument() const
{
    ASSERT(m_pDocument == nullptr || m_pDocument->IsKindOf(RUNTIME_CLASS(CTavrelDoc)));
    return static_cast<CTavrelDoc*>(m_pDocument);
}

// ---------------------------------------------------------------------------------------
// The analysis commands

void CTavrelView::OnFftLoadInputs()
{
    ReadDataFile("FloatingIn.txt", m_dInput);
    ReadDataFile("FloatingTri.txt", m_dTrig);
    m_bLoaded = TRUE;
    m_bTransformed = FALSE;
    InvalidateRect(nullptr, TRUE);
    m_model.Load(m_dInput, m_dTrig, m_dSamplingRate);
}

void CTavrelView::OnFftExecute()
{
    ComputeFft(m_dInput, m_dTrig, m_dReal, m_dImag, m_dPower);
    m_bTransformed = TRUE;
    InvalidateRect(nullptr, TRUE);
    m_model.SetDisplay(m_bScaleX10 != FALSE);
}

void CTavrelView::OnViewScaleX10()
{
    m_bScaleX10 = m_bScaleX10 ? FALSE : TRUE;
    InvalidateRect(nullptr, TRUE);
    m_model.SetDisplay(m_bScaleX10 != FALSE);
}

void CTavrelView::OnUpdateViewScaleX10(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bScaleX10); }

// ---------------------------------------------------------------------------------------
// The stages window

void CTavrelView::OnFftStages()
{
    CWnd* pOwner = GetParentFrame();
    if (pOwner == nullptr)
        pOwner = this;
    if (m_pStagesWnd == nullptr)
        m_pStagesWnd = std::make_unique<CStagesWnd>(m_model);
    m_pStagesWnd->SetPictureLook(PictureLook());
    m_pStagesWnd->Open(pOwner);
}

void CTavrelView::OnFftNetwork()
{
    CWnd* pOwner = GetParentFrame();
    if (pOwner == nullptr)
        pOwner = this;
    if (m_pNetworkWnd == nullptr)
        m_pNetworkWnd = std::make_unique<CNetworkWnd>(m_model, [this](int nStep, int nIndex) {
            OnFftStages();
            if (m_pStagesWnd != nullptr)
                m_pStagesWnd->ShowValue(nStep, nIndex);
        });
    m_pNetworkWnd->SetPictureLook(PictureLook());
    m_pNetworkWnd->Open(pOwner);
}

void CTavrelView::OnFftTrigCheck()
{
    CWnd* pOwner = GetParentFrame();
    if (pOwner == nullptr)
        pOwner = this;
    if (m_pTrigCheckWnd == nullptr)
        m_pTrigCheckWnd = std::make_unique<CTrigCheckWnd>(m_model);
    m_pTrigCheckWnd->SetPictureLook(PictureLook());
    m_pTrigCheckWnd->Open(pOwner);
}

void CTavrelView::OnFftCompare()
{
    CWnd* pOwner = GetParentFrame();
    if (pOwner == nullptr)
        pOwner = this;
    if (m_pCompareWnd == nullptr)
        m_pCompareWnd = std::make_unique<CCompareWnd>(m_model);
    m_pCompareWnd->SetPictureLook(PictureLook());
    m_pCompareWnd->ChooseAndCompare(pOwner);
}

void CTavrelView::OnFftFixedPoint()
{
    CWnd* pOwner = GetParentFrame();
    if (pOwner == nullptr)
        pOwner = this;
    if (m_pFixedWnd == nullptr)
        m_pFixedWnd = std::make_unique<CFixedWnd>(m_model);
    m_pFixedWnd->SetPictureLook(PictureLook());
    m_pFixedWnd->Open(pOwner);
}

// ---------------------------------------------------------------------------------------
// The signal designer and the power in decibels

CSignalDesignDlg* CTavrelView::GetSignalDesignDlg()
{
    if (m_pSignalDlg == nullptr)
        m_pSignalDlg = std::make_unique<CSignalDesignDlg>(this);
    return m_pSignalDlg.get();
}

void CTavrelView::OnFftSignalDesign() { GetSignalDesignDlg()->DoModal(); }

void CTavrelView::OnViewPowerDb()
{
    m_bPowerDb = m_bPowerDb ? FALSE : TRUE;
    WritePowerDbSetting(m_bPowerDb);
    InvalidateRect(nullptr, TRUE);
}

void CTavrelView::OnUpdateViewPowerDb(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bPowerDb); }

void CTavrelView::OnViewPowerDbFloor()
{
    double floorDb = m_dPowerDbFloor;
    if (!ChoosePowerDbFloor(this, floorDb))
        return;
    // The floor is chosen to be seen: the decibel view comes on with it.
    m_dPowerDbFloor = floorDb;
    WritePowerDbFloorSetting(floorDb);
    if (!m_bPowerDb) {
        m_bPowerDb = TRUE;
        WritePowerDbSetting(m_bPowerDb);
    }
    InvalidateRect(nullptr, TRUE);
}

void CTavrelView::OnViewNyquistMark()
{
    m_bNyquistMark = m_bNyquistMark ? FALSE : TRUE;
    WriteLookSetting(kNyquistMarkSetting, m_bNyquistMark);
    InvalidateRect(nullptr, TRUE);
}

void CTavrelView::OnUpdateViewNyquistMark(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bNyquistMark); }

void CTavrelView::OnViewFitWindow()
{
    m_bFitWindow = m_bFitWindow ? FALSE : TRUE;
    WriteLookSetting(kFitWindowSetting, m_bFitWindow);
    ApplyPictureLook();
}

void CTavrelView::OnUpdateViewFitWindow(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bFitWindow); }

void CTavrelView::OnViewLecture()
{
    m_bLectureLook = m_bLectureLook ? FALSE : TRUE;
    WriteLookSetting(kLectureLookSetting, m_bLectureLook);
    ApplyPictureLook();
}

void CTavrelView::OnUpdateViewLecture(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bLectureLook); }

CPictureLook CTavrelView::PictureLook() const
{
    CPictureLook look;
    look.m_bFit = m_bFitWindow;
    look.m_bLecture = m_bLectureLook;
    // The grid stays fine behind the thick traces, as the renderer draws it.
    look.m_crFine = plot::kGridColor;
    return look;
}

void CTavrelView::ApplyPictureLook()
{
    const CPictureLook look = PictureLook();
    SetPictureLook(look, CScreenPicture::kWidth, CScreenPicture::kHeight);
    if (m_pStagesWnd != nullptr)
        m_pStagesWnd->SetPictureLook(look);
    if (m_pTrigCheckWnd != nullptr)
        m_pTrigCheckWnd->SetPictureLook(look);
    if (m_pCompareWnd != nullptr)
        m_pCompareWnd->SetPictureLook(look);
    if (m_pNetworkWnd != nullptr)
        m_pNetworkWnd->SetPictureLook(look);
    if (m_pFixedWnd != nullptr)
        m_pFixedWnd->SetPictureLook(look);
}

void CTavrelView::OnViewSavePicture() { SaveScreenAsAsked(*this, AfxTr("Tavrelの画面.png")); }

void CTavrelView::DrawPowerDbGraph(CDC* pDC, int nLeft, int nMidY, double* pData, BOOL bScaleX10)
{
    // The largest power of the whole spectrum is 0 dB, in the tenfold view as well.
    const double reference = powerdb::Reference(pData, FFT_SIZE);
    const double floorDb = powerdb::FloorDb(reference, m_dPowerDbFloor);
    std::vector<double> levels(FFT_SIZE);
    for (int k = 0; k < FFT_SIZE; ++k)
        levels[static_cast<std::size_t>(k)] = powerdb::LevelDb(pData[k], reference, floorDb);
    // The scale labels where the linear plot has its own: 0 dB, half the floor, the floor.
    const plot::PlotBox box(nLeft, nMidY, bScaleX10 != FALSE);
    const plot::VerticalAxis decibels = plot::VerticalAxis::Decibels(floorDb);
    box.DrawAxes(pDC, decibels, plot::HorizontalAxis::Frequency(m_dSamplingRate, bScaleX10 != FALSE));
    box.DrawNyquistMark(pDC);
    box.DrawSeries(pDC, decibels, levels.data(), 1, plot::kBlue);
}

// ---------------------------------------------------------------------------------------
// The readout under the pointer

// The transform's texts (a spectrum file's read errors, a comparison's form) and the inspection
// model's, which speaks through them (the explanation of a value), in the program's language.
[[maybe_unused]] const bool g_bTransformWords = (fft::SetTranslation(&AfxTr), true);

namespace {
// The plot boxes of a screen: where they lie and which of the view's series they show.
struct ReadoutBox {
    int nLeft;
    int nMidY;
    const char* lpszName;
};
constexpr ReadoutBox kInputBoxes[] = {{80, 140, "入力波形"}, {80, 390, "三角関数"}};
constexpr ReadoutBox kSpectrumBoxes[] = {{80, 120, "スペクトル"}, {80, 370, "パワースペクトル"}};
} // namespace

CString CTavrelView::ReadoutAt(CPoint point) const
{
    if (!m_bLoaded)
        return CString();
    const bool spectrum = m_bTransformed != FALSE;
    const ReadoutBox* boxes = spectrum ? kSpectrumBoxes : kInputBoxes;
    for (int b = 0; b < 2; ++b) {
        const ReadoutBox& box = boxes[b];
        // The nearest point drawn: one unit apart, or ten in the tenfold view.
        const int index = plot::PlotBox(box.nLeft, box.nMidY, m_bScaleX10 != FALSE).IndexAt(point);
        if (index < 0)
            continue;
        char text[256];
        if (spectrum) {
            std::snprintf(text, sizeof text, AfxTr("%s k=%d: 周波数 %.2f Hz、実数 %.7g、虚数 %.7g、パワー %.7g"),
                          AfxTr(box.lpszName), index, index * m_dSamplingRate / FFT_SIZE, m_dReal[index],
                          m_dImag[index], m_dPower[index]);
            if (m_bPowerDb)
                return CString(text) + PowerDbReadout(m_dPower, index, m_dPowerDbFloor);
        } else {
            const double value = b == 0 ? m_dInput[index] : m_dTrig[index];
            std::snprintf(text, sizeof text, AfxTr("%s n=%d: 時刻 %.8f s、値 %.7g"), AfxTr(box.lpszName), index,
                          index / m_dSamplingRate, value);
        }
        return CString(text);
    }
    return CString();
}

void CTavrelView::OnMouseMove(UINT, CPoint point)
{
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame == nullptr)
        return;
    const CString text = ReadoutAt(point);
    if (!text.IsEmpty()) {
        pFrame->SetMessageText(text);
        m_bReadoutShown = TRUE;
    } else if (m_bReadoutShown) {
        pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
        m_bReadoutShown = FALSE;
    }
}

void CTavrelView::OnMouseLeave()
{
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != nullptr && m_bReadoutShown)
        pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    m_bReadoutShown = FALSE;
}

// ---------------------------------------------------------------------------------------
// The data file reader

namespace {
// A reader's warning about the position-th value of a file: its text (with "%1" for the
// file's name, "%2" for the position and "%3" for another number) in the program's language.
CString ValueAt(const char* lpszText, const CString& strFileName, int position, const char* lpszOther = nullptr)
{
    char number[16];
    std::snprintf(number, sizeof number, "%d", position);
    return AfxFormatText(lpszText, strFileName, number, lpszOther);
}

// A file that ended after count numbers, fewer than a buffer holds: how many it had, and
// that the other positions are as they were.
CString ShortFile(const CString& strFileName, int count)
{
    char needed[16], number[16], next[16];
    std::snprintf(needed, sizeof needed, "%d", FFT_SIZE);
    std::snprintf(number, sizeof number, "%d", count);
    std::snprintf(next, sizeof next, "%d", count + 1);
    if (count == 0)
        return AfxWords("%1 には数値が 1 つもありませんでした (%2 個必要です)。値はすべて前のままです。",
                        {strFileName.GetString(), needed})
            .c_str();
    return AfxWords("%1 には数値が %2 個しかありませんでした (%3 個必要です)。%4 番目から後の値は前のままです。",
                    {strFileName.GetString(), number, needed, next})
        .c_str();
}

// Why the reading stopped before the end of the file, when a read failed (err from
// AfxStreamError) at the position-th value.
CString ReadFailure(const CString& strFileName, int position, errno_t err)
{
    char number[16];
    if (err == ETIMEDOUT) {
        char seconds[16];
        std::snprintf(seconds, sizeof seconds, "%d", AFX_READ_DEADLINE_SECONDS);
        std::snprintf(number, sizeof number, "%d", position);
        return AfxFormatText(
            "%1 は %2 秒待っても読み終わらなかったため、読み込みを打ち切りました。%3 番目から後の値は読み込んでいません。",
            strFileName, seconds, number);
    }
    if (err == EOVERFLOW) {
        std::snprintf(number, sizeof number, "%zu", AFX_MAX_WORD_LENGTH);
        return ValueAt("%1 の %2 番目の値は長すぎて数値として読み取れません (%3 文字を超えています)。"
                       "ファイルのそれより後は読み込んでいません。",
                       strFileName, position, number);
    }
    return ValueAt("%1 の %2 番目の値を読み込む途中でエラーが発生しました。ファイルのそれより後は読み込んでいません。",
                   strFileName, position) +
           "\n" + AfxFileErrorReason(err);
}
} // namespace

void CTavrelView::ReadDataFile(CString strFileName, double* pData)
{
    // The C library's conversion of the numbers follows the rounding mode: read in the
    // default floating-point environment, whatever the process has set (fft/fpenv.h).
    const fft::DefaultFpEnvironment fpDefault;
    int count = 0;
    std::FILE* ifp = nullptr;
    const errno_t err = fopen_s(&ifp, strFileName, "r");
    if (ifp == nullptr) {
        // Found or not, the user reads that the file is not there; for a file that is there
        // but cannot be read (a folder, no access, a link to itself) the next line says why.
        CString tmpstr = AfxFormatText("%1が見つかりません。", strFileName);
        if (err != ENOENT && err != 0)
            tmpstr += "\n" + AfxFileErrorReason(err);
        AfxMessageBox(tmpstr, MB_ICONWARNING);
        return;
    }
    // The warnings wait until the file is closed, so that a box left open does not count
    // against a pipe's deadline; the user sees them in the order of their places in the file.
    CString nonFinite;
    CString stopped;
    CString tooFew;
    for (;;) {
        float doubleline = 0.0f;
        const int fields = std::fscanf(ifp, "%f", &doubleline);
        // A read that failed, even in the middle of a number: what was read of it is not kept.
        if (std::ferror(ifp) != 0) {
            stopped = ReadFailure(strFileName, count + 1, AfxStreamError(ifp));
            break;
        }
        if (fields == EOF) {
            // The file ended before the last position: the user learns how much of it the
            // plot shows, since the rest of the buffer keeps what it held.
            tooFew = ShortFile(strFileName, count);
            break;
        }
        if (fields != 1) {
            // Not a number: every later read would stop at the same text, so the reading
            // ends here, and the user learns where, since the plot alone would not say.
            stopped = ValueAt("%1 の %2 番目の値を数値として読み取れません。ファイルのそれより後は読み込んでいません。",
                              strFileName, count + 1);
            break;
        }
        pData[count] = static_cast<double>(doubleline);
        ++count;
        // A value beyond single precision became infinity, or the text was "nan": it is kept
        // as read, but every result computed from it is no number, which the plot would show
        // as a flat line. The first such value of the file is pointed out.
        if (nonFinite.IsEmpty() && !std::isfinite(doubleline)) {
            nonFinite =
                ValueAt(std::isnan(doubleline)
                            ? "%1 の %2 番目の値は非数 (NaN) として読み込まれました。"
                              "この値を含むデータからは正しいスペクトルが得られません。"
                            : "%1 の %2 番目の値は無限大として読み込まれました (単精度で表せる範囲は約 ±3.4e38 です)。"
                              "この値を含むデータからは正しいスペクトルが得られません。",
                        strFileName, count);
        }
        if (count == FFT_SIZE)
            break;
    }
    std::fclose(ifp);
    if (!nonFinite.IsEmpty())
        AfxMessageBox(nonFinite, MB_ICONWARNING);
    if (!stopped.IsEmpty())
        AfxMessageBox(stopped, MB_ICONWARNING);
    if (!tooFew.IsEmpty())
        AfxMessageBox(tooFew, MB_ICONWARNING);
}

// ---------------------------------------------------------------------------------------
// The FFT, by the transform engine on the widest path the processor has; the same bits as
// the textbook loops of fft/fftreference.h, in the default floating-point environment (the
// engine holds a DefaultFpEnvironment, fft/fpenv.h).

void CTavrelView::ComputeFft(double* pInput, double* pTrig, double* pReal, double* pImag, double* pPower)
{
    fft::EngineFft(pInput, pTrig, pReal, pImag, pPower);
}

// ---------------------------------------------------------------------------------------
// The graph plotter

// The main screens' boxes are those of every plot (plot/plotbox.h), drawn here call by call
// as they always have been.
namespace {
constexpr int kBoxWidth = plot::PlotBox::kWidth;
constexpr int kHalfHeight = plot::PlotBox::kHalfHeight;
constexpr COLORREF kGridColor = plot::kGridColor;
constexpr COLORREF kBlue = plot::kBlue;
constexpr COLORREF kRed = plot::kRed;
constexpr COLORREF kGreen = plot::kGreen;
} // namespace

int GraphOffset(double v, int nScale) { return plot::LinearOffset(v, nScale); }

void CTavrelView::DrawAxes(CDC* pDC, CPen& myPen, int nLeft, int nMidY, int nScale, BOOL bFreqAxis, BOOL bScaleX10)
{
    const int nPoints = bScaleX10 ? 102 : FFT_SIZE;
    char tmpchar[12];

    std::snprintf(tmpchar, sizeof tmpchar, "%7d", nScale);
    pDC->TextOut(nLeft - 55, nMidY - 88, CString(tmpchar));
    std::snprintf(tmpchar, sizeof tmpchar, "%6lld", -static_cast<long long>(nScale));
    pDC->TextOut(nLeft - 55, nMidY + 72, CString(tmpchar));
    pDC->TextOut(nLeft - 20, nMidY - 8, CString("0"));

    for (int i = 0; i <= 8; ++i) {
        if (bFreqAxis) {
            double freq = i * m_dSamplingRate;
            freq = freq / 8;
            if (bScaleX10)
                freq = freq / 10;
            // Halves round away from zero, as the labels have always read (12213, not 12212).
            std::snprintf(tmpchar, sizeof tmpchar, "%7.0f", std::round(freq));
        } else {
            const int index = (nPoints * i) / 8;
            std::snprintf(tmpchar, sizeof tmpchar, "%7.5f", index / m_dSamplingRate);
        }
        pDC->TextOut(nLeft + kBoxWidth * i / 8 - 30, nMidY + 88, CString(tmpchar));
    }
    pDC->TextOut(nLeft + 1054, nMidY + 88, CString(bFreqAxis ? "[Hz]" : "[s]"));

    myPen.CreatePen(PS_SOLID, 1, kGridColor);
    CPen* pOldPen = pDC->SelectObject(&myPen);
    pDC->MoveTo(nLeft, nMidY);
    pDC->LineTo(nLeft + kBoxWidth, nMidY);
    pDC->MoveTo(nLeft, nMidY - kHalfHeight);
    pDC->LineTo(nLeft + kBoxWidth, nMidY - kHalfHeight);
    pDC->MoveTo(nLeft, nMidY + kHalfHeight);
    pDC->LineTo(nLeft + kBoxWidth, nMidY + kHalfHeight);
    pDC->MoveTo(nLeft, nMidY - kHalfHeight);
    pDC->LineTo(nLeft, nMidY + kHalfHeight);
    for (int i = 1; i <= 7; ++i) {
        pDC->MoveTo(nLeft + kBoxWidth * i / 8, nMidY - kHalfHeight);
        pDC->LineTo(nLeft + kBoxWidth * i / 8, nMidY + kHalfHeight);
    }
    pDC->MoveTo(nLeft + kBoxWidth, nMidY - kHalfHeight);
    pDC->LineTo(nLeft + kBoxWidth, nMidY + kHalfHeight);
    pDC->SelectObject(pOldPen);
    myPen.DeleteObject();
}

void CTavrelView::DrawSeries(CDC* pDC, CPen& myPen, int nWidth, COLORREF crColor, int nLeft, int nMidY, int nScale,
                             const double* pData, int nPoints, int nStep)
{
    myPen.CreatePen(PS_SOLID, nWidth, crColor);
    CPen* pOldPen = pDC->SelectObject(&myPen);
    for (int d = 0; d <= nPoints - 2; ++d) {
        pDC->MoveTo(nLeft + d * nStep, nMidY + GraphOffset(pData[d], nScale));
        pDC->LineTo(nLeft + (d + 1) * nStep, nMidY + GraphOffset(pData[d + 1], nScale));
    }
    pDC->SelectObject(pOldPen);
    myPen.DeleteObject();
}

void CTavrelView::DrawGraph(CDC* pDC, int nLeft, int nMidY, int nScale, double* pData, BOOL bFreqAxis, BOOL bScaleX10)
{
    const int nPoints = bScaleX10 ? 102 : FFT_SIZE;
    const int nStep = bScaleX10 ? 10 : 1;
    CPen myPen;
    DrawAxes(pDC, myPen, nLeft, nMidY, nScale, bFreqAxis, bScaleX10);
    DrawSeries(pDC, myPen, 1, kBlue, nLeft, nMidY, nScale, pData, nPoints, nStep);
}

void CTavrelView::DrawComplexGraph(CDC* pDC, int nLeft, int nMidY, int nScale, double* pReal, double* pImag,
                                   BOOL bFreqAxis, BOOL bScaleX10)
{
    const int nPoints = bScaleX10 ? 102 : FFT_SIZE;
    const int nStep = bScaleX10 ? 10 : 1;
    CPen myPen;
    DrawAxes(pDC, myPen, nLeft, nMidY, nScale, bFreqAxis, bScaleX10);
    DrawSeries(pDC, myPen, 2, kRed, nLeft, nMidY, nScale, pReal, nPoints, nStep);
    DrawSeries(pDC, myPen, 1, kGreen, nLeft, nMidY, nScale, pImag, nPoints, nStep);
}

// ---------------------------------------------------------------------------------------
// Painting and printing

void CTavrelView::OnDraw(CDC* pDC)
{
    CTavrelDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;

    if (!m_bLoaded) {
        pDC->TextOut(50, 50, CString("Tavrel.exe"));
        pDC->TextOut(50, 80, CString(AfxTr("FFTを浮動小数点で行う")));
        pDC->TextOut(50, 110, CString(AfxTr("メニューのFFT→入力波形と三角関数の読込を選択")));
        pDC->TextOut(50, 140, CString(AfxTr("作成: Tavrel 開発チーム")));
    } else if (!m_bTransformed) {
        pDC->TextOut(50, 10, CString(AfxTr("メニューのFFT→FFTの実行でスペクトルを得る")));
        pDC->TextOut(100, 35, CString(AfxTr("入力波形(6000Hzサイン波＠97700Hzサンプリング")));
        DrawGraph(pDC, 80, 140, 1, m_dInput, FALSE, m_bScaleX10);
        pDC->TextOut(100, 285, CString(AfxTr("三角関数(左半分がコサイン、右半分がサイン)")));
        DrawGraph(pDC, 80, 390, 1, m_dTrig, FALSE, m_bScaleX10);
    } else {
        pDC->TextOut(100, 15, CString(AfxTr("スペクトル(赤が実数、緑が虚数)")));
        DrawComplexGraph(pDC, 80, 120, 1000, m_dReal, m_dImag, TRUE, m_bScaleX10);
        // The mark at fs/2, when asked for, over the traces (the grid's middle line is there).
        if (m_bNyquistMark)
            plot::PlotBox(80, 120, m_bScaleX10 != FALSE).DrawNyquistMark(pDC);
        pDC->TextOut(100, 265, CString(AfxTr("パワースペクトル(実数の2乗＋虚数の2乗)")));
        if (m_bPowerDb) {
            DrawPowerDbGraph(pDC, 80, 370, m_dPower, m_bScaleX10);
        } else {
            DrawGraph(pDC, 80, 370, 500000, m_dPower, TRUE, m_bScaleX10);
            if (m_bNyquistMark)
                plot::PlotBox(80, 370, m_bScaleX10 != FALSE).DrawNyquistMark(pDC);
        }
    }
}

BOOL CTavrelView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CTavrelView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CTavrelView::OnEndPrinting(CDC*, CPrintInfo*) {}

namespace {
bool HoldsNoNumber(const double* pData)
{
    for (int i = 0; i < FFT_SIZE; ++i)
        if (!std::isfinite(pData[i]))
            return true;
    return false;
}
} // namespace

CString CTavrelView::GetIdleMessageNote() const
{
    // The buffers of the screen that the flags select, as OnDraw picks it.
    bool noNumber = false;
    if (m_bLoaded && !m_bTransformed)
        noNumber = HoldsNoNumber(m_dInput) || HoldsNoNumber(m_dTrig);
    else if (m_bLoaded)
        noNumber = HoldsNoNumber(m_dReal) || HoldsNoNumber(m_dImag) || HoldsNoNumber(m_dPower);
    return noNumber ? CString(AfxTr("表示中のデータに無限大または非数 (NaN) があります")) : CString();
}
