#pragma once

// The reading loop every import shares: open the file, hand each data row to the import's line
// parser, collect the problems with their line numbers.

#include "import/CsvReader.h"
#include "import/Problems.h"

#include <functional>

namespace azotrix::import {

// Parses the current row of `reader`: returns the problems of its values (none for a good row).
// A field that cannot be read at all throws azotrix::Error; the walk records it as a problem.
using RowParser = std::function<std::vector<Problem>(const CsvReader& reader)>;
// Keeps the parsed row; called only while the file has shown no problem yet, so an import keeps
// exactly the rows before the first bad line.
using RowKeeper = std::function<void()>;

enum class EmptyLines {
    EndOfFileWhenTrailing, // empty lines after the last data line end the file quietly
    Problem,               // every empty line is a problem (an empty line has no fields)
};

struct WalkResult {
    std::vector<Problem> problems;
    std::size_t rows = 0; // data rows seen (empty lines at the end not counted)
};

// Opens `reader` (a file that cannot be opened is one problem at line 0) and walks its rows. A
// header with fewer than `fieldsNeeded` fields is one problem at line 1 and nothing is read.
// `stopAtFirstProblem`: stop reading there (otherwise every problem of the file is listed).
WalkResult walkRows(CsvReader& reader, int fieldsNeeded, EmptyLines emptyLines, bool stopAtFirstProblem,
                    const RowParser& parse, const RowKeeper& keep);

} // namespace azotrix::import
