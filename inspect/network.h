#pragma once
// Network: the whole butterfly network of a small transform, N = 4, 8, 16 or 32 points, with
// every value at every step, for a learner to follow butterfly by butterfly.
//
// In the radix-2 transform the first log2 N stages of the 1024-point transform are 1024/N
// transforms of N points each, on the groups of N neighbouring positions after the bit
// reversal: group G holds positions G*N to G*N + N - 1, and the twiddle factors of a small
// network are the table's rows at stride 1024/N (W_N^k is row p = k * 1024/N). A network of a
// group is that piece of the big transform: its values after step s are, bit for bit, those of
// positions G*N + j after step s of the 1024-point transform (inspect/stages.h). A network of
// its own transforms the first N samples of the input with the same rows.
//
// The values are formed as the transform's loops form them (the same products and sums, the
// operands in the same order, fft/fftorder.h), so this file is compiled without contraction.

#include <string>
#include <vector>

namespace inspect {

class Network {
public:
    static constexpr int kMinSize = 4;
    static constexpr int kMaxSize = 32;
    // Whether n is a size of network: 4, 8, 16 or 32.
    static bool IsSize(int n);

    // The input: one group of the 1024-point transform, or the first N samples for a
    // transform of their own.
    enum class Input { group, own };

    // The network of nSize points (limited to the sizes) over pInput and the table pTrig (1024
    // values each); nGroup (limited to 0 to 1024/N - 1) matters for a group alone.
    Network(int nSize, Input input, int nGroup, const double* pInput, const double* pTrig);

    int GetSize() const { return m_nSize; }
    // The butterfly stages, log2 N; the steps are 0 (after the bit reversal) to this.
    int GetStages() const { return m_nStages; }
    Input GetInput() const { return m_input; }
    int GetGroup() const { return m_nGroup; }
    // The stride of the table's rows, 1024/N.
    int GetStride() const { return m_nStride; }
    // The sample of the 1024 input samples that is the network's input n (in its own order, 0
    // to N - 1): first + n * stride for a group, n for a transform of its own.
    int SampleOf(int n) const;
    // The sample that the bit reversal puts at node j (step 0).
    int SampleAtNode(int j) const { return SampleOf(Reversed(j, m_nStages)); }
    // For a group, the position of the 1024-point transform that node j is at every step:
    // G*N + j.
    int BigPosition(int j) const { return m_nGroup * m_nSize + j; }
    // The table the twiddle factors are read from, 1024 values.
    const double* GetTrig() const { return m_trig.data(); }

    // The value at node j (0 to N - 1) after step s (0 to log2 N), both limited to their ranges.
    double Real(int s, int j) const;
    double Imag(int s, int j) const;
    // The largest size of a finite real or imaginary part at step s (0 when there is none).
    double Largest(int s) const;

    // The butterfly of stage s (1 to log2 N) that writes node j: on nodes top and bottom =
    // top + m/2 (m = 2^s), with the twiddle factor W_N^k, which is the table's row p (cosine at
    // p, sine at p + 512). Its inputs are the values of top and bottom after step s - 1; the top
    // receives a + w*b, the bottom a - w*b.
    struct Butterfly {
        int stage{0};
        int top{0};
        int bottom{0};
        int k{0};
        int p{0};
        double wr{0.0};
        double wi{0.0};
    };
    Butterfly ButterflyOf(int s, int j) const;
    // The butterflies of stage s in the order the loops compute them (column r = top mod m
    // first, then the tops r, r + m, ...); N/2 of them.
    std::vector<Butterfly> ButterfliesOf(int s) const;

    // w*b and the two results of a butterfly from inputs a and b, as the loops form them.
    struct Result {
        double tr{0.0};
        double ti{0.0};
        double topRe{0.0};
        double topIm{0.0};
        double bottomRe{0.0};
        double bottomIm{0.0};
    };
    static Result Compute(double ar, double ai, double br, double bi, double wr, double wi);

    // The bits of value, nBits of them in the opposite order; and as text, most significant
    // first.
    static int Reversed(int value, int nBits);
    static std::string Bits(int value, int nBits);

private:
    int Index(int s, int j) const;

    int m_nSize;
    int m_nStages;
    Input m_input;
    int m_nGroup;
    int m_nStride;
    int m_nFirst; // the first sample of a group
    std::vector<double> m_trig;
    std::vector<double> m_real; // (log2 N + 1) steps of N values, [step * N + node]
    std::vector<double> m_imag;
};

// The explanation of node j after step s, in Japanese, one line each, every value with 17
// significant digits (as the stages window says them), and for a group where the node is in
// the 1024-point transform.
std::vector<std::string> NetworkLines(const Network& network, int s, int j);

// A short form of a value for the node's label: 4 significant digits, the imaginary part
// after it with its sign ("1.234-0.5i"), the parts that are zero left out.
std::string ShortValue(double re, double im);

} // namespace inspect
