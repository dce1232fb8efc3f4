#pragma once

// Small value types and rules the fertilizer lists, the doses and the contracts share.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace azotrix::fertilizers {

// A catalogue row offered in a form's combo box.
struct CatalogueEntry {
    std::int64_t id = 0;
    std::string name;
};

// A fertilizer of the farm offered for a dose or a contract line.
struct FertilizerChoice {
    std::int64_t id = 0;
    std::string name;
    std::optional<double> saldo;
    std::optional<double> colAzotTn; // natural fertilizers: kg N per tonne
};

// Application term of a month (season_calc): 1 (autumn) for July to December, 2 (spring) for
// January to June.
constexpr int applicationTerm(int month) { return month >= 7 && month <= 12 ? 1 : 2; }
// The same for a date text "dd.mm.yyyy" or "yyyy-mm-dd"; nothing for a text that is no date.
std::optional<int> applicationTerm(std::string_view date);

} // namespace azotrix::fertilizers
