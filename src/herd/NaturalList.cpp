/*
 * Builds and reads a farm's natural-fertilizer list (t_list_natural) for one year.
 * Create_list_natural_client removes the generated rows and empties the scratch table
 * t_natural_calc_hl. It then inserts two fixed field operations and, for each fertilizer family,
 * either one row per animal group (insertPerGroup) or one mixed row (buildMixture), as the farm's
 * t_info flags choose. All SQL is assembled from the Kind and Mixture descriptions. buildMixture
 * fills t_natural_calc_hl with component rows, which Update_HL_smes averages into the mixed row
 * and then clears, so the two steps must run back to back. generateNatural follows the rebuild
 * with the per-entry plan recalculation.
 */
#include "herd/NaturalList.h"

#include "db/Error.h"
#include "db/Numbers.h"
#include "db/FarmYear.h"
#include "plan/Recalculation.h"
#include "plan/Requirements.h"

#include <array>
#include <cctype>

namespace azotrix::herd {
namespace {

// A herd stream that was never entered is NULL in t_obrot_stada; every rule counts it as 0.
std::string stream(const char* column) { return std::string("ifnull(t.") + column + ",0)"; }

// Left joins keep herd rows that lack a type, group or term row; groupedSelect later drops rows
// without a group, and the term table supplies the autumn and spring coefficients.
const char* const kHerdJoins =
    " from t_obrot_stada t"
    " left join t_type_animal t_ta on t_ta.id = t.id_type_animal"
    " left join t_group_animal t_ga on t_ga.id = t_ta.id_group_animal"
    " left join t_nitr_fert_by_time t_n on t_n.id = t_ga.id_term_s";

// One per-group kind of natural fertilizer.
struct Kind {
    // Text that is concatenated in SQL with the group id to form the entry's kind code.
    const char* prefix;
    const char* name;        // text before "(" + group name + ")"
    const char* quantity;    // herd production column
    const char* nitrogen;    // herd nitrogen column
    const char* condition;   // extra condition on the group, or ""
    // Stored as id_natural_fert of the per-group entry.
    int naturalFert;
    const char* autumn;      // coefficient columns of t_nitr_fert_by_time
    const char* spring;
    // Stored as id_group_ob_przed of the entry.
    int groupObPrzed;
    // Liquid manure shares component type 12 with shallow-litter manure, and open system shares 11
    // with deep-litter manure.
    int componentType;       // id_type of its rows in the component list
};

const Kind kDeep{"1100", "Obornik z obory głębokiej (", "gl_ob_prod_og", "gl_ob_og_v_naw", "", 11,
                 "term_autumn_Ob", "term_spring_Ob", 3, 11};
const Kind kShallow{"1200", "Obornik z obory płytkiej (", "pl_ob_prod_og", "pl_ob_og_v_naw", "", 12,
                    "term_autumn_Ob", "term_spring_Ob", 3, 12};
const Kind kLiquid{"1300", "Gnojówka z obory płytkiej (", "pl_ob_g_prod_og", "pl_ob_g_og_v_naw", "", 13,
                   "term_autumn_Gn", "term_spring_Gn", 5, 12};
const Kind kOpen{"2200", "Obornik z sytemu otwartego (", "so_prod_og", "so_og_v_naw", "", 11,
                 "term_autumn_Ob", "term_spring_Ob", 3, 11};
const Kind kSlurry{"1400", "Gnojowica z obory bezściółkowej (", "bz_prod_og", "bz_og_v_naw",
                   " and t_ga.chk_pom_odch = 0", 14, "term_autumn_G_P_Od", "term_spring_G_P_Od", 4, 14};
// Droppings and excrement share prefix 1500 and the bz columns; only the od_type and chk_pom_odch
// conditions separate them, while slurry requires chk_pom_odch = 0.
const Kind kDroppings{"1500", "Pomiot (", "bz_prod_og", "bz_og_v_naw",
                      " and t_ga.od_type = 3 and t_ga.chk_pom_odch = 1", 15, "term_autumn_G_P_Od",
                      "term_spring_G_P_Od", 1, 15};
const Kind kExcrement{"1500", "Odchody (", "bz_prod_og", "bz_og_v_naw",
                      " and t_ga.chk_pom_odch = 1 and t_ga.od_type in (1, 2)", 16, "term_autumn_G_P_Od",
                      "term_spring_G_P_Od", 1, 16};

// Rows of one kind grouped by animal-group name. A herd row whose animal type has no group has no
// kind code and is left out (its entry would have no id).
std::string groupedSelect(const Kind& k, const std::string& columns, bool withCoefficients)
{
    // The term join is added only when insertPerGroup needs coefficient averages; insertComponents
    // reads no coefficients.
    std::string sql = "select " + columns;
    sql += withCoefficients ? kHerdJoins
                            : " from t_obrot_stada t"
                              " left join t_type_animal t_ta on t_ta.id = t.id_type_animal"
                              " left join t_group_animal t_ga on t_ga.id = t_ta.id_group_animal";
    // NULL or zero production fails the `> 0` test, so every group row has a positive summed
    // quantity. Each condition text starts with " and" so it appends here. Example: three herd
    // rows of one group name give one entry holding their sums.
    sql += std::string(" where t.") + k.quantity + " > 0 and t.id_year = ?1 and t.id_info = ?2" + k.condition +
           " and t_ga.id is not null group by t.id_year, t_ga.name";
    return sql;
}

std::string idAndName(const Kind& k)
{
    // Example: prefix 1100, group id 7 and group name Krowy give id '11007' and the name "Obornik
    // z obory głębokiej (Krowy)".
    return std::string("'") + k.prefix + "'||t_ga.id as id, '" + k.name + "'||t_ga.name||')' as name, ";
}

void insertPerGroup(db::Database& db, const Kind& k, std::int64_t idInfo, std::int64_t idYear)
{
    const std::string q = stream(k.quantity), n = stream(k.nitrogen);
    // col_Azot_tn is summed nitrogen over summed quantity; for example, 100 t with 500 kg and 50 t
    // with 200 kg give 700 / 150 = 4.67. J and W are plain averages of the group's term
    // coefficients.
    const std::string columns = idAndName(k) + "sum(" + q + "), sum(" + n + "), t.id_year, " +
                                std::to_string(k.naturalFert) + ", round(sum(" + n + ") / sum(" + q +
                                "),2), round(avg(t_n." + k.autumn + "),2), round(avg(t_n." + k.spring + "),2), " +
                                std::to_string(k.groupObPrzed) + ", t.id_info";
    db.exec("insert into t_list_natural (id, name, col_natural, col_azot, id_year, id_natural_fert, "
            "col_Azot_tn, J, W, id_group_ob_przed, id_info) " +
                groupedSelect(k, columns, true),
            {idYear, idInfo});
}

// Writes the kind's per-group rows into the component list; returns how many.
int insertComponents(db::Database& db, const Kind& k, std::int64_t idInfo, std::int64_t idYear)
{
    const std::string q = stream(k.quantity), n = stream(k.nitrogen);
    const std::string columns = idAndName(k) + "sum(" + q + ") as tn, " + std::to_string(k.componentType) +
                                " as id_type, round(sum(" + n + ") / sum(" + q + "),2) as N";
    // Component rows carry the entry id, so Update_HL_smes can join them to t_list_natural_sprav.
    db.exec("insert into t_natural_calc_hl (id, name, col, id_type, N) " + groupedSelect(k, columns, false),
            {idYear, idInfo});
    // Returns the rows this insert added; buildMixture sums these counts to decide whether to
    // average contents.
    return db.changes();
}

// One mixed fertilizer: its total statement pieces and its component kinds.
struct Mixture {
    std::int64_t id;
    const char* name;
    int groupObPrzed;
    std::string quantity;  // per herd row
    std::string nitrogen;  // per herd row
    std::string condition; // on the herd row
    // Weighted: coefficient × quantity summed and divided by the total quantity. Otherwise the
    // coefficient of one contributing herd row (the statement's bare column).
    bool weighted;
    std::string autumn;
    std::string spring;
    std::vector<const Kind*> kinds;
};

std::vector<Mixture> manureMixtures()
{
    // Mixed manure counts deep-litter and shallow-litter production together, for both quantity
    // and nitrogen of each herd row.
    const std::string manure = stream("gl_ob_prod_og") + " + " + stream("pl_ob_prod_og");
    // The open-system mixture takes unweighted coefficients, choosing between the Ob and G_p_Od
    // column sets by group id.
    return {
        {kMixedManure, "Obornik mieszany", 3, manure, stream("gl_ob_og_v_naw") + " + " + stream("pl_ob_og_v_naw"),
         "(" + manure + ") > 0", true, "t_n.term_autumn_Ob", "t_n.term_spring_Ob", {&kDeep, &kShallow}},
        {kMixedLiquidManure, "Gnojówka mieszana", 5, stream("pl_ob_g_prod_og"), stream("pl_ob_g_og_v_naw"),
         stream("pl_ob_g_prod_og") + " > 0", true, "t_n.term_autumn_Gn", "t_n.term_spring_Gn", {&kLiquid}},
        {kMixedOpenSystem, "Obornik mieszany z systemu otwartego", 3, stream("so_prod_og"), stream("so_og_v_naw"),
         stream("so_prod_og") + " > 0", false,
         "case when t_ga.id <> 19 then (round(t_n.term_autumn_Ob ,2)) else (round(t_n.term_autumn_G_p_Od ,2)) end",
         "case when t_ga.id <> 19 then (round(t_n.term_spring_Ob ,2)) else (round(t_n.term_spring_G_p_Od ,2)) end",
         {&kOpen}},
    };
}

// The slurry condition repeats kSlurry's chk_pom_odch = 0, so the mixed row and its components
// cover the same herd rows.
Mixture slurryMixture()
{
    return {kMixedSlurry, "Gnojowica mieszana", 4, stream("bz_prod_og"), stream("bz_og_v_naw"),
            "t_ga.chk_pom_odch = 0 and " + stream("bz_prod_og") + " > 0", true, "t_n.term_autumn_G_P_Od",
            "t_n.term_spring_G_P_Od", {&kSlurry}};
}

// Droppings use unweighted coefficients, with the same group-id choice as the open system but the
// column sets reversed.
Mixture droppingsMixture()
{
    return {kMixedDroppings, "Pomiot mieszany", 1, stream("bz_prod_og"), stream("bz_og_v_naw"),
            "t_ga.od_type = 3 and t_ga.chk_pom_odch = 1 and " + stream("bz_prod_og") + " > 0", false,
            "case when t_ga.id = 19 then (round(t_n.term_autumn_Ob,2)) else (round(t_n.term_autumn_G_p_Od ,2)) end",
            "case when t_ga.id = 19 then (round(t_n.term_spring_Ob,2)) else (round(t_n.term_spring_G_p_Od ,2)) end",
            {&kDroppings}};
}

Mixture excrementMixture()
{
    return {kMixedExcrement, "Odchody mieszany", 1, stream("bz_prod_og"), stream("bz_og_v_naw"),
            "t_ga.chk_pom_odch = 1 and t_ga.od_type in (1, 2) and " + stream("bz_prod_og") + " > 0", true,
            "t_n.term_autumn_G_P_Od", "t_n.term_spring_G_P_Od", {&kExcrement}};
}

void buildMixture(db::Database& db, const Mixture& m, std::int64_t idInfo, std::int64_t idYear,
                  GenerateOutcome& outcome)
{
    std::string coefficients;
    std::string outer;
    // Example of the weighted case: 100 t at 0.5 and 50 t at 0.8 give round products 50 + 40 = 90,
    // and the outer query gives 90 / 150 = 0.6.
    if (m.weighted) {
        coefficients = "sum(round((" + m.autumn + " * (" + m.quantity + ")),2)) as term_j, sum(round((" + m.spring +
                       " * (" + m.quantity + ")),2)) as term_w";
        outer = "round(term_j/tn,2) term_j, round(term_w/tn,2) term_w";
    } else {
        coefficients = m.autumn + " as term_j, " + m.spring + " as term_w";
        outer = "term_j, term_w";
    }
    // Without GROUP BY the inner aggregate always returns one row, with tn NULL when no herd row
    // matches. The outer `tn > 0` removes that row, so queryRow is empty and no mixed entry is
    // written.
    const std::string total =
        "select id_info, id_year, tn, azot_kg, round(azot_kg/tn,2) col_Azot_tn, " + outer +
        " from (select t.id_info, t.id_year, sum(" + m.quantity + ") as tn, sum(" + m.nitrogen + ") as azot_kg, " +
        coefficients + kHerdJoins + " where " + m.condition + " and t.id_year = ?1 and t.id_info = ?2) " +
        "where tn > 0 group by id_info, id_year";
    const auto row = db.queryRow(total, {idYear, idInfo});
    if (!row)
        return;
    // The tn > 0 filter guarantees a non-zero divisor for col_Azot_tn below.
    const double quantity = row->num("tn");
    const double nitrogen = row->num("azot_kg");
    // Parameter 9 (term_w) goes to W and parameter 10 (term_j) goes to J, matching the column
    // list's order.
    db.exec("insert into t_list_natural (id, id_group_ob_przed, id_year, id_info, name, col_azot, col_natural, "
            "id_natural_fert, col_Azot_tn, W, J) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, 19, ?8, ?9, ?10)",
            {m.id, m.groupObPrzed, row->at("id_year"), row->at("id_info"), m.name, nitrogen, quantity,
             db::roundHalfAway(nitrogen / quantity, 2), row->at("term_w"), row->at("term_j")});

    int components = 0;
    // Mixed manure writes components of both deep-litter and shallow-litter kinds into the scratch
    // table before one averaging.
    for (const Kind* kind : m.kinds)
        components += insertComponents(db, *kind, idInfo, idYear);
    // A missing-content warning is collected, not thrown, so the rest of the regeneration still
    // runs.
    if (components > 0) {
        if (auto warning = Update_HL_smes(db, m.id, idInfo, idYear))
            outcome.warnings.push_back(*warning);
    }
}

// Flags count as set only when the column is exactly 1; the non-optional ids are read through
// integer().
NaturalEntry entryFromRow(const db::Row& row)
{
    NaturalEntry e;
    e.rowId = row.integer("id_1");
    e.id = row.integer("id");
    e.idInfo = row.integer("id_info");
    e.idYear = row.integer("id_year");
    e.name = row.text("name");
    e.colNatural = row.optNum("col_natural");
    e.colAzot = row.optNum("col_azot");
    e.colAzotTn = row.optNum("col_Azot_tn");
    e.j = row.optNum("J");
    e.w = row.optNum("W");
    e.idNaturalFert = row.optInteger("id_natural_fert");
    e.idGroupObPrzed = row.optInteger("id_group_ob_przed");
    e.colP2O5 = row.optNum("col_P2O5");
    e.colK2O = row.optNum("col_K2O");
    e.colMg = row.optNum("col_Mg");
    e.colCaO = row.optNum("col_CaO");
    e.idTerm = row.integer("id_term");
    e.idType = row.integer("id_type");
    e.chkZakup = row.integer("chk_zakup") == 1;
    e.chkAdd = row.integer("chk_add") == 1;
    e.colInv = row.optNum("col_inv");
    e.colP = row.optNum("col_p");
    e.saldo = row.optNum("saldo");
    e.procSaldo = row.optNum("Proc_saldo");
    return e;
}

// Shared by listNatural and naturalEntry, so both map exactly the same columns through
// entryFromRow.
const char* const kEntryColumns =
    "select id_1, id, id_info, id_year, name, col_natural, col_azot, col_Azot_tn, J, W, id_natural_fert, "
    "id_group_ob_przed, col_P2O5, col_K2O, col_Mg, col_CaO, id_term, id_type, chk_zakup, chk_add, col_inv, col_p, "
    "saldo, Proc_saldo from t_list_natural";

} // namespace

GenerateOutcome Create_list_natural_client(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    // commit is reached only after every insert and the count, so an exception on the way skips
    // it.
    db::Transaction transaction(db);
    GenerateOutcome outcome;

    // Rows with chk_zakup or chk_add set survive the rebuild and stay in the list.
    db.exec("DELETE FROM t_list_natural WHERE t_list_natural.id_year = ?1 and t_list_natural.id_info = ?2 and "
            "t_list_natural.chk_zakup = 0 and t_list_natural.chk_add = 0",
            {idYear, idInfo});
    // The scratch table is emptied whole, not per farm, before any mixture fills it.
    db.exec("delete from t_natural_calc_hl");

    for (const auto& [id, name] : {std::pair{kMixingIntoSoil, "Wymieszanie nawozu z glebą"},
                                   std::pair{kStrawPloughing, "Przyoranie słomy"}}) {
        db.exec("insert into t_list_natural (id, name, col_natural, col_azot, id_year, id_natural_fert, col_Azot_tn, "
                "J, W, id_group_ob_przed, id_info) values (?1, ?2, 0, 0, ?3, 0, 0, 0, 0, 0, ?4)",
                {id, name, idYear, idInfo});
    }

    const auto flags = db.queryRow("select Ob_mix, Gnca_mix, Pomiot_mix, Odch_mix from t_info where id = ?1", {idInfo});
    // A flag counts only when it is exactly 1. A missing t_info row makes every flag false, giving
    // per-group rows.
    auto flag = [&](const char* column) { return flags && flags->integer(column) == 1 && !flags->isNull(column); };

    // Ob_mix switches deep-litter plus shallow-litter, liquid and open-system manure together.
    if (flag("Ob_mix")) {
        for (const auto& mixture : manureMixtures())
            buildMixture(db, mixture, idInfo, idYear, outcome);
    } else {
        for (const Kind* kind : {&kDeep, &kShallow, &kLiquid, &kOpen})
            insertPerGroup(db, *kind, idInfo, idYear);
    }
    if (flag("Gnca_mix"))
        buildMixture(db, slurryMixture(), idInfo, idYear, outcome);
    else
        insertPerGroup(db, kSlurry, idInfo, idYear);
    if (flag("Pomiot_mix"))
        buildMixture(db, droppingsMixture(), idInfo, idYear, outcome);
    else
        insertPerGroup(db, kDroppings, idInfo, idYear);
    if (flag("Odch_mix"))
        buildMixture(db, excrementMixture(), idInfo, idYear, outcome);
    else
        insertPerGroup(db, kExcrement, idInfo, idYear);

    // Counts every row of the farm and year, including kept rows and the two field operations.
    outcome.entries = static_cast<int>(
        db::toInteger(db.scalar("select count(*) from t_list_natural where id_info = ?1 and id_year = ?2",
                                {idInfo, idYear})));
    transaction.commit();
    return outcome;
}

std::optional<std::string> Update_HL_smes(db::Database& db, std::int64_t mixedId, std::int64_t idInfo,
                                          std::int64_t idYear)
{
    // Averages span every component in the scratch table and are not weighted by tonnage: P 2.0
    // and 3.0 give 2.5. A component without a catalogue row adds NULL, which avg ignores, and
    // all-NULL values give NULL.
    const auto averages = db.queryRow("select avg(t_lns.P) as P, avg(t_lns.Ca) as Ca, avg(t_lns.K2O) as K2O, "
                                      "avg(t_lns.MgO) as MgO from t_natural_calc_hl t_nc "
                                      "left join t_list_natural_sprav t_lns on t_lns.id = t_nc.id");
    bool missing = false;
    const std::array<std::pair<const char*, const char*>, 4> targets{
        {{"col_CaO", "Ca"}, {"col_K2O", "K2O"}, {"col_Mg", "MgO"}, {"col_P2O5", "P"}}};
    // A missing average skips only its own column, and the other columns are still written.
    for (const auto& [column, average] : targets) {
        if (!averages || averages->isNull(average)) {
            missing = true;
            continue;
        }
        db.exec(std::string("UPDATE t_list_natural SET ") + column + " = ?1 WHERE id = ?2 and id_info = ?3 and "
                                                                      "id_year = ?4",
                {averages->num(average), mixedId, idInfo, idYear});
    }
    // Cleared even when values were missing, so the next mixture starts with an empty component
    // list.
    db.exec("DELETE FROM t_natural_calc_hl");
    if (!missing)
        return std::nullopt;
    // When several rows share the kind code, the name of the row with the highest id_1 is used.
    std::string name = db::toText(db.scalar(
        "select name from t_list_natural where id = ?1 and id_info = ?2 and id_year = ?3 order by id_1 desc",
        {mixedId, idInfo, idYear}));
    return "Składniki nawozu \"" + name +
           "\" nie mają danych w katalogu nawozów naturalnych: zawartość fosforu, potasu, magnezu lub wapna "
           "nie została ustalona.";
}

// Month 7 gives 1 and month 6 gives 2; months outside 1..12 are not checked here and give 2.
int season_calc(int month) { return month >= 7 && month <= 12 ? 1 : 2; }

std::optional<int> season_calc(std::string_view date)
{
    auto digits = [&](size_t pos, size_t count) -> std::optional<int> {
        if (pos + count > date.size())
            return std::nullopt;
        int value = 0;
        for (size_t i = pos; i < pos + count; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(date[i])))
                return std::nullopt;
            value = value * 10 + (date[i] - '0');
        }
        return value;
    };
    std::optional<int> month;
    // "15.03.2024" reads month 03 and gives 2; "2024-10-01" reads month 10 and gives 1. Only the
    // separators and the month digits are checked, so day and year are not validated.
    if (date.size() >= 10 && date[2] == '.' && date[5] == '.')
        month = digits(3, 2);
    else if (date.size() >= 10 && date[4] == '-' && date[7] == '-')
        month = digits(5, 2);
    if (!month || *month < 1 || *month > 12)
        return std::nullopt;
    return season_calc(*month);
}

GeneratePrompt generatePrompt(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    GeneratePrompt prompt;
    // One plan row of the farm and year is enough to count as having parcels.
    prompt.hasParcels = db.queryRow("select id from t_plan_nawozovy where id_info = ?1 and id_year = ?2 limit 1",
                                    {idInfo, idYear})
                            .has_value();
    prompt.question = prompt.hasParcels ? kGenerateQuestionWithParcels : kGenerateQuestionNoParcels;
    return prompt;
}

GenerateOutcome generateNatural(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    plan::Recalculation work(db);
    GenerateOutcome outcome = Create_list_natural_client(db, idInfo, idYear);
    // Entries are read after the rebuild, so kept rows are recalculated too; each entry gets its
    // catalogue contents copied before its balance is recomputed.
    for (const auto& entry : listNatural(db, idInfo, idYear)) {
        plan::copyNaturalContents(db, idInfo, idYear, entry.id);
        work.naturalFertilizer(idInfo, idYear, entry.id);
    }
    // Commits the recalculation only after every entry; an exception earlier skips this commit.
    work.commit();
    return outcome;
}

std::vector<NaturalEntry> listNatural(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    std::vector<NaturalEntry> entries;
    // Ascending id_natural_fert order puts NULL values first in SQLite.
    for (const auto& row : db.query(std::string(kEntryColumns) +
                                        " where id_info = ?1 and id_year = ?2 order by id_natural_fert, id_1",
                                    {idInfo, idYear}))
        entries.push_back(entryFromRow(row));
    return entries;
}

NaturalTotals naturalTotals(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    NaturalTotals totals;
    // total() yields 0.0 rather than NULL when no rows match, so an empty list reads as zero sums.
    if (auto row = db.queryRow("select total(col_natural) as q, total(col_azot) as n from t_list_natural "
                               "where id_info = ?1 and id_year = ?2",
                               {idInfo, idYear})) {
        totals.colNatural = row->num("q");
        totals.colAzot = row->num("n");
    }
    return totals;
}

std::optional<NaturalEntry> naturalEntry(db::Database& db, std::int64_t rowId)
{
    // Looks up by row key only; callers check the farm and year themselves.
    if (auto row = db.queryRow(std::string(kEntryColumns) + " where id_1 = ?1", {rowId}))
        return entryFromRow(*row);
    return std::nullopt;
}

bool naturalInUse(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t id)
{
    // Plan doses refer to the entry's kind code, not its row key, within the same farm and year.
    return db.queryRow("select t_nm.id from t_plan_nawozovy_natural_detail t_nm "
                       "join t_plan_nawozovy t_pn on t_nm.id_plan_nawozovy = t_pn.id "
                       "where t_pn.id_info = ?1 and t_pn.id_year = ?2 and t_nm.id_naw_natural = ?3 limit 1",
                       {idInfo, idYear, id})
        .has_value();
}

void deleteNaturalEntry(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t rowId)
{
    db::Transaction transaction(db);
    const auto entry = naturalEntry(db, rowId);
    // A row that belongs to another farm or year is reported as not found, the same as a missing
    // row.
    if (!entry || entry->idInfo != idInfo || entry->idYear != idYear)
        throw Error::notFound("Nie znaleziono nawozu naturalnego");
    if (naturalInUse(db, idInfo, idYear, entry->id))
        throw Error::rule(kDeleteRefused);
    db.exec("delete from t_list_natural where id_1 = ?1", {rowId});
    transaction.commit();
}

bool farmYearExists(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    return db::farmExists(db, idInfo) && db::yearExists(db, idYear);
}

} // namespace azotrix::herd
