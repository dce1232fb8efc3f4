#pragma once

#include "db/Value.h"
#include "reports/Template.h"

#include <QImage>

#include <memory>
#include <string>
#include <vector>

class QPainter;

namespace azotrix::reports {

// The rows of a report query: the one dataset a template reads.
struct ReportData {
    std::vector<std::string> columns;
    db::Rows rows;

    bool empty() const { return rows.empty(); }
    // The rows whose `column` equals `value` (as text); the printout list prints contracts one by one.
    ReportData filtered(const std::string& column, const std::string& value) const;
};

struct PrepareOptions {
    std::string reportDate;      // value of [DataRaportu]; empty: today as dd.MM.yyyy
    char decimalSeparator = 0;   // 0: the system's (a comma under the C locale, as the program is Polish)
};

// An object placed on a page with its text resolved. [TotalPages] is filled in when drawn.
struct PlacedObject {
    const TextObject* object = nullptr;
    double x = 0, y = 0, w = 0, h = 0;   // mm from the page's top-left corner
    std::vector<Run> runs;
    bool highlighted = false;            // drawn bold: red, or green when `accented`
    bool accented = false;
    double fontScale = 1.0;              // < 1 when text is shrunk to fit its box
    bool wrap = true;                    // the object's wrap, or true when unwrapped text is too wide even shrunk
};

struct Page {
    bool landscape = false;
    int number = 1;       // within its report
    int total = 1;        // pages of its report
    std::vector<PlacedObject> objects;
    double widthMm() const { return landscape ? 297.0 : 210.0; }
    double heightMm() const { return landscape ? 210.0 : 297.0; }
    // The page's text, objects in placement order, one per line (tests and search).
    std::string text() const;
};

// Prepared pages of one or more reports; appending keeps each report's own page numbering.
class Document {
public:
    Document() = default;
    std::string title;
    std::vector<Page> pages;
    void append(const Document& other);
    bool empty() const { return pages.empty(); }
    std::string text() const;

private:
    friend Document prepareReport(std::shared_ptr<const Template>, const ReportData&, const PrepareOptions&);
    std::vector<std::shared_ptr<const Template>> m_templates; // keeps the objects pages point to alive
};

// Lays the rows out on pages: page header, title once, column captions on every page, one data band
// per row grown to its tallest cell, group bands, summary, page footer.
Document prepareReport(std::shared_ptr<const Template> report, const ReportData& data,
                       const PrepareOptions& options = {});

// Draws one page. The painter's coordinates must be device dots scaled so that kDotsPerInch dots
// make an inch (see the helpers below); fonts are sized for the painter's device.
inline constexpr double kDotsPerInch = 600.0;
void renderPage(QPainter& painter, const Page& page);

// A page as an image at `dpi` (preview, screenshots).
QImage renderPageImage(const Page& page, double dpi);

// A PDF file being written (version 1.7 header, fonts embedded, no restrictions). Pages are drawn
// straight into a temporary file beside the target as documents are added, so a merged file never
// holds a second copy of its pages in memory; finish() renames the temporary file over the target.
// A failed or abandoned export removes the temporary file and leaves an existing target untouched.
// The database file (see protectFromExport) is refused as a target. Errors throw azotrix::Error
// (Io) with the file name and the reason in Polish.
class PdfFile {
public:
    PdfFile(const std::string& path, const std::string& title);
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // Draws the document's pages after those added before (each report keeps its own page numbers;
    // every template names its report in the page footer).
    void add(const Document& document);
    void finish();
    int pageCount() const { return m_pages; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_path;
    int m_pages = 0;
};

// Writes the pages as one PDF file; see PdfFile.
void writePdf(const Document& document, const std::string& path);

// Files an export must never overwrite: the open database (its -wal, -shm and -journal files too).
void protectFromExport(const std::string& path);
// Throws Error Rule when `target` is a protected file.
void checkExportTarget(const std::string& target);

// A Polish description of a system error number ("brak miejsca na dysku", ...).
std::string systemErrorText(int error);

// Formats a value as a template format does: "#0.#0" two decimals, "%2.1f" one decimal,
// "#0.0", "0.000", "#,##0.00" (thousands in groups), "%" suffix; empty format: numbers plainly.
std::string formatValue(const db::Value& value, const std::string& format, char decimalSeparator);

} // namespace azotrix::reports
