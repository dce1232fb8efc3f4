/*
 * Reads, stores and removes the t_plan_nawozovy parcel rows of a farm and year. The grid reads
 * share kParcelSelect, and readParcelRow layers the looked-up names and computed columns over
 * readParcel's user columns. Each write command opens a Recalculation before touching rows and
 * commits it last, so the change and the recalculation or balance refresh land together;
 * copyParcelsFromPreviousYear uses a plain db::Transaction instead. A sort column from the caller
 * reaches SQL text only after parcelColumn has matched it against the schema's column list.
 */
#include "plan/Parcels.h"

#include "db/Error.h"
#include "db/Numbers.h"
#include "db/Schema.h"
#include "plan/Recalculation.h"
#include "db/FarmYear.h"

#include <algorithm>
#include <cctype>

namespace azotrix::plan {
namespace {

// Left joins keep parcels whose keys are empty or have no catalogue row. id_ob_przed is matched
// against the kind code t_list_natural.id, not the row key id_1; when several rows of the farm and
// year share that code, the one with the lowest id_1 names it. Callers append their own where
// clause after the trailing newline.
const char* const kParcelSelect =
    "select t.*, c.uprawa as l_uprawa, tp.name as l_type_plant, sc.name as l_kat_gleby, cp.name as l_zaw_p2o5, "
    "ck.name as l_zaw_k2o, cm.name as l_zaw_mg, ta.name as l_kwas_ph, q.name as l_rod_przed, \n"
    "(select n.name from t_list_natural n where n.id = t.id_ob_przed and n.id_info = t.id_info and n.id_year = "
    "t.id_year order by n.id_1 limit 1) as l_ob_przed \n"
    "from t_plan_nawozovy t \n"
    "left join t_culture c on c.id = t.id_uprawa \n"
    "left join t_type_plant tp on tp.id = t.id_type_plant \n"
    "left join t_soil_category sc on sc.id = t.id_kat_gleby \n"
    "left join t_content_comp cp on cp.id = t.id_z_P2O5 \n"
    "left join t_content_comp ck on ck.id = t.id_z_K2O \n"
    "left join t_content_comp cm on cm.id = t.id_z_Mg \n"
    "left join t_type_acidity ta on ta.id = t.id_z_pH \n"
    "left join t_quantity_n_after_legumes q on q.id = t.id_rod_przed \n";

// Only the user columns and keys are read, so a loaded Parcel can be compared with the form's
// Parcel by operator==; a NULL column stays an empty optional.
Parcel readParcel(const db::Row& r)
{
    Parcel p;
    p.id = r.integer("id");
    p.id_info = r.integer("id_info");
    p.id_year = r.integer("id_year");
    p.rol_dz = r.text("rol_dz");
    p.nom_dz = r.text("nom_dz");
    p.pow_h_real = r.optNum("pow_h_real");
    p.pow_h = r.optNum("pow_h");
    p.id_uprawa = r.optInteger("id_uprawa");
    p.plon_t = r.optNum("plon_t");
    p.id_type_plant = r.optInteger("id_type_plant");
    p.id_kat_gleby = r.optInteger("id_kat_gleby");
    p.id_z_P2O5 = r.optInteger("id_z_P2O5");
    p.id_z_K2O = r.optInteger("id_z_K2O");
    p.id_z_Mg = r.optInteger("id_z_Mg");
    p.id_z_pH = r.optInteger("id_z_pH");
    p.id_rod_przed = r.optInteger("id_rod_przed");
    p.id_ob_przed = r.optInteger("id_ob_przed");
    p.col_tn_przed = r.optNum("col_tn_przed");
    p.uprawa_file = r.text("uprawa_file");
    return p;
}

// Needs a row from kParcelSelect, because the l_ aliases exist only there; loadParcel's plain
// select * feeds readParcel alone.
ParcelRow readParcelRow(const db::Row& r)
{
    ParcelRow row;
    row.parcel = readParcel(r);
    row.uprawa = r.text("l_uprawa");
    row.type_plant = r.text("l_type_plant");
    row.kat_gleby = r.text("l_kat_gleby");
    row.Zaw_P2O5 = r.text("l_zaw_p2o5");
    row.Zaw_K2O = r.text("l_zaw_k2o");
    row.Zaw_Mg = r.text("l_zaw_mg");
    row.Kwas_pH = r.text("l_kwas_ph");
    row.rod_przed = r.text("l_rod_przed");
    row.ob_przed = r.text("l_ob_przed");
    row.Field_1 = r.optNum("Field_1");
    row.Field_2 = r.optNum("Field_2");
    row.Field_3 = r.optNum("Field_3");
    row.Field_4 = r.optNum("Field_4");
    row.Field_5 = r.optNum("Field_5");
    row.Field_6 = r.optNum("Field_6");
    row.Field_7 = r.optNum("Field_7");
    row.Field_8 = r.optNum("Field_8");
    row.N_bilans = r.optNum("N_bilans");
    row.P2O5_t = r.optNum("P2O5_t");
    row.K2O_t = r.optNum("K2O_t");
    row.MgO_t = r.optNum("MgO_t");
    row.CaO_t = r.optNum("CaO_t");
    row.Daw_nn_N_st = r.optNum("Daw_nn_N_st");
    row.Daw_nn_N_pl = r.optNum("Daw_nn_N_pl");
    row.Daw_nn_N_all = r.optNum("Daw_nn_N_all");
    row.Daw_nm_N_all = r.optNum("Daw_nm_N_all");
    row.N_nm_rosl = r.optNum("N_nm_rosl");
    row.N_nn_s_rosl = r.optNum("N_nn_s_rosl");
    row.N_nn_p_rosl = r.optNum("N_nn_p_rosl");
    row.rn_p_P2O5 = r.optNum("rn_p_P2O5");
    row.rn_p_K2O = r.optNum("rn_p_K2O");
    row.rn_p_Mg = r.optNum("rn_p_Mg");
    row.rn_p_CaO = r.optNum("rn_p_CaO");
    return row;
}

// The canonical spelling of a column of t_plan_nawozovy, or nothing.
std::optional<std::string> parcelColumn(std::string_view column)
{
    // Equal length first, then a byte-by-byte comparison that ignores ASCII case, so "POW_H"
    // matches the schema's "pow_h".
    auto same = [&](const std::string& name) {
        return name.size() == column.size()
            && std::equal(name.begin(), name.end(), column.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               });
    };
    // The schema's own spelling is returned, so only a real column name is ever spliced into SQL;
    // a looked-up alias such as l_uprawa yields nothing.
    for (const std::string& name : db::schemaColumns("t_plan_nawozovy"))
        if (same(name))
            return name;
    return std::nullopt;
}

// The order must match ?1 to ?16 in both the insert and the update of saveParcel, which append
// id_info and id_year (?17, ?18) or id (?17); a new column means changing all three together.
std::vector<db::Param> userValues(const Parcel& p)
{
    return {p.rol_dz,       p.nom_dz,    p.pow_h_real, p.pow_h,       p.id_uprawa,    p.plon_t,
            p.id_type_plant, p.id_kat_gleby, p.id_z_P2O5, p.id_z_K2O, p.id_z_Mg,      p.id_z_pH,
            p.id_rod_przed, p.id_ob_przed, p.col_tn_przed, p.uprawa_file};
}

// Opens no transaction and refreshes no balance; callers open a Recalculation first and run the
// balances afterwards.
void deleteParcelRows(db::Database& db, std::int64_t idParcel)
{
    db.exec("DELETE FROM t_plan_nawozovy WHERE id = ?1", {idParcel});
    db.exec("DELETE FROM t_plan_nawozovy_mineral_detail WHERE id_plan_nawozovy = ?1", {idParcel});
    db.exec("DELETE FROM t_plan_nawozovy_natural_detail WHERE id_plan_nawozovy = ?1", {idParcel});
}

} // namespace

std::optional<std::int64_t> selectedYear(db::Database& db, std::int64_t idInfo)
{
    auto row = db.queryRow("select id_year from t_info where id = ?1", {idInfo});
    // A farm with no t_info row and a farm whose id_year is NULL both give nothing.
    if (!row || row->isNull("id_year"))
        return std::nullopt;
    return row->integer("id_year");
}

bool isOrderableParcelColumn(std::string_view column) { return parcelColumn(column).has_value(); }

std::vector<ParcelRow> listParcels(db::Database& db, std::int64_t idInfo, std::int64_t idYear,
                                   std::string_view orderColumn, bool descending)
{
    std::string sql = std::string(kParcelSelect) + "where t.id_info = ?1 and t.id_year = ?2 \n";
    // The where clause pins id_year and id_info, so those leading keys do not change the order;
    // t.id breaks ties. Example: "Pow_H" with descending gives "order by t.id_year, t.id_info,
    // t.pow_h desc, t.id"; an unknown name gives "order by t.id".
    if (auto column = parcelColumn(orderColumn))
        sql += "order by t.id_year, t.id_info, t." + *column + (descending ? " desc" : "") + ", t.id";
    else
        sql += "order by t.id";
    std::vector<ParcelRow> rows;
    for (const db::Row& r : db.query(sql, {idInfo, idYear}))
        rows.push_back(readParcelRow(r));
    return rows;
}

std::optional<ParcelRow> parcelRow(db::Database& db, std::int64_t idParcel)
{
    auto r = db.queryRow(std::string(kParcelSelect) + "where t.id = ?1", {idParcel});
    if (!r)
        return std::nullopt;
    return readParcelRow(*r);
}

std::optional<Parcel> loadParcel(db::Database& db, std::int64_t idParcel)
{
    auto r = db.queryRow("select * from t_plan_nawozovy where id = ?1", {idParcel});
    if (!r)
        return std::nullopt;
    return readParcel(*r);
}

ParcelTotals parcelTotals(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    // total() gives 0.0 over no rows or only NULLs, so the footer reads 0 rather than empty; the
    // fields also stay 0 when no row comes back.
    auto r = db.queryRow("select total(pow_h_real) a, total(pow_h) b, total(col_tn_przed) c from t_plan_nawozovy "
                         "where id_info = ?1 and id_year = ?2",
                         {idInfo, idYear});
    ParcelTotals totals;
    if (r) {
        totals.pow_h_real = r->num("a");
        totals.pow_h = r->num("b");
        totals.col_tn_przed = r->num("c");
    }
    return totals;
}

Parcel newParcel(std::int64_t idInfo, std::int64_t idYear)
{
    Parcel p;
    p.id_info = idInfo;
    p.id_year = idYear;
    return p;
}

bool requiredFieldsFilled(const Parcel& p)
{
    // Optionals are tested for presence only, so a 0 counts as filled; id_rod_przed, id_ob_przed,
    // col_tn_przed and uprawa_file are not required.
    return !p.rol_dz.empty() && !p.nom_dz.empty() && p.pow_h_real && p.pow_h && p.id_uprawa && p.plon_t
        && p.id_type_plant && p.id_kat_gleby && p.id_z_pH && p.id_z_P2O5 && p.id_z_K2O && p.id_z_Mg;
}

ParcelSaveResult saveParcel(db::Database& db, const Parcel& parcel)
{
    // Checked before any read or write, so a refusal leaves the database untouched. Both areas
    // must be present: 5.2 over 5.0 is refused, and equal areas pass.
    if (parcel.pow_h && parcel.pow_h_real && *parcel.pow_h > *parcel.pow_h_real)
        throw Error::rule(kAreaTooLargeMessage);

    ParcelSaveResult result;
    if (parcel.id != 0) {
        auto stored = loadParcel(db, parcel.id);
        if (!stored)
            throw Error::notFound("Nie znaleziono działki o identyfikatorze " + std::to_string(parcel.id));
        // The defaulted operator== compares every field, doubles exactly; an identical row returns
        // changed false without opening a Recalculation.
        if (*stored == parcel) {
            result.id = parcel.id;
            return result;
        }
    }

    // Opened before the insert or update so that the write and the parcel recalculation are
    // committed together by work.commit().
    Recalculation work(db);
    std::vector<db::Param> values = userValues(parcel);
    if (parcel.id == 0) {
        // id_info and id_year are written on insert only; the update leaves a stored parcel in its
        // farm and year.
        values.emplace_back(parcel.id_info);
        values.emplace_back(parcel.id_year);
        db.exec("insert into t_plan_nawozovy (rol_dz, nom_dz, pow_h_real, pow_h, id_uprawa, plon_t, id_type_plant, "
                "id_kat_gleby, id_z_P2O5, id_z_K2O, id_z_Mg, id_z_pH, id_rod_przed, id_ob_przed, col_tn_przed, "
                "uprawa_file, id_info, id_year) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, "
                "?15, ?16, ?17, ?18)",
                values);
        // Read right after the insert, before any other statement could replace the last inserted
        // id.
        result.id = db.lastInsertId();
    } else {
        values.emplace_back(parcel.id);
        db.exec("update t_plan_nawozovy set rol_dz = ?1, nom_dz = ?2, pow_h_real = ?3, pow_h = ?4, id_uprawa = ?5, "
                "plon_t = ?6, id_type_plant = ?7, id_kat_gleby = ?8, id_z_P2O5 = ?9, id_z_K2O = ?10, id_z_Mg = ?11, "
                "id_z_pH = ?12, id_rod_przed = ?13, id_ob_przed = ?14, col_tn_przed = ?15, uprawa_file = ?16 "
                "where id = ?17",
                values);
        result.id = parcel.id;
    }
    result.changed = true;
    work.parcel(result.id);
    result.recalc = work.commit();
    return result;
}

void deleteParcel(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t idParcel)
{
    Recalculation work(db);
    deleteParcelRows(db, idParcel);
    // The farm and year come from the caller, not from the deleted row, and every balance is
    // recomputed after the rows are gone.
    work.balances().all(idInfo, idYear);
    work.commit();
}

int deleteAllParcels(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    Recalculation work(db);
    int deleted = 0;
    // deleted counts only parcels whose three delete statements all ran; a business failure
    // part-way through one parcel leaves that parcel uncounted.
    try {
        // The id list is taken once, before any row is deleted.
        for (std::int64_t id : parcelIds(db, idInfo, idYear)) {
            deleteParcelRows(db, id);
            ++deleted;
        }
    } catch (const Error& e) {
        // A failing statement ends the walk; what was deleted stays deleted and the balances follow.
        // A failure of the engine or the file ends the command instead.
        if (!e.isBusinessFailure())
            throw;
    }
    // Runs even after a business failure, so the balances match what was actually deleted.
    work.balances().all(idInfo, idYear);
    work.commit();
    return deleted;
}

int copyParcelsFromPreviousYear(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    db::Transaction tx(db);
    const auto existing = db::toInteger(
        db.scalar("select count(*) from t_plan_nawozovy where id_info = ?1 and id_year = ?2", {idInfo, idYear}));
    // Any existing parcel of the target farm and year refuses the whole copy.
    if (existing > 0)
        throw Error::rule(kCopyRefusedMessage);
    // The previous year is found by label text: label 31 looks for year "30"; when several rows
    // carry it, the lowest id wins.
    const int previousLabel = db::yearNumber(db, idYear) - 1;
    auto previous = db.queryRow("select id from t_year where year = ?1 order by id limit 1",
                                {std::to_string(previousLabel)});
    // Returning without tx.commit() writes nothing; there was nothing to write.
    if (!previous)
        return 0;
    // Only the same farm's parcels are copied (?1 is used twice); id_rod_przed, id_ob_przed,
    // col_tn_przed and every computed column start empty.
    db.exec("insert INTO t_plan_nawozovy (id_info, id_year, rol_dz, nom_dz, pow_h, pow_h_real, id_kat_gleby, "
            "id_type_plant, id_z_P2O5, id_z_K2O, id_z_Mg, id_z_pH, id_uprawa, plon_t, uprawa_file) SELECT ?1, ?2, "
            "t.rol_dz, t.nom_dz, t.pow_h, t.pow_h_real, t.id_kat_gleby, t.id_type_plant, t.id_z_P2O5, t.id_z_K2O, "
            "t.id_z_Mg, t.id_z_pH, t.id_uprawa, t.plon_t, t.uprawa_file from t_plan_nawozovy t WHERE t.id_year = ?3 "
            "and t.id_info = ?1",
            {idInfo, idYear, previous->integer("id")});
    // Read straight after the insert, so it counts the rows that insert created.
    const int copied = db.changes();
    tx.commit();
    return copied;
}

std::vector<SowingLine> sowingSummary(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    std::vector<SowingLine> lines;
    // Here ?1 is the year and ?2 the farm, the reverse of the other queries. Grouping by crop name
    // merges different crops with the same name, and puts parcels with no crop or an unknown crop
    // into one NULL group.
    for (const db::Row& r : db.query("select c.uprawa, sum(t.pow_h) s_p from  t_plan_nawozovy t \n"
                                     "left join t_culture c on c.id = t.id_uprawa \n"
                                     "where t.id_year = ?1 and t.id_info = ?2\n"
                                     "group by c.uprawa ",
                                     {idYear, idInfo})) {
        SowingLine line;
        line.crop = r.text("uprawa");
        if (line.crop.empty())
            line.crop = "Nie rozmieszczone";
        line.area = r.num("s_p");
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string sowingSummaryText(const std::vector<SowingLine>& lines, char decimalSeparator)
{
    std::string text;
    for (const SowingLine& line : lines) {
        std::string area = db::formatPlain(line.area);
        // formatPlain writes a point; swapping it gives, with ',', an area of 12.5 as "12,5".
        std::replace(area.begin(), area.end(), '.', decimalSeparator);
        // Each line ends in "\n\r", in that order.
        text += line.crop + " - " + area + " (ha)\n\r";
    }
    return text;
}

} // namespace azotrix::plan
