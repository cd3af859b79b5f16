#pragma once
// The transform at full speed. EngineFft computes exactly what the textbook loops of
// ReferenceFft compute, bit for bit on every input (NaN, infinities, subnormals, signed zeros,
// any table), but with the butterflies of a stage run side by side in SIMD lanes and several
// stages done in one pass over the data held in registers.
//
// Why the bits stay the same. The textbook loops fix what each butterfly computes,
//     tr = br*wr - bi*wi,  ti = br*wi + bi*wr,
//     ar' = ar + tr,  br' = ar - tr,  ai' = ai + ti,  bi' = ai - ti,
// each product and sum rounded on its own, and which (wr, wi) = (T[p], T[p + 512]) a butterfly
// uses. They do not fix the order in which the 512 independent butterflies of a stage run,
// and nothing else may change a bit. So every pass here performs those same ten operations
// per butterfly (or takes a product already computed from the same operands), on the same
// operands, in the same stage order; only the schedule differs:
// - No fused multiply-add and no reassociation: every source of the engine is compiled with
//   contraction off (a test reads the build lines, another the object code).
// - The multiplication by the table's values is never skipped, not even at r = 0 where a
//   table from a file is expected to hold 1 and 0: whatever it holds (Inf, NaN, -0) spreads
//   as in the loops.
// - A product that is the same in many butterflies may be computed once: in stage 1 every
//   imaginary part is still +0 and every butterfly uses (T[0], T[512]), so bi*wi and bi*wr
//   are the same two products 0*T[512] and 0*T[0] throughout (NaN included); the SSE2 and AVX2
//   paths compute them once per transform and do the other eight operations as written.
// - Where two NaNs meet in a sum or a product, x86 returns the first operand's. The
//   reference loops pin every sum and product to the written operand order
//   (fft/fftorder.h), and so does every path here (the vector sums and products are in
//   inline assembly, so the compiler cannot swap their operands): even NaN bits agree.
//
// How the passes map to the loops. Number the positions of the working arrays after the
// bit-reversal permutation i = i9 ... i1 i0 (10 bits). Stage s of the loops pairs the
// positions k and k + h (h = 2^(s-1)) that differ in bit i_(s-1), with r = k mod h, the
// bits below it, choosing the table entry p = r * 2^(10-s). A vector holds W = 2^w lanes
// (W = 1 scalar, 2 SSE2, 4 AVX2, 8 AVX-512).
// 1. Layout. The working arrays keep position i in lane i >> (10-w) of vector q, where q
//    holds the low bits i0 ... i(9-w) and the lane the high ones, lane bit j being i(9-j).
//    Lane bit j is then bit j of the input index rev(i), so the vector for q is W consecutive
//    input samples starting at W * rev(q): the copy and the bit-reversal permutation of the
//    loops become contiguous loads through a precomputed bit-reversal table (kBitReversal),
//    and the imaginary parts start as zero vectors, as fImag[n] = 0 does. Vector q = W*qh + t
//    is kept at place qh + t * kSize/W^2 (Slot in fftpasses.h): the places that the outputs
//    of the last pass's block qh take. So the last pass writes each block over the places it
//    has just read, and the working arrays are the real and imaginary outputs themselves
//    (three fewer arrays for the cache to hold); where they share storage with each
//    other, the input samples or the power, the working arrays are local ones instead.
// 2. Stages 1 ... 10-w act on bits of q, so each butterfly is between two vectors, and all
//    lanes of a vector share one r and one (wr, wi), broadcast from the table in place. They
//    run in passes of R = 2, 3 or 4 stages (a radix-4, -8 or -16 pass built of the same
//    radix-2 butterflies; each path has its own plan, radix-4 passes for SSE2 and AVX2): a
//    pass loads the 2^R vectors that the stages join, runs its stages in registers in stage
//    order, and stores them back. The first pass starts from the input. A radix-4 pass may
//    also run software pipelined (PipelinedPass): the first stage of one group beside the
//    second stage of the group before, the same butterflies in another order.
// 3. The last w stages act on lane bits. The final pass takes W consecutive vectors, swaps
//    lanes and vectors (a W x W transpose) so that lanes now hold W consecutive positions
//    and vectors the top w position bits, runs those stages between vectors with W
//    consecutive r, whose table entries are stride 2^(10-s) apart (stage 10 reads T[r] and
//    T[512 + r] as contiguous vectors), and writes real, imaginary and power (real squared
//    plus imaginary squared) of W consecutive outputs at once: the output loop of the
//    textbook, fused into the last stage. Pipelined (PipelinedLanePass), one block is loaded,
//    transposed and put through the stages before the last beside the last stage and the
//    output of the block before it.
// The table is read in place; only when an output shares storage with it is it copied first,
// since the loops read the whole table before they write anything.
//
// Paths. Scalar (W = 1) is plain C++ and runs everywhere, also off x86. On x86-64, SSE2 is
// part of the baseline; the AVX2 and AVX-512 passes are compiled for those processors alone
// (by target attributes on their functions, never for the build machine, see fftpaths.h)
// and chosen at run time from what the processor reports. The SSE2 and AVX2 paths write each
// butterfly as one block of instructions in the order above.

#include <initializer_list>
#include <optional>
#include <vector>

#include "fft/fftreference.h"

namespace fft {

enum class Path { Scalar, Sse2, Avx2, Avx512 };

// Every path, narrowest first.
inline constexpr Path kAllPaths[] = {Path::Scalar, Path::Sse2, Path::Avx2, Path::Avx512};

// "scalar", "SSE2", "AVX2", "AVX-512".
const char* PathName(Path path);

// True when the path is built into this program and the processor can run it.
bool PathAvailable(Path path);

// The paths this processor can run, narrowest first; the scalar path is always there.
std::vector<Path> AvailablePaths();

// The widest available path.
Path FastestPath();

// True when the path, run here and now, gives the textbook loops' bits on a built-in case
// chosen to reach every pass and operation: finite values of every size down to subnormal
// powers, a table whose entries at 0 and 512 (used by every stage) are not 1 and 0 but a
// value just below 1 and -0 (so that the imaginary parts at 0 and 512 stay signed zeros
// through all ten stages), and NaNs of several payloads, a signalling NaN, infinities and a
// tiny value where only the last stage reads the table. Costs one run of the loops and one
// of the path (some microseconds). A path the processor cannot run fails.
bool PathPassesSelfCheck(Path path);

// The path EngineFft runs when no path is named: the first time it is needed in a process,
// the widest available path that passes its self-check; a path that fails is never used, the
// next narrower one is checked in its place, and the program says so once on standard error.
// If none passes (no path of this build computes right here), the transform is done by the
// textbook loops themselves, and ChosenPath returns no path.
std::optional<Path> ChosenPath();

// The transform by the given path, unchecked: for the tests and the benchmark, which hold
// each path to the loops themselves. A path the processor cannot run is replaced by the
// scalar path, which gives the same bits. Same contract as ReferenceFft (without the step
// hook): the outputs may lie in any way over each other and over the inputs, also in part
// (the imaginary parts one double after the real ones), and the memory ends as the loops
// leave it. Runs in the default floating-point environment (fft/fpenv.h).
void EngineFft(Path path, const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower);

// The transform by the chosen path (ChosenPath), the program's transform.
void EngineFft(const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower);

// For the tests: every result of the given paths has one bit of its first real output turned
// over, as a path that a compiler built wrong would spoil it (an empty list ends that); and
// the choice of ChosenPath is made again at its next use.
namespace testing {
void SpoilPaths(std::initializer_list<Path> paths);
void ForgetChosenPath();
} // namespace testing

} // namespace fft
