#pragma once

// How the recalculation procedures (Requirements.h, Balances.h) run their statements. By default
// through db::Database, which prepares each statement text once and binds the values. A benchmark
// may install a runner that composes every statement as text with the values written in and
// prepares it anew each time, to measure what that costs.

#include "db/Database.h"

#include <functional>
#include <string>
#include <vector>

namespace azotrix::plan {

using StatementRunner =
    std::function<db::Rows(db::Database& db, const std::string& sql, const std::vector<db::Param>& params)>;

// Installs `runner` (an empty function restores the default). Not thread-safe; meant for benchmarks.
void setStatementRunner(StatementRunner runner);

} // namespace azotrix::plan
