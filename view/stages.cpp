#include "view/stages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/lang.h"
#include "framework/draw/dc.h"
#include "plot/format.h"
#include "plot/plotbox.h"
#include "inspect/model.h"

namespace {
constexpr int N = fft::kSize;

std::string Int(int n) { return plot::Int(n).GetString(); }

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

} // namespace

int CFftStages::GetScale(const inspect::Stages& stages, int nStep) { return plot::NiceScale(stages.GetLargest(nStep)); }

CString CFftStages::DescribeStep(int nStep, int nLine)
{
    const int s = std::clamp(nStep, 0, kSteps - 1);
    if (s == 0) {
        if (nLine == 0)
            return AfxTr("ステップ0: ビット反転の並べ替え(位置iに、iの10ビットを逆の順に並べた番号の標本を置く)");
        return AfxTr("回転因子はまだ使わない。虚数はすべて0");
    }
    const int m = 1 << s;
    const int h = m / 2;
    const int d = N / m; // the step between the table positions of the stage
    if (nLine == 0) {
        const std::string pair = h == 1 ? AfxWords("隣り合う2点", {}) : AfxWords("%1離れた2点", {Int(h)});
        const std::string made = s == fft::kStages ? AfxWords("%1点のDFT、つまりスペクトルができる", {Int(m)})
                                                   : AfxWords("%1点のDFTが%2個できる", {Int(m), Int(N / m)});
        return AfxWords("ステップ%1: 第%1段のバタフライ演算(幅m=%2。%3を組にして512組を計算し、%4)",
                        {Int(s), Int(m), pair, made})
            .c_str();
    }
    return AfxWords("使う回転因子は%1個: 三角関数の表のp=%2(コサイン)とp+512=%3(サイン)",
                    {Int(h), Positions(0, d, h), Positions(fft::kHalf, d, h)})
        .c_str();
}

CString CFftStages::DescribeAccuracy(const fft::Accuracy& a, int nLine)
{
    switch (nLine) {
    case 0:
        return AfxTr(
            "精度: ステップ10のスペクトルと、128ビットの精度で求めた次の値との差の最大(相対は大きさの最大値との比)");
    case 1:
        return AfxWords("(a) 正確な回転因子による正確なDFT: 絶対 %1、相対 %2(表の単精度と double の丸めを合わせた誤差)",
                        {plot::Sci(a.dWholeAbs).GetString(), plot::Sci(a.dWholeRel).GetString()})
                   .c_str() +
               CString(AfxTr(fft::DescribeTableSign(a.sign, a.bSineFits)));
    default:
        if (a.nNonFinite > 0)
            return AfxWords("(b) 同じ表による同じバタフライ演算: 絶対 %1、相対 %2(double "
                            "の丸めだけによる誤差)。NaN か無限大のビン %3 個は除いた",
                            {plot::Sci(a.dRoundingAbs).GetString(), plot::Sci(a.dRoundingRel).GetString(),
                             plot::Int(a.nNonFinite).GetString()})
                .c_str();
        return AfxWords("(b) 同じ表による同じバタフライ演算: 絶対 %1、相対 %2(double の丸めだけによる誤差)",
                        {plot::Sci(a.dRoundingAbs).GetString(), plot::Sci(a.dRoundingRel).GetString()})
            .c_str();
    }
}

CString CFftStages::DescribeFixed(const inspect::FixedFigures& fixed, int nStep)
{
    const fft::FixedChoice& c = fixed.choice;
    const int s = std::clamp(nStep, 0, kSteps - 1);
    std::string schedule;
    for (const bool b : c.halve)
        schedule += b ? '1' : '0';
    char text[400];
    // One whole sentence for each rounding and overflow, so that each translates as it stands.
    std::snprintf(
        text, sizeof text,
        AfxTr(
            c.round
                ? (c.saturate
                       ? "青と紫は固定小数点 %s の実数と虚数(形式 %s、半分にする段 %s、積は丸め、和は飽和)を倍精度と同じ単位にしたもの"
                       : "青と紫は固定小数点 %s の実数と虚数(形式 %s、半分にする段 %s、積は丸め、和は折り返し)を倍精度と同じ単位にしたもの")
                : (c.saturate
                       ? "青と紫は固定小数点 %s の実数と虚数(形式 %s、半分にする段 %s、積は切り捨て、和は飽和)を倍精度と同じ単位にしたもの"
                       : "青と紫は固定小数点 %s の実数と虚数(形式 %s、半分にする段 %s、積は切り捨て、和は折り返し)を倍精度と同じ単位にしたもの")),
        c.width == fft::FixedWidth::q15 ? "q15" : "q31", fft::FormatAfter(c, s).c_str(), schedule.c_str());
    return CString(text);
}

void CFftStages::Draw(CDC* pDC, const inspect::InspectionModel& model, int nStep, const inspect::FixedFigures* pFixed)
{
    if (!model.IsLoaded()) {
        pDC->TextOut(50, 50, CString(AfxTr("入力波形と三角関数をまだ読み込んでいない")));
        pDC->TextOut(50, 80, CString(AfxTr("メニューのFFT→入力波形と三角関数の読込を選択")));
        return;
    }
    const int s = std::clamp(nStep, 0, kSteps - 1);
    const inspect::Stages& stages = model.GetStages();
    pDC->TextOut(50, 10, DescribeStep(s, 0));
    pDC->TextOut(50, 35, DescribeStep(s, 1));
    const plot::PlotBox box(kPlotLeft, kPlotMidY, model.IsScaleX10());
    const plot::VerticalAxis vertical = plot::VerticalAxis::Linear(GetScale(stages, s));
    if (s == fft::kStages) {
        pDC->TextOut(100, 60, CString(AfxTr("この時点の配列=スペクトル(赤が実数、緑が虚数。FFTの実行の結果と同じ)")));
        box.DrawAxes(pDC, vertical, plot::HorizontalAxis::Frequency(model.GetSamplingRate(), model.IsScaleX10()));
        box.DrawNyquistMark(pDC);
    } else {
        // Before the last stage the arrays are not yet a spectrum: the axis counts positions.
        pDC->TextOut(100, 60, CString(AfxTr("この時点の配列(赤が実数、緑が虚数)")));
        box.DrawAxes(pDC, vertical, plot::HorizontalAxis::Positions(box.Points(), AfxTr("[位置]")));
    }
    box.DrawSeries(pDC, vertical, stages.GetReal(s), 2, plot::kRed);
    box.DrawSeries(pDC, vertical, stages.GetImag(s), 1, plot::kGreen);
    if (pFixed != nullptr) {
        // One unit of the step's integers in the transform's units (fft/fixedpoint.h).
        const double unit = std::ldexp(1.0, fft::HalvingsUpTo(pFixed->choice, s)) / fft::InputScale(pFixed->choice);
        std::vector<double> re(N), im(N);
        const auto at = static_cast<std::size_t>(s) * N;
        for (std::size_t i = 0; i < static_cast<std::size_t>(N); ++i) {
            re[i] = static_cast<double>(pFixed->fixed.real[at + i]) * unit;
            im[i] = static_cast<double>(pFixed->fixed.imag[at + i]) * unit;
        }
        box.DrawSeries(pDC, vertical, re.data(), 1, kFixedRealColor);
        box.DrawSeries(pDC, vertical, im.data(), 1, kFixedImagColor);
        pDC->TextOut(100, 270, DescribeFixed(*pFixed, s));
    }
    for (int line = 0; line < 3; ++line)
        pDC->TextOut(50, 290 + 25 * line, DescribeAccuracy(model.GetAccuracy(), line));
}
