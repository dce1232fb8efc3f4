// The same farm in databases of 10, 1,000 and 10,000 farms: an adviser's database grows with every
// farm, and a command on one farm should not slow down with it. Each database is encrypted and
// holds copies of the demo farm (5 parcels with their doses, herd, fertilizer lists, contract,
// storage questionnaire). For one farm in the middle of each database this prints the wall time of
// the CLI commands recalc-plan, recalc-balances and generate-natural (the built azotrix-cli as a
// user runs it, median of 5 runs) and of the start-up to the main window shown (in this process,
// median of 3), then the ratio of the 10,000-farm figure to the 10-farm one (goal: at most 1.5).
//
// Not a Google Benchmark loop: building the large database takes most of the run, and the figures
// are meant to be read side by side.
#include "db/Database.h"
#include "db/Upgrade.h"
#include "farms/FarmRecalculation.h"
#include "support/TestDatabase.h"
#include "ui/MainWindow.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace azotrix;

namespace {

constexpr std::int64_t kIdStride = 100000; // ids of a copy's parcels, fertilizers and contracts

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<std::string> columnsExcept(db::Database& db, const std::string& table, const std::vector<std::string>& skip)
{
    std::vector<std::string> columns;
    for (const db::Row& row : db.query("PRAGMA table_info(" + table + ")"))
        if (std::find(skip.begin(), skip.end(), row.text("name")) == skip.end())
            columns.push_back(row.text("name"));
    return columns;
}

// Copies every row of `table` that belongs to the template farm once per copy number 1..copies-1;
// `replaced` gives the expression for columns that change with the copy (n is the copy number).
void cloneRows(db::Database& db, const std::string& table, const std::string& ownerFilter,
               const std::map<std::string, std::string>& replaced, std::int64_t copies, bool keepId)
{
    std::vector<std::string> skip;
    if (!keepId)
        skip.push_back(table == "t_list_natural" ? "id_1" : "id");
    std::string names, values;
    for (const auto& column : columnsExcept(db, table, skip)) {
        names += (names.empty() ? "" : ", ") + column;
        const auto found = replaced.find(column);
        values += (values.empty() ? "" : ", ") + (found == replaced.end() ? "s." + column : found->second);
    }
    db.exec("with recursive k(n) as (select 1 union all select n + 1 from k where n < ?1) insert into " + table + " ("
                + names + ") select " + values + " from " + table + " s, k where " + ownerFilter + " order by k.n",
            {copies - 1});
}

// An encrypted database with `farms` copies of the demo farm; returns the farm measured.
std::int64_t buildDatabase(const std::string& path, std::int64_t farms)
{
    auto db = farms::createDemoDatabaseFile(path, true, nullptr);
    const std::int64_t farm = db::toInteger(db->scalar("select min(id) from t_info"));
    db::Transaction tx(*db);
    const std::string f = std::to_string(farm);
    const std::string owner = "(s.id_info = " + f + ")";
    const std::string newFarm = f + " + k.n";
    const std::string shift = " + k.n * " + std::to_string(kIdStride);
    cloneRows(*db, "t_info", "(s.id = " + f + ")", {{"id", newFarm}}, farms, true);
    for (const char* table : {"t_obrot_stada", "t_list_natural", "t_plita_obornika"})
        cloneRows(*db, table, owner, {{"id_info", newFarm}}, farms, false);
    cloneRows(*db, "t_list_mineral_nitr_fert", owner, {{"id_info", newFarm}, {"id", "s.id" + shift}}, farms, true);
    cloneRows(*db, "t_plan_nawozovy", owner, {{"id_info", newFarm}, {"id", "s.id" + shift}}, farms, true);
    cloneRows(*db, "t_contract", owner, {{"id_info", newFarm}, {"id", "s.id" + shift}}, farms, true);
    const std::string ofParcel = "(s.id_plan_nawozovy in (select id from t_plan_nawozovy where id_info = " + f + "))";
    cloneRows(*db, "t_plan_nawozovy_natural_detail", ofParcel, {{"id_plan_nawozovy", "s.id_plan_nawozovy" + shift}},
              farms, false);
    cloneRows(*db, "t_plan_nawozovy_mineral_detail", ofParcel,
              {{"id_plan_nawozovy", "s.id_plan_nawozovy" + shift}, {"id_naw_mineral", "s.id_naw_mineral" + shift}},
              farms, false);
    cloneRows(*db, "t_contract_detail", "(s.id_contract in (select id from t_contract where id_info = " + f + "))",
              {{"id_contract", "s.id_contract" + shift}}, farms, false);
    tx.commit();
    db->checkpoint();
    return farm + farms / 2;
}

double runCli(const std::vector<std::string>& arguments)
{
    const std::string program = std::string(AZOTRIX_BINARY_DIR) + "/bin/azotrix-cli";
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double elapsed = seconds(std::chrono::steady_clock::now() - start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "azotrix-cli %s failed (%d)\n", arguments[2].c_str(), WEXITSTATUS(status));
    return elapsed;
}

double firstWindow(const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    auto db = db::Database::open(path);
    db::updateDataDb(*db);
    ui::MainWindow window(db.get());
    window.show();
    QElapsedTimer timer;
    timer.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    window.restoreLayouts();
    QCoreApplication::processEvents();
    return seconds(std::chrono::steady_clock::now() - start);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ui::MessageBox::setTestMode(true);
    test::TempDir dir;
    const std::vector<std::int64_t> sizes{10, 1000, 10000};
    const std::vector<std::string> commands{"recalc-plan", "recalc-balances", "generate-natural", "first window"};
    std::map<std::int64_t, std::map<std::string, double>> results;
    for (const std::int64_t size : sizes) {
        const std::string path = dir.file("farms-" + std::to_string(size) + ".db");
        const auto built = std::chrono::steady_clock::now();
        const std::int64_t farm = buildDatabase(path, size);
        const std::int64_t year =
            db::toInteger(db::Database::open(path)->scalar("select id_year from t_info where id = ?1", {farm}));
        std::printf("%6lld farms: built in %.1f s (%.0f MB), farm %lld measured\n", static_cast<long long>(size),
                    seconds(std::chrono::steady_clock::now() - built),
                    static_cast<double>(std::filesystem::file_size(path)) / 1e6, static_cast<long long>(farm));
        for (const auto& command : commands) {
            std::vector<double> times;
            for (int run = 0; run < (command == "first window" ? 3 : 5); ++run)
                times.push_back(command == "first window"
                                    ? firstWindow(path)
                                    : runCli({"--db", path, command, "--farm", std::to_string(farm), "--year",
                                              std::to_string(year)}));
            results[size][command] = median(times);
        }
    }
    std::printf("\nOne farm of 5 parcels, encrypted database, median wall time in seconds:\n");
    std::printf("  %-18s", "");
    for (const auto size : sizes)
        std::printf(" %10lld farms", static_cast<long long>(size));
    std::printf("  %s\n", "10,000 / 10 (goal <= 1.5)");
    for (const auto& command : commands) {
        std::printf("  %-18s", command.c_str());
        for (const auto size : sizes)
            std::printf(" %14.3f s", results[size][command]);
        const double ratio = results[10000][command] / results[10][command];
        std::printf("  %6.2f %s\n", ratio, ratio <= 1.5 ? "ok" : "OVER");
    }
    return 0;
}
