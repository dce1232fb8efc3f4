#pragma once

#include "db/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The farm's natural-fertilizer list (t_list_natural) for one farm and economic year: its
// regeneration from the herd production, the mixed fertilizers and the generate command as the
// screens and the command line run it. Reading, editing and deleting entries: fertilizers module.
namespace azotrix::herd {

inline constexpr const char* kGenerateQuestionNoParcels = "Czy naprawdę chcesz liczyć obornik w gospodarstwie?";
inline constexpr const char* kGenerateQuestionWithParcels =
    "Po przeliczeniu nawozów naturalnych konieczna będzie aktualizacja Rejestru nawożenia. "
    "Czy mimo to chcesz przeliczyć?";
inline constexpr const char* kRecalcRegisterQuestion =
    "Nawozy naturalne zostały przeliczone. Czy chcesz przeliczyć Rejestr nawożenia teraz? ";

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
GenerateOutcome buildNaturalList(db::Database& db, std::int64_t idInfo, std::int64_t idYear);

// Sets the P, K, Mg and Ca contents of mixed entry `mixedId` of the farm and year to the plain
// averages of the catalogue rows of the components in t_natural_calc_hl, then empties that list.
// Averages that have no catalogue value leave their column unset; the return value then carries
// the warning to show (empty when all four were set).
std::optional<std::string> setMixtureContents(db::Database& db, std::int64_t mixedId, std::int64_t idInfo,
                                          std::int64_t idYear);

// --- The generate command -------------------------------------------------------------------

// Whether the farm has plan parcels in the year, and the question to ask before generating.
struct GeneratePrompt {
    bool hasParcels = false;
    std::string question;
};
GeneratePrompt generatePrompt(db::Database& db, std::int64_t idInfo, std::int64_t idYear);

// Step 2 of the generate command, in one transaction: buildNaturalList, then the
// catalogue contents of every entry and, once each, their balances (the list-wide saldo update runs
// once at the end). The caller asks kRecalcRegisterQuestion when the prompt said the farm has
// parcels and then calls plan::recalculateAllParcels.
GenerateOutcome generateNatural(db::Database& db, std::int64_t idInfo, std::int64_t idYear);

} // namespace azotrix::herd
