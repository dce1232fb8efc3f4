#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace azotrix::db {

// A value as SQLite stores it: NULL, integer, real or text.
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

// A parameter bound to a statement. Converts implicitly from the usual C++ types, so calls read
// `db.exec("update t set a = ?1 where id = ?2", {name, id})`. An empty optional binds NULL.
class Param {
public:
    Param() = default;
    Param(std::nullptr_t) {}
    Param(int v) : m_value(static_cast<std::int64_t>(v)) {}
    Param(long v) : m_value(static_cast<std::int64_t>(v)) {}
    Param(long long v) : m_value(static_cast<std::int64_t>(v)) {}
    Param(unsigned v) : m_value(static_cast<std::int64_t>(v)) {}
    Param(bool v) : m_value(static_cast<std::int64_t>(v ? 1 : 0)) {}
    Param(double v) : m_value(v) {}
    Param(const char* v) : m_value(std::string(v)) {}
    Param(std::string v) : m_value(std::move(v)) {}
    Param(std::string_view v) : m_value(std::string(v)) {}
    Param(Value v) : m_value(std::move(v)) {}
    template <typename T>
    Param(const std::optional<T>& v)
    {
        if (v)
            *this = Param(*v);
    }

    const Value& value() const { return m_value; }

private:
    Value m_value;
};

// Reading helpers shared by Row and scalar results.
double toNumber(const Value& v);      // NULL -> 0, text parsed (comma or point), else 0
std::int64_t toInteger(const Value& v);// NULL -> 0, real truncated toward zero
std::string toText(const Value& v);   // NULL -> "", real in the plain form
bool isNull(const Value& v);

// One result row; columns are read by name (case-insensitive). A missing value reads as 0 or "".
// Reading a column the statement does not return throws, as that is a programming error.
class Row {
public:
    Row(std::shared_ptr<const std::vector<std::string>> columns, std::vector<Value> values)
        : m_columns(std::move(columns)), m_values(std::move(values))
    {
    }

    double num(std::string_view column) const { return toNumber(at(column)); }
    std::int64_t integer(std::string_view column) const { return toInteger(at(column)); }
    std::string text(std::string_view column) const { return toText(at(column)); }
    bool isNull(std::string_view column) const { return db::isNull(at(column)); }
    std::optional<double> optNum(std::string_view column) const;
    std::optional<std::int64_t> optInteger(std::string_view column) const; // NULL -> nothing
    const Value& at(std::string_view column) const;
    const Value& at(size_t index) const { return m_values.at(index); }
    bool has(std::string_view column) const;
    size_t size() const { return m_values.size(); }
    const std::vector<std::string>& columns() const { return *m_columns; }

private:
    std::shared_ptr<const std::vector<std::string>> m_columns;
    std::vector<Value> m_values;
};

using Rows = std::vector<Row>;

} // namespace azotrix::db
