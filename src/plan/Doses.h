#pragma once

// Fertilizer doses of a parcel: natural (t_plan_nawozovy_natural_detail) and mineral
// (t_plan_nawozovy_mineral_detail), their terms and date periods, and the commands that store or
// delete them followed by the parcel recalculation and the fertilizer's balance. Every command runs
// in one db::Transaction.

#include "db/Database.h"
#include "plan/Recalculation.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace azotrix::plan {

using Date = std::chrono::year_month_day;

// "dd.mm.yyyy", the program's short date format; parseShortDate reads it back (nothing when the
// text is no valid date).
std::string formatShortDate(const Date& date);
std::optional<Date> parseShortDate(const std::string& text);

// Application terms (t_term): 1 autumn, 2 spring.
inline constexpr std::int64_t kTermAutumn = 1;
inline constexpr std::int64_t kTermSpring = 2;

struct Period {
    Date begin; // inclusive
    Date end;   // inclusive
    bool contains(const Date& d) const { return begin <= d && d <= end; }
};

// The period of term 1 (1 July to 30 November of Y-1) or 2 (1 March to 30 June of Y) for the
// economic year labelled Y; nothing for any other term.
std::optional<Period> termPeriod(int yearLabel, std::int64_t term);
// What the dose forms' date picker accepts: 1 July of Y-1 to 30 June of Y.
Period pickerRange(int yearLabel);
// The picker's date for a new dose (1 July of Y-1) and after choosing a term (term 1: 1 July of
// Y-1, term 2: 1 March of Y; any other: 1 July of Y-1).
Date defaultDoseDate(int yearLabel);
Date termPresetDate(int yearLabel, std::int64_t term);
// Term of a date by its month (July..December 1, January..June 2), used by the practice import.
std::int64_t season_calc(const Date& date);

// The period messages: "Wybrana data nie mieści się w okresie od " + begin + " do " + end +
// " stosowania nawozów naturalnych" (or "... mineralnych").
std::string periodMessage(const Period& period, bool natural);
inline constexpr const char* kNoTermMessage = "Wybierz termin nawożenia.";

// The "Uwaga!" message of adding a dose to a parcel without crop or yield.
std::string missingCropMessage();

struct NaturalDose {
    std::int64_t id = 0; // 0: new
    std::int64_t id_plan_nawozovy = 0;
    std::optional<Date> date;          // data_add_natural
    std::optional<std::int64_t> id_term;
    std::optional<std::int64_t> id_naw_natural; // kind code of the farm's natural list
    std::optional<double> col_naw_natur_tn;     // t/ha or m3/ha
    bool chk_full_data = false;
    bool chk_fact_data = false;
    // Looked up for the grids (read only).
    std::string data_add_natural; // the stored text
    std::string term;             // t_term.name_term
    std::string naw_natural;      // t_list_natural.name
};

struct MineralDose {
    std::int64_t id = 0;
    std::int64_t id_plan_nawozovy = 0;
    std::optional<Date> date; // data_add_mineral
    std::optional<std::int64_t> id_term;
    std::optional<std::int64_t> id_naw_mineral;
    std::optional<double> col_naw_mineral_tn_ga;  // kg/ha
    std::optional<double> col_naw_mineral_tn_pow; // kg on the parcel (computed on save)
    bool chk_full_data = false;
    bool chk_fact_data = false;
    std::string data_add_mineral;
    std::string term;
    std::string naw_mineral; // t_list_mineral_nitr_fert.Name
    std::optional<double> naw_mineral_N;
};

// The doses of a parcel for the register's dose grids, in the order stored (by id).
std::vector<NaturalDose> listNaturalDoses(db::Database& db, std::int64_t idParcel);
std::vector<MineralDose> listMineralDoses(db::Database& db, std::int64_t idParcel);
std::optional<NaturalDose> loadNaturalDose(db::Database& db, std::int64_t idDose);
std::optional<MineralDose> loadMineralDose(db::Database& db, std::int64_t idDose);

// add_dose_nn / add_dose_nm: a new dose of the parcel; Error Rule missingCropMessage() when the
// parcel has no crop (id_uprawa 0 or empty) or a yield not above 0. Nothing is stored.
NaturalDose add_dose_nn(db::Database& db, std::int64_t idParcel);
MineralDose add_dose_nm(db::Database& db, std::int64_t idParcel);

// The forms' save rule: quantity and fertilizer filled in.
bool doseComplete(const NaturalDose& dose);
bool doseComplete(const MineralDose& dose);

// col_naw_mineral_tn_pow: round(pow_h x kg/ha + 0.0001, 1).
double mineralDoseOnParcel(double powH, double kgPerHa);

struct DoseSaveResult {
    std::int64_t id = 0;
    RecalcReport recalc; // problems of the parcel recalculation (the dose stays stored)
};

// save_dose_nn: checks the date against the term's period of the parcel's economic year (Error Rule
// periodMessage / kNoTermMessage, nothing stored), stores the dose (date as "dd.mm.yyyy"), runs
// the parcel recalculation and the balance of the dose's fertilizer (and of its former fertilizer
// when an edit changed it). One transaction.
DoseSaveResult save_dose_nn(db::Database& db, const NaturalDose& dose);
// save_dose_nm: the same for a mineral dose, with col_naw_mineral_tn_pow recomputed from the
// parcel's current pow_h when the quantity changed (or the dose is new), and the mineral balance.
DoseSaveResult save_dose_nm(db::Database& db, const MineralDose& dose);

inline constexpr const char* kDeleteQuestion = "Czy na pewno chcesz usunąć informacje?";

// delete_dose_nn / delete_dose_nm: deletes the dose, recalculates its parcel and the balance
// of its fertilizer. Does nothing for an unknown id.
RecalcReport delete_dose_nn(db::Database& db, std::int64_t idDose);
RecalcReport delete_dose_nm(db::Database& db, std::int64_t idDose);

} // namespace azotrix::plan
