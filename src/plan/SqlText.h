#pragma once

// Helpers shared by the plan module's statements (not part of the public interface).

#include "db/Database.h"
#include "db/Numbers.h"

#include <cstdint>
#include <string>
#include <vector>

namespace azotrix::plan::detail {

// The recalculation statements go through these, so a benchmark can swap the way they run
// (StatementRunner.h).
db::Rows query(db::Database& db, const std::string& sql, const std::vector<db::Param>& params);
void exec(db::Database& db, const std::string& sql, const std::vector<db::Param>& params);

// A number written into a statement as a literal, e.g. "40", "-2", "195.69", is bound to
// "CAST(?n AS REAL)" through this parameter: whole numbers bind as integers (as the literal "-0"
// reads 0, not -0.0) and other texts as text, which SQLite converts with the same routine that reads
// a literal. The stored value is the one the literal would give.
db::Param literal(const std::string& text);

// A result value in the plain form / in the "0.##" form; an empty value reads as 0.
std::string plainOf(const db::Value& value);
std::string decimal2Of(const db::Value& value);

// The calendar year Y of an economic year row (t_year.year as a number). Throws Error when the
// year row does not exist or its label is not a number.
int yearNumber(db::Database& db, std::int64_t idYear);

} // namespace azotrix::plan::detail
