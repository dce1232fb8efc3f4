/*
 * Base fixture for the plan tests: SetUp opens the catalogue database, looks up the ids of the
 * years '2025' and '2024' and inserts one farm. The members db, farm, year and prevYear keep these
 * for the test. The insert helpers take lists of column names and values and add the farm and year
 * where a row belongs to them, while value, num and parcelValue read one column back by id.
 * Derived fixtures that override SetUp must call PlanFixture::SetUp first.
 */
#pragma once

#include "db/Database.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace azotrix::test {

// A catalogue database with one farm working on the economic year 2025, and helpers that insert
// rows by column name.
class PlanFixture : public ::testing::Test {
protected:
    using Columns = std::vector<std::pair<std::string, db::Param>>;

    void SetUp() override
    {
        db = catalogueDatabase();
        year = db::toInteger(db->scalar("select id from t_year where year = '2025'"));
        prevYear = db::toInteger(db->scalar("select id from t_year where year = '2024'"));
        // Both year rows must be found in the catalogue, since the farm and every helper depend on
        // them.
        ASSERT_GT(year, 0);
        ASSERT_GT(prevYear, 0);
        farm = insert("t_info", {{"name_firm", "Gospodarstwo testowe"}, {"id_year", year}});
    }

    // Table and column names are pasted into the SQL text, while values are bound as ?1, ?2 and so
    // on in list order; returns the rowid of the new row.
    std::int64_t insert(const std::string& table, const Columns& columns)
    {
        std::string names, marks;
        std::vector<db::Param> params;
        for (const auto& [name, value] : columns) {
            if (!names.empty()) {
                names += ", ";
                marks += ", ";
            }
            names += name;
            marks += "?" + std::to_string(params.size() + 1);
            params.push_back(value);
        }
        db->exec("insert into " + table + " (" + names + ") values (" + marks + ")", params);
        return db->lastInsertId();
    }

    // A parcel of the farm and year with the given columns.
    std::int64_t parcel(Columns columns)
    {
        // The farm and year are appended after the caller's columns, so callers pass neither.
        columns.emplace_back("id_info", farm);
        columns.emplace_back("id_year", year);
        return insert("t_plan_nawozovy", columns);
    }

    // A natural fertilizer of the farm and year (kind code `id`).
    void natural(std::int64_t id, Columns columns)
    {
        // The id is set explicitly, so the fertilizer kind code is also the row id that tests read
        // back.
        columns.emplace_back("id", id);
        columns.emplace_back("id_info", farm);
        columns.emplace_back("id_year", year);
        insert("t_list_natural", columns);
    }

    std::int64_t mineral(Columns columns)
    {
        columns.emplace_back("id_info", farm);
        columns.emplace_back("id_year", year);
        return insert("t_list_mineral_nitr_fert", columns);
    }

    // The key column defaults to id; table, column and key are pasted into the SQL text and only
    // the id is bound.
    db::Value value(const std::string& table, const std::string& column, std::int64_t id,
                    const std::string& key = "id")
    {
        return db->scalar("select " + column + " from " + table + " where " + key + " = ?1", {id});
    }
    double num(const std::string& table, const std::string& column, std::int64_t id, const std::string& key = "id")
    {
        return db::toNumber(value(table, column, id, key));
    }
    double parcelValue(std::int64_t id, const std::string& column) { return num("t_plan_nawozovy", column, id); }

    std::unique_ptr<db::Database> db;
    std::int64_t farm = 0;
    std::int64_t year = 0;
    std::int64_t prevYear = 0;
};

} // namespace azotrix::test
