#pragma once

#include "db/Database.h"

#include <cstdint>

namespace azotrix::db {

// Inserts one complete demo farm (a Polish dairy farm) into a database holding the catalogue:
// the farm row, herd turnover rows, parcels with crops, yields and soils, natural and mineral
// fertilizer list rows, doses, a contract with one line and the storage questionnaire. The rows are
// raw input data; derived columns are filled by the recalculations of the other modules.
// Returns the farm's id (t_info.id).
std::int64_t insertDemoFarm(Database& db);

// The economic year (t_year.id) the demo farm works on.
std::int64_t demoYearId(Database& db);

} // namespace azotrix::db
