#pragma once

// How the recalculation procedures (plan requirements, fertilizer balances) run their statements.
// By default through db::Database, which prepares each statement text once and binds the values. A
// benchmark or a test may install a runner that composes every statement as text with the values
// written in, to measure what that costs or to check that binding stores what literals would.

#include "db/Database.h"

#include <functional>
#include <string>
#include <vector>

namespace azotrix::db {

using StatementRunner = std::function<Rows(Database& db, const std::string& sql, const std::vector<Param>& params)>;

// Installs `runner` (an empty function restores the default). Not thread-safe; meant for benchmarks
// and tests.
void setStatementRunner(StatementRunner runner);

namespace computed {

// The recalculation statements go through these.
Rows query(Database& db, const std::string& sql, const std::vector<Param>& params);
void exec(Database& db, const std::string& sql, const std::vector<Param>& params);

// A number written into a statement as a literal, e.g. "40", "-2", "195.69", is bound to
// "CAST(?n AS REAL)" through this parameter: whole numbers bind as integers (as the literal "-0"
// reads 0, not -0.0) and other texts as text, which SQLite converts with the same routine that reads
// a literal. The stored value is the one the literal would give.
Param literal(const std::string& text);

// A result value in the plain form / in the "0.##" form; an empty value reads as 0.
std::string plainOf(const Value& value);
std::string decimal2Of(const Value& value);

} // namespace computed
} // namespace azotrix::db
