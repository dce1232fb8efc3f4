#include "plan/Recalculation.h"

#include "db/Error.h"
#include "plan/Requirements.h"
#include "db/StatementRunner.h"

#include <algorithm>

namespace azotrix::plan {
namespace {

std::string parcelMarking(db::Database& db, std::int64_t idParcel)
{
    const db::Rows rows = db::computed::query(db, "select rol_dz from t_plan_nawozovy where id = ?1", {idParcel});
    return rows.empty() ? std::string() : rows.front().text("rol_dz");
}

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

} // namespace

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
    const auto* error = dynamic_cast<const Error*>(&failure);
    return error && (error->kind() == Error::Kind::Rule || error->kind() == Error::Kind::NotFound);
}

void recalculateParcel(db::Database& db, std::int64_t idParcel, RecalcReport& report)
{
    ++report.parcels;
    runStep(db, idParcel, RecalcStep::Requirements, report, [&] { computeRequirements(db, idParcel); });
    runStep(db, idParcel, RecalcStep::ElementShares, report, [&] {
        if (auto failure = computeElementShares(db, idParcel))
            report.problems.push_back(
                {idParcel, parcelMarking(db, idParcel), RecalcStep::ElementShares, *failure});
    });
    runStep(db, idParcel, RecalcStep::DoseNitrogen, report, [&] { computeDoseNitrogen(db, idParcel); });
}

std::vector<std::int64_t> parcelIds(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    std::vector<std::int64_t> ids;
    for (const db::Row& row : db::computed::query(
             db, "select id from t_plan_nawozovy where id_info = ?1 and id_year = ?2 order by id", {idInfo, idYear}))
        ids.push_back(row.integer("id"));
    return ids;
}

Recalculation::Recalculation(db::Database& db) : m_db(db), m_transaction(db) {}

void Recalculation::parcel(std::int64_t idParcel) { m_parcels.push_back(idParcel); }

void Recalculation::allParcels(std::int64_t idInfo, std::int64_t idYear)
{
    if (std::find(m_allParcels.begin(), m_allParcels.end(), FarmYear{idInfo, idYear}) == m_allParcels.end())
        m_allParcels.emplace_back(idInfo, idYear);
}

RecalcReport Recalculation::commit()
{
    RecalcReport report;
    std::vector<std::int64_t> parcels = m_parcels;
    for (const auto& [idInfo, idYear] : m_allParcels)
        for (std::int64_t id : parcelIds(m_db, idInfo, idYear))
            parcels.push_back(id);
    std::sort(parcels.begin(), parcels.end());
    parcels.erase(std::unique(parcels.begin(), parcels.end()), parcels.end());
    for (std::int64_t id : parcels)
        recalculateParcel(m_db, id, report);

    m_balances.run(m_db);
    m_transaction.commit();
    return report;
}

RecalcReport recalculateAllParcels(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    Recalculation work(db);
    work.allParcels(idInfo, idYear);
    return work.commit();
}

} // namespace azotrix::plan
