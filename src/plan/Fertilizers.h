#pragma once

// The farm's fertilizer lists as the forms edit them: the mineral list (t_list_mineral_nitr_fert)
// with its catalogue t_list_mineral_sprav, and the hand-entered rows of the natural list
// (t_list_natural) with the catalogue t_list_natural_sprav. The question the program asks after a
// save is returned as a flag; the screen asks it and calls the follow-up function.

#include "db/Database.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace azotrix::plan {

// ---- mineral fertilizers --------------------------------------------------------------------------

struct MineralFertilizer {
    std::int64_t id = 0; // 0: new
    std::int64_t id_info = 0;
    std::int64_t id_year = 0;
    std::string Name;
    std::optional<double> N, P2O5, K20, Mg, CaO; // kg per 100 kg
    std::optional<double> col;                    // kg available
    std::optional<double> price;
    std::string data_buy;
    std::string saller_name;
    // Balance (read only).
    std::optional<double> col_inv, saldo, Proc_saldo;
};

std::vector<MineralFertilizer> listMineralFertilizers(db::Database& db, std::int64_t idInfo, std::int64_t idYear);
std::optional<MineralFertilizer> loadMineralFertilizer(db::Database& db, std::int64_t id);

// add_nm: a new row of the farm and year (stored by save_nm).
MineralFertilizer add_nm(std::int64_t idInfo, std::int64_t idYear);

struct CatalogueEntry {
    std::int64_t id = 0;
    std::string name;
};
// The mineral catalogue by name (the form's combo box), and one entry's contents.
std::vector<CatalogueEntry> mineralCatalogue(db::Database& db);
// Fills N, K20, P2O5, Mg, CaO of `fertilizer` from catalogue row `idCatalogue` (and the name).
void pickMineralCatalogue(db::Database& db, std::int64_t idCatalogue, MineralFertilizer& fertilizer);

inline constexpr const char* kAddToMineralCatalogueQuestion =
    "Takiego nawozu nie ma w bazie nawozów mineralnych. Czy chcesz dodać go do katalogu?";

struct MineralSaveResult {
    std::int64_t id = 0;
    // New row whose name is not in the catalogue: ask kAddToMineralCatalogueQuestion and on Yes
    // call addMineralToCatalogue.
    bool askAddToCatalogue = false;
};

// save_nm: a new row gets saldo = col, col_inv = 0; stores the row (data_buy as given); runs
// the mineral balance. One transaction.
MineralSaveResult save_nm(db::Database& db, const MineralFertilizer& fertilizer);
// Inserts the name and the five contents into t_list_mineral_sprav (an empty content as 0).
void addMineralToCatalogue(db::Database& db, const MineralFertilizer& fertilizer);

inline constexpr const char* kMineralInUseMessage =
    "Usuwanie jest zabronione, ponieważ część tego nawozu jest rozprowadzana!";

// delete_nm: Error Rule kMineralInUseMessage when a dose of the farm's selected year uses it;
// otherwise deletes the row.
void delete_nm(db::Database& db, std::int64_t idMineral);

// ---- natural fertilizers (hand-entered rows) -------------------------------------------------------

struct NaturalFertilizer {
    std::int64_t id_1 = 0; // row key; 0: new
    std::optional<std::int64_t> id; // kind code
    std::int64_t id_info = 0;
    std::int64_t id_year = 0;
    std::string name;
    std::optional<double> col_natural;  // "Ilość t"
    std::optional<double> col_Azot_tn;  // "Zawartość kgN/t"
    std::optional<double> col_K2O, col_Mg, col_P2O5, col_CaO;
    bool chk_zakup = false;
    std::optional<std::int64_t> id_term;           // t_nitr_fert_by_time row
    std::optional<std::int64_t> id_type;           // 1 solid, 2 liquid
    std::optional<std::int64_t> id_natural_fert;   // kind
    std::optional<std::int64_t> id_group_ob_przed; // group
    // Set by save_nn.
    std::optional<double> J, W, col_azot;
    bool chk_add = false;
    // Balance (read only).
    std::optional<double> col_inv, col_p, saldo, Proc_saldo;
};

std::optional<NaturalFertilizer> loadNaturalFertilizer(db::Database& db, std::int64_t id_1);
NaturalFertilizer newNaturalFertilizer(std::int64_t idInfo, std::int64_t idYear);

// The natural catalogue ordered by id (the form's combo box).
std::vector<CatalogueEntry> naturalCatalogue(db::Database& db);

// A kind code for an entry taken from the catalogue: "9" followed by a random whole number from 0
// to 59999, read as one number; drawn again while the farm and year already use it.
// `random` returns a number in [0, 60000); by default a std::random_device-seeded generator.
std::int64_t newCatalogueKey(db::Database& db, std::int64_t idInfo, std::int64_t idYear,
                             const std::function<int()>& random = {});

// Picking catalogue row `idCatalogue`: copies id_natural_fert, id_term, id_type, id_group_ob_przed,
// the name and the contents (N, K2O, P, MgO, Ca). A new row (id_1 0) gets a new key from
// newCatalogueKey; an existing row keeps its key, so its doses and contract lines stay attached.
void pickNaturalCatalogue(db::Database& db, std::int64_t idCatalogue, NaturalFertilizer& fertilizer,
                          const std::function<int()>& random = {});

// An entry written by the list generation carries no efficiency row and no solid/liquid choice, so
// its form could never be saved: the missing ones (empty or 0) are proposed from the catalogue row
// with the same kind code, when it has them. Other values are left as they are.
void proposeMissingChoices(db::Database& db, NaturalFertilizer& fertilizer);

// The form's save rule: "Ilość t" and "Zawartość kgN/t" filled and not 0, group, kind, efficiency
// row and solid/liquid chosen.
bool naturalFertilizerComplete(const NaturalFertilizer& fertilizer);
// The captions of the form's fields that the save rule still misses, in the form's order.
std::vector<std::string> missingNaturalFertilizerFields(const NaturalFertilizer& fertilizer);

// J and W from t_nitr_fert_by_time row `id_term` by id_natural_fert (11, 12 Ob; 13 Gn; 14, 15, 16
// G_P_Od; 17 Fr_s; 18 Fr_c; 19 I); other kinds keep their values.
void applyNitrogenEfficiency(db::Database& db, NaturalFertilizer& fertilizer);

inline constexpr const char* kRecalcRegisterQuestion = "Zmieniono nawóz. Czy chcesz przeliczyć Rejestr nawożenia?";

struct NaturalSaveResult {
    std::int64_t id_1 = 0;
    std::int64_t id = 0;
    // An existing row was changed: ask kRecalcRegisterQuestion and on Yes call
    // plan::recalculateAllParcels.
    bool askRecalcRegister = false;
};

// save_nn: J/W, col_azot = round(col_natural x col_Azot_tn, 2); a new row: saldo = col_natural,
// chk_add = 1 and, when no catalogue entry gave it one, a new key; stores the row; its balance.
// One transaction.
NaturalSaveResult save_nn(db::Database& db, NaturalFertilizer fertilizer);

// Natural fertilizers of the farm and year for the dose form ("name" and saldo), by name.
struct FertilizerChoice {
    std::int64_t id = 0;
    std::string name;
    std::optional<double> saldo;
};
std::vector<FertilizerChoice> naturalChoices(db::Database& db, std::int64_t idInfo, std::int64_t idYear);
std::vector<FertilizerChoice> mineralChoices(db::Database& db, std::int64_t idInfo, std::int64_t idYear);
// The manure rows (id_group_ob_przed 3) for "Obornik pod przedplon ".
std::vector<FertilizerChoice> manureChoices(db::Database& db, std::int64_t idInfo, std::int64_t idYear);

} // namespace azotrix::plan
