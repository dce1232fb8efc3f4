#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

} // namespace azotrix::fertilizers
