#include "reports/Runner.h"

#include "db/Error.h"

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
    // The connection's authorizer lets the query only read: PRAGMA (key, rekey, journal mode),
    // ATTACH and every write are refused while the statement is prepared.
    db::Rows rows;
    try {
        rows = db.queryUntrusted(sqlText, {{"I", farmId}, {"D", yearId}});
    } catch (const Error& e) {
        if (e.kind() == Error::Kind::Rule && std::string(e.what()) == db::kNotAllowedMessage)
            throw Error::rule(kRequestError);
        throw;
    }
    ReportData data;
    if (!rows.empty())
        data.columns = rows.front().columns();
    data.rows = std::move(rows);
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
