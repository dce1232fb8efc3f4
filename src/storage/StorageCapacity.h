#pragma once

#include "db/Database.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Storage capacity of a farm's natural fertilizers: the manure slab and the liquid-manure and slurry
// tanks, from the herd's housing split and the storage questionnaire (`t_plita_obornika`).
namespace azotrix::storage {

inline constexpr const char* kHeightMessage =
    "Wysokość składowania obornika na płycie nie może wynosić 0. Zasugerowano 2m";
inline constexpr double kSuggestedHeight = 2.0;

// Results X1_1 ... X1_15, X_16, X_17, X_18 in that order, each rounded to two decimals.
inline constexpr int kResultCount = 18;
using StorageResults = std::array<double, kResultCount>;
// Column name of result i (0-based): "X1_1" ... "X1_15", "X_16", "X_17", "X_18".
std::string resultColumn(int index);

// The farm's questionnaire row. Empty fields are NULL.
struct StorageRow {
    std::int64_t id = 0; // 0 = not stored yet
    std::int64_t idInfo = 0;
    std::int64_t idYear = 0;
    std::optional<std::int64_t> chk1, chk2, chk3, chk4, chk5, chk6, chk7, chk8, chk9, chk10;
    std::optional<double> g2, g3, h1, h3, u1, u2, u3, w;
    StorageResults results{};
};

// The calculation's inputs: flags and whole numbers as they enter the statement, and the height.
struct PlitaParams {
    int chk1 = 0, chk2 = 0, chk4 = 0, chk5 = 0, chk6 = 0, chk7 = 0, chk9 = 0;
    long long g2 = 0, g3 = 0, h1 = 0, h3 = 0, u1 = 0, u2 = 0, u3 = 0;
    double w = 0;
};

// A stored real taken as a whole number: nearest integer with halves to even (2.5 -> 2, 3.5 -> 4),
// empty as 0.
long long wholeNumber(std::optional<double> value);

// Inputs read from a row: empty values count as 0 (the row itself is not changed).
PlitaParams paramsFromRow(const StorageRow& row);

// True when the height cannot be used: empty, or 0 at two decimals (also below 0.005).
bool heightRejected(std::optional<double> height);

// The four-level SELECT of the calculation; the questionnaire's answers and the farm and year are
// bound to it (computePlita).
const std::string& plitaStatement();

// Runs the statement and returns the results rounded to two decimals (nothing is stored).
StorageResults computePlita(db::Database& db, std::int64_t farmId, std::int64_t yearId, const PlitaParams& params);

// Recalc_plita: computes and stores the results in the farm's row, creating the row when the farm
// has none. Throws Error::rule(kHeightMessage) when the height is rejected (nothing is stored).
StorageResults recalcPlita(db::Database& db, std::int64_t farmId, std::int64_t yearId, const PlitaParams& params);

std::optional<StorageRow> loadStorageRow(db::Database& db, std::int64_t farmId, std::int64_t yearId);
// Inserts (id 0, sets row.id) or updates the questionnaire columns and keys of the row.
void saveStorageInputs(db::Database& db, StorageRow& row);

// Showing the tab: an empty or zero height is set to 2. Returns true when it changed the row (the
// row then needs saving).
bool suggestHeight(StorageRow& row);

// Save and recalculate: refuses an unusable height with Error::rule(kHeightMessage) before anything
// is written; otherwise sets the empty areas and percentages to 0, stores the questionnaire and
// recalculates. Updates `row` (id, inputs, results).
StorageResults saveAndRecalculate(db::Database& db, StorageRow& row);

// Recalculation from the stored questionnaire: empty inputs count as 0 and are not written back.
// A farm without a row gets one, and an empty or zero height is set to 2 and stored, as showing the
// tab does. Throws Error::notFound for an unknown farm or year.
StorageResults recalculateStored(db::Database& db, std::int64_t farmId, std::int64_t yearId);

} // namespace azotrix::storage
