/*
 * Turns parcel rows into register rows by attaching the cell marks the register shows;
 * listRegister reads the rows through listParcels and marks each one in turn.
 */
#include "plan/Register.h"

namespace azotrix::plan {
namespace {

// An absent value never exceeds the limit, so empty cells stay unmarked.
bool above(const std::optional<double>& value, double limit) { return value && *value > limit; }

} // namespace

RegisterRow registerMarks(const ParcelRow& row)
{
    RegisterRow r;
    r.row = row;
    // Example: Field_8 = 120 with Field_6 = 0 marks the crop cell, while Field_6 empty or 5 does
    // not; the same Field_8 also sets field8Marked.
    r.cropMarked = above(row.Field_8, 100) && row.Field_6 && *row.Field_6 == 0;
    r.dawNnMarked = above(row.Daw_nn_N_all, kNaturalNitrogenLimit);
    r.field8Marked = above(row.Field_8, 100);
    r.rnP2O5Marked = above(row.rn_p_P2O5, 100);
    r.rnK2OMarked = above(row.rn_p_K2O, 100);
    r.rnMgMarked = above(row.rn_p_Mg, 100);
    r.rnCaOMarked = above(row.rn_p_CaO, 100);
    return r;
}

std::vector<RegisterRow> listRegister(db::Database& db, std::int64_t idInfo, std::int64_t idYear,
                                      std::string_view orderColumn, bool descending)
{
    std::vector<RegisterRow> rows;
    for (const ParcelRow& row : listParcels(db, idInfo, idYear, orderColumn, descending))
        rows.push_back(registerMarks(row));
    return rows;
}

} // namespace azotrix::plan
