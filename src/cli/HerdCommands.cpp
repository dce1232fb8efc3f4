// Commands of the herd turnover and the storage capacity: `herd` prints the herd rows with their
// derived columns, `storage` recalculates and prints the farm's storage row.
#include "cli/Command.h"
#include "cli/Output.h"

#include "db/Error.h"
#include "db/Numbers.h"
#include "farms/Farms.h"
#include "herd/HerdTurnoverStore.h"
#include "storage/StorageCapacity.h"

#include <iomanip>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace azotrix::cli {
namespace {

// Each Cell holds the JSON text first and the table text second. A missing value is JSON null and
// an empty table cell. A number goes through formatPlain for JSON and is shown with two decimals
// in the table.
Cell cell(const std::optional<double>& v)
{
    if (!v)
        return {"null", ""};
    return {db::formatPlain(*v), db::formatFixed(*v, 2)};
}

// Whole numbers have the same text in both forms.
Cell cell(const std::optional<std::int64_t>& v)
{
    if (!v)
        return {"null", ""};
    return {std::to_string(*v), std::to_string(*v)};
}

Cell cell(std::int64_t v) { return {std::to_string(v), std::to_string(v)}; }
// Only text is quoted, through jsonString; the table shows it raw.
Cell cell(const std::string& v) { return {jsonString(v), v}; }

// Gives every column name with its cell, in this order, for both outputs. An entry without a type
// gets empty group and type names and a null coef_DJP, so type is never dereferenced. The w_
// fields are widened with brace initialisation, which fails to compile if their type could narrow
// into int64.
NamedCells herdCells(const herd::HerdEntry& e)
{
    const herd::HerdRow& r = e.row;
    const std::string group = e.type ? e.type->groupName : "";
    const std::string name = e.type ? e.type->name : "";
    return {
        {"id", cell(r.id)},
        {"group", cell(group)},
        {"id_type_animal", cell(r.idTypeAnimal)},
        {"type", cell(name)},
        {"coef_DJP", e.type ? cell(std::optional<double>(e.type->coefDJP)) : cell(std::optional<double>())},
        {"Il_mies_grup", cell(r.ilMiesGrup)},
        {"stan_na_pocz", cell(r.stanNaPocz)},
        {"pr_z_ur", cell(r.prZUr)},
        {"pr_z_przek", cell(r.prZPrzek)},
        {"pr_z_zakup", cell(r.prZZakup)},
        {"pr_razem", cell(r.prRazem)},
        {"roz_przek", cell(r.rozPrzek)},
        {"roz_sprzed", cell(r.rozSprzed)},
        {"roz_pad", cell(r.rozPad)},
        {"roz_razem", cell(r.rozRazem)},
        {"stan_na_kon", cell(r.stanNaKon)},
        {"przelotow", cell(r.przelotow)},
        {"stan_sr", cell(r.stanSr)},
        {"col_DJP", cell(r.colDJP)},
        {"gl_ob_col_sr", cell(r.glObColSr)},
        {"pl_ob_col_sr", cell(r.plObColSr)},
        {"bz_col_sr", cell(r.bzColSr)},
        {"so_col_sr", cell(r.soColSr)},
        {"gl_ob_prod_og", cell(r.glObProdOg)},
        {"gl_ob_og_v_naw", cell(r.glObOgVNaw)},
        {"gl_ob_sr_zaw", cell(r.glObSrZaw)},
        {"pl_ob_prod_og", cell(r.plObProdOg)},
        {"pl_ob_og_v_naw", cell(r.plObOgVNaw)},
        {"pl_ob_sr_zaw", cell(r.plObSrZaw)},
        {"pl_ob_g_prod_og", cell(r.plObGProdOg)},
        {"pl_ob_g_og_v_naw", cell(r.plObGOgVNaw)},
        {"pl_ob_g_sr_zaw", cell(r.plObGSrZaw)},
        {"bz_prod_og", cell(r.bzProdOg)},
        {"bz_og_v_naw", cell(r.bzOgVNaw)},
        {"bz_sr_zaw", cell(r.bzSrZaw)},
        {"so_prod_og", cell(r.soProdOg)},
        {"so_og_v_naw", cell(r.soOgVNaw)},
        {"so_sr_zaw", cell(r.soSrZaw)},
        {"w_og", cell(std::int64_t{r.wOg})},
        {"w_op", cell(std::int64_t{r.wOp})},
        {"w_opg", cell(std::int64_t{r.wOpg})},
        {"w_bz", cell(std::int64_t{r.wBz})},
        {"w_so", cell(std::int64_t{r.wSo})},
    };
}

// Columns of the text table (the JSON output carries every column).
const std::vector<std::string> kTableColumns = {
    "id", "group", "type", "Il_mies_grup", "stan_na_pocz", "pr_razem", "roz_razem", "stan_na_kon",
    "przelotow", "stan_sr", "gl_ob_col_sr", "pl_ob_col_sr", "bz_col_sr", "so_col_sr", "col_DJP",
    "gl_ob_prod_og", "pl_ob_prod_og", "pl_ob_g_prod_og", "bz_prod_og", "so_prod_og"};

int runHerd(Context& ctx)
{
    // readFarmYear is given the names this command accepts, json included; the farm and year are
    // then verified in the database before the herd is loaded.
    const auto [farm, year] = readFarmYear(ctx.args, {"farm", "year", "json"});
    auto db = ctx.openDatabase();
    farms::requireFarmAndYear(*db, farm, year);
    const auto entries = herd::loadHerd(*db, farm, year);
    std::vector<NamedCells> records;
    for (const auto& entry : entries)
        records.push_back(herdCells(entry));
    // JSON carries every column and no totals line; the text path prints only kTableColumns and
    // then the totals.
    if (ctx.args.flag("json")) {
        printJsonRecords(ctx.out, records);
        return 0;
    }
    printRecordTable(ctx.out, kTableColumns, records);
    // sumTotals works on bare rows, so the rows are copied out of the entries first.
    std::vector<herd::HerdRow> plain;
    for (const auto& entry : entries)
        plain.push_back(entry.row);
    const herd::HerdTotals t = herd::sumTotals(plain);
    // Counts print as they are; stan_sr and col_DJP print with two decimals.
    ctx.out << "Razem: stan_na_pocz " << t.stanNaPocz << ", pr_razem " << t.prRazem << ", roz_razem " << t.rozRazem
            << ", stan_na_kon " << t.stanNaKon << ", stan_sr " << db::formatFixed(t.stanSr, 2) << ", col_DJP "
            << db::formatFixed(t.colDJP, 2) << "\n";
    return 0;
}

// Indexed by result number, so caption i belongs to resultColumn(i). The array has kResultCount
// slots: more captions than that fails to compile, and fewer leaves null pointers in the last
// slots.
const char* kResultCaptions[storage::kResultCount] = {
    "Ilość DJP średnioroczna - płyty obornikowe",
    "Ilość DJP średnioroczna - zbiorniki na gnojówkę",
    "Ilość DJP średnioroczna - zbiorniki na gnojowicę",
    "Powierzchnia na 1 DJP, m2 - płyty obornikowe",
    "Pojemność na 1 DJP, m3 - zbiorniki na gnojówkę",
    "Pojemność na 1 DJP, m3 - zbiorniki na gnojowicę",
    "Powierzchnia płyt obornikowych, m2 (stare współczynniki)",
    "Objętość zbiorników na gnojówkę, m3 (stare współczynniki)",
    "Objętość zbiorników na gnojowicę, m3 (stare współczynniki)",
    "Powierzchnia płyt obornikowych, m2 (bez zbycia na podstawie umów)",
    "Objętość zbiorników na gnojówkę, m3 (bez zbycia na podstawie umów)",
    "Objętość zbiorników na gnojowicę, m3 (bez zbycia na podstawie umów)",
    "Powierzchnia płyt obornikowych, m2 (ze zbyciem na podstawie umów)",
    "Objętość zbiorników na gnojówkę, m3 (ze zbyciem na podstawie umów)",
    "Objętość zbiorników na gnojowicę, m3 (ze zbyciem na podstawie umów)",
    "Powierzchnia płyty obornikowej na 5 miesięcy",
    "Objętość zbiorników na gnojówkę na 6 miesięcy",
    "Objętość zbiorników na gnojowicę na 6 miesięcy",
};

int runStorage(Context& ctx)
{
    const auto [farm, year] = readFarmYear(ctx.args, {"farm", "year"});
    auto db = ctx.openDatabase();
    // The recalculation writes its results to the database, so it runs inside a transaction.
    // commit is reached only when recalculateStored returns; if it throws, commit never runs.
    db::Transaction transaction(*db);
    const storage::StorageResults results = storage::recalculateStored(*db, farm, year);
    transaction.commit();
    // One row per result: the column name, the value with two decimals and the Polish caption. The
    // values come from the returned results; the database is not read again.
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < storage::kResultCount; ++i)
        rows.push_back({storage::resultColumn(i), db::formatFixed(results[static_cast<size_t>(i)], 2),
                        kResultCaptions[i]});
    printTable(ctx.out, {"Kolumna", "Wartość", "Opis"}, rows);
    return 0;
}

// json is declared a switch, so "--json" takes no value; storage declares none.
const Command herdCommand({"herd", "herd --farm I --year D [--json]",
                           "Obrót stada gospodarstwa w roku z wyliczonymi kolumnami", {"json"}, runHerd});

const Command storageCommand({"storage", "storage --farm I --year D",
                              "Przelicza składowanie nawozów naturalnych gospodarstwa w roku", {}, runStorage});

} // namespace
} // namespace azotrix::cli
