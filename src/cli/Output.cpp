/*
 * Implements the shared command-line helpers. Option checks run before any value is read. JSON
 * string escaping produces literals with the quotes included. Tables are aligned by widths
 * measured with farms::textLength. A record is a list of named Cells, each holding a JSON form and
 * a text form. printJsonRecords writes the JSON forms, while printRecordTable picks the text forms
 * by column name and passes the rows to printTable, so one record list serves both outputs.
 */
#include "cli/Output.h"

#include "db/Error.h"
#include "farms/Farms.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace azotrix::cli {
namespace {

// Widths are measured with farms::textLength rather than byte size, so that multi-byte characters
// do not widen a column.
size_t width(const std::string& text) { return farms::textLength(text); }

} // namespace

void rejectUnknown(const Arguments& args, const std::vector<std::string>& known)
{
    // Only the first unknown name is reported, even when several are given.
    const auto unknown = args.unknown(known);
    if (!unknown.empty())
        throw Error::rule("Nieznana opcja --" + unknown.front());
}

FarmYear readFarmYear(const Arguments& args, const std::vector<std::string>& known)
{
    rejectUnknown(args, known);
    const std::int64_t farm = args.integer("farm");
    const std::int64_t year = args.integer("year");
    return {farm, year};
}

std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    // Bytes are handled as unsigned char so that bytes from 0x80 up, such as UTF-8 sequences, are
    // copied unchanged and only real control bytes match the c < 0x20 test.
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

void printTable(std::ostream& out, const std::vector<std::string>& header,
                const std::vector<std::vector<std::string>>& rows)
{
    // The number of columns comes from the header. Cells beyond the header's column count are not
    // measured.
    std::vector<size_t> widths(header.size());
    for (size_t i = 0; i < header.size(); ++i)
        widths[i] = width(header[i]);
    for (const auto& row : rows)
        for (size_t i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], width(row[i]));
    auto line = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (size_t i = 0; i < cells.size(); ++i) {
            text += cells[i];
            // The last cell of a row gets no padding, so lines carry no trailing spaces. A shorter
            // row simply ends early.
            if (i + 1 < cells.size())
                text += std::string(widths[i] - width(cells[i]) + 2, ' ');
        }
        out << text << "\n";
    };
    line(header);
    for (const auto& row : rows)
        line(row);
}

void printJsonRecords(std::ostream& out, const std::vector<NamedCells>& records)
{
    out << "[";
    for (size_t i = 0; i < records.size(); ++i) {
        // Each object starts on its own line after the bracket or comma. An empty list prints
        // "[]\n".
        out << (i ? ",\n " : "\n ") << "{";
        const NamedCells& cells = records[i];
        for (size_t k = 0; k < cells.size(); ++k)
            out << (k ? ", " : "") << jsonString(cells[k].first) << ": " << cells[k].second.json;
        out << "}";
    }
    out << (records.empty() ? "]\n" : "\n]\n");
}

void printRecordTable(std::ostream& out, const std::vector<std::string>& columns,
                      const std::vector<NamedCells>& records)
{
    // Each column is looked up by name in the record. A name present twice yields two cells and a
    // missing one yields none, so cells line up with the header only when each column appears
    // exactly once.
    std::vector<std::vector<std::string>> rows;
    for (const NamedCells& cells : records) {
        std::vector<std::string> row;
        for (const std::string& column : columns)
            for (const auto& [name, value] : cells)
                if (name == column)
                    row.push_back(value.text);
        rows.push_back(std::move(row));
    }
    printTable(out, columns, rows);
}

} // namespace azotrix::cli
