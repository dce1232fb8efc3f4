/*
 * Recomputes fertilizer balances for one farm id and year. The compute functions read one
 * fertilizer's usage from the fertilizer plans, and for natural fertilizers its contracts too,
 * then write col_inv and saldo (and col_p for natural ones) into its list row. The saldo updates
 * recompute saldo and proc_saldo for every list row of the farm and year from the stored columns.
 * The colour functions map stored saldo and proc_saldo values to display colours.
 */
#include "plan/Balances.h"

#include "plan/SqlText.h"

#include <string>
#include <vector>

namespace azotrix::plan {
namespace {

using detail::decimal2Of;
using detail::literal;

// ?1 id_info, ?2 id_year, ?3 the fertilizer's kind code.
const char* const kNaturalBalance =
    "select case when sum(col_tn) is null then 0.00 else sum(col_tn) end col_tn, \n"
    "case when sum(col_tn_out) is null then 0.00 else sum(col_tn_out) end col_tn_out, \n"
    "case when sum(col_p) is null then 0.00 else sum(col_p) end col_p, \n"
    "(case when sum(col_tn) is null then 0.00 else sum(col_tn) end) - \n"
    "(case when sum(col_tn_out) is null then 0.00 else sum(col_tn_out) end) - \n"
    "(case when sum(col_p) is null then 0.00 else sum(col_p) end) as Saldo   \n"
    "from   \n"
    "(select t_l.col_natural col_tn, d.col_naw_natur_tn col_tn_out, 0 as col_p, \n"
    "case when t_l.col_natural - d.col_naw_natur_tn is null then t_l.col_natural else t_l.col_natural - "
    "d.col_naw_natur_tn end as Saldo \n"
    "from (select t_pn.id_info, t_pn.id_year, t_nm.id_naw_natural, \n"
    "sum(round(t_nm.col_naw_natur_tn * t_pn.pow_h, 2)) as col_naw_natur_tn  \n"
    "from t_plan_nawozovy t_pn  \n"
    "left join t_plan_nawozovy_natural_detail t_nm on t_nm.id_plan_nawozovy = t_pn.id \n"
    "where t_pn.id_info = ?1 and t_pn.id_year = ?2 and t_nm.id_naw_natural = ?3) d \n"
    "left join t_list_natural t_l on t_l.id = d.id_naw_natural and (t_l.id_info = d.id_info and t_l.id_year = "
    "d.id_year) \n"
    "UNION all select 0.0 as col_tn, 0.0 as col_tn_out, sum(t_cd.col_naw) as col_p, 0.0 as Saldo  \n"
    "from t_contract t_c left join t_contract_detail t_cd on t_cd.id_contract = t_c.id  \n"
    "where t_c.id_year = ?2 and t_c.id_info = ?1 and t_cd.id_naw = ?3 group by t_cd.id_naw) ";

// The figures are bound as text and cast to REAL in SQL; the row is matched by id, farm and year
// together.
const char* const kNaturalBalanceUpdate =
    "UPDATE t_list_natural SET  col_inv = CAST(?1 AS REAL), col_p = CAST(?2 AS REAL), saldo = CAST(?3 AS REAL) "
    "WHERE id =?4 and id_info =?5 and id_year =?6";

// Applies to every natural row of the farm and year: col_natural 200, col_inv 150 and col_p 40
// give saldo 10 and proc_saldo 95.0.
const char* const kNaturalSaldo =
    "UPDATE t_list_natural SET saldo = round(col_natural - col_inv - col_p, 2), proc_saldo = "
    "round(((col_inv + col_p)/ col_natural) * 100 , 1) WHERE id_info =?1 and id_year =?2";

// ?1 id_info, ?2 id_year, ?3 the fertilizer's id. The farm register row joins without its own
// condition; the inner join of the list row ties it to the farm and its selected year.
const char* const kMineralBalance =
    "select d.id, d.name,  sum(d.col_naw_mineral_tn) col_tn_out, d.col_tn, case when (d.col_tn - "
    "sum(d.col_naw_mineral_tn)) is null then d.col_tn else (d.col_tn - sum(d.col_naw_mineral_tn)) end as Saldo  "
    "from (select t_ln.id, t_ln.name, round(t_nm.col_naw_mineral_tn_ga * t_pn.pow_h, 2) as col_naw_mineral_tn, "
    "t_ln.col as col_tn from t_plan_nawozovy t_pn left join t_plan_nawozovy_mineral_detail t_nm on "
    "t_nm.id_plan_nawozovy = t_pn.id  join t_list_mineral_nitr_fert t_ln on t_ln.id = t_nm.id_naw_mineral and "
    "(t_i.id = t_ln.id_info and t_i.id_year = t_ln.id_year) left join t_info t_i where t_pn.id_info = ?1 and "
    "t_pn.id_year = ?2 and t_ln.id = ?3 group by t_nm.id) d group by d.name, d.col_tn ";

const char* const kMineralBalanceUpdate =
    "UPDATE t_list_mineral_nitr_fert SET  col_inv = CAST(?1 AS REAL), saldo = CAST(?2 AS REAL) WHERE id =?3 and "
    "id_info =?4 and id_year =?5";

// Same as the natural saldo without contracts: col 50 and col_inv 47.5 give saldo 2.5 and
// proc_saldo 95.0.
const char* const kMineralSaldo =
    "UPDATE t_list_mineral_nitr_fert SET saldo = round(col - col_inv, 2), proc_saldo = round((col_inv / col) * "
    "100 , 1) WHERE id_info =?1 and id_year =?2";

} // namespace

void computeNaturalBalance(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t idNatural)
{
    // Only the first row is read. The plan part multiplies each per-area quantity by pow_h, rounds
    // it to 2 places and sums it; contracts give col_p; Saldo is col_tn minus both, with a missing
    // sum counted as 0. For example, col_tn 100, used 30.5 and contracts 20 give 49.5.
    std::string used = "0", contracts = "0", saldo = "0";
    const db::Rows rows = detail::query(db, kNaturalBalance, {idInfo, idYear, idNatural});
    if (!rows.empty()) {
        used = decimal2Of(rows.front().at("col_tn_out"));
        contracts = decimal2Of(rows.front().at("col_p"));
        saldo = decimal2Of(rows.front().at("Saldo"));
    }
    detail::exec(db, kNaturalBalanceUpdate, {literal(used), literal(contracts), literal(saldo), idNatural, idInfo, idYear});
}

void computeMineralBalance(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t idMineral)
{
    // Saldo is the list's col minus the summed rounded plan usage, or col alone when that
    // difference is null; without a row both figures stay "0".
    std::string used = "0", saldo = "0";
    const db::Rows rows = detail::query(db, kMineralBalance, {idInfo, idYear, idMineral});
    if (!rows.empty()) {
        used = decimal2Of(rows.front().at("col_tn_out"));
        saldo = decimal2Of(rows.front().at("Saldo"));
    }
    detail::exec(db, kMineralBalanceUpdate, {literal(used), literal(saldo), idMineral, idInfo, idYear});
}

void updateNaturalSaldo(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    detail::exec(db, kNaturalSaldo, {idInfo, idYear});
}

void updateMineralSaldo(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    detail::exec(db, kMineralSaldo, {idInfo, idYear});
}

BalanceColour saldoColour(const db::Value& saldo)
{
    // A null saldo is Normal, and so is zero; only a negative value turns Red.
    if (!db::isNull(saldo) && db::toNumber(saldo) < 0)
        return BalanceColour::Red;
    return BalanceColour::Normal;
}

BalanceColour procSaldoColour(const db::Value& procSaldo)
{
    // Green only from 95 to 105 inclusive: 105 is Green, while 94.9 and 105.1 are Red; this
    // function never returns Normal.
    const double value = db::toNumber(procSaldo);
    if (value >= 95 && value <= 105)
        return BalanceColour::Green;
    return BalanceColour::Red;
}

} // namespace azotrix::plan
