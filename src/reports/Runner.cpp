/*
 * Finds a report's query and template files in a folder, matching the file name's letter case
 * loosely when there is no exact match. runReportQuery runs the query under a read transaction and
 * a read-only scope, prepares exactly one statement, binds the farm and year ids, and copies the
 * rows into ReportData within row and time limits. openChecked chains reading the query, an
 * optional text check, running it, an optional filter by id and loading the template. It turns
 * refusals and empty results into a status instead of an exception. openReport, openContractReport
 * and openAllContractsReport are entries over it, and naturalLess orders contract numbers.
 */
#include "reports/Runner.h"

#include "db/Error.h"
#include "db/ReadOnlyScope.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace azotrix::reports {
namespace {

// The cast to unsigned char keeps bytes above 0x7F valid arguments for toupper.
std::string upper(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Binds a text to every spelling of a named parameter the query may use (:I, @I, $I, either case).
void bindText(sqlite3_stmt* stmt, char name, const std::string& value)
{
    for (const char prefix : {':', '@', '$'})
        for (const char letter : {name, static_cast<char>(std::tolower(static_cast<unsigned char>(name)))}) {
            const char parameter[3] = {prefix, letter, '\0'};
            const int index = sqlite3_bind_parameter_index(stmt, parameter);
            if (index > 0)
                sqlite3_bind_text(stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        }
}

} // namespace

bool isWritingStatement(std::string_view sqlText)
{
    // Upper-casing the text lets lower-case spellings such as "delete" match as well.
    const std::string text = upper(sqlText);
    for (const char* word : {"UPDATE", "DELETE", "INSERT", "EXECU"})
        if (text.find(word) != std::string::npos)
            return true;
    return false;
}

std::filesystem::path reportsDirectory() { return std::filesystem::current_path() / "reports"; }

std::filesystem::path findReportFile(const std::filesystem::path& dir, const std::string& name,
                                     const std::string& extension)
{
    const std::filesystem::path exact = dir / (name + extension);
    std::error_code error;
    // With the error_code overload, a failed check counts as "not there" and the directory scan
    // below is tried.
    if (std::filesystem::exists(exact, error))
        return exact;
    const std::string wanted = lower(name + extension);
    // If the folder cannot be opened, the error_code form yields an empty range and the exact path
    // is returned. When several names match, the first one the iteration yields is taken.
    for (const auto& entry : std::filesystem::directory_iterator(dir, error))
        if (lower(entry.path().filename().string()) == wanted)
            return entry.path();
    return exact;
}

std::string readQueryFile(const std::filesystem::path& dir, const std::string& name)
{
    // The name is checked before any path is built from it, so a name like "../x" never reaches
    // the file system.
    checkReportName(name);
    const auto path = findReportFile(dir, name, kQueryExtension);
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw Error::notFound("Brak pliku zapytania raportu: " + path.string());
    std::stringstream content;
    content << file.rdbuf();
    std::string text = content.str();
    // Strips a leading UTF-8 byte order mark so that it does not reach the SQL parser.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    return text;
}

namespace {

// True when the text after the first statement holds nothing but blanks, semicolons and comments.
bool onlyCommentsLeft(const char* tail)
{
    // A null tail is treated as empty text, which counts as nothing left.
    const std::string_view rest(tail ? tail : "");
    size_t i = 0;
    while (i < rest.size()) {
        const char c = rest[i];
        if (std::isspace(static_cast<unsigned char>(c)) || c == ';') {
            ++i;
        } else if (rest.compare(i, 2, "--") == 0) {
            const auto end = rest.find('\n', i);
            i = end == std::string_view::npos ? rest.size() : end + 1;
        } else if (rest.compare(i, 2, "/*") == 0) {
            const auto end = rest.find("*/", i + 2);
            i = end == std::string_view::npos ? rest.size() : end + 2;
        } else {
            // Any other character starts a second statement.
            return false;
        }
    }
    return true;
}

db::Value columnValue(sqlite3_stmt* stmt, int i)
{
    // Text and blob columns both take the default branch and become a string built from the byte
    // count, so embedded zero bytes are kept.
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, i);
    case SQLITE_NULL:
        return std::monostate{};
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        // The byte count is read after sqlite3_column_text, so it matches the text that call
        // returned.
        return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, i)));
    }
    }
}

std::string secondsText(std::chrono::milliseconds duration)
{
    // Rounded down to whole seconds but never below 1: 500 ms gives "1 s" and 60000 ms gives "60
    // s".
    const auto seconds = std::max<long long>(1, std::chrono::duration_cast<std::chrono::seconds>(duration).count());
    return std::to_string(seconds) + " s";
}

} // namespace

ReportData runReportQuery(db::Database& db, const std::string& sqlText, const std::string& farmId,
                          const std::string& yearId, const QueryLimits& limits)
{
    db::Transaction guard(db, db::Transaction::Mode::Read); // never committed: whatever the statement does is undone
    // The scope is in place before prepare, because its refusedAction is consulted when prepare
    // fails and its timedOut is consulted when stepping is interrupted.
    db::ReadOnlyScope readOnly(db, limits.timeLimit);
    sqlite3* handle = db.handle();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(handle, sqlText.c_str(), static_cast<int>(sqlText.size()), &stmt, &tail) != SQLITE_OK) {
        // A failure with a recorded refused action becomes RequestRefused, which openChecked turns
        // into a Refused status. Any other failure is an SQL error that propagates to the caller.
        if (!readOnly.refusedAction().empty())
            throw RequestRefused("zapytanie raportu może tylko czytać dane, a zawiera " + readOnly.refusedAction());
        throw Error(Error::Kind::Sql, std::string("Błąd w zapytaniu raportu: ") + sqlite3_errmsg(handle));
    }
    ReportData data;
    // Text that is empty or holds only comments gives a null statement, so the result has no
    // columns and no rows.
    if (!stmt)
        return data;
    // From here on the statement is finalized on every exit, including each throw below.
    struct Finalize {
        sqlite3_stmt* s;
        ~Finalize() { sqlite3_finalize(s); }
    } finalize{stmt};
    // Prepare compiles only the first statement, so a text such as "select 1; delete from t" is
    // refused here.
    if (!onlyCommentsLeft(tail))
        throw RequestRefused("plik zapytania raportu może zawierać tylko jedno polecenie SELECT");
    // A second check, made by the engine itself, on top of the authorizer used during prepare.
    if (!sqlite3_stmt_readonly(stmt))
        throw RequestRefused("zapytanie raportu może tylko czytać dane");
    bindText(stmt, 'I', farmId);
    bindText(stmt, 'D', yearId);

    const int count = sqlite3_column_count(stmt);
    // Every row keeps a pointer to this one shared vector of column names instead of its own copy.
    auto columns = std::make_shared<std::vector<std::string>>();
    columns->reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        columns->emplace_back(sqlite3_column_name(stmt, i));
    data.columns = *columns;
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        // An interrupt counts as the time limit only when the scope caused it; any other interrupt
        // is reported as an SQL error below.
        if (rc == SQLITE_INTERRUPT && readOnly.timedOut())
            throw Error::rule("Zapytanie raportu trwało dłużej niż " + secondsText(limits.timeLimit)
                              + " i zostało przerwane. Uprość zapytanie w pliku raportu.");
        if (rc != SQLITE_ROW)
            throw Error(Error::Kind::Sql, std::string("Błąd w zapytaniu raportu: ") + sqlite3_errmsg(handle));
        // Checked before appending, so with maxRows 1,000,000 exactly that many rows are accepted
        // and the next row throws.
        if (data.rows.size() >= limits.maxRows)
            throw Error::rule("Zapytanie raportu zwraca więcej niż " + std::to_string(limits.maxRows)
                              + " wierszy; raport przerwano. Sprawdź warunki zapytania w pliku raportu.");
        std::vector<db::Value> values;
        values.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            values.push_back(columnValue(stmt, i));
        data.rows.emplace_back(columns, std::move(values));
    }
    return data;
}

void checkReportName(const std::string& name)
{
    const bool hasControl = std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    // "Plan" passes, while "a/b", "C:x", "..x" and "" are refused.
    const bool plain = !name.empty() && name.find_first_of("/\\:") == std::string::npos
                       && name.find("..") == std::string::npos && !hasControl;
    if (!plain)
        throw Error::rule("Nieprawidłowa nazwa raportu: podaj samą nazwę pliku z folderu reports, "
                          "bez folderów, znaków / \\ : i \"..\"");
}

std::shared_ptr<const Template> loadReportTemplate(const std::filesystem::path& dir, const std::string& name)
{
    checkReportName(name);
    const auto path = findReportFile(dir, name, kTemplateExtension);
    return loadTemplateFile(path.string());
}

namespace {

OpenedReport openChecked(db::Database& db, const std::string& name, const std::string& yearId,
                         const std::string& farmId, bool checkStatement, const std::string& filterId,
                         const PrepareOptions& options, const std::filesystem::path& dir)
{
    OpenedReport result;
    const std::string text = readQueryFile(dir, name);
    // This text check runs before the database is touched, and its refusal carries only
    // kRequestError, with no reason appended.
    if (checkStatement && isWritingStatement(text)) {
        result.status = ReportStatus::Refused;
        result.message = kRequestError;
        return result;
    }
    ReportData data;
    try {
        data = runReportQuery(db, text, farmId.empty() ? "0" : farmId, yearId.empty() ? "0" : yearId);
    } catch (const RequestRefused& refused) {
        result.status = ReportStatus::Refused;
        result.message = refused.what();
        return result;
    }
    if (!filterId.empty())
        data = data.filtered("id", filterId);
    // The empty check comes after filtering, so a contract id with no rows yields Empty.
    if (data.empty()) {
        result.status = ReportStatus::Empty;
        result.message = kEmptyReport;
        return result;
    }
    // The template is loaded only when there is data to fill it.
    result.report = loadReportTemplate(dir, name);
    result.data = std::move(data);
    result.document = prepareReport(result.report, result.data, options);
    result.status = ReportStatus::Ready;
    return result;
}

} // namespace

OpenedReport openReport(db::Database& db, const std::string& name, const std::string& yearId,
                        const std::string& farmId, const PrepareOptions& options, const std::filesystem::path& dir)
{
    return openChecked(db, name, yearId, farmId, true, {}, options, dir);
}

OpenedReport openContractReport(db::Database& db, std::int64_t contractId, const std::string& yearId,
                                const std::string& farmId, bool checkStatement, const PrepareOptions& options,
                                const std::filesystem::path& dir)
{
    // With checkStatement false the text check is skipped, but runReportQuery still applies its
    // own read-only checks.
    return openChecked(db, "Umowa", yearId, farmId, checkStatement, std::to_string(contractId), options, dir);
}

bool naturalLess(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = std::isdigit(static_cast<unsigned char>(a[i])), db = std::isdigit(static_cast<unsigned char>(b[j]));
        // For "2/2024" against "10/2024", the digit runs "2" and "10" differ in length (1 < 2), so
        // "2/2024" comes first.
        if (da && db) {
            size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei])))
                ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej])))
                ++ej;
            std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
            // Strips leading zeros: "007" becomes "7", and "000" becomes "" because npos is
            // clamped to the size. Numbers that differ only in leading zeros therefore compare
            // equal.
            na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
            nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
            // Once leading zeros are gone, a longer run is the larger number; runs of equal length
            // compare character by character, which matches numeric order.
            if (na.size() != nb.size())
                return na.size() < nb.size();
            if (na != nb)
                return na < nb;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    // When one string is a prefix of the other, the shorter remainder comes first; two equal
    // remainders give false both ways.
    return a.size() - i < b.size() - j;
}

OpenedReport openAllContractsReport(db::Database& db, const std::string& yearId, const std::string& farmId,
                                    const PrepareOptions& options, const std::filesystem::path& dir)
{
    // The query runs once for all contracts, and its rows are split by id below.
    OpenedReport all = openChecked(db, "Umowa", yearId, farmId, true, {}, options, dir);
    if (all.status != ReportStatus::Ready)
        return all;
    // Contracts in number order, each one's rows in the query's order.
    std::vector<std::pair<std::string, std::string>> contracts; // number, id
    for (const auto& row : all.data.rows) {
        const std::string id = db::toText(row.at("id"));
        // Each id is kept once, with the number from its first row; an id without a nom_contract
        // column gets an empty number.
        if (std::none_of(contracts.begin(), contracts.end(), [&](const auto& c) { return c.second == id; }))
            contracts.emplace_back(row.has("nom_contract") ? db::toText(row.at("nom_contract")) : std::string(), id);
    }
    // A stable sort keeps the order of first appearance for equal numbers, including empty ones.
    std::stable_sort(contracts.begin(), contracts.end(),
                     [](const auto& a, const auto& b) { return naturalLess(a.first, b.first); });
    Document document;
    for (const auto& contract : contracts)
        document.append(prepareReport(all.report, all.data.filtered("id", contract.second), options));
    // all.data still holds the rows of every contract; only the document is replaced.
    all.document = std::move(document);
    return all;
}

bool registerHasErrors(db::Database& db, std::int64_t farmId, std::int64_t yearId)
{
    // The year id is bound as ?1 and the farm id as ?2, following the order of the list below.
    // LIMIT 1 is enough because only the existence of a row matters.
    const auto row = db.queryRow("select t.Daw_nn_N_all from t_plan_nawozovy t where ((t.Daw_nn_N_all > 170) or "
                                 "(t.Field_6 = 0 and t.Field_8 > 0.01) or (t.Field_8 > 100)) and t.id_year = ?1 "
                                 "and t.id_info = ?2 limit 1",
                                 {yearId, farmId});
    return row.has_value();
}

ReportIds idsOfFarm(std::int64_t farmId, std::int64_t yearId)
{
    // No database lookup happens here; both ids are only converted to text.
    return {std::to_string(farmId), std::to_string(yearId)};
}

ReportIds idsOfParcel(db::Database& db, std::int64_t parcelId)
{
    // With no such row, the defaults ("0", "0") are returned.
    const auto row = db.queryRow("select id_info, id_year from t_plan_nawozovy where id = ?1", {parcelId});
    if (!row)
        return {};
    return {std::to_string(row->integer("id_info")), std::to_string(row->integer("id_year"))};
}

ReportIds idsOfHerdRow(db::Database& db, std::int64_t herdRowId)
{
    const auto row = db.queryRow("select id_info, id_year from t_obrot_stada where id = ?1", {herdRowId});
    if (!row)
        return {};
    return {std::to_string(row->integer("id_info")), std::to_string(row->integer("id_year"))};
}

} // namespace azotrix::reports
