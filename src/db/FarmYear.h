#pragma once

#include "db/Database.h"

#include <cstdint>

namespace azotrix::db {

// Whether the farm (t_info.id) or the economic year (t_year.id) exists.
bool farmExists(Database& db, std::int64_t idInfo);
bool yearExists(Database& db, std::int64_t idYear);

// Throws Error (NotFound) "Nie znaleziono gospodarstwa o identyfikatorze N" or "Nie znaleziono roku
// gospodarczego o identyfikatorze N" when the farm or the economic year does not exist.
void requireFarmAndYear(Database& db, std::int64_t idInfo, std::int64_t idYear);

// The calendar year Y of an economic year row (t_year.year as a number). Throws Error (NotFound)
// when the year row does not exist, (Rule) when its label is not a number.
int yearNumber(Database& db, std::int64_t idYear);

} // namespace azotrix::db
