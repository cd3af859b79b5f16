#include "fft/steperrors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fft/fpenv.h"
#include "fft/trigcheck.h"
#include "fft/widereference.h"

namespace fft {

double StepErrorBand(int nStep) { return kBandFactor * std::ldexp(1.0, -53) * std::sqrt(static_cast<double>(nStep)); }

StepErrors MeasureStepErrors(const double* pInput, const double* pTrig)
{
    const SineVote vote = VoteTableSign(pTrig);
    StepErrors e = MeasureStepErrors(pInput, pTrig, vote.sign);
    e.bSineFits = vote.bFits;
    return e;
}

StepErrors MeasureStepErrors(const double* pInput, const double* pTrig, TableSign sign)
{
    constexpr int N = kSize;
    // In the default floating-point environment, whatever the process has set (fft/fpenv.h).
    const DefaultFpEnvironment fpDefault;
    const std::size_t total = static_cast<std::size_t>(kSteps) * N;
    std::vector<double> re(total), im(total);
    std::vector<double> outRe(N), outIm(N), outPower(N);
    ReferenceFft(pInput, pTrig, outRe.data(), outIm.data(), outPower.data(),
                 [&](int step, const double* fReal, const double* fImag) {
                     std::memcpy(&re[static_cast<std::size_t>(step) * N], fReal, sizeof(double) * N);
                     std::memcpy(&im[static_cast<std::size_t>(step) * N], fImag, sizeof(double) * N);
                 });

    const WideSteps whole = WideButterflies(pInput, nullptr, sign, true);
    const WideSteps rounding = WideButterflies(pInput, pTrig, sign, true);

    StepErrors e;
    e.sign = sign;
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
            return d == 0.0L ? 0.0 : static_cast<double>(d / largest);
        };
        e.relWhole[si] = relative(worstWhole);
        e.relRounding[si] = relative(worstRound);
    }
    return e;
}

} // namespace fft
