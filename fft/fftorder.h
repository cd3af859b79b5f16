#pragma once
// Sums and products of the transform with their operands kept in the written order.
//
// Every bit of a sum or product is fixed by its operands, with one exception: where both
// operands are NaN, an x86 processor returns the first operand's NaN (its sign and payload,
// quieted). The language lets a compiler swap the operands of + and *, and compilers do so
// differently from build to build (g++ at -O2 computes fImag[k] + ti as ti + fImag[k], clang
// at -O0 does not), so a NaN in the data would come out with other bits from each build.
// Add and Mul leave the compiler no choice: Add(a, b) is a + b with a first, Mul(a, b) is
// a * b with a first, both rounded to double on their own. The reference loops and every
// path of the engine use this order, so their results are the same bits in every build.
// (Subtraction is not commutative; a compiler never swaps its operands.)

namespace fft {

#if defined(__x86_64__)
inline double Add(double a, double b)
{
    __asm__("addsd %1, %0" : "+x"(a) : "x"(b));
    return a;
}
inline double Mul(double a, double b)
{
    __asm__("mulsd %1, %0" : "+x"(a) : "x"(b));
    return a;
}
#else
inline double Add(double a, double b) { return a + b; }
inline double Mul(double a, double b) { return a * b; }
#endif

} // namespace fft
