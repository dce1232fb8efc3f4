// Database benchmarks: opening the database and reading the farm register of 1,000 farms, and
// inserting 10,000 rows in one transaction against one transaction per statement.
#include "db/Database.h"
#include "db/NewDatabase.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

using namespace azotrix;

namespace {

// The directory is a function-local static, created on first call and shared by every benchmark
// here, so the database files made in it stay in place until the program exits.
test::TempDir& scratch()
{
    static test::TempDir dir;
    return dir;
}

// An encrypted database with the catalogue and 1,000 farms, made once.
const std::string& thousandFarms()
{
    // The lambda runs only on the first call, so the 1,000-farm file is built once and reused by
    // every iteration and every repetition. The build happens at the call before the timed loop,
    // so it is never timed.
    static const std::string path = [] {
        const std::string file = scratch().file("farms.db");
        auto db = db::createDatabaseFile(file, true);
        // All 1,000 inserts share one transaction, committed after the loop.
        db::Transaction transaction(*db);
        // Farm codes run from 100000001 (i = 1) to 100001000 (i = 1000), nine digits each. The
        // subquery takes one matching commune for province 20 and county 13. If no commune
        // matches, id_place is left NULL.
        for (int i = 1; i <= 1000; ++i)
            db->exec("INSERT INTO t_info (code_firm, name_firm, adress_firm, code_post, name_post, id_woj, id_pow, "
                     "id_place, id_year) VALUES (?1, ?2, ?3, '18-218', 'Sokoły', 20, 13, "
                     "(SELECT id FROM t_Gmina WHERE code_woj = 20 AND code_pow = 13 LIMIT 1), 17)",
                     {std::to_string(100000000 + i), "Rolnik " + std::to_string(i), "Wieś " + std::to_string(i)});
        transaction.commit();
        return file;
    }();
    return path;
}

// The register as the farm screen shows it: visible farms with the looked-up year and address names.
constexpr const char* kFarmRegister =
    "SELECT i.*, y.year, w.name_woj AS Woj_name, p.name AS Pow_name, g.Name AS Gmina_name FROM t_info i "
    "LEFT JOIN t_year y ON y.id = i.id_year LEFT JOIN t_Woj w ON w.code_woj = i.id_woj "
    "LEFT JOIN t_Pow p ON p.code_woj = i.id_woj AND p.code_pow = i.id_pow LEFT JOIN t_Gmina g ON g.id = i.id_place "
    "WHERE i.chk_visible = 1 ORDER BY i.id";

// Each iteration opens the file anew and then runs the register query. The time therefore covers
// opening the database as well as the four joined lookups.
void BM_OpenAndReadFarmRegister(benchmark::State& state)
{
    const std::string& path = thousandFarms();
    size_t rows = 0;
    for (auto _ : state) {
        auto db = db::Database::open(path);
        const auto farms = db->query(kFarmRegister);
        // Only the last iteration's row count survives, and it becomes the "farms" counter.
        rows = farms.size();
        // The last row's commune name is passed to DoNotOptimize so that the query result counts
        // as used.
        benchmark::DoNotOptimize(farms.back().text("Gmina_name"));
    }
    state.counters["farms"] = static_cast<double>(rows);
}
BENCHMARK(BM_OpenAndReadFarmRegister)->Unit(benchmark::kMillisecond);

// Holds the mean milliseconds per iteration for each insert mode: true means one transaction,
// false means one transaction per row. It is filled by BM_Insert10000Rows and read by main for the
// comparison table.
std::map<bool, double> g_insertMillis;

void BM_Insert10000Rows(benchmark::State& state)
{
    const bool oneTransaction = state.range(0) == 1;
    // Each mode writes to its own file, so neither mode sees the other's table or journal.
    const std::string path = scratch().file(oneTransaction ? "insert-one.db" : "insert-each.db");
    auto db = db::Database::open(path, {.create = true});
    constexpr int kRows = 10000;
    double total = 0;
    for (auto _ : state) {
        // Dropping and recreating the table is untimed. This gives every iteration an empty table
        // to insert into.
        state.PauseTiming();
        db->execScript("DROP TABLE IF EXISTS t_bench; CREATE TABLE t_bench (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "id_info INTEGER, name TEXT, col REAL)");
        state.ResumeTiming();
        // A separate steady_clock measurement is kept so that main can print the per-mode average
        // next to the library's report.
        const auto start = std::chrono::steady_clock::now();
        if (oneTransaction) {
            db::Transaction transaction(*db);
            for (int i = 0; i < kRows; ++i)
                db->exec("INSERT INTO t_bench (id_info, name, col) VALUES (?1, ?2, ?3)", {i % 50, "Nawóz", i * 0.5});
            transaction.commit();
        } else {
            for (int i = 0; i < kRows; ++i) {
                // A Transaction per row means 10,000 separate commits in one iteration.
                db::Transaction transaction(*db);
                db->exec("INSERT INTO t_bench (id_info, name, col) VALUES (?1, ?2, ?3)", {i % 50, "Nawóz", i * 0.5});
                transaction.commit();
            }
        }
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    // With Iterations(3), three runs of 600, 620 and 580 ms give a mean of 600 ms.
    g_insertMillis[oneTransaction] = total / static_cast<double>(state.iterations());
    // kIsRate divides the row total by the measured time. For example, 30,000 rows over 1.5 s is
    // reported as 20,000 rows/s.
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Insert10000Rows)->ArgName("one_transaction")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // If an argument is not recognised, the program exits with 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // The table needs both modes. A filter that runs only one of them leaves a single entry, and
    // the table is skipped.
    if (g_insertMillis.size() == 2) {
        std::printf("\n10,000 inserts through the statement API (encrypted file, WAL):\n");
        std::printf("  %-28s %-28s %s\n", "one transaction", "one transaction per row", "ratio");
        char one[32];
        char each[32];
        std::snprintf(one, sizeof one, "%.1f ms", g_insertMillis[true]);
        std::snprintf(each, sizeof each, "%.1f ms", g_insertMillis[false]);
        // The ratio is the per-row time over the one-transaction time; for example, 4000 ms / 80
        // ms prints 50.0x.
        std::printf("  %-28s %-28s %.1fx\n", one, each, g_insertMillis[false] / g_insertMillis[true]);
    }
    benchmark::Shutdown();
    return 0;
}
