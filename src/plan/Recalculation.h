#pragma once

// Recalculation after a change. A command opens a Recalculation, records the parcels and
// fertilizers its change touched, and commits it: every touched parcel is recalculated once, in id
// order (each in the order requirements, element shares, dose nitrogen), every touched fertilizer's
// balance once, and the list-wide balance percentages once per list. The command's writes and the recalculation share
// one transaction.
//
// A parcel whose data do not allow a step (a statement without value, catalogue data missing) is a
// business problem: it goes into the returned report, the step's earlier values stay and the walk
// goes on. Any other failure (the engine could not run a statement, the file is damaged or full)
// leaves the recalculation, and the whole command is rolled back.

#include "db/Database.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace azotrix::plan {

// The steps of a parcel recalculation.
enum class RecalcStep {
    Requirements,  // nitrogen need, maximum dose, recommendations, nitrogen balance
    ElementShares, // P, K, Mg, Ca of the doses as a percentage of the recommendation
    DoseNitrogen,  // nitrogen of the doses and the coverage of the need
};

// One problem met while recalculating: which parcel, which step, the message.
struct RecalcProblem {
    std::int64_t idParcel = 0;
    std::string rolDz; // parcel marking, for messages
    RecalcStep step = RecalcStep::Requirements;
    std::string message;
};

struct RecalcReport {
    int parcels = 0; // parcels recalculated
    std::vector<RecalcProblem> problems;
    bool ok() const { return problems.empty(); }
    // One line per problem: "Działka <rol_dz> (id N): <message>".
    std::vector<std::string> lines() const;
    // lines(), each ended by "\n".
    std::string text() const;
};

// True for the failures a recalculation reports per parcel and walks past (a business rule or
// missing data); false for failures of the engine, which end the command.
bool isParcelProblem(const std::exception& failure);

// The one recalculation of a parcel after a change of the parcel, its doses or the fertilizers they
// use: requirements, element shares, dose nitrogen. A problem of one step is recorded and the next
// steps still run (the dose nitrogen needs only the maximum dose and the need, written first), so
// the dose nitrogen is never left stale because of a missing soil class. Does nothing for a parcel
// that does not exist. No transaction of its own.
void recalculateParcel(db::Database& db, std::int64_t idParcel, RecalcReport& report);

// Ids of the parcels of a farm and year in the default order (by id).
std::vector<std::int64_t> parcelIds(db::Database& db, std::int64_t idInfo, std::int64_t idYear);

// The unit of work of a command that changes plan data. Destroyed without commit(), it rolls the
// command back.
class Recalculation {
public:
    explicit Recalculation(db::Database& db);
    Recalculation(const Recalculation&) = delete;
    Recalculation& operator=(const Recalculation&) = delete;

    void parcel(std::int64_t idParcel);
    // Every parcel of the farm and year as they stand at commit().
    void allParcels(std::int64_t idInfo, std::int64_t idYear);
    void naturalFertilizer(std::int64_t idInfo, std::int64_t idYear, std::int64_t idNatural);
    void mineralFertilizer(std::int64_t idInfo, std::int64_t idYear, std::int64_t idMineral);
    // Every natural fertilizer of the farm and year as they stand at commit().
    void allNaturalFertilizers(std::int64_t idInfo, std::int64_t idYear);
    // Every natural and mineral fertilizer of the farm and year as they stand at commit().
    void allBalances(std::int64_t idInfo, std::int64_t idYear);

    // Recalculates what was recorded and commits the command's transaction.
    RecalcReport commit();

private:
    struct Balances {
        bool allNatural = false;
        bool allMineral = false;
        std::vector<std::int64_t> natural;
        std::vector<std::int64_t> mineral;
    };
    using FarmYear = std::pair<std::int64_t, std::int64_t>;

    db::Database& m_db;
    db::Transaction m_transaction;
    std::vector<std::int64_t> m_parcels;
    std::vector<FarmYear> m_allParcels;
    std::map<FarmYear, Balances> m_balances;
};

// "Przelicz wszystkie działki" (also the CLI recalc-plan): every parcel of the farm and year, one
// transaction.
RecalcReport recalculateAllParcels(db::Database& db, std::int64_t idInfo, std::int64_t idYear);

// Every natural and mineral fertilizer balance of the farm and year (also the CLI recalc-balances),
// one transaction.
void recalculateBalances(db::Database& db, std::int64_t idInfo, std::int64_t idYear);

} // namespace azotrix::plan
