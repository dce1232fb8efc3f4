#include "plan/PlanScreenQueries.h"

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
