/*
 * Upgrades a database along a fixed ladder of rungs, each naming the versions it starts from, the
 * version it reaches and groups of statements, and replays the ladder's data statements on a new
 * database. updateDataDb rereads t_options.prog_ver before each rung and runs a rung only when
 * that version is in its from list; since each rung sets the version to its target, one pass
 * climbs from any listed version to the last, and an unlisted version runs nothing. Each group
 * runs as one script, and its guard decides whether a failure stops the ladder, is logged or is
 * shown.
 */
#include "db/Upgrade.h"

#include "db/Error.h"
#include "db/ReferenceRows.h"
#include "db/Schema.h"

#include <algorithm>
#include <cctype>

namespace azotrix::db {
namespace {

using reference::versionTo;

// How updateDataDb treats an Error from one group's script; each failure that does not stop the
// ladder is also recorded in UpgradeResult::failures.
enum class Guard {
    Logged,    // a failure is logged and the ladder goes on
    Unguarded, // a failure stops the ladder
    Shown,     // a failure is shown in a message box and the ladder goes on
};

enum class LogLine {
    None,    // no "vers = " line
    Always,  // after the rung, whatever happened
    Success, // after the rung, only when its last group succeeded
    Before,  // just before the rung's last group runs
};

// The statements are joined by script() and run in one execScript call, so a failure anywhere in
// them counts for the whole group.
struct Group {
    Guard guard;
    std::vector<std::string> statements;
};

// `from` lists every stored version at which the rung runs; the empty text is what readVersion
// gives when t_options has no row. `to` is the version reached, listed by ladderVersions.
struct Rung {
    std::vector<std::string> from;
    std::string to;
    std::vector<Group> groups;
    LogLine log;
};

// Concatenates the lists in argument order, e.g. join(a, one(s)) puts s after every statement of
// a.
template <typename... Parts>
std::vector<std::string> join(Parts&&... parts)
{
    std::vector<std::string> all;
    (all.insert(all.end(), parts.begin(), parts.end()), ...);
    return all;
}

std::vector<std::string> one(std::string statement) { return {std::move(statement)}; }

// Built without a closing ";", which script() adds; the column text carries type and default.
std::string addColumn(const std::string& table, const std::string& column)
{
    return "ALTER TABLE " + table + " ADD COLUMN " + column;
}

const std::vector<Rung>& rungs()
{
    // Built once on first use: the CREATE TABLE texts and reference statements are produced then,
    // not at each upgrade.
    static const std::vector<Rung> ladder = [] {
        // Rungs are tried in this order within one pass, so each rung's from list must hold the
        // target of the rung before it for the climb to continue.
        std::vector<Rung> r;
        // 1
        r.push_back({{"", "1.5", "1.11.1.0", "1.11.2.0"},
                     "1.5.1",
                     {{Guard::Shown, one(createTableStatement("t_plita_obornika", "1.5.1"))},
                      {Guard::Logged, one(addColumn("t_type_animal", "coef_plita_calc REAL DEFAULT 1"))},
                      {Guard::Unguarded,
                       {"update t_type_animal set coef_plita_calc = '1.1' where id = 3",
                        "update t_type_animal set coef_plita_calc = '1.2' where id = 4",
                        "update t_type_animal set coef_plita_calc = '1.2' where id = 104", versionTo("1.5.1")}}},
                     LogLine::None});
        // 2
        r.push_back({{"1.5.1"},
                     "1.6",
                     {{Guard::Logged,
                       {addColumn("t_list_natural_sprav", "Ca REAL DEFAULT 0"),
                        addColumn("t_list_natural_sprav", "El_1 REAL DEFAULT 0"),
                        addColumn("t_list_natural_sprav", "El_2 REAL DEFAULT 0"),
                        addColumn("t_list_natural_sprav", "El_3 REAL DEFAULT 0")}},
                      {Guard::Unguarded,
                       join(one("delete from t_list_natural_sprav"), reference::naturalCatalogueInserts())},
                      {Guard::Logged, one(addColumn("t_list_natural", "col_CaO REAL DEFAULT 0"))},
                      {Guard::Logged, one(addColumn("t_list_mineral_nitr_fert", "CaO REAL DEFAULT 0"))},
                      {Guard::Logged, one(addColumn("t_list_mineral_sprav", "CaO REAL DEFAULT 0"))},
                      {Guard::Logged, reference::mineralCaOUpdates()},
                      {Guard::Logged,
                       one("update t_nitr_fert_by_time set term_autumn_G_P_Od = '0.65', term_spring_G_P_Od = '0.75' "
                           "where id = 6")},
                      {Guard::Logged, one(versionTo("1.6"))}},
                     LogLine::Always});
        // 3, 4
        r.push_back({{"1.6"},
                     "1.6.1",
                     {{Guard::Logged,
                       join(reference::correctionsB1(), reference::correctionsB2(), one(versionTo("1.6.1")))}},
                     LogLine::Always});
        // Rung 4 applies correctionsB1 again, so a database at 1.6 gets that set twice in one
        // pass.
        r.push_back({{"1.6.1"},
                     "1.6.2",
                     {{Guard::Logged, join(reference::correctionsB1(), one(versionTo("1.6.2")))}},
                     LogLine::Always});
        // 5
        r.push_back({{"1.6.2"},
                     "1.6.3",
                     {{Guard::Logged,
                       join(one("delete from t_list_mineral_sprav where id <= 66"),
                            reference::mineralCatalogueInserts(), one(versionTo("1.6.3")))}},
                     LogLine::Always});
        // 6
        r.push_back({{"1.6.3"},
                     "1.6.4",
                     {{Guard::Logged,
                       {"update t_soil_category set coef_CaO = '1.0' where id in (5, 6, 7, 8)", versionTo("1.6.4")}}},
                     LogLine::Always});
        // 7 to 10: the version update comes first in the group
        r.push_back({{"1.6.4"},
                     "1.7",
                     {{Guard::Logged, {versionTo("1.7"), createTableStatement("t_natural_calc_hl", "1.7")}}},
                     LogLine::Always});
        r.push_back({{"1.7"},
                     "1.7.1",
                     {{Guard::Logged, join(one(versionTo("1.7.1")), reference::mixedEntryInserts())}},
                     LogLine::Always});
        r.push_back({{"1.7.1"},
                     "1.7.2",
                     {{Guard::Logged,
                       {versionTo("1.7.2"), addColumn("t_plan_nawozovy", "rn_p_K2O REAL DEFAULT 0.0"),
                        addColumn("t_plan_nawozovy", "rn_p_Mg REAL DEFAULT 0.0"),
                        addColumn("t_plan_nawozovy", "rn_p_P2O5 REAL DEFAULT 0.0"),
                        addColumn("t_plan_nawozovy", "rn_p_CaO REAL DEFAULT 0.0")}}},
                     LogLine::Always});
        // With LogLine::Success, "vers = 1.7.3" is written only when the group's script did not
        // fail.
        r.push_back({{"1.7.2"},
                     "1.7.3",
                     {{Guard::Logged, join(one(versionTo("1.7.3")), reference::correctionsE())}},
                     LogLine::Success});
        // 11 to 13
        r.push_back({{"1.7.3"},
                     "1.8.0",
                     {{Guard::Logged, join(reference::communesF(), one(versionTo("1.8.0")))}},
                     LogLine::Success});
        r.push_back({{"1.8.0"},
                     "1.8.1",
                     {{Guard::Logged,
                       {"update t_culture set uprawa = 'Groch' where id = 17",
                        createTableStatement("t_load_csv", "1.8.1"), versionTo("1.8.1")}}},
                     LogLine::Success});
        r.push_back({{"1.8.1"},
                     "1.8.2",
                     {{Guard::Logged, join(reference::correctionsG(), one(versionTo("1.8.2")))}},
                     LogLine::Success});
        // 14, 15
        r.push_back({{"1.8.2"}, "1.8.3", {{Guard::Logged, one(versionTo("1.8.3"))}}, LogLine::Always});
        // Rungs 14 and 15 change nothing but the stored version.
        r.push_back({{"1.8.3"}, "1.8.4", {{Guard::Logged, one(versionTo("1.8.4"))}}, LogLine::Always});
        // 16
        {
            // Rung 16 adds five integer columns to each of two tables, ten ALTER statements, ahead
            // of the statements of set H.
            std::vector<std::string> columns;
            for (const char* table : {"t_obrot_stada", "t_type_animal"})
                for (const char* column : {"w_og", "w_op", "w_opg", "w_bz", "w_so"})
                    columns.push_back(addColumn(table, std::string(column) + " integer DEFAULT 0"));
            r.push_back({{"1.8.4"},
                         "1.8.5",
                         {{Guard::Logged,
                           join(columns, reference::flagsH(), one(addColumn("t_info", "p_os integer DEFAULT 0")),
                                one(versionTo("1.8.5")))}},
                         LogLine::Always});
        }
        // 17
        r.push_back({{"1.8.5"},
                     "1.8.6",
                     {{Guard::Logged,
                       {"update t_container_volume_coef set A = '0.4', B = '0.4', C = '0.4' where id = 1",
                        "update t_container_volume_coef set A = '0.3', B = '0.3', C = '0.3' where id = 2",
                        "update t_container_volume_coef set A = '0.3', B = '0.3' where id = 3", versionTo("1.8.6")}}},
                     LogLine::Always});
        // 18
        r.push_back({{"1.8.6"},
                     "1.8.7",
                     {{Guard::Logged,
                       {addColumn("t_plita_obornika", "X_16 REAL DEFAULT 0.0"),
                        addColumn("t_plita_obornika", "X_17 REAL DEFAULT 0.0"),
                        addColumn("t_plita_obornika", "X_18 REAL DEFAULT 0.0"),
                        "update t_type_animal set time_p = '6' where id = 10", versionTo("1.8.7")}}},
                     LogLine::Always});
        // 19, 20
        r.push_back({{"1.8.7"}, "1.8.8", {{Guard::Logged, one(versionTo("1.8.8"))}}, LogLine::Always});
        r.push_back({{"1.8.8"},
                     "1.8.9",
                     {{Guard::Logged, {"update t_type_animal set war_kon = '0.75' where id = 19", versionTo("1.8.9")}}},
                     LogLine::Always});
        // 21
        r.push_back({{"1.8.9"},
                     "1.8.10",
                     {{Guard::Logged,
                       {addColumn("t_list_natural", "id_term integer DEFAULT 0"),
                        addColumn("t_list_natural", "id_type integer DEFAULT 0"), versionTo("1.8.10")}}},
                     LogLine::Success});
        // 22 to 25
        r.push_back({{"1.8.10"},
                     "1.8.11",
                     {{Guard::Logged, join(reference::mixedEntryKinds(), one(versionTo("1.8.11")))}},
                     LogLine::Before});
        // With LogLine::Before, the "vers = " line is written before the group runs, so it appears
        // even when the group then fails.
        r.push_back({{"1.8.11"},
                     "1.8.12",
                     {{Guard::Logged,
                       join(reference::cropCorrectionsJ(), one(reference::cropRowK()), one(versionTo("1.8.12")))}},
                     LogLine::Before});
        r.push_back({{"1.8.12"}, "1.8.13", {{Guard::Logged, one(versionTo("1.8.13"))}}, LogLine::Before});
        r.push_back({{"1.8.13"},
                     "1.8.14",
                     {{Guard::Logged,
                       {"update t_culture set CaO_coef = '1.0' where id in (137, 138, 139)", versionTo("1.8.14")}}},
                     LogLine::Before});
        return r;
    }();
    return ladder;
}

// "select prog_ver from t_options ": the first row's value as text. No row reads as the empty
// text; a NULL value cannot be taken as a version and stops the ladder.
std::string readVersion(Database& db)
{
    const auto row = db.queryRow("select prog_ver from t_options ");
    if (!row)
        return {};
    if (row->isNull("prog_ver"))
        throw Error(Error::Kind::Sql, "Nie można odczytać wersji bazy danych: t_options.prog_ver nie ma wartości (NULL)");
    return row->text("prog_ver");
}

// Ends each statement with ";" and a line break, so a group runs as one multi-statement script in
// list order.
std::string script(const std::vector<std::string>& statements)
{
    std::string text;
    for (const auto& statement : statements)
        text += statement + ";\n";
    return text;
}

} // namespace

const std::vector<std::string>& ladderVersions()
{
    // The rung targets in ladder order, from "1.5.1" to "1.8.14", built once.
    static const std::vector<std::string> versions = [] {
        std::vector<std::string> v;
        for (const auto& rung : rungs())
            v.push_back(rung.to);
        return v;
    }();
    return versions;
}

void applyLadderReferenceRows(Database& db)
{
    // Case-insensitive prefix test, so "INSERT INTO" and "insert into" both match.
    const auto startsWith = [](const std::string& text, std::string_view prefix) {
        return text.size() >= prefix.size()
               && std::equal(prefix.begin(), prefix.end(), text.begin(),
                             [](char a, char b) { return std::tolower(a) == std::tolower(b); });
    };
    Transaction transaction(db);
    for (const auto& rung : rungs()) {
        for (const auto& group : rung.groups) {
            for (const auto& statement : group.statements) {
                // Only data statements run: table and column changes, the t_options version update
                // and the t_Gmina/t_Pow commune statements are skipped, leaving the schema and
                // prog_ver untouched.
                if (startsWith(statement, "alter table") || startsWith(statement, "create table")
                    || startsWith(statement, "update t_options") || startsWith(statement, "update t_Gmina")
                    || startsWith(statement, "update t_Pow") || startsWith(statement, "insert into t_Gmina"))
                    continue;
                // substr(12) drops exactly "insert into ", so "INSERT INTO t_x ..." becomes
                // "insert or replace into t_x ..." and a row whose key exists is replaced instead
                // of failing; deletes and updates run unchanged, and any failure leaves before the
                // commit.
                if (startsWith(statement, "insert into "))
                    db.exec("insert or replace into " + statement.substr(12));
                else
                    db.exec(statement);
            }
        }
    }
    transaction.commit();
}

UpgradeResult updateDataDb(Database& db, const UpgradeReporter& reporter)
{
    UpgradeResult result;
    const auto log = [&](const std::string& line) {
        if (reporter.log)
            reporter.log(line);
    };

    // One transaction covers every rung and the index step.
    Transaction transaction(db);
    try {
        result.fromVersion = readVersion(db);
        for (const auto& rung : rungs()) {
            // Reread before every rung because the previous rung may have moved it.
            const std::string version = readVersion(db);
            // When a group fails before its version statement has taken effect, the stored version
            // stays, no later rung matches and the ladder ends there without an error.
            if (std::find(rung.from.begin(), rung.from.end(), version) == rung.from.end())
                continue;
            // The target is recorded on entry, even when the rung's groups then fail.
            result.rungsRun.push_back(rung.to);
            bool lastSucceeded = false;
            for (size_t g = 0; g < rung.groups.size(); ++g) {
                const Group& group = rung.groups[g];
                // lastSucceeded is overwritten by each group, so LogLine::Success sees only the
                // rung's last group.
                const bool last = g + 1 == rung.groups.size();
                if (last && rung.log == LogLine::Before)
                    log("vers = " + rung.to);
                try {
                    db.execScript(script(group.statements));
                    lastSucceeded = true;
                } catch (const Error& e) {
                    lastSucceeded = false;
                    if (group.guard == Guard::Unguarded)
                        throw;
                    const std::string line = std::string("SqlError error, message: ") + e.what();
                    result.failures.push_back(line);
                    // A Shown failure goes only to reporter.show and a Logged one only to the log.
                    if (group.guard == Guard::Shown) {
                        if (reporter.show)
                            reporter.show(line);
                    } else {
                        log(line);
                    }
                }
            }
            if (rung.log == LogLine::Always || (rung.log == LogLine::Success && lastSucceeded))
                log("vers = " + rung.to);
        }
        // Equals fromVersion when no rung matched.
        result.toVersion = readVersion(db);
        // Runs after the ladder even when nothing matched, so tables created by rungs get their
        // indexes too.
        createMissingIndexes(db);
    } catch (...) {
        // Statements applied before the failure stay, as they would without a transaction.
        transaction.commit();
        throw;
    }
    transaction.commit();
    return result;
}

} // namespace azotrix::db
