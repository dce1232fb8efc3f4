// Storage recalculation and herd grid loading for a farm with 200 herd rows.
#include "db/Numbers.h"
#include "herd/HerdTurnoverStore.h"
#include "storage/StorageCapacity.h"
#include "support/TestDatabase.h"
#include "ui/CurrentFarm.h"
#include "ui/grid/DataGrid.h"
#include "ui/herd/HerdTab.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace azotrix;

namespace {

constexpr int kHerdRows = 200;

// Builds a catalogue database holding one farm in year 2024, 200 herd rows and one manure-slab
// row. Each benchmark constructs its own Farm before its loop, so the setup is never timed.
struct Farm {
    std::unique_ptr<db::Database> db = test::catalogueDatabase();
    std::int64_t farmId = 0;
    std::int64_t yearId = 0;

    Farm()
    {
        yearId = db::toInteger(db->scalar("select id from t_year where year = '2024'"));
        db->exec("insert into t_info (code_firm, name_firm, id_year) values ('123456789', 'Farma', ?1)", {yearId});
        farmId = db->lastInsertId();
        std::vector<std::int64_t> types;
        // Animal type ids are collected in id order, and the herd rows cycle through them by
        // index.
        for (const auto& row : db->query("select id from t_type_animal order by id"))
            types.push_back(row.integer("id"));
        db::Transaction transaction(*db);
        for (int i = 0; i < kHerdRows; ++i) {
            // n ranges from 1 to 40; for example, i = 6 gives 1 + 42 % 40 = 3. The three stock
            // columns all receive n, and the yield columns receive n/4, n/2, n/8 and n/8.
            const double n = 1 + (i * 7) % 40;
            db->exec("insert into t_obrot_stada (id_info, id_year, id_type_animal, Il_mies_grup, stan_na_pocz, "
                     "stan_na_kon, stan_sr, gl_ob_col_sr, pl_ob_col_sr, bz_col_sr, so_col_sr) "
                     "values (?1, ?2, ?3, 12, ?4, ?4, ?4, ?5, ?6, ?7, ?8)",
                     {farmId, yearId, types[static_cast<size_t>(i) % types.size()], n, n / 4, n / 2, n / 8, n / 8});
        }
        // This is the single t_plita_obornika row that loadStorageRow reads back in
        // BM_RecalcPlita. Its result is dereferenced immediately, so the row must exist.
        db->exec("insert into t_plita_obornika (id_info, id_year, chk_1, chk_2, chk_4, chk_7, chk_9, W, H1, U1, G2) "
                 "values (?1, ?2, 1, 1, 1, 1, 1, 2, 20, 10, 30)",
                 {farmId, yearId});
        transaction.commit();
    }
};

void BM_RecalcPlita(benchmark::State& state)
{
    Farm farm;
    // The row is loaded and the parameters are derived once, outside the loop. Only recalcPlita is
    // timed.
    const auto row = storage::loadStorageRow(*farm.db, farm.farmId, farm.yearId);
    const storage::PlitaParams params = storage::paramsFromRow(*row);
    for (auto _ : state)
        benchmark::DoNotOptimize(storage::recalcPlita(*farm.db, farm.farmId, farm.yearId, params));
}
BENCHMARK(BM_RecalcPlita)->Unit(benchmark::kMillisecond);

void BM_LoadHerdRows(benchmark::State& state)
{
    Farm farm;
    for (auto _ : state)
        benchmark::DoNotOptimize(herd::loadHerd(*farm.db, farm.farmId, farm.yearId));
}
BENCHMARK(BM_LoadHerdRows)->Unit(benchmark::kMillisecond);

void BM_LoadHerdGrid(benchmark::State& state)
{
    Farm farm;
    ui::CurrentFarm current;
    farms::FarmContext context;
    context.idClient = farm.farmId;
    // The context must name the seeded farm and year before HerdTab is built, so that reload finds
    // the 200 rows.
    context.idYearClient = farm.yearId;
    current.setContext(context);
    ui::HerdTab tab(*farm.db, current);
    for (auto _ : state) {
        // Each iteration reloads the grid in full. rowCount is read so the reload's result is
        // used.
        tab.reload();
        benchmark::DoNotOptimize(tab.grid()->rowCount());
    }
    state.counters["rows"] = tab.grid()->rowCount();
}
BENCHMARK(BM_LoadHerdGrid)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform has to be set before QApplication is constructed; that lets the
    // widgets in BM_LoadHerdGrid run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
