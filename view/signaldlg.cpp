#include "view/signaldlg.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "framework/core/lang.h"
#include "framework/core/fileio.h"
#include "framework/docview/frame.h"
#include "framework/core/msgbox.h"
#include "fft/powerdb.h"
#include "plot/plotbox.h"
#include "tools/datagen_cmdline.h"
#include "view/powergraph.h"
#include "view/tavrelview.h"

IMPLEMENT_DYNAMIC(CSignalDesignDlg, CFormDialog)

namespace {
// Both names are relative, so the current folder decides which files are read, asked about and
// replaced.
const char* const kInputFile = "FloatingIn.txt";
const char* const kTableFile = "FloatingTri.txt";

// The picture: the samples above, the spectrum under them (all 1024 bins, with the half of
// the sampling rate marked), each in a plot box of the program's plotter whose frame stands a
// little outside the points, so that a value on the first or last point or at the scale is
// drawn inside; under them the readout of the point under the pointer and, for a tone above
// the half of the sampling rate, where it folds back to.
constexpr int kPlotLeft = 84;
constexpr int kPlotMargin = 4;
constexpr int kSamplesTitleY = 4;
constexpr int kSamplesMidY = 116;
constexpr int kSpectrumTitleY = 236;
constexpr int kSpectrumMidY = 348;
constexpr int kReadoutY = 476;
constexpr int kFoldY = 496;
constexpr int kLineHeight = 18;
constexpr std::size_t kFoldLines = 2;

plot::PlotBox SamplesBox() { return plot::PlotBox(kPlotLeft, kSamplesMidY, false, kPlotMargin); }
plot::PlotBox SpectrumBox() { return plot::PlotBox(kPlotLeft, kSpectrumMidY, false, kPlotMargin); }

std::vector<CString> Items(std::initializer_list<const char*> texts)
{
    std::vector<CString> items;
    for (const char* t : texts)
        items.emplace_back(t);
    return items;
}

// lstat looks at the name itself, so a symbolic link counts as there even when its target is
// missing. When lstat fails for another reason, the name counts as absent.
bool Exists(const char* lpszName)
{
    struct stat st {};
    return ::lstat(lpszName, &st) == 0;
}

// A frequency as the sentence of folding writes it: in Hz to the hundredth, a bin to the
// tenth, without the zeros after the point.
std::string Trimmed(double v, int nDecimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", nDecimals, v);
    std::string s = text;
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    return s == "-0" ? "0" : s;
}
} // namespace

CSignalDesignDlg::CSignalDesignDlg(CTavrelView* pView) : m_pView(pView), m_settings(sigdesign::ShippedSettings()) {}

CSignalDesignDlg::~CSignalDesignDlg() = default;

int CSignalDesignDlg::DoModal()
{
    CWnd* pOwner = m_pView != nullptr ? m_pView->GetParentFrame() : nullptr;
    return CFormDialog::DoModal(pOwner, "信号の設計 - Tavrel", kPictureWidth, kPictureHeight);
}

CString CSignalDesignDlg::GetCommandLine() const
{
    return CString(("tavrel-datagen " + datagen::CommandOptions(m_settings)).c_str());
}

// ---------------------------------------------------------------------------------------
// The fields

void CSignalDesignDlg::OnInitForm()
{
    std::vector<CString> presets{CString("(プリセットを選ぶ)")};
    for (const sigdesign::Preset& p : sigdesign::Presets())
        presets.emplace_back(p.lpszName);

    AddGroup("トーン (最大 8 個の和)");
    AddRow("");
    AddNote("");
    AddNote("周波数");
    AddNote("単位");
    AddNote("振幅");
    AddNote("位相");
    AddNote("波形");
    for (int t = 0; t < sigdesign::kMaxTones; ++t) {
        char label[16];
        std::snprintf(label, sizeof label, AfxTr("トーン %d"), t + 1);
        AddRow(label);
        ToneFields& f = m_tones[t];
        f.nOn = AddCheck("使う", FALSE);
        f.nFreq = AddNumber(0.0, 1e6, 4, 6000.0);
        f.nUnit = AddChoice(Items({"Hz", "ビン"}), 0);
        f.nAmp = AddNumber(-1e6, 1e6, 6, 1.0);
        f.nPhase = AddNumber(-360.0, 360.0, 3, 0.0, nullptr, " 度");
        // As wide as the usual numbers (60000.0000, -0.500000), so that the dialog fits a small
        // screen; a longer one scrolls in its box.
        SetNumberWidth(f.nFreq, 10);
        SetNumberWidth(f.nAmp, 9);
        SetNumberStep(f.nAmp, 0.1);
        SetNumberStep(f.nPhase, 15.0);
        f.nShape = AddChoice(Items({"サイン", "コサイン"}), 0);
    }

    AddGroup("プリセット", 1, FALSE);
    AddRow("");
    m_nPreset = AddChoice(presets, 0);
    AddGroup("そのほかの成分", 1, FALSE);
    AddRow("オフセット");
    m_nOffset = AddNumber(-1e6, 1e6, 6, 0.0);
    SetNumberWidth(m_nOffset, 9);
    SetNumberStep(m_nOffset, 0.1);
    AddRow("白色雑音");
    m_nNoise = AddNumber(0.0, 1e6, 6, 0.0, "実効値");
    SetNumberWidth(m_nNoise, 8);
    SetNumberStep(m_nNoise, 0.01);
    m_nSeed = AddNumber(0.0, static_cast<double>(sigdesign::kMaxSeed), 0, 1.0, "シード");
    AddRow("インパルス");
    m_nImpulse = AddCheck("加える", FALSE);
    m_nImpulseAt = AddNumber(0.0, sigdesign::kSize - 1, 0, 0.0, "サンプル");
    m_nImpulseValue = AddNumber(-1e6, 1e6, 6, 1.0, "値");
    SetNumberWidth(m_nImpulseValue, 9);
    SetNumberStep(m_nImpulseValue, 0.1);
    AddRow("窓関数");
    m_nWindow = AddChoice(Items({"矩形 (なし)", "ハン", "ハミング", "ブラックマン", "フラットトップ"}), 0);
    AddGroup("三角関数表 (FloatingTri.txt)", 1, FALSE);
    AddRow("");
    m_nTable = AddChoice(Items({"出荷時のまま (cos と sin)", "サインの符号を反転 (-sin、通常の順変換)",
                                "1 行だけ ulp 単位でずらす", "書き込まない (今のファイルを残す)"}),
                         0);
    AddRow("ずらす行");
    m_nRow = AddNumber(0.0, sigdesign::kSize - 1, 0, 0.0, "位置 (0〜1023)");
    m_nUlps = AddNumber(-sigdesign::kMaxUlps, sigdesign::kMaxUlps, 0, 1.0, "ulp");
    AddGroup("表示", 1, FALSE);
    AddRow("スペクトルの縦軸");
    m_nScale = AddChoice(Items({"リニア (大きさ)", "dB (パワー、最大値に対して)"}), m_bDb ? 1 : 0);

    AddGroup("同じファイルを書き込むコマンド");
    AddRow("");
    m_nCommand = AddNote("", TRUE);
    AddRow("");
    m_nNote = AddNote("", TRUE);

    m_nWrite = AddBottomButton("書き込んで読み込む", TRUE);
    m_nClose = AddBottomButton("閉じる", FALSE);
    // A preset is the quickest start: the list has the focus, and Enter writes.
    SetFirstFocus(m_nPreset);

    // On a small screen the plots give way, so that the fields and the buttons stay in sight.
    SetPictureScaling(kLeastScale);
    m_bKeptTableRead = FALSE;
    m_bPointer = FALSE;
    WriteFields();
    Recompute();
}

// Puts m_settings into the fields and greys those that have no effect. The tones fill the rows
// from the top without gaps, while ReadFields collects only the ticked rows: if tones 1, 2 and 3
// are on and 1 is cleared, the old 2 and 3 move up to rows 1 and 2, and row 3 goes off.
void CSignalDesignDlg::WriteFields()
{
    const sigdesign::Settings& s = m_settings;
    for (int t = 0; t < sigdesign::kMaxTones; ++t) {
        const ToneFields& f = m_tones[t];
        const bool on = t < static_cast<int>(s.tones.size());
        // A row past the end of the list shows a default tone, which is also what the row
        // contributes when it is ticked next.
        const sigdesign::Tone tone = on ? s.tones[static_cast<std::size_t>(t)] : sigdesign::Tone{};
        SetCheck(f.nOn, on ? TRUE : FALSE);
        SetChoice(f.nUnit, tone.inBins ? 1 : 0);
        SetNumber(f.nFreq, tone.frequency);
        SetNumber(f.nAmp, tone.amplitude);
        SetNumber(f.nPhase, tone.phaseDegrees);
        SetChoice(f.nShape, tone.cosine ? 1 : 0);
        for (int field : {f.nFreq, f.nUnit, f.nAmp, f.nPhase, f.nShape})
            EnableField(field, on ? TRUE : FALSE);
    }
    SetNumber(m_nOffset, s.offset);
    SetNumber(m_nNoise, s.noiseRms);
    SetNumber(m_nSeed, static_cast<double>(s.noiseSeed));
    SetCheck(m_nImpulse, s.impulse ? TRUE : FALSE);
    SetNumber(m_nImpulseAt, s.impulseAt);
    SetNumber(m_nImpulseValue, s.impulseValue);
    EnableField(m_nImpulseAt, s.impulse ? TRUE : FALSE);
    EnableField(m_nImpulseValue, s.impulse ? TRUE : FALSE);
    SetChoice(m_nWindow, static_cast<int>(s.window));
    SetChoice(m_nTable, static_cast<int>(s.table));
    SetNumber(m_nRow, s.perturbRow);
    SetNumber(m_nUlps, s.perturbUlps);
    // The row and the offset in ulps count only when one row is to be shifted, the third choice of
    // the table.
    EnableField(m_nRow, s.table == sigdesign::Table::perturb ? TRUE : FALSE);
    EnableField(m_nUlps, s.table == sigdesign::Table::perturb ? TRUE : FALSE);
}

// Builds a new settings value from the fields and replaces the old one whole. A tone whose box is
// clear is left out, so its frequency, amplitude and the rest are gone once WriteFields has run.
void CSignalDesignDlg::ReadFields()
{
    sigdesign::Settings s;
    for (const ToneFields& f : m_tones) {
        if (!GetCheck(f.nOn))
            continue;
        sigdesign::Tone tone;
        tone.frequency = GetNumber(f.nFreq);
        tone.inBins = GetChoice(f.nUnit) == 1;
        tone.amplitude = GetNumber(f.nAmp);
        tone.phaseDegrees = GetNumber(f.nPhase);
        tone.cosine = GetChoice(f.nShape) == 1;
        s.tones.push_back(tone);
    }
    s.offset = GetNumber(m_nOffset);
    s.noiseRms = GetNumber(m_nNoise);
    // The fields hold doubles, so the whole-number settings are rounded to the nearest integer; a
    // plain cast would cut 2.9999999 down to 2.
    s.noiseSeed = static_cast<std::int64_t>(std::llround(GetNumber(m_nSeed)));
    s.impulse = GetCheck(m_nImpulse) != FALSE;
    s.impulseAt = static_cast<int>(std::lround(GetNumber(m_nImpulseAt)));
    s.impulseValue = GetNumber(m_nImpulseValue);
    // The clamp keeps the cast within the five windows, and the next line's within the four
    // tables; an index below 0 becomes the first entry.
    s.window = static_cast<sigdesign::Window>(std::clamp(GetChoice(m_nWindow), 0, 4));
    s.table = static_cast<sigdesign::Table>(std::clamp(GetChoice(m_nTable), 0, 3));
    s.perturbRow = static_cast<int>(std::lround(GetNumber(m_nRow)));
    s.perturbUlps = static_cast<int>(std::lround(GetNumber(m_nUlps)));
    m_settings = s;
}

void CSignalDesignDlg::OnFieldChanged(int nField)
{
    if (nField == m_nPreset) {
        ApplyPreset(GetChoice(m_nPreset) - 1);
        return;
    }
    // The vertical scale is not part of the settings, so the samples and the spectrum stay valid
    // and only the picture is drawn again.
    if (nField == m_nScale) {
        m_bDb = GetChoice(m_nScale) == 1 ? TRUE : FALSE;
        InvalidatePicture();
        return;
    }
    // A change of unit keeps the frequency: the number is converted between Hz and bins.
    for (const ToneFields& f : m_tones)
        if (nField == f.nUnit) {
            // This has to come before ReadFields, which would otherwise pair the old number with
            // the new unit. With 1024 samples at 97700 Hz, 6000 Hz becomes 6000 * 1024 / 97700,
            // about bin 62.8864, and the way back multiplies by 97700 / 1024.
            const double v = GetNumber(f.nFreq);
            SetNumber(f.nFreq, GetChoice(f.nUnit) == 1 ? v * sigdesign::kSize / sigdesign::kSamplingRate
                                                       : v * sigdesign::kSamplingRate / sigdesign::kSize);
        }
    ReadFields();
    WriteFields(); // the enabled states follow the check boxes and the table's choice
    Recompute();
}

void CSignalDesignDlg::ApplyPreset(int nIndex)
{
    const std::vector<sigdesign::Preset> presets = sigdesign::Presets();
    // Choosing the prompt arrives here as -1 and leaves the settings as they are.
    if (nIndex < 0 || nIndex >= static_cast<int>(presets.size()))
        return;
    SetSettings(presets[static_cast<std::size_t>(nIndex)].settings);
    // WriteFields does not touch the preset list, so the choice is set here for callers that come
    // by another way than the list itself.
    SetChoice(m_nPreset, nIndex + 1);
}

void CSignalDesignDlg::SetSettings(const sigdesign::Settings& s)
{
    m_settings = s;
    // Without a window there are no fields to fill; the settings are kept, and OnInitForm shows
    // and computes them when the form opens.
    if (m_hWnd == nullptr)
        return;
    WriteFields();
    Recompute();
}

void CSignalDesignDlg::SetSpectrumDb(BOOL bDb)
{
    // OnInitForm picks the list's entry from this flag, so the scale carries over to the next
    // opening.
    m_bDb = bDb;
    SetChoice(m_nScale, bDb ? 1 : 0);
    InvalidatePicture();
}

void CSignalDesignDlg::OnButton(int nField)
{
    if (nField == m_nClose) {
        EndDialog(IDCANCEL);
    } else if (nField == m_nWrite) {
        // When the writing is declined or fails, the form stays open with its settings, ready for
        // another try.
        if (WriteAndLoad())
            EndDialog(IDOK);
    }
}

// ---------------------------------------------------------------------------------------
// The samples, the table and the live spectrum

void CSignalDesignDlg::ReadKeptTable()
{
    // What the load will leave in the view's table: the file's values from the start, and
    // the view's own values from where the file ends or stops being numbers.
    std::copy(m_pView->m_dTrig, m_pView->m_dTrig + sigdesign::kSize, m_dKeptTable);
    if (std::FILE* fp = std::fopen(InFolder(kTableFile), "r")) {
        for (int n = 0; n < sigdesign::kSize; ++n) {
            float v = 0.0f;
            if (std::fscanf(fp, "%f", &v) != 1)
                break;
            m_dKeptTable[n] = static_cast<double>(v);
        }
        std::fclose(fp);
    }
    m_bKeptTableRead = TRUE;
}

void CSignalDesignDlg::Recompute()
{
    m_bFits = sigdesign::Synthesize(m_settings, m_dSamples) ? TRUE : FALSE;
    if (m_settings.table == sigdesign::Table::keep) {
        if (!m_bKeptTableRead)
            ReadKeptTable();
        std::copy(m_dKeptTable, m_dKeptTable + sigdesign::kSize, m_dTable);
    } else {
        sigdesign::MakeTable(m_settings, m_dTable);
    }
    m_pView->ComputeFft(m_dSamples, m_dTable, m_dReal, m_dImag, m_dPower);
    if (m_nCommand >= 0)
        SetNote(m_nCommand, GetCommandLine());
    if (m_nNote >= 0) {
        const CString note =
            !m_bFits ? CString(AfxTr("標本値が単精度の範囲 (約 ±3.4e38) を超えています。このままでは書き込めません。"))
            : m_settings.table == sigdesign::Table::keep
                ? CString(AfxTr("スペクトルは今のフォルダの FloatingTri.txt (読み込まれる表) で計算しています。"))
                : CString(AfxTr("スペクトルはこれから書き込む三角関数表で計算しています。"));
        SetNote(m_nNote, note);
    }
    InvalidatePicture();
}

std::vector<CString> CSignalDesignDlg::FoldingNotes() const
{
    std::vector<std::size_t> folding;
    for (std::size_t t = 0; t < m_settings.tones.size(); ++t)
        if (sigdesign::FoldsBack(m_settings.tones[t]))
            folding.push_back(t);
    // One sentence a tone while the lines hold them, else the last line counts the rest.
    const std::size_t whole = folding.size() <= kFoldLines ? folding.size() : kFoldLines - 1;
    std::vector<CString> notes;
    for (std::size_t i = 0; i < whole; ++i) {
        const sigdesign::Tone& tone = m_settings.tones[folding[i]];
        const double folded = sigdesign::FoldedHertz(tone);
        notes.emplace_back(
            AfxWords("トーン %1 の %2 Hz は fs/2 (%3 Hz) を超えるため、%4 Hz (ビン %5) に折り返して見えます。",
                     {std::to_string(folding[i] + 1), Trimmed(tone.Hertz(), 2),
                      Trimmed(sigdesign::kSamplingRate / 2, 2), Trimmed(folded, 2),
                      Trimmed(folded * sigdesign::kSize / sigdesign::kSamplingRate, 1)})
                .c_str());
    }
    if (whole < folding.size())
        notes.emplace_back(
            AfxWords("ほかに %1 個のトーンも fs/2 を超えて折り返しています。", {std::to_string(folding.size() - whole)})
                .c_str());
    return notes;
}

CString CSignalDesignDlg::ReadoutAt(CPoint point) const
{
    char text[256];
    const int n = SamplesBox().IndexAt(point);
    if (n >= 0) {
        std::snprintf(text, sizeof text, AfxTr("%s n=%d: 時刻 %.8f s、値 %.7g"), AfxTr("入力波形"), n,
                      n / sigdesign::kSamplingRate, m_dSamples[n]);
        return CString(text);
    }
    const int k = SpectrumBox().IndexAt(point);
    if (k >= 0) {
        std::snprintf(text, sizeof text, AfxTr("%s k=%d: 周波数 %.2f Hz、実数 %.7g、虚数 %.7g、パワー %.7g"),
                      AfxTr("スペクトル"), k, k * sigdesign::kSamplingRate / sigdesign::kSize, m_dReal[k], m_dImag[k],
                      m_dPower[k]);
        return CString(text) + PowerDbReadout(m_dPower, k);
    }
    return CString();
}

void CSignalDesignDlg::OnPictureMouseMove(CPoint point)
{
    const BOOL bInside = SamplesBox().IndexAt(point) >= 0 || SpectrumBox().IndexAt(point) >= 0;
    const BOOL bWas = m_bPointer;
    const CPoint old = m_ptPointer;
    m_bPointer = bInside;
    m_ptPointer = point;
    if (bInside != bWas || (bInside && !(old == point)))
        InvalidatePicture();
}

void CSignalDesignDlg::OnPictureMouseLeave()
{
    if (!m_bPointer)
        return;
    m_bPointer = FALSE;
    InvalidatePicture();
}

void CSignalDesignDlg::OnDrawPicture(CDC* pDC)
{
    // The samples, on a round scale that holds the largest (at least 1).
    const plot::PlotBox samples = SamplesBox();
    const plot::VerticalAxis sampleAxis = plot::VerticalAxis::Linear(plot::WideNiceScale(m_dSamples, sigdesign::kSize));
    pDC->TextOut(kPlotLeft, kSamplesTitleY, CString(AfxTr("入力波形 (1024 サンプル)")));
    samples.DrawAxes(pDC, sampleAxis, plot::HorizontalAxis::Positions(sigdesign::kSize, "[n]"));
    samples.DrawSeries(pDC, sampleAxis, m_dSamples, 1, plot::kBlue);

    // The spectrum of all 1024 bins: a real input's upper half mirrors its lower half about
    // the half of the sampling rate, where the mark stands.
    const plot::PlotBox spectrum = SpectrumBox();
    const double reference = powerdb::Reference(m_dPower, sigdesign::kSize / 2 + 1);
    const double floorDb = powerdb::FloorDb(reference);
    std::vector<double> shown(sigdesign::kSize);
    if (m_bDb) {
        for (int k = 0; k < sigdesign::kSize; ++k)
            shown[static_cast<std::size_t>(k)] = powerdb::LevelDb(m_dPower[k], reference, floorDb);
    } else {
        for (int k = 0; k < sigdesign::kSize; ++k)
            shown[static_cast<std::size_t>(k)] = std::sqrt(m_dPower[k]);
    }
    const plot::VerticalAxis spectrumAxis =
        m_bDb ? plot::VerticalAxis::Decibels(floorDb)
              : plot::VerticalAxis::Sizes(plot::WideNiceScale(shown.data(), sigdesign::kSize));
    pDC->TextOut(kPlotLeft, kSpectrumTitleY,
                 CString(AfxTr(m_bDb ? "パワー (dB、最大値に対して、1024 ビン、0〜97700 Hz)"
                                     : "スペクトルの大きさ (1024 ビン、0〜97700 Hz)")));
    spectrum.DrawAxes(pDC, spectrumAxis, plot::HorizontalAxis::Positions(sigdesign::kSize, "[k]"));
    spectrum.DrawNyquistMark(pDC);
    spectrum.DrawSeries(pDC, spectrumAxis, shown.data(), 1, plot::kRed);

    // The readout of the point under the pointer, else how to get one.
    if (m_bPointer) {
        const CString readout = ReadoutAt(m_ptPointer);
        const int n = samples.IndexAt(m_ptPointer);
        const int k = spectrum.IndexAt(m_ptPointer);
        if (n >= 0)
            samples.DrawMarker(pDC, n, plot::kMarkerColor);
        else if (k >= 0)
            spectrum.DrawMarker(pDC, k, plot::kMarkerColor);
        pDC->TextOut(kPlotLeft, kReadoutY, readout);
    } else {
        pDC->TextOut(kPlotLeft, kReadoutY, CString(AfxTr("グラフの上にポインタを置くと、その点の値を表示します。")));
    }
    int y = kFoldY;
    for (const CString& note : FoldingNotes()) {
        pDC->TextOut(kPlotLeft, y, note);
        y += kLineHeight;
    }
}

// ---------------------------------------------------------------------------------------
// Writing and loading

CString CSignalDesignDlg::Folder() const
{
    if (!m_strFolder.IsEmpty())
        return m_strFolder;
    return AfxFullPath(".");
}

CString CSignalDesignDlg::InFolder(const char* lpszName) const
{
    return m_strFolder.IsEmpty() ? CString(lpszName) : m_strFolder + "/" + lpszName;
}

void CSignalDesignDlg::ForgetChosenFolder()
{
    if (m_strFolder.IsEmpty())
        return;
    m_strFolder.Empty();
    // The table that is kept is again the current folder's.
    m_bKeptTableRead = FALSE;
    Recompute();
}

int CSignalDesignDlg::WriteFiles(CString* pstrWhy)
{
    // First the folder itself: one that is gone, cannot be entered or cannot be written gets
    // nothing, and the person hears why before another is offered.
    CString gone;
    if (m_strFolder.IsEmpty() && AfxCurrentFolderIsGone(&gone)) {
        *pstrWhy = gone + "\n" + AfxTr("今のフォルダは削除されているため、ファイルを書き込めません。");
        return -1;
    }
    if (!m_strFolder.IsEmpty()) {
        if (const int err = AfxFolderError(m_strFolder, FALSE)) {
            *pstrWhy = m_strFolder + "\n" + AfxWithFileErrorReason(AfxTr("このフォルダを開けません。"), err);
            return -1;
        }
    }
    const CString folder = Folder();
    const int folderError = AfxFolderError(m_strFolder.IsEmpty() ? "." : m_strFolder.GetString(), TRUE);
    if (folderError == EACCES || folderError == EPERM || folderError == EROFS) {
        *pstrWhy =
            folder + "\n" + AfxWithFileErrorReason(AfxTr("このフォルダにはファイルを書き込めません。"), folderError);
        return -1;
    }

    const bool withTable = m_settings.table != sigdesign::Table::keep;
    std::vector<const char*> names{kInputFile};
    if (withTable)
        names.push_back(kTableFile);
    std::vector<CString> paths;
    bool existed[2] = {false, false};
    std::vector<std::string> there;
    for (std::size_t i = 0; i < names.size(); ++i) {
        paths.push_back(InFolder(names[i]));
        existed[i] = Exists(paths[i]);
        if (existed[i])
            there.emplace_back(names[i]);
    }
    if (!there.empty()) {
        const CString question =
            folder + "\n" +
            (there.size() > 1 ? AfxWords("%1 と %2 は既にあります。置き換えますか?", {there[0], there[1]})
                              : AfxWords("%1 は既にあります。置き換えますか?", {there[0]}))
                .c_str();
        if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return 0;
    }

    // Every file is written and checked before either is put in place: a full disk, a file
    // that cannot be written or a folder of that name leaves both old files.
    const std::string texts[2] = {sigdesign::FileText(m_dSamples), withTable ? sigdesign::FileText(m_dTable) : ""};
    AFX_FILE_TO_WRITE files[2];
    for (std::size_t i = 0; i < names.size(); ++i)
        files[i] = {paths[i].GetString(), texts[i].data(), texts[i].size()};
    std::size_t failed = 0;
    int err = 0;
    bool changed[2] = {false, false};
    if (AfxWriteFilesTogether(files, names.size(), &failed, &err, changed))
        return 1;
    if (err == EACCES || err == EPERM || err == EROFS) {
        // The folder may be written (seen above), so it is the file: read-only, or another's.
        *pstrWhy = folder + "\n" +
                   AfxWords("%1 は書き込みが許可されていないため、置き換えられません。", {names[failed]}).c_str();
        return -1;
    }
    // What the failure leaves, file by file: as it was (or not made), or, should the system
    // have refused to take a change back, new.
    std::vector<CString> groups[3];
    for (std::size_t i = 0; i < names.size(); ++i)
        groups[changed[i] ? 2 : existed[i] ? 0 : 1].emplace_back(names[i]);
    const char* const one[3] = {"%1 は元のままです。", "%1 は作成していません。",
                                "%1 は新しい内容に置き換わっています。"};
    const char* const both[3] = {"%1 と %2 は、どちらも元のままです。", "%1 と %2 は、どちらも作成していません。",
                                 "%1 と %2 は、どちらも新しい内容に置き換わっています。"};
    CString message =
        folder + "\n" + AfxWithFileErrorReason(AfxWords("%1 を書き込めませんでした。", {names[failed]}).c_str(), err);
    for (int g = 0; g < 3; ++g) {
        if (groups[g].empty())
            continue;
        const std::string first = groups[g][0].GetString();
        message += "\n";
        message +=
            (groups[g].size() > 1 ? AfxWords(both[g], {first, groups[g][1].GetString()}) : AfxWords(one[g], {first}))
                .c_str();
    }
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

BOOL CSignalDesignDlg::WriteAndLoad()
{
    if (!m_bFits) {
        AfxMessageBox(AfxTr("標本値が単精度の範囲 (約 ±3.4e38) を超えています。振幅や値を小さくしてください。"),
                      MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    for (;;) {
        CString why;
        const int result = WriteFiles(&why);
        if (result == 1)
            break;
        if (result == 0 ||
            AfxMessageBox(why + "\n" + AfxTr("別のフォルダを選びますか?"), MB_YESNO | MB_ICONWARNING) != IDYES) {
            ForgetChosenFolder();
            return FALSE;
        }
        const CString chosen = AfxChooseFolder(AfxTr("書き込むフォルダの選択"), Folder());
        if (chosen.IsEmpty()) {
            ForgetChosenFolder();
            return FALSE;
        }
        // The table that is kept is now the one in the folder chosen.
        m_strFolder = chosen;
        m_bKeptTableRead = FALSE;
        Recompute();
    }
    // Written into a folder chosen: it becomes the current folder, where the load reads.
    if (!m_strFolder.IsEmpty()) {
        const CString folder = m_strFolder;
        m_strFolder.Empty();
        if (const int err = AfxSetCurrentFolder(folder)) {
            AfxMessageBox(
                folder + "\n" +
                    AfxWithFileErrorReason(
                        AfxTr("ファイルは書き込みましたが、このフォルダに移れないため読み込んでいません。"), err),
                MB_OK | MB_ICONEXCLAMATION);
            m_bKeptTableRead = FALSE;
            Recompute();
            return FALSE;
        }
    }
    m_pView->OnFftLoadInputs();
    return TRUE;
}
