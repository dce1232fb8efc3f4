/*
 * Reads a semicolon-separated fertilization-practice file into staged lines, lets the user edit
 * them, and loads them as natural-fertilizer register entries. readPracticeFile fills each
 * PracticeLine from fixed positions and derives the application term from the date.
 * assignFertilizer and removeLines change the staged vector by index. loadPractice inserts the
 * lines of one kind and leaves the balance work to one plan::Recalculation, committed after the
 * last insert.
 */
#include "import/PracticeImport.h"

#include "db/Error.h"
#include "db/FarmYear.h"
#include "db/Numbers.h"
#include "import/RowWalk.h"
#include "plan/Doses.h"
#include "plan/Recalculation.h"

#include <algorithm>

namespace azotrix::import {
namespace {

// Position 14 is the highest one read, hence 15 fields.
constexpr int kFieldsNeeded = 15;

// Accepts only ASCII digits, 1 to 18 of them, so std::stoll cannot overflow. "2" gives 2, while
// "", "-1" or " 2" give nothing.
std::optional<std::int64_t> wholeNumber(const std::string& text)
{
    if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoll(text);
}

} // namespace

// Characters 11 to 19 of the name are indices 10 to 18.
std::string practiceFileFarmNumber(const std::string& path) { return fileNamePart(path, 10, 9); }

void checkPracticeFileFarm(db::Database& db, std::int64_t farm, const std::string& path)
{
    const auto code = db.queryRow("SELECT code_firm from t_info where id = ?1", {farm});
    if (!code)
        throw Error::notFound("Nie znaleziono gospodarstwa o identyfikatorze " + std::to_string(farm));
    if (code->text("code_firm") != practiceFileFarmNumber(path))
        throw Error::rule(kWrongFarmMessage);
}

PracticeFile readPracticeFile(const std::string& path)
{
    PracticeFile file;
    CsvReader reader(CsvVariant::Semicolon);
    reader.setFile(path);
    PracticeLine current;
    const auto parse = [&current](const CsvReader& r) {
        std::vector<Problem> problems;
        PracticeLine l;
        l.line = r.lineNumber();
        l.parcel = r.field(3);
        l.crop = r.field(14);
        const std::string kindText = r.field(12);
        // Solid is chosen by the text being exactly "2". Any other text, even one that is no
        // number, takes the date from position 13 and the code "E_OPN".
        const bool solid = kindText == "2";
        l.date = solid ? r.field(10) : r.field(13);
        l.kindCode = solid ? "E_OBR" : "E_OPN";
        // A kind that is no number keeps the default 1 and adds a problem. The date is still
        // checked, so one line can report both.
        if (const auto kind = wholeNumber(kindText))
            l.kind = *kind;
        else
            problems.push_back({l.line, "rodzaj nawozu (pole 13)", "„" + kindText + "” nie jest liczbą"});
        // When the date fails to parse, the term stays 0.
        if (const auto date = plan::parseShortDate(l.date))
            l.term = plan::season_calc(*date);
        else
            problems.push_back({l.line, solid ? "data (pole 11)" : "data (pole 14)",
                                "„" + l.date + "” nie jest datą dd.mm.rrrr"});
        current = std::move(l);
        return problems;
    };
    const auto keep = [&] { file.lines.push_back(current); };
    file.problems = walkRows(reader, kFieldsNeeded, EmptyLines::EndOfFileWhenTrailing, false, parse, keep).problems;
    return file;
}

std::string reportingPeriodLabel(db::Database& db, std::int64_t year)
{
    const auto row = db.queryRow("select * from t_year where id = ?1", {year});
    if (!row)
        return "Okres raportowania: ";
    const int label = static_cast<int>(row->integer("year"));
    // The label runs from July of the year before to June of t_year.year; for example, 2024 gives
    // 01.07.2023-30.06.2024.
    return "Okres raportowania: 01.07." + std::to_string(label - 1) + "-30.06." + std::to_string(label);
}

std::vector<NaturalChoice> naturalFertilizersFor(db::Database& db, std::int64_t farm, std::int64_t year, PracticeKind kind)
{
    // Solid may use group 3 only, liquid groups 4 and 5; both lists are in id order.
    const char* sql = kind == PracticeKind::Solid
                          ? "select id, name, saldo from t_list_natural where id_info = ?1 and id_year = ?2 "
                            "and id_group_ob_przed = 3 order by id"
                          : "select id, name, saldo from t_list_natural where id_info = ?1 and id_year = ?2 "
                            "and id_group_ob_przed in (4, 5) order by id";
    std::vector<NaturalChoice> choices;
    for (const auto& row : db.query(sql, {farm, year}))
        choices.push_back({row.integer("id"), row.text("name"), row.num("saldo")});
    return choices;
}

std::map<std::int64_t, std::string> termNames(db::Database& db)
{
    std::map<std::int64_t, std::string> names;
    for (const auto& row : db.query("select id, name_term from t_term"))
        names[row.integer("id")] = row.text("name_term");
    return names;
}

void assignFertilizer(std::vector<PracticeLine>& lines, const std::vector<std::size_t>& indices,
                      std::optional<std::int64_t> fertilizer, const std::string& doseText)
{
    // The dose is parsed before any line changes, so a bad dose throws with every line untouched.
    // An empty text leaves the doses as they are.
    std::optional<double> dose;
    if (!doseText.empty()) {
        dose = db::parseDecimal(doseText);
        if (!dose)
            throw Error::rule("Ilość „" + doseText + "” nie jest liczbą");
    }
    for (std::size_t i : indices) {
        // Indices past the end are skipped without error.
        if (i >= lines.size())
            continue;
        if (fertilizer)
            lines[i].fertilizer = *fertilizer;
        if (dose)
            lines[i].dose = *dose;
    }
}

void removeLines(std::vector<PracticeLine>& lines, std::vector<std::size_t> indices)
{
    // Sorting, dropping duplicates and then erasing from the highest index down keeps the indices
    // still to come valid. For example, {1, 3, 1} on five lines erases index 3, then index 1.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        if (*it < lines.size())
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*it));
}

PracticeLoadResult loadPractice(db::Database& db, std::int64_t farm, std::int64_t year,
                                const std::vector<PracticeLine>& lines, PracticeKind kind)
{
    db::requireFarmAndYear(db, farm, year);
    PracticeLoadResult result;
    plan::Recalculation work(db);
    for (const auto& l : lines) {
        // Lines of the other kind are neither inserted nor counted.
        if (!l.ofKind(kind))
            continue;
        // When several parcels share one designation, the entry goes to the lowest id.
        const auto parcel = db.queryRow(
            "SELECT id from t_plan_nawozovy where id_year = ?1 and id_info = ?2 and rol_dz = ?3 order by id limit 1",
            {year, farm, l.parcel});
        const std::int64_t parcelId = parcel ? parcel->integer("id") : 0;
        // Each missing designation is listed once, in order of first appearance. Its entries are
        // still inserted, with parcel id 0.
        if (!parcel && std::find(result.unmatched.begin(), result.unmatched.end(), l.parcel) == result.unmatched.end())
            result.unmatched.push_back(l.parcel);
        // The dose is rounded to 2 decimals, so 12.3456 becomes 12.35; chk_fact_data is always 1.
        db.exec("insert INTO t_plan_nawozovy_natural_detail (id_plan_nawozovy, data_add_natural, id_term, "
                "id_naw_natural, col_naw_natur_tn, chk_fact_data) values (?1, ?2, ?3, ?4, ?5, 1)",
                {parcelId, l.date, l.term, l.fertilizer, db::roundHalfAway(l.dose, 2)});
        ++result.inserted;
        work.naturalFertilizer(farm, year, l.fertilizer);
        // Only matched parcels are queued for recalculation.
        if (parcelId != 0)
            work.parcel(parcelId);
    }
    // One commit after the loop recalculates each queued fertilizer and parcel once and returns
    // the report.
    result.recalc = work.commit();
    return result;
}

} // namespace azotrix::import
