/*
 * Tests the upgrade ladder, `updateDataDb`, which reads the stored program version from t_options,
 * runs the later rungs in order up to 1.8.14 and reports through an UpgradeReporter. The helpers
 * build a database in an older layout with seeded catalogue and farm rows. They also capture the
 * reporter's two streams and dump tables as text for comparison. The tests cover a current
 * database, an unknown version, a full climb from 1.5, several kinds of failing rung and the
 * indexes the ladder creates. Each test builds its own database, so no state passes between tests.
 */
#include "db/Catalogue.h"
#include "db/Error.h"
#include "db/Schema.h"
#include "db/Upgrade.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace azotrix;
using namespace azotrix::db;

namespace {

// A database as an older program left it: the layout of `version`, the catalogue rows that fit
// that layout, a natural and a mineral catalogue of the time and one farm with a herd row.
std::unique_ptr<Database> oldDatabase(const std::string& version)
{
    auto db = Database::openMemory();
    // The layout must exist before loadCatalogueFiles, because that call writes into the tables
    // this one creates.
    createSchemaAt(*db, version);
    loadCatalogueFiles(*db);
    // Rows the ladder itself adds were not there before it.
    if (compareVersions(version, "1.8.12") < 0)
        db->exec("DELETE FROM t_culture WHERE id = 226");
    // Row 11001 carries an old name that the ladder renames. Row 90017 is a user entry that the
    // catalogue replacement removes; both outcomes are checked after the climb from 1.5.
    db->exec("INSERT INTO t_list_natural_sprav (id, name, N, P) VALUES (11001, 'Obornik (stary)', 5, 3)");
    db->exec("INSERT INTO t_list_natural_sprav (id, name, N, P) VALUES (90017, 'Nawóz użytkownika', 4, 2)");
    // Ids 1 to 66 stand for the program's own mineral rows, which the ladder replaces; row 67,
    // above that range, must survive, giving 63 + 1 rows afterwards.
    for (int id = 1; id <= 66; ++id)
        db->exec("INSERT INTO t_list_mineral_sprav (id, Name, N) VALUES (?1, ?2, 10)", {id, "Nawóz " + std::to_string(id)});
    db->exec("INSERT INTO t_list_mineral_sprav (id, Name, N) VALUES (67, 'Nawóz użytkownika', 12)");
    db->exec("INSERT INTO t_info (code_firm, name_firm, id_year) VALUES ('123456789', 'Kowalski', 14)");
    // The herd count of 40 is read back after the climb to show that farm data keeps its values.
    db->exec("INSERT INTO t_obrot_stada (id_info, id_year, id_type_animal, stan_na_pocz) VALUES (1, 14, 2, 40)");
    return db;
}

// Collects what an upgrade reports: `log` receives the log stream and `shown` receives the
// messages meant for the user.
struct Ladder {
    std::vector<std::string> log;
    std::vector<std::string> shown;
    // The lambdas capture `this`, so the Ladder must outlive every use of the reporter it hands
    // out.
    UpgradeReporter reporter()
    {
        return {[this](const std::string& line) { log.push_back(line); },
                [this](const std::string& line) { shown.push_back(line); }};
    }
};

std::string version(Database& db) { return toText(db.scalar("SELECT prog_ver FROM t_options")); }

// Builds an expected log: the given lines first, then one "vers = v" line per version, in the
// order given.
std::vector<std::string> versLines(const std::vector<std::string>& from, const std::vector<std::string>& versions)
{
    std::vector<std::string> lines = from;
    for (const auto& v : versions)
        lines.push_back("vers = " + v);
    return lines;
}

// Returns the tail of ladderVersions starting at `first`; if `first` is not on the ladder, find
// returns end and the result is empty.
std::vector<std::string> versionsFrom(const std::string& first)
{
    const auto& all = ladderVersions();
    auto it = std::find(all.begin(), all.end(), first);
    return {it, all.end()};
}

std::string tableDump(Database& db, const std::string& table)
{
    // Columns by name: the ladder adds columns at the end, a new database declares them in place.
    std::string text;
    // ORDER BY 1 sorts by the first column, so the row order does not depend on insertion order in
    // either database.
    for (const auto& row : db.query("SELECT * FROM " + table + " ORDER BY 1")) {
        std::vector<std::string> columns = row.columns();
        std::sort(columns.begin(), columns.end());
        for (const auto& column : columns)
            text += column + "=" + toText(row.at(column)) + ";";
        text += "\n";
    }
    return text;
}

TEST(Upgrade, currentDatabaseIsLeftUntouchedAndNothingIsLogged)
{
    test::TempDir dir;
    const std::string path = dir.file("db.db");
    {
        // The inner scope closes the file database before its bytes are read, so the snapshot sees
        // the complete file.
        auto db = Database::open(path, {.encrypted = false, .create = true});
        createSchema(*db);
        loadCatalogueFiles(*db);
    }
    // Reads the whole file as raw bytes; equal snapshots before and after prove the ladder wrote
    // nothing.
    const auto bytes = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();
    Ladder ladder;
    {
        auto db = Database::open(path, {.encrypted = false});
        const auto result = updateDataDb(*db, ladder.reporter());
        EXPECT_TRUE(result.rungsRun.empty());
        // toVersion names the current version even when no rung runs.
        EXPECT_EQ(result.toVersion, "1.8.14");
    }
    EXPECT_TRUE(ladder.log.empty());
    EXPECT_TRUE(ladder.shown.empty());
    EXPECT_EQ(bytes(), before);
}

TEST(Upgrade, unknownVersionIsLeftAlone)
{
    auto db = oldDatabase("1.8.14");
    // '2.0' is not a rung on the ladder, so nothing runs and the stored value stays as it is.
    db->exec("UPDATE t_options SET prog_ver = '2.0'");
    Ladder ladder;
    EXPECT_TRUE(updateDataDb(*db, ladder.reporter()).rungsRun.empty());
    EXPECT_EQ(version(*db), "2.0");
    EXPECT_TRUE(ladder.log.empty());
}

TEST(Upgrade, fromOnePointFiveEveryRungRunsInOneStart)
{
    auto db = oldDatabase("1.5");
    // Zero uptake exercises the NULL case; 201 / 200 = 1.005 is an exact half at two decimals and
    // must come out as 1.01.
    db->exec("INSERT INTO t_culture (id, uprawa, max_daw_n_m, pobr_skladnik) VALUES (300, 'Bez pobrania', 100, 0)");
    db->exec("INSERT INTO t_culture (id, uprawa, max_daw_n_m, pobr_skladnik) VALUES (301, 'Połówka', 201, 200)");
    Ladder ladder;
    const auto result = updateDataDb(*db, ladder.reporter());

    EXPECT_EQ(result.fromVersion, "1.5");
    EXPECT_EQ(version(*db), "1.8.14");
    EXPECT_TRUE(result.failures.empty()) << result.failures.front();
    // 25 rungs take the database from 1.5 to 1.8.14; rungsRun counts the first rung even though it
    // writes no log line.
    EXPECT_EQ(result.rungsRun.size(), 25u);
    // One line per rung from 1.6 on; the first rung writes none.
    EXPECT_EQ(ladder.log, versLines({}, versionsFrom("1.6")));

    // Every table and column of the current layout is there.
    for (const auto& table : schemaTables())
        for (const auto& column : schemaColumns(table))
            EXPECT_TRUE(db->columnExists(table, column)) << table << "." << column;

    // The ladder sets coef_plita_calc for animal types 3 and 104, while type 1 keeps 1.0.
    EXPECT_DOUBLE_EQ(toNumber(db->scalar("SELECT coef_plita_calc FROM t_type_animal WHERE id = 3")), 1.1);
    EXPECT_DOUBLE_EQ(toNumber(db->scalar("SELECT coef_plita_calc FROM t_type_animal WHERE id = 104")), 1.2);
    EXPECT_DOUBLE_EQ(toNumber(db->scalar("SELECT coef_plita_calc FROM t_type_animal WHERE id = 1")), 1.0);
    // The farm's data only gained columns with their defaults.
    auto herd = db->queryRow("SELECT stan_na_pocz, w_og, w_so FROM t_obrot_stada");
    EXPECT_EQ(herd->integer("stan_na_pocz"), 40);
    EXPECT_EQ(herd->at("w_og"), Value(std::int64_t{0}));
    EXPECT_EQ(toInteger(db->scalar("SELECT p_os FROM t_info")), 0);

    // The natural catalogue was replaced by catalogue A, then got the mixed entries.
    EXPECT_EQ(toInteger(db->scalar("SELECT count(*) FROM t_list_natural_sprav")), 69 + 6);
    EXPECT_TRUE(isNull(db->scalar("SELECT id FROM t_list_natural_sprav WHERE id = 90017")));
    EXPECT_EQ(toText(db->scalar("SELECT name FROM t_list_natural_sprav WHERE id = 11001")),
              "Obornik z obory głębokiej (Bydło mleczne)");
    // The program's mineral rows were replaced, the user's row above 66 kept.
    EXPECT_EQ(toInteger(db->scalar("SELECT count(*) FROM t_list_mineral_sprav")), 63 + 1);
    EXPECT_EQ(toText(db->scalar("SELECT Name FROM t_list_mineral_sprav WHERE id = 67")), "Nawóz użytkownika");

    // max_plon = round(max_daw_n_m / pobr_skladnik, 2), halves away from zero; no uptake gives NULL.
    EXPECT_TRUE(isNull(db->scalar("SELECT max_plon FROM t_culture WHERE id = 300")));
    EXPECT_DOUBLE_EQ(toNumber(db->scalar("SELECT max_plon FROM t_culture WHERE id = 301")), 1.01);
    EXPECT_DOUBLE_EQ(toNumber(db->scalar("SELECT max_plon FROM t_culture WHERE id = 121")), 15.87);
    // oldDatabase removed row 226 for layouts before 1.8.12, so finding it here shows the rung
    // that adds it ran.
    EXPECT_EQ(toText(db->scalar("SELECT uprawa FROM t_culture WHERE id = 226")), "Trawy na nasiona");
    EXPECT_TRUE(isNull(db->scalar("SELECT id FROM t_type_animal WHERE id = 131")));
    EXPECT_EQ(toText(db->scalar("SELECT name FROM t_type_acidity WHERE id = 6")), "pH 6,1-6,5`");
    EXPECT_DOUBLE_EQ(toNumber(db->scalar("SELECT war_kon FROM t_type_animal WHERE id = 19")), 0.75);
    // Communes of the correction set were added with their periods.
    EXPECT_EQ(toText(db->scalar("SELECT date_end FROM t_Gmina WHERE Name = 'Ryńsk'")), "15.10");
}

// A database upgraded from the oldest layout holds the same reference catalogues as a new one.
TEST(Upgrade, upgradedCataloguesEqualThoseOfANewDatabase)
{
    auto upgraded = oldDatabase("1.5");
    // Called without a reporter; only the final tables matter here.
    updateDataDb(*upgraded);
    upgraded->exec("DELETE FROM t_list_mineral_sprav WHERE id = 67"); // the user's own row
    auto fresh = test::catalogueDatabase();
    // tableDump compares by column name, so the extra columns the ladder appends still match a
    // fresh layout that declares them in place. The territorial tables are not compared.
    for (const auto& table : catalogueTables()) {
        if (table == "t_Woj" || table == "t_Pow" || table == "t_Gmina")
            continue;
        EXPECT_EQ(tableDump(*upgraded, table), tableDump(*fresh, table)) << table;
    }
}

TEST(Upgrade, failedRungWithAnExistingColumnStopsTheLadderUntilTheNextStart)
{
    auto db = oldDatabase("1.8.4");
    // Pre-adding w_og makes the first statement of the 1.8.5 rung fail with a duplicate column.
    db->exec("ALTER TABLE t_obrot_stada ADD COLUMN w_og INTEGER DEFAULT 0");
    // Two starts: the version stays 1.8.4, so each start retries the same rung and logs the same
    // error followed by "vers = 1.8.5".
    for (int start = 0; start < 2; ++start) {
        Ladder ladder;
        const auto result = updateDataDb(*db, ladder.reporter());
        EXPECT_EQ(version(*db), "1.8.4");
        ASSERT_EQ(ladder.log.size(), 2u);
        EXPECT_EQ(ladder.log[0], "SqlError error, message: duplicate column name: w_og");
        EXPECT_EQ(ladder.log[1], "vers = 1.8.5");
        EXPECT_EQ(result.rungsRun, std::vector<std::string>{"1.8.5"});
    }
    // Nothing after the failing first statement of the group ran.
    EXPECT_FALSE(db->columnExists("t_obrot_stada", "w_op"));
    EXPECT_FALSE(db->columnExists("t_info", "p_os"));
}

TEST(Upgrade, versionFirstRungAdvancesEvenWhenItsTableExists)
{
    auto db = oldDatabase("1.6.4");
    // The table the 1.7 rung creates is already there. Its error is logged first, yet the version
    // still moves on, so every later rung runs, as the vers lines from 1.7 show.
    db->exec("CREATE TABLE t_natural_calc_hl (id INTEGER NOT NULL PRIMARY KEY, name TEXT, col REAL, id_type "
             "INTEGER, N REAL)");
    Ladder ladder;
    updateDataDb(*db, ladder.reporter());
    EXPECT_EQ(version(*db), "1.8.14");
    EXPECT_EQ(ladder.log,
              versLines({"SqlError error, message: table t_natural_calc_hl already exists"}, versionsFrom("1.7")));
}

// Rung 10 logs only on success, rung 22 just before its group: with the natural catalogue gone
// rung 10's corrections fail after its version update, and rung 22 fails and keeps 1.8.10.
TEST(Upgrade, successAndBeforeLogLines)
{
    auto db = oldDatabase("1.7.2");
    db->exec("DROP TABLE t_list_natural_sprav");
    Ladder ladder;
    updateDataDb(*db, ladder.reporter());
    EXPECT_EQ(version(*db), "1.8.10");
    const std::string missing = "SqlError error, message: no such table: t_list_natural_sprav";
    std::vector<std::string> expected = {missing};
    for (const auto& v : {"1.8.0", "1.8.1", "1.8.2", "1.8.3", "1.8.4", "1.8.5", "1.8.6", "1.8.7", "1.8.8",
                          "1.8.9", "1.8.10", "1.8.11"})
        expected.push_back(std::string("vers = ") + v);
    expected.push_back(missing);
    EXPECT_EQ(ladder.log, expected);
}

TEST(Upgrade, unguardedFailureStopsTheLadderAndKeepsEarlierStatements)
{
    auto db = oldDatabase("1.5");
    // Without t_type_animal, a statement of the first climb fails with no guard, so updateDataDb
    // throws.
    db->exec("DROP TABLE t_type_animal");
    Ladder ladder;
    EXPECT_THROW(updateDataDb(*db, ladder.reporter()), Error);
    // t_plita_obornika, made by an earlier statement, remains: nothing is rolled back, and the
    // version stays 1.5.
    EXPECT_TRUE(db->tableExists("t_plita_obornika"));
    EXPECT_EQ(version(*db), "1.5");
    EXPECT_EQ(ladder.log, std::vector<std::string>{"SqlError error, message: no such table: t_type_animal"});
}

TEST(Upgrade, shownFailureGoesToTheMessageAndTheLadderGoesOn)
{
    auto db = oldDatabase("1.5.1");
    // On the 1.5.1 layout the early rungs meet objects that already exist. The t_plita_obornika
    // error goes to the shown stream and the coef_plita_calc error goes to the log, while the
    // climb still reaches 1.8.14.
    db->exec("UPDATE t_options SET prog_ver = ''");
    Ladder ladder;
    updateDataDb(*db, ladder.reporter());
    EXPECT_EQ(ladder.shown, std::vector<std::string>{"SqlError error, message: table t_plita_obornika already exists"});
    EXPECT_EQ(ladder.log.front(), "SqlError error, message: duplicate column name: coef_plita_calc");
    EXPECT_EQ(version(*db), "1.8.14");
}

TEST(Upgrade, missingVersionValueStopsAtTheFirstRead)
{
    auto db = oldDatabase("1.6");
    // A NULL version makes the first read throw before any rung runs; nothing is logged and the
    // value stays NULL.
    db->exec("UPDATE t_options SET prog_ver = NULL");
    Ladder ladder;
    EXPECT_THROW(updateDataDb(*db, ladder.reporter()), Error);
    EXPECT_TRUE(ladder.log.empty());
    EXPECT_TRUE(isNull(db->scalar("SELECT prog_ver FROM t_options")));
}

} // namespace

// Databases made before the farm-year indexes existed get them at the next start, with every row
// as it was; the farm's statements then look their rows up instead of reading whole tables.
TEST(Upgrade, databaseWithoutIndexesGetsThemAndKeepsItsRows)
{
    auto db = oldDatabase("1.8.14");
    db->exec("INSERT INTO t_list_natural (id, id_info, id_year, name, col_natural) VALUES (1103, 1, 14, 'Obornik', 50)");
    db->exec("INSERT INTO t_plan_nawozovy (id_info, id_year, nom_dz, pow_h) VALUES (1, 14, '12/3', 2.5)");
    // Lists the names of the ix_ indexes in sorted order, so two calls can be compared directly.
    const auto indexNames = [&] {
        std::vector<std::string> names;
        for (const auto& row : db->query("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'ix_%' "
                                         "ORDER BY name"))
            names.push_back(row.text("name"));
        return names;
    };
    const auto expected = indexNames();
    // The current layout has at least nine ix_ indexes; dropping them all makes the database look
    // like one made before they existed.
    ASSERT_GE(expected.size(), 9u);
    for (const auto& name : expected)
        db->exec("DROP INDEX " + name);
    // Joins the detail column of EXPLAIN QUERY PLAN, where SQLite writes "SCAN" for a full read
    // and "USING INDEX" for a lookup.
    const auto plan = [&](const std::string& sql) {
        std::string text;
        for (const auto& row : db->query("EXPLAIN QUERY PLAN " + sql))
            text += row.text("detail") + "\n";
        return text;
    };
    const std::string naturalLookup = "SELECT * FROM t_list_natural WHERE id = 1103 AND id_info = 1 AND id_year = 14";
    // Confirms the lookup really reads the whole table before the upgrade.
    EXPECT_NE(plan(naturalLookup).find("SCAN"), std::string::npos);
    std::string before;
    for (const auto& table : schemaTables())
        before += tableDump(*db, table);

    Ladder ladder;
    // The version is current, so no rung runs, yet the indexes come back in this same call.
    EXPECT_TRUE(updateDataDb(*db, ladder.reporter()).rungsRun.empty());

    EXPECT_EQ(indexNames(), expected);
    std::string after;
    for (const auto& table : schemaTables())
        after += tableDump(*db, table);
    // A dump of every schema table before and after shows the index rebuild changed no row.
    EXPECT_EQ(after, before);
    EXPECT_TRUE(ladder.log.empty());
    // Each farm-year or parent-id lookup must now use an index; the plan is printed when one does
    // not.
    for (const std::string& sql :
         {naturalLookup, std::string("SELECT * FROM t_plan_nawozovy WHERE id_info = 1 AND id_year = 14"),
          std::string("SELECT * FROM t_obrot_stada WHERE id_info = 1 AND id_year = 14"),
          std::string("SELECT * FROM t_list_mineral_nitr_fert WHERE id_info = 1 AND id_year = 14"),
          std::string("SELECT * FROM t_contract WHERE id_info = 1 AND id_year = 14"),
          std::string("SELECT * FROM t_plita_obornika WHERE id_info = 1 AND id_year = 14"),
          std::string("SELECT * FROM t_contract_detail WHERE id_contract = 3"),
          std::string("SELECT * FROM t_plan_nawozovy_natural_detail WHERE id_plan_nawozovy = 3")})
        EXPECT_NE(plan(sql).find("USING INDEX"), std::string::npos) << sql << "\n" << plan(sql);
}

// Older layouts are built without the indexes; the ladder adds them on the way up.
TEST(Upgrade, olderDatabaseEndsWithTheIndexesOfANewOne)
{
    auto fresh = Database::openMemory();
    createSchema(*fresh);
    auto db = oldDatabase("1.5");
    // group_concat over the sorted names gives one comma-separated string per database; the 1.5
    // layout gives empty text because it has no ix_ index.
    const char* names = "SELECT group_concat(name) FROM (SELECT name FROM sqlite_master WHERE type = 'index' "
                        "AND name LIKE 'ix_%' ORDER BY name)";
    EXPECT_EQ(toText(db->scalar(names)), "");
    updateDataDb(*db);
    EXPECT_EQ(toText(db->scalar(names)), toText(fresh->scalar(names)));
}
