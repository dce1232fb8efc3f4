#pragma once

#include "db/Database.h"

#include <memory>
#include <string>

namespace azotrix::db {

// Fills an empty database: every table at the current version, the catalogue rows, the reference
// rows and the territorial units; with `demo`, one complete demo farm as well. One transaction.
void initializeDatabase(Database& db, bool demo = false);

// Creates a new database file at `path` (encrypted with the program's key unless `encrypted` is
// false) and initialises it. Refuses, with azotrix::Error (Rule), when the file already exists, so an
// existing database is never overwritten. On failure no partial file is left behind.
std::unique_ptr<Database> createDatabaseFile(const std::string& path, bool encrypted, bool demo = false);

} // namespace azotrix::db
