#pragma once
// The passes of the transform engine (see fftengine.h for how they map to the textbook
// loops), written once for any vector type V and compiled by each path's own source file with
// that path's instruction set. Everything here has internal linkage, so code compiled for
// AVX2 in one file can never stand in for the same code compiled for the baseline in another.
//
// The AVX2 and AVX-512 sources include this header inside a region compiled for their
// instruction set (see fftpaths.h), after every header it needs, so that none of those is
// compiled for that instruction set.
//
// A vector type V provides:
//   Reg                        the register type, holding W = 2^kLog doubles
//   kLog                       log2 of the lane count
//   Load(p), Store(p, v)       W consecutive doubles, any alignment
//   Broadcast(x), Zero()       every lane x, every lane +0.0
//   Add(a, b), Sub(a, b), Mul(a, b)
//                              lane-wise a + b, a - b, a * b, each rounded on its own; where
//                              both are NaN the result is a's (quieted)
//   LoadStrided(p, s)          lanes p[0], p[s], ..., p[(W-1)*s]; reads no further than
//                              p[W*s - 1]
//   Transpose(v)               v[0 .. W-1] as a W x W matrix: lane l of v[t] goes to lane t
//                              of v[l]

#include <cstdint>

#include "view/fftreference.h"

namespace fft::detail {

namespace {

// The 10-bit reversal of every position, computed by the compiler.
struct BitReversal {
    unsigned short index[kSize];
};
constexpr BitReversal MakeBitReversal()
{
    BitReversal r{};
    for (int i = 0; i < kSize; ++i) {
        int rev = 0;
        for (int b = 0; b < kStages; ++b)
            rev |= ((i >> b) & 1) << (kStages - 1 - b);
        r.index[i] = static_cast<unsigned short>(rev);
    }
    return r;
}
constexpr BitReversal kBitReversal = MakeBitReversal();

// One round of a W x W transpose exchanges bit b of the vector index with bit b of the lane
// index: the pair of vectors (lo, hi) whose indexes differ in bit b becomes a new pair, each
// lane taken from lo (sources 0 .. W-1) or hi (sources W .. 2W-1). Lane l of the new lo (or
// hi) comes from source ExchangeSource(w, b, hi, l). log2(W) rounds make the transpose.
constexpr int ExchangeSource(int w, int b, bool upper, int lane)
{
    const int bit = 1 << b;
    const int lanes = 1 << w;
    if (!upper)
        return (lane & bit) != 0 ? lanes + (lane ^ bit) : lane;
    return (lane & bit) != 0 ? lanes + lane : (lane ^ bit);
}

// The butterfly of the textbook loops on W butterflies at once: (ar, ai) is the upper
// element at k, (br, bi) the lower one at k + h, (wr, wi) the twiddle factor.
template <class V>
inline void Butterfly(typename V::Reg& ar, typename V::Reg& ai, typename V::Reg& br, typename V::Reg& bi,
                      typename V::Reg wr, typename V::Reg wi)
{
    using Reg = typename V::Reg;
    if constexpr (requires { V::Butterfly(ar, ai, br, bi, wr, wi); }) {
        // The path's own instructions for these same operations (see its source).
        V::Butterfly(ar, ai, br, bi, wr, wi);
        return;
    }
    const Reg tr = V::Sub(V::Mul(br, wr), V::Mul(bi, wi));
    const Reg ti = V::Add(V::Mul(br, wi), V::Mul(bi, wr));
    const Reg sumReal = V::Add(ar, tr);
    br = V::Sub(ar, tr);
    ar = sumReal;
    const Reg sumImag = V::Add(ai, ti);
    bi = V::Sub(ai, ti);
    ai = sumImag;
}

// Stages B+1 ... B+R, which act on bits B ... B+R-1 of the vector index q, in one pass. A
// group holds the 2^R vectors whose q differ only in those bits: q = lo + (t << B) + (hi <<
// (B+R)), t = 0 ... 2^R-1. Stage B+1+u pairs t and t + 2^u (bit u of t clear) with r = lo +
// (c << B), c = t mod 2^u, and p = r << (9-B-u). Twiddles depend on lo and c only, so they
// are broadcast once per lo and serve every hi. The first pass (B = 0) reads the input in
// bit-reversed order instead of the working arrays, with zero imaginary parts.
template <class V, int B, int R>
void VectorPass(const double* pInput, const double* pTable, double* fr, double* fi)
{
    using Reg = typename V::Reg;
    constexpr int kLanes = 1 << V::kLog;
    constexpr int kQBits = kStages - V::kLog;
    constexpr int kGroup = 1 << R;
    static_assert(B + R <= kQBits, "a vector pass acts on bits of the vector index only");
    constexpr bool kFirst = B == 0;

    for (int lo = 0; lo < (1 << B); ++lo) {
        Reg wr[kGroup - 1];
        Reg wi[kGroup - 1];
#pragma GCC unroll 8
        for (int u = 0; u < R; ++u) {
#pragma GCC unroll 8
            for (int c = 0; c < (1 << u); ++c) {
                const int p = (lo + (c << B)) << (kStages - 1 - B - u);
                wr[(1 << u) - 1 + c] = V::Broadcast(pTable[p]);
                wi[(1 << u) - 1 + c] = V::Broadcast(pTable[p + kHalf]);
            }
        }
        // In the first stage every imaginary part is still zero and every butterfly has the
        // table's values at 0, so the products bi*wi and bi*wr are the same two products
        // 0*wi and 0*wr in every butterfly: a path with FirstButterfly has them computed here
        // once, and they are rounded, NaN and all, exactly as each butterfly would round them.
        [[maybe_unused]] const Reg zeroWi = V::Mul(V::Zero(), wi[0]);
        [[maybe_unused]] const Reg zeroWr = V::Mul(V::Zero(), wr[0]);
        for (int hi = 0; hi < (1 << (kQBits - B - R)); ++hi) {
            Reg re[kGroup];
            Reg im[kGroup];
#pragma GCC unroll 8
            for (int t = 0; t < kGroup; ++t) {
                const int q = lo + (t << B) + (hi << (B + R));
                if constexpr (kFirst) {
                    re[t] = V::Load(pInput + kLanes * (kBitReversal.index[q] >> V::kLog));
                    im[t] = V::Zero();
                } else {
                    re[t] = V::Load(fr + kLanes * q);
                    im[t] = V::Load(fi + kLanes * q);
                }
            }
#pragma GCC unroll 8
            for (int u = 0; u < R; ++u) {
#pragma GCC unroll 8
                for (int t = 0; t < kGroup; ++t) {
                    if ((t & (1 << u)) != 0)
                        continue;
                    const int c = t & ((1 << u) - 1);
                    if constexpr (kFirst && requires { V::FirstButterfly(re[t], im[t], re[t], im[t], wr[0], wi[0], wr[0], wi[0]); }) {
                        if (u == 0) {
                            V::FirstButterfly(re[t], im[t], re[t + 1], im[t + 1], wr[0], wi[0], zeroWi, zeroWr);
                            continue;
                        }
                    }
                    Butterfly<V>(re[t], im[t], re[t + (1 << u)], im[t + (1 << u)], wr[(1 << u) - 1 + c],
                                 wi[(1 << u) - 1 + c]);
                }
            }
#pragma GCC unroll 8
            for (int t = 0; t < kGroup; ++t) {
                const int q = lo + (t << B) + (hi << (B + R));
                V::Store(fr + kLanes * q, re[t]);
                V::Store(fi + kLanes * q, im[t]);
            }
        }
    }
}

// The vector passes of a plan: radix exponents R0, R1, ... for consecutive bit ranges.
template <class V, int B, int R, int... Rest>
void VectorPasses(const double* pInput, const double* pTable, double* fr, double* fi)
{
    VectorPass<V, B, R>(pInput, pTable, fr, fi);
    if constexpr (sizeof...(Rest) > 0)
        VectorPasses<V, B + R, Rest...>(pInput, pTable, fr, fi);
    else
        static_assert(B + R == kStages - V::kLog, "the plan covers every bit of the vector index");
}

// The position bits that lane bits of a transposed vector index l stand for: bit j of l is
// position bit 9-j.
template <int W>
constexpr int LaneBitsPosition(int l)
{
    int offset = 0;
    for (int j = 0; (1 << j) < W; ++j)
        if ((l & (1 << j)) != 0)
            offset += 1 << (kStages - 1 - j);
    return offset;
}

// The last w stages and the output. A block is W consecutive vectors q = base + t (base =
// qh * W): after the transpose, vector l holds in lane t the position base + t +
// LaneBitsPosition(l). Stage 11-w+u acts on position bit 10-w+u, which is bit j = w-1-u of
// l; its r runs over W consecutive values from r0 = base plus the position bits of l below
// it, so its twiddles are the table entries r * 2^j, stride 2^j apart.
template <class V>
void LanePass(const double* pTable, const double* fr, const double* fi, double* pReal, double* pImag,
              double* pPower)
{
    using Reg = typename V::Reg;
    constexpr int w = V::kLog;
    constexpr int kLanes = 1 << w;
    constexpr int kQBits = kStages - w;

    for (int qh = 0; qh < (1 << (kQBits - w)); ++qh) {
        const int base = qh << w;
        Reg re[kLanes];
        Reg im[kLanes];
#pragma GCC unroll 8
        for (int t = 0; t < kLanes; ++t) {
            re[t] = V::Load(fr + kLanes * (base + t));
            im[t] = V::Load(fi + kLanes * (base + t));
        }
        V::Transpose(re);
        V::Transpose(im);
#pragma GCC unroll 8
        for (int u = 0; u < w; ++u) {
            const int j = w - 1 - u;
            const int stride = 1 << j;
#pragma GCC unroll 8
            for (int l = 0; l < kLanes; ++l) {
                if ((l & stride) != 0)
                    continue;
                // Position bits 10-w ... 9-w+u, the stages already done, are lane bits w-1 ... j+1.
                int r0 = base;
                for (int v = 0; v < u; ++v)
                    if ((l & (1 << (w - 1 - v))) != 0)
                        r0 += 1 << (kQBits + v);
                const int p = r0 * stride;
                const Reg wr = V::LoadStrided(pTable + p, stride);
                const Reg wi = V::LoadStrided(pTable + kHalf + p, stride);
                Butterfly<V>(re[l], im[l], re[l + stride], im[l + stride], wr, wi);
            }
        }
#pragma GCC unroll 8
        for (int l = 0; l < kLanes; ++l) {
            const int n = base + LaneBitsPosition<kLanes>(l);
            V::Store(pReal + n, re[l]);
            V::Store(pImag + n, im[l]);
            V::Store(pPower + n, V::Add(V::Mul(re[l], re[l]), V::Mul(im[l], im[l])));
        }
    }
}

// True when [a, a + kSize) and [b, b + kSize) overlap.
inline bool Overlap(const double* a, const double* b)
{
    const auto x = reinterpret_cast<std::uintptr_t>(a);
    const auto y = reinterpret_cast<std::uintptr_t>(b);
    constexpr std::uintptr_t bytes = kSize * sizeof(double);
    return x < y + bytes && y < x + bytes;
}

// The whole transform by vector type V and a plan of vector passes.
template <class V, int... Plan>
void Run(const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower)
{
    alignas(64) double fr[kSize];
    alignas(64) double fi[kSize];
    alignas(64) double tableCopy[kSize];
    // The last pass reads the table while it writes the outputs: an output over the table
    // would change twiddles still to be read, so then the table is copied first.
    const double* table = pTrig;
    if (Overlap(pTrig, pReal) || Overlap(pTrig, pImag) || Overlap(pTrig, pPower)) {
        for (int n = 0; n < kSize; ++n)
            tableCopy[n] = pTrig[n];
        table = tableCopy;
    }
    VectorPasses<V, 0, Plan...>(pInput, table, fr, fi);
    LanePass<V>(table, fr, fi, pReal, pImag, pPower);
}

} // namespace
} // namespace fft::detail
