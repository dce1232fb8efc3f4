/*
 * Exports reports to PDF. `report` writes one named report, or Umowa contract documents, to a
 * single file, and `print-list` writes a chosen set of printouts into a directory. Both commands
 * check their options first, then call reports::ensureGuiApplication, open the database, hand its
 * path to protectFromExport and check the farm and year before any output is produced. `report`
 * also validates the report name and the export target, and maps the report status to its exit
 * code.
 */
#include "cli/Command.h"
#include "cli/Output.h"

#include "db/Error.h"
#include "farms/Farms.h"
#include "reports/GuiSession.h"
#include "reports/PrintList.h"
#include "reports/Runner.h"

#include <algorithm>
#include <cctype>
#include <ostream>

namespace azotrix::cli {
namespace {

// Exit codes are 0 when the PDF is written, 2 when the report is refused and 5 for any other
// status that is not Ready.
int report(Context& context)
{
    rejectUnknown(context.args, {"farm", "year", "pdf", "contract"});
    // Exactly one positional argument, the report name, is required.
    if (context.args.positionals().size() != 1)
        throw Error::rule("Podaj nazwę raportu, np. report plan --farm 1 --year 14 --pdf plan.pdf");
    const std::string name = context.args.positionals().front();
    const long long farmId = context.args.integer("farm");
    const long long yearId = context.args.integer("year");
    const std::string pdf = context.args.required("pdf");
    reports::checkReportName(name);
    reports::ensureGuiApplication();
    auto db = context.openDatabase();
    reports::protectFromExport(db->path());
    reports::checkExportTarget(pdf);
    farms::requireFarmAndYear(*db, farmId, yearId);
    // For Rejestr, errors in the register only produce a message on standard error, and printing
    // goes on. The name comparison here is case-sensitive.
    if (name == "Rejestr" && reports::registerHasErrors(*db, farmId, yearId))
        context.err << reports::kRegisterQuestion << " (drukowanie bez pytania)\n";
    const auto contract = context.args.optionalInteger("contract");
    std::string lowerName = name;
    // The lowercase copy makes the Umowa check case-insensitive, byte by byte. For example,
    // "UMOWA" and "umowa" both select contract mode.
    std::transform(lowerName.begin(), lowerName.end(), lowerName.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool contracts = lowerName == "umowa";
    // --contract with any other report is rejected before any report is opened.
    if (contract && !contracts)
        throw Error::rule("Opcja --contract dotyczy tylko raportu Umowa");
    // Umowa: one contract (--contract N) or every contract as its own document, in number order.
    const auto opened = !contracts ? reports::openReport(*db, name, std::to_string(yearId), std::to_string(farmId))
                        : contract ? reports::openContractReport(*db, *contract, std::to_string(yearId),
                                                                 std::to_string(farmId), true)
                                   : reports::openAllContractsReport(*db, std::to_string(yearId), std::to_string(farmId));
    if (opened.status != reports::ReportStatus::Ready) {
        context.err << opened.message << "\n";
        return opened.status == reports::ReportStatus::Refused ? 2 : 5;
    }
    // Standard output gets the PDF path and its page count.
    reports::writePdf(opened.document, pdf);
    context.out << pdf << " (" << opened.document.pages.size() << " str.)\n";
    return 0;
}

// print-list always returns 0. Problems reported by the export appear only as messages on standard
// error.
int printList(Context& context)
{
    std::vector<std::string> known = {"farm", "year", "all", "merge", "out"};
    // Each print item's cliFlag is added to the known options, so every item's switch is accepted.
    for (const auto& info : reports::printItems())
        known.push_back(info.cliFlag);
    rejectUnknown(context.args, known);
    const long long farmId = context.args.integer("farm");
    const long long yearId = context.args.integer("year");
    const std::string out = context.args.required("out");
    reports::PrintSelection selection;
    // --all ticks every item, and the per-item switches can only add ticks, never remove them.
    if (context.args.flag("all"))
        selection.selectAll();
    for (const auto& info : reports::printItems())
        if (context.args.flag(info.cliFlag))
            selection[info.item] = true;
    selection.merge = context.args.flag("merge");
    // With nothing ticked, the command stops here, before the GUI application or the database is
    // touched.
    if (std::none_of(selection.ticked.begin(), selection.ticked.end(), [](bool b) { return b; }))
        throw Error::rule("Wybierz raporty: --all albo --title --herd --plan --register --contracts --turnover --storage");

    reports::ensureGuiApplication();
    auto db = context.openDatabase();
    reports::protectFromExport(db->path());
    farms::requireFarmAndYear(*db, farmId, yearId);
    reports::PrintFarm farm = reports::readPrintFarm(*db, farmId);
    // The list works on the year given on the command line, which may differ from the farm's selected one.
    farm.yearId = std::to_string(yearId);
    // The year text is replaced only when t_year has the row; otherwise the value read with the
    // farm stays.
    if (auto year = db->queryRow("select year from t_year where id = ?1", {yearId}))
        farm.year = year->text("year");
    const auto result = reports::exportPrintList(*db, farm, selection, out);
    // Messages go to standard error and the written files to standard output, one per line.
    for (const auto& message : result.messages)
        context.err << message << "\n";
    for (const auto& file : result.files)
        context.out << file << "\n";
    return 0;
}

// The command objects are built at namespace scope in the same form as the other command files.
const Command reportCommand({"report", "report NAZWA --farm I --year D [--contract N] --pdf PLIK",
                             "Tworzy raport (plik reports/NAZWA.sql i szablon reports/NAZWA.xml) do pliku PDF; "
                             "Umowa: jedna umowa (--contract N) albo każda umowa osobno, w kolejności numerów",
                             {}, report, 1});

const Command printListCommand(
    {"print-list",
     "print-list --farm I --year D [--all | --title --herd --plan --register --contracts --turnover --storage] "
     "[--merge] --out KATALOG",
     "Zapisuje wybrane wydruki do plików PDF w katalogu (z --merge w jednym pliku)",
     {"all", "merge", "title", "herd", "plan", "register", "contracts", "turnover", "storage"},
     printList});

} // namespace
} // namespace azotrix::cli
