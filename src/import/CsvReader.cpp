/*
 * Reads a delimited text file row by row through TextLines. open() takes the header and loads the
 * first data row, and next() advances to the following row. The fields of the current line are
 * split only when first asked for, and they stay cached until the row changes. Lookups by position
 * are bounded by the header width, and lookups by name compare ASCII case-insensitively against
 * the header. Every failure is raised as an Io error.
 */
#include "import/CsvReader.h"

#include "db/Error.h"

namespace azotrix::import {
namespace {

constexpr char kQuote = '"';

[[noreturn]] void fail(const std::string& message) { throw Error(Error::Kind::Io, message); }

// Only ASCII A to Z are folded, so non-ASCII letters must match byte for byte.
bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

char delimiterOf(CsvVariant variant) { return variant == CsvVariant::Comma ? ',' : ';'; }

// Example with ',': the line a,"b""c", gives three fields: a, then b"c, then an empty one.
std::vector<std::string> splitCsvFields(std::string_view line, char delimiter)
{
    std::vector<std::string> fields;
    std::size_t pos = 0;
    const std::size_t n = line.size();
    while (pos < n) {
        std::string field;
        if (line[pos] == kQuote) {
            ++pos;
            while (pos < n) {
                if (line[pos] == kQuote) {
                    if (pos + 1 < n && line[pos + 1] == kQuote) {
                        field += kQuote;
                        pos += 2;
                        continue;
                    }
                    ++pos; // closing quote
                    break;
                }
                field += line[pos++];
            }
        } else {
            const std::size_t end = std::min(line.find(delimiter, pos), n);
            field.assign(line.substr(pos, end - pos));
            pos = end;
        }
        fields.push_back(std::move(field));
        // Consumes the delimiter after a field. When that delimiter was the last character, the
        // loop would end without another pass, so the trailing empty field is added here.
        if (pos < n && line[pos] == delimiter) {
            ++pos;
            if (pos == n)
                fields.emplace_back();
        }
    }
    return fields;
}

std::string columnOutOfRangeMessage(int colCount)
{
    return "out of index column, Max: Fields[" + std::to_string(colCount) + "]";
}

CsvReader::CsvReader(CsvVariant variant, LineBreaks breaks)
    : m_variant(variant), m_delimiter(delimiterOf(variant)), m_breaks(breaks)
{
}

CsvReader::~CsvReader() = default;
CsvReader::CsvReader(CsvReader&&) noexcept = default;
CsvReader& CsvReader::operator=(CsvReader&&) noexcept = default;

void CsvReader::open()
{
    // A fresh TextLines for each open() restarts reading from the file's first line.
    m_lines = std::make_unique<TextLines>(m_path, m_breaks);
    if (m_lines->empty())
        fail("Plik " + m_path + " jest pusty");
    std::string headerLine;
    m_lines->next(headerLine);
    m_header = splitCsvFields(headerLine, m_delimiter);
    // Stored as the last valid index, so a header of 9 fields gives 8.
    m_colCount = static_cast<int>(m_header.size()) - 1;
    m_rowCount.reset();
    m_eof = false;
    readRow();
}

void CsvReader::readRow()
{
    m_split = false;
    m_fields.clear();
    m_hasRow = m_lines && m_lines->next(m_line);
    if (m_hasRow) {
        m_lineNumber = m_lines->lineNumber();
    } else {
        m_line.clear();
        // Without a row, the line number points one past the last line read, for messages about a
        // missing row.
        m_lineNumber = m_lines ? m_lines->lineNumber() + 1 : 0;
    }
}

void CsvReader::next()
{
    // With no current row (a file without data rows, or one already past its end), eof is set
    // without reading.
    if (!m_hasRow) {
        m_eof = true;
        return;
    }
    readRow();
    if (!m_hasRow)
        m_eof = true;
}

std::size_t CsvReader::rowCount()
{
    if (!m_lines)
        return 0;
    if (!m_rowCount) {
        // Counts on a separate TextLines, so the read position of m_lines is untouched; every line
        // except the header counts as a row.
        TextLines counter(m_path, m_breaks);
        std::string line;
        std::size_t lines = 0;
        while (counter.next(line))
            ++lines;
        m_rowCount = lines >= 2 ? lines - 1 : 0;
    }
    return *m_rowCount;
}

const std::vector<std::string>& CsvReader::fields() const
{
    // Splitting is deferred and cached in mutable members, and readRow clears the flag for each
    // new row.
    if (!m_split) {
        m_fields = m_hasRow ? splitCsvFields(m_line, m_delimiter) : std::vector<std::string>{};
        m_split = true;
    }
    return m_fields;
}

std::string CsvReader::field(int colNo) const
{
    // The header bound is checked first, so a column past it fails with the out-of-range message
    // even when the row itself has extra fields.
    if (colNo > m_colCount || colNo < 0)
        fail(columnOutOfRangeMessage(m_colCount));
    if (!m_hasRow)
        fail("brak wiersza danych");
    const auto& all = fields();
    if (static_cast<std::size_t>(colNo) >= all.size())
        fail("za mało pól (" + std::to_string(all.size()) + "), brak pola " + std::to_string(colNo + 1));
    return all[static_cast<std::size_t>(colNo)];
}

std::string CsvReader::fieldByName(std::string_view name) const
{
    for (std::size_t i = 0; i < m_header.size(); ++i)
        if (equalIgnoringCase(m_header[i], name))
            return field(static_cast<int>(i));
    fail("Column " + std::string(name) + " Not Found");
}

TextEncoding CsvReader::encoding() const { return m_lines ? m_lines->encoding() : TextEncoding::Utf8; }

} // namespace azotrix::import
