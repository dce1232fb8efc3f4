// Database commands: init-db, upgrade, info.
#include "app/Log.h"
#include "cli/Command.h"
#include "db/Catalogue.h"
#include "db/Error.h"
#include "db/NewDatabase.h"
#include "db/Schema.h"
#include "db/Upgrade.h"
#include "farms/FarmRecalculation.h"

#include <algorithm>
#include <iomanip>
#include <ostream>

namespace azotrix::cli {
namespace {

// Reports only the first unknown option, then the first positional, because these commands take
// none; the check runs before any database is opened.
void refuseUnknown(const Context& context, const std::vector<std::string>& known)
{
    const auto unknown = context.args.unknown(known);
    if (!unknown.empty())
        throw Error::rule("Nieznana opcja --" + unknown.front());
    if (!context.args.positionals().empty())
        throw Error::rule("Nieoczekiwany argument: " + context.args.positionals().front());
}

// --plain decides whether the new file is encrypted. Only the demo branch is given the
// recalculation result to fill, and its warnings go to err, so out holds just the confirmation
// line.
int initDb(Context& context)
{
    refuseUnknown(context, {"demo"});
    const bool demo = context.args.flag("demo");
    // The demo farm is completed by the program's own recalculations (herd production, fertilizer
    // lists, storage, plan, balances) in the same transaction as its rows.
    farms::FarmRecalculationResult recalculation;
    auto db = demo ? farms::createDemoDatabaseFile(context.dbPath, !context.plain, &recalculation)
                   : db::createDatabaseFile(context.dbPath, !context.plain, false);
    for (const auto& warning : recalculation.warnings)
        context.err << warning << "\n";
    context.out << "Utworzono " << (context.plain ? "nieszyfrowaną" : "zaszyfrowaną") << " bazę danych "
                << context.dbPath << " (wersja " << db::kSchemaVersion << (demo ? ", z gospodarstwem przykładowym" : "")
                << ")\n";
    return 0;
}

int upgrade(Context& context)
{
    refuseUnknown(context, {});
    auto db = context.openDatabase();
    db::UpgradeReporter reporter;
    // The log callback writes to the application log and the show callback writes to err;
    // updateDataDb decides which lines go through each.
    reporter.log = [](const std::string& line) { app::writeLog(line); };
    reporter.show = [&context](const std::string& line) { context.err << line << "\n"; };
    const auto result = db::updateDataDb(*db, reporter);
    // No rung ran, which means the schema was already current: the command succeeds with a
    // one-line note.
    if (result.rungsRun.empty()) {
        context.out << "Baza danych w wersji " << result.toVersion << ": nic do zrobienia\n";
        return 0;
    }
    context.out << "Wersja bazy danych: " << (result.fromVersion.empty() ? "(brak)" : result.fromVersion) << " -> "
                << result.toVersion << "\n";
    for (const auto& failure : result.failures)
        context.err << failure << "\n";
    // Failed rungs leave the file below the current version. The command then exits with 1 even
    // though updateDataDb returned normally.
    if (result.toVersion != db::kSchemaVersion) {
        context.err << "Aktualizacja niepełna: baza danych pozostaje w wersji " << result.toVersion
                    << " (szczegóły w log.txt); kolejne uruchomienie ponowi aktualizację\n";
        return 1;
    }
    return 0;
}

// Only reads: the schema version from t_options ("(brak)" when no row comes back), the farm list
// and the row count of each catalogue table.
int info(Context& context)
{
    refuseUnknown(context, {});
    auto db = context.openDatabase();
    std::ostream& out = context.out;
    const auto version = db->queryRow("SELECT prog_ver FROM t_options");
    out << "Plik: " << db->path() << "\n";
    out << "Wersja schematu: " << (version ? version->text("prog_ver") : std::string("(brak)")) << "\n";

    // The LEFT JOIN keeps farms whose id_year matches no year row, so the count includes every
    // farm in t_info.
    const auto farms = db->query(
        "SELECT i.id, i.code_firm, i.name_firm, i.chk_visible, y.year FROM t_info i "
        "LEFT JOIN t_year y ON y.id = i.id_year ORDER BY i.id");
    const auto visible = std::count_if(farms.begin(), farms.end(), [](const db::Row& r) {
        return r.integer("chk_visible") == 1;
    });
    out << "Gospodarstwa: " << farms.size() << " (widoczne: " << visible << ")\n";
    // At most 20 farms are listed; e.g. with 23 farms, 20 lines print and then "... i 3 więcej".
    const size_t shown = std::min<size_t>(farms.size(), 20);
    for (size_t i = 0; i < shown; ++i) {
        const auto& farm = farms[i];
        // std::left stays set on the stream, so it is switched back to std::right after the code,
        // and the next line's id is right-aligned again.
        out << "  " << std::setw(5) << farm.integer("id") << "  " << std::left << std::setw(10)
            << farm.text("code_firm") << std::right << " " << farm.text("year") << "  " << farm.text("name_firm")
            << (farm.integer("chk_visible") == 1 ? "" : " (ukryte)") << "\n";
    }
    if (farms.size() > shown)
        out << "  ... i " << farms.size() - shown << " więcej\n";

    out << "Tabele katalogu (wiersze):\n";
    // Table names are padded to the longest one so the counts line up.
    size_t width = 0;
    for (const auto& table : db::catalogueTables())
        width = std::max(width, table.size());
    for (const auto& table : db::catalogueTables()) {
        out << "  " << std::left << std::setw(static_cast<int>(width)) << table << std::right << " ";
        // A catalogue table missing from the file is reported and never queried, so the count
        // query cannot fail on it.
        if (db->tableExists(table))
            out << std::setw(6) << db::toInteger(db->scalar("SELECT count(*) FROM " + table)) << "\n";
        else
            out << "  brak tabeli\n";
    }
    return 0;
}

// Static objects register the three commands at start-up. Only init-db declares a switch, so
// "--demo" takes no value. None of the three accepts positionals.
const Command initDbCommand({"init-db", "init-db [--demo]",
                             "Tworzy nową bazę danych (wersja 1.8.14) z katalogami; --demo dodaje gospodarstwo "
                             "przykładowe; nie nadpisuje istniejącego pliku",
                             {"demo"}, initDb});
const Command upgradeCommand({"upgrade", "upgrade", "Aktualizuje schemat bazy danych do wersji 1.8.14", {}, upgrade});
const Command infoCommand({"info", "info", "Wersja schematu, gospodarstwa i liczby wierszy katalogów", {}, info});

} // namespace
} // namespace azotrix::cli
