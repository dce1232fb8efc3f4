#pragma once

#include "db/Database.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace azotrix::db {

// Runs after the demo farm's raw rows are inserted, inside the same transaction, to fill what the
// program's own rules compute (herd production, fertilizer lists, plan, storage). The db module
// itself knows none of those rules; the farms module supplies the recalculation.
using DemoCompletion = std::function<void(Database& db, std::int64_t farmId, std::int64_t yearId)>;

// Fills an empty database: every table at the current version, the catalogue rows, the reference
// rows and the territorial units; with `demo`, one complete demo farm as well, passed to `complete`
// when given. One transaction: a failure leaves nothing behind.
void initializeDatabase(Database& db, bool demo = false, const DemoCompletion& complete = {});

// Creates a new database file at `path` (encrypted with the program's key unless `encrypted` is
// false) and initialises it. Refuses, with azotrix::Error (Rule), when the file already exists, so an
// existing database is never overwritten. The file is built under a temporary name in the same
// folder, checkpointed (nothing left only in the log) and then given its name without replacing
// anything; on failure only the temporary file is removed.
std::unique_ptr<Database> createDatabaseFile(const std::string& path, bool encrypted, bool demo = false,
                                             const DemoCompletion& complete = {});

} // namespace azotrix::db
