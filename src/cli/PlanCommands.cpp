// Commands of the fertilization plan: `recalc-plan` recalculates every parcel of a farm and year as
// "Przelicz wszystkie działki" does, `recalc-balances` recomputes the balances of the farm's
// fertilizers, `plan` prints the parcels with their computed columns.
#include "cli/Command.h"
#include "cli/Output.h"

#include "db/Error.h"
#include "db/Numbers.h"
#include "farms/Farms.h"
#include "plan/Parcels.h"
#include "plan/Recalculation.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace azotrix::cli {
namespace {

// Doses count in the register only for the year the farm has selected; say so when another year is
// recalculated, as its dose nitrogen and mineral balances then come out empty.
void warnIfNotSelectedYear(Context& ctx, db::Database& db, std::int64_t farm, std::int64_t year)
{
    // No warning is printed when the farm has no selected year or when the selected year is the
    // one being recalculated.
    const auto selected = plan::selectedYear(db, farm);
    if (selected && *selected != year)
        ctx.err << "Uwaga: rok " << year << " nie jest bieżącym rokiem gospodarstwa " << farm << " (" << *selected
                << "); dawki nawozów liczą się tylko w bieżącym roku gospodarstwa.\n";
}

// An absent value is null in JSON and an empty cell in the table. A present number uses the same
// formatPlain text in both.
Cell cell(const std::optional<double>& v)
{
    if (!v)
        return {"null", ""};
    return {db::formatPlain(*v), db::formatPlain(*v)};
}
Cell cell(const std::optional<std::int64_t>& v)
{
    if (!v)
        return {"null", ""};
    return {std::to_string(*v), std::to_string(*v)};
}
Cell cell(std::int64_t v) { return {std::to_string(v), std::to_string(v)}; }
// Strings are escaped for JSON but shown raw in the table.
Cell cell(const std::string& v) { return {jsonString(v), v}; }

// Builds the full record in JSON order. The stored parcel fields come from r.parcel, and the crop
// name and computed columns come from the row itself.
NamedCells parcelCells(const plan::ParcelRow& r)
{
    const plan::Parcel& p = r.parcel;
    return {
        {"id", cell(p.id)},
        {"rol_dz", cell(p.rol_dz)},
        {"nom_dz", cell(p.nom_dz)},
        {"pow_h_real", cell(p.pow_h_real)},
        {"pow_h", cell(p.pow_h)},
        {"uprawa_file", cell(p.uprawa_file)},
        {"id_uprawa", cell(p.id_uprawa)},
        {"uprawa", cell(r.uprawa)},
        {"plon_t", cell(p.plon_t)},
        {"id_type_plant", cell(p.id_type_plant)},
        {"id_kat_gleby", cell(p.id_kat_gleby)},
        {"id_z_P2O5", cell(p.id_z_P2O5)},
        {"id_z_K2O", cell(p.id_z_K2O)},
        {"id_z_Mg", cell(p.id_z_Mg)},
        {"id_z_pH", cell(p.id_z_pH)},
        {"id_rod_przed", cell(p.id_rod_przed)},
        {"id_ob_przed", cell(p.id_ob_przed)},
        {"col_tn_przed", cell(p.col_tn_przed)},
        {"Field_1", cell(r.Field_1)},
        {"Field_2", cell(r.Field_2)},
        {"Field_3", cell(r.Field_3)},
        {"Field_4", cell(r.Field_4)},
        {"Field_5", cell(r.Field_5)},
        {"Field_6", cell(r.Field_6)},
        {"Field_7", cell(r.Field_7)},
        {"Field_8", cell(r.Field_8)},
        {"N_bilans", cell(r.N_bilans)},
        {"P2O5_t", cell(r.P2O5_t)},
        {"K2O_t", cell(r.K2O_t)},
        {"MgO_t", cell(r.MgO_t)},
        {"CaO_t", cell(r.CaO_t)},
        {"Daw_nn_N_st", cell(r.Daw_nn_N_st)},
        {"Daw_nn_N_pl", cell(r.Daw_nn_N_pl)},
        {"Daw_nn_N_all", cell(r.Daw_nn_N_all)},
        {"Daw_nm_N_all", cell(r.Daw_nm_N_all)},
        {"N_nm_rosl", cell(r.N_nm_rosl)},
        {"N_nn_s_rosl", cell(r.N_nn_s_rosl)},
        {"N_nn_p_rosl", cell(r.N_nn_p_rosl)},
        {"rn_p_P2O5", cell(r.rn_p_P2O5)},
        {"rn_p_K2O", cell(r.rn_p_K2O)},
        {"rn_p_Mg", cell(r.rn_p_Mg)},
        {"rn_p_CaO", cell(r.rn_p_CaO)},
    };
}

// The text table shows only these columns. Each name must match a name in parcelCells exactly,
// because printRecordTable matches by name and a misspelt name yields no cell.
const std::vector<std::string> kTableColumns = {
    "id",      "rol_dz",  "pow_h",   "uprawa",  "plon_t",  "Field_1", "Field_2", "Field_3", "Field_4",
    "Field_5", "Field_6", "Field_7", "Field_8", "N_bilans", "P2O5_t", "K2O_t",   "MgO_t",   "CaO_t",
    "Daw_nn_N_all", "Daw_nm_N_all", "rn_p_P2O5", "rn_p_K2O", "rn_p_Mg", "rn_p_CaO"};

int runRecalcPlan(Context& ctx)
{
    const auto [farm, year] = readFarmYear(ctx.args, {"farm", "year"});
    auto db = ctx.openDatabase();
    farms::requireFarmAndYear(*db, farm, year);
    warnIfNotSelectedYear(ctx, *db, farm, year);
    // Steps that were skipped do not fail the command. Their report goes to standard error and
    // their count to standard output, and the exit code stays 0.
    const plan::RecalcReport report = plan::recalculateAllParcels(*db, farm, year);
    ctx.err << report.text();
    ctx.out << "Przeliczono działek: " << report.parcels << ", pominiętych kroków: " << report.problems.size()
            << "\n";
    return 0;
}

int runRecalcBalances(Context& ctx)
{
    const auto [farm, year] = readFarmYear(ctx.args, {"farm", "year"});
    auto db = ctx.openDatabase();
    farms::requireFarmAndYear(*db, farm, year);
    warnIfNotSelectedYear(ctx, *db, farm, year);
    // The balances are recomputed without a report; only the confirmation line is printed.
    plan::recalculateBalances(*db, farm, year);
    ctx.out << "Przeliczono bilanse nawozów gospodarstwa " << farm << " w roku " << year << "\n";
    return 0;
}

int runPlan(Context& ctx)
{
    const auto [farm, year] = readFarmYear(ctx.args, {"farm", "year", "json"});
    auto db = ctx.openDatabase();
    farms::requireFarmAndYear(*db, farm, year);
    std::vector<NamedCells> records;
    for (const auto& parcel : plan::listParcels(*db, farm, year))
        records.push_back(parcelCells(parcel));
    // In JSON mode the command returns before the totals line, so JSON output carries only the
    // parcels.
    if (ctx.args.flag("json")) {
        printJsonRecords(ctx.out, records);
        return 0;
    }
    printRecordTable(ctx.out, kTableColumns, records);
    // The totals come from a separate query and are printed with two decimals, not summed from the
    // listed rows.
    const plan::ParcelTotals totals = plan::parcelTotals(*db, farm, year);
    ctx.out << "Razem: pow_h_real " << db::formatFixed(totals.pow_h_real, 2) << ", pow_h "
            << db::formatFixed(totals.pow_h, 2) << ", col_tn_przed " << db::formatFixed(totals.col_tn_przed, 2)
            << "\n";
    return 0;
}

const Command recalcPlanCommand({"recalc-plan", "recalc-plan --farm I --year D",
                                 "Przelicza wszystkie działki planu nawożenia gospodarstwa w roku", {},
                                 runRecalcPlan});

const Command recalcBalancesCommand({"recalc-balances", "recalc-balances --farm I --year D",
                                     "Przelicza bilanse nawozów naturalnych i mineralnych gospodarstwa w roku", {},
                                     runRecalcBalances});

const Command planCommand({"plan", "plan --farm I --year D [--json]",
                           "Działki planu nawożenia gospodarstwa w roku z wyliczonymi kolumnami", {"json"}, runPlan});

} // namespace
} // namespace azotrix::cli
