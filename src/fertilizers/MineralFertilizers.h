#pragma once

// The farm's mineral-fertilizer list (t_list_mineral_nitr_fert) as the form edits it, with its
// catalogue t_list_mineral_sprav. The question the program asks after a save is returned as a flag;
// the screen asks it and calls the follow-up function.

#include "db/Database.h"
#include "fertilizers/Choices.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace azotrix::fertilizers {

// One row of t_list_mineral_nitr_fert.
struct MineralFertilizer {
    std::int64_t id = 0; // 0: new
    std::int64_t idInfo = 0;
    std::int64_t idYear = 0;
    std::string name;
    std::optional<double> n, p2o5, k2o, mg, cao; // kg per 100 kg (k2o is the column K20)
    std::optional<double> quantity;              // col: kg available
    std::optional<double> price;
    std::string dateBought; // data_buy
    std::string seller;     // saller_name
    // Balance (read only).
    std::optional<double> colInv, saldo, procSaldo;
};

std::vector<MineralFertilizer> listMineral(db::Database& db, std::int64_t idInfo, std::int64_t idYear);
std::optional<MineralFertilizer> loadMineral(db::Database& db, std::int64_t id);
// add_nm: a new row of the farm and year (stored by saveMineral).
MineralFertilizer newMineral(std::int64_t idInfo, std::int64_t idYear);

// The mineral catalogue by name (the form's combo box), and one entry's contents.
std::vector<CatalogueEntry> mineralCatalogue(db::Database& db);
// Fills n, k2o, p2o5, mg, cao of `fertilizer` from catalogue row `idCatalogue` (and the name).
void pickMineralCatalogue(db::Database& db, std::int64_t idCatalogue, MineralFertilizer& fertilizer);

inline constexpr const char* kAddToMineralCatalogueQuestion =
    "Takiego nawozu nie ma w bazie nawozów mineralnych. Czy chcesz dodać go do katalogu?";

struct MineralSaveResult {
    std::int64_t id = 0;
    // New row whose name is not in the catalogue: ask kAddToMineralCatalogueQuestion and on Yes
    // call addMineralToCatalogue.
    bool askAddToCatalogue = false;
};

// save_nm: a new row gets saldo = col, col_inv = 0; stores the row (data_buy as given); then its
// balance. One transaction.
MineralSaveResult saveMineral(db::Database& db, const MineralFertilizer& fertilizer);
// Inserts the name and the five contents into t_list_mineral_sprav (an empty content as 0).
void addMineralToCatalogue(db::Database& db, const MineralFertilizer& fertilizer);

// delete_nm: Error Rule kDeleteRefused (NaturalFertilizers.h) when a dose of the farm's selected
// year uses it; otherwise deletes the row.
void deleteMineral(db::Database& db, std::int64_t idMineral);

// Mineral fertilizers of the farm and year for the dose form (name and saldo), by id.
std::vector<FertilizerChoice> mineralChoices(db::Database& db, std::int64_t idInfo, std::int64_t idYear);

} // namespace azotrix::fertilizers
