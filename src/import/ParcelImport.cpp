/*
 * Turns a comma-separated parcel file into staged lines, then into plan parcels of one farm and
 * year. readParcelFile only reads: walkRows checks each line, the parse step fills one ParcelLine
 * and the keep step copies it into the file's lines. loadParcels copies the staged lines into the
 * load_csv table and lets one grouped insert build the parcels, inside one transaction that first
 * removes existing parcels when replacing is allowed.
 */
#include "import/ParcelImport.h"

#include "db/Error.h"
#include "db/FarmYear.h"
#include "db/Numbers.h"
#include "import/RowWalk.h"
#include "plan/Parcels.h"

namespace azotrix::import {
namespace {

// Position 12 is the highest one read, hence 13 fields.
constexpr int kFieldsNeeded = 13;

// One plan parcel per designation. The area of a group is the one of the last line the engine
// visits (the lines of one designation carry the same area).
constexpr const char* kInsertGroupedParcels =
    "insert into t_plan_nawozovy (rol_dz, nom_dz, nom_dz_2, pow_h_real, pow_h, id_year, id_info, id_kat_gleby, "
    "id_z_ph, id_z_P2O5, id_z_K2O, id_z_Mg, id_uprawa, plon_t, id_type_plant, uprawa_file) "
    "SELECT a1 ozn_dz, group_concat(a4, '; ') num_dz, "
    "group_concat(substr(substr(a4, INSTR(a4,'.')+1), INSTR(substr(a4, INSTR(a4,'.')+1),'.')+1), ', ') num_dz_2, "
    "replace(a2, ',', '.') pow_h_real, replace(a2, ',', '.') pow_h, ?1, ?2, 3, 4, 3, 3, 3, 0, 0, 0, a3 "
    "from load_csv GROUP BY a1";

} // namespace

std::string parcelFileFarmNumber(const std::string& path) { return fileNamePart(path, 0, 9); }

void checkParcelFileFarm(db::Database& db, std::int64_t farm, const std::string& path)
{
    const auto code = db.queryRow("SELECT code_firm from t_info where id = ?1", {farm});
    if (!code)
        throw Error::notFound("Nie znaleziono gospodarstwa o identyfikatorze " + std::to_string(farm));
    // Exact text comparison with code_firm; a file name shorter than nine characters gives a
    // shorter part and cannot match a nine-character code.
    if (code->text("code_firm") != parcelFileFarmNumber(path))
        throw Error::rule(kWrongFarmMessage);
}

ParcelFile readParcelFile(const std::string& path)
{
    ParcelFile file;
    CsvReader reader(CsvVariant::Comma, LineBreaks::CarriageReturn);
    reader.setFile(path);
    ParcelLine current;
    const auto parse = [&current](const CsvReader& r) {
        std::vector<Problem> problems;
        current = ParcelLine{r.lineNumber(), r.field(0), r.field(2), r.field(3), r.field(10), r.field(11), r.field(12)};
        // Only checked for being a number; the text is kept as written, and the grouped insert
        // turns a decimal comma into a point.
        if (!db::parseDecimal(current.area))
            problems.push_back({r.lineNumber(), "powierzchnia (pole 3)", "„" + current.area + "” nie jest liczbą"});
        return problems;
    };
    const auto keep = [&] { file.lines.push_back(current); };
    file.problems = walkRows(reader, kFieldsNeeded, EmptyLines::EndOfFileWhenTrailing, false, parse, keep).problems;
    return file;
}

std::string echoLine(const ParcelLine& line)
{
    return line.designation + " | " + line.area + " | " + line.crop + " | " + line.cadastral + " | " + line.extra1 +
           " | " + line.extra2;
}

bool farmHasParcels(db::Database& db, std::int64_t farm, std::int64_t year)
{
    return db.queryRow("select id from t_plan_nawozovy t where t.id_year = ?1 and t.id_info = ?2 limit 1", {year, farm})
        .has_value();
}

ParcelLoadResult loadParcels(db::Database& db, std::int64_t farm, std::int64_t year, const std::vector<ParcelLine>& lines,
                             bool replaceExisting)
{
    db::requireFarmAndYear(db, farm, year);
    ParcelLoadResult result;
    db::Transaction tx(db);
    if (farmHasParcels(db, farm, year)) {
        // The question is thrown before anything is written, so a refused load leaves the existing
        // parcels in place.
        if (!replaceExisting)
            throw Error::rule(kReplaceParcelsQuestion);
        result.removed = plan::delete_all_dz_pn(db, farm, year); // balances follow the removed doses
    }
    // Clears earlier staged rows so that the grouping sees only these lines.
    db.exec("delete from load_csv");
    for (const auto& l : lines)
        db.exec("insert into load_csv (a1, a2, a3, a4, a5, a6) values (?1, ?2, ?3, ?4, ?5, ?6)",
                {l.designation, l.area, l.crop, l.cadastral, l.extra1, l.extra2});
    // Binds ?1 to the year and ?2 to the farm. For the cadastral value "141201_2.0001.123/4",
    // num_dz_2 keeps the text after the second dot, "123/4".
    db.exec(kInsertGroupedParcels, {year, farm});
    // One row per distinct designation, so three lines of two designations give 2.
    result.inserted = db.changes();
    tx.commit();
    return result;
}

} // namespace azotrix::import
