#pragma once

// Import of the parcels of a farm's area-payment application (a comma-separated file, one line per
// part of an agricultural parcel lying in one cadastral parcel) into the fertilization plan: one
// plan parcel per designation, with its cadastral numbers, area and the crop as written.
//
// readParcelFile stages the file into plain lines and problems without touching the database;
// loadParcels applies them in one transaction.

#include "db/Database.h"
#include "import/Problems.h"

#include <cstdint>
#include <string>
#include <vector>

namespace azotrix::import {

// One data line of the file: the six positions the import keeps.
struct ParcelLine {
    std::size_t line = 0;
    std::string designation; // position 0: agricultural parcel, the grouping key
    std::string area;        // position 2: its area in ha, as written (decimal comma or point)
    std::string crop;        // position 3: crop name as written
    std::string cadastral;   // position 10: cadastral parcel identifier, e.g. 141201_2.0001.123/4
    std::string extra1;      // position 11: shown only
    std::string extra2;      // position 12: shown only

    bool operator==(const ParcelLine&) const = default;
};

struct ParcelFile {
    std::vector<ParcelLine> lines;   // the lines before the first problem: what a load stores
    std::vector<Problem> problems;   // every line that could not be read
};

inline constexpr const char* kReplaceParcelsQuestion =
    "Baza danych zawiera już dane o obiektach. Podczas ładowania nowych danych z pliku, dane z bazy danych "
    "zostaną usunięte. Czy na pewno chcesz załadować informacje z pliku?";

// The farm number a parcel file's name carries: its first 9 characters.
std::string parcelFileFarmNumber(const std::string& path);

// Throws Error Rule kWrongFarmMessage when the file's name does not begin with the farm's number.
void checkParcelFileFarm(db::Database& db, std::int64_t farm, const std::string& path);

// Reads the file. Lines break at CR or CR LF (a bare LF inside a line is dropped; a file with LF
// line ends only breaks at LF). Every line needs 13 fields and a numeric area. Empty lines at the
// end of the file end it; an empty line followed by data is a problem.
ParcelFile readParcelFile(const std::string& path);

// The echo of a staged line: the six values joined by " | ".
std::string echoLine(const ParcelLine& line);

bool farmHasParcels(db::Database& db, std::int64_t farm, std::int64_t year);

struct ParcelLoadResult {
    int removed = 0;  // parcels of the farm and year removed with their doses
    int inserted = 0; // plan parcels created
};

// In one transaction: stages `lines` in load_csv; when the farm and year already have parcels,
// removes them with their doses and recalculates the fertilizer balances (only with
// `replaceExisting`, otherwise Error Rule kReplaceParcelsQuestion and nothing changes); then inserts
// one parcel per designation: nom_dz the cadastral identifiers joined by "; ", nom_dz_2 their parcel
// numbers (after the second dot) joined by ", ", both areas from the group, soil category 3, pH
// class 4, P/K/Mg classes 3, no crop, uprawa_file the crop as written.
ParcelLoadResult loadParcels(db::Database& db, std::int64_t farm, std::int64_t year,
                             const std::vector<ParcelLine>& lines, bool replaceExisting);

} // namespace azotrix::import
