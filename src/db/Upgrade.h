#pragma once

#include "db/Database.h"

#include <functional>
#include <string>
#include <vector>

namespace azotrix::db {

// Where the upgrade ladder reports. `log` appends one line to log.txt (app::WriteLog in the
// programs); `show` shows a message box (the CLI prints it on stderr). Either may be empty.
struct UpgradeReporter {
    std::function<void(const std::string&)> log;
    std::function<void(const std::string&)> show;
};

// What one pass of the ladder did.
struct UpgradeResult {
    std::string fromVersion;                 // prog_ver read at the start
    std::string toVersion;                   // prog_ver at the end
    std::vector<std::string> rungsRun;       // target versions of the rungs that ran, in order
    std::vector<std::string> failures;       // logged or shown failure lines
};

// Update_data_DB: brings an older database to the current schema version rung by rung. A rung
// runs when the stored version equals its from-version; groups that fail are logged (or shown) and
// the ladder goes on, so a rung that could not store its new version stops the later rungs until
// the next start retries it. A failure of an unguarded group stops the ladder: the statements
// applied before it are kept and the error is rethrown (azotrix::Error). A database at the current
// version, or at a version no rung names, keeps its data and nothing is logged; every database
// gets the schema's indexes it lacks (createMissingIndexes).
// Runs in one transaction, committed also when an unguarded group fails.
UpgradeResult updateDataDb(Database& db, const UpgradeReporter& reporter = {});

// For a new database: runs, in ladder order, every statement of the ladder that writes reference
// rows (the natural and mineral catalogues, the mixed entries and the corrections of the animal,
// soil, crop and storage catalogues), so a new database holds what an upgraded one holds. Schema
// changes, version updates and the commune corrections (which address rows of delivered databases
// by id) are left out; a row that is inserted replaces a catalogue row with the same id.
void applyLadderReferenceRows(Database& db);

// The version texts of the ladder, oldest first ("1.5.1" ... "1.8.14").
const std::vector<std::string>& ladderVersions();

} // namespace azotrix::db
