#pragma once

#include <cstdint>
#include <string>

namespace azotrix::farms {

// The current farm and economic year every farm-owned screen and rule works on.
// Every farm-owned row carries id_info = idClient and id_year = idYearClient.
struct FarmContext {
    std::int64_t idClient = 0;     // t_info.id
    std::int64_t idYearClient = 0; // t_year.id selected for that farm
    std::string nameClient;
    std::string codeClient;
    std::string adressClient;
    std::int64_t idPlanNaw = 0;    // current plan parcel (t_plan_nawozovy.id), 0 = none

    bool valid() const { return idClient > 0 && idYearClient > 0; }
};

} // namespace azotrix::farms
