#include "plan/PlanScreenQueries.h"

#include "db/Numbers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace azotrix::plan {
namespace {

// Stored columns of t_plan_nawozovy a grid may be ordered by (matched without regard to case).
constexpr std::array<std::string_view, 40> kSortableColumns = {
    "rol_dz",      "nom_dz",      "pow_h_real",  "pow_h",       "uprawa_file", "plon_t",
    "col_tn_przed", "N_bilans",   "P2O5_t",      "K2O_t",       "MgO_t",       "CaO_t",
    "Field_1",     "Field_2",     "Field_3",     "Field_4",     "Field_5",     "Field_6",
    "Field_7",     "Field_8",     "Daw_nn_N_st", "Daw_nn_N_pl", "Daw_nn_N_all", "Daw_nm_N_all",
    "N_nm_rosl",   "N_nn_s_rosl", "N_nn_p_rosl", "rn_p_P2O5",   "rn_p_K2O",    "rn_p_Mg",
    "rn_p_CaO",    "id_uprawa",   "id_type_plant", "id_kat_gleby", "id_z_P2O5", "id_z_K2O",
    "id_z_Mg",     "id_z_pH",     "id_rod_przed", "id_ob_przed"};

std::string lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The canonical spelling of a sortable column, or empty.
std::string sortableColumn(const std::string& column)
{
    const std::string wanted = lower(column);
    for (std::string_view c : kSortableColumns)
        if (lower(c) == wanted)
            return std::string(c);
    return {};
}

constexpr const char* kParcelSelect =
    "select t.*, c.uprawa as uprawa, tp.name as rodz_rosliny, sc.name as kat_gleby, "
    "zp.name as Zaw_P2O5, zk.name as Zaw_K2O, zm.name as Zaw_Mg, ta.name as Kwas_pH, "
    "q.name as rod_przed, ln.name as ob_przed "
    "from t_plan_nawozovy t "
    "left join t_culture c on c.id = t.id_uprawa "
    "left join t_type_plant tp on tp.id = t.id_type_plant "
    "left join t_soil_category sc on sc.id = t.id_kat_gleby "
    "left join t_content_comp zp on zp.id = t.id_z_P2O5 "
    "left join t_content_comp zk on zk.id = t.id_z_K2O "
    "left join t_content_comp zm on zm.id = t.id_z_Mg "
    "left join t_type_acidity ta on ta.id = t.id_z_pH "
    "left join t_quantity_n_after_legumes q on q.id = t.id_rod_przed "
    "left join t_list_natural ln on ln.id = t.id_ob_przed and ln.id_info = t.id_info "
    "and ln.id_year = t.id_year ";

std::vector<Choice> choices(db::Database& db, std::string_view sql, std::initializer_list<db::Param> params = {})
{
    std::vector<Choice> out;
    for (const db::Row& row : db.query(sql, params)) {
        Choice c;
        c.id = row.integer("id");
        c.name = row.text("name");
        if (row.has("extra"))
            c.extra = row.num("extra");
        if (row.has("grp"))
            c.group = row.integer("grp");
        out.push_back(std::move(c));
    }
    return out;
}

} // namespace

bool isSortableParcelColumn(const std::string& column) { return !sortableColumn(column).empty(); }

db::Rows listParcels(db::Database& db, std::int64_t farmId, std::int64_t yearId, const ParcelOrder& order,
                     bool* appliedOrder)
{
    std::string sql = std::string(kParcelSelect) + "where t.id_info = ?1 and t.id_year = ?2 ";
    const std::string column = order.column.empty() ? std::string() : sortableColumn(order.column);
    if (!column.empty())
        sql += "order by t.id_year, t.id_info, t." + column + (order.descending ? " desc" : " asc") + ", t.id";
    else
        sql += "order by t.id";
    if (appliedOrder)
        *appliedOrder = !column.empty() || order.column.empty();
    return db.query(sql, {farmId, yearId});
}

std::optional<db::Row> parcelById(db::Database& db, std::int64_t parcelId)
{
    return db.queryRow(std::string(kParcelSelect) + "where t.id = ?1", {parcelId});
}

db::Rows listNaturalDoses(db::Database& db, std::int64_t parcelId)
{
    return db.query(
        "select d.id, d.id_plan_nawozovy, d.data_add_natural, d.id_term, tt.name_term, d.id_naw_natural, "
        "ln.name as naw_natural, d.col_naw_natur_tn, d.chk_full_data, d.chk_fact_data "
        "from t_plan_nawozovy_natural_detail d "
        "left join t_plan_nawozovy p on p.id = d.id_plan_nawozovy "
        "left join t_list_natural ln on ln.id = d.id_naw_natural and ln.id_info = p.id_info "
        "and ln.id_year = p.id_year "
        "left join t_term tt on tt.id = d.id_term "
        "where d.id_plan_nawozovy = ?1 order by d.id",
        {parcelId});
}

db::Rows listMineralDoses(db::Database& db, std::int64_t parcelId)
{
    return db.query(
        "select d.id, d.id_plan_nawozovy, d.data_add_mineral, d.id_term, tt.name_term, d.id_naw_mineral, "
        "m.Name as naw_mineral, d.col_naw_mineral_tn_ga, d.col_naw_mineral_tn_pow, d.chk_full_data, "
        "d.chk_fact_data "
        "from t_plan_nawozovy_mineral_detail d "
        "left join t_list_mineral_nitr_fert m on m.id = d.id_naw_mineral "
        "left join t_term tt on tt.id = d.id_term "
        "where d.id_plan_nawozovy = ?1 order by d.id",
        {parcelId});
}

std::optional<db::Row> naturalDoseById(db::Database& db, std::int64_t doseId)
{
    return db.queryRow("select * from t_plan_nawozovy_natural_detail where id = ?1", {doseId});
}

std::optional<db::Row> mineralDoseById(db::Database& db, std::int64_t doseId)
{
    return db.queryRow("select * from t_plan_nawozovy_mineral_detail where id = ?1", {doseId});
}

db::Rows listMineralFertilizers(db::Database& db, std::int64_t farmId, std::int64_t yearId)
{
    return db.query("select * from t_list_mineral_nitr_fert where id_info = ?1 and id_year = ?2 order by id",
                    {farmId, yearId});
}

std::optional<db::Row> mineralFertilizerById(db::Database& db, std::int64_t id)
{
    return db.queryRow("select * from t_list_mineral_nitr_fert where id = ?1", {id});
}

db::Rows listNaturalFertilizers(db::Database& db, std::int64_t farmId, std::int64_t yearId)
{
    return db.query("select l.*, g.name as group_ob_przed from t_list_natural l "
                    "left join t_group_ob_przed g on g.id = l.id_group_ob_przed "
                    "where l.id_info = ?1 and l.id_year = ?2 order by l.id_1",
                    {farmId, yearId});
}

std::vector<Choice> cropChoices(db::Database& db)
{
    return choices(db, "select id, uprawa as name from t_culture order by id_group_cultur, uprawa");
}

std::vector<Choice> plantTypeChoices(db::Database& db)
{
    return choices(db, "select id, name from t_type_plant order by id");
}

std::vector<Choice> soilCategoryChoices(db::Database& db)
{
    return choices(db, "select id, name from t_soil_category order by id");
}

std::vector<Choice> contentClassChoices(db::Database& db)
{
    return choices(db, "select id, name from t_content_comp order by id");
}

std::vector<Choice> acidityChoices(db::Database& db)
{
    return choices(db, "select id, name from t_type_acidity order by id");
}

std::vector<Choice> previousCropChoices(db::Database& db)
{
    return choices(db, "select id, name from t_quantity_n_after_legumes order by id");
}

std::vector<Choice> naturalFertilizerChoices(db::Database& db, std::int64_t farmId, std::int64_t yearId,
                                             bool manureOnly)
{
    return choices(db,
                   manureOnly
                       ? "select id, name, saldo as extra, id_group_ob_przed as grp from t_list_natural "
                         "where id_info = ?1 and id_year = ?2 and id_group_ob_przed = 3 order by id_1"
                       : "select id, name, saldo as extra, id_group_ob_przed as grp from t_list_natural "
                         "where id_info = ?1 and id_year = ?2 order by id_1",
                   {farmId, yearId});
}

std::vector<Choice> mineralFertilizerChoices(db::Database& db, std::int64_t farmId, std::int64_t yearId)
{
    return choices(db,
                   "select id, Name as name, saldo as extra from t_list_mineral_nitr_fert "
                   "where id_info = ?1 and id_year = ?2 order by id",
                   {farmId, yearId});
}

std::vector<Choice> termChoices(db::Database& db)
{
    return choices(db, "select id, name_term as name from t_term order by id");
}

std::vector<Choice> mineralCatalogueChoices(db::Database& db)
{
    return choices(db, "select id, Name as name from t_list_mineral_sprav order by Name");
}

std::optional<db::Row> mineralCatalogueRow(db::Database& db, std::int64_t id)
{
    return db.queryRow("select * from t_list_mineral_sprav where id = ?1", {id});
}

std::optional<int> economicYearLabel(db::Database& db, std::int64_t yearId)
{
    auto row = db.queryRow("select year from t_year where id = ?1", {yearId});
    if (!row)
        return std::nullopt;
    const std::string text = row->text("year");
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str())
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace azotrix::plan

namespace azotrix::plan {

std::int64_t storeParcelRow(db::Database& db, std::int64_t farmId, std::int64_t yearId, std::int64_t parcelId,
                            const ParcelValues& v)
{
    const std::vector<db::Param> values = {
        v.rolDz,   v.nomDz,       v.powHReal, v.powH,  v.idUprawa, v.plonT,      v.idTypePlant,
        v.idKatGleby, v.idZP2O5,  v.idZK2O,   v.idZMg, v.idZPh,    v.idRodPrzed, v.idObPrzed,
        v.colTnPrzed};
    if (parcelId <= 0) {
        std::vector<db::Param> params = values;
        params.emplace_back(farmId);
        params.emplace_back(yearId);
        db.exec("insert into t_plan_nawozovy (rol_dz, nom_dz, pow_h_real, pow_h, id_uprawa, plon_t, "
                "id_type_plant, id_kat_gleby, id_z_P2O5, id_z_K2O, id_z_Mg, id_z_pH, id_rod_przed, id_ob_przed, "
                "col_tn_przed, id_info, id_year) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, "
                "?14, ?15, ?16, ?17)",
                params);
        return db.lastInsertId();
    }
    std::vector<db::Param> params = values;
    params.emplace_back(parcelId);
    db.exec("update t_plan_nawozovy set rol_dz = ?1, nom_dz = ?2, pow_h_real = ?3, pow_h = ?4, id_uprawa = ?5, "
            "plon_t = ?6, id_type_plant = ?7, id_kat_gleby = ?8, id_z_P2O5 = ?9, id_z_K2O = ?10, id_z_Mg = ?11, "
            "id_z_pH = ?12, id_rod_przed = ?13, id_ob_przed = ?14, col_tn_przed = ?15 where id = ?16",
            params);
    return parcelId;
}

void deleteParcelRows(db::Database& db, std::int64_t parcelId)
{
    db.exec("delete from t_plan_nawozovy where id = ?1", {parcelId});
    db.exec("delete from t_plan_nawozovy_mineral_detail where id_plan_nawozovy = ?1", {parcelId});
    db.exec("delete from t_plan_nawozovy_natural_detail where id_plan_nawozovy = ?1", {parcelId});
}

bool parcelHasCropAndYield(db::Database& db, std::int64_t parcelId)
{
    auto row = db.queryRow("select id_uprawa, plon_t from t_plan_nawozovy where id = ?1", {parcelId});
    return row && row->integer("id_uprawa") != 0 && row->num("plon_t") > 0;
}

std::vector<std::pair<std::string, double>> sowingSummaryRows(db::Database& db, std::int64_t farmId,
                                                              std::int64_t yearId)
{
    std::vector<std::pair<std::string, double>> out;
    for (const db::Row& row : db.query("select c.uprawa, sum(t.pow_h) s_p from t_plan_nawozovy t "
                                       "left join t_culture c on c.id = t.id_uprawa "
                                       "where t.id_year = ?1 and t.id_info = ?2 group by c.uprawa",
                                       {yearId, farmId}))
        out.emplace_back(row.text("uprawa"), row.num("s_p"));
    return out;
}

std::int64_t storeNaturalDoseRow(db::Database& db, std::int64_t parcelId, std::int64_t doseId, const DoseValues& v)
{
    if (doseId <= 0) {
        db.exec("insert into t_plan_nawozovy_natural_detail (id_plan_nawozovy, id_term, id_naw_natural, "
                "col_naw_natur_tn, data_add_natural, chk_full_data, chk_fact_data) "
                "values (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                {parcelId, v.idTerm, v.idFertilizer, v.quantity, v.date, v.fullDate, v.actualDate});
        return db.lastInsertId();
    }
    db.exec("update t_plan_nawozovy_natural_detail set id_term = ?1, id_naw_natural = ?2, col_naw_natur_tn = ?3, "
            "data_add_natural = ?4, chk_full_data = ?5, chk_fact_data = ?6 where id = ?7",
            {v.idTerm, v.idFertilizer, v.quantity, v.date, v.fullDate, v.actualDate, doseId});
    return doseId;
}

std::int64_t storeMineralDoseRow(db::Database& db, std::int64_t parcelId, std::int64_t doseId, const DoseValues& v)
{
    const auto area = db.queryRow("select pow_h from t_plan_nawozovy where id = ?1", {parcelId});
    const double powH = area ? area->num("pow_h") : 0.0;
    const double onParcel = db::roundHalfAway(powH * v.quantity + 0.0001, 1);
    if (doseId <= 0) {
        db.exec("insert into t_plan_nawozovy_mineral_detail (id_plan_nawozovy, id_term, id_naw_mineral, "
                "col_naw_mineral_tn_ga, col_naw_mineral_tn_pow, data_add_mineral, chk_full_data, chk_fact_data) "
                "values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                {parcelId, v.idTerm, v.idFertilizer, v.quantity, onParcel, v.date, v.fullDate, v.actualDate});
        return db.lastInsertId();
    }
    // The quantity on the parcel follows only a change of the quantity per hectare.
    const auto old = db.queryRow("select col_naw_mineral_tn_ga from t_plan_nawozovy_mineral_detail where id = ?1",
                                 {doseId});
    const bool quantityChanged = !old || old->isNull("col_naw_mineral_tn_ga")
                                 || old->num("col_naw_mineral_tn_ga") != v.quantity;
    db.exec("update t_plan_nawozovy_mineral_detail set id_term = ?1, id_naw_mineral = ?2, "
            "col_naw_mineral_tn_ga = ?3, data_add_mineral = ?4, chk_full_data = ?5, chk_fact_data = ?6 "
            "where id = ?7",
            {v.idTerm, v.idFertilizer, v.quantity, v.date, v.fullDate, v.actualDate, doseId});
    if (quantityChanged)
        db.exec("update t_plan_nawozovy_mineral_detail set col_naw_mineral_tn_pow = ?1 where id = ?2",
                {onParcel, doseId});
    return doseId;
}

std::pair<std::int64_t, std::int64_t> deleteNaturalDoseRow(db::Database& db, std::int64_t doseId)
{
    auto row = db.queryRow("select id_plan_nawozovy, id_naw_natural from t_plan_nawozovy_natural_detail "
                           "where id = ?1",
                           {doseId});
    if (!row)
        return {0, 0};
    db.exec("delete from t_plan_nawozovy_natural_detail where id = ?1", {doseId});
    return {row->integer("id_plan_nawozovy"), row->integer("id_naw_natural")};
}

std::pair<std::int64_t, std::int64_t> deleteMineralDoseRow(db::Database& db, std::int64_t doseId)
{
    auto row = db.queryRow("select id_plan_nawozovy, id_naw_mineral from t_plan_nawozovy_mineral_detail "
                           "where id = ?1",
                           {doseId});
    if (!row)
        return {0, 0};
    db.exec("delete from t_plan_nawozovy_mineral_detail where id = ?1", {doseId});
    return {row->integer("id_plan_nawozovy"), row->integer("id_naw_mineral")};
}

std::vector<std::int64_t> naturalFertilizersOfParcel(db::Database& db, std::int64_t parcelId)
{
    std::vector<std::int64_t> out;
    for (const db::Row& row : db.query("select distinct id_naw_natural from t_plan_nawozovy_natural_detail "
                                       "where id_plan_nawozovy = ?1",
                                       {parcelId}))
        out.push_back(row.integer("id_naw_natural"));
    return out;
}

std::vector<std::int64_t> mineralFertilizersOfParcel(db::Database& db, std::int64_t parcelId)
{
    std::vector<std::int64_t> out;
    for (const db::Row& row : db.query("select distinct id_naw_mineral from t_plan_nawozovy_mineral_detail "
                                       "where id_plan_nawozovy = ?1",
                                       {parcelId}))
        out.push_back(row.integer("id_naw_mineral"));
    return out;
}

std::int64_t storeMineralFertilizerRow(db::Database& db, std::int64_t farmId, std::int64_t yearId, std::int64_t id,
                                       const MineralFertilizerValues& v)
{
    if (id <= 0) {
        db.exec("insert into t_list_mineral_nitr_fert (id_info, id_year, Name, N, P2O5, K20, Mg, CaO, col, price, "
                "data_buy, saller_name, col_inv, saldo) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
                "0, ?9)",
                {farmId, yearId, v.name, v.n, v.p2o5, v.k2o, v.mg, v.cao ? *v.cao : 0.0, v.quantity, v.price,
                 v.dateBought, v.seller});
        return db.lastInsertId();
    }
    db.exec("update t_list_mineral_nitr_fert set Name = ?1, N = ?2, P2O5 = ?3, K20 = ?4, Mg = ?5, CaO = ?6, "
            "col = ?7, price = ?8, data_buy = ?9, saller_name = ?10 where id = ?11",
            {v.name, v.n, v.p2o5, v.k2o, v.mg, v.cao ? *v.cao : 0.0, v.quantity, v.price, v.dateBought, v.seller,
             id});
    return id;
}

bool mineralCatalogueHasName(db::Database& db, const std::string& name)
{
    return db.queryRow("select id from t_list_mineral_sprav where Name = ?1", {name}).has_value();
}

void insertMineralCatalogueRow(db::Database& db, const MineralFertilizerValues& v)
{
    db.exec("insert into t_list_mineral_sprav (Name, N, K20, P2O5, Mg, CaO) values (?1, ?2, ?3, ?4, ?5, ?6)",
            {v.name, v.n.value_or(0.0), v.k2o.value_or(0.0), v.p2o5.value_or(0.0), v.mg.value_or(0.0),
             v.cao.value_or(0.0)});
}

bool mineralFertilizerInUse(db::Database& db, std::int64_t id)
{
    return db
        .queryRow("select t_nm.id from t_plan_nawozovy_mineral_detail t_nm "
                  "join t_plan_nawozovy t_pn on t_nm.id_plan_nawozovy = t_pn.id "
                  "join t_info t_i on t_i.id = t_pn.id_info and t_i.id_year = t_pn.id_year "
                  "where t_nm.id_naw_mineral = ?1 limit 1",
                  {id})
        .has_value();
}

void deleteMineralFertilizerRow(db::Database& db, std::int64_t id)
{
    db.exec("delete from t_list_mineral_nitr_fert where id = ?1", {id});
}

std::optional<std::int64_t> previousYearId(db::Database& db, std::int64_t yearId)
{
    const auto year = economicYearLabel(db, yearId);
    if (!year)
        return std::nullopt;
    for (const db::Row& row : db.query("select id, year from t_year order by id")) {
        const std::string text = row.text("year");
        char* end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 10);
        if (end != text.c_str() && value == *year - 1)
            return row.integer("id");
    }
    return std::nullopt;
}

void copyParcelRows(db::Database& db, std::int64_t farmId, std::int64_t fromYearId, std::int64_t toYearId)
{
    db.exec("insert into t_plan_nawozovy (id_info, id_year, rol_dz, nom_dz, pow_h, pow_h_real, id_kat_gleby, "
            "id_type_plant, id_z_P2O5, id_z_K2O, id_z_Mg, id_z_pH, id_uprawa, plon_t, uprawa_file) "
            "select ?1, ?2, t.rol_dz, t.nom_dz, t.pow_h, t.pow_h_real, t.id_kat_gleby, t.id_type_plant, "
            "t.id_z_P2O5, t.id_z_K2O, t.id_z_Mg, t.id_z_pH, t.id_uprawa, t.plon_t, t.uprawa_file "
            "from t_plan_nawozovy t where t.id_year = ?3 and t.id_info = ?1 order by t.id",
            {farmId, toYearId, fromYearId});
}

} // namespace azotrix::plan

