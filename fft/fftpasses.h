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
// and may provide Butterfly, FirstButterfly and ButterflyUse (a butterfly whose twiddle
// registers may serve as its temporaries, for a twiddle factor used for the last time):
// the same operations in instructions of its own.

#include <cstdint>

#include "fft/fftreference.h"

namespace fft::detail {

// The pipelined passes are written as small steps that must become one stretch of code; the
// compiler is told so, since it may otherwise keep a step that is used several times as a
// call, with the registers of both groups in memory.
#define TAVREL_FFT_INLINE __attribute__((always_inline))

namespace {

// A loop counter as the loop optimiser cannot follow it, for the table indexes formed from
// it. Where one loop reads the table at several strides of its counter (lo << 3, lo << 2,
// lo << 1 ...), GCC 12's induction-variable pass keeps one pointer and writes the other
// reads as a multiple of it minus a multiple of the table's address: an address with no
// base, which its later analysis takes for a read through a null pointer. A pass compiled
// so, where it is not inlined into the transform (at -O1 ... -O3 with -fno-inline, or
// wherever the compiler chooses not to), is then taken to have no effect, and its call is
// dropped: the last vector pass of the SSE2 and AVX-512 paths, whose one loop reads the
// twiddles of three stages.
// The counter seen through an empty asm has no known step, so every index is computed from
// it afresh (a shift and an add per read, beside the butterflies) and every read keeps the
// table as its base. Used in every loop that reads the table at more than one stride of its
// counter. A test builds the engine a second time with inlining off.
TAVREL_FFT_INLINE inline int Opaque(int counter)
{
    __asm__("" : "+r"(counter));
    return counter;
}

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

// The same butterfly where (wr, wi) are not needed afterwards: a path with ButterflyUse
// computes bi*wr and bi*wi into the twiddle registers, so that a pass needs two registers
// fewer.
template <class V>
inline void ButterflyLast(typename V::Reg& ar, typename V::Reg& ai, typename V::Reg& br, typename V::Reg& bi,
                          typename V::Reg wr, typename V::Reg wi)
{
    if constexpr (requires { V::ButterflyUse(ar, ai, br, bi, wr, wi); })
        V::ButterflyUse(ar, ai, br, bi, wr, wi);
    else
        Butterfly<V>(ar, ai, br, bi, wr, wi);
}

// Where vector q of the working arrays is kept, counted in vectors. The last pass works in
// place: it reads the W vectors q = W*qh + t (t = 0 ... W-1), whose transpose holds the
// outputs W*qh + LaneBitsPosition(l), and writes those outputs over them. So vector
// W*qh + t is kept at qh + t * kSize/W^2, the place of the outputs W*qh + t * kSize/W, and
// the working arrays can be the output arrays themselves. The place of q is the sum of the
// places of its bits, so the place of lo + (t << B) + (hi << (B+R)) is the sum of three.
template <int w>
constexpr int Slot(int q)
{
    return (q >> w) + (q & ((1 << w) - 1)) * (kSize >> (2 * w));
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
    static_assert(B + R >= V::kLog, "hi's bits lie above the lane bits");
    constexpr bool kFirst = B == 0;

    for (int loCount = 0; loCount < (1 << B); ++loCount) {
        // (The first pass has one lo, 0, and no stride to follow: its indexes stay constants.)
        const int lo = B == 0 ? 0 : Opaque(loCount);
        const int loSlot = Slot<V::kLog>(lo);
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
            // hi's bits lie above the lane bits, so its place is a multiple of hi; written so,
            // the compiler steps it instead of computing it.
            const int hiSlot = loSlot + (hi << (B + R - V::kLog));
#pragma GCC unroll 8
            for (int t = 0; t < kGroup; ++t) {
                const int at = kLanes * (hiSlot + Slot<V::kLog>(t << B));
                if constexpr (kFirst) {
                    const int q = lo + (t << B) + (hi << (B + R));
                    re[t] = V::Load(pInput + kLanes * (kBitReversal.index[q] >> V::kLog));
                    im[t] = V::Zero();
                } else {
                    re[t] = V::Load(fr + at);
                    im[t] = V::Load(fi + at);
                }
            }
#pragma GCC unroll 8
            for (int u = 0; u < R; ++u) {
#pragma GCC unroll 8
                for (int t = 0; t < kGroup; ++t) {
                    if ((t & (1 << u)) != 0)
                        continue;
                    const int c = t & ((1 << u) - 1);
                    if constexpr (kFirst && requires {
                                      V::FirstButterfly(re[t], im[t], re[t], im[t], wr[0], wi[0], wr[0], wi[0]);
                                  }) {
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
                const int at = kLanes * (hiSlot + Slot<V::kLog>(t << B));
                V::Store(fr + at, re[t]);
                V::Store(fi + at, im[t]);
            }
        }
    }
}

// The same two stages as VectorPass<V, B, 2>, software pipelined: the first stage of one
// group runs beside the second stage (and the stores) of the group before it, so that the
// processor always has butterflies whose operands are ready. Each butterfly is the same as in
// VectorPass; only the order in which independent butterflies run differs. The groups run in
// sequences of n in which the places of a group step by the same amount: for every lo over hi
// (so that the twiddles stay), or, where there is no hi, for every b = lo mod W over
// lo = b + W*g. Twiddles are broadcast for each butterfly, since the registers hold two
// groups. Written as steps of a struct rather than lambdas, with every loop over registers
// unrolled: the compiler then keeps both groups in registers at every optimisation level.
template <class V, int B>
struct Radix4Pipeline {
    using Reg = typename V::Reg;
    static constexpr int w = V::kLog;
    static constexpr int kLanes = 1 << w;
    static constexpr int kLoCount = 1 << B;
    static constexpr int kHiCount = 1 << (kStages - w - B - 2);
    static_assert(B > 0 && B + 2 <= kStages - w, "the first pass reads the input and is never pipelined");
    static_assert(B >= w, "lo's lane bits stay those of b");
    static constexpr bool kOverHi = kHiCount > 1;
    static constexpr int kSequences = kOverHi ? kLoCount : kLanes;
    static constexpr int n = kOverHi ? kHiCount : kLoCount / kLanes;
    static_assert(n >= 2, "a pipeline needs two groups");
    static constexpr int kStep = kOverHi ? 1 << (B + 2 - w) : 1;

    // Group g of sequence b: its lo, and the place of its vector t (the place of b plus g
    // steps plus that of t).
    TAVREL_FFT_INLINE static int Lo(int b, int g) { return kOverHi ? Opaque(b) : Opaque(b + kLanes * g); }
    TAVREL_FFT_INLINE static int At(int b, int g, int t) { return kLanes * (Slot<w>(b) + g * kStep + Slot<w>(t << B)); }

    // The first stage of group g for the pair (t, t + 1).
    TAVREL_FFT_INLINE static void First(const double* pTable, double* fr, double* fi, int b, int g, int t, Reg* re,
                                        Reg* im)
    {
        re[t] = V::Load(fr + At(b, g, t));
        im[t] = V::Load(fi + At(b, g, t));
        re[t + 1] = V::Load(fr + At(b, g, t + 1));
        im[t + 1] = V::Load(fi + At(b, g, t + 1));
        const int p = Lo(b, g) << (kStages - 1 - B);
        ButterflyLast<V>(re[t], im[t], re[t + 1], im[t + 1], V::Broadcast(pTable[p]), V::Broadcast(pTable[p + kHalf]));
    }
    // The second stage of group g for the pair (c, c + 2), whose vectors are then stored.
    TAVREL_FFT_INLINE static void Second(const double* pTable, double* fr, double* fi, int b, int g, int c, Reg* re,
                                         Reg* im)
    {
        const int p = (Lo(b, g) + (c << B)) << (kStages - 2 - B);
        ButterflyLast<V>(re[c], im[c], re[c + 2], im[c + 2], V::Broadcast(pTable[p]), V::Broadcast(pTable[p + kHalf]));
        V::Store(fr + At(b, g, c), re[c]);
        V::Store(fi + At(b, g, c), im[c]);
        V::Store(fr + At(b, g, c + 2), re[c + 2]);
        V::Store(fi + At(b, g, c + 2), im[c + 2]);
    }
    // Group g into (nextRe, nextIm) beside the end of group g - 1 in (re, im).
    TAVREL_FFT_INLINE static void Step(const double* pTable, double* fr, double* fi, int b, int g, Reg* re, Reg* im,
                                       Reg* nextRe, Reg* nextIm)
    {
        First(pTable, fr, fi, b, g, 0, nextRe, nextIm);
        Second(pTable, fr, fi, b, g - 1, 0, re, im);
        First(pTable, fr, fi, b, g, 2, nextRe, nextIm);
        Second(pTable, fr, fi, b, g - 1, 1, re, im);
    }
};

template <class V, int B>
void PipelinedPass(const double* pTable, double* fr, double* fi)
{
    using P = Radix4Pipeline<V, B>;
    for (int b = 0; b < P::kSequences; ++b) {
        typename P::Reg re[4];
        typename P::Reg im[4];
        P::First(pTable, fr, fi, b, 0, 0, re, im);
        P::First(pTable, fr, fi, b, 0, 2, re, im);
        for (int g = 1; g < P::n; ++g) {
            typename P::Reg nextRe[4];
            typename P::Reg nextIm[4];
            P::Step(pTable, fr, fi, b, g, re, im, nextRe, nextIm);
#pragma GCC unroll 4
            for (int t = 0; t < 4; ++t) {
                re[t] = nextRe[t];
                im[t] = nextIm[t];
            }
        }
        P::Second(pTable, fr, fi, b, P::n - 1, 0, re, im);
        P::Second(pTable, fr, fi, b, P::n - 1, 1, re, im);
    }
}

// A step of a plan: R stages in one pass, in the order of VectorPass or pipelined.
template <int R>
struct InOrder {
    static constexpr int kR = R;
    static constexpr bool kPipelined = false;
};
template <int R>
struct Pipelined {
    static_assert(R == 2, "pipelined passes are radix-4 passes");
    static constexpr int kR = R;
    static constexpr bool kPipelined = true;
};

// The vector passes of a plan, for consecutive bit ranges from bit B on.
template <class V, int B, class Step, class... Rest>
void VectorPasses(const double* pInput, const double* pTable, double* fr, double* fi)
{
    if constexpr (Step::kPipelined)
        PipelinedPass<V, B>(pTable, fr, fi);
    else
        VectorPass<V, B, Step::kR>(pInput, pTable, fr, fi);
    if constexpr (sizeof...(Rest) > 0)
        VectorPasses<V, B + Step::kR, Rest...>(pInput, pTable, fr, fi);
    else
        static_assert(B + Step::kR == kStages - V::kLog, "the plan covers every bit of the vector index");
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
// qh * W, kept at places qh + t * kSize/W^2): after the transpose, vector l holds in lane t
// the position base + t + LaneBitsPosition(l). Stage 11-w+u acts on position bit 10-w+u,
// which is bit j = w-1-u of l; its r runs over W consecutive values from r0 = base plus the
// position bits of l below it, so its twiddles are the table entries r * 2^j, stride 2^j
// apart. The outputs of vector l are the positions base + LaneBitsPosition(l) ... + W-1: the
// places the block was read from, so fr and fi may be pReal and pImag.
template <class V>
struct Lanes {
    using Reg = typename V::Reg;
    static constexpr int w = V::kLog;
    static constexpr int kLanes = 1 << w;
    static constexpr int kBlocks = 1 << (kStages - 2 * w);

    // The W vectors of block qh from one working array, transposed.
    TAVREL_FFT_INLINE static void Load(const double* f, int qh, Reg* v)
    {
#pragma GCC unroll 8
        for (int t = 0; t < kLanes; ++t)
            v[t] = V::Load(f + kLanes * (qh + t * kBlocks));
        V::Transpose(v);
    }
    // Lane stage u of block qh for the vectors l whose bits above j (the stages already
    // done) are those of c: the butterflies between l and l + 2^j all use the twiddles of
    // r0 = base plus the position bits of c, loaded once.
    TAVREL_FFT_INLINE static void Stage(const double* pTable, int qh, int u, int c, Reg* re, Reg* im)
    {
        const int j = w - 1 - u;
        const int stride = 1 << j;
        // Position bits 10-w ... 9-w+u, the stages already done, are lane bits w-1 ... j+1.
        // With two lane stages or more, a block reads the table at as many strides of qh.
        int r0 = (w >= 2 ? Opaque(qh) : qh) << w;
        for (int v = 0; v < u; ++v)
            if ((c & (1 << (w - 1 - v))) != 0)
                r0 += 1 << (kStages - w + v);
        const int p = r0 * stride;
        const Reg wr = V::LoadStrided(pTable + p, stride);
        const Reg wi = V::LoadStrided(pTable + kHalf + p, stride);
        // l = c + m for the m below 2^j: those butterflies share (wr, wi). Contiguous twiddles
        // (the last stage) are best read by the butterfly itself from the table.
#pragma GCC unroll 8
        for (int m = 0; m < stride; ++m) {
            const int l = c + m;
            if (m + 1 < stride || stride == 1)
                Butterfly<V>(re[l], im[l], re[l + stride], im[l + stride], wr, wi);
            else
                ButterflyLast<V>(re[l], im[l], re[l + stride], im[l + stride], wr, wi);
        }
    }
    // Lane stages 0 ... w-2 of block qh (all but the last).
    TAVREL_FFT_INLINE static void EarlyStages(const double* pTable, int qh, Reg* re, Reg* im)
    {
#pragma GCC unroll 8
        for (int u = 0; u < w - 1; ++u)
#pragma GCC unroll 8
            for (int g = 0; g < (1 << u); ++g)
                Stage(pTable, qh, u, g * (2 << (w - 1 - u)), re, im);
    }
    // Real, imaginary and power of vector l of block qh: the output loop of the textbook.
    TAVREL_FFT_INLINE static void Output(int qh, int l, Reg re, Reg im, double* pReal, double* pImag, double* pPower)
    {
        const int n = (qh << w) + LaneBitsPosition<kLanes>(l);
        V::Store(pReal + n, re);
        V::Store(pImag + n, im);
        V::Store(pPower + n, V::Add(V::Mul(re, re), V::Mul(im, im)));
    }
    // The last stage's butterflies between vectors l and l + 1 for l = 2k, k in [from, to),
    // and the outputs of both.
    template <int from, int to>
    TAVREL_FFT_INLINE static void LastStage(const double* pTable, int qh, Reg* re, Reg* im, double* pReal,
                                            double* pImag, double* pPower)
    {
#pragma GCC unroll 8
        for (int k = from; k < to; ++k) {
            Stage(pTable, qh, w - 1, 2 * k, re, im);
            Output(qh, 2 * k, re[2 * k], im[2 * k], pReal, pImag, pPower);
            Output(qh, 2 * k + 1, re[2 * k + 1], im[2 * k + 1], pReal, pImag, pPower);
        }
    }
    // The pipelined pass's step: block qh into (nextRe, nextIm) beside the last stage and
    // the outputs of block qh - 1 in (re, im).
    TAVREL_FFT_INLINE static void Step(const double* pTable, const double* fr, const double* fi, int qh, Reg* re,
                                       Reg* im, Reg* nextRe, Reg* nextIm, double* pReal, double* pImag, double* pPower)
    {
        constexpr int kHalfPairs = kLanes / 4; // last-stage pairs done beside the real parts
        Load(fr, qh, nextRe);
        LastStage<0, kHalfPairs>(pTable, qh - 1, re, im, pReal, pImag, pPower);
        Load(fi, qh, nextIm);
        LastStage<kHalfPairs, kLanes / 2>(pTable, qh - 1, re, im, pReal, pImag, pPower);
        EarlyStages(pTable, qh, nextRe, nextIm);
    }
};

template <class V>
void LanePass(const double* pTable, const double* fr, const double* fi, double* pReal, double* pImag, double* pPower)
{
    using L = Lanes<V>;
    for (int qh = 0; qh < L::kBlocks; ++qh) {
        typename L::Reg re[L::kLanes];
        typename L::Reg im[L::kLanes];
        L::Load(fr, qh, re);
        L::Load(fi, qh, im);
        if constexpr (L::w == 0) {
            L::Output(qh, 0, re[0], im[0], pReal, pImag, pPower);
        } else {
            L::EarlyStages(pTable, qh, re, im);
            L::template LastStage<0, L::kLanes / 2>(pTable, qh, re, im, pReal, pImag, pPower);
        }
    }
}

// The same pass software pipelined: block qh is loaded, transposed and put through all lane
// stages but the last beside the last stage and the output of block qh - 1. Each block still
// reads its places before it writes them, and no block writes the places of another. Two
// register sets take turns, so that nothing is copied between them.
template <class V>
void PipelinedLanePass(const double* pTable, const double* fr, const double* fi, double* pReal, double* pImag,
                       double* pPower)
{
    using L = Lanes<V>;
    static_assert(L::w >= 1 && L::kBlocks % 2 == 0, "blocks of lane stages go in twos");
    typename L::Reg re[L::kLanes];
    typename L::Reg im[L::kLanes];
    typename L::Reg nextRe[L::kLanes];
    typename L::Reg nextIm[L::kLanes];
    L::Load(fr, 0, re);
    L::Load(fi, 0, im);
    L::EarlyStages(pTable, 0, re, im);
    for (int qh = 1; qh < L::kBlocks - 1; qh += 2) {
        L::Step(pTable, fr, fi, qh, re, im, nextRe, nextIm, pReal, pImag, pPower);
        L::Step(pTable, fr, fi, qh + 1, nextRe, nextIm, re, im, pReal, pImag, pPower);
    }
    L::Step(pTable, fr, fi, L::kBlocks - 1, re, im, nextRe, nextIm, pReal, pImag, pPower);
    L::template LastStage<0, L::kLanes / 2>(pTable, L::kBlocks - 1, nextRe, nextIm, pReal, pImag, pPower);
}

// True when [a, a + kSize) and [b, b + kSize) overlap.
inline bool Overlap(const double* a, const double* b)
{
    const auto x = reinterpret_cast<std::uintptr_t>(a);
    const auto y = reinterpret_cast<std::uintptr_t>(b);
    constexpr std::uintptr_t bytes = kSize * sizeof(double);
    return x < y + bytes && y < x + bytes;
}

// True when two outputs overlap in part: one starts inside the other.
inline bool OverlapInPart(const double* a, const double* b) { return a != b && Overlap(a, b); }

// The whole transform by vector type V, a plan of vector passes and the last pass in order
// or pipelined. The working arrays are the real and imaginary outputs themselves (fewer
// lines for the cache to hold), unless they share storage with each other, the input
// samples or the power: then they are local arrays, and the last pass writes the outputs
// from them. Outputs that are one array or apart end as the loops leave them (the last
// pass writes real, imaginary and power of each position in that order); outputs that
// overlap in part are handled by RunAnyLayout.
template <class V, bool kPipelinedLast, class... Plan>
void RunSeparate(const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower)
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
    // (An output over the table is safe now: the table read from here on is the copy.)
    const bool inPlace = !Overlap(pReal, pImag) && !Overlap(pReal, pInput) && !Overlap(pImag, pInput) &&
                         !Overlap(pReal, pPower) && !Overlap(pImag, pPower);
    double* workReal = inPlace ? pReal : fr;
    double* workImag = inPlace ? pImag : fi;
    VectorPasses<V, 0, Plan...>(pInput, table, workReal, workImag);
    if constexpr (kPipelinedLast)
        PipelinedLanePass<V>(table, workReal, workImag, pReal, pImag, pPower);
    else
        LanePass<V>(table, workReal, workImag, pReal, pImag, pPower);
}

// The transform for any layout of the outputs. Where one output starts inside another (the
// imaginary parts one double after the real ones), what the memory ends holding depends on
// the order of the writes: the loops write real, imaginary and power of position 0, then of
// position 1, and so on. Then the spectrum is made in local arrays and written out in that
// same order.
template <class V, bool kPipelinedLast, class... Plan>
void Run(const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower)
{
    if (!OverlapInPart(pReal, pImag) && !OverlapInPart(pReal, pPower) && !OverlapInPart(pImag, pPower)) {
        RunSeparate<V, kPipelinedLast, Plan...>(pInput, pTrig, pReal, pImag, pPower);
        return;
    }
    alignas(64) double re[kSize];
    alignas(64) double im[kSize];
    alignas(64) double pw[kSize];
    RunSeparate<V, kPipelinedLast, Plan...>(pInput, pTrig, re, im, pw);
    for (int n = 0; n < kSize; ++n) {
        pReal[n] = re[n];
        pImag[n] = im[n];
        pPower[n] = pw[n];
    }
}

} // namespace
} // namespace fft::detail
