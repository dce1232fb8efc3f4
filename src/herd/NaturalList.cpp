#include "herd/NaturalList.h"

#include "db/Error.h"
#include "db/Numbers.h"
#include "fertilizers/Balances.h"
#include "fertilizers/NaturalFertilizers.h"

#include <array>
#include <cctype>

namespace azotrix::herd {
namespace {

using namespace fertilizers;

// A herd stream that was never entered is NULL in t_obrot_stada; every rule counts it as 0.
std::string stream(const char* column) { return std::string("ifnull(t.") + column + ",0)"; }

const char* const kHerdJoins =
    " from t_obrot_stada t"
    " left join t_type_animal t_ta on t_ta.id = t.id_type_animal"
    " left join t_group_animal t_ga on t_ga.id = t_ta.id_group_animal"
    " left join t_nitr_fert_by_time t_n on t_n.id = t_ga.id_term_s";

// One per-group kind of natural fertilizer.
struct Kind {
    const char* prefix;
    const char* name;        // text before "(" + group name + ")"
    const char* quantity;    // herd production column
    const char* nitrogen;    // herd nitrogen column
    const char* condition;   // extra condition on the group, or ""
    int naturalFert;
    const char* autumn;      // coefficient columns of t_nitr_fert_by_time
    const char* spring;
    int groupObPrzed;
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
    std::string sql = "select " + columns;
    sql += withCoefficients ? kHerdJoins
                            : " from t_obrot_stada t"
                              " left join t_type_animal t_ta on t_ta.id = t.id_type_animal"
                              " left join t_group_animal t_ga on t_ga.id = t_ta.id_group_animal";
    sql += std::string(" where t.") + k.quantity + " > 0 and t.id_year = ?1 and t.id_info = ?2" + k.condition +
           " and t_ga.id is not null group by t.id_year, t_ga.name";
    return sql;
}

std::string idAndName(const Kind& k)
{
    return std::string("'") + k.prefix + "'||t_ga.id as id, '" + k.name + "'||t_ga.name||')' as name, ";
}

void insertPerGroup(db::Database& db, const Kind& k, std::int64_t idInfo, std::int64_t idYear)
{
    const std::string q = stream(k.quantity), n = stream(k.nitrogen);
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
    db.exec("insert into t_natural_calc_hl (id, name, col, id_type, N) " + groupedSelect(k, columns, false),
            {idYear, idInfo});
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
    const std::string manure = stream("gl_ob_prod_og") + " + " + stream("pl_ob_prod_og");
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

Mixture slurryMixture()
{
    return {kMixedSlurry, "Gnojowica mieszana", 4, stream("bz_prod_og"), stream("bz_og_v_naw"),
            "t_ga.chk_pom_odch = 0 and " + stream("bz_prod_og") + " > 0", true, "t_n.term_autumn_G_P_Od",
            "t_n.term_spring_G_P_Od", {&kSlurry}};
}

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
    if (m.weighted) {
        coefficients = "sum(round((" + m.autumn + " * (" + m.quantity + ")),2)) as term_j, sum(round((" + m.spring +
                       " * (" + m.quantity + ")),2)) as term_w";
        outer = "round(term_j/tn,2) term_j, round(term_w/tn,2) term_w";
    } else {
        coefficients = m.autumn + " as term_j, " + m.spring + " as term_w";
        outer = "term_j, term_w";
    }
    const std::string total =
        "select id_info, id_year, tn, azot_kg, round(azot_kg/tn,2) col_Azot_tn, " + outer +
        " from (select t.id_info, t.id_year, sum(" + m.quantity + ") as tn, sum(" + m.nitrogen + ") as azot_kg, " +
        coefficients + kHerdJoins + " where " + m.condition + " and t.id_year = ?1 and t.id_info = ?2) " +
        "where tn > 0 group by id_info, id_year";
    const auto row = db.queryRow(total, {idYear, idInfo});
    if (!row)
        return;
    const double quantity = row->num("tn");
    const double nitrogen = row->num("azot_kg");
    db.exec("insert into t_list_natural (id, id_group_ob_przed, id_year, id_info, name, col_azot, col_natural, "
            "id_natural_fert, col_Azot_tn, W, J) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, 19, ?8, ?9, ?10)",
            {m.id, m.groupObPrzed, row->at("id_year"), row->at("id_info"), m.name, nitrogen, quantity,
             db::roundHalfAway(nitrogen / quantity, 2), row->at("term_w"), row->at("term_j")});

    int components = 0;
    for (const Kind* kind : m.kinds)
        components += insertComponents(db, *kind, idInfo, idYear);
    if (components > 0) {
        if (auto warning = setMixtureContents(db, m.id, idInfo, idYear))
            outcome.warnings.push_back(*warning);
    }
}

} // namespace

GenerateOutcome buildNaturalList(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    db::Transaction transaction(db);
    GenerateOutcome outcome;

    db.exec("DELETE FROM t_list_natural WHERE t_list_natural.id_year = ?1 and t_list_natural.id_info = ?2 and "
            "t_list_natural.chk_zakup = 0 and t_list_natural.chk_add = 0",
            {idYear, idInfo});
    db.exec("delete from t_natural_calc_hl");

    for (const auto& [id, name] : {std::pair{kMixingIntoSoil, "Wymieszanie nawozu z glebą"},
                                   std::pair{kStrawPloughing, "Przyoranie słomy"}}) {
        db.exec("insert into t_list_natural (id, name, col_natural, col_azot, id_year, id_natural_fert, col_Azot_tn, "
                "J, W, id_group_ob_przed, id_info) values (?1, ?2, 0, 0, ?3, 0, 0, 0, 0, 0, ?4)",
                {id, name, idYear, idInfo});
    }

    const auto flags = db.queryRow("select Ob_mix, Gnca_mix, Pomiot_mix, Odch_mix from t_info where id = ?1", {idInfo});
    auto flag = [&](const char* column) { return flags && flags->integer(column) == 1 && !flags->isNull(column); };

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

    outcome.entries = static_cast<int>(
        db::toInteger(db.scalar("select count(*) from t_list_natural where id_info = ?1 and id_year = ?2",
                                {idInfo, idYear})));
    transaction.commit();
    return outcome;
}

std::optional<std::string> setMixtureContents(db::Database& db, std::int64_t mixedId, std::int64_t idInfo,
                                          std::int64_t idYear)
{
    const auto averages = db.queryRow("select avg(t_lns.P) as P, avg(t_lns.Ca) as Ca, avg(t_lns.K2O) as K2O, "
                                      "avg(t_lns.MgO) as MgO from t_natural_calc_hl t_nc "
                                      "left join t_list_natural_sprav t_lns on t_lns.id = t_nc.id");
    bool missing = false;
    const std::array<std::pair<const char*, const char*>, 4> targets{
        {{"col_CaO", "Ca"}, {"col_K2O", "K2O"}, {"col_Mg", "MgO"}, {"col_P2O5", "P"}}};
    for (const auto& [column, average] : targets) {
        if (!averages || averages->isNull(average)) {
            missing = true;
            continue;
        }
        db.exec(std::string("UPDATE t_list_natural SET ") + column + " = ?1 WHERE id = ?2 and id_info = ?3 and "
                                                                      "id_year = ?4",
                {averages->num(average), mixedId, idInfo, idYear});
    }
    db.exec("DELETE FROM t_natural_calc_hl");
    if (!missing)
        return std::nullopt;
    std::string name = db::toText(db.scalar(
        "select name from t_list_natural where id = ?1 and id_info = ?2 and id_year = ?3 order by id_1 desc",
        {mixedId, idInfo, idYear}));
    return "Składniki nawozu \"" + name +
           "\" nie mają danych w katalogu nawozów naturalnych: zawartość fosforu, potasu, magnezu lub wapna "
           "nie została ustalona.";
}

GeneratePrompt generatePrompt(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    GeneratePrompt prompt;
    prompt.hasParcels = db.queryRow("select id from t_plan_nawozovy where id_info = ?1 and id_year = ?2 limit 1",
                                    {idInfo, idYear})
                            .has_value();
    prompt.question = prompt.hasParcels ? kGenerateQuestionWithParcels : kGenerateQuestionNoParcels;
    return prompt;
}

GenerateOutcome generateNatural(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    db::Transaction transaction(db);
    GenerateOutcome outcome = buildNaturalList(db, idInfo, idYear);
    BalanceUpdate balances;
    for (const auto& entry : listNatural(db, idInfo, idYear)) {
        copyNaturalContents(db, idInfo, idYear, entry.id);
        balances.natural(idInfo, idYear, entry.id);
    }
    balances.run(db);
    transaction.commit();
    return outcome;
}

} // namespace azotrix::herd
