#include "fft/trigcheck.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "fft/fpenv.h"

namespace fft {

namespace {
constexpr int N = kSize;

// cos(2*pi*j/1024) for any whole j, from the first quadrant: a quarter turn is 256 steps.
long double CosOfStep(int j)
{
    j = ((j % N) + N) % N;
    if (j > N / 2)
        j = N - j; // cos is even
    const bool negate = j > N / 4;
    if (negate)
        j = N / 2 - j; // cos(pi - a) = -cos(a)
    const long double step = std::numbers::pi_v<long double> / (N / 2);
    // Up to an eighth of a turn the cosine itself, beyond it the sine of the rest.
    const long double v = j <= N / 8 ? std::cos(step * j) : std::sin(step * (N / 4 - j));
    return negate ? -v : v;
}

double Ulps(double read, long double exact, int nDigits, int nMinExp)
{
    return static_cast<double>((static_cast<long double>(read) - exact) / UlpAt(exact, nDigits, nMinExp));
}
} // namespace

long double ExactTrigValue(int nRow, bool bNegativeSine)
{
    if (nRow < kHalf)
        return CosOfStep(nRow);
    const long double s = CosOfStep(N / 4 - (nRow - kHalf)); // sin(a) = cos(pi/2 - a)
    return bNegativeSine ? -s : s;
}

long double UlpAt(long double x, int nDigits, int nMinExp)
{
    if (x == 0.0L || !std::isfinite(x))
        return std::ldexp(1.0L, nMinExp - (nDigits - 1));
    const int e = std::max(std::ilogb(x), nMinExp);
    // At a power of two above the subnormal range the number below lies half as far.
    const bool powerOfTwo = e > nMinExp && std::fabs(x) == std::ldexp(1.0L, e);
    return std::ldexp(1.0L, e - (nDigits - 1) - (powerOfTwo ? 1 : 0));
}

SineVote VoteTableSign(const double* pTrig)
{
    const DefaultFpEnvironment fpDefault;
    SineVote vote;
    int nearPositive = 0;
    int nearNegative = 0;
    for (int j = 1; j < kHalf; ++j) {
        const long double v = pTrig[kHalf + j];
        const long double s = ExactTrigValue(kHalf + j, false);
        const long double toPositive = std::fabs(v - s);
        const long double toNegative = std::fabs(v + s);
        if (toNegative < toPositive)
            ++vote.nNegative;
        else if (toPositive < toNegative)
            ++vote.nPositive;
        nearPositive += toPositive <= kSineFitTolerance ? 1 : 0;
        nearNegative += toNegative <= kSineFitTolerance ? 1 : 0;
    }
    vote.sign = vote.nNegative > vote.nPositive ? TableSign::negative : TableSign::positive;
    const int nearChosen = vote.sign == TableSign::negative ? nearNegative : nearPositive;
    vote.bFits = 2 * nearChosen >= kHalf - 1;
    return vote;
}

const char* DescribeTableSign(TableSign sign, bool bFits)
{
    if (!bFits)
        return sign == TableSign::negative
                   ? "(表の右半分は sin にも −sin にも合わない。近い方の −sin、負の指数のDFTと比べる)"
                   : "(表の右半分は sin にも −sin にも合わない。近い方の sin、正の指数のDFTと比べる)";
    return sign == TableSign::negative ? "(表の右半分は −sin なので、正確なDFTは負の指数 e^(−2πink/N) のもの)" : "";
}

TrigCheck CheckTrigTable(const double* pTrig) { return CheckTrigTable(pTrig, VoteTableSign(pTrig)); }

TrigCheck CheckTrigTable(const double* pTrig, const SineVote& vote)
{
    // In the default floating-point environment, whatever the process has set (fft/fpenv.h).
    const DefaultFpEnvironment fpDefault;
    TrigCheck c;
    c.bNegativeSine = vote.sign == TableSign::negative;
    c.bSineFits = vote.bFits;

    for (int n = 0; n < N; ++n) {
        TrigRow& r = c.rows[static_cast<std::size_t>(n)];
        r.nRow = n;
        r.dRead = pTrig[n];
        r.exact = ExactTrigValue(n, c.bNegativeSine);
        r.dUlpsSingle = Ulps(r.dRead, r.exact, 24, -126);
        r.dUlpsDouble = Ulps(r.dRead, r.exact, 53, -1022);
        r.bExactZero = r.exact == 0.0L;
        r.dAbsError = static_cast<double>(static_cast<long double>(r.dRead) - r.exact);
        if (r.dRead == static_cast<double>(static_cast<float>(r.exact)))
            ++c.nRoundedSingle;
        if (r.dRead == static_cast<double>(r.exact))
            ++c.nRoundedDouble;
        if (std::fabs(r.dUlpsSingle) <= 0.5)
            ++c.nWithinHalfSingle;
    }

    for (int j = 0; j < kHalf; ++j) {
        const long double cr = pTrig[j];
        const long double si = pTrig[kHalf + j];
        const double id = static_cast<double>(cr * cr + si * si - 1.0L);
        c.identity[static_cast<std::size_t>(j)] = id;
        // A NaN is the largest of all.
        if (std::isnan(id) ? !std::isnan(c.dLargestIdentity) : std::fabs(id) > std::fabs(c.dLargestIdentity)) {
            c.dLargestIdentity = id;
            c.nLargestIdentity = j;
        }
    }

    // The double ulps order the rows as the single ones do, with more resolution.
    auto size = [&c](int n) {
        const double u = c.rows[static_cast<std::size_t>(n)].dUlpsDouble;
        return std::isnan(u) ? HUGE_VAL : std::fabs(u);
    };
    for (int n = 0; n < N; ++n)
        c.worst[static_cast<std::size_t>(n)] = n;
    std::stable_sort(c.worst.begin(), c.worst.end(), [&size](int a, int b) { return size(a) > size(b); });
    return c;
}

} // namespace fft
