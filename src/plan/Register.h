#pragma once

// The fertilization register ("Rejestr nawożenia"): the parcels with the figures that follow from
// their doses and the cells marked in bold red.

#include "db/Database.h"
#include "plan/Parcels.h"

#include <cstdint>
#include <vector>

namespace azotrix::plan {

// Limit of nitrogen from natural fertilizers, kg N/ha.
inline constexpr double kNaturalNitrogenLimit = 170;

struct RegisterRow {
    ParcelRow row;
    // Marked cells (an empty value never marks).
    bool cropMarked = false;    // Field_8 > 100 and Field_6 = 0
    bool dawNnMarked = false;   // Daw_nn_N_all > 170
    bool field8Marked = false;  // Field_8 > 100
    bool rnP2O5Marked = false;  // > 100
    bool rnK2OMarked = false;
    bool rnMgMarked = false;
    bool rnCaOMarked = false;
};

// The marks of one parcel row.
RegisterRow registerMarks(const ParcelRow& row);

// The register rows of the farm and year, in the plan's order.
std::vector<RegisterRow> listRegister(db::Database& db, std::int64_t idInfo, std::int64_t idYear,
                                      std::string_view orderColumn = {}, bool descending = false);

inline constexpr const char* kRecalcAllQuestion = "Czy naprawdę chcesz przeliczyć rejestr nawożenia?";

} // namespace azotrix::plan
