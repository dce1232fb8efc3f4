#pragma once

#include "db/Database.h"

#include <string>
#include <string_view>
#include <vector>

namespace azotrix::db {

// The schema version this program creates and upgrades to.
inline constexpr const char* kSchemaVersion = "1.8.14";

// Compares two version texts ("1.8.4" < "1.8.14") component by component as whole numbers;
// a missing component counts as -1, so "1.5" < "1.5.1". Returns <0, 0 or >0.
int compareVersions(std::string_view a, std::string_view b);

// The schema script (src/db/schema.sql) with the tables and columns that existed at `version`.
// At kSchemaVersion it is the file as written; older versions serve the upgrade tests.
std::string schemaSql(std::string_view version = kSchemaVersion);

// Creates every table of the current schema and the one t_options row with prog_ver "1.8.14".
// No catalogue rows (see Catalogue.h). Throws azotrix::Error when a table already exists.
void createSchema(Database& db);

// Creates the layout of an older version, with t_options.prog_ver set to `version`.
void createSchemaAt(Database& db, std::string_view version);

// Creates the indexes of the current schema that `db` lacks, on the tables it has. An index changes
// no stored data, so this is safe on a database of any version.
void createMissingIndexes(Database& db);

// Names of the tables of the current schema, in the order of the script.
std::vector<std::string> schemaTables();

// Columns of `table` in the current schema, in declaration order.
std::vector<std::string> schemaColumns(std::string_view table);

// The CREATE TABLE statement of `table` as it was at `version` (the ladder creates tables with it).
std::string createTableStatement(std::string_view table, std::string_view version = kSchemaVersion);

} // namespace azotrix::db
