#pragma once

#include <string_view>
#include <vector>

namespace azotrix::db {

// A file of the source tree built into the program, named by its path relative to the tree root,
// e.g. "src/db/schema.sql", "data/catalogue/t_year.csv", "data/teryt/TERC_2025-01-01.csv".
struct EmbeddedFile {
    std::string_view name;
    std::string_view text; // exact bytes of the file
};

const std::vector<EmbeddedFile>& embeddedFiles();

// The text of the embedded file `name`; throws azotrix::Error (NotFound) when there is none.
std::string_view embeddedFile(std::string_view name);

// Embedded files whose name starts with `prefix` (e.g. "data/catalogue/"), in name order.
std::vector<EmbeddedFile> embeddedFilesUnder(std::string_view prefix);

} // namespace azotrix::db
