#pragma once

#include "db/Database.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The natural-fertilizer form "Nawozy naturalne do dyspozycji": a purchased or hand-entered entry
// of the farm's natural list.
namespace azotrix::herd {

inline constexpr const char* kChangedFertilizerQuestion = "Zmieniono nawóz. Czy chcesz przeliczyć Rejestr nawożenia?";

// The values the form edits. Zero ids mean "not chosen"; empty numbers "not filled in".
struct NaturalForm {
    std::int64_t rowId = 0; // id_1; 0 for a new entry
    std::int64_t id = 0;    // kind code
    std::string name;
    std::optional<double> colNatural;
    std::optional<double> colAzotTn;
    std::optional<double> colK2O;
    std::optional<double> colMg;
    std::optional<double> colP2O5;
    std::optional<double> colCaO;
    bool chkZakup = false;
    std::int64_t idTerm = 0;          // "Stan i rok stosowania" (t_nitr_fert_by_time)
    std::int64_t idType = 0;          // 1 "Stały", 2 "Płynny"
    std::int64_t idNaturalFert = 0;   // "Rodzaje nawozów i odpadów organicznych"
    std::int64_t idGroupObPrzed = 0;  // "Źródła nawozów"
};

struct Choice {
    std::int64_t id = 0;
    std::string name;
};

struct NaturalFormChoices {
    std::vector<Choice> catalogue;     // t_list_natural_sprav by id
    std::vector<Choice> terms;         // t_nitr_fert_by_time, name_ist_nitr
    std::vector<Choice> naturalFerts;  // t_natural_fert
    std::vector<Choice> groups;        // t_group_ob_przed
    std::vector<Choice> types;         // 1 "Stały", 2 "Płynny"
};
NaturalFormChoices naturalFormChoices(db::Database& db);

// The form of an existing entry.
NaturalForm naturalFormOf(db::Database& db, std::int64_t rowId);

// Fills the form from catalogue row `catalogueId`: a new kind code "9" followed by `randomNumber`
// (0 <= n < 60000; the caller draws it), the kind, term, type, group, name and the contents.
void pickCatalogueEntry(db::Database& db, NaturalForm& form, std::int64_t catalogueId, int randomNumber);

// The save button is enabled exactly when quantity and nitrogen content are filled in and not 0
// and source, kind, term and solid/liquid are chosen.
bool canSave(const NaturalForm& form);

struct SaveOutcome {
    std::int64_t rowId = 0;
    bool edited = false; // an existing entry: the caller asks kChangedFertilizerQuestion
};

// Stores the entry for the farm and year: J and W from the chosen term row by kind, col_azot =
// quantity x content rounded to 2 places; a new entry gets saldo = quantity and chk_add = 1. Then
// recalc_nn of the entry. One transaction. Throws azotrix::Error (Rule) when canSave is false.
SaveOutcome saveNaturalForm(db::Database& db, std::int64_t idInfo, std::int64_t idYear, const NaturalForm& form);

} // namespace azotrix::herd
