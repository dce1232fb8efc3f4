#include "db/FarmYear.h"

#include "db/Error.h"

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

} // namespace azotrix::db
