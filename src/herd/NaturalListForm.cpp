#include "herd/NaturalListForm.h"

#include "db/Error.h"
#include "db/Numbers.h"
#include "herd/NaturalListPlan.h"

namespace azotrix::herd {
namespace {

std::vector<Choice> choices(db::Database& db, const char* sql)
{
    std::vector<Choice> result;
    for (const auto& row : db.query(sql))
        result.push_back({row.integer("id"), row.text("name")});
    return result;
}

// The coefficient columns of t_nitr_fert_by_time that a kind of fertilizer takes.
std::optional<std::pair<const char*, const char*>> coefficientColumns(std::int64_t naturalFert)
{
    switch (naturalFert) {
    case 11: case 12: return std::pair{"term_autumn_Ob", "term_spring_Ob"};
    case 13: return std::pair{"term_autumn_Gn", "term_spring_Gn"};
    case 14: case 15: case 16: return std::pair{"term_autumn_G_P_Od", "term_spring_G_P_Od"};
    case 17: return std::pair{"term_autumn_Fr_s", "term_spring_Fr_s"};
    case 18: return std::pair{"term_autumn_Fr_c", "term_spring_Fr_c"};
    case 19: return std::pair{"term_autumn_I", "term_spring_I"};
    default: return std::nullopt;
    }
}

bool filledNonZero(const std::optional<double>& v) { return v && db::roundHalfAway(*v, 2) != 0; }

} // namespace

NaturalFormChoices naturalFormChoices(db::Database& db)
{
    NaturalFormChoices c;
    c.catalogue = choices(db, "select id, name from t_list_natural_sprav order by id");
    c.terms = choices(db, "select id, name_ist_nitr as name from t_nitr_fert_by_time order by id");
    c.naturalFerts = choices(db, "select id, name from t_natural_fert order by id");
    c.groups = choices(db, "select id, name from t_group_ob_przed order by id");
    c.types = {{1, "Stały"}, {2, "Płynny"}};
    return c;
}

NaturalForm naturalFormOf(db::Database& db, std::int64_t rowId)
{
    auto row = db.queryRow("select * from t_list_natural where id_1 = ?1", {rowId});
    if (!row)
        throw Error::notFound("Nie znaleziono nawozu naturalnego");
    NaturalForm f;
    f.rowId = rowId;
    f.id = row->integer("id");
    f.name = row->text("name");
    f.colNatural = row->optNum("col_natural");
    f.colAzotTn = row->optNum("col_Azot_tn");
    f.colK2O = row->optNum("col_K2O");
    f.colMg = row->optNum("col_Mg");
    f.colP2O5 = row->optNum("col_P2O5");
    f.colCaO = row->optNum("col_CaO");
    f.chkZakup = row->integer("chk_zakup") == 1;
    f.idTerm = row->integer("id_term");
    f.idType = row->integer("id_type");
    f.idNaturalFert = row->integer("id_natural_fert");
    f.idGroupObPrzed = row->integer("id_group_ob_przed");
    return f;
}

void pickCatalogueEntry(db::Database& db, NaturalForm& form, std::int64_t catalogueId, int randomNumber)
{
    auto row = db.queryRow("select * from t_list_natural_sprav where id = ?1", {catalogueId});
    if (!row)
        return;
    form.id = std::stoll("9" + std::to_string(randomNumber));
    form.idNaturalFert = row->integer("id_natural_fert");
    form.idTerm = row->integer("id_term");
    form.idType = row->integer("id_type");
    form.idGroupObPrzed = row->integer("id_group_ob_przed");
    form.name = row->text("name");
    form.colAzotTn = row->optNum("N");
    form.colK2O = row->optNum("K2O");
    form.colP2O5 = row->optNum("P");
    form.colMg = row->optNum("MgO");
    form.colCaO = row->optNum("Ca");
}

bool canSave(const NaturalForm& f)
{
    return filledNonZero(f.colNatural) && filledNonZero(f.colAzotTn) && f.idGroupObPrzed != 0 &&
           f.idNaturalFert != 0 && f.idTerm != 0 && f.idType != 0;
}

SaveOutcome saveNaturalForm(db::Database& db, std::int64_t idInfo, std::int64_t idYear, const NaturalForm& f)
{
    if (!canSave(f))
        throw Error::rule("Uzupełnij wymagane pola");
    db::Transaction transaction(db);
    std::optional<double> j, w;
    bool keepCoefficients = true;
    if (auto columns = coefficientColumns(f.idNaturalFert)) {
        keepCoefficients = false;
        if (auto term = db.queryRow(std::string("select ") + columns->first + " as j, " + columns->second +
                                        " as w from t_nitr_fert_by_time where id = ?1",
                                    {f.idTerm})) {
            j = term->optNum("j");
            w = term->optNum("w");
        }
    }
    const double colAzot = db::roundHalfAway(*f.colNatural * *f.colAzotTn, 2);
    SaveOutcome outcome;
    outcome.rowId = f.rowId;
    std::int64_t id = f.id;
    if (f.rowId == 0) {
        if (id == 0) // typed without a catalogue pick: still a kind code of its own
            id = 9 * 100000 + db::toInteger(db.scalar("select count(*) from t_list_natural")) % 60000;
        db.exec("insert into t_list_natural (id, id_info, id_year, name, col_natural, col_Azot_tn, col_azot, col_K2O, "
                "col_Mg, col_P2O5, col_CaO, chk_zakup, id_term, id_type, id_natural_fert, id_group_ob_przed, J, W, "
                "saldo, chk_add) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, "
                "?18, ?5, 1)",
                {id, idInfo, idYear, f.name, f.colNatural, f.colAzotTn, colAzot, f.colK2O, f.colMg, f.colP2O5,
                 f.colCaO ? db::Param(*f.colCaO) : db::Param(0.0), f.chkZakup, f.idTerm, f.idType, f.idNaturalFert,
                 f.idGroupObPrzed, j, w});
        outcome.rowId = db.lastInsertId();
    } else {
        db.exec("update t_list_natural set id = ?1, name = ?2, col_natural = ?3, col_Azot_tn = ?4, col_azot = ?5, "
                "col_K2O = ?6, col_Mg = ?7, col_P2O5 = ?8, col_CaO = ?9, chk_zakup = ?10, id_term = ?11, id_type = ?12, "
                "id_natural_fert = ?13, id_group_ob_przed = ?14 where id_1 = ?15",
                {id, f.name, f.colNatural, f.colAzotTn, colAzot, f.colK2O, f.colMg, f.colP2O5, f.colCaO, f.chkZakup,
                 f.idTerm, f.idType, f.idNaturalFert, f.idGroupObPrzed, f.rowId});
        if (!keepCoefficients)
            db.exec("update t_list_natural set J = ?1, W = ?2 where id_1 = ?3", {j, w, f.rowId});
        outcome.edited = true;
    }
    plancalls::recalcNn(db, idInfo, idYear, id);
    transaction.commit();
    return outcome;
}

} // namespace azotrix::herd
