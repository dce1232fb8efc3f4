/*
 * Recalculates one farm and year by running the herd, natural-list, storage and plan steps in a
 * fixed order, because each step reads what the one before it stored. The plan::Recalculation
 * object gathers the parcel and balance work, and its commit() is the last step, returning the
 * report whose parcel count and lines end up in the result. The demo-database helpers pass
 * recalculateFarm as the callback that database creation calls with the demo farm's ids.
 */
#include "farms/FarmRecalculation.h"

#include "db/NewDatabase.h"
#include "herd/HerdTurnover.h"
#include "herd/HerdTurnoverStore.h"
#include "herd/ManureProduction.h"
#include "herd/NaturalList.h"
#include "plan/Recalculation.h"
#include "storage/StorageCapacity.h"

namespace azotrix::farms {
namespace {

// The five streams recalculated for every herd row that has a catalogue type.
constexpr herd::Stream kStreams[] = {herd::Stream::DeepLitterManure, herd::Stream::ShallowLitterManure,
                                     herd::Stream::LiquidManure, herd::Stream::Litterless,
                                     herd::Stream::OpenSystem};

// Every herd row as if each of its inputs had just been typed: the turnover recalculation with the
// type's DJP coefficient, then the production of every stream. A row without a catalogue type gets
// the turnover only (DJP 0), as the row form treats it.
int recalculateHerd(db::Database& db, std::int64_t farmId, std::int64_t yearId)
{
    // Read once per farm and applied to every row's turnover.
    const bool simplified = herd::simplifiedMode(db, farmId);
    int rows = 0;
    for (auto& entry : herd::loadHerd(db, farmId, yearId)) {
        herd::recalcTurnover(entry.row, entry.type ? entry.type->coefDJP : 0.0, simplified);
        if (entry.type) {
            for (herd::Stream stream : kStreams)
                herd::recalcStream(entry.row, *entry.type, stream);
        }
        herd::saveHerdRow(db, entry.row);
        // Rows without a type are counted too, so herdRows equals the number of rows loaded.
        ++rows;
    }
    return rows;
}

} // namespace

FarmRecalculationResult recalculateFarm(db::Database& db, std::int64_t farmId, std::int64_t yearId)
{
    // Runs before any write, so an unknown farm or year stops the call with nothing changed.
    herd::requireFarmAndYear(db, farmId, yearId);
    plan::Recalculation work(db);
    FarmRecalculationResult result;

    result.herdRows = recalculateHerd(db, farmId, yearId);

    auto generated = herd::generateNatural(db, farmId, yearId);
    result.naturalEntries = generated.entries;
    result.warnings = std::move(generated.warnings);

    storage::recalculateStored(db, farmId, yearId);

    work.allParcels(farmId, yearId);
    work.allBalances(farmId, yearId);
    // Called only after every step has succeeded; if an earlier step throws, it is never reached.
    const plan::RecalcReport report = work.commit();
    result.parcels = report.parcels;
    // Parcel lines are added after the generation warnings, so the list generation's messages come
    // first.
    for (std::string& line : report.lines())
        result.warnings.push_back(std::move(line));
    return result;
}

FarmRecalculationResult initializeDemoDatabase(db::Database& db)
{
    FarmRecalculationResult result;
    // The callback writes into the captured result, so if it is never called the return value
    // stays all zeros with no warnings.
    db::initializeDatabase(db, true, [&result](db::Database& d, std::int64_t farm, std::int64_t year) {
        result = recalculateFarm(d, farm, year);
    });
    return result;
}

std::unique_ptr<db::Database> createDemoDatabaseFile(const std::string& path, bool encrypted,
                                                     FarmRecalculationResult* recalculation)
{
    return db::createDatabaseFile(path, encrypted, true,
                                  [recalculation](db::Database& d, std::int64_t farm, std::int64_t year) {
                                      auto result = recalculateFarm(d, farm, year);
                                      // With a null pointer the recalculation still runs, but its
                                      // result is dropped.
                                      if (recalculation)
                                          *recalculation = std::move(result);
                                  });
}

} // namespace azotrix::farms
