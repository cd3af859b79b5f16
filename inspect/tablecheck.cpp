/*
 * Runs the table check, then copies its per-row results into flat series.
 */
#include "inspect/tablecheck.h"

#include <cmath>

namespace inspect {

TableCheck CheckTable(const double* pTrig) { return CheckTable(pTrig, fft::VoteTableSign(pTrig)); }

TableCheck CheckTable(const double* pTrig, const fft::SineVote& vote)
{
    TableCheck t;
    t.check = fft::CheckTrigTable(pTrig, vote);
    for (int n = 0; n < fft::kSize; ++n) {
        const std::size_t i = static_cast<std::size_t>(n);
        t.single[i] = t.check.rows[i].dUlpsSingle;
        t.dbl[i] = t.check.rows[i].dUlpsDouble;
        // Halving the index gives both rows of a pair one value: rows 6 and 7 read identity[3].
        t.identity[i] = std::ldexp(t.check.identity[i / 2], 23);
    }
    return t;
}

} // namespace inspect
