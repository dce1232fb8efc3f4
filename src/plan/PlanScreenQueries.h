#pragma once

// Choice lists of the parcel and dose forms (catalogue rows with id and name) and the label of an
// economic year. Read only.

#include "db/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace azotrix::plan {

// One entry of a choice list.
struct Choice {
    std::int64_t id = 0;
    std::string name;
};

std::vector<Choice> cropChoices(db::Database& db); // by crop group, then crop name
std::vector<Choice> plantTypeChoices(db::Database& db);
std::vector<Choice> soilCategoryChoices(db::Database& db);
std::vector<Choice> contentClassChoices(db::Database& db);
std::vector<Choice> acidityChoices(db::Database& db);
std::vector<Choice> previousCropChoices(db::Database& db);
std::vector<Choice> termChoices(db::Database& db);
// Every natural fertilizer of the farm and year (the parcel form shows the stored previous-crop
// manure even when the list later offers manure only).
std::vector<Choice> naturalListChoices(db::Database& db, std::int64_t idInfo, std::int64_t idYear);

// The label Y (year in which the economic year ends) of a t_year row; nothing when unknown.
std::optional<int> economicYearLabel(db::Database& db, std::int64_t yearId);

} // namespace azotrix::plan
