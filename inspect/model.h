#pragma once
// InspectionModel: what the windows beside the view and the renderer show, in one place. At
// each load it takes a copy of the view's input and table (the view keeps owning its own
// buffers and flags); every result derived from them (the steps, how exact the spectrum is,
// the error at every step, the table check, the kept comparison with another transform's
// spectrum, the explanation of one value) is computed the first time it is read after a
// change, and then only read. The sign the table implements (as its rows vote, fft/trigcheck.h)
// is found once per table, and the references in 128 bits that several results are measured
// against (inspect/exactreference.h: the exact one of that sign and the one with the table's
// own twiddle factors, every step kept) are computed once per change and shared by the
// accuracy figures, the error at every step and the comparison.
//
// Readers hold a const model and learn of a change through ModelObserver (inspect/observer.h);
// none of them compares data to see whether something changed. Plain C++ on fft/ alone.

#include <optional>
#include <string>
#include <vector>

#include "fft/accuracy.h"
#include "fft/compare.h"
#include "inspect/exactreference.h"
#include "inspect/explanation.h"
#include "inspect/keptcomparison.h"
#include "inspect/observer.h"
#include "inspect/stages.h"
#include "inspect/steperrorfigures.h"
#include "inspect/tablecheck.h"

namespace inspect {

class InspectionModel {
public:
    InspectionModel();
    InspectionModel(const InspectionModel&) = delete;
    InspectionModel& operator=(const InspectionModel&) = delete;

    // A load: copies pInput and pTrig (kSize values each) and the sampling rate in Hz, forgets
    // the results that depend on what changed (bit for bit: a NaN equals itself, -0 differs
    // from +0; a load of the same data keeps every result), and tells the observers
    // (Change::data).
    void Load(const double* pInput, const double* pTrig, double dSamplingRate);
    // How the view shows its data after a run or a change of scale (its tenfold scale); tells
    // the observers (Change::display).
    void SetDisplay(bool bScaleX10);
    // Keeps another transform's spectrum (read from the file named name) and compares it with
    // the data. False, with the reason in strError, when it does not compare; the model keeps
    // what it had then.
    bool KeepComparison(const std::string& name, const fft::SpectrumText& text, std::string& strError);

    bool IsLoaded() const { return m_bLoaded; }
    bool IsScaleX10() const { return m_bScaleX10; }
    double GetSamplingRate() const { return m_dSamplingRate; }
    // How many loads the model has taken, and how many of them brought a table other than the
    // one before: a reader that remembers one knows whether what it last showed is still the
    // model's.
    unsigned GetGeneration() const { return m_nGeneration; }
    unsigned GetTableGeneration() const { return m_nTableGeneration; }
    const double* GetInput() const { return m_input.data(); }
    const double* GetTrig() const { return m_trig.data(); }

    // The derived results of the data (of zeros before the first load).
    const Stages& GetStages() const;
    // The sign of the exponent the table implements, as its rows vote.
    const fft::SineVote& GetTableSign() const;
    const fft::Accuracy& GetAccuracy() const;
    const StepErrorFigures& GetStepErrors() const;
    const TableCheck& GetTableCheck() const;
    // The kept comparison, compared with the data of the moment; null while no file is kept.
    const KeptComparison* GetComparison() const;
    // How the value at position nIndex after step nStep came to be (inspect/explanation.h).
    Explanation Explain(int nStep, int nIndex) const;

    // How many times the exact reference, the reference with the table's twiddle factors, the
    // steps and the table's sign have been computed since the model was made: once per change
    // at most, however many readers there are. The exact reference depends on the input and
    // the table's sign alone, so a new table of the same sign keeps it.
    int GetReferenceComputations() const { return m_nReferenceComputations; }
    int GetTableReferenceComputations() const { return m_nTableReferenceComputations; }
    int GetStageComputations() const { return m_nStageComputations; }
    int GetSignVotes() const { return m_nSignVotes; }

    // Observers are told of every change until they are removed; they must be removed before
    // they go. Observing changes nothing of the model, so a reader of a const model observes it.
    void AddObserver(ModelObserver* pObserver) const;
    void RemoveObserver(ModelObserver* pObserver) const;

private:
    // The references of the data, computed the first time they are needed after a change.
    const ExactReference& GetExact() const;
    const TableReference& GetTableReference() const;
    void Tell(Change change);

    bool m_bLoaded{false};
    bool m_bScaleX10{false};
    double m_dSamplingRate{97700.0};
    unsigned m_nGeneration{0};
    unsigned m_nTableGeneration{0};
    std::vector<double> m_input;
    std::vector<double> m_trig;
    mutable std::vector<ModelObserver*> m_observers;

    // The derived results, made when first read after a change.
    mutable std::optional<Stages> m_stages;
    mutable std::optional<fft::SineVote> m_vote;
    mutable std::optional<ExactReference> m_exact;
    mutable std::optional<TableReference> m_tableReference;
    mutable std::optional<fft::Accuracy> m_accuracy;
    mutable std::optional<StepErrorFigures> m_stepErrors;
    mutable std::optional<TableCheck> m_table;
    // The kept file, and its comparison with the data of the moment.
    mutable std::optional<KeptComparison> m_kept;
    mutable bool m_bKeptCurrent{false};
    mutable int m_nReferenceComputations{0};
    mutable int m_nTableReferenceComputations{0};
    mutable int m_nSignVotes{0};
    mutable int m_nStageComputations{0};
};

} // namespace inspect
