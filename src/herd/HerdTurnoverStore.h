#pragma once

#include "db/Database.h"
#include "db/FarmYear.h"
#include "herd/HerdTurnover.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Loading and storing herd turnover rows of a farm and economic year.
namespace azotrix::herd {

inline constexpr const char* kDeleteHerdRowQuestion = "Czy na pewno chcesz usunąć informacje?";
inline constexpr const char* kLoadPreviousYearQuestion = "Załadować dane z poprzedniego roku??";
inline constexpr const char* kLoadPreviousYearRefused =
    "Ładowanie nie jest możliwe. W bieżącym roku sprawozdawczym są już wpisy.";

// A herd row with the catalogue row of its type (absent when the row has no type or the type is not
// in the catalogue).
struct HerdEntry {
    HerdRow row;
    std::optional<AnimalType> type;
};

// The catalogue, ordered by group then id (catalogue window) or by name (type choice lists).
enum class TypeOrder { ByGroup, ByName };
std::vector<AnimalType> loadAnimalTypes(db::Database& db, TypeOrder order = TypeOrder::ByGroup);
std::optional<AnimalType> findAnimalType(db::Database& db, std::int64_t typeId);

// Writes the editable catalogue columns (name up to G_c) of a type; the catalogue maintenance command.
void saveAnimalType(db::Database& db, const AnimalType& type);

// The farm's herd rows of the year, ordered by type (then row id), with their catalogue rows.
std::vector<HerdEntry> loadHerd(db::Database& db, std::int64_t farmId, std::int64_t yearId);
std::optional<HerdRow> loadHerdRow(db::Database& db, std::int64_t rowId);

// A new, unsaved row of the farm and year: no other values.
HerdRow newHerdRow(std::int64_t farmId, std::int64_t yearId);

// Inserts (id 0, sets row.id) or updates the row with all its columns.
void saveHerdRow(db::Database& db, HerdRow& row);
void deleteHerdRow(db::Database& db, std::int64_t rowId);

// The farm's simplified herd-turnover flag `Ob_s_view` (non-zero: the end stock is typed).
bool simplifiedMode(db::Database& db, std::int64_t farmId);

// Copies the previous economic year's rows of the farm into the year: same type and months, previous
// end stock as start stock. Throws Error::rule(kLoadPreviousYearRefused) when the year already has
// rows; returns the number of rows written (0 when there is no previous year or it has no rows).
int loadFromPreviousYear(db::Database& db, std::int64_t farmId, std::int64_t yearId);

// Throws Error::notFound when the farm (t_info.id) or the year (t_year.id) does not exist.
using db::requireFarmAndYear;

} // namespace azotrix::herd
