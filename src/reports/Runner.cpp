#include "reports/Runner.h"

#include "db/Error.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace azotrix::reports {
namespace {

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
    if (std::filesystem::exists(exact, error))
        return exact;
    const std::string wanted = lower(name + extension);
    for (const auto& entry : std::filesystem::directory_iterator(dir, error))
        if (lower(entry.path().filename().string()) == wanted)
            return entry.path();
    return exact;
}

std::string readQueryFile(const std::filesystem::path& dir, const std::string& name)
{
    const auto path = findReportFile(dir, name, kQueryExtension);
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw Error::notFound("Brak pliku zapytania raportu: " + path.string());
    std::stringstream content;
    content << file.rdbuf();
    std::string text = content.str();
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    return text;
}

ReportData runReportQuery(db::Database& db, const std::string& sqlText, const std::string& farmId,
                          const std::string& yearId)
{
    db::Transaction guard(db); // never committed: whatever the statement does is undone
    sqlite3* handle = db.handle();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(handle, sqlText.c_str(), static_cast<int>(sqlText.size()), &stmt, &tail) != SQLITE_OK)
        throw Error(Error::Kind::Sql, sqlite3_errmsg(handle));
    ReportData data;
    if (!stmt)
        return data;
    struct Finalize {
        sqlite3_stmt* s;
        ~Finalize() { sqlite3_finalize(s); }
    } finalize{stmt};
    if (!sqlite3_stmt_readonly(stmt))
        throw Error::rule(kRequestError);
    bindText(stmt, 'I', farmId);
    bindText(stmt, 'D', yearId);

    const int count = sqlite3_column_count(stmt);
    auto columns = std::make_shared<std::vector<std::string>>();
    for (int i = 0; i < count; ++i)
        columns->emplace_back(sqlite3_column_name(stmt, i));
    data.columns = *columns;
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            throw Error(Error::Kind::Sql, sqlite3_errmsg(handle));
        std::vector<db::Value> values;
        values.reserve(count);
        for (int i = 0; i < count; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                values.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, i)));
                break;
            case SQLITE_FLOAT:
                values.emplace_back(sqlite3_column_double(stmt, i));
                break;
            case SQLITE_NULL:
                values.emplace_back(std::monostate{});
                break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                values.emplace_back(std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, i))));
            }
            }
        }
        data.rows.emplace_back(columns, std::move(values));
    }
    return data;
}

std::shared_ptr<const Template> loadReportTemplate(const std::filesystem::path& dir, const std::string& name)
{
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
    if (checkStatement && isWritingStatement(text)) {
        result.status = ReportStatus::Refused;
        result.message = kRequestError;
        return result;
    }
    ReportData data = runReportQuery(db, text, farmId.empty() ? "0" : farmId, yearId.empty() ? "0" : yearId);
    if (!filterId.empty())
        data = data.filtered("id", filterId);
    if (data.empty()) {
        result.status = ReportStatus::Empty;
        result.message = kEmptyReport;
        return result;
    }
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
    return openChecked(db, "Umowa", yearId, farmId, checkStatement, std::to_string(contractId), options, dir);
}

bool registerHasErrors(db::Database& db, std::int64_t farmId, std::int64_t yearId)
{
    const auto row = db.queryRow("select t.Daw_nn_N_all from t_plan_nawozovy t where ((t.Daw_nn_N_all > 170) or "
                                 "(t.Field_6 = 0 and t.Field_8 > 0.01) or (t.Field_8 > 100)) and t.id_year = ?1 "
                                 "and t.id_info = ?2 limit 1",
                                 {yearId, farmId});
    return row.has_value();
}

ReportIds idsOfFarm(std::int64_t farmId, std::int64_t yearId)
{
    return {std::to_string(farmId), std::to_string(yearId)};
}

ReportIds idsOfParcel(db::Database& db, std::int64_t parcelId)
{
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
