/*
 * Derives the schema of any program version from the one embedded schema.sql script, and reads
 * table names, columns, single CREATE TABLE statements and index statements from it. Older layouts
 * come from markers in the script: a "-- table since V" line drops the table after it, and a
 * trailing "-- since V" comment drops one line, when the requested version is below V. schemaSql
 * does the filtering, and createSchemaAt and createTableStatement build on it; schemaTables,
 * schemaColumns and createMissingIndexes read the file unfiltered.
 */
#include "db/Schema.h"

#include "db/Embedded.h"
#include "db/Error.h"

#include <cctype>
#include <sstream>

namespace azotrix::db {
namespace {

// Splits a version at its dots into numbers and ignores any other character; an empty component
// reads 0. For example "1.8.14" gives {1, 8, 14}, "1." gives {1, 0}, and "" gives an empty list,
// which sorts below any version holding a digit or a dot.
std::vector<long> versionParts(std::string_view version)
{
    std::vector<long> parts;
    long current = 0;
    bool any = false;
    for (char c : version) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            current = current * 10 + (c - '0');
            any = true;
        } else if (c == '.') {
            parts.push_back(any ? current : 0);
            current = 0;
            any = false;
        }
    }
    if (any || !parts.empty())
        parts.push_back(current);
    return parts;
}

std::string trim(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return std::string(text.substr(begin, end - begin));
}

// The version named by a "since V" marker in `line`, or "" when the line has none.
std::string sinceMarker(const std::string& line)
{
    const auto at = line.find("since ");
    // A marker counts only when a "--" comment starts before "since ", so the word inside SQL code
    // is not taken for one; e.g. "  Ca REAL DEFAULT 0, -- since 1.6" yields "1.6".
    if (at == std::string::npos || line.find("--") == std::string::npos || line.find("--") > at)
        return {};
    return trim(std::string_view(line).substr(at + 6));
}

// Removes the comma that ends the last column line before a closing ");".
void dropDanglingComma(std::vector<std::string>& lines)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (trim(lines[i]) != ");")
            continue;
        // Once the last column lines of a table are filtered out, the line before ");" can still
        // end with a comma, which SQLite rejects; this walks back past blank and comment-only
        // lines to the nearest code line.
        for (size_t k = i; k-- > 0;) {
            std::string& previous = lines[k];
            // Only the code before "--" is searched, so a comma inside a trailing comment is left
            // alone; the erase position also holds in the full line because the code is its
            // prefix.
            const std::string code = previous.substr(0, previous.find("--"));
            if (trim(code).empty())
                continue;
            const auto comma = code.find_last_of(',');
            if (comma != std::string::npos && trim(code.substr(comma + 1)).empty())
                previous.erase(comma, 1);
            break;
        }
    }
}

} // namespace

int compareVersions(std::string_view a, std::string_view b)
{
    const auto pa = versionParts(a);
    const auto pb = versionParts(b);
    for (size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const long x = i < pa.size() ? pa[i] : -1;
        const long y = i < pb.size() ? pb[i] : -1;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

std::string schemaSql(std::string_view version)
{
    const std::string_view text = embeddedFile("src/db/schema.sql");
    if (compareVersions(version, kSchemaVersion) >= 0)
        return std::string(text);

    std::vector<std::string> lines;
    std::istringstream in{std::string(text)};
    // skippingTable drops every line up to the table's own ");" line; tableMarker waits for the
    // CREATE TABLE after a "-- table since" line, which is itself never emitted.
    bool skippingTable = false;
    bool tableMarker = false;
    std::string tableSince;
    for (std::string line; std::getline(in, line);) {
        const std::string stripped = trim(line);
        if (skippingTable) {
            if (stripped == ");")
                skippingTable = false;
            continue;
        }
        if (stripped.rfind("-- table since ", 0) == 0) {
            tableSince = trim(stripped.substr(15));
            tableMarker = true;
            continue;
        }
        if (tableMarker && stripped.rfind("CREATE TABLE", 0) == 0) {
            tableMarker = false;
            if (compareVersions(version, tableSince) < 0) {
                skippingTable = true;
                continue;
            }
        }
        // Lines starting with "--" are kept whole; on other lines the trailing marker decides,
        // e.g. at "1.7" a column marked "since 1.8.10" is left out, as 7 < 8.
        const std::string since = stripped.rfind("--", 0) == 0 ? std::string() : sinceMarker(line);
        if (!since.empty() && compareVersions(version, since) < 0)
            continue;
        lines.push_back(line);
    }
    dropDanglingComma(lines);
    std::string result;
    for (const auto& line : lines)
        result += line + "\n";
    return result;
}

void createSchema(Database& db) { createSchemaAt(db, kSchemaVersion); }

void createSchemaAt(Database& db, std::string_view version)
{
    Transaction transaction(db);
    db.execScript(schemaSql(version));
    db.exec("INSERT INTO t_options (prog_ver) VALUES (?1)", {std::string(version)});
    transaction.commit();
}

void createMissingIndexes(Database& db)
{
    std::istringstream in{std::string(embeddedFile("src/db/schema.sql"))};
    for (std::string line; std::getline(in, line);) {
        // Each index statement must sit on one line starting at column 0; its table is the text
        // between " ON " and the next "(", and the statement is cut at its first ";".
        if (line.rfind("CREATE INDEX ", 0) != 0)
            continue;
        const auto on = line.find(" ON ");
        const auto open = line.find('(', on);
        if (on == std::string::npos || open == std::string::npos)
            continue;
        // Indexes on tables this database lacks are skipped, so an older layout does not fail on
        // them.
        if (db.tableExists(trim(std::string_view(line).substr(on + 4, open - on - 4))))
            db.execScript(line.substr(0, line.find(';') + 1));
    }
}

std::vector<std::string> schemaTables()
{
    std::vector<std::string> tables;
    std::istringstream in{std::string(embeddedFile("src/db/schema.sql"))};
    for (std::string line; std::getline(in, line);) {
        // Only lines beginning with "CREATE TABLE " at column 0 count; tables behind "table since"
        // markers are included, as the file is read unfiltered.
        if (line.rfind("CREATE TABLE ", 0) != 0)
            continue;
        std::string name = line.substr(13);
        name = trim(name.substr(0, name.find('(')));
        tables.push_back(name);
    }
    return tables;
}

std::vector<std::string> schemaColumns(std::string_view table)
{
    std::vector<std::string> columns;
    std::istringstream in{std::string(embeddedFile("src/db/schema.sql"))};
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        const std::string stripped = trim(line);
        if (!inside) {
            if (line.rfind("CREATE TABLE ", 0) == 0) {
                std::string name = line.substr(13);
                inside = trim(name.substr(0, name.find('('))) == table;
            }
            continue;
        }
        if (stripped == ");")
            break;
        if (stripped.empty() || stripped.rfind("--", 0) == 0)
            continue;
        // The column name is each remaining line's first word, up to its first space; an unknown
        // table yields an empty list.
        columns.push_back(stripped.substr(0, stripped.find(' ')));
    }
    return columns;
}

std::string createTableStatement(std::string_view table, std::string_view version)
{
    // Cut from the filtered script, so the statement has the columns of `version`; it ends at the
    // first line that is exactly ");", and the name must be followed by one space and "(".
    const std::string script = schemaSql(version);
    const std::string head = "CREATE TABLE " + std::string(table) + " (";
    const auto begin = script.find(head);
    if (begin == std::string::npos)
        throw Error::notFound("Brak tabeli " + std::string(table) + " w schemacie " + std::string(version));
    const auto end = script.find("\n);", begin);
    std::string statement = script.substr(begin, end + 3 - begin);
    // Drop the trailing "-- since" comments, which would otherwise swallow the line ends.
    std::string result;
    std::istringstream in(statement);
    for (std::string line; std::getline(in, line);) {
        const auto comment = line.find("--");
        result += (comment == std::string::npos ? line : line.substr(0, comment)) + "\n";
    }
    return result;
}

} // namespace azotrix::db
