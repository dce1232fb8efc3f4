/*
 * Formats import problems as Polish messages and cuts parts out of file names by character
 * position.
 */
#include "import/Problems.h"

#include <filesystem>

namespace azotrix::import {

std::string describe(const Problem& problem)
{
    std::string text;
    if (problem.line > 0)
        text = "wiersz " + std::to_string(problem.line);
    if (!problem.field.empty())
        text += (text.empty() ? "pole „" : ", pole „") + problem.field + "”";
    if (!text.empty())
        text += ": ";
    return text + problem.message;
}

std::string describe(const std::vector<Problem>& problems)
{
    std::string text;
    for (const auto& problem : problems)
        text += describe(problem) + "\n";
    return text;
}

std::string fileNamePart(const std::string& path, std::size_t first, std::size_t count)
{
    const std::string name = std::filesystem::path(path).filename().string();
    // Walk UTF-8 characters: a byte that is not a continuation byte starts one.
    std::string part;
    std::size_t index = 0;
    for (std::size_t i = 0; i < name.size();) {
        std::size_t length = 1;
        // Bytes of the form 10xxxxxx join the current character, so a two-byte "ż" counts as one
        // position.
        while (i + length < name.size() && (static_cast<unsigned char>(name[i + length]) & 0xC0) == 0x80)
            ++length;
        if (index >= first && index < first + count)
            part.append(name, i, length);
        ++index;
        i += length;
    }
    return part;
}

} // namespace azotrix::import
