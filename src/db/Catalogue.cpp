/*
 * Fills the catalogue tables from files built into the program. CSV files under data/catalogue/ go
 * into the tables named after them, the reference rows come from applyLadderReferenceRows, and the
 * last TERYT list under data/teryt/ becomes voivodeship, county and commune rows. parseCsv splits
 * both kinds of file. loadCatalogue runs the three loaders inside one Transaction; because each
 * loader opens its own Transaction, the loaders' transactions become savepoints of that outer one,
 * and a throw anywhere rolls the whole load back.
 */
#include "db/Catalogue.h"

#include "db/Embedded.h"
#include "db/Error.h"
#include "db/ReferenceRows.h"
#include "db/Upgrade.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace azotrix::db {
namespace {

constexpr std::string_view kCataloguePrefix = "data/catalogue/";
constexpr std::string_view kTerytPrefix = "data/teryt/";

// Drops the directory and the last extension: data/catalogue/t_x.csv gives t_x. With no dot,
// find_last_of returns npos and substr keeps the whole base name.
std::string stem(std::string_view fileName)
{
    const auto slash = fileName.find_last_of('/');
    std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    return std::string(base.substr(0, base.find_last_of('.')));
}

// Compares names case-insensitively, so a header written in a different case from the table's
// column still matches.
bool columnIn(const std::vector<std::string>& columns, const std::string& name)
{
    for (const auto& column : columns)
        if (column.size() == name.size()
            && std::equal(column.begin(), column.end(), name.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               }))
            return true;
    return false;
}

std::vector<std::string> tableColumns(Database& db, const std::string& table)
{
    std::vector<std::string> columns;
    for (const auto& row : db.query("PRAGMA table_info(" + table + ")"))
        columns.push_back(row.text("name"));
    return columns;
}

// Empty or non-numeric text gives -1, which the callers read as an absent code. stoi accepts
// leading digits, so "02x" gives 2.
int toCode(const std::string& text)
{
    if (text.empty())
        return -1;
    try {
        return std::stoi(text);
    } catch (const std::exception&) {
        return -1;
    }
}

// The word the TERYT import appends to the name of a commune of the given kind.
std::string communeKindWord(int kind)
{
    switch (kind) {
    case 1: return "miejska";
    case 2: return "wiejska";
    case 4: return "miasto";
    case 5: return "obszar wiejski";
    case 8: return "dzielnica";
    case 9: return "delegatura";
    default: return "";
    }
}

} // namespace

std::vector<std::vector<std::string>> parseCsv(std::string_view text, char separator)
{
    // Drops a leading UTF-8 byte-order mark, so it does not become part of the first header name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    // Tells an empty line, which is skipped, from a line holding one empty field: a line with just
    // "" still yields a record of one empty string.
    bool fieldStarted = false;
    // Closes the current record. The last field is pushed only when something was read on the
    // line, so bare line ends add nothing.
    const auto endRecord = [&] {
        if (fieldStarted || !record.empty()) {
            record.push_back(field);
            records.push_back(record);
        }
        record.clear();
        field.clear();
        fieldStarted = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                // Inside quotes, a doubled quote is a literal quote: "a""b" gives a"b. Separators
                // and line ends inside quotes are kept as text.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
            fieldStarted = true;
        } else if (c == separator) {
            record.push_back(field);
            field.clear();
            fieldStarted = true;
        } else if (c == '\r') {
            // part of a CRLF line end
        } else if (c == '\n') {
            endRecord();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // Closes a last record that has no line end after it; after a trailing newline it finds
    // nothing and adds nothing.
    endRecord();
    return records;
}

std::vector<CatalogueFile> catalogueFiles()
{
    std::vector<CatalogueFile> files;
    for (const auto& embedded : embeddedFilesUnder(kCataloguePrefix)) {
        if (embedded.name.size() < 4 || embedded.name.substr(embedded.name.size() - 4) != ".csv")
            continue;
        auto records = parseCsv(embedded.text);
        // An empty file is skipped; otherwise the first record is the header and the rest are data
        // rows.
        if (records.empty())
            continue;
        CatalogueFile file;
        file.table = stem(embedded.name);
        file.columns = std::move(records.front());
        file.rows.assign(std::make_move_iterator(records.begin() + 1), std::make_move_iterator(records.end()));
        files.push_back(std::move(file));
    }
    return files;
}

void loadCatalogueFiles(Database& db)
{
    Transaction transaction(db);
    for (const auto& file : catalogueFiles()) {
        const auto existing = tableColumns(db, file.table);
        // A file whose table is missing throws, so the Transaction destructor rolls back every row
        // inserted so far.
        if (existing.empty())
            throw Error(Error::Kind::Sql, "Brak tabeli " + file.table);
        std::vector<size_t> used;
        std::string names;
        std::string placeholders;
        for (size_t i = 0; i < file.columns.size(); ++i) {
            // Header columns the table lacks are dropped. used keeps their positions in the CSV
            // record, and the placeholders are numbered by position in used. Example: header a,b,c
            // with no column b gives used {0,2}, names "a, c" and placeholders "?1, ?2".
            if (!columnIn(existing, file.columns[i]))
                continue;
            used.push_back(i);
            names += (names.empty() ? "" : ", ") + file.columns[i];
            placeholders += (placeholders.empty() ? "?" : ", ?") + std::to_string(used.size());
        }
        const std::string sql = "INSERT INTO " + file.table + " (" + names + ") VALUES (" + placeholders + ")";
        for (const auto& row : file.rows) {
            std::vector<Param> params;
            for (size_t i : used) {
                // A field missing from a short row, or an empty field, is bound as NULL.
                if (i < row.size() && !row[i].empty())
                    params.emplace_back(row[i]);
                else
                    params.emplace_back(nullptr);
            }
            db.exec(sql, params);
        }
    }
    transaction.commit();
}

void loadReferenceRows(Database& db) { applyLadderReferenceRows(db); }

void loadTerritorialUnits(Database& db)
{
    const auto files = embeddedFilesUnder(kTerytPrefix);
    if (files.empty())
        throw Error::notFound("Brak wbudowanej listy TERYT");
    // Names carry the date the list was made (TERC_2025-01-01.csv), so the last in name order is
    // the newest.
    const auto records = parseCsv(files.back().text, ';');

    // Keyed by voivodeship, county, commune and kind codes, the same four values a commune record
    // carries.
    std::map<std::tuple<int, int, int, int>, std::pair<std::string, std::string>> knownPeriods;
    for (const auto& commune : reference::newCommunesF())
        knownPeriods[{commune.codeWoj, commune.codePow, commune.codeGmina, commune.codeGmina2}] = {
            commune.dateBeg, commune.dateEnd};

    Transaction transaction(db);
    for (const auto& record : records) {
        // Records with fewer than six fields are skipped, although only the first five are read.
        if (record.size() < 6)
            continue;
        const int woj = toCode(record[0]);
        const int pow = toCode(record[1]);
        const int gmi = toCode(record[2]);
        const int rodz = toCode(record[3]);
        const std::string& name = record[4];
        if (woj < 0)
            continue; // the header line of files that have one
        // Which codes are present decides the unit. Only a voivodeship code gives t_Woj;
        // voivodeship and county codes give t_Pow; a commune code gives t_Gmina.
        if (pow < 0 && gmi < 0) {
            db.exec("INSERT INTO t_Woj (name_woj, code_woj) VALUES (?1, ?2)", {name, woj});
        } else if (gmi < 0) {
            db.exec("INSERT INTO t_Pow (name, code_woj, code_pow) VALUES (?1, ?2, ?3)", {name, woj, pow});
        } else {
            std::string dateBeg = "01.03";
            std::string dateEnd = "25.10";
            // The kind code is matched as the fourth key (code_gmina2). A matched period is
            // erased, so a later record with the same four codes gets the default dates.
            auto known = knownPeriods.find({woj, pow, gmi, rodz});
            if (known != knownPeriods.end()) {
                dateBeg = known->second.first;
                dateEnd = known->second.second;
                knownPeriods.erase(known);
            }
            db.exec("INSERT INTO t_Gmina (Name, code_woj, code_pow, code_gmina, code_gmina2, date_beg, date_end) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                    {name + " " + communeKindWord(rodz), woj, pow, gmi, rodz, dateBeg, dateEnd});
        }
    }
    transaction.commit();
}

void loadCatalogue(Database& db)
{
    // A failure in any loader propagates out of its own savepoint and then out of this one,
    // leaving none of the three loads applied.
    Transaction transaction(db);
    loadCatalogueFiles(db);
    loadReferenceRows(db);
    loadTerritorialUnits(db);
    transaction.commit();
}

std::vector<std::string> catalogueTables()
{
    std::vector<std::string> tables;
    for (const auto& file : catalogueFiles())
        tables.push_back(file.table);
    // These tables are filled by the reference rows and the TERYT load, which have no catalogue
    // file, so they are named here.
    tables.insert(tables.end(), {"t_list_natural_sprav", "t_list_mineral_sprav", "t_Woj", "t_Pow", "t_Gmina"});
    return tables;
}

} // namespace azotrix::db
