/*
 * Computes per farm and year a set of storage results from herd rows and the questionnaire answers
 * stored in t_plita_obornika. loadStorageRow reads the answers, paramsFromRow turns them into
 * PlitaParams of flags and whole numbers, computePlita runs one SQL statement and rounds its
 * columns, and recalcPlita writes the results into the farm-year row inside a transaction.
 * saveAndRecalculate and recalculateStored wrap saving the inputs and recalculating in one outer
 * transaction. The height W divides two result columns, so a missing or zero height throws
 * Error::rule before any query.
 */
#include "storage/StorageCapacity.h"

#include "db/Error.h"
#include "db/Numbers.h"
#include "db/FarmYear.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace azotrix::storage {
namespace {

// Input columns for loadStorageRow; resultsSelectList appends the result columns after W.
constexpr const char* kInputColumns =
    "id, id_info, id_year, chk_1, chk_2, chk_3, chk_4, chk_5, chk_6, chk_7, chk_8, chk_9, chk_10, "
    "G2, G3, H1, H3, U1, U2, U3, W";

// A check box enters the statement as "N = 1": only a stored 1 is ticked. Values outside int are
// clamped, never wrapped, so a large stored number cannot turn into 1.
int flag(const std::optional<std::int64_t>& value)
{
    // A missing value counts as 0; for example 4294967297 clamps to the int maximum instead of
    // wrapping to 1.
    return static_cast<int>(std::clamp<std::int64_t>(value.value_or(0), std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Each name is prefixed with ", " so the list follows kInputColumns directly.
std::string resultsSelectList()
{
    std::string list;
    for (int i = 0; i < kResultCount; ++i)
        list += ", " + resultColumn(i);
    return list;
}

StorageRow rowFromQuery(const db::Row& r)
{
    StorageRow row;
    row.id = r.integer("id");
    row.idInfo = r.integer("id_info");
    row.idYear = r.integer("id_year");
    row.chk1 = r.optInteger("chk_1");
    row.chk2 = r.optInteger("chk_2");
    row.chk3 = r.optInteger("chk_3");
    row.chk4 = r.optInteger("chk_4");
    row.chk5 = r.optInteger("chk_5");
    row.chk6 = r.optInteger("chk_6");
    row.chk7 = r.optInteger("chk_7");
    row.chk8 = r.optInteger("chk_8");
    row.chk9 = r.optInteger("chk_9");
    row.chk10 = r.optInteger("chk_10");
    row.g2 = r.optNum("G2");
    row.g3 = r.optNum("G3");
    row.h1 = r.optNum("H1");
    row.h3 = r.optNum("H3");
    row.u1 = r.optNum("U1");
    row.u2 = r.optNum("U2");
    row.u3 = r.optNum("U3");
    row.w = r.optNum("W");
    // Reads every result column by resultColumn, so the index order matches results and the update
    // in recalcPlita.
    for (int i = 0; i < kResultCount; ++i)
        row.results[static_cast<size_t>(i)] = r.num(resultColumn(i));
    return row;
}

} // namespace

std::string resultColumn(int index)
{
    // Index 0 gives "X1_1", index 14 "X1_15" and index 15 "X_16".
    return index < 15 ? "X1_" + std::to_string(index + 1) : "X_" + std::to_string(index + 1);
}

long long wholeNumber(std::optional<double> value)
{
    // A missing, infinite or NaN value becomes 0.
    if (!value || !std::isfinite(*value))
        return 0;
    // nearbyint rounds halves to even in the default rounding mode.
    const double rounded = std::nearbyint(*value);
    // Values beyond 1e15 in magnitude clamp to ±1e15, keeping the cast to long long in range;
    // otherwise 2.5 gives 2 and 3.5 gives 4.
    if (std::fabs(rounded) > 1e15)
        return rounded < 0 ? -1000000000000000LL : 1000000000000000LL;
    return static_cast<long long>(rounded);
}

// chk3, chk8 and chk10 are not copied; W stays fractional while the other measurements become
// whole numbers.
PlitaParams paramsFromRow(const StorageRow& row)
{
    PlitaParams p;
    p.chk1 = flag(row.chk1);
    p.chk2 = flag(row.chk2);
    p.chk4 = flag(row.chk4);
    p.chk5 = flag(row.chk5);
    p.chk6 = flag(row.chk6);
    p.chk7 = flag(row.chk7);
    p.chk9 = flag(row.chk9);
    p.g2 = wholeNumber(row.g2);
    p.g3 = wholeNumber(row.g3);
    p.h1 = wholeNumber(row.h1);
    p.h3 = wholeNumber(row.h3);
    p.u1 = wholeNumber(row.u1);
    p.u2 = wholeNumber(row.u2);
    p.u3 = wholeNumber(row.u3);
    p.w = row.w.value_or(0);
    return p;
}

bool heightRejected(std::optional<double> height)
{
    // A height that formats as "0" at two decimals is treated like a missing one.
    return !height || db::formatDecimal2(*height) == "0";
}

namespace {

// The questionnaire's answers and the farm as the statement's values, in the order of its ?N.
std::vector<db::Param> plitaValues(std::int64_t farmId, std::int64_t yearId, const PlitaParams& p)
{
    // The height takes part at two decimals, as typed into the form.
    const double w = db::parseDecimal(db::formatDecimal2(p.w)).value_or(0.0);
    // The order fixes the placeholders: ?1 is chk9, ?2 to ?7 are chk1, chk2, chk4 to chk7, ?8 to
    // ?15 the measurements with W as ?12, ?16 the year and ?17 the farm.
    return {p.chk9, p.chk1, p.chk2, p.chk4, p.chk5, p.chk6, p.chk7, p.g2,   p.g3,
            p.h1,   p.h3,   w,      p.u1,   p.u2,   p.u3,   yearId, farmId};
}

// Nests three selects: the innermost joins each herd row to its animal type, group and container
// coefficients and applies the flags, where 1 picks a table coefficient and anything else gives 1.
// The middle one computes X1 to X3 per row and keeps rows where any is positive, the aggregate
// sums them into one row, and the outer one derives X1_1 to X3_3, dividing by W in X2_1 and X3_1.
std::string plitaText()
{
    const std::vector<std::string> lines = {
        // Totals and sizes.
        "select DJP_all_ob, pow_pl_ob, DJP_all_gnka, pow_zb_gnka, DJP_bz, pow_zb_gnca, X1, X2, X3, ",
        "round( DJP_all_ob * pow_pl_ob ,2) as X1_1, ",
        "round(DJP_all_ob * pow_zb_gnka ,2) as X1_2, ",
        "round((DJP_bz) * pow_zb_gnca,2) as X1_3, ",
        "case when X1 = 0.00 then 0.00 else round((X1 * k_H1 / W),2) end as X2_1, ",
        "case when X2 = 0.00 then 0.00 else round(((X2 + k_G2) * k_H2),2) end as X2_2,  ",
        "case when X3 = 0 then 0.00 else round(((X3 + k_G3) * k_H3),2) end  as X2_3, ",
        "case when X1 = 0.00 then 0.00 else round((X1 * k_U1 * k_H1 / W),2) end as X3_1,",
        "case when X2 = 0.00 then 0.00 else round((X2 + k_G2) * k_U2 * k_H2,2) end as X3_2,",
        "case when X3 = 0 then 0.00 else round((X3 + k_G3) * k_U3 * k_H3,2) end as X3_3  ",
        "from (   ",
        // One aggregate row over the herd rows with volumes; `id` is a bare column of it.
        "select  k_G2, k_G3, k_H1, k_H2, k_H3, W, k_U1, k_U2, k_U3,  ",
        "case when id in (19,29) then (case when sum(DJP_pl_ob + DJP_gl_ob + DJP_so + DJP_bz) is null then 0.00 "
        "else sum(DJP_pl_ob + DJP_gl_ob + DJP_so +  + DJP_bz) end) ",
        "else (case when sum(DJP_pl_ob + DJP_gl_ob + DJP_so) is null then 0.00 else sum(DJP_pl_ob + DJP_gl_ob + "
        "DJP_so) end) end as DJP_all_ob,",
        "case when avg(3.5) is null then 0.00 else avg(3.5) end as pow_pl_ob, ",
        "case when id in (19,29) then (case when sum(DJP_pl_ob + DJP_gl_ob + DJP_so + DJP_bz) is null then 0.00 "
        "else sum(DJP_pl_ob + DJP_gl_ob + DJP_so +  + DJP_bz) end) ",
        "else (case when sum(DJP_pl_ob + DJP_gl_ob + DJP_so) is null then 0.00 else sum(DJP_pl_ob + DJP_gl_ob + "
        "DJP_so) end) end as DJP_all_gnka,",
        "case when avg(3.0) is null then 0.00 else avg(3.0) end as pow_zb_gnka,",
        "case when id in (19,29) then 0.00 else (case when sum(DJP_bz) is null then 0.00 else sum(DJP_bz) end) end "
        "as DJP_bz, ",
        "case when avg(10.0) is null then 0.00 else avg(10.0) end as pow_zb_gnca, ",
        "case when sum(X1) is null then 0.00 else sum(X1) end as X1, ",
        "case when sum(X2) is null then 0.00 else sum(X2) end as X2, ",
        "case when sum(X3) is null then 0.00 else sum(X3) end as X3 ",
        "from ",
        // Yearly volumes per herd row.
        "(select *,  ",
        "case when id in (19,29) then (round(coef_PO * A * D *  coef_plita_calc * (DJP_pl_ob + DJP_gl_ob + "
        "DJP_bz),2)) else (round(coef_PO * A * D *  coef_plita_calc * (DJP_pl_ob + DJP_gl_ob + DJP_so),2)) end "
        "as X1, ",
        "case when id in (19,29) then (round(coef_ZnGke * B * E * F * coef_plita_calc * ( DJP_pl_ob + DJP_gl_ob + "
        "DJP_bz),2)) else (round(coef_ZnGke * B * F * coef_plita_calc * ( DJP_pl_ob + DJP_gl_ob + DJP_so),2)) end "
        "as X2, ",
        "(round(coef_ZnGce * C * E * F *  coef_plita_calc * (DJP_bz),2)) as X3 ",
        "from (",
        // One row per herd row with its DJP per housing system and the questionnaire factors.
        "select t_ge.id as id, t_ge.name as name_group, t_te.name as name_animal, ",
        "case when ?1 = 1 and t_ge.id in (1) then t_te.coef_plita_calc else 1.0 end as coef_plita_calc, ",
        "t_cvc.coef_po, t_cvc.coef_ZnGke,t_cvc.coef_ZnGce,t_cvc.coef_ZnGke_drob,  ",
        "case when t_os.pl_ob_col_sr * t_te.coef_DJP is null then 0.00 else t_os.pl_ob_col_sr * t_te.coef_DJP end "
        "as DJP_pl_ob, ",
        "case when ?2 = 1 then case when t_os.gl_ob_col_sr * t_te.coef_DJP is null then 0.00 else "
        "t_os.gl_ob_col_sr * t_te.coef_DJP end else 0.00 end as DJP_gl_ob, ",
        "case when (t_ge.id in (1,2,3,4,5,16,17,20,21,22,28)) and ?3 = 1 then case when (t_os.so_col_sr "
        "* t_te.coef_DJP) is null then 0.00 else t_os.so_col_sr * t_te.coef_DJP end else 0.00 end as DJP_so, ",
        "case when t_os.bz_col_sr * t_te.coef_DJP is null then 0.00 else t_os.bz_col_sr * t_te.coef_DJP end as "
        "DJP_bz, ",
        "case when  ?4 = 1  then t_cvc.A else 1 end as A, ",
        "case when  ?4 = 1  then t_cvc.B else 1 end as B, ",
        "case when  ?4 = 1  then t_cvc.C else 1 end as C, ",
        "case when  ?5 = 1 and t_ge.id in (3,19,29) then t_cvc.D else 1 end as D,  ",
        "case when  ?6 = 1 then t_cvc.E else 1 end as E,  ",
        "case when  ?7 = 1 then t_cvc.F else 1 end as F,  ",
        "?8*0.15 as k_G2,  ",
        "?9*0.15 as k_G3, ",
        "1-0.5*?10/100 as k_H1,  ",
        "1 as k_H2,   ",
        "1-0.5*?11/100 as k_H3,  ",
        "?12 as W,  ",
        "1-1.0*?13/100 as k_U1, ",
        "1-1.0*?14/100 as k_U2, ",
        "1-1.0*?15/100 as k_U3 ",
        "from t_obrot_stada t_os ",
        "left join t_type_animal t_te on t_te.id = t_os.id_type_animal",
        "left join t_group_animal t_ge on t_ge.id = t_te.id_group_animal ",
        "left join t_container_volume_coef t_cvc on t_cvc.id = case when t_ge.id in (1,2) then 1 else "
        "t_ge.id_container_volume_coef end ",
        "where t_os.id_year = ?16 and t_os.id_info = ?17",
        ") where X1 >0 or X2 > 0 or X3 > 0 ))",
    };
    std::string sql;
    // Joining with newlines keeps tokens apart where a line ends without a space, as after
    // "t_os.id_type_animal".
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            sql += '\n';
        sql += lines[i];
    }
    return sql;
}

} // namespace

const std::string& plitaStatement()
{
    // Built once on first use; function-local static initialisation is thread-safe, and the
    // reference stays valid for the program's lifetime.
    static const std::string text = plitaText();
    return text;
}

StorageResults computePlita(db::Database& db, std::int64_t farmId, std::int64_t yearId, const PlitaParams& params)
{
    if (heightRejected(params.w))
        throw Error::rule(kHeightMessage);
    auto r = db.queryRow(plitaStatement(), plitaValues(farmId, yearId, params));
    StorageResults out{};
    // Without a row every result stays zero from the value-initialised out.
    if (!r)
        return out;
    // Output order differs from the select order: out[1] is DJP_all_gnka and out[3] is pow_pl_ob.
    const char* sources[15] = {"DJP_all_ob", "DJP_all_gnka", "DJP_bz", "pow_pl_ob", "pow_zb_gnka",
                               "pow_zb_gnca", "X1_1", "X1_2", "X1_3", "X2_1", "X2_2", "X2_3",
                               "X3_1", "X3_2", "X3_3"};
    for (int i = 0; i < 15; ++i)
        out[static_cast<size_t>(i)] = db::roundHalfAway(r->num(sources[i]), 2);
    // The last three entries are fractions of X3_1 to X3_3: 5/12 of the first and 6/12 of the
    // others, so X3_1 = 120 gives 50.00.
    out[15] = db::roundHalfAway(r->num("X3_1") / 12 * 5, 2);
    out[16] = db::roundHalfAway(r->num("X3_2") / 12 * 6, 2);
    out[17] = db::roundHalfAway(r->num("X3_3") / 12 * 6, 2);
    return out;
}

StorageResults recalcPlita(db::Database& db, std::int64_t farmId, std::int64_t yearId, const PlitaParams& params)
{
    db::Transaction transaction(db);
    const StorageResults results = computePlita(db, farmId, yearId, params);
    // When several rows exist, the lowest id is updated, the same row loadStorageRow returns.
    auto existing = db.queryRow("select id from t_plita_obornika where id_info = ?1 and id_year = ?2 order by id",
                                {farmId, yearId});
    std::int64_t id;
    if (existing) {
        id = existing->integer("id");
    } else {
        // A missing row is inserted bare with only farm and year, then filled by the update below.
        db.exec("insert into t_plita_obornika (id_info, id_year) values (?1, ?2)", {farmId, yearId});
        id = db.lastInsertId();
    }
    std::string sql = "update t_plita_obornika set ";
    std::vector<db::Param> values;
    for (int i = 0; i < kResultCount; ++i) {
        // Builds "X1_1 = ?1, X1_2 = ?2, …" with the row id as the last placeholder.
        sql += (i ? ", " : "") + resultColumn(i) + " = ?" + std::to_string(i + 1);
        values.emplace_back(results[static_cast<size_t>(i)]);
    }
    sql += " where id = ?" + std::to_string(kResultCount + 1);
    values.emplace_back(id);
    db.exec(sql, values);
    transaction.commit();
    return results;
}

std::optional<StorageRow> loadStorageRow(db::Database& db, std::int64_t farmId, std::int64_t yearId)
{
    auto r = db.queryRow(std::string("select ") + kInputColumns + resultsSelectList()
                             + " from t_plita_obornika where id_info = ?1 and id_year = ?2 order by id",
                         {farmId, yearId});
    if (!r)
        return std::nullopt;
    // The first row by id is taken, matching the row recalcPlita updates.
    return rowFromQuery(*r);
}

void saveStorageInputs(db::Database& db, StorageRow& row)
{
    std::vector<db::Param> values = {row.idInfo, row.idYear, row.chk1, row.chk2, row.chk3, row.chk4, row.chk5,
                                     row.chk6,   row.chk7,   row.chk8, row.chk9, row.chk10, row.g2,  row.g3,
                                     row.h1,     row.h3,     row.u1,   row.u2,   row.u3,    row.w};
    // An id of 0 means the row is not stored yet; the insert sets row.id so a later save updates
    // instead of inserting again. Results are written only by recalcPlita.
    if (row.id == 0) {
        db.exec("insert into t_plita_obornika (id_info, id_year, chk_1, chk_2, chk_3, chk_4, chk_5, chk_6, chk_7, "
                "chk_8, chk_9, chk_10, G2, G3, H1, H3, U1, U2, U3, W) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                "?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20)",
                values);
        row.id = db.lastInsertId();
        return;
    }
    // The id is the 21st value, after the twenty inputs in placeholder order.
    values.emplace_back(row.id);
    db.exec("update t_plita_obornika set id_info = ?1, id_year = ?2, chk_1 = ?3, chk_2 = ?4, chk_3 = ?5, "
            "chk_4 = ?6, chk_5 = ?7, chk_6 = ?8, chk_7 = ?9, chk_8 = ?10, chk_9 = ?11, chk_10 = ?12, G2 = ?13, "
            "G3 = ?14, H1 = ?15, H3 = ?16, U1 = ?17, U2 = ?18, U3 = ?19, W = ?20 where id = ?21",
            values);
}

bool suggestHeight(StorageRow& row)
{
    // Only a missing or exactly zero height is replaced; the return value tells the caller the row
    // changed and needs saving.
    if (row.w && *row.w != 0)
        return false;
    row.w = kSuggestedHeight;
    return true;
}

StorageResults saveAndRecalculate(db::Database& db, StorageRow& row)
{
    // The height is checked before anything is written, so a rejected height leaves the stored row
    // untouched.
    if (heightRejected(row.w))
        throw Error::rule(kHeightMessage);
    // Missing measurements are stored as 0, matching wholeNumber's treatment of nulls in the
    // parameters; check boxes stay as they are.
    for (std::optional<double>* field : {&row.g2, &row.g3, &row.h1, &row.h3, &row.u1, &row.u2, &row.u3})
        if (!*field)
            *field = 0.0;
    db::Transaction transaction(db);
    saveStorageInputs(db, row);
    row.results = recalcPlita(db, row.idInfo, row.idYear, paramsFromRow(row));
    transaction.commit();
    return row.results;
}

StorageResults recalculateStored(db::Database& db, std::int64_t farmId, std::int64_t yearId)
{
    // Runs db::requireFarmAndYear before the transaction opens.
    db::requireFarmAndYear(db, farmId, yearId);
    db::Transaction transaction(db);
    StorageRow row;
    if (auto stored = loadStorageRow(db, farmId, yearId)) {
        row = *stored;
    } else {
        row.idInfo = farmId;
        row.idYear = yearId;
    }
    // Saves when a height was suggested or the row is new, so the stored inputs carry the height
    // used for the results.
    if (suggestHeight(row) || row.id == 0)
        saveStorageInputs(db, row);
    const StorageResults results = recalcPlita(db, farmId, yearId, paramsFromRow(row));
    transaction.commit();
    return results;
}

} // namespace azotrix::storage
