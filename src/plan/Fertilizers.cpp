/*
 * Manages a farm's mineral and natural fertilizer lists for one economic year: reading rows into
 * forms, filling forms from the shared catalogues, checking and saving entries, and offering
 * picklists for the dose forms. Mineral entries are keyed by id; natural entries have a row key
 * id_1 and a kind code id, which doses and balances refer to, and new kind codes come from
 * newCatalogueKey. Saves run inside a Recalculation that rebalances the saved fertilizer on
 * commit, while catalogue additions and mineral deletion use their own db::Transaction. For
 * natural entries save_nn derives J, W and col_azot itself from the other fields.
 */
#include "plan/Fertilizers.h"

#include "db/Error.h"
#include "db/Numbers.h"
#include "plan/Recalculation.h"

#include <random>

namespace azotrix::plan {
namespace {

// Balance columns are read as last computed; empty numbers stay empty instead of becoming 0.
MineralFertilizer readMineral(const db::Row& r)
{
    MineralFertilizer f;
    f.id = r.integer("id");
    f.id_info = r.integer("id_info");
    f.id_year = r.integer("id_year");
    f.Name = r.text("Name");
    f.N = r.optNum("N");
    f.P2O5 = r.optNum("P2O5");
    f.K20 = r.optNum("K20");
    f.Mg = r.optNum("Mg");
    f.CaO = r.optNum("CaO");
    f.col = r.optNum("col");
    f.price = r.optNum("price");
    f.data_buy = r.text("data_buy");
    f.saller_name = r.text("saller_name");
    f.col_inv = r.optNum("col_inv");
    f.saldo = r.optNum("saldo");
    f.Proc_saldo = r.optNum("Proc_saldo");
    return f;
}

// id is optional because a row may lack a kind code; chk_zakup and chk_add are true only for the
// value 1.
NaturalFertilizer readNatural(const db::Row& r)
{
    NaturalFertilizer f;
    f.id_1 = r.integer("id_1");
    f.id = r.optInteger("id");
    f.id_info = r.integer("id_info");
    f.id_year = r.integer("id_year");
    f.name = r.text("name");
    f.col_natural = r.optNum("col_natural");
    f.col_Azot_tn = r.optNum("col_Azot_tn");
    f.col_K2O = r.optNum("col_K2O");
    f.col_Mg = r.optNum("col_Mg");
    f.col_P2O5 = r.optNum("col_P2O5");
    f.col_CaO = r.optNum("col_CaO");
    f.chk_zakup = r.integer("chk_zakup") == 1;
    f.id_term = r.optInteger("id_term");
    f.id_type = r.optInteger("id_type");
    f.id_natural_fert = r.optInteger("id_natural_fert");
    f.id_group_ob_przed = r.optInteger("id_group_ob_przed");
    f.J = r.optNum("J");
    f.W = r.optNum("W");
    f.col_azot = r.optNum("col_azot");
    f.chk_add = r.integer("chk_add") == 1;
    f.col_inv = r.optNum("col_inv");
    f.col_p = r.optNum("col_p");
    f.saldo = r.optNum("saldo");
    f.Proc_saldo = r.optNum("Proc_saldo");
    return f;
}

// Each query must return columns named id, name and saldo and take the farm as ?1 and the year as
// ?2.
std::vector<FertilizerChoice> choices(db::Database& db, const char* sql, std::int64_t idInfo, std::int64_t idYear)
{
    std::vector<FertilizerChoice> list;
    for (const db::Row& r : db.query(sql, {idInfo, idYear}))
        list.push_back({r.integer("id"), r.text("name"), r.optNum("saldo")});
    return list;
}

} // namespace

// ---- mineral ------------------------------------------------------------------------------------

std::vector<MineralFertilizer> listMineralFertilizers(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    std::vector<MineralFertilizer> list;
    // Only the given farm and year, in id order.
    for (const db::Row& r : db.query("select * from t_list_mineral_nitr_fert where id_info = ?1 and id_year = ?2 "
                                     "order by id",
                                     {idInfo, idYear}))
        list.push_back(readMineral(r));
    return list;
}

std::optional<MineralFertilizer> loadMineralFertilizer(db::Database& db, std::int64_t id)
{
    auto r = db.queryRow("select * from t_list_mineral_nitr_fert where id = ?1", {id});
    if (!r)
        return std::nullopt;
    return readMineral(*r);
}

// Nothing is read or stored; id 0 makes save_nm insert the entry.
MineralFertilizer add_nm(std::int64_t idInfo, std::int64_t idYear)
{
    MineralFertilizer f;
    f.id_info = idInfo;
    f.id_year = idYear;
    return f;
}

std::vector<CatalogueEntry> mineralCatalogue(db::Database& db)
{
    std::vector<CatalogueEntry> list;
    // Sorted by name with id as tie-break, so equal names keep a stable order.
    for (const db::Row& r : db.query("select id, Name from t_list_mineral_sprav order by Name, id"))
        list.push_back({r.integer("id"), r.text("Name")});
    return list;
}

// An unknown catalogue id leaves the form unchanged; only the name and nutrient contents are
// copied, while quantity, price, date and seller stay as entered.
void pickMineralCatalogue(db::Database& db, std::int64_t idCatalogue, MineralFertilizer& f)
{
    auto r = db.queryRow("select * from t_list_mineral_sprav where id = ?1", {idCatalogue});
    if (!r)
        return;
    f.Name = r->text("Name");
    f.N = r->optNum("N");
    f.K20 = r->optNum("K20");
    f.P2O5 = r->optNum("P2O5");
    f.Mg = r->optNum("Mg");
    f.CaO = r->optNum("CaO");
}

MineralSaveResult save_nm(db::Database& db, const MineralFertilizer& f)
{
    Recalculation work(db);
    MineralSaveResult result;
    if (f.id == 0) {
        // A new entry starts with col_inv 0 and saldo equal to the bought quantity, because ?9
        // (col) is bound twice; an empty CaO is stored as 0. Example: col 500 gives saldo 500
        // until the balance runs.
        db.exec("insert into t_list_mineral_nitr_fert (id_info, id_year, Name, N, P2O5, K20, Mg, CaO, col, price, "
                "data_buy, saller_name, col_inv, saldo) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, 0, "
                "?9)",
                {f.id_info, f.id_year, f.Name, f.N, f.P2O5, f.K20, f.Mg, f.CaO.value_or(0), f.col, f.price,
                 f.data_buy, f.saller_name});
        result.id = db.lastInsertId();
        // The name is compared as a bound value, so a name with a double quote cannot change the
        // statement.
        result.askAddToCatalogue =
            !db.queryRow("select id from t_list_mineral_sprav where name = ?1", {f.Name}).has_value();
    } else {
        // Farm, year and balance columns keep their stored values; CaO is written as given, empty
        // included.
        db.exec("update t_list_mineral_nitr_fert set Name = ?1, N = ?2, P2O5 = ?3, K20 = ?4, Mg = ?5, CaO = ?6, "
                "col = ?7, price = ?8, data_buy = ?9, saller_name = ?10 where id = ?11",
                {f.Name, f.N, f.P2O5, f.K20, f.Mg, f.CaO, f.col, f.price, f.data_buy, f.saller_name, f.id});
        result.id = f.id;
    }
    // Farm and year are read back from the stored row, so an edit balances the row's own farm and
    // year rather than those in the form.
    const auto scope = db.queryRow("select id_info, id_year from t_list_mineral_nitr_fert where id = ?1", {result.id});
    if (scope)
        work.mineralFertilizer(scope->integer("id_info"), scope->integer("id_year"), result.id);
    // The report of commit is not passed on; the result carries only the id and the catalogue
    // offer.
    work.commit();
    return result;
}

void addMineralToCatalogue(db::Database& db, const MineralFertilizer& f)
{
    db::Transaction tx(db);
    // Empty nutrient contents become 0 in the catalogue.
    db.exec("insert into t_list_mineral_sprav (name, N, K20, P2O5, Mg, CaO) values (?1, ?2, ?3, ?4, ?5, ?6)",
            {f.Name, f.N.value_or(0), f.K20.value_or(0), f.P2O5.value_or(0), f.Mg.value_or(0), f.CaO.value_or(0)});
    tx.commit();
}

void delete_nm(db::Database& db, std::int64_t idMineral)
{
    db::Transaction tx(db);
    // One row per parcel of the farm's selected economic year that has a dose of this fertilizer;
    // any row blocks the delete.
    const db::Rows inUse = db.query(
        "select id from (select t_nm.id from t_plan_nawozovy_mineral_detail t_nm left join t_plan_nawozovy t_pn on "
        "t_nm.id_plan_nawozovy = t_pn.id left join t_info t_i  where t_i.id = t_pn.id_info and t_i.id_year = "
        "t_pn.id_year and t_nm.id_naw_mineral = ?1 group by t_pn.id)",
        {idMineral});
    // The throw comes before the delete and the transaction is never committed, so nothing
    // changes.
    if (!inUse.empty())
        throw Error::rule(kMineralInUseMessage);
    db.exec("delete from t_list_mineral_nitr_fert where id = ?1", {idMineral});
    tx.commit();
}

// ---- natural ------------------------------------------------------------------------------------

std::optional<NaturalFertilizer> loadNaturalFertilizer(db::Database& db, std::int64_t id_1)
{
    // Looks up by the row key id_1, not by the kind code that doses use.
    auto r = db.queryRow("select * from t_list_natural where id_1 = ?1", {id_1});
    if (!r)
        return std::nullopt;
    return readNatural(*r);
}

NaturalFertilizer newNaturalFertilizer(std::int64_t idInfo, std::int64_t idYear)
{
    NaturalFertilizer f;
    f.id_info = idInfo;
    f.id_year = idYear;
    return f;
}

// Ordered by id, unlike the mineral catalogue, which is sorted by name.
std::vector<CatalogueEntry> naturalCatalogue(db::Database& db)
{
    std::vector<CatalogueEntry> list;
    for (const db::Row& r : db.query("select id, name from t_list_natural_sprav order by id"))
        list.push_back({r.integer("id"), r.text("name")});
    return list;
}

// Prefixes the digit 9 to a number from 0 to 59999, so 123 gives 9123 and 59999 gives 959999, and
// returns the first key that no natural entry of the same farm and year uses as its kind code. A
// supplied random function replaces the engine, which is seeded once per process. After 1000 taken
// draws the last drawn key is returned.
std::int64_t newCatalogueKey(db::Database& db, std::int64_t idInfo, std::int64_t idYear,
                             const std::function<int()>& random)
{
    static std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<int> distribution(0, 59999);
    std::int64_t key = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const int drawn = random ? random() : distribution(engine);
        key = std::stoll("9" + std::to_string(drawn));
        if (!db.queryRow("select id_1 from t_list_natural where id = ?1 and id_info = ?2 and id_year = ?3",
                         {key, idInfo, idYear}))
            return key;
    }
    return key;
}

void pickNaturalCatalogue(db::Database& db, std::int64_t idCatalogue, NaturalFertilizer& f,
                          const std::function<int()>& random)
{
    auto r = db.queryRow("select * from t_list_natural_sprav where id = ?1", {idCatalogue});
    if (!r)
        return;
    // An existing entry that already has a kind code keeps it, so its doses still match; a new
    // entry or one without a code gets a fresh key.
    if (f.id_1 == 0 || !f.id)
        f.id = newCatalogueKey(db, f.id_info, f.id_year, random);
    f.id_natural_fert = r->optInteger("id_natural_fert");
    f.id_term = r->optInteger("id_term");
    f.id_type = r->optInteger("id_type");
    f.id_group_ob_przed = r->optInteger("id_group_ob_przed");
    f.name = r->text("name");
    // Catalogue columns N, K2O, P, MgO and Ca map to col_Azot_tn, col_K2O, col_P2O5, col_Mg and
    // col_CaO; the quantity col_natural is left alone.
    f.col_Azot_tn = r->optNum("N");
    f.col_K2O = r->optNum("K2O");
    f.col_P2O5 = r->optNum("P");
    f.col_Mg = r->optNum("MgO");
    f.col_CaO = r->optNum("Ca");
}

void proposeMissingChoices(db::Database& db, NaturalFertilizer& f)
{
    // Both empty and 0 count as not chosen.
    auto missing = [](const std::optional<std::int64_t>& v) { return !v || *v == 0; };
    // Nothing is looked up when there is no kind code or when term and type are both already
    // chosen.
    if (!f.id || (!missing(f.id_term) && !missing(f.id_type)))
        return;
    // The kind code is used as the catalogue id for this lookup.
    auto r = db.queryRow("select id_term, id_type from t_list_natural_sprav where id = ?1", {*f.id});
    if (!r)
        return;
    for (auto [target, column] : {std::pair{&f.id_term, "id_term"}, std::pair{&f.id_type, "id_type"}}) {
        const auto proposed = r->optInteger(column);
        // A choice is filled only when the form lacks it and the catalogue offers a nonzero value,
        // so a choice already made is never overwritten.
        if (missing(*target) && !missing(proposed))
            *target = proposed;
    }
}

std::vector<std::string> missingNaturalFertilizerFields(const NaturalFertilizer& f)
{
    std::vector<std::string> missing;
    auto need = [&](bool given, const char* caption) {
        if (!given)
            missing.emplace_back(caption);
    };
    // Quantity and nitrogen content count as missing when empty or 0; the four choices count as
    // given whenever present, even as 0. Captions come in this order.
    need(f.col_natural && *f.col_natural != 0, "Ilość t");
    need(f.col_Azot_tn && *f.col_Azot_tn != 0, "Zawartość kgN/t");
    need(f.id_term.has_value(), "Stan i rok stosowania");
    need(f.id_type.has_value(), "Stałe / płynne");
    need(f.id_natural_fert.has_value(), "Rodzaje nawozów i odpadów organicznych");
    need(f.id_group_ob_przed.has_value(), "Źródła nawozów");
    return missing;
}

bool naturalFertilizerComplete(const NaturalFertilizer& f) { return missingNaturalFertilizerFields(f).empty(); }

void applyNitrogenEfficiency(db::Database& db, NaturalFertilizer& f)
{
    // Without a term or a kind, J and W keep their current values; the same holds below for an
    // unmapped kind or a term with no row.
    if (!f.id_term || !f.id_natural_fert)
        return;
    const char* suffix = nullptr;
    // The kind picks the column suffix in t_nitr_fert_by_time and the term picks its row: kind 13
    // with term 2 reads term_autumn_Gn and term_spring_Gn from row id 2.
    switch (*f.id_natural_fert) {
    case 11: case 12: suffix = "Ob"; break;
    case 13: suffix = "Gn"; break;
    case 14: case 15: case 16: suffix = "G_P_Od"; break;
    case 17: suffix = "Fr_s"; break;
    case 18: suffix = "Fr_c"; break;
    case 19: suffix = "I"; break;
    default: return;
    }
    auto r = db.queryRow("select * from t_nitr_fert_by_time where id = ?1", {*f.id_term});
    if (!r)
        return;
    f.J = r->optNum(std::string("term_autumn_") + suffix);
    f.W = r->optNum(std::string("term_spring_") + suffix);
}

NaturalSaveResult save_nn(db::Database& db, NaturalFertilizer f)
{
    Recalculation work(db);
    applyNitrogenEfficiency(db, f);
    // col_azot is quantity times content rounded to 2 places, empty counting as 0: 20 t x 5.5
    // kgN/t gives 110.
    f.col_azot = db::roundHalfAway(f.col_natural.value_or(0) * f.col_Azot_tn.value_or(0), 2);
    NaturalSaveResult result;
    const bool isNew = f.id_1 == 0;
    // A new entry gets a kind code if it has none, starts with saldo equal to its quantity and is
    // marked chk_add.
    if (isNew) {
        if (!f.id)
            f.id = newCatalogueKey(db, f.id_info, f.id_year);
        f.saldo = f.col_natural;
        f.chk_add = true;
    }
    // Empty CaO, term and type are stored as 0, so after a save they read back as present; insert
    // appends saldo and update appends id_1, each as ?20 after these 19 values.
    const std::vector<db::Param> values{
        *f.id,        f.id_info,           f.id_year, f.name,    f.col_natural,  f.col_Azot_tn,  f.col_azot,
        f.J,          f.W,                 f.col_P2O5, f.col_K2O, f.col_Mg,      f.col_CaO.value_or(0),
        f.id_natural_fert, f.id_group_ob_przed, f.id_term.value_or(0), f.id_type.value_or(0), f.chk_zakup ? 1 : 0,
        f.chk_add ? 1 : 0};
    if (isNew) {
        std::vector<db::Param> insert = values;
        insert.emplace_back(f.saldo);
        db.exec("insert into t_list_natural (id, id_info, id_year, name, col_natural, col_Azot_tn, col_azot, J, W, "
                "col_P2O5, col_K2O, col_Mg, col_CaO, id_natural_fert, id_group_ob_przed, id_term, id_type, chk_zakup, "
                "chk_add, saldo) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, "
                "?18, ?19, ?20)",
                insert);
        result.id_1 = db.lastInsertId();
    } else {
        std::vector<db::Param> update = values;
        update.emplace_back(f.id_1);
        // The update leaves saldo as stored and can change the kind code id; the balance below
        // runs for the code in the form.
        db.exec("update t_list_natural set id = ?1, id_info = ?2, id_year = ?3, name = ?4, col_natural = ?5, "
                "col_Azot_tn = ?6, col_azot = ?7, J = ?8, W = ?9, col_P2O5 = ?10, col_K2O = ?11, col_Mg = ?12, "
                "col_CaO = ?13, id_natural_fert = ?14, id_group_ob_przed = ?15, id_term = ?16, id_type = ?17, "
                "chk_zakup = ?18, chk_add = ?19 where id_1 = ?20",
                update);
        result.id_1 = f.id_1;
        // Only the edit branch sets askRecalcRegister.
        result.askRecalcRegister = true;
    }
    result.id = *f.id;
    // Balancing uses the kind code, the key doses refer to; the report of commit is dropped.
    work.naturalFertilizer(f.id_info, f.id_year, *f.id);
    work.commit();
    return result;
}

std::vector<FertilizerChoice> naturalChoices(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    // For natural choices id is the kind code, the value a dose stores in id_naw_natural.
    return choices(db, "select id, name, saldo from t_list_natural where id_info = ?1 and id_year = ?2 order by id",
                   idInfo, idYear);
}

std::vector<FertilizerChoice> mineralChoices(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    // Name is aliased to name so the shared helper reads the same column for both lists.
    return choices(db,
                   "select id, Name as name, saldo from t_list_mineral_nitr_fert where id_info = ?1 and id_year = ?2 "
                   "order by id",
                   idInfo, idYear);
}

std::vector<FertilizerChoice> manureChoices(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    // Same as naturalChoices, limited to entries whose id_group_ob_przed is 3.
    return choices(db,
                   "select id, name, saldo from t_list_natural where id_info = ?1 and id_year = ?2 and "
                   "id_group_ob_przed = 3 order by id",
                   idInfo, idYear);
}

} // namespace azotrix::plan
