/*
 * Turns the figures of a fixed-point transform into three lines of words, a noise plot and a
 * table. Draw leads: it takes the words from DescribeChoice, the curves from NoiseSeries and the
 * cells from StepRow. Steps are numbered alike throughout, 0 for the bit reversal and 1 to 10 for
 * the stages, and that number indexes the arrays of figures. Nothing is kept between calls.
 */
#include "view/fixedpage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/core/lang.h"
#include "framework/draw/dc.h"
#include "plot/format.h"
#include "plot/plotbox.h"

namespace {
constexpr int kSteps = fft::kStages + 1;

CString Db(double v)
{
    // An infinite ratio is shown as a bare sign without the unit.
    if (std::isinf(v))
        return CString(v > 0 ? "∞" : "-∞");
    return plot::Fixed(v, 1) + " dB";
}

CString Schedule(const fft::FixedChoice& c)
{
    CString s;
    // The first stage comes leftmost: halving in stages 1 and 3 alone gives 1010000000.
    for (const bool h : c.halve)
        s += h ? "1" : "0";
    return s;
}

// The noise of each step against its signal, -SNR, joined from step to step over the box's
// points; a step that agrees exactly lies below every floor.
std::vector<double> NoiseSeries(const std::array<double, kSteps>& snr)
{
    std::vector<double> out(plot::PlotBox::kWidth);
    for (int s = 0; s + 1 < kSteps; ++s) {
        const int x0 = CFixedPage::PointOfStep(s);
        const int x1 = CFixedPage::PointOfStep(s + 1);
        // Infinity is replaced by a large finite value because the interpolation below would
        // otherwise compute infinity times zero or infinity minus infinity, giving NaN.
        const double a = std::isinf(snr[static_cast<std::size_t>(s)]) ? -1e9 : -snr[static_cast<std::size_t>(s)];
        const double b =
            std::isinf(snr[static_cast<std::size_t>(s + 1)]) ? -1e9 : -snr[static_cast<std::size_t>(s + 1)];
        // Both ends are included, so neighbouring segments share a point and no gap is left.
        // Ratios of 90 and 80 dB at two steps give a line from -90 to -80, at -85 halfway.
        // Adjacent steps must fall on different points, or the divisor would be zero.
        for (int x = x0; x <= x1; ++x)
            out[static_cast<std::size_t>(x)] = a + (b - a) * (x - x0) / (x1 - x0);
    }
    return out;
}
} // namespace

int CFixedPage::PointOfStep(int nStep)
{
    // Multiplying before the integer division puts step 10 exactly on the last point, so
    // NoiseSeries fills the whole width. If the width were 1024, step 3 would fall at 3 * 1023 /
    // 10 = 306.
    return std::clamp(nStep, 0, fft::kStages) * (plot::PlotBox::kWidth - 1) / fft::kStages;
}

CString CFixedPage::DescribeChoice(const inspect::FixedFigures& figures, int nLine)
{
    using plot::Int;
    const fft::FixedChoice& c = figures.choice;
    switch (nLine) {
    case 0:
        return AfxWords("固定小数点のバタフライ: %1、半分にする段 %2(左から第1段〜第10段、1の段で和を半分に)",
                        {AfxTr(c.width == fft::FixedWidth::q15 ? "q15(16ビットの2の補数)" : "q31(32ビットの2の補数)"),
                         Schedule(c).GetString()})
            .c_str();
    case 1:
        return AfxWords("積は%1、範囲を出た和は%2",
                        {AfxTr(c.round ? "最も近い値へ丸め(ちょうど中間は上へ)" : "切り捨て"),
                         AfxTr(c.saturate ? "範囲の端で飽和" : "折り返し(2の補数の下位ビット)")})
            .c_str();
    default:
        return AfxWords("入力の倍率 %1、入力の飽和 %2、表の飽和 %3、形式は入力 %4、出力 %5(整数部.小数部のビット数)",
                        {plot::Fixed(fft::InputScale(c), 0).GetString(),
                         Int(figures.fixed.inputSaturations).GetString(),
                         Int(figures.fixed.tableSaturations).GetString(), fft::FormatAfter(c, 0),
                         fft::FormatAfter(c, fft::kStages)})
            .c_str();
    }
}

std::array<CString, CFixedPage::kColumns> CFixedPage::StepRow(const inspect::FixedFigures& figures, int nStep)
{
    using plot::Int;
    if (nStep < 0)
        return {
            AfxTr("ステップ"), AfxTr("形式"),     AfxTr("SNR(倍精度に対して)"),       AfxTr("SNR(正確な値に対して)"),
            AfxTr("飽和"),     AfxTr("折り返し"), AfxTr("最大の大きさ(範囲に対して)")};
    // Steps beyond the last stage show the last stage's row, which keeps the array indexes in
    // range.
    const int s = std::min(nStep, fft::kStages);
    const auto i = static_cast<std::size_t>(s);
    // The bit reversal only reorders values and has no butterfly sums, so its overflow cells show
    // a dash instead of a count. The largest size is a fraction of the range: 0.5 becomes 50.0%.
    return {s == 0 ? CString(AfxTr("ビット反転")) : CString(AfxWords("第%1段", {Int(s).GetString()}).c_str()),
            CString(fft::FormatAfter(figures.choice, s).c_str()),
            Db(figures.stages.snrDouble[i]),
            Db(figures.stages.snrExact[i]),
            s == 0 ? CString("—") : Int(figures.fixed.saturations[i]),
            s == 0 ? CString("—") : Int(figures.fixed.wraps[i]),
            plot::Fixed(100.0 * figures.stages.largest[i], 1) + "%"};
}

void CFixedPage::Draw(CDC* pDC, const inspect::FixedFigures* pFigures)
{
    if (pFigures == nullptr) {
        pDC->TextOut(50, 50, CString(AfxTr("入力波形と三角関数をまだ読み込んでいない")));
        pDC->TextOut(50, 80, CString(AfxTr("メニューのFFT→入力波形と三角関数の読込を選択")));
        return;
    }
    const inspect::FixedFigures& f = *pFigures;
    for (int line = 0; line < 3; ++line)
        pDC->TextOut(50, 10 + 25 * line, DescribeChoice(f, line));

    pDC->TextOut(
        100, kPlotMidY - 110,
        CString(AfxTr("各ステップの雑音の大きさ(信号に対する dB、−SNR): 青は倍精度の変換に、赤は正確な値に対して")));
    const plot::PlotBox box(kPlotLeft, kPlotMidY);
    // The q31 format gets a floor twice as deep, since its noise can lie far below that of q15.
    const plot::VerticalAxis decibels =
        plot::VerticalAxis::Decibels(f.choice.width == fft::FixedWidth::q15 ? -160.0 : -320.0);
    box.DrawAxes(pDC, decibels, plot::HorizontalAxis::Unlabelled(AfxTr("[段]")));
    for (int s = 0; s <= fft::kStages; ++s) {
        box.DrawMarker(pDC, PointOfStep(s), plot::kGridColor);
        pDC->TextOut(box.XOf(PointOfStep(s)) - 4, box.Bottom() + 8, plot::Int(s));
    }
    // Red is drawn first, so blue stays visible where the two curves coincide.
    box.DrawSeries(pDC, decibels, NoiseSeries(f.stages.snrExact).data(), 1, plot::kRed);
    box.DrawSeries(pDC, decibels, NoiseSeries(f.stages.snrDouble).data(), 1, plot::kBlue);

    const int columns[kColumns] = {50, 170, 260, 470, 690, 790, 910};
    // Starting at -1 puts the heading at kTableTop: it lies at 350, step 0 at 374 and step 10 at
    // 614. The key help below then lands at 350 + 24 * 13 = 662, inside the picture's 700.
    for (int s = -1; s <= fft::kStages; ++s) {
        const std::array<CString, kColumns> row = StepRow(f, s);
        for (int c = 0; c < kColumns; ++c)
            pDC->TextOut(columns[c], kTableTop + kRowHeight * (s + 1), row[static_cast<std::size_t>(c)]);
    }
    pDC->TextOut(
        50, kTableTop + kRowHeight * (kSteps + 2),
        CString(AfxTr("Q で q15 と q31、R で丸めと切り捨て、W で飽和と折り返しを切り替え。下のつまみは半分にする段"
                      "(10ビットの数、最上位が第1段)")));
}
