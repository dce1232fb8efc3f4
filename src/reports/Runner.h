#pragma once

#include "db/Database.h"
#include "db/Error.h"
#include "reports/Document.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

// Named reports: a query file reports/<name>.sql and a template reports/<name>.xml under the current
// working directory. The query gets the farm as :I and the economic year as :D, both bound as text.
namespace azotrix::reports {

inline constexpr const char* kRequestError = "Błąd żądania";
inline constexpr const char* kEmptyReport = "Raport jest pusty";
inline constexpr const char* kRegisterQuestion = "Wydruk zawiera błąd. Nadal wydrukować?";

inline constexpr const char* kQueryExtension = ".sql";
inline constexpr const char* kTemplateExtension = ".xml";

// True when the query text, upper-cased, contains UPDATE, DELETE, INSERT or EXECU anywhere (also inside
// a longer word, a column name or a comment). Such files are refused with "Błąd żądania".
bool isWritingStatement(std::string_view sqlText);

// The folder `reports` under the current working directory.
std::filesystem::path reportsDirectory();

// The file `name` + `extension` in `dir`. When no file has exactly that name, a file whose name differs
// only in letter case is taken ("plan" and "Plan" find the same files). Returns the exact path when
// neither exists, so that messages name the file that was looked for.
std::filesystem::path findReportFile(const std::filesystem::path& dir, const std::string& name,
                                     const std::string& extension);

// Reads the query file. A missing or unreadable file throws Error NotFound naming the file.
std::string readQueryFile(const std::filesystem::path& dir, const std::string& name);

// A query file the program refuses to run: its message starts with "Błąd żądania" and names the reason.
class RequestRefused : public Error {
public:
    explicit RequestRefused(const std::string& reason)
        : Error(Kind::Rule, std::string(kRequestError) + ": " + reason) {}
};

// Bounds of one report query: rows returned and running time.
struct QueryLimits {
    size_t maxRows = 1'000'000;
    std::chrono::milliseconds timeLimit{60'000};
};

// Runs the query text with :I = farmId and :D = yearId bound as text. The text must hold one statement
// that only reads: the engine's authorizer refuses PRAGMA, ATTACH, DETACH and every write while the
// statement is prepared (RequestRefused), and the statement runs inside a savepoint that is always
// rolled back. More rows than `limits.maxRows` or a run longer than `limits.timeLimit` throw Error Rule
// with a clear message.
ReportData runReportQuery(db::Database& db, const std::string& sqlText, const std::string& farmId,
                          const std::string& yearId, const QueryLimits& limits = {});

// A report name is a plain file name: not empty, no folder separators, no "..", no control characters.
// Throws Error Rule naming the fault otherwise.
void checkReportName(const std::string& name);

// Reads the template of a report; a missing file throws Error NotFound naming the file.
std::shared_ptr<const Template> loadReportTemplate(const std::filesystem::path& dir, const std::string& name);

enum class ReportStatus { Ready, Refused, Empty };

struct OpenedReport {
    ReportStatus status = ReportStatus::Empty;
    std::string message;                       // "Błąd żądania" / "Raport jest pusty" when not Ready
    std::shared_ptr<const Template> report;    // set when Ready
    ReportData data;                           // set when Ready
    Document document;                         // prepared pages when Ready
};

// open_report: check and run the query file of `name` for the year and farm ids (text, "0" when none),
// then prepare the template from its rows. Missing files and query errors throw azotrix::Error.
OpenedReport openReport(db::Database& db, const std::string& name, const std::string& yearId,
                        const std::string& farmId, const PrepareOptions& options = {},
                        const std::filesystem::path& dir = reportsDirectory());

// The register's plausibility check: true when some parcel of the farm and year has more than 170 kg N/ha
// from natural fertilizers, a permitted nitrogen dose of 0 with coverage above 0.01 %, or coverage above
// 100 %. The UI then asks kRegisterQuestion before printing `Rejestr`.
bool registerHasErrors(db::Database& db, std::int64_t farmId, std::int64_t yearId);

// Where the print commands take their ids from. Each gives ("0", "0") when its row does not exist, so
// the report comes out empty.
struct ReportIds {
    std::string farmId = "0";
    std::string yearId = "0";
};
// The current farm register row: `title`, `Rejestr_F`, `Rejestr_P`, `Rejestr_M`, `Rejestr_W`, `Plita`, `Umowa`.
ReportIds idsOfFarm(std::int64_t farmId, std::int64_t yearId);
// The current plan parcel row: `plan`, `Rejestr`, `Raport_PZS`.
ReportIds idsOfParcel(db::Database& db, std::int64_t parcelId);
// The current herd row: `ObrotStada`.
ReportIds idsOfHerdRow(db::Database& db, std::int64_t herdRowId);

// `Umowa` for every contract of the farm and year: one document per contract (each with its own page
// numbers) in the order of the contract numbers (digits compared as numbers: 2/2024 before 10/2024).
OpenedReport openAllContractsReport(db::Database& db, const std::string& yearId, const std::string& farmId,
                                    const PrepareOptions& options = {},
                                    const std::filesystem::path& dir = reportsDirectory());

// True when `a` comes before `b` with runs of digits compared as numbers.
bool naturalLess(const std::string& a, const std::string& b);

// Contract printing: `Umowa` for one contract (rows filtered by the column `id`).
OpenedReport openContractReport(db::Database& db, std::int64_t contractId, const std::string& yearId,
                                const std::string& farmId, bool checkStatement, const PrepareOptions& options = {},
                                const std::filesystem::path& dir = reportsDirectory());

} // namespace azotrix::reports
