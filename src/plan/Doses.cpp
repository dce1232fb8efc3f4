/*
 * Reads, validates and stores a parcel's natural and mineral fertilizer doses and works out their
 * application periods. Each save or delete first checks the parcel and the dose, then writes
 * inside a Recalculation, queues the parcel and every fertilizer whose balance the change touches,
 * and returns the report of commit. Dose rows are read through one shared select per kind, so
 * lists and single loads fill the grid columns the same way. Date texts pass through
 * formatShortDate and parseShortDate, and term periods come from termPeriod, which checkDate
 * applies before any write.
 */
#include "plan/Doses.h"

#include "db/Error.h"
#include "db/Numbers.h"
#include "plan/Recalculation.h"
#include "plan/SqlText.h"

#include <cstdio>

namespace azotrix::plan {
namespace {

using namespace std::chrono;

// Builds a year_month_day without checking it; where the parts come from input the caller tests
// ok(), as parseShortDate does.
Date makeDate(int y, unsigned m, unsigned d) { return Date{year{y}, month{m}, day{d}}; }

// The parcel fields the dose commands need: farm and economic year for the balances, area pow_h
// for the mineral quantity, crop and yield for the add check. Empty optionals mirror NULL columns.
struct ParcelScope {
    std::int64_t idInfo = 0;
    std::int64_t idYear = 0;
    std::optional<double> powH;
    std::optional<std::int64_t> idUprawa;
    std::optional<double> plonT;
};

// Throws notFound for an unknown parcel, so every command that starts here stops before writing
// anything.
ParcelScope parcelScope(db::Database& db, std::int64_t idParcel)
{
    auto r = db.queryRow("select id_info, id_year, pow_h, id_uprawa, plon_t from t_plan_nawozovy where id = ?1",
                         {idParcel});
    if (!r)
        throw Error::notFound("Nie znaleziono działki o identyfikatorze " + std::to_string(idParcel));
    return {r->integer("id_info"), r->integer("id_year"), r->optNum("pow_h"), r->optInteger("id_uprawa"),
            r->optNum("plon_t")};
}

void checkDate(db::Database& db, const ParcelScope& scope, const std::optional<std::int64_t>& term,
               const std::optional<Date>& date, bool natural)
{
    // An empty term and a term other than 1 or 2 both leave the period empty and give
    // kNoTermMessage; the date is judged only once the term is known.
    const auto period = term ? termPeriod(detail::yearNumber(db, scope.idYear), *term) : std::nullopt;
    if (!period)
        throw Error::rule(kNoTermMessage);
    // Both bounds are inclusive, so the last day of the period passes; a missing date or an
    // impossible one such as 31.02 fails the same way as one outside the period.
    if (!date || !date->ok() || !period->contains(*date))
        throw Error::rule(periodMessage(*period, natural));
}

// t_list_natural.id is a kind code that can repeat across farms and years, so the name subquery
// matches it within the parcel's farm and year and takes the row with the lowest id_1. The text
// ends with a newline so callers can append their where clause.
const char* const kNaturalDoseSelect =
    "select d.*, tt.name_term as l_term, \n"
    "(select n.name from t_list_natural n where n.id = d.id_naw_natural and n.id_info = p.id_info and n.id_year = "
    "p.id_year order by n.id_1 limit 1) as l_naw \n"
    "from t_plan_nawozovy_natural_detail d \n"
    "left join t_plan_nawozovy p on p.id = d.id_plan_nawozovy \n"
    "left join t_term tt on tt.id = d.id_term \n";

// Mineral list ids are row keys, so a plain join finds the name and nitrogen content without a
// farm filter.
const char* const kMineralDoseSelect =
    "select d.*, tt.name_term as l_term, m.Name as l_naw, m.N as l_naw_n \n"
    "from t_plan_nawozovy_mineral_detail d \n"
    "left join t_term tt on tt.id = d.id_term \n"
    "left join t_list_mineral_nitr_fert m on m.id = d.id_naw_mineral \n";

// Keeps both the stored date text and its parse; date stays empty when the stored text is not a
// valid dd.mm.yyyy. The flags are true only for the value 1.
NaturalDose readNatural(const db::Row& r)
{
    NaturalDose d;
    d.id = r.integer("id");
    d.id_plan_nawozovy = r.integer("id_plan_nawozovy");
    d.data_add_natural = r.text("data_add_natural");
    d.date = parseShortDate(d.data_add_natural);
    d.id_term = r.optInteger("id_term");
    d.id_naw_natural = r.optInteger("id_naw_natural");
    d.col_naw_natur_tn = r.optNum("col_naw_natur_tn");
    d.chk_full_data = r.integer("chk_full_data") == 1;
    d.chk_fact_data = r.integer("chk_fact_data") == 1;
    d.term = r.text("l_term");
    d.naw_natural = r.text("l_naw");
    return d;
}

// Same mapping as readNatural, plus the kg on the parcel and the fertilizer's nitrogen content
// from the joined list row.
MineralDose readMineral(const db::Row& r)
{
    MineralDose d;
    d.id = r.integer("id");
    d.id_plan_nawozovy = r.integer("id_plan_nawozovy");
    d.data_add_mineral = r.text("data_add_mineral");
    d.date = parseShortDate(d.data_add_mineral);
    d.id_term = r.optInteger("id_term");
    d.id_naw_mineral = r.optInteger("id_naw_mineral");
    d.col_naw_mineral_tn_ga = r.optNum("col_naw_mineral_tn_ga");
    d.col_naw_mineral_tn_pow = r.optNum("col_naw_mineral_tn_pow");
    d.chk_full_data = r.integer("chk_full_data") == 1;
    d.chk_fact_data = r.integer("chk_fact_data") == 1;
    d.term = r.text("l_term");
    d.naw_mineral = r.text("l_naw");
    d.naw_mineral_N = r.optNum("l_naw_n");
    return d;
}

// A crop id of 0 counts as no crop and a yield of 0 or below as no yield; either one raises
// missingCropMessage.
void checkCanAddDose(db::Database& db, std::int64_t idParcel)
{
    const ParcelScope scope = parcelScope(db, idParcel);
    if (!scope.idUprawa || *scope.idUprawa == 0 || !scope.plonT || *scope.plonT <= 0)
        throw Error::rule(missingCropMessage());
}

} // namespace

std::string formatShortDate(const Date& date)
{
    // 16 bytes hold the 10 characters of dd.mm.yyyy and the terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02u.%02u.%04d", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
    return buffer;
}

std::optional<Date> parseShortDate(const std::string& text)
{
    unsigned d = 0, m = 0;
    int y = 0;
    char tail = 0;
    // The trailing %c makes any text after the year produce 4 conversions, so a date followed by
    // extra characters is refused, as is text with fewer than 3 numbers.
    if (std::sscanf(text.c_str(), "%u.%u.%d%c", &d, &m, &y, &tail) != 3)
        return std::nullopt;
    const Date date = makeDate(y, m, d);
    // Rejects a day or month out of range, such as 31.02 or month 13.
    if (!date.ok())
        return std::nullopt;
    return date;
}

std::optional<Period> termPeriod(int yearLabel, std::int64_t term)
{
    if (term == kTermAutumn)
        return Period{makeDate(yearLabel - 1, 7, 1), makeDate(yearLabel - 1, 11, 30)};
    if (term == kTermSpring)
        return Period{makeDate(yearLabel, 3, 1), makeDate(yearLabel, 6, 30)};
    return std::nullopt;
}

Period pickerRange(int yearLabel) { return Period{makeDate(yearLabel - 1, 7, 1), makeDate(yearLabel, 6, 30)}; }

Date defaultDoseDate(int yearLabel) { return makeDate(yearLabel - 1, 7, 1); }

Date termPresetDate(int yearLabel, std::int64_t term)
{
    return term == kTermSpring ? makeDate(yearLabel, 3, 1) : makeDate(yearLabel - 1, 7, 1);
}

// Only the month is read, so the year of the date never changes the result.
std::int64_t season_calc(const Date& date) { return static_cast<unsigned>(date.month()) >= 7 ? 1 : 2; }

std::string periodMessage(const Period& period, bool natural)
{
    return "Wybrana data nie mieści się w okresie od " + formatShortDate(period.begin) + " do "
        + formatShortDate(period.end) + (natural ? " stosowania nawozów naturalnych" : " stosowania nawozów mineralnych");
}

std::string missingCropMessage()
{
    return "Uwaga! Pola nie wypełnione \"Zasiew z listy rozporządzenia\" i \"Planowany plon rośliny\"";
}

std::vector<NaturalDose> listNaturalDoses(db::Database& db, std::int64_t idParcel)
{
    std::vector<NaturalDose> doses;
    // The parcel id is bound as ?1; rows come back in dose id order.
    for (const db::Row& r : db.query(std::string(kNaturalDoseSelect) + "where d.id_plan_nawozovy = ?1 order by d.id",
                                     {idParcel}))
        doses.push_back(readNatural(r));
    return doses;
}

std::vector<MineralDose> listMineralDoses(db::Database& db, std::int64_t idParcel)
{
    std::vector<MineralDose> doses;
    for (const db::Row& r : db.query(std::string(kMineralDoseSelect) + "where d.id_plan_nawozovy = ?1 order by d.id",
                                     {idParcel}))
        doses.push_back(readMineral(r));
    return doses;
}

std::optional<NaturalDose> loadNaturalDose(db::Database& db, std::int64_t idDose)
{
    // Same select filtered by dose id; an unknown id gives nothing instead of throwing, and the
    // caller decides what that means.
    auto r = db.queryRow(std::string(kNaturalDoseSelect) + "where d.id = ?1", {idDose});
    if (!r)
        return std::nullopt;
    return readNatural(*r);
}

std::optional<MineralDose> loadMineralDose(db::Database& db, std::int64_t idDose)
{
    auto r = db.queryRow(std::string(kMineralDoseSelect) + "where d.id = ?1", {idDose});
    if (!r)
        return std::nullopt;
    return readMineral(*r);
}

NaturalDose add_dose_nn(db::Database& db, std::int64_t idParcel)
{
    // Only validates; the returned dose keeps id 0, so the later save inserts it.
    checkCanAddDose(db, idParcel);
    NaturalDose dose;
    dose.id_plan_nawozovy = idParcel;
    return dose;
}

MineralDose add_dose_nm(db::Database& db, std::int64_t idParcel)
{
    checkCanAddDose(db, idParcel);
    MineralDose dose;
    dose.id_plan_nawozovy = idParcel;
    return dose;
}

// Date and term are not part of this rule; the save checks them afterwards through checkDate.
bool doseComplete(const NaturalDose& dose) { return dose.col_naw_natur_tn.has_value() && dose.id_naw_natural.has_value(); }

bool doseComplete(const MineralDose& dose)
{
    return dose.col_naw_mineral_tn_ga.has_value() && dose.id_naw_mineral.has_value();
}

// The 0.0001 lifts products that land just under a rounding boundary in binary: 0.15 ha x 3 kg/ha
// computes as 0.44999..., becomes 0.4501 and rounds to 0.5 instead of 0.4.
double mineralDoseOnParcel(double powH, double kgPerHa) { return db::roundHalfAway(powH * kgPerHa + 0.0001, 1); }

DoseSaveResult save_dose_nn(db::Database& db, const NaturalDose& dose)
{
    // Validation happens before the Recalculation is created, so a rule error leaves the database
    // untouched.
    if (!doseComplete(dose))
        throw Error::rule("Uzupełnij rodzaj nawozu i ilość.");
    const ParcelScope scope = parcelScope(db, dose.id_plan_nawozovy);
    // After checkDate the date is present and valid, which the formatShortDate(*dose.date) below
    // relies on.
    checkDate(db, scope, dose.id_term, dose.date, true);

    Recalculation work(db);
    std::optional<std::int64_t> formerFertilizer;
    // Flags are stored as 1 or 0; the same seven values serve insert and update, and the update
    // appends the dose id as ?8.
    const std::vector<db::Param> values{dose.id_plan_nawozovy, formatShortDate(*dose.date), dose.id_term,
                                        dose.id_naw_natural, dose.col_naw_natur_tn, dose.chk_full_data ? 1 : 0,
                                        dose.chk_fact_data ? 1 : 0};
    DoseSaveResult result;
    if (dose.id == 0) {
        db.exec("insert into t_plan_nawozovy_natural_detail (id_plan_nawozovy, data_add_natural, id_term, "
                "id_naw_natural, col_naw_natur_tn, chk_full_data, chk_fact_data) values (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                values);
        result.id = db.lastInsertId();
    } else {
        // The stored row is read before the update so its fertilizer is still known; an unknown id
        // throws notFound before anything is written.
        auto stored = loadNaturalDose(db, dose.id);
        if (!stored)
            throw Error::notFound("Nie znaleziono dawki nawozu o identyfikatorze " + std::to_string(dose.id));
        // Kept so that moving a dose to another fertilizer also rebalances the one it left: a dose
        // moved from kind 5 to kind 7 queues both 7 and 5.
        formerFertilizer = stored->id_naw_natural;
        std::vector<db::Param> update = values;
        update.emplace_back(dose.id);
        db.exec("update t_plan_nawozovy_natural_detail set id_plan_nawozovy = ?1, data_add_natural = ?2, id_term = ?3, "
                "id_naw_natural = ?4, col_naw_natur_tn = ?5, chk_full_data = ?6, chk_fact_data = ?7 where id = ?8",
                update);
        result.id = dose.id;
    }
    // The parcel recalculation and the balances run when commit is called; the dose stays stored
    // even if the report lists problems.
    work.parcel(dose.id_plan_nawozovy);
    work.naturalFertilizer(scope.idInfo, scope.idYear, *dose.id_naw_natural);
    if (formerFertilizer)
        work.naturalFertilizer(scope.idInfo, scope.idYear, *formerFertilizer);
    result.recalc = work.commit();
    return result;
}

DoseSaveResult save_dose_nm(db::Database& db, const MineralDose& dose)
{
    if (!doseComplete(dose))
        throw Error::rule("Uzupełnij rodzaj nawozu i ilość.");
    const ParcelScope scope = parcelScope(db, dose.id_plan_nawozovy);
    checkDate(db, scope, dose.id_term, dose.date, false);

    Recalculation work(db);
    // Loaded first because both the quantity decision and the choice between insert and update
    // depend on the stored row.
    std::optional<MineralDose> stored;
    if (dose.id != 0) {
        stored = loadMineralDose(db, dose.id);
        if (!stored)
            throw Error::notFound("Nie znaleziono dawki nawozu o identyfikatorze " + std::to_string(dose.id));
    }
    std::optional<double> onParcel = dose.col_naw_mineral_tn_pow;
    // The kg on the parcel is recomputed only for a new dose or a changed kg/ha, with an empty
    // area counted as 0; otherwise the stored value is kept. Example: pow_h 2.5 and 100 kg/ha give
    // 250.0, and an edit of only the date keeps 250.0 even if the area has changed since.
    if (!stored || stored->col_naw_mineral_tn_ga != dose.col_naw_mineral_tn_ga)
        onParcel = mineralDoseOnParcel(scope.powH.value_or(0), *dose.col_naw_mineral_tn_ga);
    else
        onParcel = stored->col_naw_mineral_tn_pow;

    const std::vector<db::Param> values{dose.id_plan_nawozovy, formatShortDate(*dose.date), dose.id_term,
                                        dose.id_naw_mineral, dose.col_naw_mineral_tn_ga, onParcel,
                                        dose.chk_full_data ? 1 : 0, dose.chk_fact_data ? 1 : 0};
    DoseSaveResult result;
    if (!stored) {
        db.exec("insert into t_plan_nawozovy_mineral_detail (id_plan_nawozovy, data_add_mineral, id_term, "
                "id_naw_mineral, col_naw_mineral_tn_ga, col_naw_mineral_tn_pow, chk_full_data, chk_fact_data) values "
                "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                values);
        result.id = db.lastInsertId();
    } else {
        std::vector<db::Param> update = values;
        update.emplace_back(dose.id);
        db.exec("update t_plan_nawozovy_mineral_detail set id_plan_nawozovy = ?1, data_add_mineral = ?2, id_term = ?3, "
                "id_naw_mineral = ?4, col_naw_mineral_tn_ga = ?5, col_naw_mineral_tn_pow = ?6, chk_full_data = ?7, "
                "chk_fact_data = ?8 where id = ?9",
                update);
        result.id = dose.id;
    }
    work.parcel(dose.id_plan_nawozovy);
    work.mineralFertilizer(scope.idInfo, scope.idYear, *dose.id_naw_mineral);
    // The former fertilizer is queued whenever one was stored, whether or not it differs from the
    // new one.
    if (stored && stored->id_naw_mineral)
        work.mineralFertilizer(scope.idInfo, scope.idYear, *stored->id_naw_mineral);
    result.recalc = work.commit();
    return result;
}

RecalcReport delete_dose_nn(db::Database& db, std::int64_t idDose)
{
    // An unknown id returns an empty report before any transaction is opened.
    auto dose = loadNaturalDose(db, idDose);
    if (!dose)
        return {};
    Recalculation work(db);
    db.exec("delete from t_plan_nawozovy_natural_detail where id = ?1", {idDose});
    // The parcel's farm and year are read after the delete; when the parcel row is missing the
    // delete is still committed but nothing is recalculated.
    if (auto scope = db.queryRow("select id_info, id_year from t_plan_nawozovy where id = ?1", {dose->id_plan_nawozovy})) {
        work.parcel(dose->id_plan_nawozovy);
        // A dose without a fertilizer changes no balance, so only the parcel is queued.
        if (dose->id_naw_natural)
            work.naturalFertilizer(scope->integer("id_info"), scope->integer("id_year"), *dose->id_naw_natural);
    }
    return work.commit();
}

RecalcReport delete_dose_nm(db::Database& db, std::int64_t idDose)
{
    auto dose = loadMineralDose(db, idDose);
    if (!dose)
        return {};
    Recalculation work(db);
    db.exec("delete from t_plan_nawozovy_mineral_detail where id = ?1", {idDose});
    // Same order as delete_dose_nn: delete first, then read the parcel's farm and year to queue
    // the recalculation and the mineral balance.
    if (auto scope = db.queryRow("select id_info, id_year from t_plan_nawozovy where id = ?1", {dose->id_plan_nawozovy})) {
        work.parcel(dose->id_plan_nawozovy);
        if (dose->id_naw_mineral)
            work.mineralFertilizer(scope->integer("id_info"), scope->integer("id_year"), *dose->id_naw_mineral);
    }
    return work.commit();
}

} // namespace azotrix::plan
