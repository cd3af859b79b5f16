#include "fft/widereference.h"

#include <array>
#include <cmath>
#include <limits>

#include <mpfr.h>

#include "fft/fpenv.h"

namespace fft {

namespace {
constexpr int N = kSize;
constexpr mpfr_rnd_t kNearest = MPFR_RNDN;

// A set of MPFR numbers of kWideBits bits, cleared with the set.
class WideArray {
public:
    explicit WideArray(int n) : m_values(static_cast<std::size_t>(n))
    {
        for (mpfr_t& v : m_values)
            mpfr_init2(v, kWideBits);
    }
    ~WideArray()
    {
        for (mpfr_t& v : m_values)
            mpfr_clear(v);
    }
    WideArray(const WideArray&) = delete;
    WideArray& operator=(const WideArray&) = delete;
    mpfr_ptr operator[](int i) { return m_values[static_cast<std::size_t>(i)]; }

private:
    std::vector<mpfr_t> m_values;
};

// A number of kWideBits bits is two 64-bit limbs of significand: x = (d1 + d0 / 2^64) *
// 2^(e - 64), with d1's top bit set. Each limb is exactly a long double (64 bits of
// significand), so x is hi + lo with hi = d1 * 2^(e - 64) and lo = d0 * 2^(e - 128), read
// without arithmetic. Zero, NaN and the infinities are their own long double.
static_assert(kWideBits == 128 && sizeof(mp_limb_t) == 8 && std::numeric_limits<long double>::digits == 64,
              "a 128-bit number is two 64-bit limbs, each a long double");
WideValue Split(mpfr_srcptr x, mpfr_ptr)
{
    WideValue w;
    if (!mpfr_regular_p(x)) {
        w.hi = mpfr_get_ld(x, kNearest);
        return w;
    }
    const auto* limbs = static_cast<const mp_limb_t*>(mpfr_custom_get_significand(x));
    const long e = mpfr_custom_get_exp(x);
    const long double sign = mpfr_signbit(x) ? -1.0L : 1.0L;
    w.hi = sign * std::ldexp(static_cast<long double>(limbs[1]), static_cast<int>(e - 64));
    w.lo = sign * std::ldexp(static_cast<long double>(limbs[0]), static_cast<int>(e - 128));
    return w;
}

void Join(mpfr_ptr x, const WideValue& w, mpfr_ptr scratch)
{
    mpfr_set_ld(x, w.hi, kNearest);
    mpfr_set_ld(scratch, w.lo, kNearest);
    mpfr_add(x, x, scratch, kNearest);
}

// cos(2*pi*p/1024) and sin(2*pi*p/1024) for p = 0 ... 511, to kWideBits bits, made once.
struct ExactTwiddles {
    std::array<WideValue, kHalf> cosine{};
    std::array<WideValue, kHalf> sine{};
    ExactTwiddles()
    {
        WideArray t(3);
        for (int p = 0; p < kHalf; ++p) {
            // mpfr_cosu(x, p, u) is cos(2*pi*p/u), correctly rounded: exactly 0 and 1 where
            // the angle is a multiple of a quarter turn.
            mpfr_set_si(t[0], p, kNearest);
            mpfr_cosu(t[1], t[0], N, kNearest);
            cosine[static_cast<std::size_t>(p)] = Split(t[1], t[2]);
            mpfr_sinu(t[1], t[0], N, kNearest);
            sine[static_cast<std::size_t>(p)] = Split(t[1], t[2]);
        }
    }
};

const ExactTwiddles& Exact()
{
    static const ExactTwiddles twiddles;
    return twiddles;
}
} // namespace

WideSteps WideButterflies(const double* pInput, const double* pTrig, TableSign sign, bool bAllSteps)
{
    const DefaultFpEnvironment fpDefault;
    WideSteps out;
    out.nSteps = bAllSteps ? kStages + 1 : 1;
    out.re.resize(static_cast<std::size_t>(out.nSteps) * N);
    out.im.resize(static_cast<std::size_t>(out.nSteps) * N);

    // The twiddle factors in the table's layout: cosines in 0 ... 511, sines after them.
    WideArray tab(N);
    WideArray scratch(4);
    if (pTrig != nullptr) {
        for (int n = 0; n < N; ++n)
            mpfr_set_d(tab[n], pTrig[n], kNearest); // exact: a double has 53 bits
    } else {
        const ExactTwiddles& exact = Exact();
        for (int p = 0; p < kHalf; ++p) {
            Join(tab[p], exact.cosine[static_cast<std::size_t>(p)], scratch[0]);
            Join(tab[kHalf + p], exact.sine[static_cast<std::size_t>(p)], scratch[0]);
            if (sign == TableSign::negative)
                mpfr_neg(tab[kHalf + p], tab[kHalf + p], kNearest);
        }
    }

    WideArray re(N);
    WideArray im(N);
    for (int n = 0; n < N; ++n) {
        mpfr_set_d(re[n], pInput[n], kNearest);
        mpfr_set_zero(im[n], 1);
    }
    auto keep = [&](int step) {
        for (int n = 0; n < N; ++n) {
            out.re[WideSteps::Index(step, n)] = Split(re[n], scratch[0]);
            out.im[WideSteps::Index(step, n)] = Split(im[n], scratch[0]);
        }
    };
    // The bit reversal of fft/fftreference.cpp.
    int j = 0;
    for (int i = 0; i < N - 1; ++i) {
        if (i < j) {
            mpfr_swap(re[i], re[j]);
            mpfr_swap(im[i], im[j]);
        }
        int k = kHalf;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
    if (bAllSteps)
        keep(0);
    mpfr_ptr tr = scratch[1];
    mpfr_ptr ti = scratch[2];
    for (int s = 1; s <= kStages; ++s) {
        const int m = 1 << s;
        const int h = m / 2;
        for (int r = 0; r < h; ++r) {
            const int p = (N / m) * r;
            mpfr_ptr wr = tab[p];
            mpfr_ptr wi = tab[p + kHalf];
            for (int k = r; k < N; k += m) {
                // t = f[k + h] * w, each part with one rounding; then the sum and difference.
                mpfr_fmms(tr, re[k + h], wr, im[k + h], wi, kNearest);
                mpfr_fmma(ti, re[k + h], wi, im[k + h], wr, kNearest);
                mpfr_sub(re[k + h], re[k], tr, kNearest);
                mpfr_add(re[k], re[k], tr, kNearest);
                mpfr_sub(im[k + h], im[k], ti, kNearest);
                mpfr_add(im[k], im[k], ti, kNearest);
            }
        }
        if (bAllSteps)
            keep(s);
    }
    if (!bAllSteps)
        keep(0);
    return out;
}

void CorrectlyRoundedTable(TableSign sign, double* pTable)
{
    const DefaultFpEnvironment fpDefault;
    mpfr_t angle, value;
    mpfr_init2(angle, 64);
    mpfr_init2(value, std::numeric_limits<double>::digits);
    for (int p = 0; p < kHalf; ++p) {
        mpfr_set_si(angle, p, kNearest);
        mpfr_cosu(value, angle, N, kNearest);
        pTable[p] = mpfr_get_d(value, kNearest); // exact: value has 53 bits
        mpfr_sinu(value, angle, N, kNearest);
        pTable[kHalf + p] = sign == TableSign::negative ? -mpfr_get_d(value, kNearest) : mpfr_get_d(value, kNearest);
    }
    mpfr_clear(angle);
    mpfr_clear(value);
}

long double WideDifference(double xr, double xi, const WideValue& rr, const WideValue& ri)
{
    // x - hi is exact where x and hi are near each other (within a factor of two), which is
    // where the difference is small; the low part then comes off with one rounding.
    const long double dr = (static_cast<long double>(xr) - rr.hi) - rr.lo;
    const long double di = (static_cast<long double>(xi) - ri.hi) - ri.lo;
    return std::hypot(dr, di);
}

long double WideModulus(const WideValue& rr, const WideValue& ri) { return std::hypot(rr.hi + rr.lo, ri.hi + ri.lo); }

} // namespace fft
