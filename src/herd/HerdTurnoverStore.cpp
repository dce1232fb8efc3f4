/*
 * Reads and writes the animal-type catalogue and herd turnover rows through db::Database with
 * positional parameters. typeFromRow and herdFromRow map result rows to structs, while kTypeSelect
 * and kHerdColumns fix the column lists. saveHerdRow builds its insert or update SQL from
 * kHerdColumns, so its values vector must follow that list's order with id last. loadHerd attaches
 * the catalogue type to each row. loadFromPreviousYear seeds an empty farm and year from the
 * previous year's end stocks.
 */
#include "herd/HerdTurnoverStore.h"

#include "db/Error.h"

#include <string>
#include <unordered_map>

namespace azotrix::herd {
namespace {

AnimalType typeFromRow(const db::Row& r)
{
    AnimalType t;
    t.id = r.integer("id");
    t.groupId = r.integer("id_group_animal");
    t.name = r.text("name");
    t.groupName = r.text("group_animal_name");
    t.coefDJP = r.num("coef_DJP");
    t.timeP = r.num("time_p");
    t.glObProdSz = r.num("gl_ob_prod_sz");
    t.glObZaw = r.num("gl_ob_zaw");
    t.plObProdSz = r.num("pl_ob_prod_sz");
    t.plObZaw = r.num("pl_ob_zaw");
    t.plObGProdSz = r.num("pl_ob_g_prod_sz");
    t.plObGZaw = r.num("pl_ob_g_zaw");
    t.bzGpoSz = r.num("bz_gpo_sz");
    t.bzGpoZaw = r.num("bz_gpo_zaw");
    t.soOdProdSz = r.num("So_od_prod_sz");
    t.soOdZaw = r.num("So_od_zaw");
    t.gC = static_cast<int>(r.integer("G_c"));
    t.pC = static_cast<int>(r.integer("P_c"));
    t.bzC = static_cast<int>(r.integer("Bz_c"));
    t.soC = static_cast<int>(r.integer("So_c"));
    t.warKon = r.num("war_kon");
    t.wOg = static_cast<int>(r.integer("w_og"));
    t.wOp = static_cast<int>(r.integer("w_op"));
    t.wOpg = static_cast<int>(r.integer("w_opg"));
    t.wBz = static_cast<int>(r.integer("w_bz"));
    t.wSo = static_cast<int>(r.integer("w_so"));
    // A NULL coef_plita_calc becomes 1, the same value as the struct default.
    t.coefPlitaCalc = r.isNull("coef_plita_calc") ? 1.0 : r.num("coef_plita_calc");
    return t;
}

// The trailing space lets callers append an order or where clause directly. The left join keeps
// types that have no group row.
constexpr const char* kTypeSelect =
    "select t.id, t.id_group_animal, t.name, g.name as group_animal_name, t.coef_DJP, t.time_p, "
    "t.gl_ob_prod_sz, t.gl_ob_zaw, t.pl_ob_prod_sz, t.pl_ob_zaw, t.pl_ob_g_prod_sz, t.pl_ob_g_zaw, "
    "t.bz_gpo_sz, t.bz_gpo_zaw, t.So_od_prod_sz, t.So_od_zaw, t.G_c, t.P_c, t.Bz_c, t.So_c, t.war_kon, "
    "t.w_og, t.w_op, t.w_opg, t.w_bz, t.w_so, t.coef_plita_calc "
    "from t_type_animal t left join t_group_animal g on g.id = t.id_group_animal ";

// id must stay the first column. saveHerdRow drops the first four characters ("id, ") and binds id
// last, after the other 41 columns in this order.
constexpr const char* kHerdColumns =
    "id, id_info, id_year, id_type_animal, Il_mies_grup, stan_na_pocz, pr_z_ur, pr_z_przek, pr_z_zakup, "
    "pr_razem, roz_przek, roz_sprzed, roz_pad, roz_razem, stan_na_kon, przelotow, stan_sr, col_DJP, "
    "gl_ob_col_sr, pl_ob_col_sr, bz_col_sr, so_col_sr, "
    "gl_ob_prod_og, gl_ob_og_v_naw, gl_ob_sr_zaw, pl_ob_prod_og, pl_ob_og_v_naw, pl_ob_sr_zaw, "
    "pl_ob_g_prod_og, pl_ob_g_og_v_naw, pl_ob_g_sr_zaw, bz_prod_og, bz_og_v_naw, bz_sr_zaw, "
    "so_prod_og, so_og_v_naw, so_sr_zaw, w_og, w_op, w_opg, w_bz, w_so";

HerdRow herdFromRow(const db::Row& r)
{
    HerdRow h;
    h.id = r.integer("id");
    h.idInfo = r.integer("id_info");
    h.idYear = r.integer("id_year");
    // Nullable columns are read into optionals, so NULLs survive a load and save unchanged. The w
    // flags are read as plain integers.
    h.idTypeAnimal = r.optInteger("id_type_animal");
    h.ilMiesGrup = r.optNum("Il_mies_grup");
    h.stanNaPocz = r.optInteger("stan_na_pocz");
    h.prZUr = r.optInteger("pr_z_ur");
    h.prZPrzek = r.optInteger("pr_z_przek");
    h.prZZakup = r.optInteger("pr_z_zakup");
    h.prRazem = r.optInteger("pr_razem");
    h.rozPrzek = r.optInteger("roz_przek");
    h.rozSprzed = r.optInteger("roz_sprzed");
    h.rozPad = r.optInteger("roz_pad");
    h.rozRazem = r.optInteger("roz_razem");
    h.stanNaKon = r.optInteger("stan_na_kon");
    h.przelotow = r.optNum("przelotow");
    h.stanSr = r.optNum("stan_sr");
    h.colDJP = r.optNum("col_DJP");
    h.glObColSr = r.optNum("gl_ob_col_sr");
    h.plObColSr = r.optNum("pl_ob_col_sr");
    h.bzColSr = r.optNum("bz_col_sr");
    h.soColSr = r.optNum("so_col_sr");
    h.glObProdOg = r.optNum("gl_ob_prod_og");
    h.glObOgVNaw = r.optNum("gl_ob_og_v_naw");
    h.glObSrZaw = r.optNum("gl_ob_sr_zaw");
    h.plObProdOg = r.optNum("pl_ob_prod_og");
    h.plObOgVNaw = r.optNum("pl_ob_og_v_naw");
    h.plObSrZaw = r.optNum("pl_ob_sr_zaw");
    h.plObGProdOg = r.optNum("pl_ob_g_prod_og");
    h.plObGOgVNaw = r.optNum("pl_ob_g_og_v_naw");
    h.plObGSrZaw = r.optNum("pl_ob_g_sr_zaw");
    h.bzProdOg = r.optNum("bz_prod_og");
    h.bzOgVNaw = r.optNum("bz_og_v_naw");
    h.bzSrZaw = r.optNum("bz_sr_zaw");
    h.soProdOg = r.optNum("so_prod_og");
    h.soOgVNaw = r.optNum("so_og_v_naw");
    h.soSrZaw = r.optNum("so_sr_zaw");
    h.wOg = static_cast<int>(r.integer("w_og"));
    h.wOp = static_cast<int>(r.integer("w_op"));
    h.wOpg = static_cast<int>(r.integer("w_opg"));
    h.wBz = static_cast<int>(r.integer("w_bz"));
    h.wSo = static_cast<int>(r.integer("w_so"));
    return h;
}

} // namespace

std::vector<AnimalType> loadAnimalTypes(db::Database& db, TypeOrder order)
{
    std::string sql = kTypeSelect;
    // The by-name order breaks ties on id, and the other order groups types by their group, so
    // both orders are deterministic.
    sql += order == TypeOrder::ByName ? "order by t.name, t.id" : "order by t.id_group_animal, t.id";
    std::vector<AnimalType> types;
    for (const db::Row& r : db.query(sql))
        types.push_back(typeFromRow(r));
    return types;
}

std::optional<AnimalType> findAnimalType(db::Database& db, std::int64_t typeId)
{
    // Returns nothing when no type has that id.
    auto r = db.queryRow(std::string(kTypeSelect) + "where t.id = ?1", {typeId});
    if (!r)
        return std::nullopt;
    return typeFromRow(*r);
}

void saveAnimalType(db::Database& db, const AnimalType& t)
{
    // Only the name, DJP and concentration coefficients, months, the ten per-head production and
    // content values and G_c are written. P_c, Bz_c, So_c, the w flags, coef_plita_calc and the
    // group stay as stored.
    db.exec("update t_type_animal set name = ?1, coef_DJP = ?2, war_kon = ?3, time_p = ?4, "
            "gl_ob_prod_sz = ?5, gl_ob_zaw = ?6, pl_ob_prod_sz = ?7, pl_ob_zaw = ?8, pl_ob_g_prod_sz = ?9, "
            "pl_ob_g_zaw = ?10, bz_gpo_sz = ?11, bz_gpo_zaw = ?12, So_od_prod_sz = ?13, So_od_zaw = ?14, "
            "G_c = ?15 where id = ?16",
            {t.name, t.coefDJP, t.warKon, t.timeP, t.glObProdSz, t.glObZaw, t.plObProdSz, t.plObZaw,
             t.plObGProdSz, t.plObGZaw, t.bzGpoSz, t.bzGpoZaw, t.soOdProdSz, t.soOdZaw, t.gC, t.id});
}

std::vector<HerdEntry> loadHerd(db::Database& db, std::int64_t farmId, std::int64_t yearId)
{
    // The whole catalogue is loaded once and looked up by id, which avoids a query per row.
    std::unordered_map<std::int64_t, AnimalType> types;
    for (AnimalType& t : loadAnimalTypes(db))
        types.emplace(t.id, std::move(t));
    std::vector<HerdEntry> entries;
    const std::string sql = std::string("select ") + kHerdColumns
                            + " from t_obrot_stada where id_info = ?1 and id_year = ?2 "
                              "order by id_info, id_year, id_type_animal, id";
    for (const db::Row& r : db.query(sql, {farmId, yearId})) {
        HerdEntry entry{herdFromRow(r), std::nullopt};
        // A row with no type, or with a type id missing from the catalogue, gets an empty type.
        // applyEdit then computes with zeros.
        if (entry.row.idTypeAnimal) {
            auto found = types.find(*entry.row.idTypeAnimal);
            if (found != types.end())
                entry.type = found->second;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<HerdRow> loadHerdRow(db::Database& db, std::int64_t rowId)
{
    auto r = db.queryRow(std::string("select ") + kHerdColumns + " from t_obrot_stada where id = ?1", {rowId});
    if (!r)
        return std::nullopt;
    return herdFromRow(*r);
}

HerdRow newHerdRow(std::int64_t farmId, std::int64_t yearId)
{
    HerdRow row;
    row.idInfo = farmId;
    row.idYear = yearId;
    return row;
}

void saveHerdRow(db::Database& db, HerdRow& h)
{
    // The values follow kHerdColumns without id, and id comes last. Adding a column means changing
    // both lists in step.
    const std::vector<db::Param> values = {
        h.idInfo, h.idYear, h.idTypeAnimal, h.ilMiesGrup, h.stanNaPocz, h.prZUr, h.prZPrzek, h.prZZakup,
        h.prRazem, h.rozPrzek, h.rozSprzed, h.rozPad, h.rozRazem, h.stanNaKon, h.przelotow, h.stanSr,
        h.colDJP, h.glObColSr, h.plObColSr, h.bzColSr, h.soColSr, h.glObProdOg, h.glObOgVNaw, h.glObSrZaw,
        h.plObProdOg, h.plObOgVNaw, h.plObSrZaw, h.plObGProdOg, h.plObGOgVNaw, h.plObGSrZaw, h.bzProdOg,
        h.bzOgVNaw, h.bzSrZaw, h.soProdOg, h.soOgVNaw, h.soSrZaw, h.wOg, h.wOp, h.wOpg, h.wBz, h.wSo, h.id};
    // Built once on first use. It is the 41 column names after "id, ".
    static const std::string columns = std::string(kHerdColumns).substr(4); // without "id, "
    if (h.id == 0) {
        std::string sql = "insert into t_obrot_stada (" + columns + ") values (";
        // Produces "?1, ?2, ..., ?41": one placeholder per value except the trailing id. The id
        // itself is excluded because the database assigns it.
        for (size_t i = 1; i < values.size(); ++i)
            sql += (i > 1 ? ", ?" : "?") + std::to_string(i);
        sql += ")";
        db.exec(sql, std::vector<db::Param>(values.begin(), values.end() - 1));
        // Storing the new key makes the next save of the same struct take the update path.
        h.id = db.lastInsertId();
        return;
    }
    std::string sql = "update t_obrot_stada set ";
    size_t index = 1, start = 0;
    // Splits the column list on commas and trims leading spaces, giving "id_info = ?1, ..., w_so =
    // ?41". index then reaches 42, the position of h.id in values.
    while (start < columns.size()) {
        size_t comma = columns.find(',', start);
        std::string name = columns.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        while (!name.empty() && name.front() == ' ')
            name.erase(name.begin());
        sql += (index > 1 ? ", " : "") + name + " = ?" + std::to_string(index);
        ++index;
        start = comma == std::string::npos ? columns.size() : comma + 1;
    }
    sql += " where id = ?" + std::to_string(index);
    db.exec(sql, values);
}

void deleteHerdRow(db::Database& db, std::int64_t rowId)
{
    db.exec("delete from t_obrot_stada where id = ?1", {rowId});
}

bool simplifiedMode(db::Database& db, std::int64_t farmId)
{
    // Any non-zero Ob_s_view turns simplified mode on.
    return db::toInteger(db.scalar("select Ob_s_view from t_info where id = ?1", {farmId})) != 0;
}

int loadFromPreviousYear(db::Database& db, std::int64_t farmId, std::int64_t yearId)
{
    // Refuses to copy into a farm and year that already has rows, so rows are never duplicated.
    if (db::toInteger(db.scalar("select count(*) from t_obrot_stada where id_info = ?1 and id_year = ?2",
                                {farmId, yearId}))
        > 0)
        throw Error::rule(kLoadPreviousYearRefused);
    auto yearText = db.queryRow("select year from t_year where id = ?1", {yearId});
    if (!yearText)
        return 0;
    long long year = 0;
    try {
        size_t used = 0;
        const std::string text = yearText->text("year");
        // The year text must parse in full as an integer. If text is left over or parsing fails,
        // the function returns 0 and copies nothing.
        year = std::stoll(text, &used);
        if (used != text.size())
            return 0;
    } catch (const std::exception&) {
        return 0;
    }
    // The previous year is matched by the decimal text of year - 1, with no leading zeros. When
    // several years share that text, the lowest id is used.
    auto previous = db.queryRow("select id from t_year where year = ?1 order by id", {std::to_string(year - 1)});
    if (!previous)
        return 0;
    // Each of the farm's previous-year rows yields a new row with the same type and months and a
    // start stock equal to its old end stock. The totals, throughput, average stock and production
    // stay NULL until the row is recalculated.
    db.exec("insert into t_obrot_stada (id_info, id_year, id_type_animal, Il_mies_grup, stan_na_pocz) "
            "select ?1, ?2, t.id_type_animal, t.Il_mies_grup, t.stan_na_kon from t_obrot_stada t "
            "where t.id_year = ?3 and t.id_info = ?1",
            {farmId, yearId, previous->integer("id")});
    // Returns the number of rows the insert added, which is 0 when the previous year had none for
    // this farm.
    return db.changes();
}

} // namespace azotrix::herd
