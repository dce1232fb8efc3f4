#pragma once

// Import of a fertilization-practice file (semicolon-separated; per agricultural parcel the date a
// solid or liquid natural fertilizer was applied) into the fertilization register. The file does
// not say which fertilizer or how much: the user assigns both to the staged lines, then loads the
// lines of one kind as register entries of the plan parcels with the same designation.

#include "db/Database.h"
#include "import/Problems.h"
#include "plan/Recalculation.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace azotrix::import {

enum class PracticeKind { Liquid = 1, Solid = 2 };

struct PracticeLine {
    std::size_t line = 0;
    std::string parcel;      // position 3: agricultural parcel designation (n_dz)
    std::string crop;        // position 14: shown only (cult)
    std::string date;        // application date as written: position 10 (solid) or 13 (liquid)
    std::int64_t kind = 1;   // position 12 as a number (pref): 2 solid, otherwise liquid
    std::string kindCode;    // "E_OBR" solid, "E_OPN" liquid (type_naw)
    std::int64_t term = 0;   // application term of the date: 1 July..December, 2 January..June
    std::int64_t fertilizer = 0; // t_list_natural.id assigned; 0 none (id_naw)
    double dose = 0;         // t/ha or m3/ha assigned (col)

    bool operator==(const PracticeLine&) const = default;
    bool ofKind(PracticeKind k) const { return kind == static_cast<std::int64_t>(k); }
    // A line is complete with a date, a dose other than 0 and a fertilizer; the grid marks the rest.
    bool complete() const { return !date.empty() && dose != 0 && fertilizer != 0; }
};

struct PracticeFile {
    std::vector<PracticeLine> lines; // the lines before the first problem
    std::vector<Problem> problems;
};

// The farm number a practice file's name carries: its characters 11 to 19.
std::string practiceFileFarmNumber(const std::string& path);
// Throws Error Rule kWrongFarmMessage when it is not the farm's number.
void checkPracticeFileFarm(db::Database& db, std::int64_t farm, const std::string& path);

// Reads the file: 15 fields a line, the date (dd.mm.yyyy) and kind must parse.
PracticeFile readPracticeFile(const std::string& path);

// "Okres raportowania: 01.07.<Y-1>-30.06.<Y>" for the economic year `year` (t_year.id).
std::string reportingPeriodLabel(db::Database& db, std::int64_t year);

// The farm's natural fertilizers a kind may use: group 4 or 5 for liquid, 3 for solid.
struct NaturalChoice {
    std::int64_t id = 0;
    std::string name;
    double saldo = 0;
};
std::vector<NaturalChoice> naturalFertilizersFor(db::Database& db, std::int64_t farm, std::int64_t year, PracticeKind kind);

// Names of the application terms (t_term) by id, for the staging grid.
std::map<std::int64_t, std::string> termNames(db::Database& db);

// Sets the fertilizer (when given) and the dose (when given; a decimal comma or point) of the lines
// at `indices`. Throws Error Rule for a dose that is no number.
void assignFertilizer(std::vector<PracticeLine>& lines, const std::vector<std::size_t>& indices,
                      std::optional<std::int64_t> fertilizer, const std::string& doseText);
// Removes the lines at `indices` (each once, whatever order).
void removeLines(std::vector<PracticeLine>& lines, std::vector<std::size_t> indices);

struct PracticeLoadResult {
    int inserted = 0;
    std::vector<std::string> unmatched; // designations with no plan parcel (entries attached to none)
    plan::RecalcReport recalc;
};

// In one transaction: for every line of `kind`, in order, a register entry (chk_fact_data 1) of the
// plan parcel with its designation (parcel id 0 when there is none) with its date, term, fertilizer
// and dose; then the balances of the fertilizers used and the touched parcels are recalculated once.
PracticeLoadResult loadPractice(db::Database& db, std::int64_t farm, std::int64_t year,
                                const std::vector<PracticeLine>& lines, PracticeKind kind);

} // namespace azotrix::import
