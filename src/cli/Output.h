// Pieces shared by the command files: option checks, the farm and year options, JSON text and
// aligned text tables.
#pragma once

#include "cli/Command.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace azotrix::cli {

// Throws azotrix::Error (Rule) "Nieznana opcja --X" for the first option or switch not in `known`.
void rejectUnknown(const Arguments& args, const std::vector<std::string>& known);

struct FarmYear {
    std::int64_t farm;
    std::int64_t year;
};

// Rejects options outside `known`, then reads the required --farm and --year.
FarmYear readFarmYear(const Arguments& args, const std::vector<std::string>& known);

// `text` as a JSON string literal, quotes included.
std::string jsonString(const std::string& text);

// Prints `header` and `rows` as columns aligned by characters (UTF-8 aware), two spaces apart.
// A row may have fewer cells than the header.
void printTable(std::ostream& out, const std::vector<std::string>& header,
                const std::vector<std::vector<std::string>>& rows);

// One printed value: as JSON and as table text.
struct Cell {
    std::string json;
    std::string text;
};

// The columns of one record by name, in output order.
using NamedCells = std::vector<std::pair<std::string, Cell>>;

// Prints the records as a JSON array of objects, one object a line.
void printJsonRecords(std::ostream& out, const std::vector<NamedCells>& records);

// Prints the records as a text table of the given columns (the header are the column names).
void printRecordTable(std::ostream& out, const std::vector<std::string>& columns,
                      const std::vector<NamedCells>& records);

} // namespace azotrix::cli
