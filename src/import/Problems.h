#pragma once

// What an import found wrong with a file: one entry per line and field, in file order.

#include <cstddef>
#include <string>
#include <vector>

namespace azotrix::import {

struct Problem {
    std::size_t line = 0; // 1-based line of the file; 0 for the file as a whole
    std::string field;    // the field concerned, as the user knows it; empty for the whole line
    std::string message;

    bool operator==(const Problem&) const = default;
};

// "wiersz 12, pole „powierzchnia”: nie jest liczbą" (parts left out when empty or 0).
std::string describe(const Problem& problem);
// describe() of each problem, one per line.
std::string describe(const std::vector<Problem>& problems);

inline constexpr const char* kReadErrorMessage = "Błąd odczytu z pliku!";
inline constexpr const char* kWrongFarmMessage = "Uwaga! Numer identyfikacyjny nie pasuje.";

// The characters [first, first + count) of the file name of `path` (without its folders), counted
// in characters, not bytes; shorter when the name is shorter.
std::string fileNamePart(const std::string& path, std::size_t first, std::size_t count);

} // namespace azotrix::import
