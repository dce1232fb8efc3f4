#pragma once

#include "db/Database.h"
#include "reports/Document.h"
#include "reports/Runner.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The printout list "Wydruki": several reports of one farm and year in one go, to the preview or to PDF
// files in the folder `export` under the current directory, optionally merged into one PDF.
namespace azotrix::reports {

// In the order of the window's check boxes.
enum class PrintItem { Title, Herd, Plan, Register, Contracts, Turnover, Storage };
inline constexpr size_t kPrintItemCount = 7;

struct PrintItemInfo {
    PrintItem item;
    const char* caption;   // check box caption
    const char* file;      // report file name
    const char* cliFlag;   // print-list switch
};

// The seven reports in check-box order.
const std::array<PrintItemInfo, kPrintItemCount>& printItems();
// The order in which the reports are produced.
const std::array<PrintItem, kPrintItemCount>& productionOrder();
const PrintItemInfo& printItemInfo(PrintItem item);

struct PrintSelection {
    std::array<bool, kPrintItemCount> ticked{};
    bool merge = false;   // "Połącz w jeden raport"

    bool& operator[](PrintItem item) { return ticked[static_cast<size_t>(item)]; }
    bool operator[](PrintItem item) const { return ticked[static_cast<size_t>(item)]; }
    // "Wybierz wszystko": ticks the first six boxes; "Składowanie nawozów naturalnych" stays as it is.
    void selectAll();
};

// The farm and year the list works on, read when the window opens.
struct PrintFarm {
    std::string farmId = "0";
    std::string yearId = "0";
    std::string code;
    std::string name;
    std::string year;
};
// Throws Error NotFound for an unknown farm.
PrintFarm readPrintFarm(db::Database& db, std::int64_t farmId);

// Replace_String: < > / ? * " ; : | \ become underscores.
std::string replaceString(std::string text);

// "Raport \"Obrót stada\" jest pusty." and the like; empty for the title page, which has none.
std::string emptyMessage(PrintItem item);
// code + " " + name + " (" + year + ") " + caption + ".pdf"; code, name and year are made safe for a file
// name (Replace_String, no control characters) and shortened (name at most 80 bytes).
std::string pdfFileName(const PrintFarm& farm, PrintItem item);
// ... ") Umowa Nr" + replaceString(number) + ".pdf"
std::string contractPdfFileName(const PrintFarm& farm, const std::string& contractNumber);
// ... ") Plan Nawozowy.pdf"
std::string mergedPdfFileName(const PrintFarm& farm);

// The PDF file name of one report opened on its own (the preview's export): the name "Wydruki" gives the
// report (`reportName` as in openReport, any case), else the stem followed by the report's title.
std::string reportPdfFileName(const PrintFarm& farm, const std::string& reportName, const std::string& title);

// The folder `export` under the current directory (created when missing by the export).
std::filesystem::path exportDirectory();

// Receives the list's results in order: a message for each empty report, each prepared report with the
// PDF file name it belongs in.
struct PrintListSink {
    std::function<void(const std::string& message)> message;
    std::function<void(const Document& document, const std::string& pdfName)> output;
    // false: runPrintList returns an empty document instead of a copy of every page (streamed exports).
    bool collectPages = true;
};

// Runs the ticked reports in order. Empty reports give their message and the list goes on; a missing
// query or template file or a query error throws, and the remaining reports are not produced. The
// returned document holds all produced pages (what "Połącz w jeden raport" exports).
Document runPrintList(db::Database& db, const PrintFarm& farm, const PrintSelection& selection,
                      const PrintListSink& sink, const PrepareOptions& options = {},
                      const std::filesystem::path& dir = reportsDirectory());

struct PdfExportResult {
    std::vector<std::string> files;      // written files, full paths
    std::vector<std::string> messages;   // empty-report messages
};

// "Zapisz w formacie PDF": each report to its own file in `exportDir`, or with `merge` all into the one
// merged file, page by page as the reports are prepared, each page footer naming its report. Existing
// files are replaced only by a completely written file.
PdfExportResult exportPrintList(db::Database& db, const PrintFarm& farm, const PrintSelection& selection,
                                const std::filesystem::path& exportDir, const PrepareOptions& options = {},
                                const std::filesystem::path& dir = reportsDirectory());

} // namespace azotrix::reports
