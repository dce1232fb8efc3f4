/*
 * Checks that a farm or economic-year id exists and reads the year number, each with one
 * parameterised single-row query on t_info or t_year. requireFarmAndYear tests the farm first, so
 * when both are missing only the farm is reported.
 */
#include "db/FarmYear.h"

#include "db/Error.h"

#include <charconv>
#include <string>

namespace azotrix::db {

bool farmExists(Database& db, std::int64_t idInfo)
{
    return db.queryRow("select id from t_info where id = ?1", {idInfo}).has_value();
}

bool yearExists(Database& db, std::int64_t idYear)
{
    return db.queryRow("select id from t_year where id = ?1", {idYear}).has_value();
}

void requireFarmAndYear(Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    if (!farmExists(db, idInfo))
        throw Error::notFound("Nie znaleziono gospodarstwa o identyfikatorze " + std::to_string(idInfo));
    if (!yearExists(db, idYear))
        throw Error::notFound("Nie znaleziono roku gospodarczego o identyfikatorze " + std::to_string(idYear));
}

int yearNumber(Database& db, std::int64_t idYear)
{
    auto row = db.queryRow("select year from t_year where id = ?1", {idYear});
    if (!row)
        throw Error::notFound("Nie znaleziono roku gospodarczego o identyfikatorze " + std::to_string(idYear));
    const std::string text = row->text("year");
    int value = 0;
    // The whole label must be digits in int range: "2025" gives 2025, "2025/26" stops at '/' and
    // fails the end check, and an empty or too large label sets ec.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        throw Error::rule("Rok gospodarczy \"" + text + "\" nie jest liczbą");
    return value;
}

} // namespace azotrix::db
