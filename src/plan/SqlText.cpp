/*
 * Runs plan statements either directly through db::Database or through a process-wide
 * StatementRunner, if one is installed. It also turns literal texts into bound parameters, formats
 * result values and reads an economic year's number. query and exec check the runner on every
 * call, so installing or clearing one affects every later statement.
 */
#include "plan/SqlText.h"

#include "db/Error.h"
#include "plan/StatementRunner.h"

#include <charconv>

namespace azotrix::plan {
namespace {

StatementRunner& runner()
{
    // A function-local static, created on first use. While it holds an empty std::function it
    // tests false, and query and exec fall back to db::Database.
    static StatementRunner instance;
    return instance;
}

} // namespace

void setStatementRunner(StatementRunner r) { runner() = std::move(r); }

} // namespace azotrix::plan

namespace azotrix::plan::detail {

db::Rows query(db::Database& db, const std::string& sql, const std::vector<db::Param>& params)
{
    if (runner())
        return runner()(db, sql, params);
    return db.query(sql, params);
}

void exec(db::Database& db, const std::string& sql, const std::vector<db::Param>& params)
{
    if (runner()) {
        runner()(db, sql, params);
        return;
    }
    db.exec(sql, params);
}

db::Param literal(const std::string& text)
{
    // "-2" passes the character check and from_chars reads all of it, so it binds as the integer
    // -2. "195.69" contains a dot, so it binds as text. "1-2" passes the check but from_chars
    // stops early, and an over-long number sets ec; both fall back to text.
    const bool whole = !text.empty() && text.find_first_not_of("-0123456789") == std::string::npos;
    if (whole) {
        std::int64_t value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && end == text.data() + text.size())
            return db::Param(value);
    }
    return db::Param(text);
}

std::string plainOf(const db::Value& value) { return db::formatPlain(db::toNumber(value)); }

std::string decimal2Of(const db::Value& value) { return db::formatDecimal2(db::toNumber(value)); }

int yearNumber(db::Database& db, std::int64_t idYear)
{
    auto row = db.queryRow("select year from t_year where id = ?1", {idYear});
    if (!row)
        throw Error::notFound("Nie znaleziono roku gospodarczego o identyfikatorze " + std::to_string(idYear));
    const std::string text = row->text("year");
    int value = 0;
    // The whole label must parse: "12a" stops before the end and throws Rule, and an empty label
    // fails with ec set.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        throw Error::rule("Rok gospodarczy \"" + text + "\" nie jest liczbą");
    return value;
}

} // namespace azotrix::plan::detail
