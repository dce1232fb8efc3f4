#pragma once

// The farm's natural-fertilizer list (t_list_natural) for one farm and economic year: the one
// struct and reader of its rows, the hand-entered rows as the form edits them (with the catalogue
// t_list_natural_sprav), deletion, and the choices the dose form and the contracts offer. The
// regeneration of the list from the herd lives in herd/NaturalList.h.

#include "db/Database.h"
#include "fertilizers/Choices.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace azotrix::fertilizers {

// Kind codes of the mixed and fixed entries.
inline constexpr std::int64_t kMixedManure = 20001;
inline constexpr std::int64_t kMixedLiquidManure = 20002;
inline constexpr std::int64_t kMixedOpenSystem = 2200;
inline constexpr std::int64_t kMixedSlurry = 20003;
inline constexpr std::int64_t kMixedDroppings = 20004;
inline constexpr std::int64_t kMixedExcrement = 20005;
inline constexpr std::int64_t kMixingIntoSoil = 40001;
inline constexpr std::int64_t kStrawPloughing = 40002;

// One row of t_list_natural. Empty optionals are NULL columns.
struct NaturalFertilizer {
    std::int64_t rowId = 0; // id_1; 0: not stored yet
    std::int64_t id = 0;    // kind code; 0 until a catalogue pick or the save gives one
    std::int64_t idInfo = 0;
    std::int64_t idYear = 0;
    std::string name;
    std::optional<double> colNatural; // "Ilość t"
    std::optional<double> colAzotTn;  // "Zawartość kgN/t"
    std::optional<double> colAzot;    // kg N in all (set by the save)
    std::optional<double> j;          // nitrogen efficiency in autumn (set by the save)
    std::optional<double> w;          // nitrogen efficiency in spring (set by the save)
    std::optional<std::int64_t> idNaturalFert;  // kind
    std::optional<std::int64_t> idGroupObPrzed; // group
    std::optional<double> colP2O5, colK2O, colMg, colCaO;
    std::optional<std::int64_t> idTerm; // t_nitr_fert_by_time row
    std::optional<std::int64_t> idType; // 1 solid, 2 liquid
    bool chkZakup = false;              // purchased
    bool chkAdd = false;                // entered by hand (kept by the regeneration)
    // Balance (read only).
    std::optional<double> colInv, colP, saldo, procSaldo;
};

// Footer sums of the list grid.
struct NaturalTotals {
    double colNatural = 0;
    double colAzot = 0;
};

// The list of the farm and year in display order.
std::vector<NaturalFertilizer> listNatural(db::Database& db, std::int64_t idInfo, std::int64_t idYear);
NaturalTotals naturalTotals(db::Database& db, std::int64_t idInfo, std::int64_t idYear);
std::optional<NaturalFertilizer> loadNatural(db::Database& db, std::int64_t rowId);
NaturalFertilizer newNatural(std::int64_t idInfo, std::int64_t idYear);

// True when a plan dose of the farm and year uses fertilizer `id`.
bool naturalInUse(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t id);

inline constexpr const char* kDeleteQuestion = "Czy na pewno chcesz usunąć informacje?";
// Deleting a fertilizer that doses use (natural or mineral).
inline constexpr const char* kDeleteRefused =
    "Usuwanie jest zabronione, ponieważ część tego nawozu jest rozprowadzana!";

// Deletes the entry with row key `rowId` of the farm and year. Throws azotrix::Error (Rule,
// kDeleteRefused) when a plan dose uses it; NotFound when there is no such row.
void deleteNatural(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t rowId);

// Lookup lists of the form "Nawozy naturalne do dyspozycji".
struct NaturalFormChoices {
    std::vector<CatalogueEntry> catalogue;    // t_list_natural_sprav by id
    std::vector<CatalogueEntry> terms;        // t_nitr_fert_by_time, name_ist_nitr ("Stan i rok stosowania")
    std::vector<CatalogueEntry> naturalFerts; // t_natural_fert ("Rodzaje nawozów i odpadów organicznych")
    std::vector<CatalogueEntry> groups;       // t_group_ob_przed ("Źródła nawozów")
    std::vector<CatalogueEntry> types;        // 1 "Stały", 2 "Płynny"
};
NaturalFormChoices naturalFormChoices(db::Database& db);

// A kind code for an entry taken from the catalogue: "9" followed by a random whole number from 0
// to 59999, read as one number; drawn again while the farm and year already use it.
// `random` returns a number in [0, 60000); by default a std::random_device-seeded generator.
std::int64_t newCatalogueKey(db::Database& db, std::int64_t idInfo, std::int64_t idYear,
                             const std::function<int()>& random = {});

// Picking catalogue row `idCatalogue`: copies id_natural_fert, id_term, id_type, id_group_ob_przed,
// the name and the contents (N, K2O, P, MgO, Ca). A new row (rowId 0) gets a new key from
// newCatalogueKey; an existing row keeps its key, so its doses and contract lines stay attached.
void pickNaturalCatalogue(db::Database& db, std::int64_t idCatalogue, NaturalFertilizer& fertilizer,
                          const std::function<int()>& random = {});

// Catalogue contents (update_h_el_nn): copies P, K2O, MgO and Ca of catalogue row `idNatural` of
// t_list_natural_sprav (rounded to two decimals) into col_P2O5, col_K2O, col_Mg, col_CaO of the
// farm's natural fertilizer with that kind code. Does nothing for a code missing from the catalogue
// and for the mixed fertilizers 20001 ... 20005 and 2200.
void copyNaturalContents(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t idNatural);

// An entry written by the list generation carries no efficiency row and no solid/liquid choice, so
// its form could never be saved: the missing ones (empty or 0) are proposed from the catalogue row
// with the same kind code, when it has them. Other values are left as they are.
void proposeMissingChoices(db::Database& db, NaturalFertilizer& fertilizer);

// The form's save rule: "Ilość t" and "Zawartość kgN/t" filled and not 0, group, kind, efficiency
// row and solid/liquid chosen.
bool naturalComplete(const NaturalFertilizer& fertilizer);
// The captions of the form's fields that the save rule still misses, in the form's order.
std::vector<std::string> missingNaturalFields(const NaturalFertilizer& fertilizer);

// J and W from t_nitr_fert_by_time row `idTerm` by idNaturalFert (11, 12 Ob; 13 Gn; 14, 15, 16
// G_P_Od; 17 Fr_s; 18 Fr_c; 19 I); other kinds keep their values.
void applyNitrogenEfficiency(db::Database& db, NaturalFertilizer& fertilizer);

inline constexpr const char* kRecalcRegisterQuestion = "Zmieniono nawóz. Czy chcesz przeliczyć Rejestr nawożenia?";

struct NaturalSaveResult {
    std::int64_t rowId = 0;
    std::int64_t id = 0;
    // An existing row was changed: ask kRecalcRegisterQuestion and on Yes call
    // plan::recalculateAllParcels.
    bool askRecalcRegister = false;
};

// save_nn: J/W, col_azot = round(col_natural x col_Azot_tn, 2); a new row: saldo = col_natural,
// chk_add = 1 and, when no catalogue entry gave it one, a new key; stores the row; its balance.
// One transaction.
NaturalSaveResult saveNatural(db::Database& db, NaturalFertilizer fertilizer);

// Natural fertilizers of the farm and year for the dose form (name and saldo), by id.
std::vector<FertilizerChoice> naturalChoices(db::Database& db, std::int64_t idInfo, std::int64_t idYear);
// The manure rows (id_group_ob_przed 3) for "Obornik pod przedplon ".
std::vector<FertilizerChoice> manureChoices(db::Database& db, std::int64_t idInfo, std::int64_t idYear);
// Fertilizers with saldo > 0 of the farm and year, in list order, with their nitrogen content (the
// contract lines).
std::vector<FertilizerChoice> availableNaturalChoices(db::Database& db, std::int64_t idInfo, std::int64_t idYear);

} // namespace azotrix::fertilizers
