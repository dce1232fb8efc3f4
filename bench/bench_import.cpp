// The file imports beside the SQLite shell's own `.import` of the same file in the same run: the
// territorial update from the full TERC list (into empty territorial catalogues, so every unit is
// added), the parcel import of a 5,000-line file and the herd import of a 20,000-line register file. The shell runs as a child process, so every
// benchmark here is timed by the wall clock.
#include "db/Numbers.h"
#include "import/HerdImport.h"
#include "import/ParcelImport.h"
#include "import/TerytImport.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

using namespace azotrix;

namespace {

constexpr int kParcelLines = 5000;
constexpr int kRegisterLines = 20000;

const std::string& terytFile()
{
    static const std::string path = test::sourceDir() + "/data/teryt/TERC_2025-01-01.csv";
    return path;
}

const test::TempDir& scratch()
{
    static const test::TempDir dir;
    return dir;
}

// 2,500 designations of two cadastral parcels each, in the farm's name.
const std::string& parcelFile()
{
    static const std::string path = [] {
        const std::string file = scratch().file("123456789_dzialki.csv");
        std::ofstream out(file, std::ios::binary);
        out << "Oznaczenie,Nr,Powierzchnia,Uprawa,c4,c5,c6,c7,c8,c9,Dzialka,c11,c12\r\n";
        for (int i = 0; i < kParcelLines; ++i)
            out << "D" << i / 2 << ",1,\"" << 1 + i % 7 << "," << i % 100 << "\",Pszenica ozima,,,,,,,141201_2.0001."
                << i << "/" << i % 3 << ",x,y\r\n";
        return file;
    }();
    return path;
}

// 20,000 animal stays of mixed breeds, sexes and ages, some leaving during the period, with a footer.
const std::string& registerFile()
{
    static const std::string path = [] {
        const std::string file = scratch().file("rejestr.csv");
        std::ofstream out(file, std::ios::binary);
        out << "lp;nr;zwierze;gatunek;przybycie;wyjscie;plec;rasa;urodzenie\r\n";
        const char* breeds[] = {"HO", "LM", "ZR", "CH", "SM"};
        for (int i = 0; i < kRegisterLines; ++i) {
            const int bornYear = 2015 + i % 9;
            const int month = 1 + i % 12;
            char born[11], arrived[11], left[11];
            std::snprintf(born, sizeof born, "%04d-%02d-%02d", bornYear, month, 1 + i % 28);
            std::snprintf(arrived, sizeof arrived, "%04d-%02d-%02d", bornYear + (i % 3 == 0), month, 1 + i % 28);
            std::snprintf(left, sizeof left, "2023-%02d-%02d", 1 + i % 12, 1 + i % 28);
            out << i + 1 << ";123456789;PL" << i << ";bydło;" << arrived << ";" << (i % 4 == 0 ? left : "") << ";"
                << (i % 2 ? "XX" : "XY") << ";" << breeds[i % 5] << ";" << born << "\r\n";
        }
        out << "Razem;" << kRegisterLines << "\r\n";
        return file;
    }();
    return path;
}

// `sqlite3 :memory: .import` of `file` into a new table, with its delimiter.
void shellImport(benchmark::State& state, const std::string& file, const char* separator)
{
    const std::string command = "sqlite3 :memory: '.separator \"" + std::string(separator) + "\"' '.import " + file +
                                " t' >/dev/null 2>&1"; // scratch and source paths hold no quote
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("sqlite3 .import failed");
            break;
        }
}

void BM_TerytImport(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto db = test::catalogueDatabase();
        db->execScript("delete from t_Woj; delete from t_Pow; delete from t_Gmina;");
        state.ResumeTiming();
        const auto file = import::readTerytFile(terytFile());
        const auto result = import::updateTerritorialUnits(*db, file, [](const std::string&) {});
        benchmark::DoNotOptimize(result.communes);
    }
}

void BM_TerytSqliteShellImport(benchmark::State& state) { shellImport(state, terytFile(), ";"); }

void BM_ParcelImport(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto db = test::catalogueDatabase();
        const auto year = db::toInteger(db->scalar("select id from t_year where year = '2025'"));
        db->exec("insert into t_info (code_firm, name_firm, id_year) values ('123456789', 'Farma', ?1)", {year});
        const auto farm = db->lastInsertId();
        state.ResumeTiming();
        const auto file = import::readParcelFile(parcelFile());
        if (!file.problems.empty())
            throw std::runtime_error(import::describe(file.problems));
        const auto result = import::loadParcels(*db, farm, year, file.lines, true);
        benchmark::DoNotOptimize(result.inserted);
    }
}

void BM_ParcelSqliteShellImport(benchmark::State& state) { shellImport(state, parcelFile(), ","); }

void BM_HerdImport(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto db = test::catalogueDatabase();
        const auto year = db::toInteger(db->scalar("select id from t_year where year = '2024'"));
        db->exec("insert into t_info (code_firm, name_firm, id_year) values ('123456789', 'Farma', ?1)", {year});
        const auto farm = db->lastInsertId();
        state.ResumeTiming();
        const auto file = import::readRegisterFile(registerFile());
        const auto computation = import::computeMovements(file, import::herdPeriod(*db, year, 0));
        const auto rows = import::summarize(*db, computation);
        benchmark::DoNotOptimize(import::loadHerd(*db, farm, year, file, computation, rows, true));
    }
}

void BM_HerdSqliteShellImport(benchmark::State& state) { shellImport(state, registerFile(), ";"); }

} // namespace

BENCHMARK(BM_TerytImport)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerytSqliteShellImport)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParcelImport)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParcelSqliteShellImport)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK(BM_HerdImport)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HerdSqliteShellImport)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
