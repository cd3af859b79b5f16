#pragma once
// CTavrelView: the centre of the program. It holds the analysis data (the sampling rate, five
// sample buffers and the load, run and tenfold-scale flags) with the option of the power plot
// in decibels, carries out the three analysis commands (load the input waveform and the trig
// table, run the FFT, toggle the tenfold horizontal scale), and paints one of three screens
// from its flags: the start screen, the input screen and the spectrum screen. The same painting
// serves the window, the printed page and print preview; the readout under the pointer reads
// the same boxes.
//
// Beside the data it holds the inspection model (inspect/model.h), to which it hands a copy of
// the input and the table at each load and its flags after each run or change of scale, and the
// windows that read the model (the stages, the table check, the comparison) and the signal
// designer, each made by its command. Nothing beyond the main screens takes the view itself.
//
// It does not store anything in the document, and nothing outside this class writes its
// members; the buffers live inside the view object for the whole run.

#include <memory>

#include "framework/docview/view.h"
#include "fft/fftreference.h"
#include "inspect/model.h"

class CTavrelDoc;
class CStagesWnd;
class CTrigCheckWnd;
class CCompareWnd;
class CNetworkWnd;
class CFixedWnd;
class CSignalDesignDlg;

// The transform length and the length of every sample buffer.
inline constexpr int FFT_SIZE = fft::kSize;

class CTavrelView : public CView {
    DECLARE_DYNCREATE(CTavrelView)
public:
    CTavrelView();
    ~CTavrelView() override;

    CTavrelDoc* GetDocument() const;

    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Paints the screen that the flags select: the start screen while nothing has been
    // loaded, the input screen after a load, the spectrum screen after a load and an FFT.
    // Draws nothing when the view has no document.
    void OnDraw(CDC* pDC) override;
    // Hands the print dialog to the framework; FALSE when the user cancels it.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    // While the screen shows a buffer that holds infinity or NaN (which the plots draw as
    // flat lines, like silence), the status bar's idle text says so.
    CString GetIdleMessageNote() const override;

    // Reads up to FFT_SIZE numbers from the text file strFileName (relative names are
    // looked up in the current directory) into pData[0], pData[1], ... in file order.
    // Numbers are separated by any white space and read in single precision ("%f"), then
    // widened exactly to double. Positions that the file does not reach keep their values.
    // A file that cannot be opened shows a warning box "<name>が見つかりません。" (with the
    // reason on a second line when the file is there but cannot be read) and leaves the
    // buffer untouched. A text that is not a number, a word too long for any number, a read
    // that fails and a pipe or device that does not finish within a few seconds end the
    // reading there, with a warning that names the file and the value's position (counting
    // from 1). The first value of a file that was read as infinity or NaN is kept as read and
    // pointed out in a warning of its own.
    void ReadDataFile(CString strFileName, double* pData);

    // The 1024-point discrete Fourier transform of pInput with a positive exponent and no
    // 1/N factor, by an iterative radix-2 decimation-in-time FFT in double precision:
    //   X[k] = sum over n of pInput[n] * w^(nk), w = pTrig[p] + i*pTrig[512 + p],
    // where pTrig holds cos(2*pi*j/1024) at j and sin(2*pi*j/1024) at 512 + j (j = 0..511).
    // With that table the result is the complex conjugate of the usual forward transform of a
    // real input; a table with -sin in its right half gives the usual forward transform.
    // Output k belongs to the frequency k * 97700 / 1024 Hz. pReal and pImag receive the real
    // and imaginary parts, pPower the power |X[k]|^2 (real squared plus imaginary squared, no
    // scaling). The inputs are copied first and never changed, so an output may share storage
    // with an input; outputs over each other, also in part, end as the textbook loops leave
    // them (fft/fftreference.h). The same inputs always give the same outputs, bit for bit: every
    // product and sum is rounded on its own, in a fixed order. No sine or cosine is evaluated.
    void ComputeFft(double* pInput, double* pTrig, double* pReal, double* pImag, double* pPower);

    // Draws pData as a blue line graph in a box 1024 wide and 160 high, from nLeft to
    // nLeft + 1024 and from nMidY - 80 to nMidY + 80, with a grey frame and grid, the scale
    // labels nScale and -nScale at the top and bottom edges, a zero label and nine labelled
    // ticks on a frequency axis in Hz (bFreqAxis) or a time axis in seconds. A value of nScale
    // reaches the top edge, -nScale the bottom; values beyond are drawn on the edge of their
    // own side. bScaleX10 draws the first 102 samples ten units apart instead of all 1024 one
    // unit apart. The pen selected in pDC before the call is selected again afterwards.
    void DrawGraph(CDC* pDC, int nLeft, int nMidY, int nScale, double* pData, BOOL bFreqAxis, BOOL bScaleX10);
    // The same box with two series: pReal in red (2 units wide), then pImag in green over it.
    void DrawComplexGraph(CDC* pDC, int nLeft, int nMidY, int nScale, double* pReal, double* pImag, BOOL bFreqAxis,
                          BOOL bScaleX10);

    // The analysis commands: FFT > load, FFT > run, View > scale x10, and the check mark.
    void OnFftLoadInputs();
    void OnFftExecute();
    void OnViewScaleX10();
    void OnUpdateViewScaleX10(CCmdUI* pCmdUI);

    // FFT > stages: opens the stages window beside the main window (view/stageswnd.h), or
    // brings it to the front; it then follows every load, run and change of scale.
    void OnFftStages();
    // FFT > butterfly network: the small network window (view/networkwnd.h), beside the frame.
    void OnFftNetwork();
    // FFT > table check: opens the window of the trig table checked row by row
    // (view/trigcheckwnd.h), or brings it to the front; it follows every load.
    void OnFftTrigCheck();
    // FFT > compare: asks for another transform's spectrum file and shows it compared bin by
    // bin in a window beside the main one (view/comparewnd.h); it follows every load.
    void OnFftCompare();
    // FFT > fixed point: opens the window of the same butterflies in fixed point, stage by
    // stage (view/fixedwnd.h), or brings it to the front; it follows every load.
    void OnFftFixedPoint();

    // FFT > signal design: the designer dialog (view/signaldlg.h), which writes the data files
    // and then runs the load command. It starts from the settings it was last left with.
    void OnFftSignalDesign();
    CSignalDesignDlg* GetSignalDesignDlg();

    // View > power in decibels: the spectrum screen's power plot on a decibel axis
    // (fft/powerdb.h) instead of the linear one; kept in the profile's Settings section.
    void OnViewPowerDb();
    void OnUpdateViewPowerDb(CCmdUI* pCmdUI);
    // View > the decibel view's floor: a box offers the floors from -60 to -320 dB
    // (view/dbfloordlg.h); the one chosen is kept in the profile and the decibel view comes on.
    void OnViewPowerDbFloor();
    // View > save the screen as a picture: the screen shown, as the renderer draws it (1200 by
    // 500 units), into a PNG, SVG or PDF file that the person names (view/picturesave.h).
    void OnViewSavePicture();
    // The power plot in decibels: the same box, grid and frequency axis as DrawGraph, with
    // 0 dB (the largest power) at the top edge and the floor at the bottom edge, labelled in
    // dB; each bin's level from powerdb::LevelDb, a zero or NaN power at the floor.
    void DrawPowerDbGraph(CDC* pDC, int nLeft, int nMidY, double* pData, BOOL bScaleX10);

    // The View menu's options of the look, each a check item kept in the profile
    // (view/lookoptions.h), off at first:
    // the Nyquist mark: the spectrum screen's two plots mark the half of the sampling rate, as
    // the plots beside the screens do (plot/plotbox.h);
    void OnViewNyquistMark();
    void OnUpdateViewNyquistMark(CCmdUI* pCmdUI);
    // fit to the window: the screen and the pictures of every window beside it scaled to their
    // windows keeping their proportions, and a printed page to the paper (framework/draw/look.h);
    void OnViewFitWindow();
    void OnUpdateViewFitWindow(CCmdUI* pCmdUI);
    // the lecture look, for a projector: traces and marks at least 3 pixels wide, texts half as
    // large again (or as large as the fitted picture makes them), on white, in the view and
    // every window beside it.
    void OnViewLecture();
    void OnUpdateViewLecture(CCmdUI* pCmdUI);
    // The look that the two options of the look ask for.
    CPictureLook PictureLook() const;

    // The readout under the pointer: while it is over a plot box the status bar's message
    // pane shows what lies under it, else the idle text. It repaints nothing.
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnMouseLeave();
    // The readout's text for a point of the view, empty outside the plot boxes and on the
    // start screen. On the input screen: the series' name, the sample index n, its time
    // n/97700 s and the value; on the spectrum screen: the box's name, the bin k, its
    // frequency k*97700/1024 Hz and the real part, imaginary part and power of that bin. The
    // index is that of the nearest point drawn (of the magnified axis in the tenfold view).
    // With the decibel option on, the power's level in dB follows.
    // A box takes in its frame lines.
    CString ReadoutAt(CPoint point) const;
    // What the windows beside the view and the renderer read: a copy of the input and the
    // table taken at each load, and everything derived from them (inspect/model.h).
    const inspect::InspectionModel& GetModel() const { return m_model; }
    // The stages window, once FFT > stages has opened it.
    CStagesWnd* GetStagesWnd() const { return m_pStagesWnd.get(); }
    CTrigCheckWnd* GetTrigCheckWnd() const { return m_pTrigCheckWnd.get(); }
    CCompareWnd* GetCompareWnd() const { return m_pCompareWnd.get(); }
    CNetworkWnd* GetNetworkWnd() const { return m_pNetworkWnd.get(); }
    CFixedWnd* GetFixedWnd() const { return m_pFixedWnd.get(); }

    double m_dSamplingRate; // sampling rate of the input waveform in Hz; 97700
    // The five buffers start on cache lines, where the transform reads and writes them whole
    // vectors at a time without straddling two lines.
    alignas(64) double m_dInput[FFT_SIZE]{}; // input waveform, sample n at index n ("FloatingIn.txt")
    alignas(64) double m_dTrig[FFT_SIZE]{};  // trig table: cosine in 0..511, sine in 512..1023 ("FloatingTri.txt")
    alignas(64) double m_dPower[FFT_SIZE]{}; // power spectrum: real part squared plus imaginary part squared
    alignas(64) double m_dReal[FFT_SIZE]{};  // real parts of the spectrum, bin k at index k
    alignas(64) double m_dImag[FFT_SIZE]{};  // imaginary parts of the spectrum, bin k at index k
    BOOL m_bLoaded;                          // the load command has run at least once
    BOOL m_bTransformed;                     // the FFT has run since the last load (or since start)
    BOOL m_bScaleX10;                        // the tenfold horizontal scale is on
    BOOL m_bPowerDb{FALSE};                  // the power plot is drawn in decibels (profile: Settings, PowerDb)
    double m_dPowerDbFloor{-320.0};          // the decibel view's chosen floor (profile: Settings, PowerDbFloor)
    BOOL m_bNyquistMark{FALSE};              // fs/2 marked on the spectrum screen (profile: Settings, NyquistMark)
    BOOL m_bFitWindow{FALSE};                // the pictures fitted to their windows (profile: Settings, FitWindow)
    BOOL m_bLectureLook{FALSE};              // the lecture look (profile: Settings, LectureLook)

    DECLARE_MESSAGE_MAP()

private:
    // One series of a plot: the points of pData in the pen of the given width and colour.
    void DrawSeries(CDC* pDC, CPen& myPen, int nWidth, COLORREF crColor, int nLeft, int nMidY, int nScale,
                    const double* pData, int nPoints, int nStep);
    // The labels, frame and grid that both plotters share.
    void DrawAxes(CDC* pDC, CPen& myPen, int nLeft, int nMidY, int nScale, BOOL bFreqAxis, BOOL bScaleX10);
    // Lays the look the options ask for on the view and on every window beside it.
    void ApplyPictureLook();
    // Beside the analysis data: the inspection model, which the windows beside the view
    // observe (so it is made before them and goes after them); the windows, each made by its
    // command and gone with the view; and whether the message pane shows a readout of this view.
    inspect::InspectionModel m_model;
    std::unique_ptr<CStagesWnd> m_pStagesWnd;
    std::unique_ptr<CTrigCheckWnd> m_pTrigCheckWnd;
    std::unique_ptr<CCompareWnd> m_pCompareWnd;
    std::unique_ptr<CNetworkWnd> m_pNetworkWnd;
    std::unique_ptr<CFixedWnd> m_pFixedWnd;
    BOOL m_bReadoutShown{FALSE};
    // The signal designer, kept between its showings so that it keeps its settings.
    std::unique_ptr<CSignalDesignDlg> m_pSignalDlg;
};

// The vertical offset of a value in a plot of scale nScale: (-80 * v) / nScale truncated
// toward zero and limited to -80..80 (positive values go up, so they have negative
// offsets). A quotient beyond the box, even beyond the 32-bit range, lands on the edge of
// its own side; a value that is not a number, and any value when nScale is not positive,
// lands on the zero line.
int GraphOffset(double v, int nScale);
