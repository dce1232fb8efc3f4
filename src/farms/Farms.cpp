/*
 * Manages farm records (t_info): reads them through one shared select that also looks up the year
 * label and the names of the voivodeship, county and commune; validates and adds farms; saves
 * edits; hides and restores farms. It also builds the reporting-period and economic-year texts,
 * and it lists the region tables that the farm form picks from. Each write runs in a
 * db::Transaction that is committed after its statement, and checks that fail throw before the
 * transaction opens.
 */
#include "farms/Farms.h"

#include "db/Error.h"

#include <cstdio>
#include <optional>

namespace azotrix::farms {
namespace {

// Splits UTF-8 text into characters (each one a UTF-8 sequence).
std::vector<std::string> characters(std::string_view text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte sets the length of the sequence; a continuation byte or an invalid byte
        // counts as one character. For example, 0xC3 >> 5 is 6, so "ó" (0xC3 0xB3) is a single
        // two-byte element.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut short at the end of the text is clipped to the bytes that are left.
        n = std::min(n, text.size() - i);
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// Only a single ASCII byte counts, so a multi-byte character is never a digit.
bool isDigit(const std::string& ch) { return ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9'; }

std::string upperAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

std::string date(int year, int month, int day)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

// Ends with a space so that callers can append a where or order clause. A lookup that finds no row
// yields NULL, which text() reads as "". Because of limit 1, a code that matches several
// voivodeship or county rows still gives a single name.
const char* kFarmSelect =
    "select i.id, i.code_firm, i.name_firm, i.adress_firm, i.code_post, i.name_post, i.phone, i.email, "
    "i.id_woj, i.id_pow, i.id_place, i.id_year, i.chk_visible, i.Ob_mix, i.Pomiot_mix, i.Gnca_mix, i.Odch_mix, "
    "i.Ob_s_view, i.chk_full_data, i.p_os, "
    "(select y.year from t_year y where y.id = i.id_year) as year_label, "
    "(select w.name_woj from t_Woj w where w.code_woj = i.id_woj limit 1) as woj_name, "
    "(select p.name from t_Pow p where p.code_woj = i.id_woj and p.code_pow = i.id_pow limit 1) as pow_name, "
    "(select g.Name from t_Gmina g where g.id = i.id_place) as gmina_name "
    "from t_info i ";

Farm farmFromRow(const db::Row& r)
{
    Farm f;
    f.id = r.integer("id");
    f.codeFirm = r.text("code_firm");
    f.nameFirm = r.text("name_firm");
    f.adressFirm = r.text("adress_firm");
    f.codePost = r.text("code_post");
    f.namePost = r.text("name_post");
    f.phone = r.text("phone");
    f.email = r.text("email");
    f.idWoj = r.integer("id_woj");
    f.idPow = r.integer("id_pow");
    f.idPlace = r.integer("id_place");
    f.idYear = r.integer("id_year");
    // A NULL flag counts as visible; only a stored 0 hides the farm.
    f.visible = r.isNull("chk_visible") || r.integer("chk_visible") != 0;
    f.obMix = r.integer("Ob_mix") != 0;
    f.pomiotMix = r.integer("Pomiot_mix") != 0;
    f.gncaMix = r.integer("Gnca_mix") != 0;
    f.odchMix = r.integer("Odch_mix") != 0;
    f.obSView = r.integer("Ob_s_view") != 0;
    f.fullData = r.integer("chk_full_data") != 0;
    f.pOs = static_cast<int>(r.integer("p_os"));
    f.year = r.text("year_label");
    f.wojName = r.text("woj_name");
    f.powName = r.text("pow_name");
    f.gminaName = r.text("gmina_name");
    return f;
}

} // namespace

// Counts characters, not bytes: "Łódź" is 7 bytes but gives 4.
std::size_t textLength(std::string_view utf8) { return characters(utf8).size(); }

// Spaces are removed first. The result is 2 when the remaining count (after the prefix is dropped)
// is not 9, 1 when the ninth character does not match, and 0 when it does. A non-digit among the
// first eight characters throws.
int correct_num_ident(std::string_view typed)
{
    std::vector<std::string> chars;
    for (auto& ch : characters(typed))
        if (ch != " ")
            chars.push_back(std::move(ch));
    // With more than two characters and two non-digits in front, a prefix other than PL (in any
    // case) returns 0 at once.
    if (chars.size() > 2 && !isDigit(chars[0]) && !isDigit(chars[1])) {
        if (upperAscii(chars[0] + chars[1]) != "PL")
            return 0;
    }
    std::string joined;
    for (const auto& ch : chars)
        joined += ch;
    // The search for "PL" is case-sensitive and looks anywhere in the joined text, and it removes
    // the first two characters.
    if (joined.find("PL") != std::string::npos)
        chars.erase(chars.begin(), chars.begin() + std::min<size_t>(2, chars.size()));
    if (chars.size() != 9)
        return 2;
    int oddSum = 0, evenSum = 0, evenCount = 0;
    for (int i = 0; i < 8; ++i) {
        if (!isDigit(chars[i]))
            throw Error::rule("\"" + chars[i] + "\" nie jest prawidłową liczbą całkowitą");
        const int d = chars[i][0] - '0';
        // The split is by the value of the digit, not by its position.
        if (d % 2 == 1) {
            oddSum += d;
        } else {
            evenSum += d;
            ++evenCount;
        }
    }
    // Worked example for 12345678: the odd digits sum to 16, and the even digits sum to 20 with a
    // count of 4, so v = 20*23 + 16*17 + 4 = 736. Since 736 % 7 is 1, the ninth character must be
    // "1".
    const int v = evenSum * 23 + oddSum * 17 + evenCount;
    return chars[8] == std::to_string(v % 7) ? 0 : 1;
}

ReportingPeriod reportingPeriod(int y, int pOs)
{
    // Worked example for y = 2025 and pOs 1: the period runs from 2023-03-01 to 2024-02-29,
    // because 2024 is a leap year. Any other pOs gives 2023-07-01 to 2024-06-30.
    if (pOs == 1)
        return {date(y - 2, 3, 1), date(y - 1, 2, isLeap(y - 1) ? 29 : 28)};
    return {date(y - 2, 7, 1), date(y - 1, 6, 30)};
}

ReportingPeriod reportingPeriod(const std::string& yearLabel, int pOs)
{
    size_t used = 0;
    int year = 0;
    try {
        // std::stoi throws on text without digits or on a value outside the range of int; both
        // cases end up as used = 0.
        year = std::stoi(yearLabel, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // The whole label must be consumed, so "2025a" and "2025 " are rejected.
    if (used == 0 || used != yearLabel.size())
        throw Error::rule("\"" + yearLabel + "\" nie jest prawidłową liczbą całkowitą");
    return reportingPeriod(year, pOs);
}

std::string reportingPeriodLabel(const ReportingPeriod& period)
{
    // The "о" of "оbrotu" is the Cyrillic letter, as the program has always shown it.
    return "Okres raportowania dla \xD0\xBE" "brotu stada od " + period.start + " do " + period.end;
}

namespace {
// At most four ASCII digits, so std::stoi cannot overflow here; "" or "2024/25" gives nullopt.
std::optional<int> yearNumber(const std::string& yearLabel)
{
    if (yearLabel.empty() || yearLabel.size() > 4)
        return std::nullopt;
    for (char c : yearLabel)
        if (c < '0' || c > '9')
            return std::nullopt;
    return std::stoi(yearLabel);
}
} // namespace

std::string economicYearCaption(const std::string& yearLabel)
{
    const auto year = yearNumber(yearLabel);
    if (!year)
        return yearLabel;
    // "2025" becomes "2025 (2024/2025)"; a label that is not a number is returned unchanged.
    return yearLabel + " (" + std::to_string(*year - 1) + "/" + yearLabel + ")";
}

std::string reportingPeriodExplanation(const std::string& yearLabel, const ReportingPeriod& period)
{
    const auto year = yearNumber(yearLabel);
    // Returns an empty text when the label is not a plain year number.
    if (!year)
        return {};
    return "Rok gospodarczy " + yearLabel + " trwa od " + std::to_string(*year - 1) + "-07-01 do " + yearLabel
           + "-06-30 (plan i rejestr nawożenia, wydruki). Obrót stada liczony jest za dwanaście miesięcy "
             "przed nim: od " + period.start + " do " + period.end + ".";
}

std::vector<Farm> listFarms(db::Database& db, const FarmFilter& filter)
{
    db::Rows rows;
    switch (filter.mode) {
    case FarmFilter::Mode::Visible:
        rows = db.query(std::string(kFarmSelect) + "where i.chk_visible = 1 order by i.id");
        break;
    case FarmFilter::Mode::All:
        rows = db.query(std::string(kFarmSelect) + "order by i.id");
        break;
    case FarmFilter::Mode::Search:
        // ?1 goes inside LIKE, so % and _ typed by the user act as wildcards, and SQLite's LIKE
        // ignores ASCII case by default. Hidden farms are included in this mode.
        rows = db.query(std::string(kFarmSelect)
                            + "where i.code_firm like '%' || ?1 || '%' or i.name_firm like '%' || ?1 || '%' "
                              "order by i.id",
                        {filter.text});
        break;
    }
    std::vector<Farm> farms;
    farms.reserve(rows.size());
    for (const auto& r : rows)
        farms.push_back(farmFromRow(r));
    return farms;
}

std::optional<Farm> findFarm(db::Database& db, std::int64_t id)
{
    auto row = db.queryRow(std::string(kFarmSelect) + "where i.id = ?1", {id});
    // Returns nullopt when no farm has this id.
    if (!row)
        return std::nullopt;
    return farmFromRow(*row);
}

// Hidden farms are counted as well.
std::int64_t countFarms(db::Database& db) { return db::toInteger(db.scalar("select count(*) from t_info")); }

FarmContext contextFor(const Farm* farm)
{
    FarmContext c;
    // With no farm, the default context is returned; its valid() is false and idPlanNaw stays 0.
    if (!farm)
        return c;
    c.idClient = farm->id;
    c.idYearClient = farm->idYear;
    c.nameClient = farm->nameFirm;
    c.codeClient = farm->codeFirm;
    c.adressClient = farm->adressFirm;
    return c;
}

std::string titleLine(const FarmContext& context, const std::string& yearLabel)
{
    // With no farm selected, the title is empty.
    if (context.idClient == 0)
        return {};
    return "Rok gospodarczy: " + yearLabel + "  (" + context.codeClient + ") " + context.nameClient;
}

std::vector<Year> years(db::Database& db)
{
    std::vector<Year> out;
    for (const auto& r : db.query("select id, year from t_year order by year, id"))
        out.push_back({r.integer("id"), r.text("year")});
    return out;
}

std::string yearLabel(db::Database& db, std::int64_t idYear)
{
    return db::toText(db.scalar("select year from t_year where id = ?1", {idYear}));
}

std::vector<Unit> voivodeships(db::Database& db)
{
    std::vector<Unit> out;
    for (const auto& r : db.query("select code_woj, name_woj from t_Woj order by name_woj, code_woj"))
        out.push_back({r.integer("code_woj"), r.text("name_woj")});
    return out;
}

std::vector<Unit> counties(db::Database& db, std::int64_t codeWoj)
{
    std::vector<Unit> out;
    for (const auto& r : db.query("select code_pow, name from t_Pow where code_woj = ?1 order by name, code_pow",
                                  {codeWoj}))
        out.push_back({r.integer("code_pow"), r.text("name")});
    return out;
}

std::vector<Unit> communes(db::Database& db, std::int64_t codeWoj, std::int64_t codePow)
{
    std::vector<Unit> out;
    for (const auto& r : db.query(
             "select id, Name from t_Gmina where code_woj = ?1 and code_pow = ?2 order by Name, id", {codeWoj, codePow}))
        out.push_back({r.integer("id"), r.text("Name")});
    return out;
}

bool newFarmComplete(const NewFarm& f)
{
    // Stricter than addFarm, which accepts 0 for the voivodeship, county and commune and skips
    // their checks.
    return f.idYear > 0 && f.idWoj > 0 && f.idPow > 0 && f.idPlace > 0 && !f.codeFirm.empty()
           && !f.nameFirm.empty();
}

std::int64_t addFarm(db::Database& db, const NewFarm& f)
{
    // All checks run before the transaction opens, so a rejected farm writes nothing. The length
    // is counted in characters through textLength.
    if (f.codeFirm.empty())
        throw Error::rule("Podaj numer identyfikacyjny gospodarstwa.");
    if (textLength(f.codeFirm) > kIdentMaxLength)
        throw Error::rule("Numer identyfikacyjny gospodarstwa może mieć najwyżej 9 znaków.");
    if (correct_num_ident(f.codeFirm) != 0)
        throw Error::rule(kInvalidIdentMessage);
    if (f.nameFirm.empty())
        throw Error::rule("Podaj imię i nazwisko rolnika (nazwę).");
    if (!yearExists(db, f.idYear))
        throw Error::notFound("Nie ma roku gospodarczego o id " + std::to_string(f.idYear) + ".");
    if (f.idWoj != 0 && !db.queryRow("select id from t_Woj where code_woj = ?1", {f.idWoj}))
        throw Error::notFound("Nie ma województwa o kodzie " + std::to_string(f.idWoj) + ".");
    // The county is looked up under the given voivodeship code, and the commune under both codes,
    // so each level must belong to the one above it.
    if (f.idPow != 0
        && !db.queryRow("select id from t_Pow where code_woj = ?1 and code_pow = ?2", {f.idWoj, f.idPow}))
        throw Error::notFound("Nie ma powiatu o kodzie " + std::to_string(f.idPow) + " w tym województwie.");
    if (f.idPlace != 0
        && !db.queryRow("select id from t_Gmina where id = ?1 and code_woj = ?2 and code_pow = ?3",
                        {f.idPlace, f.idWoj, f.idPow}))
        throw Error::notFound("Nie ma gminy o id " + std::to_string(f.idPlace) + " w tym powiecie.");

    db::Transaction transaction(db);
    db.exec("insert into t_info (code_firm, name_firm, id_year, id_woj, id_pow, id_place, p_os, chk_visible) "
            "values (?1, ?2, ?3, ?4, ?5, ?6, ?7, 1)",
            {f.codeFirm, f.nameFirm, f.idYear, f.idWoj, f.idPow, f.idPlace, f.pOs == 1 ? 1 : 0});
    // Read before the commit, while this insert is still the last one made on the connection.
    const auto id = db.lastInsertId();
    transaction.commit();
    return id;
}

std::string farmInfoWarning(const Farm& farm)
{
    // Warns when the identification number is shorter than kIdentMaxLength characters; otherwise
    // returns "".
    return textLength(farm.codeFirm) < static_cast<size_t>(kIdentMaxLength) ? kShortIdentMessage : "";
}

void saveFarmInfo(db::Database& db, const Farm& f)
{
    db::Transaction transaction(db);
    db.exec("update t_info set code_firm = ?1, name_firm = ?2, adress_firm = ?3, code_post = ?4, name_post = ?5, "
            "phone = ?6, email = ?7, id_woj = ?8, id_pow = ?9, id_place = ?10, id_year = ?11, Ob_mix = ?12, "
            "Pomiot_mix = ?13, Gnca_mix = ?14, Odch_mix = ?15, Ob_s_view = ?16, chk_full_data = ?17, p_os = ?18 "
            "where id = ?19",
            {f.codeFirm, f.nameFirm, f.adressFirm, f.codePost, f.namePost, f.phone, f.email, f.idWoj, f.idPow,
             f.idPlace, f.idYear, f.obMix, f.pomiotMix, f.gncaMix, f.odchMix, f.obSView, f.fullData,
             f.pOs == 1 ? 1 : 0, f.id});
    // SQLite counts every row the where clause matched, so saving unchanged values still gives 1;
    // only an unknown id gives 0, and the transaction is then left uncommitted.
    if (db.changes() == 0)
        throw Error::notFound("Nie ma klienta o id " + std::to_string(f.id) + ".");
    transaction.commit();
}

void hideFarm(db::Database& db, std::int64_t id)
{
    db::Transaction transaction(db);
    // An unknown id changes no row and raises no error; a hidden farm drops out only of the
    // Visible list mode.
    db.exec("update t_info set chk_visible = 0 where id = ?1", {id});
    transaction.commit();
}

void restoreFarm(db::Database& db, std::int64_t id)
{
    db::Transaction transaction(db);
    db.exec("update t_info set chk_visible = 1 where id = ?1", {id});
    transaction.commit();
}

std::string databaseVersion(db::Database& db)
{
    // A database without t_options reports an empty version, and a NULL prog_ver also reads as "".
    if (!db.tableExists("t_options"))
        return {};
    return db::toText(db.scalar("select prog_ver from t_options limit 1"));
}

} // namespace azotrix::farms
