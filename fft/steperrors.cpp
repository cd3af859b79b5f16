#include "fft/steperrors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fft/accuracy.h"
#include "fft/fpenv.h"
#include "fft/trigcheck.h"

namespace fft {

namespace {
constexpr int N = kSize;

// The transform's loops in long double with the twiddle factors of tab (the table's layout),
// keeping the arrays after every step in re and im ([step * N + position]).
void StepsLongDouble(const double* pInput, const long double* tab, std::vector<long double>& re,
                     std::vector<long double>& im)
{
    long double fReal[N];
    long double fImag[N];
    ButterfliesLongDouble(pInput, tab, fReal, fImag, [&](int step) {
        std::copy(fReal, fReal + N, re.begin() + static_cast<std::ptrdiff_t>(step) * N);
        std::copy(fImag, fImag + N, im.begin() + static_cast<std::ptrdiff_t>(step) * N);
    });
}
} // namespace

double StepErrorBand(int nStep) { return kBandFactor * std::ldexp(1.0, -53) * std::sqrt(static_cast<double>(nStep)); }

StepErrors MeasureStepErrors(const double* pInput, const double* pTrig)
{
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
    return MeasureStepErrors(pInput, pTrig, re.data(), im.data());
}

StepErrors MeasureStepErrors(const double* pInput, const double* pTrig, const double* pStepsReal,
                             const double* pStepsImag)
{
    const DefaultFpEnvironment fpDefault;
    const std::size_t total = static_cast<std::size_t>(kSteps) * N;
    const double* re = pStepsReal;
    const double* im = pStepsImag;
    long double exactTable[N];
    long double fileTable[N];
    for (int n = 0; n < N; ++n) {
        exactTable[n] = ExactTrigValue(n, false);
        fileTable[n] = pTrig[n];
    }
    std::vector<long double> wholeRe(total), wholeIm(total), roundRe(total), roundIm(total);
    StepsLongDouble(pInput, exactTable, wholeRe, wholeIm);
    StepsLongDouble(pInput, fileTable, roundRe, roundIm);

    StepErrors e;
    for (int s = 0; s < kSteps; ++s) {
        long double largest = 0.0L, worstWhole = 0.0L, worstRound = 0.0L;
        bool nan = false;
        for (int n = 0; n < N; ++n) {
            const std::size_t i = static_cast<std::size_t>(s) * N + static_cast<std::size_t>(n);
            const long double dw =
                std::hypot(static_cast<long double>(re[i]) - wholeRe[i], static_cast<long double>(im[i]) - wholeIm[i]);
            const long double dr =
                std::hypot(static_cast<long double>(re[i]) - roundRe[i], static_cast<long double>(im[i]) - roundIm[i]);
            const long double mag = std::hypot(wholeRe[i], wholeIm[i]);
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
