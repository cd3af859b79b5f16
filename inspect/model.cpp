/*
 * Holds copies of one input and one table and computes what follows from them on demand. Load
 * empties the cached results that a change touches, and each getter fills its own optional again,
 * calling the getters it builds on: the sign vote feeds the two references, which with the steps
 * feed the accuracy and step errors. The getters write mutable members of a const model without a
 * lock, so calls must not overlap between threads.
 */
#include "inspect/model.h"

#include <algorithm>
#include <cstring>

namespace inspect {

InspectionModel::InspectionModel() : m_input(fft::kSize), m_trig(fft::kSize) {}

void InspectionModel::Load(const double* pInput, const double* pTrig, double dSamplingRate)
{
    const std::size_t bytes = sizeof(double) * fft::kSize;
    const bool first = !m_bLoaded;
    // Both comparisons must come before the copies are overwritten. The first load counts as new
    // even when it brings only zeros, which would equal the initial buffers.
    const bool newInput = first || std::memcmp(m_input.data(), pInput, bytes) != 0;
    const bool newTable = first || std::memcmp(m_trig.data(), pTrig, bytes) != 0;
    m_input.assign(pInput, pInput + fft::kSize);
    m_trig.assign(pTrig, pTrig + fft::kSize);
    m_dSamplingRate = dSamplingRate;
    m_bLoaded = true;
    ++m_nGeneration;
    if (newTable) {
        ++m_nTableGeneration;
        m_table.reset();
        m_vote.reset(); // the exact reference stays while the new table's sign is the same
    }
    if (newInput)
        m_exact.reset(); // the exact DFT is of the input and the table's sign alone
    if (newInput || newTable) {
        m_tableReference.reset();
        m_stages.reset();
        m_accuracy.reset();
        m_stepErrors.reset();
        // The file itself stays kept; only its comparison is out of date.
        m_bKeptCurrent = false;
    }
    // Told last, so an observer that reads a result from its callback gets the new data.
    Tell(Change::data);
}

void InspectionModel::SetDisplay(bool bScaleX10)
{
    m_bScaleX10 = bScaleX10;
    Tell(Change::display);
}

bool InspectionModel::KeepComparison(const std::string& name, const fft::SpectrumText& text, std::string& strError)
{
    const Stages& stages = GetStages();
    const ExactReference& exact = GetExact();
    // Built in a local, so a failed comparison leaves the previously kept file and its state
    // untouched.
    KeptComparison kept =
        CompareKept(name, text, GetInput(), GetTrig(), stages.GetReal(fft::kStages), stages.GetImag(fft::kStages), exact);
    if (!kept.error.empty()) {
        strError = kept.error;
        return false;
    }
    m_kept = std::move(kept);
    m_bKeptCurrent = true;
    return true;
}

// The reference points into the cache and holds only until a Load that changes the data empties
// it; the other cached getters work alike.
const Stages& InspectionModel::GetStages() const
{
    if (!m_stages) {
        m_stages.emplace();
        m_stages->Compute(m_input.data(), m_trig.data());
        ++m_nStageComputations;
    }
    return *m_stages;
}

const fft::SineVote& InspectionModel::GetTableSign() const
{
    if (!m_vote) {
        m_vote = fft::VoteTableSign(m_trig.data());
        ++m_nSignVotes;
    }
    return *m_vote;
}

const ExactReference& InspectionModel::GetExact() const
{
    const fft::SineVote& vote = GetTableSign();
    // Survives a change of table: if the old and new tables vote the same sign, the steps are
    // reused, and only the opposite sign computes them again. The null table selects the exact
    // twiddle factors.
    if (!m_exact || m_exact->vote.sign != vote.sign) {
        m_exact.emplace();
        m_exact->steps = fft::WideButterflies(m_input.data(), nullptr, vote.sign, true);
        ++m_nReferenceComputations;
    }
    m_exact->vote = vote; // the same sign; whether the table fits it is the new table's
    return *m_exact;
}

const TableReference& InspectionModel::GetTableReference() const
{
    if (!m_tableReference) {
        m_tableReference.emplace();
        m_tableReference->steps = fft::WideButterflies(m_input.data(), m_trig.data(), GetTableSign().sign, true);
        ++m_nTableReferenceComputations;
    }
    return *m_tableReference;
}

const fft::Accuracy& InspectionModel::GetAccuracy() const
{
    if (!m_accuracy) {
        const Stages& stages = GetStages();
        const ExactReference& exact = GetExact();
        m_accuracy = fft::MeasureAccuracy(stages.GetReal(fft::kStages), stages.GetImag(fft::kStages), exact.steps,
                                          GetTableReference().steps, exact.vote);
    }
    return *m_accuracy;
}

const StepErrorFigures& InspectionModel::GetStepErrors() const
{
    if (!m_stepErrors)
        m_stepErrors = MeasureStepErrorFigures(GetStages(), GetExact(), GetTableReference());
    return *m_stepErrors;
}

const TableCheck& InspectionModel::GetTableCheck() const
{
    if (!m_table)
        m_table = CheckTable(m_trig.data(), GetTableSign());
    return *m_table;
}

const KeptComparison* InspectionModel::GetComparison() const
{
    if (!m_kept)
        return nullptr;
    // Done once per change of data. A failure is marked current too, so its error is returned
    // without another attempt until different data arrive.
    if (!m_bKeptCurrent) {
        // The kept file against the new data; when they do not compare, the reason stays
        // in place of the comparison.
        const Stages& stages = GetStages();
        const ExactReference& exact = GetExact();
        m_kept = CompareKept(m_kept->name, m_kept->text, GetInput(), GetTrig(), stages.GetReal(fft::kStages), stages.GetImag(fft::kStages),
                             exact);
        m_bKeptCurrent = true;
    }
    return &*m_kept;
}

// The qualifier is needed because the member of the same name hides the namespace's function.
Explanation InspectionModel::Explain(int nStep, int nIndex) const { return inspect::Explain(GetStages(), nStep, nIndex); }

// A second registration of the same pointer is ignored, so an observer is told once per change.
void InspectionModel::AddObserver(ModelObserver* pObserver) const
{
    if (std::find(m_observers.begin(), m_observers.end(), pObserver) == m_observers.end())
        m_observers.push_back(pObserver);
}

void InspectionModel::RemoveObserver(ModelObserver* pObserver) const
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), pObserver), m_observers.end());
}

void InspectionModel::Tell(Change change)
{
    // A copy: an observer may remove itself while it is told.
    const std::vector<ModelObserver*> observers = m_observers;
    // An observer removed by another during this loop is still called from the copy, so it must
    // outlive the round. One added during it waits for the next change.
    for (ModelObserver* p : observers)
        p->OnModelChanged(change);
}

} // namespace inspect
