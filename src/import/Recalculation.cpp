/*
 * Applies the queued work: each touched natural fertilizer's balance is recomputed, then every
 * nonzero parcel id feeds the shared report, and both sets are emptied afterwards.
 */
#include "import/Recalculation.h"

#include "plan/Balances.h"

namespace azotrix::import {

plan::RecalcReport ImportRecalculation::run()
{
    plan::RecalcReport report;
    for (std::int64_t natural : m_naturals)
        plan::recalc_nn(m_db, m_farm, m_year, natural);
    for (std::int64_t parcel : m_parcels)
        if (parcel != 0)
            plan::recalcParcelSteps(m_db, parcel, report);
    m_parcels.clear();
    m_naturals.clear();
    return report;
}

} // namespace azotrix::import
