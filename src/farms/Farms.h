#pragma once

#include "db/Database.h"
#include "db/FarmYear.h"
#include "farms/FarmContext.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The farm register: farms (t_info), their economic year, identification numbers, addresses.
namespace azotrix::farms {

// Messages shown by the register and its dialogs.
inline constexpr const char* kInvalidIdentMessage = "Numer identyfikacyjny gospodarstwa jest nieprawidłowy!";
inline constexpr const char* kShortIdentMessage =
    "Numer identyfikacyjny gospodarstwa nie może być krótsza niż 9 znaków!";
inline constexpr int kIdentMaxLength = 9;

// Checks a typed identification number (the text itself is not changed).
// 0 = accepted, 1 = wrong check digit, 2 = wrong length. Foreign numbers (two leading letters other
// than "PL") are accepted without a check. Throws azotrix::Error (Rule) when one of the first eight
// characters to check is not a digit.
int correct_num_ident(std::string_view typed);

// Reporting period of the herd turnover for an economic year label Y: p_os 0 ("lipca") gives
// (Y-2)-07-01 .. (Y-1)-06-30; p_os 1 ("marca") gives (Y-2)-03-01 .. the last day of February of Y-1.
struct ReportingPeriod {
    std::string start; // yyyy-mm-dd
    std::string end;
};
ReportingPeriod reportingPeriod(int yearLabel, int pOs);
// The same from the stored year text; throws azotrix::Error (Rule) when it is not a whole number.
ReportingPeriod reportingPeriod(const std::string& yearLabel, int pOs);
// "Okres raportowania dla оbrotu stada od " + start + " do " + end.
std::string reportingPeriodLabel(const ReportingPeriod& period);

// The economic year as year lists show it: the label Y with the season it spans, "2027 (2026/2027)"
// (1 July of Y-1 to 30 June of Y). A label that is no year number stays as it is.
std::string economicYearCaption(const std::string& yearLabel);
// Why the herd turnover period differs from the economic year: the season of the year label and the
// twelve months the herd turnover counts.
std::string reportingPeriodExplanation(const std::string& yearLabel, const ReportingPeriod& period);

// One farm row with the names of its year and address units.
struct Farm {
    std::int64_t id = 0;
    std::string codeFirm;
    std::string nameFirm;
    std::string adressFirm;
    std::string codePost;
    std::string namePost;
    std::string phone;
    std::string email;
    std::int64_t idWoj = 0;
    std::int64_t idPow = 0;
    std::int64_t idPlace = 0;
    std::int64_t idYear = 0;
    bool visible = true;
    bool obMix = false;
    bool pomiotMix = false;
    bool gncaMix = false;
    bool odchMix = false;
    bool obSView = false;
    bool fullData = false;
    int pOs = 0;
    // Looked up, read-only.
    std::string year;
    std::string wojName;
    std::string powName;
    std::string gminaName;
};

// Which farms the register shows.
struct FarmFilter {
    enum class Mode {
        Visible, // chk_visible = 1
        All,     // hidden farms too ("Pokaż ukrytych klientów")
        Search,  // number or name contains `text`, hidden farms included
    };
    Mode mode = Mode::Visible;
    std::string text;
};

// Farms in id order.
std::vector<Farm> listFarms(db::Database& db, const FarmFilter& filter = {});
std::optional<Farm> findFarm(db::Database& db, std::int64_t id);
// Every row of t_info, hidden farms included.
std::int64_t countFarms(db::Database& db);

// The current farm context for a farm row (an empty context for none).
FarmContext contextFor(const Farm* farm);
// "Rok gospodarczy: " + year + "  (" + code + ") " + name; "" when the context has no farm.
std::string titleLine(const FarmContext& context, const std::string& yearLabel);

struct Year {
    std::int64_t id = 0;
    std::string year;
};
std::vector<Year> years(db::Database& db);
// The label of a t_year row; "" when absent.
std::string yearLabel(db::Database& db, std::int64_t idYear);

// Territorial units for the address cascade.
struct Unit {
    std::int64_t code = 0; // t_Woj.code_woj, t_Pow.code_pow or t_Gmina.id: the value stored in t_info
    std::string name;
};
std::vector<Unit> voivodeships(db::Database& db);
std::vector<Unit> counties(db::Database& db, std::int64_t codeWoj);
std::vector<Unit> communes(db::Database& db, std::int64_t codeWoj, std::int64_t codePow);

// The fields of the "Dodaj nowego klienta" dialog.
struct NewFarm {
    std::string codeFirm;
    std::string nameFirm;
    std::int64_t idYear = 0;
    std::int64_t idWoj = 0;
    std::int64_t idPow = 0;
    std::int64_t idPlace = 0;
    int pOs = 0;
};
// True while year, voivodeship, county, commune, number and name are all given (the "Dodaj" button).
bool newFarmComplete(const NewFarm& farm);
// Checks the number and stores the farm (visible, p_os as given). The address may be left out
// (0 = none) but what is given must exist and fit together. Returns the new t_info.id.
// Throws azotrix::Error: Rule with kInvalidIdentMessage for a number other than 0 from
// correct_num_ident, Rule for a conversion error or a missing number/name, NotFound for an unknown
// year or territorial unit.
std::int64_t addFarm(db::Database& db, const NewFarm& farm);

// The warning to show before saving the information tab ("" when none): a number under 9 characters.
std::string farmInfoWarning(const Farm& farm);
// Stores the editable fields of the information tab (number, name, address, phone, e-mail, address
// units, year, options, p_os) of farm.id.
void saveFarmInfo(db::Database& db, const Farm& farm);

// Hides a farm from the register (no data is removed) and shows it again.
void hideFarm(db::Database& db, std::int64_t id);
void restoreFarm(db::Database& db, std::int64_t id);

// t_options.prog_ver ("" when missing).
std::string databaseVersion(db::Database& db);

// Existence checks of a farm and an economic year (db/FarmYear.h).
using db::farmExists;
using db::requireFarmAndYear;
using db::yearExists;

// Number of characters (code points) of a UTF-8 text.
std::size_t textLength(std::string_view utf8);

} // namespace azotrix::farms
