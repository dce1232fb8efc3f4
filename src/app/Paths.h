#pragma once

#include <string>

namespace azotrix::app {

// Directory of the running executable, with a trailing '/'.
std::string executableDir();
// The database the program opens by default: "Data/db.db" beside the executable.
std::string defaultDatabasePath();

} // namespace azotrix::app
