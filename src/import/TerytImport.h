#pragma once

// Update of the territorial catalogues (voivodeships t_Woj, counties t_Pow, communes t_Gmina) from
// the national register's territorial-division list: a semicolon-separated file with the columns
// WOJ;POW;GMI;RODZ;NAZWA;NAZWA_DOD[;...] under a header line. Voivodeships and counties present in
// the catalogue get the register's name when it differs; missing units are added; communes already
// present are left as they are. Everything done is written to a log, line by line.

#include "db/Database.h"
#include "import/Problems.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace azotrix::import {

struct TerytLine {
    std::size_t line = 0;
    std::string woj, pow, gmi, rodz, nazwa, nazwaDod;

    bool operator==(const TerytLine&) const = default;
};

struct TerytFile {
    std::vector<TerytLine> lines;  // the lines read before reading stopped
    std::vector<Problem> problems; // why reading stopped (at most one), if it did
    // The file's first line when it is a unit rather than a header (files published without a
    // header line): the reader took it for the header, so that unit is not read.
    std::optional<TerytLine> unitInHeader;
    bool stopped() const { return !problems.empty(); }
};

inline constexpr const char* kTerytQuestion = "Czy na pewno chcesz zaktualizować informacje o lokalizacji?";

// Reads the file; reading stops at the first line that cannot be read (an empty line, fewer than
// 6 fields), keeping the lines before it.
TerytFile readTerytFile(const std::string& path);

using LogLine = std::function<void(const std::string&)>;
using Progress = std::function<void(int done, int total)>;

// The log lines of reading: a note about a unit taken for the header; "Plik przesłany!" and two
// empty lines when reading stopped early.
void logReading(const TerytFile& file, const LogLine& log);

struct TerytResult {
    int voivodeships = 0; // renamed or added
    int counties = 0;
    int communes = 0;     // added
};

// The commune kind word: 1 "miejska", 2 "wiejska", 3 none, 4 "miasto", 5 "obszar wiejski";
// nothing for other kinds.
std::optional<std::string> communeKindWord(std::int64_t kind);

// In one transaction: stages the lines in t_load_csv, then the three passes (voivodeships, counties,
// communes) with their log lines. `progress` follows the commune pass (may be empty).
TerytResult updateTerritorialUnits(db::Database& db, const TerytFile& file, const LogLine& log,
                                   const Progress& progress = {});

} // namespace azotrix::import
