// The built azotrix-cli against what files, disks and other programs do to it: another writer, a damaged or read-only file, a full disk, a kill at a random moment. Every case
// must end either in the whole command done or in nothing done with a non-zero exit.
#include "db/Database.h"
#include "db/Error.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

using namespace azotrix;

namespace {

using test::CliRun;
using test::quote;

const char* const kBusy = "Baza danych jest zajęta przez inny program. Spróbuj ponownie.";

std::string bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string cliPath() { return std::string(AZOTRIX_BINARY_DIR) + "/bin/azotrix-cli"; }

// A demo database whose farm has `copies` times the demo parcels (with their doses), so that a
// recalculation runs long enough to be interrupted.
struct DemoFile {
    std::string path;
    std::int64_t farm = 0;
    std::int64_t year = 0;
    std::string farmYear() const { return "--farm " + std::to_string(farm) + " --year " + std::to_string(year); }
};

DemoFile demoFile(const std::string& folder, int copies = 1)
{
    DemoFile demo;
    demo.path = folder + "/db.db";
    const CliRun made = test::runCli("--db " + quote(demo.path) + " init-db --demo");
    EXPECT_EQ(made.code, 0) << made.output;
    auto db = db::Database::open(demo.path);
    const auto row = db->queryRow("select id, id_year from t_info order by id limit 1");
    demo.farm = row->integer("id");
    demo.year = row->integer("id_year");
    db::Transaction tx(*db);
    const auto parcels = db->query("select id from t_plan_nawozovy where id_info = ?1", {demo.farm});
    for (int copy = 1; copy < copies; ++copy)
        for (const db::Row& parcel : parcels) {
            db->exec("insert into t_plan_nawozovy (id_info, id_year, rol_dz, nom_dz, pow_h_real, pow_h, id_uprawa, "
                     "plon_t, id_type_plant, id_kat_gleby, id_z_P2O5, id_z_K2O, id_z_Mg, id_z_pH, id_rod_przed, "
                     "id_ob_przed, col_tn_przed) select id_info, id_year, rol_dz || '-' || ?2, nom_dz, pow_h_real, "
                     "pow_h, id_uprawa, plon_t, id_type_plant, id_kat_gleby, id_z_P2O5, id_z_K2O, id_z_Mg, id_z_pH, "
                     "id_rod_przed, id_ob_przed, col_tn_przed from t_plan_nawozovy where id = ?1",
                     {parcel.integer("id"), copy});
            const auto copyId = db->lastInsertId();
            for (const char* table : {"t_plan_nawozovy_natural_detail", "t_plan_nawozovy_mineral_detail"}) {
                std::string columns;
                for (const db::Row& c : db->query(std::string("PRAGMA table_info(") + table + ")"))
                    if (c.text("name") != "id" && c.text("name") != "id_plan_nawozovy")
                        columns += ", " + c.text("name");
                db->exec(std::string("insert into ") + table + " (id_plan_nawozovy" + columns + ") select ?2" + columns
                             + " from " + table + " where id_plan_nawozovy = ?1",
                         {parcel.integer("id"), copyId});
            }
        }
    // Computed columns emptied, so a finished recalculation is told from one that never ran.
    db->exec("update t_plan_nawozovy set Field_3 = null, Field_6 = null, N_bilans = null, rn_p_P2O5 = null");
    tx.commit();
    db->checkpoint();
    return demo;
}

std::string planState(const std::string& path)
{
    auto db = db::Database::open(path);
    std::string text;
    for (const db::Row& row : db->query("select * from t_plan_nawozovy order by id")) {
        for (size_t i = 0; i < row.size(); ++i)
            text += db::toText(row.at(i)) + "|";
        text += "\n";
    }
    return text;
}

// The farm's natural list without its row numbers, which a rebuilt list numbers anew.
std::string naturalState(const std::string& path)
{
    auto db = db::Database::open(path);
    std::string text;
    for (const db::Row& row : db->query("select * from t_list_natural order by id, name")) {
        for (size_t i = 0; i < row.size(); ++i)
            if (row.columns()[i] != "id_1")
                text += db::toText(row.at(i)) + "|";
        text += "\n";
    }
    return text;
}

std::string integrity(const std::string& path)
{
    return db::toText(db::Database::open(path)->scalar("PRAGMA integrity_check"));
}

// Starts the program in the background with its output thrown away; returns its process id.
pid_t start(const std::vector<std::string>& arguments)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        const std::string program = cliPath();
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

// Two init-db on one name: one creates the database, the other refuses and removes nothing; a
// killed one leaves nothing under the final name.
TEST(Reliability, initDbCreatesExclusivelyAndCompletely)
{
    for (int run = 0; run < 8; ++run) {
        test::TempDir dir;
        const std::string path = dir.file("db.db");
        const pid_t a = start({"--db", path, "init-db"});
        const pid_t b = start({"--db", path, "init-db"});
        int statusA = 0, statusB = 0;
        waitpid(a, &statusA, 0);
        waitpid(b, &statusB, 0);
        const int codeA = WEXITSTATUS(statusA), codeB = WEXITSTATUS(statusB);
        EXPECT_TRUE((codeA == 0 && codeB == 2) || (codeA == 2 && codeB == 0)) << codeA << " " << codeB;
        ASSERT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(integrity(path), "ok");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "temporary files left";
    }
    std::mt19937 random(7);
    for (int run = 0; run < 6; ++run) {
        test::TempDir dir;
        const std::string path = dir.file("db.db");
        const pid_t pid = start({"--db", path, "init-db", "--demo"});
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 400));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        if (std::filesystem::exists(path))
            EXPECT_EQ(integrity(path), "ok");
        else
            EXPECT_EQ(test::runCli("--db " + quote(path) + " init-db").code, 0);
    }
}

TEST(Reliability, anotherWritersLockEndsTheCommandAsBusy)
{
    test::TempDir dir;
    const DemoFile demo = demoFile(dir.path());
    const std::string before = planState(demo.path);
    auto holder = db::Database::open(demo.path);
    db::Transaction lock(*holder);
    const CliRun run = test::runCli("--db " + quote(demo.path) + " recalc-plan " + demo.farmYear());
    EXPECT_EQ(run.code, 5) << run.output;
    EXPECT_NE(run.output.find(kBusy), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Przeliczono"), std::string::npos) << run.output;
    lock.commit();
    EXPECT_EQ(planState(demo.path), before);
}

// recalc-plan against a loop of add-farm in another process: every run either recalculates every
// parcel (the same result as without the other writer) or ends non-zero with the busy message.
TEST(Reliability, recalcPlanAgainstAnAddFarmLoop)
{
    test::TempDir dir;
    const DemoFile demo = demoFile(dir.path(), 20);
    const std::string db = "--db " + quote(demo.path) + " ";
    // Element shares are computed against the recommendations of the run before, so the result
    // of a run alone is taken once a second run no longer changes it.
    ASSERT_EQ(test::runCli(db + "recalc-plan " + demo.farmYear()).code, 0);
    const CliRun alone = test::runCli(db + "recalc-plan " + demo.farmYear());
    ASSERT_EQ(alone.code, 0) << alone.output;
    const std::string recalculated = planState(demo.path);

    const std::string loop = "for i in $(seq 1 100000); do " + quote(cliPath()) + " " + db
                             + "add-farm --code DE1234567 --name \"Pętla $i\" --year-id 13 >/dev/null 2>&1; done";
    const pid_t writer = fork();
    if (writer == 0) {
        setpgid(0, 0);
        execl("/bin/sh", "sh", "-c", loop.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int done = 0, busy = 0;
    for (int run = 0; run < 10; ++run) {
        auto reset = db::Database::open(demo.path, {.busyTimeoutMs = 20000});
        {
            db::Transaction tx(*reset);
            reset->exec("update t_plan_nawozovy set Field_3 = null, Field_6 = null, N_bilans = null, rn_p_P2O5 = null");
            tx.commit();
        }
        reset.reset();
        const CliRun result = test::runCli(db + "recalc-plan " + demo.farmYear());
        if (result.code == 0) {
            ++done;
            EXPECT_EQ(result.output, alone.output);
            EXPECT_TRUE(planState(demo.path) == recalculated) << "run " << run << ": not every parcel recalculated";
        } else {
            ++busy;
            EXPECT_EQ(result.code, 5) << result.output;
            EXPECT_NE(result.output.find(kBusy), std::string::npos) << result.output;
        }
    }
    kill(-writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    std::printf("recalc-plan against add-farm: %d recalculated, %d busy\n", done, busy);
    EXPECT_GT(db::toInteger(db::Database::open(demo.path)->scalar("select count(*) from t_info")), 1)
        << "the other writer wrote meanwhile";
    EXPECT_EQ(integrity(demo.path), "ok");
}

// Killed at a random moment, recalc-plan and generate-natural leave either the old state or the
// whole new one, and an intact file.
TEST(Reliability, killAtARandomMomentLeavesAllOrNothing)
{
    test::TempDir dir;
    const DemoFile demo = demoFile(dir.path(), 40);
    const std::string pristine = dir.file("pristine.db");
    const std::string farmYear = demo.farmYear();
    const auto run = [&](const char* command) {
        return test::runCli("--db " + quote(demo.path) + " " + command + " " + farmYear);
    };
    const auto emptyPlan = [&] {
        auto db = db::Database::open(demo.path);
        db->exec("update t_plan_nawozovy set Field_3 = null, Field_6 = null, N_bilans = null, rn_p_P2O5 = null");
    };
    const auto emptyNaturalList = [&] {
        auto db = db::Database::open(demo.path);
        db->exec("delete from t_list_natural where id_info = ?1", {demo.farm});
    };
    const auto restore = [&] {
        std::filesystem::remove(demo.path + "-wal");
        std::filesystem::remove(demo.path + "-shm");
        std::filesystem::copy_file(pristine, demo.path, std::filesystem::copy_options::overwrite_existing);
    };
    ASSERT_EQ(run("recalc-plan").code, 0);
    db::Database::open(demo.path)->checkpoint();
    std::filesystem::copy_file(demo.path, pristine);
    // The states before and after each command, as a whole run leaves them.
    emptyPlan();
    const std::string planBefore = planState(demo.path);
    ASSERT_EQ(run("recalc-plan").code, 0);
    const std::string planAfter = planState(demo.path);
    restore();
    emptyNaturalList();
    const std::string naturalBefore = naturalState(demo.path);
    ASSERT_EQ(run("generate-natural").code, 0);
    const std::string naturalAfter = naturalState(demo.path);
    ASSERT_NE(planBefore, planAfter);
    ASSERT_NE(naturalBefore, naturalAfter);

    std::mt19937 random(2024);
    int old = 0, complete = 0;
    for (int attempt = 0; attempt < 30; ++attempt) {
        const bool plan = attempt % 2 == 0;
        restore();
        plan ? emptyPlan() : emptyNaturalList();
        const pid_t pid = start({"--db", demo.path, plan ? "recalc-plan" : "generate-natural", "--farm",
                                 std::to_string(demo.farm), "--year", std::to_string(demo.year)});
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 600'000));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        ASSERT_EQ(integrity(demo.path), "ok") << "attempt " << attempt;
        const std::string state = plan ? planState(demo.path) : naturalState(demo.path);
        const std::string& oldState = plan ? planBefore : naturalBefore;
        const std::string& newState = plan ? planAfter : naturalAfter;
        EXPECT_TRUE(state == oldState || state == newState) << "attempt " << attempt << ": half-written";
        (state == oldState ? old : complete) += 1;
    }
    std::printf("killed recalc-plan/generate-natural: %d left the old state, %d complete\n", old, complete);
}

// A full disk during recalc-plan: the command fails with the reason and the plan stays as it was.
TEST(Reliability, fullDiskDuringRecalcPlanChangesNothing)
{
    test::TempDir dir;
    const std::string mount = dir.file("mnt");
    std::filesystem::create_directory(mount);
    const DemoFile source = demoFile(dir.path(), 40);
    const auto size = std::filesystem::file_size(source.path);
    int failed = 0, succeeded = 0;
    for (const std::uintmax_t room : {size + 72 * 1024, size + 160 * 1024, size + 320 * 1024, size + 1024 * 1024}) {
        const std::string kb = std::to_string(room / 1024 + 1) + "k";
        if (std::system(("mount -t tmpfs -o size=" + kb + " tmpfs " + quote(mount) + " 2>/dev/null").c_str()) != 0)
            GTEST_SKIP() << "no permission to mount a small file system here";
        const std::string path = mount + "/db.db";
        std::filesystem::copy_file(source.path, path);
        const std::string before = planState(path);
        const CliRun run = test::runCli("--db " + quote(path) + " recalc-plan " + source.farmYear());
        if (run.code == 0) {
            ++succeeded;
            EXPECT_NE(planState(path), before);
        } else {
            ++failed;
            EXPECT_EQ(run.code, 7) << run.output;
            EXPECT_NE(run.output.find("Brak miejsca na dysku"), std::string::npos) << run.output;
            EXPECT_EQ(run.output.find("Przeliczono"), std::string::npos) << run.output;
        }
        // Whatever happened, the file is intact and the plan is all old or all new.
        std::filesystem::remove(path + "-wal");
        std::filesystem::remove(path + "-shm");
        EXPECT_EQ(integrity(path), "ok");
        if (run.code != 0)
            EXPECT_EQ(planState(path), before);
        std::system(("umount " + quote(mount)).c_str());
    }
    std::printf("recalc-plan on a full disk: %d failed cleanly, %d completed\n", failed, succeeded);
    EXPECT_GT(failed, 0);
}

// A damaged file: read and write commands fail as damaged (exit 4) and nothing is written into it.
TEST(Reliability, damagedFileIsRefusedAndNotWritten)
{
    test::TempDir dir;
    const DemoFile demo = demoFile(dir.path());
    {
        std::fstream file(demo.path, std::ios::in | std::ios::out | std::ios::binary);
        // Every page after the schema's first page: the tables can no longer be read.
        file.seekp(0, std::ios::end);
        const auto end = static_cast<long>(file.tellp());
        file.seekp(4096);
        const std::string garbage(static_cast<size_t>(end - 4096), '\x5a');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    const std::string damaged = bytes(demo.path);
    const std::string db = "--db " + quote(demo.path) + " ";
    for (const std::string& command : {"recalc-plan " + demo.farmYear(), std::string("add-farm --code DE1234567 --name Jan --year-id 13"),
                                       "generate-natural " + demo.farmYear()}) {
        const CliRun run = test::runCli(db + command);
        EXPECT_NE(run.code, 0) << command << "\n" << run.output;
        EXPECT_EQ(run.output.find("Przeliczono"), std::string::npos) << run.output;
    }
    std::filesystem::remove(demo.path + "-wal");
    EXPECT_EQ(bytes(demo.path), damaged);
}

} // namespace
