#pragma once
// CFftStages: every step of the program's transform, for the stages window and the renderer.
//
// The two working arrays (real and imaginary parts) are taken after the bit-reversal
// permutation (step 0) and after each of the ten butterfly stages (steps 1 to 10) from the
// transform's own loops, through their step hook (fft/fftreference.h), so they show exactly
// what the transform does: step 10 is the spectrum that FFT > run gives, bit for bit. Beside
// them it keeps how exact that spectrum is (fft/accuracy.h). It computes once per change of
// the input or the table; drawing only reads what was computed.

#include <vector>

#include "framework/core/cstring.h"
#include "fft/accuracy.h"
#include "fft/fftreference.h"

class CDC;
class CTavrelView;

class CFftStages {
public:
    static constexpr int kSteps = fft::kStages + 1; // steps 0 to 10
    // The picture of one step in device units, as the stages window and the renderer draw it.
    static constexpr int kPictureWidth = 1200;
    static constexpr int kPictureHeight = 370;
    // Where the picture's plot box lies (the spectrum screen's box, lower down).
    static constexpr int kPlotLeft = 80;
    static constexpr int kPlotMidY = 165;

    CFftStages();

    // Transforms pInput with the table pTrig (FFT_SIZE values each), keeping every step and
    // the accuracy figures. Inputs that are bit for bit those of the last computation are not
    // computed again; the result says whether anything was computed.
    BOOL Compute(const double* pInput, const double* pTrig);
    BOOL IsComputed() const { return m_bComputed; }

    // The working arrays after step nStep (0 to 10), FFT_SIZE values each.
    const double* GetReal(int nStep) const;
    const double* GetImag(int nStep) const;
    // The input and the table the steps were computed from, FFT_SIZE values each.
    const double* GetInput() const { return m_input.data(); }
    const double* GetTrig() const { return m_trig.data(); }
    const fft::Accuracy& GetAccuracy() const { return m_accuracy; }
    // The scale of step nStep's plot, the value its top edge stands for: the smallest of 1, 2,
    // 5, 10, 20, 50, ... that no finite value of the step exceeds in size; at most 2000000000,
    // beyond which values are drawn on the edge.
    int GetScale(int nStep) const;

    // What step nStep did, in two lines of words (nLine 0 and 1): for step 0 the permutation;
    // for stage s the butterfly span m = 2^s, the distance of a butterfly's two points, and
    // the twiddle factors it used with the table positions p and p + 512 they came from.
    static CString DescribeStep(int nStep, int nLine);
    // The accuracy in three lines (nLine 0 to 2): what is compared, then the figures of the
    // whole error and of the rounding alone.
    CString DescribeAccuracy(int nLine) const;

    // Draws the screen of step nStep on pDC: the two lines of words,
    // the arrays in the plotter's box (real red, imaginary green), then the accuracy. The
    // horizontal axis counts array positions, except at step 10, where it is the spectrum's
    // frequency axis. It follows the view's tenfold scale; while nothing has been loaded (the
    // view's m_bLoaded clear), or nothing computed, it says what to do first.
    void Draw(CDC* pDC, CTavrelView& view, int nStep);

private:
    static int Clamp(int nStep);

    BOOL m_bComputed{FALSE};
    std::vector<double> m_input;
    std::vector<double> m_trig;
    std::vector<double> m_real; // kSteps arrays one after the other
    std::vector<double> m_imag;
    std::vector<int> m_scale;
    fft::Accuracy m_accuracy;
};
