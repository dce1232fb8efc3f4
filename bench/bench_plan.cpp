// Recalculation of a whole plan ("Przelicz wszystkie działki", the CLI's recalc-plan) on a farm of
// 500 parcels with 4 doses each:
//   mode 0  the statements prepared once, values bound, everything in one transaction (the program);
//   mode 1  the same statements, each committed on its own;
//   mode 2  the naive way: every statement composed as text with its values written in, prepared
//           anew and committed on its own;
//   mode 3  the naive way on a database without the schema's plan and fertilizer-list indexes
//           (as delivered databases were before the upgrade ladder created them);
//   mode 4  the naive way with SQLite's default rollback journal and full sync, where every
//           commit waits for the disk (how a program committing each statement usually runs);
//           this one is so slow that it runs on the first kSlowParcels parcels only; the table shows
//           the parcels each mode really ran and compares them per parcel.
#include "db/Database.h"
#include "db/NewDatabase.h"
#include "db/Numbers.h"
#include "plan/Recalculation.h"
#include "plan/Requirements.h"
#include "db/StatementRunner.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <stdexcept>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace azotrix;

namespace {

constexpr int kParcels = 500;
constexpr int kSlowParcels = 20;

test::TempDir& scratch()
{
    static test::TempDir dir;
    return dir;
}

struct Farm {
    std::string path;
    std::int64_t farm = 0;
    std::int64_t year = 0;
};

std::vector<std::int64_t> ids(db::Database& db, const std::string& table)
{
    std::vector<std::int64_t> list;
    for (const db::Row& row : db.query("select id from " + table + " order by id"))
        list.push_back(row.integer("id"));
    return list;
}

// An encrypted database with the catalogue and one farm of 500 parcels, each with two natural and
// two mineral doses, made once; with or without the dose indexes.
Farm makeFarm(bool indexes, const char* fileName)
{
    {
        Farm f;
        f.path = scratch().file(fileName);
        auto db = db::createDatabaseFile(f.path, true);
        db::Transaction tx(*db);
        f.year = db::toInteger(db->scalar("select id from t_year order by cast(year as integer) desc limit 1"));
        db->exec("insert into t_info (name_firm, id_year) values ('Gospodarstwo 500 działek', ?1)", {f.year});
        f.farm = db->lastInsertId();
        const auto crops = ids(*db, "t_culture");
        const auto plants = ids(*db, "t_type_plant");
        const auto contents = ids(*db, "t_content_comp");
        const auto acidity = ids(*db, "t_type_acidity");
        const auto previous = ids(*db, "t_quantity_n_after_legumes");
        auto natural = [&](std::int64_t id, const char* name, double nitrogen, std::int64_t group) {
            db->exec("insert into t_list_natural (id, id_info, id_year, name, col_natural, col_Azot_tn, J, W, col_P2O5, "
                     "col_K2O, col_Mg, col_CaO, id_group_ob_przed) values (?1, ?2, ?3, ?4, 5000, ?5, 0.3, 0.6, 3.1, "
                     "6.2, 1.4, 4.5, ?6)",
                     {id, f.farm, f.year, name, nitrogen, group});
        };
        natural(1103, "Obornik bydlęcy", 5.1, 3);
        natural(1404, "Gnojowica bydlęca", 3.9, 4);
        std::vector<std::int64_t> minerals;
        for (const char* name : {"Saletra amonowa", "Polifoska 6"}) {
            db->exec("insert into t_list_mineral_nitr_fert (id_info, id_year, Name, N, P2O5, K20, Mg, CaO, col) values "
                     "(?1, ?2, ?3, 34, 20, 30, 2, 5, 100000)",
                     {f.farm, f.year, name});
            minerals.push_back(db->lastInsertId());
        }
        for (int i = 0; i < kParcels; ++i) {
            const size_t k = static_cast<size_t>(i);
            db->exec("insert into t_plan_nawozovy (id_info, id_year, rol_dz, nom_dz, pow_h_real, pow_h, id_uprawa, "
                     "plon_t, id_type_plant, id_kat_gleby, id_z_P2O5, id_z_K2O, id_z_Mg, id_z_pH, id_rod_przed, "
                     "id_ob_przed, col_tn_przed) values (?1, ?2, ?3, ?4, ?5, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, "
                     "?14, ?15, ?16)",
                     {f.farm, f.year, "D" + std::to_string(i), std::to_string(100 + i) + "/1", 1.0 + (i % 17) * 0.37,
                      crops[k % crops.size()], 3.0 + (i % 9), plants[k % plants.size()],
                      static_cast<std::int64_t>(1 + i % 15), contents[k % contents.size()],
                      contents[(k + 1) % contents.size()], contents[(k + 2) % contents.size()],
                      acidity[k % acidity.size()], previous[k % previous.size()],
                      i % 3 == 0 ? db::Param(1103) : db::Param(), i % 3 == 0 ? db::Param(20.0) : db::Param()});
            const auto parcel = db->lastInsertId();
            db->exec("insert into t_plan_nawozovy_natural_detail (id_plan_nawozovy, id_term, id_naw_natural, "
                     "col_naw_natur_tn) values (?1, 1, 1103, 15), (?1, 2, 1404, 20)",
                     {parcel});
            db->exec("insert into t_plan_nawozovy_mineral_detail (id_plan_nawozovy, id_term, id_naw_mineral, "
                     "col_naw_mineral_tn_ga) values (?1, 2, ?2, 150), (?1, 2, ?3, 80)",
                     {parcel, minerals[0], minerals[1]});
        }
        if (!indexes)
            db->execScript("DROP INDEX ix_plan_natural_detail_parcel; DROP INDEX ix_plan_mineral_detail_parcel; "
                           "DROP INDEX ix_plan_farm_year; DROP INDEX ix_list_natural_farm_year; "
                           "DROP INDEX ix_list_mineral_farm_year;");
        tx.commit();
        return f;
    }
}

const Farm& bigFarm(int mode)
{
    static const Farm withIndexes = makeFarm(true, "plan.db");
    static const Farm withoutIndexes = makeFarm(false, "plan-noindex.db");
    static const Farm rollbackJournal = makeFarm(true, "plan-journal.db");
    return mode == 3 ? withoutIndexes : mode == 4 ? rollbackJournal : withIndexes;
}

// The statement text with every ?N replaced by its value as a literal.
std::string splice(const std::string& sql, const std::vector<db::Param>& params)
{
    std::string out;
    for (size_t i = 0; i < sql.size(); ++i) {
        if (sql[i] != '?') {
            out += sql[i];
            continue;
        }
        size_t end = i + 1;
        while (end < sql.size() && std::isdigit(static_cast<unsigned char>(sql[end])))
            ++end;
        const size_t index = std::stoul(sql.substr(i + 1, end - i - 1)) - 1;
        const db::Value& v = params.at(index).value();
        if (auto n = std::get_if<std::int64_t>(&v))
            out += std::to_string(*n);
        else if (auto d = std::get_if<double>(&v))
            out += db::formatPlain(*d);
        else if (auto t = std::get_if<std::string>(&v)) {
            out += '\'';
            for (char c : *t)
                out += c == '\'' ? std::string("''") : std::string(1, c);
            out += '\'';
        } else
            out += "NULL";
        i = end - 1;
    }
    return out;
}

// Prepares the composed text, steps it and throws the statement away.
db::Rows runComposed(db::Database& db, const std::string& sql, const std::vector<db::Param>& params)
{
    return db.queryUncached(splice(sql, params), {});
}

const char* const kModeNames[] = {"one transaction, prepared once", "each statement committed alone",
                                  "naive: composed text, committed alone",
                                  "naive, database without dose indexes",
                                  "naive, rollback journal, full sync"};
std::map<int, double> g_millisPerParcel;
std::map<int, int> g_parcelsRun;

void BM_RecalcPlan(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    const Farm& farm = bigFarm(mode);
    auto db = db::Database::open(farm.path);
    if (mode == 4)
        db->execScript("PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;");
    if (mode >= 2)
        db::setStatementRunner(runComposed);
    double total = 0;
    int problems = 0;
    int parcels = kParcels;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (mode == 0) {
            problems = static_cast<int>(plan::recalculateAllParcels(*db, farm.farm, farm.year).problems.size());
        } else {
            // Every statement commits alone, as when the procedures run outside a transaction.
            plan::RecalcReport report;
            auto ids = plan::parcelIds(*db, farm.farm, farm.year);
            if (mode == 4 && ids.size() > static_cast<size_t>(kSlowParcels))
                ids.resize(kSlowParcels);
            parcels = static_cast<int>(ids.size());
            for (std::int64_t id : ids)
                plan::recalculateParcel(*db, id, report);
            problems = static_cast<int>(report.problems.size());
        }
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    db::setStatementRunner({});
    g_millisPerParcel[mode] = total / static_cast<double>(state.iterations()) / parcels;
    g_parcelsRun[mode] = parcels;
    state.counters["ms/parcel"] = g_millisPerParcel[mode];
    state.counters["problems"] = problems;
}
BENCHMARK(BM_RecalcPlan)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecalcPlan)->ArgName("mode")->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (g_millisPerParcel.count(0)) {
        std::printf("\nrecalc-plan on a farm of %d parcels with 4 doses each (encrypted file; WAL unless said);\n"
                    "each mode's time is for the parcels it ran, nothing is extrapolated:\n",
                    kParcels);
        std::printf("  %-40s %8s %12s %12s %8s\n", "", "parcels", "time", "per parcel", "ratio");
        for (const auto& [mode, perParcel] : g_millisPerParcel)
            std::printf("  %-40s %8d %9.1f ms %9.3f ms %7.1fx\n", kModeNames[mode], g_parcelsRun[mode],
                        perParcel * g_parcelsRun[mode], perParcel, perParcel / g_millisPerParcel[0]);
    }
    benchmark::Shutdown();
    return 0;
}
