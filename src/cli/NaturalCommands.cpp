// Commands of the farm's natural-fertilizer list and its transfer contracts.
#include "cli/Command.h"
#include "cli/Output.h"
#include "contracts/Contracts.h"
#include "db/Error.h"
#include "db/Numbers.h"
#include "farms/Farms.h"
#include "fertilizers/NaturalFertilizers.h"
#include "herd/NaturalList.h"

#include <iomanip>
#include <ostream>
#include <sstream>

namespace azotrix::cli {
namespace {

// An empty optional becomes the JSON literal null, and a present value is printed with
// formatPlain.
std::string jsonNumber(const std::optional<double>& v) { return v ? db::formatPlain(*v) : "null"; }
std::string jsonInteger(const std::optional<std::int64_t>& v) { return v ? std::to_string(*v) : "null"; }
// In the text table an empty optional becomes an empty cell rather than "null".
std::string textNumber(const std::optional<double>& v) { return v ? db::formatPlain(*v) : ""; }

// This helper is shared by all three commands, so each of them accepts farm, year and json as
// options, even generate-natural, which ignores --json. The farm and the year are checked
// separately, so each gets its own not-found message.
FarmYear farmYear(Context& ctx, db::Database& db)
{
    const FarmYear fy = readFarmYear(ctx.args, {"farm", "year", "json"});
    if (!farms::farmExists(db, fy.farm))
        throw Error::notFound("Nie ma gospodarstwa o id " + std::to_string(fy.farm));
    if (!farms::yearExists(db, fy.year))
        throw Error::notFound("Nie ma roku gospodarczego o id " + std::to_string(fy.year));
    return fy;
}

// The database is opened before the options are read. An option error therefore still opens the
// database first.
int generateNatural(Context& ctx)
{
    auto db = ctx.openDatabase();
    const FarmYear fy = farmYear(ctx, *db);
    const auto outcome = herd::generateNatural(*db, fy.farm, fy.year);
    // Warnings go to standard error and do not change the exit code of 0.
    for (const auto& warning : outcome.warnings)
        ctx.err << warning << "\n";
    ctx.out << "Wygenerowano listę nawozów naturalnych: " << outcome.entries << " pozycji\n";
    return 0;
}

int natural(Context& ctx)
{
    auto db = ctx.openDatabase();
    const FarmYear fy = farmYear(ctx, *db);
    const auto entries = fertilizers::listNatural(*db, fy.farm, fy.year);
    if (ctx.args.flag("json")) {
        // The JSON is written by hand. The `first` flag puts ",\n" before every object except the
        // first. For example, two entries give "[\n  {..},\n  {..}\n]\n".
        ctx.out << "[";
        bool first = true;
        for (const auto& e : entries) {
            ctx.out << (first ? "\n" : ",\n") << "  {\"id\": " << e.id << ", \"name\": " << jsonString(e.name)
                    << ", \"col_natural\": " << jsonNumber(e.colNatural) << ", \"col_azot\": " << jsonNumber(e.colAzot)
                    << ", \"col_Azot_tn\": " << jsonNumber(e.colAzotTn) << ", \"J\": " << jsonNumber(e.j)
                    << ", \"W\": " << jsonNumber(e.w) << ", \"id_natural_fert\": " << jsonInteger(e.idNaturalFert)
                    << ", \"id_group_ob_przed\": " << jsonInteger(e.idGroupObPrzed)
                    << ", \"col_P2O5\": " << jsonNumber(e.colP2O5) << ", \"col_K2O\": " << jsonNumber(e.colK2O)
                    << ", \"col_Mg\": " << jsonNumber(e.colMg) << ", \"col_CaO\": " << jsonNumber(e.colCaO)
                    << ", \"id_term\": " << e.idTerm.value_or(0) << ", \"id_type\": " << e.idType.value_or(0)
                    << ", \"chk_zakup\": " << (e.chkZakup ? 1 : 0) << ", \"chk_add\": " << (e.chkAdd ? 1 : 0)
                    << ", \"col_inv\": " << jsonNumber(e.colInv) << ", \"col_p\": " << jsonNumber(e.colP)
                    << ", \"saldo\": " << jsonNumber(e.saldo) << ", \"Proc_saldo\": " << jsonNumber(e.procSaldo)
                    << "}";
            first = false;
        }
        // An empty list closes as "[]\n", so no blank line is left inside the brackets.
        ctx.out << (entries.empty() ? "]\n" : "\n]\n");
        return 0;
    }
    // The text columns follow the header below, not the JSON order. A purchased entry shows "tak",
    // and any other entry shows an empty cell.
    std::vector<std::vector<std::string>> rows;
    for (const auto& e : entries)
        rows.push_back({std::to_string(e.id), e.name, e.chkZakup ? "tak" : "", textNumber(e.colNatural),
                        textNumber(e.colAzotTn), textNumber(e.colAzot), textNumber(e.j), textNumber(e.w),
                        textNumber(e.colInv), textNumber(e.colP), textNumber(e.procSaldo), textNumber(e.saldo),
                        textNumber(e.colP2O5), textNumber(e.colK2O), textNumber(e.colMg), textNumber(e.colCaO)});
    // The totals come from a separate query rather than being summed from the rows above.
    const auto totals = fertilizers::naturalTotals(*db, fy.farm, fy.year);
    // The totals row has only six cells, which printTable allows. col_natural lands under "Ilość w
    // t lub m3" and col_azot under "Azot (kg)", and the remaining columns stay blank.
    rows.push_back({"", "Razem", "", db::formatPlain(totals.colNatural), "", db::formatPlain(totals.colAzot)});
    printTable(ctx.out,
               {"id", "Nawozy naturalne", "Zakupione", "Ilość w t lub m3", "Zawartość N kg w t lub m3", "Azot (kg)",
                "J", "W", "Poprzednio używany", "Sprzedaży", "% wykorzystania", "Resztki nawozu", "P2O5", "K2O", "Mg",
                "CaO"},
               rows);
    return 0;
}

int contractsCommand(Context& ctx)
{
    auto db = ctx.openDatabase();
    const FarmYear fy = farmYear(ctx, *db);
    // The contract lines are not part of this list. They are fetched per contract with the same
    // farm and year below.
    const auto list = contracts::listContracts(*db, fy.farm, fy.year);
    if (ctx.args.flag("json")) {
        ctx.out << "[";
        bool first = true;
        for (const auto& c : list) {
            ctx.out << (first ? "\n" : ",\n") << "  {\"id\": " << c.id
                    << ", \"nom_contract\": " << jsonString(c.nomContract)
                    << ", \"data_contract\": " << jsonString(c.dataContract)
                    << ", \"ident_saller\": " << jsonString(c.identSaller)
                    << ", \"name_client\": " << jsonString(c.nameClient)
                    << ", \"adr_client\": " << jsonString(c.adrClient)
                    << ", \"ident_client\": " << jsonString(c.identClient)
                    << ", \"way_sale\": " << jsonString(c.waySale) << ", \"lines\": [";
            // Lines are comma-separated on the same output line, inside the contract's object.
            bool firstLine = true;
            // One query is made for each contract.
            for (const auto& l : contracts::contractLines(*db, c.id, fy.farm, fy.year)) {
                ctx.out << (firstLine ? "" : ", ") << "{\"id\": " << l.id << ", \"id_naw\": " << jsonInteger(l.idNaw)
                        << ", \"naw_name\": " << jsonString(l.nawName) << ", \"col_naw\": " << jsonNumber(l.colNaw)
                        << ", \"col_N\": " << jsonNumber(l.colN)
                        << ", \"sale_data_beg\": " << jsonString(l.saleDataBeg)
                        << ", \"sale_data_end\": " << jsonString(l.saleDataEnd) << "}";
                firstLine = false;
            }
            // The bracket closes the "lines" array and the brace closes the contract object.
            ctx.out << "]}";
            first = false;
        }
        ctx.out << (list.empty() ? "]\n" : "\n]\n");
        return 0;
    }
    // Text mode first prints a summary table of all contracts, then a separate table of lines for
    // each contract.
    std::vector<std::vector<std::string>> rows;
    for (const auto& c : list)
        rows.push_back({std::to_string(c.id), c.nomContract, c.dataContract, c.nameClient, c.adrClient});
    printTable(ctx.out, {"id", "Nr umowy", "Data umowy", "Imię i nazwisko nabywca", "Adres nabywca"}, rows);
    for (const auto& c : list) {
        // The lines are queried again here, one query per contract, because the summary table is
        // printed before any line tables.
        const auto lines = contracts::contractLines(*db, c.id, fy.farm, fy.year);
        // Contracts without lines get no heading and no line table.
        if (lines.empty())
            continue;
        ctx.out << "\nUmowa " << c.nomContract << " (id " << c.id << "):\n";
        std::vector<std::vector<std::string>> lineRows;
        for (const auto& l : lines)
            lineRows.push_back({l.saleDataBeg, l.saleDataEnd, l.idNaw ? std::to_string(*l.idNaw) : "", l.nawName,
                                textNumber(l.colNaw), textNumber(l.colN)});
        printTable(ctx.out, {"od", "do", "id nawozu", "Nazwa nawozu", "Ilość (t/m3)", "Zawartość N (kg/t lub kg/m3)"},
                   lineRows);
    }
    return 0;
}

const Command kGenerateNatural({"generate-natural", "generate-natural --farm I --year D",
                                "Generuje listę nawozów naturalnych gospodarstwa z obrotu stada i przelicza salda",
                                {},
                                generateNatural});
const Command kNatural({"natural", "natural --farm I --year D [--json]",
                        "Lista nawozów naturalnych gospodarstwa z saldami", {"json"}, natural});
const Command kContracts({"contracts", "contracts --farm I --year D [--json]",
                          "Umowy zbycia nawozów naturalnych z pozycjami", {"json"}, contractsCommand});

} // namespace
} // namespace azotrix::cli
