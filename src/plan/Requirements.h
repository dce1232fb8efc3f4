#pragma once

// Nutrient requirements of one plan parcel (t_plan_nawozovy row) and the nitrogen and element
// shares of its doses. All arithmetic happens in SQLite statements over the catalogue tables and the
// farm's fertilizer lists; the results are written back into the parcel row.
//
// None of these functions opens a transaction; commands run them through a plan::Recalculation.

#include "db/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace azotrix::plan {

// Requirements (recalc_dz_pn): Field_1 ... Field_7 (skipped, keeping the old values, when the need
// or the maximum dose cannot be computed), CaO_t, MgO_t, P2O5_t, K2O_t and N_bilans of parcel
// `idParcel`. Does nothing when the parcel does not exist. When one of the recommendation
// statements yields no value (a missing crop, yield, soil category, content or pH class, or a
// fertilized area of 0), the stored value stays as it was, the following statements are not run and
// Error (Rule) names the inputs that are missing. Values already written keep their new values.
void computeRequirements(db::Database& db, std::int64_t idParcel);

// Dose nitrogen (update_N_pn): nitrogen of the parcel's doses (Daw_nn_N_st, Daw_nn_N_pl,
// Daw_nn_N_all, N_nm_rosl, Daw_nm_N_all, N_nn_s_rosl, N_nn_p_rosl), Field_5 as their
// plant-available sum and the coverage Field_8 against Field_6 (or Field_3 when Field_6 is not above
// 0). Doses count only while the parcel's year is its farm's selected economic year. When Field_6 is
// not above 0 and Field_3 is 0 or empty, Field_8 keeps its value and Error (Rule) says what is
// missing; the other columns are written.
void computeDoseNitrogen(db::Database& db, std::int64_t idParcel);

// Element shares (calc_h_el_rn): rn_p_P2O5, rn_p_K2O, rn_p_Mg, rn_p_CaO of parcel `idParcel`: the
// available nutrient of all its doses as a percentage of the recommendation (S x 100 when the
// recommendation is 0; 0 without doses). A business failure of an element statement stops the
// element statements (the rest count 0) and its message is returned; the shares are written anyway.
std::optional<std::string> computeElementShares(db::Database& db, std::int64_t idParcel);

// Natural-fertilizer contents (update_h_el_nn): copies P, K2O, MgO and Ca of catalogue row
// `idNatural` of t_list_natural_sprav (rounded to two decimals) into col_P2O5, col_K2O, col_Mg,
// col_CaO of the farm's natural fertilizer with that kind code. Does nothing for a code missing from
// the catalogue and for the mixed fertilizers 20001 ... 20005 and 2200.
void copyNaturalContents(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t idNatural);

} // namespace azotrix::plan
