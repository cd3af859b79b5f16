// The inspection model alone (it links the transform's libraries and nothing of the program):
// every result computed once per change and shared, the same figures as the transform's own
// functions give when each computes its references by itself, and observers told of each change.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fft/accuracy.h"
#include "fft/compare.h"
#include "fft/steperrors.h"
#include "inspect/explanation.h"
#include "inspect/model.h"
#include "tests/core/transformdata.h"

namespace {
using coretest::Buffer;
constexpr int N = fft::kSize;
constexpr double kRate = 97700.0;

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// The program's own spectrum of the data, scaled by 1/N as another transform might give it.
fft::SpectrumText OverN(const Buffer& x, const Buffer& t)
{
    Buffer re(N), im(N), pw(N);
    fft::ReferenceFft(x.data(), t.data(), re.data(), im.data(), pw.data());
    std::string text;
    char line[96];
    for (int k = 0; k < N; ++k) {
        std::snprintf(line, sizeof line, "%d %.17g %.17g\n", k, re[static_cast<std::size_t>(k)] / N,
                      im[static_cast<std::size_t>(k)] / N);
        text += line;
    }
    return fft::ParseSpectrum(text);
}

// Reads every result, as the windows beside the view and the renderer do together.
void ReadEverything(const inspect::InspectionModel& m)
{
    m.GetStages();
    m.GetAccuracy();
    m.GetStepErrors();
    m.GetTableCheck();
    m.GetComparison();
    m.Explain(10, 63);
}

class Recorder : public inspect::ModelObserver {
public:
    void OnModelChanged(inspect::Change change) override { changes.push_back(change); }
    std::vector<inspect::Change> changes;
};
} // namespace

// One load read by every reader computes the exact reference and the steps once; a load of
// new data computes them once more; reading without a change, a change of display and a load
// of the same data compute nothing; a load of a new input alone keeps the table check.
TEST(InspectionModel, EveryResultOfALoadSharesOneReference)
{
    const Buffer x = coretest::ShippedData("FloatingIn.txt");
    const Buffer t = coretest::ShippedData("FloatingTri.txt");
    inspect::InspectionModel model;
    EXPECT_EQ(model.GetReferenceComputations(), 0);
    model.Load(x.data(), t.data(), kRate);
    std::string error;
    ASSERT_TRUE(model.KeepComparison("other.txt", OverN(x, t), error)) << error;
    ReadEverything(model);
    ReadEverything(model);
    EXPECT_EQ(model.GetReferenceComputations(), 1);
    EXPECT_EQ(model.GetTableReferenceComputations(), 1);
    EXPECT_EQ(model.GetStageComputations(), 1);
    EXPECT_EQ(model.GetSignVotes(), 1);
    const inspect::TableCheck* table = &model.GetTableCheck();

    Buffer y = x;
    y[0] = 0.75;
    model.Load(y.data(), t.data(), kRate);
    // A load that nobody reads computes nothing.
    EXPECT_EQ(model.GetReferenceComputations(), 1);
    ReadEverything(model);
    EXPECT_EQ(model.GetReferenceComputations(), 2);
    EXPECT_EQ(model.GetTableReferenceComputations(), 2);
    EXPECT_EQ(model.GetStageComputations(), 2);
    EXPECT_EQ(model.GetSignVotes(), 1);
    EXPECT_EQ(&model.GetTableCheck(), table);
    EXPECT_EQ(model.GetTableGeneration(), 1U);
    model.SetDisplay(true);
    model.Load(y.data(), t.data(), kRate);
    ReadEverything(model);
    EXPECT_EQ(model.GetReferenceComputations(), 2);
    EXPECT_EQ(model.GetStageComputations(), 2);
    EXPECT_EQ(model.GetGeneration(), 3U);

    // A new table of the same sign: new steps, a new vote and a new reference with the table's
    // twiddle factors, the same exact reference (it is of the input and the sign alone).
    Buffer u = t;
    u[3] = 0.5;
    model.Load(y.data(), u.data(), kRate);
    ReadEverything(model);
    EXPECT_EQ(model.GetReferenceComputations(), 2);
    EXPECT_EQ(model.GetTableReferenceComputations(), 3);
    EXPECT_EQ(model.GetStageComputations(), 3);
    EXPECT_EQ(model.GetSignVotes(), 2);
    EXPECT_EQ(model.GetTableGeneration(), 2U);
    EXPECT_EQ(model.GetTableCheck().check.worst[0], 3);

    // A table of -sin: the exact reference is of the other exponent, computed once more.
    Buffer v = t;
    for (int n = N / 2; n < N; ++n)
        v[static_cast<std::size_t>(n)] = -v[static_cast<std::size_t>(n)];
    model.Load(y.data(), v.data(), kRate);
    ReadEverything(model);
    ReadEverything(model);
    EXPECT_EQ(model.GetTableSign().sign, fft::TableSign::negative);
    EXPECT_EQ(model.GetReferenceComputations(), 3);
    EXPECT_EQ(model.GetTableReferenceComputations(), 4);
    EXPECT_EQ(model.GetSignVotes(), 3);
}

// Every figure is measured against the exact DFT of the sign the table implements, as the
// transform's functions measure it by themselves: a table of -sin against the negative
// exponent, a table of neither sign against the nearer, which every result names.
TEST(InspectionModel, EveryResultSaysTheSignOfTheTable)
{
    const Buffer x = coretest::UniformBuffer(9, -1.0, 1.0);
    for (const Buffer& t : {coretest::TrigTable(-1.0), coretest::UniformBuffer(6, -1.0, 1.0)}) {
        inspect::InspectionModel model;
        model.Load(x.data(), t.data(), kRate);
        std::string error;
        ASSERT_TRUE(model.KeepComparison("other.txt", OverN(x, t), error)) << error;
        const fft::SineVote vote = fft::VoteTableSign(t.data());
        EXPECT_EQ(model.GetTableSign().sign, vote.sign);
        EXPECT_EQ(model.GetTableSign().bFits, vote.bFits);
        Buffer re(N), im(N), pw(N);
        fft::ReferenceFft(x.data(), t.data(), re.data(), im.data(), pw.data());
        const fft::Accuracy a = fft::MeasureAccuracy(x.data(), t.data(), re.data(), im.data());
        const fft::Accuracy& m = model.GetAccuracy();
        EXPECT_EQ(m.sign, a.sign);
        EXPECT_EQ(m.bSineFits, a.bSineFits);
        EXPECT_EQ(Bits(m.dWholeRel), Bits(a.dWholeRel));
        EXPECT_EQ(Bits(m.dRoundingRel), Bits(a.dRoundingRel));
        const fft::StepErrors e = fft::MeasureStepErrors(x.data(), t.data());
        EXPECT_EQ(model.GetStepErrors().errors.sign, e.sign);
        EXPECT_EQ(model.GetStepErrors().errors.bSineFits, e.bSineFits);
        EXPECT_EQ(model.GetStepErrors().errors.absWhole, e.absWhole);
        EXPECT_EQ(model.GetStepErrors().errors.absRounding, e.absRounding);
        const fft::Comparison c = fft::CompareSpectrum(x.data(), t.data(), OverN(x, t));
        const fft::Comparison& k = model.GetComparison()->comparison;
        EXPECT_EQ(k.sign, c.sign);
        EXPECT_EQ(k.bSineFits, c.bSineFits);
        EXPECT_EQ(fft::FormWords(k.form), fft::FormWords(c.form));
        EXPECT_EQ(k.diffExact, c.diffExact);
        EXPECT_EQ(model.GetTableCheck().check.bNegativeSine, vote.sign == fft::TableSign::negative);
        EXPECT_EQ(model.GetTableCheck().check.bSineFits, vote.bFits);
        EXPECT_EQ(model.GetTableCheck().check.worst, fft::CheckTrigTable(t.data()).worst);
        EXPECT_EQ(model.GetReferenceComputations(), 1);
        EXPECT_EQ(model.GetSignVotes(), 1);
    }
    // A table of -sin is the usual forward transform's: its figures are of double's rounding.
    inspect::InspectionModel model;
    model.Load(x.data(), coretest::TrigTable(-1.0).data(), kRate);
    EXPECT_EQ(model.GetAccuracy().sign, fft::TableSign::negative);
    EXPECT_TRUE(model.GetAccuracy().bSineFits);
    EXPECT_LT(model.GetAccuracy().dWholeRel, 1e-14);
}

// The shared reference changes no figure: each one is, bit for bit, what the transform's
// functions give when they compute everything themselves.
TEST(InspectionModel, SharedResultsAreThoseOfTheTransformsOwnFunctions)
{
    const Buffer x = coretest::UniformBuffer(7, -1.0, 1.0);
    const Buffer t = coretest::ShippedData("FloatingTri.txt");
    inspect::InspectionModel model;
    model.Load(x.data(), t.data(), kRate);
    const fft::SpectrumText other = OverN(x, t);
    std::string error;
    ASSERT_TRUE(model.KeepComparison("other.txt", other, error)) << error;

    Buffer re(N), im(N), pw(N);
    fft::ReferenceFft(x.data(), t.data(), re.data(), im.data(), pw.data());
    for (int k = 0; k < N; ++k) {
        ASSERT_EQ(Bits(model.GetStages().GetReal(10)[k]), Bits(re[static_cast<std::size_t>(k)])) << k;
        ASSERT_EQ(Bits(model.GetStages().GetImag(10)[k]), Bits(im[static_cast<std::size_t>(k)])) << k;
    }
    const fft::Accuracy a = fft::MeasureAccuracy(x.data(), t.data(), re.data(), im.data());
    EXPECT_EQ(Bits(model.GetAccuracy().dWholeAbs), Bits(a.dWholeAbs));
    EXPECT_EQ(Bits(model.GetAccuracy().dWholeRel), Bits(a.dWholeRel));
    EXPECT_EQ(Bits(model.GetAccuracy().dRoundingAbs), Bits(a.dRoundingAbs));
    EXPECT_EQ(Bits(model.GetAccuracy().dRoundingRel), Bits(a.dRoundingRel));

    const fft::StepErrors e = fft::MeasureStepErrors(x.data(), t.data());
    EXPECT_EQ(model.GetStepErrors().errors.absWhole, e.absWhole);
    EXPECT_EQ(model.GetStepErrors().errors.absRounding, e.absRounding);
    EXPECT_EQ(model.GetStepErrors().errors.relWhole, e.relWhole);

    const fft::Comparison c = fft::CompareSpectrum(x.data(), t.data(), other);
    ASSERT_NE(model.GetComparison(), nullptr);
    const fft::Comparison& kept = model.GetComparison()->comparison;
    EXPECT_TRUE(kept.bFits);
    EXPECT_EQ(kept.form.scale, fft::FormScale::overN);
    EXPECT_EQ(fft::FormWords(kept.form), fft::FormWords(c.form));
    EXPECT_EQ(Bits(kept.dResidual), Bits(c.dResidual));
    EXPECT_EQ(kept.diffExact, c.diffExact);
    EXPECT_EQ(kept.diffOurs, c.diffOurs);
    EXPECT_EQ(kept.worst, c.worst);
    EXPECT_EQ(model.GetTableCheck().check.worst, fft::CheckTrigTable(t.data()).worst);
}

// The kept file is compared again with every load; data it does not compare with put the
// reason in its place, and a file that does not compare at all is not kept.
TEST(InspectionModel, KeptComparisonFollowsEachLoad)
{
    const Buffer x = coretest::UniformBuffer(3, -1.0, 1.0);
    const Buffer t = coretest::TrigTable();
    inspect::InspectionModel model;
    EXPECT_EQ(model.GetComparison(), nullptr);
    model.Load(x.data(), t.data(), kRate);
    fft::SpectrumText other = OverN(x, t);
    other.re[5] = std::nan("");
    std::string error;
    // The program's bin 5 is a number: this file does not compare, and nothing is kept.
    EXPECT_FALSE(model.KeepComparison("nan.txt", other, error));
    EXPECT_EQ(error.rfind("nan.txt\n", 0), 0U) << error;
    EXPECT_EQ(model.GetComparison(), nullptr);

    other = OverN(x, t);
    ASSERT_TRUE(model.KeepComparison("other.txt", other, error));
    const double before = model.GetComparison()->comparison.dExactRel;
    Buffer y = x;
    y[100] += 0.5;
    model.Load(y.data(), t.data(), kRate);
    ASSERT_NE(model.GetComparison(), nullptr);
    EXPECT_TRUE(model.GetComparison()->error.empty());
    EXPECT_GT(model.GetComparison()->comparison.dExactRel, before);

    // A NaN sample makes every bin of the program's spectrum NaN, so a file with a NaN bin
    // compares; data without one then do not, and the reason stands in place of the figures.
    Buffer nan = x;
    nan[7] = std::nan("");
    model.Load(nan.data(), t.data(), kRate);
    other.re[9] = std::nan("");
    ASSERT_TRUE(model.KeepComparison("nan9.txt", other, error)) << error;
    model.Load(x.data(), t.data(), kRate);
    ASSERT_NE(model.GetComparison(), nullptr);
    EXPECT_EQ(model.GetComparison()->name, "nan9.txt");
    EXPECT_EQ(model.GetComparison()->error.rfind("nan9.txt\n", 0), 0U) << model.GetComparison()->error;
}

// A device's q15 spectrum of the data kept: it matches the fixed-point butterflies of the
// model's own input and table, and after a load of other data it matches none, the nearest
// said in LSB; its differences in the transform's units are small beside the spectrum's size.
TEST(InspectionModel, KeptIntegerSpectrumIsMatchedAgainstTheDataOfTheMoment)
{
    const Buffer x = coretest::UniformBuffer(3, -1.0, 1.0);
    const Buffer t = coretest::TrigTable();
    inspect::InspectionModel model;
    model.Load(x.data(), t.data(), kRate);
    fft::FixedChoice choice;
    choice.round = false;
    const fft::FixedTransform f = fft::FixedFft(x.data(), t.data(), choice);
    std::string text = "# format q15\n";
    for (int k = 0; k < N; ++k)
        text += std::to_string(k) + " " + std::to_string(f.real[10 * N + k]) + " " +
                std::to_string(f.imag[10 * N + k]) + "\n";
    const fft::SpectrumText device = fft::ParseSpectrum(text);
    ASSERT_TRUE(device.bOk) << device.strError;
    std::string error;
    ASSERT_TRUE(model.KeepComparison("device.txt", device, error)) << error;
    const inspect::KeptComparison* kept = model.GetComparison();
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->bInteger);
    EXPECT_TRUE(kept->fixed.bExact);
    EXPECT_EQ(fft::FixedChoiceWords(kept->fixed.choice), "q15:all:trunc:sat");
    // In the transform's units (2^10 / 2^15 per LSB) the file is the spectrum within q15's noise.
    EXPECT_LT(kept->comparison.dExactRel, 1e-2);
    EXPECT_GT(kept->comparison.dExactRel, 1e-6);

    Buffer y = x;
    y[100] += 0.25;
    model.Load(y.data(), t.data(), kRate);
    kept = model.GetComparison();
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->fixed.bExact);
    EXPECT_EQ(kept->fixed.nMatching, 0);
    EXPECT_GT(kept->fixed.nLargestLsb, 0);
    EXPECT_GT(kept->fixed.nRowsDiffering, 500);
}

// Observers hear of loads and of changes of display, in order, until they are removed.
TEST(InspectionModel, ObserversAreToldOfEachChange)
{
    const Buffer x(N, 0.0);
    inspect::InspectionModel model;
    Recorder first, second;
    model.AddObserver(&first);
    model.AddObserver(&second);
    model.AddObserver(&first); // once is enough
    EXPECT_FALSE(model.IsLoaded());
    model.Load(x.data(), x.data(), kRate);
    EXPECT_TRUE(model.IsLoaded());
    model.SetDisplay(true);
    EXPECT_TRUE(model.IsScaleX10());
    model.RemoveObserver(&second);
    model.Load(x.data(), x.data(), kRate);
    using C = inspect::Change;
    EXPECT_EQ(first.changes, (std::vector<C>{C::data, C::display, C::data}));
    EXPECT_EQ(second.changes, (std::vector<C>{C::data, C::display}));
    EXPECT_EQ(model.GetGeneration(), 2U);
    model.RemoveObserver(&first);
}

// The integer arithmetic of a value, done again from the steps before it, gives the value the
// fixed-point transform kept, at every position of every step and under choices that round,
// truncate, saturate and wrap; its words name the integers the step used.
TEST(FixedExplanation, RedoesEachValueOfTheFixedPointStepsFromTheOneBefore)
{
    const Buffer in = coretest::ShippedData("FloatingIn.txt");
    const Buffer trig = coretest::ShippedData("FloatingTri.txt");
    struct Case {
        fft::FixedWidth width;
        bool halve, round, saturate;
    };
    for (const Case c :
         {Case{fft::FixedWidth::q15, true, true, true}, Case{fft::FixedWidth::q15, false, false, true},
          Case{fft::FixedWidth::q15, false, true, false}, Case{fft::FixedWidth::q31, false, false, false},
          Case{fft::FixedWidth::q31, true, false, true}}) {
        fft::FixedChoice choice;
        choice.width = c.width;
        choice.halve.fill(c.halve);
        choice.round = c.round;
        choice.saturate = c.saturate;
        SCOPED_TRACE(std::to_string(fft::FractionBits(choice)) + (c.halve ? " all" : " none") +
                     (c.round ? " round" : " trunc") + (c.saturate ? " sat" : " wrap"));
        const fft::FixedTransform t = fft::FixedFft(in.data(), trig.data(), choice);
        int overflowed = 0;
        for (int s = 1; s <= fft::kStages; ++s)
            for (int i = 0; i < N; ++i) {
                const inspect::FixedExplanation e = inspect::ExplainFixed(t, choice, s, i);
                ASSERT_EQ(e.resultRe, e.re) << "step " << s << " position " << i;
                ASSERT_EQ(e.resultIm, e.im) << "step " << s << " position " << i;
                overflowed += e.saturated + e.wrapped;
                if (c.saturate)
                    EXPECT_EQ(e.wrapped, 0);
                else
                    EXPECT_EQ(e.saturated, 0);
            }
        if (!c.halve) // the shipped sine grows out of the range without halvings
            EXPECT_GT(overflowed, 1000);
        else
            EXPECT_EQ(overflowed, 0);
    }
    // The words of one value: the twiddle factor of the table's row 128 and 640 as q15
    // integers, and the halving of a stage that halves.
    fft::FixedChoice choice;
    const fft::FixedTransform t = fft::FixedFft(in.data(), trig.data(), choice);
    const inspect::FixedExplanation e = inspect::ExplainFixed(t, choice, 3, 6);
    EXPECT_EQ(e.top, 2);
    EXPECT_EQ(e.bottom, 6);
    EXPECT_FALSE(e.sum);
    EXPECT_EQ(e.p, 256);
    const std::vector<std::string> lines = inspect::FixedExplanationLines(e, choice);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].rfind("固定小数点(q15、形式 4.12)のステップ3の位置6の値: 実数 = " + std::to_string(e.re), 0), 0u)
        << lines[0];
    EXPECT_NE(lines[1].find("wr = " + std::to_string(t.table[256]) +
                            "(表のp=256)、wi = " + std::to_string(t.table[768]) + "(p+512=768)"),
              std::string::npos)
        << lines[1];
    EXPECT_NE(lines[5].find("この段は半分にする(1を足して1ビット右へ): " + std::to_string(e.re)), std::string::npos)
        << lines[5];
    EXPECT_EQ(lines[6], "どの値もq15の範囲に収まり、飽和も折り返しもない");

    // A value that left the range: the halving line stays as it was, and the last line says
    // how the value was brought back and what it then is.
    fft::FixedChoice none;
    none.halve.fill(false);
    const fft::FixedTransform grown = fft::FixedFft(in.data(), trig.data(), none);
    for (int s = 1; s <= fft::kStages; ++s)
        for (int i = 0; i < N; ++i) {
            const inspect::FixedExplanation o = inspect::ExplainFixed(grown, none, s, i);
            if (o.saturated == 0 || (o.resultRe == o.halvedRe && o.resultIm == o.halvedIm))
                continue;
            const std::vector<std::string> words = inspect::FixedExplanationLines(o, none);
            ASSERT_EQ(words.size(), 7u);
            EXPECT_EQ(words[5].find("範囲に入れた結果"), std::string::npos) << words[5];
            EXPECT_EQ(words[6], "q15の範囲を出た値が" + std::to_string(o.saturated) +
                                    "個あり、範囲の端で飽和させた。範囲に入れた結果: 実数 = " +
                                    std::to_string(o.resultRe) + "、虚数 = " + std::to_string(o.resultIm));
            return;
        }
    ADD_FAILURE() << "no value of the unhalved transform was saturated";
}
