/*
 * Computes a parcel's stored figures with SQL statements and writes them back into
 * t_plan_nawozovy. computeRequirements fills the nitrogen need columns and the CaO, MgO, P2O5, K2O
 * and nitrogen-balance recommendations. computeElementShares fills the rn_p_ percentages, and
 * computeDoseNitrogen fills the dose nitrogen columns and the coverage Field_8. Each value is
 * formatted by plainOf, decimal2Of or formatDecimal2, wrapped by literal and CAST to REAL in its
 * update. A recommendation without a value throws a Rule Error naming the missing inputs found by
 * missingInputs. computeDoseNitrogen reads the Field_3 and Field_6 that computeRequirements
 * writes, so it must run after it.
 */
#include "plan/Requirements.h"

#include "db/Error.h"
#include "plan/SqlText.h"

#include <array>

namespace azotrix::plan {
namespace {

using detail::decimal2Of;
using detail::literal;
using detail::plainOf;

// ---- requirements (recalc_dz_pn) -------------------------------------------------------------------------------

// Nitrogen need, maximum dose and supply of parcel ?1. The inner columns take a missing value as 0;
// the need Col_N_ha works on the raw values.
const char* const kNitrogen =
    "select d.id, \n"
    "round(type_plant_res * soil_category_res, 2) as field_1, \n"
    "round(Col_N_ha , 2) as field_2, \n"
    "round(culture_max_daw_n_m - (culture_max_daw_n_m * soil_category_coef_n) - (20 * culture_id_bob), 2) as "
    "field_3, \n"
    "round((Col_N_ha / (culture_max_daw_n_m - (culture_max_daw_n_m * soil_category_coef_n) - (20 * "
    "culture_id_bob)))*100, 2) as field_4, \n"
    "round((type_plant_res * soil_category_res) + quantity_n_after_legumes + (d.col_tn_przed * "
    "natural_n_calc_col_Azot_tn * 0.15), 2) as field_5, \n"
    "round(Col_N_ha - ((type_plant_res * soil_category_res) + quantity_n_after_legumes + (d.col_tn_przed * "
    "natural_n_calc_col_Azot_tn * 0.15)),2) as field_6, \n"
    "round((Col_N_ha - ((type_plant_res * soil_category_res) + quantity_n_after_legumes + (d.col_tn_przed * "
    "natural_n_calc_col_Azot_tn * 0.15))) * d.pow_h, 2) as field_7 \n"
    "from (select t.id, \n"
    "ifnull(t.col_tn_przed, 0) as col_tn_przed, \n"
    "ifnull(t.pow_h, 0) as pow_h, \n"
    "ifnull(t.plon_t, 0) as plon_t, \n"
    "ifnull(t_sc.res, 0) as soil_category_res, \n"
    "ifnull(t_sc.coef_n, 0) as soil_category_coef_n, \n"
    "ifnull(t_tp.res, 0) as type_plant_res, \n"
    "ifnull(t_cul.max_daw_n_m, 0) as culture_max_daw_n_m, \n"
    "ifnull(t_cul.pobr_skladnik, 0) as culture_pobr_skladnik, \n"
    "ifnull(t_cul.id_bob, 0) as culture_id_bob, \n"
    "ifnull(t_q.quantity, 0) as quantity_n_after_legumes, \n"
    "ifnull(natural_n_calc.col_Azot_tn, 0) as natural_n_calc_col_Azot_tn, \n"
    "case when t_cul.redukcja = 0 then (t.plon_t * t_cul.pobr_skladnik) else  (case when t.plon_t * "
    "t_cul.pobr_skladnik > t_cul.redukcja then t_cul.redukcja else t.plon_t * t_cul.pobr_skladnik end) end as "
    "Col_N_ha \n"
    "from t_plan_nawozovy t \n"
    "left join t_soil_category t_sc on t_sc.id = t.id_kat_gleby \n"
    "left join t_type_plant t_tp on t_tp.id = t.id_type_plant \n"
    "left join t_culture t_cul on t_cul.id = t.id_uprawa \n"
    "left join t_quantity_n_after_legumes t_q on t_q.id = t.id_rod_przed \n"
    "left join t_list_natural natural_n_calc on natural_n_calc.id = t.id_ob_przed and natural_n_calc.id_info = "
    "t.id_info and natural_n_calc.id_year = t.id_year \n"
    "where t.id = ?1) d \n"
    "group by d.id";

// Parameters ?1 to ?7 take field_1 to field_7 of kNitrogen and ?8 the parcel id;
// computeRequirements binds them in that order.
const char* const kNitrogenUpdate =
    "UPDATE t_plan_nawozovy SET Field_1 = CAST(?1 AS REAL), Field_2 = CAST(?2 AS REAL), Field_3 = CAST(?3 AS "
    "REAL), Field_4 = CAST(?4 AS REAL), Field_5 = CAST(?5 AS REAL), Field_6 = CAST(?6 AS REAL), Field_7 = "
    "CAST(?7 AS REAL) where id=?8";

// Picks one of four acidity columns of t_type_acidity by the parcel's soil-category id and scales
// it by the crop's and the soil category's CaO factors. An unset or unlisted category id matches
// no branch and gives 0.0. A missing acidity, crop or category row makes the product null, which
// recommendation reports as a rule failure.
const char* const kLime =
    "select case when t.id_kat_gleby in (1,5,9,13,14) then t_a.g_b_l * t_c.CaO_coef * t_sc.coef_CaO else (case "
    "when t.id_kat_gleby in (2,6,10,15) then t_a.g_l * t_c.CaO_coef * t_sc.coef_CaO else  (case when "
    "t.id_kat_gleby in (3,7,11) then t_a.g_s * t_c.CaO_coef * t_sc.coef_CaO else  (case when t.id_kat_gleby in "
    "(4,8,12) then t_a.g_c * t_c.CaO_coef * t_sc.coef_CaO else 0.0 end) end) end) end as CaO \n"
    "from t_plan_nawozovy t \n"
    "left join t_type_acidity t_a on t_a.id = t.id_z_pH \n"
    "left join t_soil_category t_sc on t_sc.id = t.id_kat_gleby \n"
    "left join t_culture t_c on t_c.id = t.id_uprawa \n"
    "where t.id = ?1";

// The joins of the magnesium, phosphorus, potassium and balance statements; %s stands for the
// content-class column of the element.
std::string recommendationJoins(const char* contentColumn)
{
    // The column name is pasted into the SQL text, and only fixed names from this file are passed.
    // Every table is left joined, so a missing catalogue row yields nulls in the computed value
    // while the parcel row stays.
    return std::string("from t_plan_nawozovy t \n"
                       "left join t_content_comp t_cc on t_cc.id = t.")
        + contentColumn
        + " \n"
          "left join t_culture t_c on t_c.id = t.id_uprawa \n"
          "left join t_group_culture_All t_gca on t_gca.id = t_c.id_group_culture_all \n"
          "left join t_soil_category t_sc on t_sc.id = t.id_kat_gleby \n"
          "left join t_list_natural t_n_calc on t_n_calc.id = t.id_ob_przed and t_n_calc.id_info = t.id_info and "
          "t_n_calc.id_year = t.id_year \n"
          "left join t_group_ob_przed t_go on t_go.id = t_n_calc.id_group_ob_przed \n"
          "where t.id = ?1";
}

// Built once on first use and kept in a function-local static. The soil-category id selects the
// content-class column, which is multiplied by the group's MgO uptake times yield times 10. The
// MgO of the previous natural fertilizer is subtracted, the result is rounded to whole units, and
// then it is scaled by the soil and crop MgO factors and rounded to two places.
const std::string& magnesiumSql()
{
    static const std::string sql =
        "select round(round((case when t.id_kat_gleby in (1,5,9,13,14) then t_cc.MgO_g_b_l else 0 end + case when "
        "t.id_kat_gleby in (2,6,10,15) then t_cc.MgO_g_l else 0 end +  case when t.id_kat_gleby in (3,7,11) then "
        "t_cc.MgO_g_s else 0 end +  case when t.id_kat_gleby in (4,8,12) then t_cc.MgO_g_c else 0 end +  case when "
        "t.id_kat_gleby = 55 then t_cc.MgO_g_o else 0 end) * (t_gca.MgO * t.plon_t * 10)  - case when "
        "t.col_tn_przed is null then 0 else t.col_tn_przed end * case when t_go.MgO is null then 0 else t_go.MgO "
        "end  * 10,0)  * t_sc.coef_MgO * t_c.MgO_coef,2)   as MgO \n"
        + recommendationJoins("id_z_Mg");
    return sql;
}

const std::string& phosphorusSql()
{
    // Same shape as magnesium, but it uses the single content coefficient P2O5_coef instead of a
    // per-soil choice. Example: uptake 1.2, yield 5, coefficient 1.0 and no previous fertilizer
    // give round(1.2*5*10*1.0) = 60, which stays 60.00 with both factors at 1.0.
    static const std::string sql =
        "select round(round((t_gca.P2O5 * t.plon_t * 10  * t_cc.P2O5_coef) - ((case when t.col_tn_przed is null "
        "then 0 else t.col_tn_przed end) * (case when t_go.P2O5_coef is null then 0 else t_go.P2O5_coef end)  * "
        "10),0) * t_sc.coef_P2O5 * t_c.P2O5_coef,2)  as P2O5_z_sp \n"
        + recommendationJoins("id_z_P2O5");
    return sql;
}

const std::string& potassiumSql()
{
    // Same computation as phosphorus, with the K2O columns and the id_z_K2O content class.
    static const std::string sql =
        "select round(round((t_gca.K2O * t.plon_t * 10  * t_cc.K2O_coef)  - ((case when t.col_tn_przed is null "
        "then 0 else t.col_tn_przed end)  * (case when t_go.K2O_coef is null then 0 else t_go.K2O_coef end)  * "
        "10),0)  * t_sc.coef_K2O * t_c.K2O_coef,2)  as K2O_z_sp \n"
        + recommendationJoins("id_z_K2O");
    return sql;
}

// The inner query puts the group's nitrogen uptake into one of three columns by group id: id 1
// goes to N_z_s, id 2 to N_z_s_kukurudza, and any other group to N_sum. Adding 0.01 before
// rounding to whole units pushes, for example, 42.49 up to 43. The outer result is multiplied by
// pow_h and then divided by it again, so a null area leaves no value; this is why NeedArea is
// checked for this statement.
const std::string& balanceSql()
{
    static const std::string sql =
        "select round(((round(N,0) + N_ob) * pow_h * 1.01 - ((N_sum + N_z_s + N_z_s_kukurudza) * pow_h))/pow_h,2) "
        "as N_bilans \n"
        "from (select t.pow_h, \n"
        "case when t_gca.id in (1,2) then 0 else t_gca.N * t.plon_t * 10 end as N_sum, \n"
        "case when t_gca.id = 1 then t_gca.N * t.plon_t * 10 else 0 end as N_z_s, \n"
        "case when t_gca.id = 2 then t_gca.N * t.plon_t * 10 else 0 end as N_z_s_kukurudza, \n"
        "case when (t_go.N_coef * t.col_tn_przed*10) is null then 0 else (t_go.N_coef * t.col_tn_przed*10) end as "
        "N_ob, \n"
        "round(t_gca.N * t.plon_t * 10 - (case when t.col_tn_przed is null then 0 else t.col_tn_przed end) * (case "
        "when t_go.N_coef is null then 0 else t_go.N_coef end) * 10 + 0.01, 0) as N \n"
        + recommendationJoins("id_z_Mg") + ") d";
    return sql;
}

// What a parcel lacks for a statement, by the captions of the parcel form.
enum Need : unsigned {
    NeedCrop = 1,
    NeedYield = 2,
    NeedSoil = 4,
    NeedPh = 8,
    NeedP = 16,
    NeedK = 32,
    NeedMg = 64,
    NeedArea = 128,
};

// Counts whether each referenced catalogue row exists and checks yield and area for null or zero,
// then lists the missing inputs by their form captions in a fixed order. Example: NeedCrop |
// NeedYield with a valid crop and plon_t = 0 gives "brak danych: Plon w t/ha". A parcel row that
// is gone gets its own message.
std::string missingInputs(db::Database& db, std::int64_t idParcel, unsigned needs)
{
    auto row = db.queryRow(
        "select t.plon_t, t.pow_h, \n"
        "(select count(*) from t_culture c where c.id = t.id_uprawa) as has_crop, \n"
        "(select count(*) from t_culture c join t_group_culture_All g on g.id = c.id_group_culture_all where c.id = "
        "t.id_uprawa) as has_group, \n"
        "(select count(*) from t_soil_category s where s.id = t.id_kat_gleby) as has_soil, \n"
        "(select count(*) from t_type_acidity a where a.id = t.id_z_pH) as has_ph, \n"
        "(select count(*) from t_content_comp c where c.id = t.id_z_P2O5) as has_p, \n"
        "(select count(*) from t_content_comp c where c.id = t.id_z_K2O) as has_k, \n"
        "(select count(*) from t_content_comp c where c.id = t.id_z_Mg) as has_mg \n"
        "from t_plan_nawozovy t where t.id = ?1",
        {idParcel});
    if (!row)
        return "brak działki";
    std::string list;
    auto add = [&](bool missing, const char* caption) {
        if (!missing)
            return;
        if (!list.empty())
            list += ", ";
        list += caption;
    };
    add((needs & NeedCrop) && row->integer("has_crop") == 0,
        "Zasiew z listy rozporządzenia");
    add((needs & NeedYield) && (row->isNull("plon_t") || row->num("plon_t") == 0), "Plon w t/ha");
    add((needs & NeedSoil) && row->integer("has_soil") == 0, "Kategoria gleby");
    add((needs & NeedPh) && row->integer("has_ph") == 0, "Kwasowość (pH)");
    add((needs & NeedP) && row->integer("has_p") == 0, "Zawartość P2O5");
    add((needs & NeedK) && row->integer("has_k") == 0, "Zawartość K2O");
    add((needs & NeedMg) && row->integer("has_mg") == 0, "Zawartość Mg");
    add((needs & NeedArea) && (row->isNull("pow_h") || row->num("pow_h") == 0),
        "Powierzchnia, na której zastosowano nawóz");
    // Every required input is present but the statement still had no value, so the gap lies in the
    // catalogue values themselves.
    if (list.empty())
        return "brak wartości w katalogu dla wybranych danych działki";
    return "brak danych: " + list;
}

// Runs a one-value recommendation statement and stores the value in `column` in the plain form.
// No value: the column keeps its value and Error names the missing inputs.
void recommendation(db::Database& db, std::int64_t idParcel, const std::string& sql, const char* updateSql,
                    const char* what, unsigned needs)
{
    const db::Rows rows = detail::query(db, sql, {idParcel});
    // No row and a null first column both count as no value. The update is then skipped, so the
    // column keeps its previous value.
    if (rows.empty() || db::isNull(rows.front().at(size_t{0})))
        throw Error::rule(std::string("Nie można obliczyć ") + what + ": " + missingInputs(db, idParcel, needs));
    // Takes the statement's first column whatever its alias, which is why every recommendation
    // statement selects exactly one value.
    detail::exec(db, updateSql, {literal(plainOf(rows.front().at(size_t{0}))), idParcel});
}

// ---- dose nitrogen (update_N_pn) --------------------------------------------------------------------------------

// Nitrogen of the parcel's natural doses; %s: the group condition.
std::string naturalNitrogenSql(const char* groupCondition)
{
    // The condition is appended after the where clause, so it must begin with " and". The case
    // turns the sum of a parcel with no matching doses into 0.0. The inner join on t_info drops
    // the doses of a parcel whose farm and year have no t_info row.
    return std::string(
               "select case when sum(t.col_naw_natur_tn * t_n.col_Azot_tn) is null then 0.0 else "
               "sum(t.col_naw_natur_tn * t_n.col_Azot_tn) end as All_kg_N \n"
               "from t_plan_nawozovy_natural_detail t \n"
               "join t_plan_nawozovy t_p on t_p.id = t.id_plan_nawozovy \n"
               "join t_info t_i on t_i.id = t_p.id_info and t_i.id_year = t_p.id_year \n"
               "left join t_list_natural t_n on t_n.id = t.id_naw_natural and t_n.id_info = t_p.id_info and "
               "t_n.id_year = t_p.id_year \n"
               "where t.id_plan_nawozovy = ?1")
        + groupCondition;
}

const char* const kMineralNitrogen =
    "select case when sum(t_m.N * t_pm.col_naw_mineral_tn_ga * t_s.coef_calc /100) is null then 0.0 else "
    "sum(t_m.N * t_pm.col_naw_mineral_tn_ga * t_s.coef_calc /100) end as N_rosl, \n"
    "case when sum(t_pm.col_naw_mineral_tn_ga * t_m.N/100) is null then 0.0 else sum(t_pm.col_naw_mineral_tn_ga * "
    "t_m.N/100) end as All_kg_N \n"
    "from t_plan_nawozovy_mineral_detail t_pm \n"
    "join t_plan_nawozovy t_p on t_p.id = t_pm.id_plan_nawozovy \n"
    "join t_info t_i on t_i.id = t_p.id_info and t_i.id_year = t_p.id_year \n"
    "left join t_list_mineral_nitr_fert t_m on t_m.id = t_pm.id_naw_mineral and t_m.id_info = t_p.id_info and "
    "t_m.id_year = t_p.id_year \n"
    "left join t_soil_category t_s on t_s.id = t_p.id_kat_gleby \n"
    "where t_pm.id_plan_nawozovy = ?1";

// Splits the available nitrogen of natural doses by group ids 4 and 5, the same split that
// liquidSql and solidSql use. The term coefficient is column j when id_term is 1 and w otherwise.
// This statement inner-joins t_list_natural, so doses without a list row are left out.
const char* const kNaturalAvailable =
    "SELECT sum(case when t.id_group_ob_przed in (4,5) then round(col_naw_natur_tn * col_Azot_tn * coef_term, 2) "
    "else 0 end) as N_nn_p_rosl,  \n"
    "sum(case when not t.id_group_ob_przed in (4,5) then round(col_naw_natur_tn * col_Azot_tn * coef_term, 2) else "
    "0 end) as N_nn_s_rosl \n"
    "from (select t_pn.col_naw_natur_tn, t_n.col_Azot_tn, t_n.id_group_ob_przed, \n"
    "case WHEN t_pn.id_term = 1 then t_n.j else t_n.w end as coef_term \n"
    "from t_plan_nawozovy_natural_detail t_pn \n"
    "join t_plan_nawozovy t_p on t_p.id = t_pn.id_plan_nawozovy \n"
    "join t_info t_i on t_i.id = t_p.id_info and t_i.id_year = t_p.id_year \n"
    "join t_list_natural t_n on t_n.id = t_pn.id_naw_natural and t_n.id_info = t_p.id_info and t_n.id_year = "
    "t_p.id_year \n"
    "where t_pn.id_plan_nawozovy = ?1) t";

// ---- element shares (calc_h_el_rn) -------------------------------------------------------------------------------

struct ElementExpressions {
    // mineral, liquid and solid are each a select-list fragment, ending in a comma, that computes
    // one dose's element amount as col_H_rosl; plan selects the parcel's recommendation for that
    // element as pn_H_t.
    const char* mineral;
    const char* liquid;
    const char* solid;
    const char* plan;
};

// The order is P2O5, K2O, Mg, CaO, and computeElementShares relies on it when it binds results to
// the rn_p_ columns. For CaO the recommendation CaO_t is multiplied by 1000 before it is compared
// with the dose amount.
constexpr std::array<ElementExpressions, 4> kElements{{
    {"t_l_mineral.P2O5 * d_m.col_naw_mineral_tn_ga / 100 * 0.7 as col_H_rosl,  ",
     "t_l_natural.col_P2O5 * d_m.col_naw_natur_tn * 0.8 as col_H_rosl,   ",
     "t_l_natural.col_P2O5 * d_m.col_naw_natur_tn * 0.4 as col_H_rosl, ", "t.P2O5_t pn_H_t "},
    {"t_l_mineral.K20 * d_m.col_naw_mineral_tn_ga / 100 * 0.7 as col_H_rosl,  ",
     "t_l_natural.col_K2O * d_m.col_naw_natur_tn * 0.8 as col_H_rosl,   ",
     "t_l_natural.col_K2O * d_m.col_naw_natur_tn * 0.4 as col_H_rosl, ", "t.K2O_t pn_H_t "},
    {"t_l_mineral.Mg * d_m.col_naw_mineral_tn_ga / 100 * 0.8 as col_H_rosl,  ",
     "t_l_natural.col_Mg * d_m.col_naw_natur_tn * 0.55 as col_H_rosl,   ",
     "t_l_natural.col_Mg * d_m.col_naw_natur_tn * 0.5 as col_H_rosl, ", "t.MgO_t pn_H_t "},
    {"t_l_mineral.CaO * d_m.col_naw_mineral_tn_ga / 100 * 0.9 as col_H_rosl,  ",
     "t_l_natural.col_CaO * d_m.col_naw_natur_tn * 0.9 as col_H_rosl,   ",
     "t_l_natural.col_CaO * d_m.col_naw_natur_tn * 0.7 as col_H_rosl, ", "t.CaO_t * 1000 pn_H_t "},
}};

std::string elementSql(const ElementExpressions& e)
{
    // Unions the mineral doses, the natural doses of groups 4 and 5, and the other natural doses,
    // each row carrying the parcel's pn_H_t. Grouping by id and pn_H_t then gives one row whose
    // col_H_rosl sums all doses. A parcel with no doses gives no row. A natural dose with no list
    // row fails both group conditions, because its group is null, so it is dropped.
    const std::string naturalJoin =
        "left join t_list_natural t_l_natural on t_l_natural.id = d_m.id_naw_natural and t.id_year = "
        "t_l_natural.id_year and t.id_info = t_l_natural.id_info \n";
    std::string sql;
    sql += "select id, pn_H_t, sum(col_H_rosl) col_H_rosl \n";
    sql += "from(  \n";
    sql += "--mineral \n";
    sql += "select t.id, t.rol_dz, t.nom_dz, t.pow_h_real, t.pow_h,  \n";
    sql += std::string(e.mineral) + "\n" + e.plan + "\n";
    sql += "from t_plan_nawozovy_mineral_detail d_m \n";
    sql += "left join t_plan_nawozovy t on d_m.id_plan_nawozovy = t.id  \n";
    sql += "left join t_list_mineral_nitr_fert t_l_mineral on t_l_mineral.id = d_m.id_naw_mineral and t.id_year = "
           "t_l_mineral.id_year and t.id_info = t_l_mineral.id_info \n";
    sql += "where d_m.id_plan_nawozovy = ?1\n";
    sql += "union all  \n";
    sql += "--pl   \n";
    sql += "select t.id, t.rol_dz, t.nom_dz, t.pow_h_real, t.pow_h,  \n";
    sql += std::string(e.liquid) + "\n" + e.plan + "\n";
    sql += "from t_plan_nawozovy_natural_detail d_m  \n";
    sql += "left join t_plan_nawozovy t on d_m.id_plan_nawozovy = t.id   \n";
    sql += naturalJoin;
    sql += "where t_l_natural.id_group_ob_przed in (4,5) and d_m.id_plan_nawozovy = ?1\n";
    sql += "union all  \n";
    sql += "--st   \n";
    sql += "select t.id, t.rol_dz, t.nom_dz, t.pow_h_real, t.pow_h, \n";
    sql += std::string(e.solid) + "\n" + e.plan + "\n";
    sql += "from t_plan_nawozovy_natural_detail d_m  \n";
    sql += "left join t_plan_nawozovy t on d_m.id_plan_nawozovy = t.id \n";
    sql += naturalJoin;
    sql += "where not t_l_natural.id_group_ob_przed in (4,5) and d_m.id_plan_nawozovy = ?1)\n";
    sql += "group by id, pn_H_t \n";
    return sql;
}

const std::array<std::string, 4>& elementStatements()
{
    // Built once; index i matches kElements[i].
    static const std::array<std::string, 4> statements{elementSql(kElements[0]), elementSql(kElements[1]),
                                                       elementSql(kElements[2]), elementSql(kElements[3])};
    return statements;
}

} // namespace

void computeRequirements(db::Database& db, std::int64_t idParcel)
{
    // Returns without writing for an unknown parcel, so a deleted id in a recalculation does
    // nothing.
    if (detail::query(db, "select id from t_plan_nawozovy where id = ?1", {idParcel}).empty())
        return;

    const db::Rows nitrogen = detail::query(db, kNitrogen, {idParcel});
    // The nitrogen figures are written only when field_4 has a value. Otherwise Field_1 to Field_7
    // keep their previous values and no error is raised.
    if (!nitrogen.empty() && !nitrogen.front().isNull("field_4")) {
        const db::Row& r = nitrogen.front();
        // Clamps Field_6 and Field_7 at zero: for example, a need of 120 against a supply of 150
        // stores 0 instead of -30.
        auto nonNegative = [&](const char* column) {
            return r.num(column) < 0 ? std::string("0") : plainOf(r.at(column));
        };
        detail::exec(db, kNitrogenUpdate,
                {literal(plainOf(r.at("field_1"))), literal(plainOf(r.at("field_2"))),
                 literal(plainOf(r.at("field_3"))), literal(plainOf(r.at("field_4"))),
                 literal(plainOf(r.at("field_5"))), literal(nonNegative("field_6")), literal(nonNegative("field_7")),
                 idParcel});
    }

    // The five recommendations run in this order. The first one without a value throws, so the
    // later ones are not written in this run.
    recommendation(db, idParcel, kLime, "UPDATE t_plan_nawozovy SET CaO_t =CAST(?1 AS REAL) where id =?2",
                   "zalecanej dawki CaO", NeedCrop | NeedSoil | NeedPh);
    recommendation(db, idParcel, magnesiumSql(), "UPDATE t_plan_nawozovy SET MgO_t =CAST(?1 AS REAL) where id =?2",
                   "zalecanej dawki MgO", NeedCrop | NeedYield | NeedSoil | NeedMg);
    recommendation(db, idParcel, phosphorusSql(),
                   "UPDATE t_plan_nawozovy SET P2O5_t =CAST(?1 AS REAL) where id =?2", "zalecanej dawki P2O5",
                   NeedCrop | NeedYield | NeedSoil | NeedP);
    recommendation(db, idParcel, potassiumSql(), "UPDATE t_plan_nawozovy SET K2O_t =CAST(?1 AS REAL) where id =?2",
                   "zalecanej dawki K2O", NeedCrop | NeedYield | NeedSoil | NeedK);
    recommendation(db, idParcel, balanceSql(),
                   "UPDATE t_plan_nawozovy SET N_bilans =CAST(?1 AS REAL) where id =?2", "bilansu azotu",
                   NeedCrop | NeedYield | NeedArea);
}

// Writes the natural nitrogen (solid, liquid and total), then the mineral nitrogen, then the
// available natural nitrogen, and then Field_5 as the sum of the three available amounts; this
// replaces the Field_5 that computeRequirements stored. It then re-reads the stored values and
// computes the coverage Field_8.
void computeDoseNitrogen(db::Database& db, std::int64_t idParcel)
{
    // Built on the first call and reused; the conditions split the natural doses by group ids 4
    // and 5.
    static const std::string solidSql = naturalNitrogenSql(" and not t_n.id_group_ob_przed in (4,5)");
    static const std::string liquidSql = naturalNitrogenSql(" and t_n.id_group_ob_przed in (4,5)");
    static const std::string allSql = naturalNitrogenSql("");

    auto total = [&](const std::string& sql) {
        const db::Rows rows = detail::query(db, sql, {idParcel});
        return rows.empty() ? std::string("0") : plainOf(rows.front().at("All_kg_N"));
    };
    detail::exec(db, "UPDATE t_plan_nawozovy SET daw_nn_N_st =CAST(?1 AS REAL) where id =?2",
            {literal(total(solidSql)), idParcel});
    detail::exec(db, "UPDATE t_plan_nawozovy SET daw_nn_N_pl =CAST(?1 AS REAL) where id =?2",
            {literal(total(liquidSql)), idParcel});
    detail::exec(db, "UPDATE t_plan_nawozovy SET daw_nn_N_All =CAST(?1 AS REAL) where id =?2",
            {literal(total(allSql)), idParcel});

    {
        const db::Rows rows = detail::query(db, kMineralNitrogen, {idParcel});
        std::string rosl = "0", all = "0";
        if (!rows.empty()) {
            rosl = plainOf(rows.front().at("N_rosl"));
            all = plainOf(rows.front().at("All_kg_N"));
        }
        detail::exec(db, "UPDATE t_plan_nawozovy SET N_nm_rosl =CAST(?1 AS REAL), daw_nm_N_All =CAST(?2 AS REAL) where id =?3",
                {literal(rosl), literal(all), idParcel});
    }
    {
        const db::Rows rows = detail::query(db, kNaturalAvailable, {idParcel});
        std::string solid = "0", liquid = "0";
        if (!rows.empty()) {
            solid = decimal2Of(rows.front().at("N_nn_s_rosl"));
            liquid = decimal2Of(rows.front().at("N_nn_p_rosl"));
        }
        detail::exec(db, "UPDATE t_plan_nawozovy SET N_nn_s_rosl =CAST(?1 AS REAL), N_nn_p_rosl= CAST(?2 AS REAL)  where id =?3",
                {literal(solid), literal(liquid), idParcel});
    }
    // Computed in SQL from the columns just written, so it uses the stored values rather than the
    // strings bound above.
    detail::exec(db, "UPDATE t_plan_nawozovy SET Field_5 = N_nm_rosl + N_nn_s_rosl + N_nn_p_rosl where id =?1", {idParcel});

    const db::Rows reread = detail::query(
        db, "select N_nm_rosl, N_nn_s_rosl, N_nn_p_rosl, Field_3, Field_6 from t_plan_nawozovy where id = ?1",
        {idParcel});
    if (reread.empty())
        return;
    const db::Row* row = &reread.front();
    // Example: 60 + 20 + 10 = 90 available with Field_6 = 120 gives coverage 75.00; with Field_6 =
    // 0 and Field_3 = 150 it gives 60.00.
    const double available = row->num("N_nm_rosl") + row->num("N_nn_s_rosl") + row->num("N_nn_p_rosl");
    double coverage = 0;
    if (row->num("Field_6") > 0) {
        coverage = available / row->num("Field_6") * 100;
    } else {
        // Neither figure is usable, so a rule failure is thrown. Field_8 keeps its previous value,
        // while the dose nitrogen columns above are already written and stay, because a parcel
        // problem does not roll the transaction back.
        if (row->num("Field_3") == 0) {
            std::string why = missingInputs(db, idParcel, NeedCrop | NeedYield | NeedSoil);
            // When missingInputs finds every input present, its text starts with "brak wartości",
            // and it is replaced by a message about the maximum dose itself.
            if (why.rfind("brak wartości", 0) == 0)
                why = "maksymalna dawka azotu (Max. nawożenie azotem) wynosi 0 lub nie została obliczona";
            throw Error::rule("Nie można obliczyć % pokrycia zapotrzebowania: " + why);
        }
        coverage = available / row->num("Field_3") * 100;
    }
    detail::exec(db, "UPDATE t_plan_nawozovy SET Field_8 = CAST(?1 AS REAL) where id =?2",
            {literal(db::formatDecimal2(coverage)), idParcel});
}

// Each element's share is the dose amount over the recommendation times 100, and a zero
// recommendation falls back to the amount times 100. Example: col_H_rosl 45 against pn_H_t 60
// gives 75.00. Elements without doses stay at 0.00. A Rule Error stops the loop, but the update
// still runs, so elements already computed are written and the rest become 0.00; the message is
// returned instead of thrown.
std::optional<std::string> computeElementShares(db::Database& db, std::int64_t idParcel)
{
    std::array<std::string, 4> results{"0.00", "0.00", "0.00", "0.00"};
    std::optional<std::string> failure;
    try {
        for (size_t i = 0; i < kElements.size(); ++i) {
            const db::Rows rows = detail::query(db, elementStatements()[i], {idParcel});
            if (rows.empty())
                continue;
            const double s = rows.front().num("col_H_rosl");
            const double p = rows.front().num("pn_H_t");
            results[i] = db::formatDecimal2(p != 0 ? s / p * 100 : s * 100);
        }
    } catch (const Error& e) {
        if (e.kind() != Error::Kind::Rule)
            throw;
        failure = e.what();
    }
    // results follows kElements order, so the bindings reorder it into this statement's column
    // order: K2O, Mg, P2O5, CaO.
    detail::exec(db, "UPDATE t_plan_nawozovy SET  rn_p_K2O = CAST(?1 AS REAL), rn_p_Mg = CAST(?2 AS REAL), rn_p_P2O5 = "
            "CAST(?3 AS REAL), rn_p_CaO = CAST(?4 AS REAL) WHERE id = ?5",
            {literal(results[1]), literal(results[2]), literal(results[0]), literal(results[3]), idParcel});
    return failure;
}

// Copies the K2O, MgO, P and Ca contents of the catalogue row in t_list_natural_sprav into the
// list row with the same id, farm and year, each formatted to two decimals. The ids in the switch
// are left untouched, and an id absent from the catalogue changes nothing.
void copyNaturalContents(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t idNatural)
{
    switch (idNatural) {
    case 20001: case 20002: case 20003: case 20004: case 20005: case 2200:
        return;
    default:
        break;
    }
    const db::Rows rows = detail::query(db, "select * from t_list_natural_sprav where id = ?1", {idNatural});
    if (rows.empty())
        return;
    const db::Row* row = &rows.front();
    detail::exec(db, "UPDATE t_list_natural SET  col_K2O = CAST(?1 AS REAL), col_Mg = CAST(?2 AS REAL), col_P2O5 = CAST(?3 "
            "AS REAL), col_CaO = CAST(?4 AS REAL) WHERE id =?5 and id_info =?6 and id_year =?7",
            {literal(decimal2Of(row->at("K2O"))), literal(decimal2Of(row->at("MgO"))),
             literal(decimal2Of(row->at("P"))), literal(decimal2Of(row->at("Ca"))), idNatural, idInfo, idYear});
}

} // namespace azotrix::plan
