/*
 * Reads, writes and deletes a farm's mineral fertilizer rows for one economic year, and keeps the
 * mineral catalogue. Every loaded row goes through readMineral, so list and single loads fill the
 * same fields. saveMineral inserts or updates in one transaction and recomputes the row's balance
 * through BalanceUpdate before the commit. deleteMineral refuses a row that a fertilizer plan of
 * the farm's selected year still uses. The catalogue either copies its contents into an edited row
 * or takes a new entry after a save asks for it.
 */
#include "fertilizers/MineralFertilizers.h"

#include "db/Error.h"
#include "fertilizers/Balances.h"
#include "fertilizers/NaturalFertilizers.h"

namespace azotrix::fertilizers {
namespace {

// The column K20 (with a zero) backs k2o. Every numeric column is read as an optional value.
MineralFertilizer readMineral(const db::Row& r)
{
    MineralFertilizer f;
    f.id = r.integer("id");
    f.idInfo = r.integer("id_info");
    f.idYear = r.integer("id_year");
    f.name = r.text("Name");
    f.n = r.optNum("N");
    f.p2o5 = r.optNum("P2O5");
    f.k2o = r.optNum("K20");
    f.mg = r.optNum("Mg");
    f.cao = r.optNum("CaO");
    f.quantity = r.optNum("col");
    f.price = r.optNum("price");
    f.dateBought = r.text("data_buy");
    f.seller = r.text("saller_name");
    f.colInv = r.optNum("col_inv");
    f.saldo = r.optNum("saldo");
    f.procSaldo = r.optNum("Proc_saldo");
    return f;
}

} // namespace

std::vector<MineralFertilizer> listMineral(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    std::vector<MineralFertilizer> list;
    for (const db::Row& r : db.query("select * from t_list_mineral_nitr_fert where id_info = ?1 and id_year = ?2 "
                                     "order by id",
                                     {idInfo, idYear}))
        list.push_back(readMineral(r));
    return list;
}

std::optional<MineralFertilizer> loadMineral(db::Database& db, std::int64_t id)
{
    auto r = db.queryRow("select * from t_list_mineral_nitr_fert where id = ?1", {id});
    if (!r)
        return std::nullopt;
    return readMineral(*r);
}

MineralFertilizer newMineral(std::int64_t idInfo, std::int64_t idYear)
{
    MineralFertilizer f;
    f.idInfo = idInfo;
    f.idYear = idYear;
    return f;
}

std::vector<CatalogueEntry> mineralCatalogue(db::Database& db)
{
    std::vector<CatalogueEntry> list;
    for (const db::Row& r : db.query("select id, Name from t_list_mineral_sprav order by Name, id"))
        list.push_back({r.integer("id"), r.text("Name")});
    return list;
}

// An unknown catalogue id leaves `f` as it was. Otherwise the name and the five contents are
// overwritten, while quantity, price, date and seller stay as typed.
void pickMineralCatalogue(db::Database& db, std::int64_t idCatalogue, MineralFertilizer& f)
{
    auto r = db.queryRow("select * from t_list_mineral_sprav where id = ?1", {idCatalogue});
    if (!r)
        return;
    f.name = r->text("Name");
    f.n = r->optNum("N");
    f.k2o = r->optNum("K20");
    f.p2o5 = r->optNum("P2O5");
    f.mg = r->optNum("Mg");
    f.cao = r->optNum("CaO");
}

MineralSaveResult saveMineral(db::Database& db, const MineralFertilizer& f)
{
    db::Transaction transaction(db);
    MineralSaveResult result;
    // ?9 is bound twice, so a new row starts with saldo equal to col and col_inv 0. Its whole
    // quantity counts as still available.
    if (f.id == 0) {
        db.exec("insert into t_list_mineral_nitr_fert (id_info, id_year, Name, N, P2O5, K20, Mg, CaO, col, price, "
                "data_buy, saller_name, col_inv, saldo) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, 0, "
                "?9)",
                {f.idInfo, f.idYear, f.name, f.n, f.p2o5, f.k2o, f.mg, f.cao.value_or(0), f.quantity, f.price,
                 f.dateBought, f.seller});
        result.id = db.lastInsertId();
        // The name is compared as a bound value, so a name with a double quote cannot change the
        // statement.
        result.askAddToCatalogue =
            !db.queryRow("select id from t_list_mineral_sprav where name = ?1", {f.name}).has_value();
    } else {
        db.exec("update t_list_mineral_nitr_fert set Name = ?1, N = ?2, P2O5 = ?3, K20 = ?4, Mg = ?5, CaO = ?6, "
                "col = ?7, price = ?8, data_buy = ?9, saller_name = ?10 where id = ?11",
                {f.name, f.n, f.p2o5, f.k2o, f.mg, f.cao, f.quantity, f.price, f.dateBought, f.seller, f.id});
        result.id = f.id;
    }
    // Farm and year are read back from the stored row rather than taken from `f`, so the balance
    // covers the scope the row is stored under. When no row matches, no balance runs.
    if (const auto scope =
            db.queryRow("select id_info, id_year from t_list_mineral_nitr_fert where id = ?1", {result.id})) {
        BalanceUpdate balances;
        balances.mineral(scope->integer("id_info"), scope->integer("id_year"), result.id);
        balances.run(db);
    }
    transaction.commit();
    return result;
}

void addMineralToCatalogue(db::Database& db, const MineralFertilizer& f)
{
    db::Transaction transaction(db);
    // Empty contents go in as 0, so a catalogue entry holds all five numbers.
    db.exec("insert into t_list_mineral_sprav (name, N, K20, P2O5, Mg, CaO) values (?1, ?2, ?3, ?4, ?5, ?6)",
            {f.name, f.n.value_or(0), f.k2o.value_or(0), f.p2o5.value_or(0), f.mg.value_or(0), f.cao.value_or(0)});
    transaction.commit();
}

void deleteMineral(db::Database& db, std::int64_t idMineral)
{
    db::Transaction transaction(db);
    // Looks for plan detail lines using this fertilizer whose plan belongs to a farm and to that
    // farm's current t_info.id_year, one result row per plan. Any hit refuses the delete before
    // anything is removed.
    const db::Rows inUse = db.query(
        "select id from (select t_nm.id from t_plan_nawozovy_mineral_detail t_nm left join t_plan_nawozovy t_pn on "
        "t_nm.id_plan_nawozovy = t_pn.id left join t_info t_i  where t_i.id = t_pn.id_info and t_i.id_year = "
        "t_pn.id_year and t_nm.id_naw_mineral = ?1 group by t_pn.id)",
        {idMineral});
    if (!inUse.empty())
        throw Error::rule(kDeleteRefused);
    db.exec("delete from t_list_mineral_nitr_fert where id = ?1", {idMineral});
    transaction.commit();
}

// Uses the same farm-and-year filter and id order as listMineral. colAzotTn is left empty for
// mineral rows.
std::vector<FertilizerChoice> mineralChoices(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    std::vector<FertilizerChoice> list;
    for (const db::Row& r :
         db.query("select id, Name as name, saldo from t_list_mineral_nitr_fert where id_info = ?1 and id_year = ?2 "
                  "order by id",
                  {idInfo, idYear}))
        list.push_back({r.integer("id"), r.text("name"), r.optNum("saldo"), std::nullopt});
    return list;
}

} // namespace azotrix::fertilizers
