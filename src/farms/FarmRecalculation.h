#pragma once

#include "db/Database.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Recalculation of everything the program computes for one farm and economic year, in the order in
// which each result feeds the next: herd turnover and production, the natural-fertilizer list with
// its balances, storage capacity, the plan parcels, and the balances of both fertilizer lists.
namespace azotrix::farms {

struct FarmRecalculationResult {
    int herdRows = 0;       // herd rows recalculated
    int naturalEntries = 0; // entries of the natural-fertilizer list after its generation
    int parcels = 0;        // plan parcels recalculated
    // Texts for the user: warnings of the list generation and the parcel steps that failed
    // ("Działka <mark> (id N): <message>"). Empty when everything could be computed.
    std::vector<std::string> warnings;
};

// Runs, in one transaction:
//  1. every herd row: the turnover recalculation (totals, end stock, throughput and average stock,
//     livestock units) and the production of all five streams from its housing split;
//  2. the natural-fertilizer list generated from that production (its balances and catalogue
//     contents included); purchased and added entries are kept;
//  3. the storage capacity from the stored questionnaire (a farm without one gets it, height 2 m);
//  4. every plan parcel (requirements, element shares, dose nitrogen);
//  5. the balances of the natural and mineral lists.
// A single parcel step that cannot be computed (missing soil data) is reported in `warnings`, not
// thrown. Throws azotrix::Error (NotFound) for an unknown farm or year, and on a database failure
// (the transaction is then rolled back).
FarmRecalculationResult recalculateFarm(db::Database& db, std::int64_t farmId, std::int64_t yearId);

// A new database with the demo farm, completed by recalculateFarm in the same transaction, so a new
// user sees filled production, lists, plan, register and storage results. Same contract as
// db::initializeDatabase / db::createDatabaseFile with `demo` set.
// The recalculation's result (warnings included) is returned or stored in `*recalculation`.
FarmRecalculationResult initializeDemoDatabase(db::Database& db);
std::unique_ptr<db::Database> createDemoDatabaseFile(const std::string& path, bool encrypted,
                                                     FarmRecalculationResult* recalculation = nullptr);

} // namespace azotrix::farms
