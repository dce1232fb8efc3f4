#include "db/DemoFarm.h"

#include "db/Error.h"

namespace azotrix::db {

std::int64_t demoYearId(Database& db)
{
    const auto id = db.scalar("SELECT id FROM t_year WHERE year = '2025'");
    if (isNull(id))
        throw Error::notFound("Brak roku gospodarczego 2025 w tabeli t_year");
    return toInteger(id);
}

std::int64_t insertDemoFarm(Database& db)
{
    Transaction transaction(db);
    const std::int64_t year = demoYearId(db);
    db.exec("INSERT INTO t_info (code_firm, name_firm, id_year) VALUES (?1, ?2, ?3)",
            {"123456789", "Gospodarstwo Rolne Jan Przykładowy", year});
    const std::int64_t farm = db.lastInsertId();
    transaction.commit();
    return farm;
}

} // namespace azotrix::db
