/*
 * Fills the choice lists of the parcel and dose forms: each list function passes one fixed query
 * to choices, which reads columns id and name, so queries alias t_culture.uprawa and
 * t_term.name_term to name. economicYearLabel turns a t_year label into a number.
 */
#include "plan/PlanScreenQueries.h"

#include <cstdlib>
#include <string_view>

namespace azotrix::plan {
namespace {

// Catalogue lists pass no parameters; the natural list binds ?1 and ?2.
std::vector<Choice> choices(db::Database& db, std::string_view sql, std::initializer_list<db::Param> params = {})
{
    std::vector<Choice> out;
    for (const db::Row& row : db.query(sql, params))
        out.push_back({row.integer("id"), row.text("name")});
    return out;
}

} // namespace

std::vector<Choice> cropChoices(db::Database& db)
{
    // Crops are listed by crop group first, then by name within the group.
    return choices(db, "select id, uprawa as name from t_culture order by id_group_cultur, uprawa");
}

std::vector<Choice> plantTypeChoices(db::Database& db)
{
    return choices(db, "select id, name from t_type_plant order by id");
}

std::vector<Choice> soilCategoryChoices(db::Database& db)
{
    return choices(db, "select id, name from t_soil_category order by id");
}

std::vector<Choice> contentClassChoices(db::Database& db)
{
    return choices(db, "select id, name from t_content_comp order by id");
}

std::vector<Choice> acidityChoices(db::Database& db)
{
    return choices(db, "select id, name from t_type_acidity order by id");
}

std::vector<Choice> previousCropChoices(db::Database& db)
{
    return choices(db, "select id, name from t_quantity_n_after_legumes order by id");
}

std::vector<Choice> termChoices(db::Database& db)
{
    return choices(db, "select id, name_term as name from t_term order by id");
}

std::vector<Choice> naturalListChoices(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    // Each choice's id is the kind code t_list_natural.id, the value stored in a parcel's
    // id_ob_przed; the rows are listed by their key id_1.
    return choices(db, "select id, name from t_list_natural where id_info = ?1 and id_year = ?2 order by id_1",
                   {idInfo, idYear});
}

std::optional<int> economicYearLabel(db::Database& db, std::int64_t yearId)
{
    auto row = db.queryRow("select year from t_year where id = ?1", {yearId});
    if (!row)
        return std::nullopt;
    const std::string text = row->text("year");
    char* end = nullptr;
    // strtol reads only a leading number: "31abc" gives 31, while text with no leading digits, or
    // empty text, leaves end at the start and gives nothing.
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str())
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace azotrix::plan
