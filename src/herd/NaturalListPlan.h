#pragma once

#include "db/Database.h"
#include "plan/Requirements.h"

#include <cstdint>

// The plan module's balance and recalculation procedures the natural-fertilizer list and the
// contracts call, gathered in one place.
namespace azotrix::herd::plancalls {

// recalc_nn: used quantity, contract quantity and balance of natural fertilizer `id` of the farm
// and year, then update_saldo_nn over the whole list.
void recalcNn(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t id);

// recalc_nn for every entry of the farm's natural list.
void recalcAllNatural(db::Database& db, std::int64_t idInfo, std::int64_t idYear);

// update_h_el_nn: copies P, K, Mg and Ca contents of entry `id` from the natural catalogue
// (nothing for mixed entries or ids without a catalogue row).
void updateHElNn(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t id);

// calc_h_el_rn, recalc_dz_pn and update_N_pn of one parcel; the failure of a single step is
// recorded in `report` and the next one runs.
void recalcParcel(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t parcelId,
                  plan::RecalcReport& report);

} // namespace azotrix::herd::plancalls
