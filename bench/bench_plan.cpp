// Recalculation of a whole plan ("Przelicz wszystkie działki", the CLI's recalc-plan) on a farm of
// 500 parcels with 4 doses each: the statements prepared once and run in one transaction, against
// the same statements each committed on its own.
#include "db/Database.h"
#include "db/NewDatabase.h"
#include "plan/Requirements.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace azotrix;

namespace {

constexpr int kParcels = 500;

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
// two mineral doses, made once.
const Farm& bigFarm()
{
    static const Farm farm = [] {
        Farm f;
        f.path = scratch().file("plan.db");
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
        plan::ensurePlanIndexes(*db);
        tx.commit();
        return f;
    }();
    return farm;
}

std::map<bool, double> g_millis; // true: one transaction

void BM_RecalcPlan(benchmark::State& state)
{
    const bool oneTransaction = state.range(0) == 1;
    const Farm& farm = bigFarm();
    auto db = db::Database::open(farm.path);
    double total = 0;
    int problems = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (oneTransaction) {
            problems = static_cast<int>(plan::recalc_all_rn(*db, farm.farm, farm.year).problems.size());
        } else {
            // Every statement commits alone, as when the procedures run outside a transaction.
            plan::RecalcReport report;
            for (std::int64_t id : plan::parcelIds(*db, farm.farm, farm.year))
                plan::recalcParcelSteps(*db, id, report);
            problems = static_cast<int>(report.problems.size());
        }
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    g_millis[oneTransaction] = total / static_cast<double>(state.iterations());
    state.counters["ms/parcel"] = g_millis[oneTransaction] / kParcels;
    state.counters["problems"] = problems;
}
BENCHMARK(BM_RecalcPlan)->ArgName("one_transaction")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (g_millis.size() == 2) {
        std::printf("\nrecalc-plan, %d parcels with 4 doses each (encrypted file, WAL):\n", kParcels);
        std::printf("  %-34s %-34s %s\n", "one transaction", "each statement committed alone", "ratio");
        char one[64];
        char each[64];
        std::snprintf(one, sizeof one, "%.1f ms (%.3f ms/parcel)", g_millis[true], g_millis[true] / kParcels);
        std::snprintf(each, sizeof each, "%.1f ms (%.3f ms/parcel)", g_millis[false], g_millis[false] / kParcels);
        std::printf("  %-34s %-34s %.1fx\n", one, each, g_millis[false] / g_millis[true]);
    }
    benchmark::Shutdown();
    return 0;
}
