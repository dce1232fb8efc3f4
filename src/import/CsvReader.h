#pragma once

// The delimited-text reader every import uses: a header line, then data rows handed out one at a
// time, a field taken by its column position (or by its header name). Two variants that differ only
// in the delimiter: comma (parcel files) and semicolon (practice, animal-register and territorial
// files). Rows are streamed, so a large file is never held whole.

#include "import/TextLines.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace azotrix::import {

enum class CsvVariant { Comma, Semicolon };

char delimiterOf(CsvVariant variant);

// The field rule: a field starting with a double quote runs to the next quote that is not doubled
// (a doubled quote inside gives one; without a closing quote the field runs to the line's end);
// any other field runs to the next delimiter. Nothing is trimmed. A delimiter that ends the line
// adds one empty field; characters after a closing quote form a field of their own. An empty line
// has no fields.
std::vector<std::string> splitCsvFields(std::string_view line, char delimiter);

// "out of index column, Max: Fields[N]"
std::string columnOutOfRangeMessage(int colCount);

class CsvReader {
public:
    explicit CsvReader(CsvVariant variant, LineBreaks breaks = LineBreaks::AnyBreak);
    ~CsvReader();
    CsvReader(CsvReader&&) noexcept;
    CsvReader& operator=(CsvReader&&) noexcept;

    void setFile(std::string path) { m_path = std::move(path); }
    const std::string& file() const { return m_path; }

    // Reads the header line and positions the cursor on the first data row. Throws azotrix::Error
    // (Io) for a missing or unreadable file and for an empty one.
    void open();

    // Index of the last header column: the number of header fields minus 1 (0 before open()).
    int colCount() const { return m_colCount; }
    const std::vector<std::string>& header() const { return m_header; }
    // Number of data rows of the file (lines after the header; 0 before open()). Counted in a
    // separate pass when first asked.
    std::size_t rowCount();

    // True once the cursor has moved past the last data row. False right after open(), even for
    // a file with no data row (its first field() fails).
    bool eof() const { return m_eof; }

    // The field at 0-based position `colNo` of the current row. Throws azotrix::Error (Io) with
    // columnOutOfRangeMessage() beyond the header, or when the row has fewer fields or there is
    // no current row.
    std::string field(int colNo) const;
    // The field under the header name `name` (letter case ignored). Throws "Column <name> Not Found".
    std::string fieldByName(std::string_view name) const;
    // The fields of the current row (empty when there is none).
    const std::vector<std::string>& fields() const;

    // Moves to the next data row.
    void next();

    // The current row's text and its 1-based line number in the file.
    bool hasRow() const { return m_hasRow; }
    const std::string& line() const { return m_line; }
    std::size_t lineNumber() const { return m_lineNumber; }
    TextEncoding encoding() const;

private:
    void readRow();

    CsvVariant m_variant;
    char m_delimiter;
    LineBreaks m_breaks;
    std::string m_path;
    std::unique_ptr<TextLines> m_lines;
    std::vector<std::string> m_header;
    int m_colCount = 0;
    std::optional<std::size_t> m_rowCount;
    bool m_eof = false;
    bool m_hasRow = false;
    std::string m_line;
    std::size_t m_lineNumber = 0;
    mutable bool m_split = false;
    mutable std::vector<std::string> m_fields;
};

} // namespace azotrix::import
