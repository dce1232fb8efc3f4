#pragma once

#include "db/Database.h"

#include <cstdint>
#include <string>
#include <vector>

// Lookup lists of the natural-fertilizer form "Nawozy naturalne do dyspozycji" (the form's rules and
// save_nn live in plan/Fertilizers.h).
namespace azotrix::herd {

struct Choice {
    std::int64_t id = 0;
    std::string name;
};

struct NaturalFormChoices {
    std::vector<Choice> catalogue;     // t_list_natural_sprav by id
    std::vector<Choice> terms;         // t_nitr_fert_by_time, name_ist_nitr ("Stan i rok stosowania")
    std::vector<Choice> naturalFerts;  // t_natural_fert ("Rodzaje nawozów i odpadów organicznych")
    std::vector<Choice> groups;        // t_group_ob_przed ("Źródła nawozów")
    std::vector<Choice> types;         // 1 "Stały", 2 "Płynny"
};
NaturalFormChoices naturalFormChoices(db::Database& db);

} // namespace azotrix::herd
