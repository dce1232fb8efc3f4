#pragma once

// Herd turnover from the national animal register's export of a farm's cattle (a semicolon-separated
// file, one line per animal stay): every animal is placed in its age group (animal type) when the
// reporting period starts or when it arrives, followed through the older groups it grows into, and
// the resulting movements are summed per type into herd-turnover rows that replace the farm's herd
// of the economic year.

#include "db/Database.h"
#include "import/Problems.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace azotrix::import {

// One line of the file: its first nine fields.
struct RegisterLine {
    std::size_t line = 0;
    std::string num_dz, nm_pr, num_ident, gatunek, data_p, data_w, pl, rasa, data_r;
};

struct RegisterFile {
    std::vector<RegisterLine> lines;
    // Why reading ended before the end of the file (at most one). An empty or short line ends the
    // reading (a trailing empty line or a footer such as "Razem;57" is the normal end).
    std::vector<Problem> stoppedAt;
};

// Reads the file (nine fields a line; further fields ignored).
RegisterFile readRegisterFile(const std::string& path);

// A line the computation leaves out, and why.
struct SkippedLine {
    std::size_t line = 0;
    std::string animal;
    std::string reason;
};

// One work row: an animal in one type, with its movement marks (0 or 1).
struct AnimalMovement {
    std::string animal;
    std::int64_t type = 0;
    int stan_na_pocz = 0, pr_z_przek = 0, pr_z_zakup = 0, pr_razem = 0, roz_przek = 0, roz_sprzed = 0, roz_razem = 0,
        stan_na_kon = 0;
    // Birth mark of the summary (arrived within 10 days of a birth on or after the period start,
    // type 10 or 112, not start stock).
    int pr_z_ur = 0;
    // Birth and arrival (day numbers) of the animal's register line with the latest birth.
    std::int64_t registerBirth = 0, registerArrival = 0;
};

struct HerdPeriod {
    std::string begin; // yyyy-mm-dd
    std::string end;
};

struct HerdComputation {
    HerdPeriod period;
    std::vector<AnimalMovement> movements;
    std::vector<SkippedLine> skipped;
    std::size_t animals = 0;  // lines that became movements
    std::string fileFarmNumber; // nm_pr of the last animal taken
};

// The animals of `file` in the period: starting type, path through the types, movement marks.
HerdComputation computeMovements(const RegisterFile& file, const HerdPeriod& period);

// One herd-turnover row per animal type, in type order.
struct HerdSummaryRow {
    std::int64_t type = 0;
    std::string group, name;
    double coefDJP = 0;
    int stan_na_pocz = 0, pr_z_ur = 0, pr_z_zakup = 0, pr_z_przek = 0, pr_razem = 0, roz_sprzed = 0, roz_przek = 0,
        roz_razem = 0, stan_na_kon = 0;
    double months = 0;     // il_mes_grup_v2: the type's catalogue months
    double przelotow = 0;  // throughput
    double stan_sr = 0;    // average stock
    double djp = 0;        // livestock units
};
std::vector<HerdSummaryRow> summarize(db::Database& db, const HerdComputation& computation);

inline constexpr const char* kHerdOtherFarmMessage =
    "Importowane dane dotyczą innego gospodarstwa. Sprawdź poprawność numeru identyfikacyjnego gospodarstwa.";
inline constexpr const char* kHerdReplaceQuestion =
    "Baza danych zawiera już dane o obiektach. Podczas ładowania nowych danych z pliku, dane z bazy danych "
    "zostaną usunięte. Czy na pewno chcesz załadować informacje z pliku?";

// The farm's reporting period for its economic year `year` (t_year.id) and period start `pOs`.
HerdPeriod herdPeriod(db::Database& db, std::int64_t year, int pOs);

// Moving a whole type between dairy and beef cattle: the target of `type` in the other group and
// the types moved with it; nothing when `type` has no counterpart.
struct TypeMove {
    std::vector<std::int64_t> sources;
    std::int64_t target = 0;
    bool dairyToBeef = true;
};
std::optional<TypeMove> typeMove(std::int64_t type);
inline constexpr const char* kMoveToBeefQuestion =
    "Czy na pewno chcesz przenieść zwierzęta z grupy \"Bydło mleczne\" do grupy \"Bydło mięsne\"?";
inline constexpr const char* kMoveToDairyQuestion =
    "Czy na pewno chcesz przenieść zwierzęta z grupy \"Bydło mięsne\" do grupy \"Bydło mleczne\"?";
inline constexpr const char* kMoveHeavyCowsQuestion =
    "Krowy pow. 500 kg (o wyd. mlecz. pow. 8 tys. l.) mają współczynnik DJP wynoszący \"1.2\". Po przeniesieniu do "
    "innej grupy współczynnik DJP wyniesie \"1\", co doprowadzi do zmiany całkowitego DJP w stadzie. Kontynuować?";
void applyMove(HerdComputation& computation, const TypeMove& move);

// In one transaction: the period start stored when given (kept even when the load is refused for
// existing rows); the file's lines kept in List_os_3 and
// the movements in t_obrot_stada_2; the farm's herd rows of the year replaced by `rows` (only with
// `replaceExisting` when there are any, otherwise Error Rule kHerdReplaceQuestion). Refuses (Error
// Rule kHerdOtherFarmMessage) a computation whose file farm number is not the farm's.
int loadHerd(db::Database& db, std::int64_t farm, std::int64_t year, const RegisterFile& file,
             const HerdComputation& computation, const std::vector<HerdSummaryRow>& rows, bool replaceExisting,
             std::optional<int> pOs = std::nullopt);

// The farm's identification number check of the file (the number of the last animal taken).
bool isFarmsFile(db::Database& db, std::int64_t farm, const HerdComputation& computation);

} // namespace azotrix::import
