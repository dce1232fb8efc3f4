// Commands of the file imports: `import-parcels` loads the parcels of an area-payment file into the
// plan, `import-practice` loads a fertilization-practice file into the register, `import-teryt`
// brings the territorial catalogues up to date. A file that is refused or cannot be read changes
// nothing and ends the command with its message and a non-zero exit code.
#include "cli/Command.h"
#include "cli/Output.h"

#include "db/Error.h"
#include "db/FarmYear.h"
#include "db/Numbers.h"
#include "import/ParcelImport.h"
#include "import/PracticeImport.h"
#include "import/TerytImport.h"

#include <ostream>
#include <string>

namespace azotrix::cli {
namespace {

const std::string& fileArgument(const Arguments& args)
{
    if (args.positionals().size() != 1)
        throw Error::rule("Podaj jeden plik do załadowania");
    return args.positionals().front();
}

// Prints the read error with every problem found; the command then ends with exit code 1.
int refuseUnreadable(Context& ctx, const std::vector<import::Problem>& problems)
{
    ctx.err << import::kReadErrorMessage << "\n" << import::describe(problems);
    return 1;
}

void printRecalcProblems(Context& ctx, const plan::RecalcReport& report)
{
    if (!report.ok())
        ctx.err << report.text();
}

int runImportParcels(Context& ctx)
{
    // Unknown options are rejected before --farm and --year are read. A misspelt option therefore
    // fails before the database is opened or the file is touched.
    const auto [farm, year] = readFarmYear(ctx.args, {"farm", "year", "replace"});
    // The path is taken before the database is opened, so a missing or extra file argument costs
    // no database work.
    const std::string& path = fileArgument(ctx.args);
    auto db = ctx.openDatabase();
    // The farm and year are validated first, and only then is the file checked against the farm
    // and read, so file errors are reported only for a valid farm and year.
    db::requireFarmAndYear(*db, farm, year);
    import::checkParcelFileFarm(*db, farm, path);
    // The file is read in full before anything is loaded.
    const import::ParcelFile file = import::readParcelFile(path);
    // Any problem at all refuses the whole file. Unlike import-teryt, no partial reading is
    // accepted here.
    if (!file.problems.empty())
        return refuseUnreadable(ctx, file.problems);
    // Without --replace, a farm that already has parcels in this year stops with the question as a
    // rule error. This happens before the echo and the load, so existing parcels stay as they are.
    if (!ctx.args.flag("replace") && import::farmHasParcels(*db, farm, year))
        throw Error::rule(import::kReplaceParcelsQuestion);
    // Each accepted line is echoed to standard output before the load, in file order.
    for (const auto& line : file.lines)
        ctx.out << import::echoLine(line) << "\n";
    // The same --replace switch decides here whether loadParcels replaces the existing parcels.
    const auto result = import::loadParcels(*db, farm, year, file.lines, ctx.args.flag("replace"));
    // The removed count is printed only when something was actually removed, typically when
    // --replace met existing parcels.
    if (result.removed > 0)
        ctx.out << "Usunięto działek: " << result.removed << "\n";
    ctx.out << "Załadowano działek: " << result.inserted << "\n";
    return 0;
}

import::PracticeKind practiceKind(const std::string& word)
{
    // Matching is exact. For example, "Liquid" or "LIQUID" falls through to the rule error below.
    if (word == "liquid")
        return import::PracticeKind::Liquid;
    if (word == "solid")
        return import::PracticeKind::Solid;
    throw Error::rule("--kind: podaj liquid albo solid");
}

int runImportPractice(Context& ctx)
{
    const auto [farm, year] = readFarmYear(ctx.args, {"farm", "year", "kind", "fertilizer", "dose"});
    // The kind, fertilizer and dose are checked in that order, so with several bad options only
    // the first one is reported.
    const auto kind = practiceKind(ctx.args.required("kind"));
    const std::int64_t fertilizer = ctx.args.integer("fertilizer");
    const std::string doseText = ctx.args.required("dose");
    // The dose is only checked to be a decimal number. The original text, not a parsed value, is
    // what assignFertilizer receives. For example, "--dose 12,5x" stops here with the rule error.
    if (!db::parseDecimal(doseText))
        throw Error::rule("--dose: „" + doseText + "” nie jest liczbą");
    const std::string& path = fileArgument(ctx.args);
    auto db = ctx.openDatabase();
    db::requireFarmAndYear(*db, farm, year);
    // The fertilizer id must be a row of t_list_natural that belongs to this farm (id_info) and
    // this year (id_year). An id from another farm or year is reported as not found.
    if (!db->queryRow("select id from t_list_natural where id_info = ?1 and id_year = ?2 and id = ?3",
                      {farm, year, fertilizer}))
        throw Error::notFound("Gospodarstwo nie ma nawozu naturalnego " + std::to_string(fertilizer) + " w tym roku");
    import::checkPracticeFileFarm(*db, farm, path);
    import::PracticeFile file = import::readPracticeFile(path);
    if (!file.problems.empty())
        return refuseUnreadable(ctx, file.problems);
    // The indexes of the lines of the requested kind are collected, so that only those lines get
    // the fertilizer and the dose.
    std::vector<std::size_t> ofKind;
    for (std::size_t i = 0; i < file.lines.size(); ++i)
        if (file.lines[i].ofKind(kind))
            ofKind.push_back(i);
    import::assignFertilizer(file.lines, ofKind, fertilizer, doseText);
    // The load is told the kind again, alongside the lines whose fertilizer was set above.
    const auto result = import::loadPractice(*db, farm, year, file.lines, kind);
    // Designations that are missing from the plan are only warnings. Their entries are still
    // counted in the inserted total and the command still ends with 0.
    for (const auto& designation : result.unmatched)
        ctx.err << "Uwaga: w planie nie ma działki „" << designation << "”; jej wpisy nie są przypisane do działki\n";
    // Recalculation problems go to standard error without changing the exit code.
    printRecalcProblems(ctx, result.recalc);
    ctx.out << "Dodano wpisów do rejestru nawożenia: " << result.inserted << "\n";
    return 0;
}

int runImportTeryt(Context& ctx)
{
    // import-teryt takes no farm or year; --yes is its only option.
    rejectUnknown(ctx.args, {"yes"});
    const std::string& path = fileArgument(ctx.args);
    auto db = ctx.openDatabase();
    const import::TerytFile file = import::readTerytFile(path);
    // Only a first problem whose line is 0 refuses the file. Problems tied to numbered lines let
    // the command go on to log the reading.
    if (!file.problems.empty() && file.problems.front().line == 0)
        return refuseUnreadable(ctx, file.problems);
    // The logger captures ctx by reference and is shared by the reading log and the catalogue
    // update, so both write to the same output.
    const auto log = [&ctx](const std::string& line) { ctx.out << line << "\n"; };
    import::logReading(file, log);
    // When the reading stopped early, its problems are printed, but the command still goes on to
    // the confirmation step.
    if (file.stopped())
        ctx.err << import::describe(file.problems);
    // Without --yes, the file has been read and logged but the catalogues are not updated, and the
    // command ends with exit code 2.
    if (!ctx.args.flag("yes")) {
        ctx.err << import::kTerytQuestion << " (--yes)\n";
        return 2;
    }
    import::updateTerritorialUnits(*db, file, log);
    return 0;
}

// The command objects are built at namespace scope from a name, a usage line, a description, a
// list of switches, a handler and a trailing number.
const Command importParcelsCommand({"import-parcels", "import-parcels --farm I --year D [--replace] FILE",
                                    "Ładuje działki z pliku CSV wniosku obszarowego do planu nawożenia",
                                    {"replace"}, runImportParcels, 1});

const Command importPracticeCommand(
    {"import-practice", "import-practice --farm I --year D --kind liquid|solid --fertilizer F --dose Q FILE",
     "Ładuje zabiegi z pliku praktyki nawożenia do rejestru nawożenia", {}, runImportPractice, 1});

const Command importTerytCommand({"import-teryt", "import-teryt [--yes] FILE",
                                  "Aktualizuje katalogi województw, powiatów i gmin z pliku TERYT", {"yes"},
                                  runImportTeryt, 1});

} // namespace
} // namespace azotrix::cli
