/*
 * Drives a CsvReader through shared checks (open, header width, at least one row) and then row by
 * row, turning reader errors and parser results into numbered problems.
 */
#include "import/RowWalk.h"

#include "db/Error.h"

namespace azotrix::import {

WalkResult walkRows(CsvReader& reader, int fieldsNeeded, EmptyLines emptyLines, bool stopAtFirstProblem,
                    const RowParser& parse, const RowKeeper& keep)
{
    WalkResult result;
    auto& problems = result.problems;
    try {
        reader.open();
    } catch (const Error& e) {
        problems.push_back({0, "", e.what()});
        return result;
    }
    // colCount() plus one is the header width tested here: with fieldsNeeded 6, a colCount() of 4
    // fails and 5 passes.
    if (reader.colCount() + 1 < fieldsNeeded) {
        problems.push_back({1, "",
                            "nagłówek ma " + std::to_string(reader.header().size()) + " pól, potrzeba co najmniej " +
                                std::to_string(fieldsNeeded) + " (" + columnOutOfRangeMessage(reader.colCount()) + ")"});
        return result;
    }
    if (!reader.hasRow()) {
        problems.push_back({reader.lineNumber(), "", "plik nie ma wierszy danych"});
        return result;
    }

    // With EndOfFileWhenTrailing, a run of empty lines is reported once, at its first line, and
    // only when a data line follows it; at the end of the file it is dropped.
    std::size_t pendingEmptyLine = 0; // first of the empty lines not yet known to be trailing
    for (; !reader.eof(); reader.next()) {
        if (!reader.hasRow())
            break;
        if (reader.line().empty()) {
            if (emptyLines == EmptyLines::Problem) {
                problems.push_back({reader.lineNumber(), "", "pusty wiersz"});
                if (stopAtFirstProblem)
                    break;
            } else if (pendingEmptyLine == 0) {
                pendingEmptyLine = reader.lineNumber();
            }
            continue;
        }
        if (pendingEmptyLine != 0) {
            problems.push_back({pendingEmptyLine, "", "pusty wiersz"});
            pendingEmptyLine = 0;
            if (stopAtFirstProblem)
                break;
        }
        // Rows are counted before parsing, so bad rows count too.
        ++result.rows;
        std::vector<Problem> rowProblems;
        try {
            rowProblems = parse(reader);
        } catch (const Error& e) {
            rowProblems.push_back({reader.lineNumber(), "", e.what()});
        }
        if (rowProblems.empty()) {
            // With stopAtFirstProblem off, later good rows are still parsed and counted but never
            // kept.
            if (problems.empty())
                keep();
            continue;
        }
        problems.insert(problems.end(), rowProblems.begin(), rowProblems.end());
        if (stopAtFirstProblem)
            break;
    }
    return result;
}

} // namespace azotrix::import
