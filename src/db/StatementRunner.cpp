/*
 * Sends the recalculation statements to Database, or to one replaceable runner kept in a
 * function-local static, and turns literal number texts into bound parameters. The runner starts
 * empty, which selects Database; exec drops any rows the runner returns.
 */
#include "db/StatementRunner.h"

#include "db/Numbers.h"

#include <charconv>

namespace azotrix::db {
namespace {

StatementRunner& runner()
{
    static StatementRunner instance;
    return instance;
}

} // namespace

void setStatementRunner(StatementRunner r) { runner() = std::move(r); }

namespace computed {

Rows query(Database& db, const std::string& sql, const std::vector<Param>& params)
{
    if (runner())
        return runner()(db, sql, params);
    return db.query(sql, params);
}

void exec(Database& db, const std::string& sql, const std::vector<Param>& params)
{
    if (runner()) {
        runner()(db, sql, params);
        return;
    }
    db.exec(sql, params);
}

Param literal(const std::string& text)
{
    // Only texts of digits and minus signs that from_chars reads completely become integers: "-2"
    // binds -2 and "-0" binds 0, while "195.69", "1-2", "-" or a value beyond the int64 range stay
    // text.
    const bool whole = !text.empty() && text.find_first_not_of("-0123456789") == std::string::npos;
    if (whole) {
        std::int64_t value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && end == text.data() + text.size())
            return Param(value);
    }
    return Param(text);
}

std::string plainOf(const Value& value) { return formatPlain(toNumber(value)); }

std::string decimal2Of(const Value& value) { return formatDecimal2(toNumber(value)); }

} // namespace computed
} // namespace azotrix::db
