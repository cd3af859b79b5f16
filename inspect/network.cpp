/*
 * Computes a small radix-2 network once, in the constructor, and keeps every step as a row of N
 * values in flat arrays. Step 0 is the bit-reversed input, and each later row is formed from the
 * row before it through ButterfliesOf and Compute. The readers and the text functions then look
 * values up in these rows. The table is copied, so the network does not depend on the caller's
 * buffers after construction.
 */
#include "inspect/network.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fft/fftorder.h"
#include "fft/fftreference.h"
#include "fft/fpenv.h"
#include "inspect/words.h"

namespace inspect {

namespace {
// 17 significant digits let any finite double read back unchanged.
std::string Exact(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}
std::string Int(int n) { return std::to_string(n); }
// A complex value with 17 significant digits in each part: "re + imi" or "re - imi".
std::string Complex(double re, double im)
{
    // The sign comes from the sign bit and the digits from the absolute value, so a negative zero
    // shows as " - 0i" and no sign appears twice.
    return Exact(re) + (std::signbit(im) ? " - " : " + ") + Exact(std::fabs(im)) + "i";
}
} // namespace

bool Network::IsSize(int n) { return n == 4 || n == 8 || n == 16 || n == 32; }

// Moves bit 0 to the top place and so on: with 3 bits, 3 (011) becomes 6 (110). Bits above nBits
// are dropped, and applying it twice gives the low bits back.
int Network::Reversed(int value, int nBits)
{
    int r = 0;
    for (int bit = 0; bit < nBits; ++bit)
        r |= ((value >> bit) & 1) << (nBits - 1 - bit);
    return r;
}

std::string Network::Bits(int value, int nBits)
{
    std::string s;
    for (int bit = nBits - 1; bit >= 0; --bit)
        s += ((value >> bit) & 1) != 0 ? '1' : '0';
    return s;
}

Network::Result Network::Compute(double ar, double ai, double br, double bi, double wr, double wi)
{
    // As the reference loops form them, operands in the same order (fft/fftorder.h).
    Result r;
    r.tr = fft::Mul(br, wr) - fft::Mul(bi, wi);
    r.ti = fft::Add(fft::Mul(br, wi), fft::Mul(bi, wr));
    r.topRe = fft::Add(ar, r.tr);
    r.bottomRe = ar - r.tr;
    r.topIm = fft::Add(ai, r.ti);
    r.bottomIm = ai - r.ti;
    return r;
}

// A size that is not allowed is first limited to 4 to 32, and one still between the sizes becomes
// 8: 2 gives 4, 100 gives 32, 12 gives 8.
Network::Network(int nSize, Input input, int nGroup, const double* pInput, const double* pTrig)
    : m_nSize(IsSize(nSize) ? nSize : std::clamp(nSize, kMinSize, kMaxSize)), m_nStages(0), m_input(input),
      m_nGroup(0), m_nStride(0), m_nFirst(0), m_trig(pTrig, pTrig + fft::kSize)
{
    if (!IsSize(m_nSize))
        m_nSize = 8;
    for (int n = m_nSize; n > 1; n /= 2)
        ++m_nStages;
    m_nStride = fft::kSize / m_nSize;
    // A group is the high bits of a 10-bit position, so reversed it becomes the low bits of the
    // sample number, the same for the whole group. With N = 16, group 1 starts at position 16; its
    // 6 bits reversed give first sample 32, and the stride of 64 leads on to 96, 160 and so on.
    if (m_input == Input::group) {
        m_nGroup = std::clamp(nGroup, 0, m_nStride - 1);
        m_nFirst = Reversed(m_nGroup, fft::kStages - m_nStages);
    }
    const fft::DefaultFpEnvironment fpDefault;
    const int N = m_nSize;
    // The input is real, so the imaginary part of step 0 stays zero.
    m_real.assign(static_cast<std::size_t>(m_nStages + 1) * N, 0.0);
    m_imag.assign(m_real.size(), 0.0);
    for (int j = 0; j < N; ++j)
        m_real[static_cast<std::size_t>(j)] = pInput[SampleAtNode(j)];
    // Inputs are read from row s - 1 and results go to row s, so no butterfly sees another's
    // output from the same stage and the earlier steps remain readable.
    for (int s = 1; s <= m_nStages; ++s) {
        std::copy_n(&m_real[static_cast<std::size_t>(Index(s - 1, 0))], N, &m_real[static_cast<std::size_t>(Index(s, 0))]);
        std::copy_n(&m_imag[static_cast<std::size_t>(Index(s - 1, 0))], N, &m_imag[static_cast<std::size_t>(Index(s, 0))]);
        for (const Butterfly& b : ButterfliesOf(s)) {
            const int t = Index(s - 1, b.top);
            const int u = Index(s - 1, b.bottom);
            const Result r = Compute(m_real[static_cast<std::size_t>(t)], m_imag[static_cast<std::size_t>(t)],
                                     m_real[static_cast<std::size_t>(u)], m_imag[static_cast<std::size_t>(u)], b.wr, b.wi);
            m_real[static_cast<std::size_t>(Index(s, b.top))] = r.topRe;
            m_imag[static_cast<std::size_t>(Index(s, b.top))] = r.topIm;
            m_real[static_cast<std::size_t>(Index(s, b.bottom))] = r.bottomRe;
            m_imag[static_cast<std::size_t>(Index(s, b.bottom))] = r.bottomIm;
        }
    }
}

int Network::SampleOf(int n) const
{
    n = std::clamp(n, 0, m_nSize - 1);
    return m_input == Input::group ? m_nFirst + n * m_nStride : n;
}

// Flat position of a node in the step rows: with N = 8, step 2 and node 3 give 19. Limiting both
// arguments keeps the accessors inside the arrays.
int Network::Index(int s, int j) const
{
    return std::clamp(s, 0, m_nStages) * m_nSize + std::clamp(j, 0, m_nSize - 1);
}

double Network::Real(int s, int j) const { return m_real[static_cast<std::size_t>(Index(s, j))]; }

double Network::Imag(int s, int j) const { return m_imag[static_cast<std::size_t>(Index(s, j))]; }

// NaN and infinities are skipped so that one of them cannot spoil the maximum of the rest.
double Network::Largest(int s) const
{
    double largest = 0.0;
    for (int j = 0; j < m_nSize; ++j)
        for (double v : {Real(s, j), Imag(s, j)})
            if (std::isfinite(v))
                largest = std::max(largest, std::fabs(v));
    return largest;
}

// Clearing bit h gives the top, so both nodes of a pair yield the same butterfly. With N = 8, s =
// 2 and j = 7: m = 4, h = 2, top 5, bottom 7, r = 1, k = 2 and, at stride 128, p = 256. As r stays
// below m/2, p stays below 512 and the sine's index p + 512 is within the table.
Network::Butterfly Network::ButterflyOf(int s, int j) const
{
    Butterfly b;
    b.stage = std::clamp(s, 1, m_nStages);
    j = std::clamp(j, 0, m_nSize - 1);
    const int m = 1 << b.stage;
    const int h = m / 2;
    b.top = j & ~h;
    b.bottom = b.top + h;
    const int r = b.top % m;
    b.k = (m_nSize / m) * r;
    b.p = m_nStride * b.k;
    b.wr = m_trig[static_cast<std::size_t>(b.p)];
    b.wi = m_trig[static_cast<std::size_t>(b.p + fft::kHalf)];
    return b;
}

std::vector<Network::Butterfly> Network::ButterfliesOf(int s) const
{
    std::vector<Butterfly> out;
    const int m = 1 << std::clamp(s, 1, m_nStages);
    // For N = 8 and stage 2 the tops come out as 0, 4, 1, 5.
    for (int r = 0; r < m / 2; ++r)
        for (int k = r; k < m_nSize; k += m)
            out.push_back(ButterflyOf(s, k));
    return out;
}

// Only a positive zero is left out; a negative zero is written, so its sign stays visible. The
// pair (0, -0.5) gives "-0.5i", and two positive zeros give "0".
std::string ShortValue(double re, double im)
{
    char buf[64];
    if (im == 0.0 && !std::signbit(im))
        std::snprintf(buf, sizeof buf, "%.4g", re);
    else if (re == 0.0 && !std::signbit(re))
        std::snprintf(buf, sizeof buf, "%.4gi", im);
    else
        std::snprintf(buf, sizeof buf, "%.4g%+.4gi", re, im);
    return buf;
}

std::vector<std::string> NetworkLines(const Network& network, int s, int j)
{
    s = std::clamp(s, 0, network.GetStages());
    j = std::clamp(j, 0, network.GetSize() - 1);
    const int N = network.GetSize();
    std::vector<std::string> lines;
    lines.push_back(Words("%1点の回路網のステップ %2、節点 %3 (2進数 %4)",
                          {Int(N), Int(s), Int(j), Network::Bits(j, network.GetStages())}));
    lines.push_back(Words("実部 = %1", {Exact(network.Real(s, j))}));
    lines.push_back(Words("虚部 = %1", {Exact(network.Imag(s, j))}));
    if (network.GetInput() == Network::Input::group)
        lines.push_back(Words("1024点のFFTのステップ %1 の位置 %2 と同じ値", {Int(s), Int(network.BigPosition(j))}));
    // No butterfly wrote step 0, so the lines end with the sample's origin. Reversal is its own
    // inverse, so reversing the node gives the input number: node 3 of 8 (011) holds input 6
    // (110).
    if (s == 0) {
        const int n = Network::Reversed(j, network.GetStages());
        lines.push_back(Words("ビット反転: 節点 %1 ← 入力 %2 (%3 番目) = 入力波形のサンプル %4",
                              {Network::Bits(j, network.GetStages()), Network::Bits(n, network.GetStages()), Int(n),
                               Int(network.SampleAtNode(j))}));
        return lines;
    }
    // The product w*b is not stored, so it is formed again from the inputs at step s - 1 with the
    // same Compute that filled the rows.
    const Network::Butterfly b = network.ButterflyOf(s, j);
    const Network::Result r = Network::Compute(network.Real(s - 1, b.top), network.Imag(s - 1, b.top),
                                               network.Real(s - 1, b.bottom), network.Imag(s - 1, b.bottom), b.wr, b.wi);
    lines.push_back(Words("段 %1 のバタフライ: 上 %2、下 %3、回転因子 W_%4^%5 = 表の行 %6",
                          {Int(s), Int(b.top), Int(b.bottom), Int(N), Int(b.k), Int(b.p)}));
    lines.push_back(Words("wr = %1、wi = %2", {Exact(b.wr), Exact(b.wi)}));
    lines.push_back(Words("a = %1 (上)", {Complex(network.Real(s - 1, b.top), network.Imag(s - 1, b.top))}));
    lines.push_back(Words("b = %1 (下)", {Complex(network.Real(s - 1, b.bottom), network.Imag(s - 1, b.bottom))}));
    lines.push_back("w*b = " + Complex(r.tr, r.ti));
    lines.push_back(Words(j == b.top ? "この節点は上の和 a + w*b" : "この節点は下の差 a - w*b"));
    return lines;
}

} // namespace inspect
