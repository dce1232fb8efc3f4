/*
 * Thin wrappers that forward to the plan module's balance and recalculation procedures, plus one
 * loop that runs recalc_nn over a farm-year's natural list.
 */
#include "herd/NaturalListPlan.h"

#include "plan/Balances.h"
#include "plan/Requirements.h"

namespace azotrix::herd::plancalls {

void recalcNn(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t id)
{
    plan::recalc_nn(db, idInfo, idYear, id);
}

void recalcAllNatural(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    // Entries are recalculated in natural-fertilizer order and then id_1 order, with one recalc_nn
    // call each. When the list has no rows, nothing is called.
    const auto rows = db.query("select id from t_list_natural where id_info = ?1 and id_year = ?2 "
                               "order by id_natural_fert, id_1",
                               {idInfo, idYear});
    for (const auto& row : rows)
        plan::recalc_nn(db, idInfo, idYear, row.integer("id"));
}

void updateHElNn(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t id)
{
    plan::update_h_el_nn(db, idInfo, idYear, id);
}

// The farm and year arguments are ignored; the steps run by parcel id alone.
void recalcParcel(db::Database& db, std::int64_t, std::int64_t, std::int64_t parcelId, plan::RecalcReport& report)
{
    plan::recalcParcelSteps(db, parcelId, report);
}

} // namespace azotrix::herd::plancalls
