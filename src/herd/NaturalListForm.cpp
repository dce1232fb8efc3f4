/*
 * Loads the lookup lists of the natural-fertilizer form from the database as id and name pairs,
 * each list in id order, and adds a fixed two-entry list of types.
 */
#include "herd/NaturalListForm.h"

namespace azotrix::herd {
namespace {

std::vector<Choice> choices(db::Database& db, const char* sql)
{
    std::vector<Choice> result;
    for (const auto& row : db.query(sql))
        result.push_back({row.integer("id"), row.text("name")});
    return result;
}

} // namespace

NaturalFormChoices naturalFormChoices(db::Database& db)
{
    NaturalFormChoices c;
    c.catalogue = choices(db, "select id, name from t_list_natural_sprav order by id");
    c.terms = choices(db, "select id, name_ist_nitr as name from t_nitr_fert_by_time order by id");
    c.naturalFerts = choices(db, "select id, name from t_natural_fert order by id");
    c.groups = choices(db, "select id, name from t_group_ob_przed order by id");
    // The type list is fixed in code and is not read from any table.
    c.types = {{1, "Stały"}, {2, "Płynny"}};
    return c;
}

} // namespace azotrix::herd
