/*
 * Sets the double working arrays taken after each step of the transform beside two long double
 * references and reduces the differences to one absolute error per position and one pair of
 * relative errors per step. The overloads differ in what the caller already has; all end in the
 * last one, which does the comparison. Steps and references share the index step * N + position,
 * so the references must be made with every step kept.
 */
#include "fft/steperrors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fft/fpenv.h"
#include "fft/trigcheck.h"
#include "fft/widereference.h"

namespace fft {

// Step 0, the bare permutation, has a band of 0; step 4 gives 4 * 2^-53 * 2 = 2^-50.
double StepErrorBand(int nStep) { return kBandFactor * std::ldexp(1.0, -53) * std::sqrt(static_cast<double>(nStep)); }

StepErrors MeasureStepErrors(const double* pInput, const double* pTrig)
{
    const SineVote vote = VoteTableSign(pTrig);
    StepErrors e = MeasureStepErrors(pInput, pTrig, vote.sign);
    // The overload that takes a sign knows nothing of the vote and leaves bSineFits at TRUE, so
    // the vote's finding has to be put in afterwards.
    e.bSineFits = vote.bFits;
    return e;
}

namespace {
constexpr int N = kSize;

// The transform's own steps of pInput with the table pTrig, [step * N + position].
void TakeSteps(const double* pInput, const double* pTrig, std::vector<double>& re, std::vector<double>& im)
{
    const std::size_t total = static_cast<std::size_t>(kSteps) * N;
    // The hook below copies to addresses inside these arrays, so they must have their full size
    // before the transform starts.
    re.resize(total);
    im.resize(total);
    std::vector<double> outRe(N), outIm(N), outPower(N);
    ReferenceFft(pInput, pTrig, outRe.data(), outIm.data(), outPower.data(),
                 [&](int step, const double* fReal, const double* fImag) {
                     std::memcpy(&re[static_cast<std::size_t>(step) * N], fReal, sizeof(double) * N);
                     std::memcpy(&im[static_cast<std::size_t>(step) * N], fImag, sizeof(double) * N);
                 });
}
} // namespace

StepErrors MeasureStepErrors(const double* pInput, const double* pTrig, TableSign sign)
{
    // In the default floating-point environment, whatever the process has set (fft/fpenv.h).
    const DefaultFpEnvironment fpDefault;
    std::vector<double> re, im;
    TakeSteps(pInput, pTrig, re, im);
    SineVote vote;
    vote.sign = sign;
    return MeasureStepErrors(re.data(), im.data(), WideButterflies(pInput, nullptr, sign, true),
                             WideButterflies(pInput, pTrig, sign, true), vote);
}

StepErrors MeasureStepErrors(const double* pInput, const double* pTrig, const double* pStepsReal,
                             const double* pStepsImag)
{
    const DefaultFpEnvironment fpDefault;
    const SineVote vote = VoteTableSign(pTrig);
    return MeasureStepErrors(pStepsReal, pStepsImag, WideButterflies(pInput, nullptr, vote.sign, true),
                             WideButterflies(pInput, pTrig, vote.sign, true), vote);
}

StepErrors MeasureStepErrors(const double* pStepsReal, const double* pStepsImag, const WideSteps& whole,
                             const WideSteps& rounding, const SineVote& vote)
{
    const DefaultFpEnvironment fpDefault;
    const double* re = pStepsReal;
    const double* im = pStepsImag;
    StepErrors e;
    e.sign = vote.sign;
    e.bSineFits = vote.bFits;
    for (int s = 0; s < kSteps; ++s) {
        long double largest = 0.0L, worstWhole = 0.0L, worstRound = 0.0L;
        bool nan = false;
        for (int n = 0; n < N; ++n) {
            const std::size_t i = static_cast<std::size_t>(s) * N + static_cast<std::size_t>(n);
            const long double dw = WideDifference(re[i], im[i], whole.re[i], whole.im[i]);
            const long double dr = WideDifference(re[i], im[i], rounding.re[i], rounding.im[i]);
            const long double mag = WideModulus(whole.re[i], whole.im[i]);
            e.absWhole[i] = static_cast<double>(dw);
            e.absRounding[i] = static_cast<double>(dr);
            // std::max(worst, NaN) returns worst, so a NaN would vanish from the maxima below; the
            // flag keeps it. One NaN in either comparison turns both of the step's relative errors
            // into NaN, while the absolute errors stay as they are at each position.
            nan = nan || std::isnan(dw) || std::isnan(dr) || std::isnan(mag);
            worstWhole = std::max(worstWhole, dw);
            worstRound = std::max(worstRound, dr);
            largest = std::max(largest, mag);
        }
        const std::size_t si = static_cast<std::size_t>(s);
        e.largest[si] = static_cast<double>(largest);
        auto relative = [&](long double d) {
            if (nan)
                return std::nan("");
            // Testing d first makes a step of zeros with no error give 0 instead of 0 / 0. The
            // division is done in long double and only its result is rounded to double.
            return d == 0.0L ? 0.0 : static_cast<double>(d / largest);
        };
        e.relWhole[si] = relative(worstWhole);
        e.relRounding[si] = relative(worstRound);
    }
    return e;
}

} // namespace fft
