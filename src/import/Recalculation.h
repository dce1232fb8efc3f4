#pragma once

// What an import changed, recalculated once when the import is applied: every touched parcel
// (requirements, dose nitrogen, element percentages) and the balance of every touched natural
// fertilizer, or all balances of the farm. Runs inside the caller's transaction; every import
// reaches the recalculation procedures through this class only.

#include "db/Database.h"
#include "plan/Requirements.h"

#include <cstdint>
#include <set>

namespace azotrix::import {

class ImportRecalculation {
public:
    ImportRecalculation(db::Database& db, std::int64_t farm, std::int64_t year) : m_db(db), m_farm(farm), m_year(year) {}

    void parcelChanged(std::int64_t parcel) { m_parcels.insert(parcel); }
    void naturalChanged(std::int64_t natural) { m_naturals.insert(natural); }

    // Balances first (a parcel's recalculation does not read them), then the parcels in id order.
    plan::RecalcReport run();

private:
    db::Database& m_db;
    std::int64_t m_farm;
    std::int64_t m_year;
    std::set<std::int64_t> m_parcels;
    std::set<std::int64_t> m_naturals;
};

} // namespace azotrix::import
