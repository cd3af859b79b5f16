#include "view/stages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/draw/dc.h"
#include "fft/fpenv.h"
#include "view/tavrelview.h"

namespace {
constexpr int N = fft::kSize;

// Numbers into words, with the full stop as the decimal point, as the plotter's labels.
std::string Int(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", n);
    return buf;
}
std::string Figure(double v)
{
    if (std::isnan(v))
        return "NaN";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2e", v);
    return buf;
}
std::string TickLabel(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%7d", n);
    return buf;
}

// The table positions of a stage's twiddle factors, from first + 0 on in steps of d, h of
// them: all of them when there are few, else the first ones and the last with the step.
std::string Positions(int first, int d, int h)
{
    std::string s;
    if (h <= 4) {
        for (int r = 0; r < h; ++r)
            s += (r > 0 ? ", " : "") + Int(first + d * r);
        return s;
    }
    return Int(first) + ", " + Int(first + d) + ", " + Int(first + 2 * d) + ", …, " + Int(first + d * (h - 1));
}

// A device context that passes every call on to another, except the texts of one row: the
// plotter's tick labels and unit, which the stages replace with array positions.
class TickRowFilterDC final : public CDC {
public:
    TickRowFilterDC(CDC* pTarget, int nTickY) : m_pTarget(pTarget), m_nTickY(nTickY) {}

    BOOL TextOut(int x, int y, const CString& str) override
    {
        return y == m_nTickY ? TRUE : m_pTarget->TextOut(x, y, str);
    }
    CPoint MoveTo(int x, int y) override { return m_pTarget->MoveTo(x, y); }
    BOOL LineTo(int x, int y) override { return m_pTarget->LineTo(x, y); }
    CPen* SelectObject(CPen* pPen) override { return m_pTarget->SelectObject(pPen); }

private:
    CDC* m_pTarget;
    int m_nTickY;
};
} // namespace

int NiceScale(double largest)
{
    long long decade = 1;
    long long scale = 1;
    while (scale < largest && scale < 2000000000LL) {
        if (scale == decade) {
            scale = 2 * decade;
        } else if (scale == 2 * decade) {
            scale = 5 * decade;
        } else {
            decade *= 10;
            scale = decade;
        }
    }
    return static_cast<int>(scale);
}

CFftStages::CFftStages()
    : m_input(N), m_trig(N), m_real(static_cast<std::size_t>(kSteps) * N), m_imag(static_cast<std::size_t>(kSteps) * N),
      m_scale(kSteps, 1)
{
}

int CFftStages::Clamp(int nStep) { return std::clamp(nStep, 0, kSteps - 1); }

BOOL CFftStages::Compute(const double* pInput, const double* pTrig)
{
    // The steps, their scales and the accuracy figures in the default floating-point
    // environment, whatever the process has set (fft/fpenv.h).
    const fft::DefaultFpEnvironment fpDefault;
    // Bit for bit, so that a NaN compares equal to itself and -0 differs from +0.
    const std::size_t bytes = sizeof(double) * N;
    if (m_bComputed && std::memcmp(m_input.data(), pInput, bytes) == 0 && std::memcmp(m_trig.data(), pTrig, bytes) == 0)
        return FALSE;
    std::memcpy(m_input.data(), pInput, bytes);
    std::memcpy(m_trig.data(), pTrig, bytes);

    std::vector<double> real(N), imag(N), power(N);
    fft::ReferenceFft(m_input.data(), m_trig.data(), real.data(), imag.data(), power.data(),
                      [this](int step, const double* fReal, const double* fImag) {
                          std::memcpy(&m_real[static_cast<std::size_t>(step) * N], fReal, sizeof(double) * N);
                          std::memcpy(&m_imag[static_cast<std::size_t>(step) * N], fImag, sizeof(double) * N);
                      });

    for (int step = 0; step < kSteps; ++step) {
        double largest = 0.0;
        for (const double* a : {GetReal(step), GetImag(step)})
            for (int n = 0; n < N; ++n)
                if (std::isfinite(a[n]))
                    largest = std::max(largest, std::fabs(a[n]));
        m_scale[static_cast<std::size_t>(step)] = NiceScale(largest);
    }

    m_accuracy = fft::MeasureAccuracy(m_input.data(), m_trig.data(), GetReal(kSteps - 1), GetImag(kSteps - 1));
    m_bComputed = TRUE;
    return TRUE;
}

const double* CFftStages::GetReal(int nStep) const { return &m_real[static_cast<std::size_t>(Clamp(nStep)) * N]; }

const double* CFftStages::GetImag(int nStep) const { return &m_imag[static_cast<std::size_t>(Clamp(nStep)) * N]; }

int CFftStages::GetScale(int nStep) const { return m_scale[static_cast<std::size_t>(Clamp(nStep))]; }

CString CFftStages::DescribeStep(int nStep, int nLine)
{
    const int s = Clamp(nStep);
    if (s == 0) {
        if (nLine == 0)
            return "ステップ0: ビット反転の並べ替え(位置iに、iの10ビットを逆の順に並べた番号の標本を置く)";
        return "回転因子はまだ使わない。虚数はすべて0";
    }
    const int m = 1 << s;
    const int h = m / 2;
    const int d = N / m; // the step between the table positions of the stage
    if (nLine == 0) {
        const std::string pair = h == 1 ? "隣り合う2点" : Int(h) + "離れた2点";
        const std::string made = s == fft::kStages ? Int(m) + "点のDFT、つまりスペクトルができる"
                                                   : Int(m) + "点のDFTが" + Int(N / m) + "個できる";
        return "ステップ" + Int(s) + ": 第" + Int(s) + "段のバタフライ演算(幅m=" + Int(m) + "。" + pair +
               "を組にして512組を計算し、" + made + ")";
    }
    return "使う回転因子は" + Int(h) + "個: 三角関数の表のp=" + Positions(0, d, h) +
           "(コサイン)とp+512=" + Positions(fft::kHalf, d, h) + "(サイン)";
}

CString CFftStages::DescribeAccuracy(int nLine) const
{
    const fft::Accuracy& a = m_accuracy;
    switch (nLine) {
    case 0:
        return "精度: ステップ10のスペクトルと、128ビットの精度で求めた次の値との差の最大(相対は大きさの最大値との比)";
    case 1:
        return "(a) 正確な回転因子による正確なDFT: 絶対 " + Figure(a.dWholeAbs) + "、相対 " + Figure(a.dWholeRel) +
               "(表の単精度と double の丸めを合わせた誤差)" + fft::DescribeTableSign(a.sign, a.bSineFits);
    default:
        return "(b) 同じ表による同じバタフライ演算: 絶対 " + Figure(a.dRoundingAbs) + "、相対 " +
               Figure(a.dRoundingRel) + "(double の丸めだけによる誤差)" +
               (a.nNonFinite > 0 ? "。NaN か無限大のビン " + Int(a.nNonFinite) + " 個は除いた" : std::string());
    }
}

void CFftStages::Draw(CDC* pDC, CTavrelView& view, int nStep)
{
    if (!view.m_bLoaded || !m_bComputed) {
        pDC->TextOut(50, 50, CString("入力波形と三角関数をまだ読み込んでいない"));
        pDC->TextOut(50, 80, CString("メニューのFFT→入力波形と三角関数の読込を選択"));
        return;
    }
    const int s = Clamp(nStep);
    pDC->TextOut(50, 10, DescribeStep(s, 0));
    pDC->TextOut(50, 35, DescribeStep(s, 1));
    // The plotter only reads the arrays.
    double* pReal = &m_real[static_cast<std::size_t>(s) * N];
    double* pImag = &m_imag[static_cast<std::size_t>(s) * N];
    const int tickY = kPlotMidY + 88;
    if (s == fft::kStages) {
        pDC->TextOut(100, 60, CString("この時点の配列=スペクトル(赤が実数、緑が虚数。FFTの実行の結果と同じ)"));
        view.DrawComplexGraph(pDC, kPlotLeft, kPlotMidY, GetScale(s), pReal, pImag, TRUE, view.m_bScaleX10);
    } else {
        pDC->TextOut(100, 60, CString("この時点の配列(赤が実数、緑が虚数)"));
        // The positions of the array stand where the plotter puts its time or frequency
        // ticks: 0 to 1024 in steps of 128, or the tenfold view's 0 to 102.
        TickRowFilterDC filter(pDC, tickY);
        view.DrawComplexGraph(&filter, kPlotLeft, kPlotMidY, GetScale(s), pReal, pImag, FALSE, view.m_bScaleX10);
        const int nPoints = view.m_bScaleX10 ? 102 : N;
        for (int i = 0; i <= 8; ++i)
            pDC->TextOut(kPlotLeft + N * i / 8 - 30, tickY, CString(TickLabel(nPoints * i / 8)));
        pDC->TextOut(kPlotLeft + 1054, tickY, CString("[位置]"));
    }
    for (int line = 0; line < 3; ++line)
        pDC->TextOut(50, 290 + 25 * line, DescribeAccuracy(line));
}
