/*
 * Manages a farm's natural fertilizer rows (t_list_natural) for an economic year: listing, totals,
 * loading, deleting, filling from the natural catalogue, and saving with a balance update. Each
 * row has two keys. id_1 (rowId) is the row's own key. id is the key that plan detail lines and
 * balances refer to, and a new or catalogue-picked row without one draws a random key starting
 * with 9. Callers can complete the form with proposeMissingChoices and check it with
 * missingNaturalFields. saveNatural then derives J and W from the term table, recomputes col_azot
 * and runs the balance in one transaction.
 */
#include "fertilizers/NaturalFertilizers.h"

#include "db/Error.h"
#include "db/Numbers.h"
#include "db/StatementRunner.h"
#include "fertilizers/Balances.h"

#include <random>

namespace azotrix::fertilizers {
namespace {

// This column list is shared by listNatural and loadNatural, so readNatural always finds the same
// columns. Callers append their own where clause.
const char* const kColumns =
    "select id_1, id, id_info, id_year, name, col_natural, col_azot, col_Azot_tn, J, W, id_natural_fert, "
    "id_group_ob_przed, col_P2O5, col_K2O, col_Mg, col_CaO, id_term, id_type, chk_zakup, chk_add, col_inv, col_p, "
    "saldo, Proc_saldo from t_list_natural";

NaturalFertilizer readNatural(const db::Row& row)
{
    NaturalFertilizer f;
    f.rowId = row.integer("id_1");
    f.id = row.integer("id");
    f.idInfo = row.integer("id_info");
    f.idYear = row.integer("id_year");
    f.name = row.text("name");
    f.colNatural = row.optNum("col_natural");
    f.colAzotTn = row.optNum("col_Azot_tn");
    f.colAzot = row.optNum("col_azot");
    f.j = row.optNum("J");
    f.w = row.optNum("W");
    f.idNaturalFert = row.optInteger("id_natural_fert");
    f.idGroupObPrzed = row.optInteger("id_group_ob_przed");
    f.colP2O5 = row.optNum("col_P2O5");
    f.colK2O = row.optNum("col_K2O");
    f.colMg = row.optNum("col_Mg");
    f.colCaO = row.optNum("col_CaO");
    f.idTerm = row.optInteger("id_term");
    f.idType = row.optInteger("id_type");
    // A flag is true only for a stored 1; any other value reads as false.
    f.chkZakup = row.integer("chk_zakup") == 1;
    f.chkAdd = row.integer("chk_add") == 1;
    f.colInv = row.optNum("col_inv");
    f.colP = row.optNum("col_p");
    f.saldo = row.optNum("saldo");
    f.procSaldo = row.optNum("Proc_saldo");
    return f;
}

// `sql` must bind ?1 to the farm and ?2 to the year. colAzotTn is filled only when the query
// selects col_Azot_tn, as availableNaturalChoices does.
std::vector<FertilizerChoice> choices(db::Database& db, const char* sql, std::int64_t idInfo, std::int64_t idYear)
{
    std::vector<FertilizerChoice> list;
    for (const db::Row& r : db.query(sql, {idInfo, idYear}))
        list.push_back({r.integer("id"), r.text("name"), r.optNum("saldo"),
                        r.has("col_Azot_tn") ? r.optNum("col_Azot_tn") : std::nullopt});
    return list;
}

} // namespace

std::vector<NaturalFertilizer> listNatural(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    std::vector<NaturalFertilizer> list;
    for (const auto& row : db.query(std::string(kColumns) +
                                        " where id_info = ?1 and id_year = ?2 order by id_natural_fert, id_1",
                                    {idInfo, idYear}))
        list.push_back(readNatural(row));
    return list;
}

NaturalTotals naturalTotals(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    NaturalTotals totals;
    // total() gives 0.0 rather than null when no row matches, so a farm without natural
    // fertilizers gets zero totals.
    if (auto row = db.queryRow("select total(col_natural) as q, total(col_azot) as n from t_list_natural "
                               "where id_info = ?1 and id_year = ?2",
                               {idInfo, idYear})) {
        totals.colNatural = row->num("q");
        totals.colAzot = row->num("n");
    }
    return totals;
}

std::optional<NaturalFertilizer> loadNatural(db::Database& db, std::int64_t rowId)
{
    if (auto row = db.queryRow(std::string(kColumns) + " where id_1 = ?1", {rowId}))
        return readNatural(*row);
    return std::nullopt;
}

NaturalFertilizer newNatural(std::int64_t idInfo, std::int64_t idYear)
{
    NaturalFertilizer f;
    f.idInfo = idInfo;
    f.idYear = idYear;
    return f;
}

bool naturalInUse(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t id)
{
    return db.queryRow("select t_nm.id from t_plan_nawozovy_natural_detail t_nm "
                       "join t_plan_nawozovy t_pn on t_nm.id_plan_nawozovy = t_pn.id "
                       "where t_pn.id_info = ?1 and t_pn.id_year = ?2 and t_nm.id_naw_natural = ?3 limit 1",
                       {idInfo, idYear, id})
        .has_value();
}

void deleteNatural(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t rowId)
{
    db::Transaction transaction(db);
    // The row must belong to the given farm and year. A row of another farm is reported as not
    // found and left in place.
    const auto entry = loadNatural(db, rowId);
    if (!entry || entry->idInfo != idInfo || entry->idYear != idYear)
        throw Error::notFound("Nie znaleziono nawozu naturalnego");
    // The usage check goes by the row's id key, not by id_1, and only within this farm and year.
    if (naturalInUse(db, idInfo, idYear, entry->id))
        throw Error::rule(kDeleteRefused);
    db.exec("delete from t_list_natural where id_1 = ?1", {rowId});
    transaction.commit();
}

NaturalFormChoices naturalFormChoices(db::Database& db)
{
    auto entries = [&](const char* sql) {
        std::vector<CatalogueEntry> list;
        for (const auto& row : db.query(sql))
            list.push_back({row.integer("id"), row.text("name")});
        return list;
    };
    NaturalFormChoices c;
    c.catalogue = entries("select id, name from t_list_natural_sprav order by id");
    c.terms = entries("select id, name_ist_nitr as name from t_nitr_fert_by_time order by id");
    c.naturalFerts = entries("select id, name from t_natural_fert order by id");
    c.groups = entries("select id, name from t_group_ob_przed order by id");
    // The solid and liquid types are fixed here, not read from a table.
    c.types = {{1, "Stały"}, {2, "Płynny"}};
    return c;
}

std::int64_t newCatalogueKey(db::Database& db, std::int64_t idInfo, std::int64_t idYear,
                             const std::function<int()>& random)
{
    // There is one engine per process, seeded once. A supplied `random` is used instead of it.
    static std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<int> distribution(0, 59999);
    std::int64_t key = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const int drawn = random ? random() : distribution(engine);
        // The drawn number follows a leading 9: a draw of 1234 gives 91234, and a draw of 0 gives
        // 90. The check below makes a key unique only within this farm and year.
        key = std::stoll("9" + std::to_string(drawn));
        if (!db.queryRow("select id_1 from t_list_natural where id = ?1 and id_info = ?2 and id_year = ?3",
                         {key, idInfo, idYear}))
            return key;
    }
    // When all 1000 attempts hit existing rows, the last key drawn is returned.
    return key;
}

void pickNaturalCatalogue(db::Database& db, std::int64_t idCatalogue, NaturalFertilizer& f,
                          const std::function<int()>& random)
{
    auto r = db.queryRow("select * from t_list_natural_sprav where id = ?1", {idCatalogue});
    if (!r)
        return;
    // A key is drawn only for an unsaved row or one without a key. A stored row keeps its id, so
    // plan lines that refer to it keep pointing at it.
    if (f.rowId == 0 || f.id == 0)
        f.id = newCatalogueKey(db, f.idInfo, f.idYear, random);
    f.idNaturalFert = r->optInteger("id_natural_fert");
    f.idTerm = r->optInteger("id_term");
    f.idType = r->optInteger("id_type");
    f.idGroupObPrzed = r->optInteger("id_group_ob_przed");
    f.name = r->text("name");
    // The catalogue columns have other names: N feeds kg N per tonne, P feeds P2O5, MgO feeds
    // col_Mg and Ca feeds col_CaO.
    f.colAzotTn = r->optNum("N");
    f.colK2O = r->optNum("K2O");
    f.colP2O5 = r->optNum("P");
    f.colMg = r->optNum("MgO");
    f.colCaO = r->optNum("Ca");
}

void copyNaturalContents(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t idNatural)
{
    using db::computed::decimal2Of;
    using db::computed::literal;
    // The mixed kinds get no contents copied; the function returns before any query.
    switch (idNatural) {
    case kMixedManure: case kMixedLiquidManure: case kMixedSlurry: case kMixedDroppings: case kMixedExcrement:
    case kMixedOpenSystem:
        return;
    default:
        break;
    }
    // idNatural serves both as the catalogue id and as the t_list_natural id key. Rows of the farm
    // and year whose id equals it receive that entry's contents.
    const db::Rows rows = db::computed::query(db, "select * from t_list_natural_sprav where id = ?1", {idNatural});
    if (rows.empty())
        return;
    const db::Row& row = rows.front();
    // Each content goes through decimal2Of and literal before the CAST to REAL. Rows are matched
    // by id, farm and year.
    db::computed::exec(db,
                       "UPDATE t_list_natural SET  col_K2O = CAST(?1 AS REAL), col_Mg = CAST(?2 AS REAL), col_P2O5 = "
                       "CAST(?3 AS REAL), col_CaO = CAST(?4 AS REAL) WHERE id =?5 and id_info =?6 and id_year =?7",
                       {literal(decimal2Of(row.at("K2O"))), literal(decimal2Of(row.at("MgO"))),
                        literal(decimal2Of(row.at("P"))), literal(decimal2Of(row.at("Ca"))), idNatural, idInfo,
                        idYear});
}

void proposeMissingChoices(db::Database& db, NaturalFertilizer& f)
{
    // A term or type counts as missing when it is absent or 0. A save stores 0 for an empty
    // choice.
    auto missing = [](const std::optional<std::int64_t>& v) { return !v || *v == 0; };
    // Nothing is proposed without a key, or when both choices are already set. f.id is looked up
    // directly as a catalogue id.
    if (f.id == 0 || (!missing(f.idTerm) && !missing(f.idType)))
        return;
    auto r = db.queryRow("select id_term, id_type from t_list_natural_sprav where id = ?1", {f.id});
    if (!r)
        return;
    // Only gaps are filled. A choice already made is kept, and a catalogue value of 0 is not
    // proposed.
    for (auto [target, column] : {std::pair{&f.idTerm, "id_term"}, std::pair{&f.idType, "id_type"}}) {
        const auto proposed = r->optInteger(column);
        if (missing(*target) && !missing(proposed))
            *target = proposed;
    }
}

std::vector<std::string> missingNaturalFields(const NaturalFertilizer& f)
{
    std::vector<std::string> missing;
    auto need = [&](bool given, const char* caption) {
        if (!given)
            missing.emplace_back(caption);
    };
    // Quantity and nitrogen content must be non-zero. The four choices only need to be present, so
    // a term of 0 passes here.
    need(f.colNatural && *f.colNatural != 0, "Ilość t");
    need(f.colAzotTn && *f.colAzotTn != 0, "Zawartość kgN/t");
    need(f.idTerm.has_value(), "Stan i rok stosowania");
    need(f.idType.has_value(), "Stałe / płynne");
    need(f.idNaturalFert.has_value(), "Rodzaje nawozów i odpadów organicznych");
    need(f.idGroupObPrzed.has_value(), "Źródła nawozów");
    return missing;
}

bool naturalComplete(const NaturalFertilizer& f) { return missingNaturalFields(f).empty(); }

void applyNitrogenEfficiency(db::Database& db, NaturalFertilizer& f)
{
    // Without a term or a kind, J and W keep whatever they held.
    if (!f.idTerm || !f.idNaturalFert)
        return;
    const char* suffix = nullptr;
    // The kind selects a column pair of t_nitr_fert_by_time. For example, kind 13 with term 2
    // reads term_autumn_Gn and term_spring_Gn of row 2 into J and W. Kinds outside 11 to 19 leave
    // J and W unchanged.
    switch (*f.idNaturalFert) {
    case 11: case 12: suffix = "Ob"; break;
    case 13: suffix = "Gn"; break;
    case 14: case 15: case 16: suffix = "G_P_Od"; break;
    case 17: suffix = "Fr_s"; break;
    case 18: suffix = "Fr_c"; break;
    case 19: suffix = "I"; break;
    default: return;
    }
    auto r = db.queryRow("select * from t_nitr_fert_by_time where id = ?1", {*f.idTerm});
    if (!r)
        return;
    f.j = r->optNum(std::string("term_autumn_") + suffix);
    f.w = r->optNum(std::string("term_spring_") + suffix);
}

NaturalSaveResult saveNatural(db::Database& db, NaturalFertilizer f)
{
    db::Transaction transaction(db);
    applyNitrogenEfficiency(db, f);
    // col_azot is always recomputed as quantity times kg N per tonne, rounded to two places: 30 t
    // at 5.2 kg/t gives 156. An empty quantity or content counts as 0, giving 0.
    f.colAzot = db::roundHalfAway(f.colNatural.value_or(0) * f.colAzotTn.value_or(0), 2);
    NaturalSaveResult result;
    const bool isNew = f.rowId == 0;
    if (isNew) {
        // A new row without a key gets a random one. Its saldo starts at the full quantity and
        // chk_add is set.
        if (f.id == 0)
            f.id = newCatalogueKey(db, f.idInfo, f.idYear);
        f.saldo = f.colNatural;
        f.chkAdd = true;
    }
    // The first 19 parameters are shared by insert and update, with empty CaO, term and type
    // stored as 0. The 20th is saldo for an insert and id_1 for an update, so an update does not
    // write saldo.
    std::vector<db::Param> values{f.id,          f.idInfo,         f.idYear,  f.name,    f.colNatural,
                                  f.colAzotTn,   f.colAzot,        f.j,       f.w,       f.colP2O5,
                                  f.colK2O,      f.colMg,          f.colCaO.value_or(0), f.idNaturalFert,
                                  f.idGroupObPrzed, f.idTerm.value_or(0), f.idType.value_or(0), f.chkZakup ? 1 : 0,
                                  f.chkAdd ? 1 : 0};
    if (isNew) {
        values.emplace_back(f.saldo);
        db.exec("insert into t_list_natural (id, id_info, id_year, name, col_natural, col_Azot_tn, col_azot, J, W, "
                "col_P2O5, col_K2O, col_Mg, col_CaO, id_natural_fert, id_group_ob_przed, id_term, id_type, chk_zakup, "
                "chk_add, saldo) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, "
                "?18, ?19, ?20)",
                values);
        result.rowId = db.lastInsertId();
    } else {
        values.emplace_back(f.rowId);
        db.exec("update t_list_natural set id = ?1, id_info = ?2, id_year = ?3, name = ?4, col_natural = ?5, "
                "col_Azot_tn = ?6, col_azot = ?7, J = ?8, W = ?9, col_P2O5 = ?10, col_K2O = ?11, col_Mg = ?12, "
                "col_CaO = ?13, id_natural_fert = ?14, id_group_ob_przed = ?15, id_term = ?16, id_type = ?17, "
                "chk_zakup = ?18, chk_add = ?19 where id_1 = ?20",
                values);
        result.rowId = f.rowId;
        // Only an edit of a stored row raises askRecalcRegister.
        result.askRecalcRegister = true;
    }
    result.id = f.id;
    // The balance runs for the row's id key before the commit, inside the same transaction as the
    // insert or update.
    BalanceUpdate balances;
    balances.natural(f.idInfo, f.idYear, f.id);
    balances.run(db);
    transaction.commit();
    return result;
}

std::vector<FertilizerChoice> naturalChoices(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    return choices(db, "select id, name, saldo from t_list_natural where id_info = ?1 and id_year = ?2 order by id",
                   idInfo, idYear);
}

std::vector<FertilizerChoice> manureChoices(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    // Only rows of group 3 of id_group_ob_przed are offered.
    return choices(db,
                   "select id, name, saldo from t_list_natural where id_info = ?1 and id_year = ?2 and "
                   "id_group_ob_przed = 3 order by id",
                   idInfo, idYear);
}

std::vector<FertilizerChoice> availableNaturalChoices(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    // Only rows with stock left (saldo > 0) are offered, in the same order as listNatural, each
    // with its kg N per tonne.
    return choices(db,
                   "select id, name, saldo, col_Azot_tn from t_list_natural where id_info = ?1 and id_year = ?2 "
                   "and saldo > 0 order by id_natural_fert, id_1",
                   idInfo, idYear);
}

} // namespace azotrix::fertilizers
