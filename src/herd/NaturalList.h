#pragma once

#include "db/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The farm's natural-fertilizer list (t_list_natural) for one farm and economic year: its
// regeneration from the herd production, the mixed fertilizers, deletion of entries and the
// generate command as the screens and the command line run it.
namespace azotrix::herd {

// Kind codes of the mixed and fixed entries.
inline constexpr std::int64_t kMixedManure = 20001;
inline constexpr std::int64_t kMixedLiquidManure = 20002;
inline constexpr std::int64_t kMixedOpenSystem = 2200;
inline constexpr std::int64_t kMixedSlurry = 20003;
inline constexpr std::int64_t kMixedDroppings = 20004;
inline constexpr std::int64_t kMixedExcrement = 20005;
inline constexpr std::int64_t kMixingIntoSoil = 40001;
inline constexpr std::int64_t kStrawPloughing = 40002;

inline constexpr const char* kDeleteQuestion = "Czy na pewno chcesz usunąć informacje?";
inline constexpr const char* kDeleteRefused =
    "Usuwanie jest zabronione, ponieważ część tego nawozu jest rozprowadzana!";
inline constexpr const char* kGenerateQuestionNoParcels = "Czy naprawdę chcesz liczyć obornik w gospodarstwie?";
inline constexpr const char* kGenerateQuestionWithParcels =
    "Po przeliczeniu nawozów naturalnych konieczna będzie aktualizacja Rejestru nawożenia. "
    "Czy mimo to chcesz przeliczyć?";
inline constexpr const char* kRecalcRegisterQuestion =
    "Nawozy naturalne zostały przeliczone. Czy chcesz przeliczyć Rejestr nawożenia teraz? ";

// One row of t_list_natural. Empty optionals are NULL columns.
struct NaturalEntry {
    std::int64_t rowId = 0; // id_1
    std::int64_t id = 0;    // kind code
    std::int64_t idInfo = 0;
    std::int64_t idYear = 0;
    std::string name;
    std::optional<double> colNatural;
    std::optional<double> colAzot;
    std::optional<double> colAzotTn;
    std::optional<double> j;
    std::optional<double> w;
    std::optional<std::int64_t> idNaturalFert;
    std::optional<std::int64_t> idGroupObPrzed;
    std::optional<double> colP2O5;
    std::optional<double> colK2O;
    std::optional<double> colMg;
    std::optional<double> colCaO;
    std::int64_t idTerm = 0;
    std::int64_t idType = 0;
    bool chkZakup = false;
    bool chkAdd = false;
    std::optional<double> colInv;
    std::optional<double> colP;
    std::optional<double> saldo;
    std::optional<double> procSaldo;
};

// Footer sums of the list grid.
struct NaturalTotals {
    double colNatural = 0;
    double colAzot = 0;
};

// What a regeneration did. `warnings` holds Polish texts for the user (a mixture whose components
// have no catalogue row, so its P/K/Mg/Ca contents stayed unset).
struct GenerateOutcome {
    int entries = 0; // rows of the farm's list afterwards
    std::vector<std::string> warnings;
};

// Rebuilds the list of farm `idInfo` and year `idYear` from the stored herd rows: deletes the
// generated entries (chk_zakup = 0 and chk_add = 0), inserts the two field operations and the
// per-group or mixed entries as the farm's mix flags say. A herd stream that was never entered
// counts as 0. Balances and catalogue contents of per-group entries are NOT filled here (see
// generateNatural). Runs in its own savepoint; throws azotrix::Error on a database failure.
GenerateOutcome Create_list_natural_client(db::Database& db, std::int64_t idInfo, std::int64_t idYear);

// Sets the P, K, Mg and Ca contents of mixed entry `mixedId` of the farm and year to the plain
// averages of the catalogue rows of the components in t_natural_calc_hl, then empties that list.
// Averages that have no catalogue value leave their column unset; the return value then carries
// the warning to show (empty when all four were set).
std::optional<std::string> Update_HL_smes(db::Database& db, std::int64_t mixedId, std::int64_t idInfo,
                                          std::int64_t idYear);

// Application term of a date: 1 (autumn) for July to December, 2 (spring) for January to June.
int season_calc(int month);
// The same for a date text "dd.mm.yyyy" or "yyyy-mm-dd"; nothing for a text that is no date.
std::optional<int> season_calc(std::string_view date);

// --- The generate command -------------------------------------------------------------------

// Whether the farm has plan parcels in the year, and the question to ask before generating.
struct GeneratePrompt {
    bool hasParcels = false;
    std::string question;
};
GeneratePrompt generatePrompt(db::Database& db, std::int64_t idInfo, std::int64_t idYear);

// Step 2 of the generate command, in one transaction: Create_list_natural_client, then the
// catalogue contents of every entry and, once each, their balances (the list-wide saldo update runs
// once at the end). The caller asks kRecalcRegisterQuestion when the prompt said the farm has
// parcels and then calls plan::recalculateAllParcels.
GenerateOutcome generateNatural(db::Database& db, std::int64_t idInfo, std::int64_t idYear);

// --- Reading and deleting entries -----------------------------------------------------------

// The list of the farm and year in display order.
std::vector<NaturalEntry> listNatural(db::Database& db, std::int64_t idInfo, std::int64_t idYear);
NaturalTotals naturalTotals(db::Database& db, std::int64_t idInfo, std::int64_t idYear);
std::optional<NaturalEntry> naturalEntry(db::Database& db, std::int64_t rowId);

// True when a plan dose of the farm and year uses fertilizer `id`.
bool naturalInUse(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t id);

// Deletes the entry with row key `rowId` of the farm and year. Throws azotrix::Error (Rule,
// kDeleteRefused) when a plan dose uses it; NotFound when there is no such row.
void deleteNaturalEntry(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t rowId);

// True when the farm `idInfo` exists and `idYear` is an economic year of the catalogue.
bool farmYearExists(db::Database& db, std::int64_t idInfo, std::int64_t idYear);

} // namespace azotrix::herd
