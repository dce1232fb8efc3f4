/*
 * Collects the parcels and fertilizer lists a command touched, then recalculates them all inside
 * the transaction the Recalculation opens when it is built. commit() merges the explicitly
 * recorded parcel ids with the current parcels of each recorded farm and year, sorts them and
 * drops duplicates, and runs recalculateParcel on each. Each parcel step goes through runStep, so
 * rule and not-found errors become report entries while other exceptions propagate. Balances are
 * then recomputed per farm and year, with one saldo update per non-empty list. The transaction is
 * committed last, so any exception escaping before that point skips the commit.
 */
#include "plan/Recalculation.h"

#include "db/Error.h"
#include "plan/Balances.h"
#include "plan/Requirements.h"
#include "plan/SqlText.h"

#include <algorithm>

namespace azotrix::plan {
namespace {

// Reads the parcel's rol_dz for a problem entry. An id with no row gives an empty marking instead
// of a failure, so building a report entry for a deleted parcel does not itself fail.
std::string parcelMarking(db::Database& db, std::int64_t idParcel)
{
    const db::Rows rows = detail::query(db, "select rol_dz from t_plan_nawozovy where id = ?1", {idParcel});
    return rows.empty() ? std::string() : rows.front().text("rol_dz");
}

// Runs one parcel step. A failure that isParcelProblem accepts is appended to the report with the
// step name and message, and the caller goes on with the next step. Any other exception is
// rethrown unchanged, which ends commit() before the transaction is committed.
template <typename Step>
void runStep(db::Database& db, std::int64_t idParcel, RecalcStep name, RecalcReport& report, Step&& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        if (!isParcelProblem(e))
            throw;
        report.problems.push_back({idParcel, parcelMarking(db, idParcel), name, e.what()});
    }
}

// A linear search keeps first-insertion order and ignores repeats, so a fertilizer recorded twice
// gets its balance computed once.
void addOnce(std::vector<std::int64_t>& ids, std::int64_t id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}

// Binds ?1 to the farm and ?2 to the year and collects the column named id, so every statement
// passed here must select a column with that name.
std::vector<std::int64_t> ids(db::Database& db, const char* sql, std::int64_t idInfo, std::int64_t idYear)
{
    std::vector<std::int64_t> result;
    for (const db::Row& row : detail::query(db, sql, {idInfo, idYear}))
        result.push_back(row.integer("id"));
    return result;
}

} // namespace

// Uses the stored marking as it is, so a parcel whose marking could not be read shows an empty
// marking before its id.
std::vector<std::string> RecalcReport::lines() const
{
    std::vector<std::string> out;
    for (const RecalcProblem& p : problems)
        out.push_back("Działka " + p.rolDz + " (id " + std::to_string(p.idParcel) + "): " + p.message);
    return out;
}

std::string RecalcReport::text() const
{
    std::string out;
    for (const std::string& line : lines())
        out += line + "\n";
    return out;
}

bool isParcelProblem(const std::exception& failure)
{
    // dynamic_cast yields null for any exception that is not an Error, so such exceptions count as
    // engine failures and end the command.
    const auto* error = dynamic_cast<const Error*>(&failure);
    return error && (error->kind() == Error::Kind::Rule || error->kind() == Error::Kind::NotFound);
}

void recalculateParcel(db::Database& db, std::int64_t idParcel, RecalcReport& report)
{
    // The counter goes up for every id walked, even when all steps fail or the parcel does not
    // exist.
    ++report.parcels;
    runStep(db, idParcel, RecalcStep::Requirements, report, [&] { computeRequirements(db, idParcel); });
    runStep(db, idParcel, RecalcStep::ElementShares, report, [&] {
        // computeElementShares writes its columns itself and returns a rule failure instead of
        // throwing it, so the failure is turned into a report entry here. An exception that still
        // escapes goes through runStep as usual.
        if (auto failure = computeElementShares(db, idParcel))
            report.problems.push_back(
                {idParcel, parcelMarking(db, idParcel), RecalcStep::ElementShares, *failure});
    });
    runStep(db, idParcel, RecalcStep::DoseNitrogen, report, [&] { computeDoseNitrogen(db, idParcel); });
}

std::vector<std::int64_t> parcelIds(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    return ids(db, "select id from t_plan_nawozovy where id_info = ?1 and id_year = ?2 order by id", idInfo, idYear);
}

// The transaction opens here, before anything is recorded; commit() is the only place that commits
// it.
Recalculation::Recalculation(db::Database& db) : m_db(db), m_transaction(db) {}

// Repeats are allowed here because commit() sorts the ids and drops duplicates.
void Recalculation::parcel(std::int64_t idParcel) { m_parcels.push_back(idParcel); }

// Farm-year pairs are deduplicated now, but their parcel ids are only read in commit(), so parcels
// the command adds later are included.
void Recalculation::allParcels(std::int64_t idInfo, std::int64_t idYear)
{
    if (std::find(m_allParcels.begin(), m_allParcels.end(), FarmYear{idInfo, idYear}) == m_allParcels.end())
        m_allParcels.emplace_back(idInfo, idYear);
}

void Recalculation::naturalFertilizer(std::int64_t idInfo, std::int64_t idYear, std::int64_t idNatural)
{
    // operator[] creates an empty Balances entry the first time a farm and year is used.
    addOnce(m_balances[{idInfo, idYear}].natural, idNatural);
}

void Recalculation::mineralFertilizer(std::int64_t idInfo, std::int64_t idYear, std::int64_t idMineral)
{
    addOnce(m_balances[{idInfo, idYear}].mineral, idMineral);
}

void Recalculation::allNaturalFertilizers(std::int64_t idInfo, std::int64_t idYear)
{
    m_balances[{idInfo, idYear}].allNatural = true;
}

void Recalculation::allBalances(std::int64_t idInfo, std::int64_t idYear)
{
    Balances& balances = m_balances[{idInfo, idYear}];
    balances.allNatural = true;
    balances.allMineral = true;
}

RecalcReport Recalculation::commit()
{
    RecalcReport report;
    std::vector<std::int64_t> parcels = m_parcels;
    for (const auto& [idInfo, idYear] : m_allParcels)
        for (std::int64_t id : parcelIds(m_db, idInfo, idYear))
            parcels.push_back(id);
    // Example: parcel(7), parcel(3) and a farm-year whose parcels are 3 and 5 give 7, 3, 3, 5;
    // sorting and unique reduce this to 3, 5, 7, so each parcel is recalculated once in id order.
    std::sort(parcels.begin(), parcels.end());
    parcels.erase(std::unique(parcels.begin(), parcels.end()), parcels.end());
    for (std::int64_t id : parcels)
        recalculateParcel(m_db, id, report);

    // A balance reads the list row's quantity and the doses and contract lines, never the saldo
    // columns the list-wide update writes, so that update runs once after all balances.
    for (const auto& [farmYear, balances] : m_balances) {
        const auto [idInfo, idYear] = farmYear;
        // When allNatural is set, the explicitly recorded ids are ignored and every list row is
        // read now, after the parcel walk has finished.
        const std::vector<std::int64_t> natural =
            balances.allNatural
                ? ids(m_db, "select id from t_list_natural where id_info = ?1 and id_year = ?2", idInfo, idYear)
                : balances.natural;
        for (std::int64_t id : natural)
            computeNaturalBalance(m_db, idInfo, idYear, id);
        // Skipped when the list is empty, so a farm-year with no natural rows gets no saldo
        // update.
        if (!natural.empty())
            updateNaturalSaldo(m_db, idInfo, idYear);

        const std::vector<std::int64_t> mineral =
            balances.allMineral
                ? ids(m_db, "select id from t_list_mineral_nitr_fert where id_info = ?1 and id_year = ?2", idInfo,
                      idYear)
                : balances.mineral;
        for (std::int64_t id : mineral)
            computeMineralBalance(m_db, idInfo, idYear, id);
        if (!mineral.empty())
            updateMineralSaldo(m_db, idInfo, idYear);
    }
    // Reached only when no exception escaped; parcel problems do not prevent the commit.
    m_transaction.commit();
    return report;
}

// The parcels are read when commit() runs, within the same transaction.
RecalcReport recalculateAllParcels(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    Recalculation work(db);
    work.allParcels(idInfo, idYear);
    return work.commit();
}

void recalculateBalances(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    Recalculation work(db);
    work.allBalances(idInfo, idYear);
    // No parcel is recorded, so the report can hold no problems and is dropped.
    work.commit();
}

} // namespace azotrix::plan
