#pragma once

#include "db/Database.h"

#include <cstdint>

namespace azotrix::db {

// Inserts one complete demo farm into a database holding the catalogue: a dairy farm in Podlasie
// with 40 cows, their young stock and 60 ha. It writes the farm row, herd turnover rows (with the
// turnover totals and average stock, split over housing systems), five parcels with crops, yields and
// soils, the farm's natural and mineral fertilizers, natural and mineral doses, a contract with one
// line and the storage questionnaire. Production, nitrogen, requirement, balance and storage results
// are left to the recalculations of the herd, plan and storage modules (farms::recalculateFarm, which
// a new demo database runs right after this). The natural list rows use the kind codes the list
// generation gives this herd's streams, so doses and the contract keep their fertilizer.
// Returns the farm's id (t_info.id).
std::int64_t insertDemoFarm(Database& db);

// The economic year (t_year.id) the demo farm works on: the year running now (an economic year Y
// runs from July of Y-1 to June of Y), or the nearest year the catalogue holds.
std::int64_t demoYearId(Database& db);

} // namespace azotrix::db
