#pragma once
// CStepErrorsPage: the error at every step (fft/steperrors.h) as the stages window shows it
// under the arrays: the step's error at every position against both references on a scale of
// powers of ten, and a small curve of the largest relative error at each step with the band
// that a well-behaved transform's growth stays in. It computes once per change of the input
// or the table; drawing only reads what was computed.

#include <vector>

#include "framework/core/cstring.h"
#include "fft/steperrors.h"

class CDC;
class CTavrelView;

class CStepErrorsPage {
public:
    // The height of the part, drawn under the stages' picture, in device units.
    static constexpr int kHeight = 420;

    CStepErrorsPage();

    // The errors of pInput transformed with pTrig (FFT_SIZE values each); inputs bit for bit
    // those of the last computation are not computed again. TRUE when anything was computed.
    BOOL Compute(const double* pInput, const double* pTrig);
    BOOL IsComputed() const { return m_bComputed; }
    const fft::StepErrors& GetErrors() const { return m_errors; }

    // Step nStep's figures in words, nLine 0 and 1: the largest errors, absolute and relative.
    CString DescribeStep(int nStep, int nLine) const;

    // Draws the part for step nStep with its top at nTop; nothing while nothing is computed.
    void Draw(CDC* pDC, CTavrelView& view, int nStep, int nTop) const;

private:
    void DrawGrowth(CDC* pDC, int nStep, int nTop) const;

    BOOL m_bComputed{FALSE};
    std::vector<double> m_input, m_trig;
    fft::StepErrors m_errors;
    // Each step's absolute errors divided by the step's largest modulus, as plotted.
    std::vector<double> m_relWhole, m_relRounding;
};
