#include "herd/NaturalListPlan.h"

#include "db/Numbers.h"

#include <string>

namespace azotrix::herd::plancalls {
namespace {

void updateSaldoNn(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    db.exec("UPDATE t_list_natural SET saldo = round(col_natural - col_inv - col_p, 2), "
            "proc_saldo = round(((col_inv + col_p)/ col_natural) * 100 , 1) "
            "WHERE id_info = ?1 and id_year = ?2",
            {idInfo, idYear});
}

} // namespace

void recalcNn(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t id)
{
    static const char* const kBalance =
        "select case when sum(col_tn) is null then 0.00 else sum(col_tn) end col_tn,\n"
        "case when sum(col_tn_out) is null then 0.00 else sum(col_tn_out) end col_tn_out,\n"
        "case when sum(col_p) is null then 0.00 else sum(col_p) end col_p,\n"
        "(case when sum(col_tn) is null then 0.00 else sum(col_tn) end) -\n"
        "(case when sum(col_tn_out) is null then 0.00 else sum(col_tn_out) end) -\n"
        "(case when sum(col_p) is null then 0.00 else sum(col_p) end) as Saldo\n"
        "from\n"
        "(select t_l.col_natural col_tn, d.col_naw_natur_tn col_tn_out, 0 as col_p,\n"
        "case when t_l.col_natural - d.col_naw_natur_tn is null then t_l.col_natural "
        "else t_l.col_natural - d.col_naw_natur_tn end as Saldo\n"
        "from (select t_pn.id_info, t_pn.id_year, t_nm.id_naw_natural,\n"
        "sum(round(t_nm.col_naw_natur_tn * t_pn.pow_h, 2)) as col_naw_natur_tn\n"
        "from t_plan_nawozovy t_pn\n"
        "left join t_plan_nawozovy_natural_detail t_nm on t_nm.id_plan_nawozovy = t_pn.id\n"
        "where t_pn.id_info = ?1 and t_pn.id_year = ?2 and t_nm.id_naw_natural = ?3) d\n"
        "left join t_list_natural t_l on t_l.id = d.id_naw_natural and (t_l.id_info = d.id_info and "
        "t_l.id_year = d.id_year)\n"
        "UNION all select 0.0 as col_tn, 0.0 as col_tn_out, sum(t_cd.col_naw) as col_p, 0.0 as Saldo\n"
        "from t_contract t_c left join t_contract_detail t_cd on t_cd.id_contract = t_c.id\n"
        "where t_c.id_year = ?2 and t_c.id_info = ?1 and t_cd.id_naw = ?3 group by t_cd.id_naw)";
    double used = 0, contracted = 0, balance = 0;
    if (auto row = db.queryRow(kBalance, {idInfo, idYear, id})) {
        used = db::roundHalfAway(row->num("col_tn_out"), 2);
        contracted = db::roundHalfAway(row->num("col_p"), 2);
        balance = db::roundHalfAway(row->num("Saldo"), 2);
    }
    db.exec("UPDATE t_list_natural SET col_inv = ?1, col_p = ?2, saldo = ?3 "
            "WHERE id = ?4 and id_info = ?5 and id_year = ?6",
            {used, contracted, balance, id, idInfo, idYear});
    updateSaldoNn(db, idInfo, idYear);
}

void recalcAllNatural(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    const auto rows = db.query("select id from t_list_natural where id_info = ?1 and id_year = ?2 "
                               "order by id_natural_fert, id_1",
                               {idInfo, idYear});
    for (const auto& row : rows)
        recalcNn(db, idInfo, idYear, row.integer("id"));
}

void updateHElNn(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t id)
{
    switch (id) {
    case 20001: case 20002: case 20003: case 20004: case 20005: case 2200:
        return;
    default:
        break;
    }
    auto row = db.queryRow("select * from t_list_natural_sprav where id = ?1", {id});
    if (!row)
        return;
    db.exec("UPDATE t_list_natural SET col_K2O = ?1, col_Mg = ?2, col_P2O5 = ?3, col_CaO = ?4 "
            "WHERE id = ?5 and id_info = ?6 and id_year = ?7",
            {db::roundHalfAway(row->num("K2O"), 2), db::roundHalfAway(row->num("MgO"), 2),
             db::roundHalfAway(row->num("P"), 2), db::roundHalfAway(row->num("Ca"), 2), id, idInfo, idYear});
}

void recalcParcel(db::Database&, std::int64_t, std::int64_t, std::int64_t)
{
    // The parcel procedures come with the plan module.
}

} // namespace azotrix::herd::plancalls
