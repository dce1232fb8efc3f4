/*
 * Finds text files built into the program by name: one file's text by exact name (or Error
 * NotFound), or copies of every entry whose name starts with a prefix, sorted by name.
 */
#include "db/Embedded.h"

#include "db/Error.h"

#include <algorithm>
#include <string>

namespace azotrix::db {

std::string_view embeddedFile(std::string_view name)
{
    // A linear scan, so with duplicate names the first entry wins.
    for (const auto& file : embeddedFiles())
        if (file.name == name)
            return file.text;
    throw Error::notFound("Brak wbudowanego pliku " + std::string(name));
}

std::vector<EmbeddedFile> embeddedFilesUnder(std::string_view prefix)
{
    std::vector<EmbeddedFile> result;
    // substr clamps to the name's length, so names shorter than the prefix never match; an empty
    // prefix matches every file.
    for (const auto& file : embeddedFiles())
        if (file.name.substr(0, prefix.size()) == prefix)
            result.push_back(file);
    std::sort(result.begin(), result.end(),
              [](const EmbeddedFile& a, const EmbeddedFile& b) { return a.name < b.name; });
    return result;
}

} // namespace azotrix::db
