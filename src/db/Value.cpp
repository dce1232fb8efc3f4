/*
 * Converts SQLite-style values to numbers and text, and reads result rows by column name. Row
 * keeps a shared list of column names and one value per column, matched by index; at() finds a
 * name by a linear, case-insensitive search, and the typed readers (num, integer, text,
 * optInteger, optNum) all go through it.
 */
#include "db/Value.h"

#include "db/Error.h"
#include "db/Numbers.h"

#include <strings.h>

namespace azotrix::db {

double toNumber(const Value& v)
{
    if (auto i = std::get_if<std::int64_t>(&v))
        return static_cast<double>(*i);
    if (auto d = std::get_if<double>(&v))
        return *d;
    if (auto s = std::get_if<std::string>(&v))
        return parseDecimal(*s).value_or(0.0);
    return 0.0;
}

std::int64_t toInteger(const Value& v)
{
    if (auto i = std::get_if<std::int64_t>(&v))
        return *i;
    // Reals and text go through toNumber and are then cast, which truncates toward zero: "2,7"
    // gives 2.7 and then 2, and -2.7 gives -2.
    return static_cast<std::int64_t>(toNumber(v));
}

std::string toText(const Value& v)
{
    if (auto s = std::get_if<std::string>(&v))
        return *s;
    if (auto i = std::get_if<std::int64_t>(&v))
        return std::to_string(*i);
    if (auto d = std::get_if<double>(&v))
        return formatPlain(*d);
    return {};
}

bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

const Value& Row::at(std::string_view column) const
{
    const auto& names = *m_columns;
    // The byte lengths are compared first, so strncasecmp covers the whole name; when two columns
    // share a name, the first one wins.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].size() == column.size()
            && strncasecmp(names[i].data(), column.data(), column.size()) == 0)
            return m_values[i];
    throw Error(Error::Kind::Sql, "brak kolumny w wyniku zapytania: " + std::string(column));
}

bool Row::has(std::string_view column) const
{
    for (const auto& name : *m_columns)
        if (name.size() == column.size() && strncasecmp(name.data(), column.data(), column.size()) == 0)
            return true;
    return false;
}

std::optional<std::int64_t> Row::optInteger(std::string_view column) const
{
    const Value& v = at(column);
    if (db::isNull(v))
        return std::nullopt;
    return toInteger(v);
}

std::optional<double> Row::optNum(std::string_view column) const
{
    const Value& v = at(column);
    if (db::isNull(v))
        return std::nullopt;
    // Text is parsed here directly, so text that cannot be parsed gives nullopt, where num() would
    // give 0.
    if (auto s = std::get_if<std::string>(&v))
        return parseDecimal(*s);
    return toNumber(v);
}

} // namespace azotrix::db
