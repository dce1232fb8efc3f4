#pragma once

#include "db/Database.h"

#include <string>
#include <string_view>
#include <vector>

namespace azotrix::db {

// One catalogue file of data/catalogue/ (built into the program): table name, column names of the
// header line, and the data rows as text (an empty field is NULL when loaded).
struct CatalogueFile {
    std::string table;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};

// Every data/catalogue/*.csv, in file-name order.
std::vector<CatalogueFile> catalogueFiles();

// Splits RFC-4180 text (comma or another separator, quoted fields, CRLF or LF line ends, a leading
// byte-order mark) into records. Empty lines are skipped.
std::vector<std::vector<std::string>> parseCsv(std::string_view text, char separator = ',');

// Inserts the rows of every catalogue file into its table. Columns the table does not have (an
// older layout) are left out. Does not delete existing rows.
void loadCatalogueFiles(Database& db);

// The reference rows the program writes itself: the natural-fertilizer catalogue with its mixed
// entries and corrections, and the mineral-fertilizer catalogue.
void loadReferenceRows(Database& db);

// Voivodeships, counties and communes from the newest built-in TERYT list, named as the TERYT
// import names them; every commune gets the fertilizing period 01.03-25.10 except the communes
// whose period the program knows (see reference::newCommunesF).
void loadTerritorialUnits(Database& db);

// All of the above: catalogue files, reference rows, territorial units. One transaction.
void loadCatalogue(Database& db);

// Tables filled from the catalogue (files and reference rows), for counts and checks.
std::vector<std::string> catalogueTables();

} // namespace azotrix::db
