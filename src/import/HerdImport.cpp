/*
 * Turns an animal-register file into herd turnover. readRegisterFile keeps the raw lines.
 * computeMovements turns each cattle line into one movement per animal type the animal passes
 * through in the reporting period. summarize totals the movements per type, with averages taken
 * from the animal-type table. loadHerd writes the lines, movements and totals in one transaction.
 * typeMove and applyMove can move movements to a counterpart type id before they are summarized.
 * Period texts must be yyyy-mm-dd, since computeMovements and summarize dereference their parsed
 * days unchecked.
 */
#include "import/HerdImport.h"

#include "db/Error.h"
#include "db/FarmYear.h"
#include "db/Numbers.h"
#include "farms/Farms.h"
#include "import/RowWalk.h"

#include <algorithm>
#include <chrono>

namespace azotrix::import {
namespace {

// The field count walkRows is asked to require, matching fields 0 to 8 read by the parser.
constexpr int kFieldsNeeded = 9;
constexpr const char* kCattle = "bydło";

using Day = std::int64_t; // days since 1970-01-01

// A yyyy-mm-dd date as a day number; nothing for any other text.
std::optional<Day> parseDay(const std::string& text)
{
    // Checks the shape first, so std::stoi below only ever sees digits.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(std::stoi(text.substr(0, 4))),
                                           std::chrono::month(static_cast<unsigned>(std::stoi(text.substr(5, 2)))),
                                           std::chrono::day(static_cast<unsigned>(std::stoi(text.substr(8, 2))))};
    // Rejects impossible days such as 2023-02-30 that pass the digit check.
    if (!date.ok())
        return std::nullopt;
    return std::chrono::sys_days(date).time_since_epoch().count();
}

bool isDairyBreed(const std::string& breed)
{
    // Exact, case-sensitive match of the breed code; any other breed counts as non-dairy.
    for (const char* dairy : {"HO", "ZR", "ZB", "IN", "NR"})
        if (breed == dairy)
            return true;
    return false;
}

// The starting type by age and sex (dairy id, beef id); nothing when no range holds.
std::optional<std::int64_t> startingType(double age, const std::string& sex, bool dairy)
{
    struct Rule {
        std::int64_t dairy, beef;
        double low, high;
        const char* sex; // nullptr: any
    };
    // Rules are tried in order, the first match wins, and all bounds are inclusive. Example: a
    // male aged 400 days fails the first rule and matches the 365..547 one, giving 8 for a dairy
    // breed and 110 otherwise. An age up to 182 matches the last rule whatever the sex text.
    static const Rule rules[] = {
        {1, 103, 548, 1e18, "XY"}, {3, 104, 810, 1e18, "XX"}, {5, 107, 548, 809, "XX"}, {6, 108, 365, 547, "XX"},
        {7, 109, 183, 364, "XX"},  {8, 110, 365, 547, "XY"},  {9, 111, 183, 364, "XY"}, {10, 112, -1e18, 182, nullptr},
    };
    for (const auto& r : rules)
        if (age >= r.low && age <= r.high && (!r.sex || sex == r.sex))
            return dairy ? r.dairy : r.beef;
    return std::nullopt;
}

enum class Stretch { Days182, While809, Rest };
// One growth step: past `bound` days the animal enters `second`, and under the `stretch` rule it
// may go on to `third`.
struct PathStep {
    double bound;
    std::int64_t second;
    Stretch stretch;
    std::int64_t third; // 0: none
};

// Where an animal of `type` goes once it outgrows it; nothing for the final types.
std::optional<PathStep> pathOf(std::int64_t type, bool female)
{
    switch (type) {
    case 10: return female ? PathStep{182, 7, Stretch::Days182, 6} : PathStep{182, 9, Stretch::Days182, 8};
    case 7: return PathStep{364, 6, Stretch::Days182, 5};
    case 9: return PathStep{364, 8, Stretch::Days182, 1};
    case 6: return PathStep{547, 5, Stretch::While809, 3};
    case 8: return PathStep{547, 1, Stretch::Rest, 0};
    case 5: return PathStep{809, 3, Stretch::Rest, 0};
    case 112: return female ? PathStep{182, 109, Stretch::Days182, 108} : PathStep{182, 111, Stretch::Days182, 110};
    case 109: return PathStep{364, 108, Stretch::Days182, 107};
    case 111: return PathStep{364, 110, Stretch::Days182, 103};
    case 108: return PathStep{547, 107, Stretch::While809, 104};
    case 110: return PathStep{547, 103, Stretch::Rest, 0};
    case 107: return PathStep{809, 104, Stretch::Rest, 0};
    default: return std::nullopt;
    }
}

std::vector<std::int64_t> typePath(std::int64_t start, bool female, double age, double onFarm)
{
    const auto step = pathOf(start, female);
    // With no step, or when the stay never passes the bound, the animal stays in its starting
    // type.
    if (!step || age + onFarm <= step->bound)
        return {start};
    switch (step->stretch) {
    case Stretch::Days182:
        // Days182 reaches the third type when more than 182 days remain after crossing the bound.
        // Example: type 10, female, age 100, 300 days on the farm gives 300 - (182 - 100) = 218 >
        // 182, so the path is 10, 7, 6; with 200 days it is only 10, 7.
        if (onFarm - (step->bound - age) <= 182)
            return {start, step->second};
        return {start, step->second, step->third};
    case Stretch::While809:
        // While809 reaches the third type only when the age at the end of the stay passes 809.
        if (age + onFarm <= 809)
            return {start, step->second};
        return {start, step->second, step->third};
    case Stretch::Rest: break;
    }
    return {start, step->second};
}

} // namespace

RegisterFile readRegisterFile(const std::string& path)
{
    RegisterFile file;
    CsvReader reader(CsvVariant::Semicolon);
    reader.setFile(path);
    RegisterLine current;
    // The parser copies the line number and fields 0 to 8 into `current` and reports no problem;
    // keep then appends that copy.
    const auto parse = [&current](const CsvReader& r) {
        current = RegisterLine{r.lineNumber(), r.field(0), r.field(1), r.field(2), r.field(3), r.field(4),
                               r.field(5),     r.field(6), r.field(7), r.field(8)};
        return std::vector<Problem>{};
    };
    const auto keep = [&] { file.lines.push_back(current); };
    // The problems walkRows returns are kept in stoppedAt, next to the lines.
    file.stoppedAt = walkRows(reader, kFieldsNeeded, EmptyLines::Problem, true, parse, keep).problems;
    return file;
}

HerdPeriod herdPeriod(db::Database& db, std::int64_t year, int pOs)
{
    const auto label = db.queryRow("select year from t_year where id = ?1", {year});
    // An unknown year id raises an error instead of giving an empty period.
    if (!label)
        throw Error::notFound("Nie znaleziono roku gospodarczego o identyfikatorze " + std::to_string(year));
    const auto period = farms::reportingPeriod(label->text("year"), pOs);
    return {period.start, period.end};
}

HerdComputation computeMovements(const RegisterFile& file, const HerdPeriod& period)
{
    HerdComputation result;
    result.period = period;
    const Day b = *parseDay(period.begin);
    const Day e = *parseDay(period.end);

    // Per animal number, the birth and arrival of its line with the latest birth (the first such
    // line), for the birth mark.
    std::map<std::string, const RegisterLine*> latestBirth;
    // Compares birth texts as strings, which orders yyyy-mm-dd dates correctly, and the strict >
    // keeps the first of equal births. The stored pointers point into file.lines, which must not
    // change during this call.
    for (const auto& l : file.lines) {
        auto& best = latestBirth[l.num_ident];
        if (!best || l.data_r > best->data_r)
            best = &l;
    }

    for (const auto& l : file.lines) {
        const auto skip = [&](const std::string& reason) { result.skipped.push_back({l.line, l.num_ident, reason}); };
        if (l.gatunek != kCattle) {
            skip("inny gatunek („" + l.gatunek + "”)");
            continue;
        }
        const auto born = parseDay(l.data_r);
        const auto arrived = parseDay(l.data_p);
        const bool hasLeft = !l.data_w.empty(); // an empty leaving date: still on the farm
        const auto leftParsed = parseDay(l.data_w);
        const Day leftDay = leftParsed.value_or(0);
        // An empty leaving date is allowed, but a non-empty one must parse.
        if (!born || !arrived || (hasLeft && !leftParsed)) {
            skip("nieczytelna data (urodzenia „" + l.data_r + "”, przybycia „" + l.data_p + "”, wyjścia „" +
                 l.data_w + "”)");
            continue;
        }
        if (l.pl.empty()) {
            skip("brak płci");
            continue;
        }
        if (*arrived > e) {
            skip("przybycie po końcu okresu");
            continue;
        }
        // Age is taken at the later of arrival and period start. An animal already present counts
        // to the day before the start: born at b-100 and arrived before b gives an age of 99.
        const double age = *arrived < b ? double(b - *born - 1) : double(*arrived - *born);
        double onFarm = 0;
        // Counts the days on the farm within the period, with a whole period taken as 364 days.
        // Example: arrived at b+30 and still present gives 364 - 30 = 334. The six cases cover
        // every combination left after the arrival check.
        if (l.data_w.empty() && *arrived < b)
            onFarm = 364.0;
        else if (l.data_w.empty() && *arrived >= b && *arrived <= e)
            onFarm = 364.0 - double(*arrived - b);
        else if (hasLeft && *arrived >= b && leftDay <= e)
            onFarm = double(leftDay - *arrived);
        else if (hasLeft && *arrived < b && leftDay <= e)
            onFarm = double(leftDay - b);
        else if (hasLeft && *arrived < b && leftDay > e)
            onFarm = 364.0;
        else if (hasLeft && *arrived >= b && leftDay > e)
            onFarm = double(e - *arrived);
        // Negative when the animal left before the period start or before it arrived.
        if (onFarm < 0) {
            skip("wyjście przed początkiem okresu");
            continue;
        }
        if (age < 0) {
            skip("data urodzenia po dacie przybycia");
            continue;
        }
        const bool dairy = isDairyBreed(l.rasa);
        const auto start = startingType(age, l.pl, dairy);
        if (!start) {
            // A known sex with no matching rule means an age outside the table; any other sex text
            // is reported as unknown.
            skip(l.pl == "XX" || l.pl == "XY" ? "wiek poza tabelą grup" : "nieznana płeć („" + l.pl + "”)");
            continue;
        }
        ++result.animals;
        // Each counted line overwrites the farm number, so the last counted line decides which
        // farm the file belongs to.
        result.fileFarmNumber = l.nm_pr;
        const bool leftInPeriod = hasLeft && leftDay <= e;
        const auto path = typePath(*start, l.pl == "XX", age, onFarm);
        // Birth-mark dates come from the animal's latest-birth line, which may be another row with
        // the same number.
        const auto* birthLine = latestBirth[l.num_ident];
        const auto birthBorn = parseDay(birthLine->data_r);
        const auto birthArrived = parseDay(birthLine->data_p);
        if (!birthBorn || !birthArrived) {
            skip("nieczytelna data urodzenia lub przybycia w innym wierszu tego zwierzęcia");
            // Undoes the count made above for a line skipped this late.
            --result.animals;
            continue;
        }
        for (std::size_t i = 0; i < path.size(); ++i) {
            AnimalMovement m;
            m.animal = l.num_ident;
            m.type = path[i];
            m.registerBirth = *birthBorn;
            m.registerArrival = *birthArrived;
            const bool first = i == 0;
            const bool last = i + 1 == path.size();
            // The first type takes the animal in at period start or as a purchase, and later types
            // take it in by transfer. Every type but the last passes it on by transfer, and the
            // last one holds it at the end or records it leaving in the period. Example: path 10,
            // 7, arrived in the period and still present, gives 10 a purchase and a transfer-out,
            // and gives 7 a transfer-in and end stock.
            if (first && *arrived < b)
                m.stan_na_pocz = 1;
            if (first && *arrived >= b)
                m.pr_z_zakup = m.pr_razem = 1;
            if (!first)
                m.pr_z_przek = m.pr_razem = 1;
            if (!last)
                m.roz_przek = m.roz_razem = 1;
            if (last && !leftInPeriod)
                m.stan_na_kon = 1;
            if (last && leftInPeriod)
                m.roz_sprzed = m.roz_razem = 1;
            result.movements.push_back(m);
        }
    }
    return result;
}

std::vector<HerdSummaryRow> summarize(db::Database& db, const HerdComputation& computation)
{
    const Day b = *parseDay(computation.period.begin);
    // An ordered map, so rows come out in ascending type id.
    std::map<std::int64_t, HerdSummaryRow> byType;
    for (const auto& m : computation.movements) {
        auto& row = byType[m.type];
        row.type = m.type;
        // A birth: arrived within 10 days of being born, both on or after the period start.
        const int birth = m.registerArrival >= b && m.registerBirth >= b && m.stan_na_pocz == 0 &&
                          m.registerBirth + 10 >= m.registerArrival && (m.type == 10 || m.type == 112);
        row.stan_na_pocz += m.stan_na_pocz;
        row.pr_z_ur += birth;
        row.pr_z_przek += m.pr_z_przek;
        row.pr_razem += m.pr_razem;
        row.roz_sprzed += m.roz_sprzed;
        row.roz_przek += m.roz_przek;
        row.roz_razem += m.roz_razem;
        row.stan_na_kon += m.stan_na_kon;
        // Purchases are recounted here as movements that are neither start stock, birth nor
        // transfer-in; the movements' own pr_z_zakup is not read.
        row.pr_z_zakup += m.stan_na_pocz == 0 && birth == 0 && m.pr_z_przek == 0;
    }
    std::vector<HerdSummaryRow> rows;
    for (auto& [type, row] : byType) {
        // A type missing from t_type_animal keeps an empty name and the row's default coefficient
        // and months.
        const auto t = db.queryRow("select t_a.name, t_a.coef_DJP, t_a.time_p, t_g.name group_name from t_type_animal t_a "
                                   "left join t_group_animal t_g on t_g.id = t_a.id_group_animal where t_a.id = ?1",
                                   {type});
        if (t) {
            row.name = t->text("name");
            row.group = t->text("group_name");
            row.coefDJP = t->num("coef_DJP");
            row.months = t->num("time_p");
        }
        const double p = row.stan_na_pocz, k = row.stan_na_kon, r = row.roz_razem, months = row.months;
        // A twelve-month type averages start and end stock. Otherwise throughput is leavings plus
        // half the stock change, scaled by months / 12. Example: p 2, k 4, r 3 over 6 months gives
        // throughput 4, stan_sr 2 and djp of 2 times coef_DJP.
        if (months == 12.0) {
            row.przelotow = row.stan_sr = db::roundHalfAway((p + k) / 2.0, 2);
            row.djp = db::roundHalfAway((p + k) / 2.0 * row.coefDJP, 2);
        } else {
            const double throughput = r + (k - p) / 2.0;
            row.przelotow = db::roundHalfAway(throughput, 2);
            row.stan_sr = db::roundHalfAway(throughput * months / 12.0, 2);
            row.djp = db::roundHalfAway(throughput * months / 12.0 * row.coefDJP + 0.0001, 2);
        }
        rows.push_back(row);
    }
    return rows;
}

int loadHerd(db::Database& db, std::int64_t farm, std::int64_t year, const RegisterFile& file,
             const HerdComputation& computation, const std::vector<HerdSummaryRow>& rows, bool replaceExisting,
             std::optional<int> pOs)
{
    // Both the farm-year check and the farm-number match against code_firm run before anything is
    // written.
    db::requireFarmAndYear(db, farm, year);
    if (!isFarmsFile(db, farm, computation))
        throw Error::rule(kHerdOtherFarmMessage);
    db::Transaction tx(db);
    if (pOs)
        db.exec("update t_info set p_os = ?1 where id = ?2", {*pOs, farm});
    // The period choice is kept even when the replace question is declined.
    if (!replaceExisting &&
        db.queryRow("select id from t_obrot_stada where id_info = ?1 and id_year = ?2 limit 1", {farm, year})) {
        // Committing before the throw is what makes the p_os write stick; no other table has been
        // touched at this point.
        tx.commit();
        throw Error::rule(kHerdReplaceQuestion);
    }
    // Raw register lines of this farm and year are replaced wholesale by the file's lines.
    db.exec("delete from List_os_3 where id_info = ?1 and id_year = ?2", {farm, year});
    for (const auto& l : file.lines)
        db.exec("insert into List_os_3 (num_dz, nm_pr, num_ident, Gatunek, data_p, data_w, Pl, Rasa, Data_r, id_info, "
                "id_year) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
                {l.num_dz, l.nm_pr, l.num_ident, l.gatunek, l.data_p, l.data_w, l.pl, l.rasa, l.data_r, farm, year});
    // Cleared for every farm and year, so this table holds only the latest import's movements.
    db.exec("delete from t_obrot_stada_2");
    for (const auto& m : computation.movements)
        db.exec("insert into t_obrot_stada_2 (nom_ident, id_year, id_info, id_type_animal, stan_na_pocz, pr_z_przek, "
                "pr_z_zakup, pr_razem, roz_przek, roz_sprzed, roz_razem, stan_na_kon) "
                "values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
                {m.animal, year, farm, m.type, m.stan_na_pocz, m.pr_z_przek, m.pr_z_zakup, m.pr_razem, m.roz_przek,
                 m.roz_sprzed, m.roz_razem, m.stan_na_kon});
    // Per-type totals for this farm and year are replaced by the summarized rows, and the return
    // value is their count.
    db.exec("delete from t_obrot_stada where id_year = ?1 and id_info = ?2", {year, farm});
    for (const auto& r : rows)
        db.exec("insert into t_obrot_stada (id_year, id_info, id_type_animal, stan_na_pocz, pr_z_ur, pr_z_zakup, "
                "pr_z_przek, pr_razem, roz_sprzed, roz_przek, roz_razem, stan_na_kon, stan_sr, Il_mies_grup, col_DJP, "
                "przelotow) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)",
                {year, farm, r.type, r.stan_na_pocz, r.pr_z_ur, r.pr_z_zakup, r.pr_z_przek, r.pr_razem, r.roz_sprzed,
                 r.roz_przek, r.roz_razem, r.stan_na_kon, r.stan_sr, r.months, r.djp, r.przelotow});
    tx.commit();
    return static_cast<int>(rows.size());
}

std::optional<TypeMove> typeMove(std::int64_t type)
{
    switch (type) {
    // Maps a type to its counterpart in the other id family: ids 1 to 10 go to the 1xx ids with
    // the flag true, and the 1xx ids come back with it false. Ids 2 and 3 both go to 104, while
    // 104 comes back only to 3.
    case 1: return TypeMove{{1}, 103, true};
    case 2:
    case 3: return TypeMove{{2, 3}, 104, true};
    case 4: return TypeMove{{4}, 104, true};
    case 5: return TypeMove{{5}, 107, true};
    case 6: return TypeMove{{6}, 108, true};
    case 7: return TypeMove{{7}, 109, true};
    case 8: return TypeMove{{8}, 110, true};
    case 9: return TypeMove{{9}, 111, true};
    case 10: return TypeMove{{10}, 112, true};
    case 103: return TypeMove{{103}, 1, false};
    case 104: return TypeMove{{104}, 3, false};
    case 107: return TypeMove{{107}, 5, false};
    case 108: return TypeMove{{108}, 6, false};
    case 109: return TypeMove{{109}, 7, false};
    case 110: return TypeMove{{110}, 8, false};
    case 111: return TypeMove{{111}, 9, false};
    case 112: return TypeMove{{112}, 10, false};
    default: return std::nullopt;
    }
}

void applyMove(HerdComputation& computation, const TypeMove& move)
{
    // Retypes every movement whose type is among the sources; run it before summarize so the
    // totals follow the new type.
    for (auto& m : computation.movements)
        if (std::find(move.sources.begin(), move.sources.end(), m.type) != move.sources.end())
            m.type = move.target;
}

bool isFarmsFile(db::Database& db, std::int64_t farm, const HerdComputation& computation)
{
    const auto code = db.queryRow("SELECT code_firm from t_info where id = ?1", {farm});
    // False when the farm row is missing. Otherwise it is an exact text comparison against the
    // farm number of the last counted register line.
    return code && code->text("code_firm") == computation.fileFarmNumber;
}

} // namespace azotrix::import
