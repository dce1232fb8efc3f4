// A recalculation of the whole plan is one command: a failure of the engine or the disk in the
// middle of it rolls all of it back and reaches the caller, while a parcel's own data problem is
// reported and skipped.
#include "db/Database.h"
#include "db/Error.h"
#include "plan/Recalculation.h"
#include "support/FullDisk.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace azotrix;

namespace {

std::vector<std::int64_t> ids(db::Database& db, const std::string& table)
{
    std::vector<std::int64_t> list;
    for (const db::Row& row : db.query("select id from " + table + " order by id"))
        list.push_back(row.integer("id"));
    return list;
}

const db::OpenOptions kPlain{.encrypted = false};

struct FarmFile {
    std::string path;
    std::int64_t farm = 0;
    std::int64_t year = 0;
};

// A database file (plain, as the catalogue is copied in page by page) with the catalogue and a farm of `parcels` parcels, each with doses.
FarmFile farmFile(const test::TempDir& dir, int parcels)
{
    FarmFile f;
    f.path = dir.file("db.db");
    auto db = db::Database::open(f.path, {.encrypted = false, .create = true});
    test::catalogueDatabase()->copyTo(*db);
    db::Transaction tx(*db);
    f.year = db::toInteger(db->scalar("select id from t_year where year = '2025'"));
    db->exec("insert into t_info (name_firm, id_year) values ('Gospodarstwo', ?1)", {f.year});
    f.farm = db->lastInsertId();
    const auto crops = ids(*db, "t_culture");
    const auto contents = ids(*db, "t_content_comp");
    db->exec("insert into t_list_natural (id, id_info, id_year, name, col_natural, col_Azot_tn, col_P2O5, col_K2O) "
             "values (1103, ?1, ?2, 'Obornik bydlęcy', 5000, 5.1, 3.1, 6.2)",
             {f.farm, f.year});
    db->exec("insert into t_list_mineral_nitr_fert (id_info, id_year, Name, N, P2O5, K20, col) values "
             "(?1, ?2, 'Saletra', 34, 0, 0, 100000)",
             {f.farm, f.year});
    const auto mineral = db->lastInsertId();
    for (int i = 0; i < parcels; ++i) {
        const size_t k = static_cast<size_t>(i);
        db->exec("insert into t_plan_nawozovy (id_info, id_year, rol_dz, pow_h_real, pow_h, id_uprawa, plon_t, "
                 "id_type_plant, id_kat_gleby, id_z_P2O5, id_z_K2O, id_z_Mg, id_z_pH, id_rod_przed) values "
                 "(?1, ?2, ?3, ?4, ?4, ?5, ?6, 1, ?7, ?8, ?8, ?8, 1, 1)",
                 {f.farm, f.year, "D" + std::to_string(i), 1.0 + (i % 7) * 0.5, crops[k % crops.size()],
                  3.0 + (i % 5), static_cast<std::int64_t>(1 + i % 4), contents[k % contents.size()]});
        const auto parcel = db->lastInsertId();
        db->exec("insert into t_plan_nawozovy_natural_detail (id_plan_nawozovy, id_term, id_naw_natural, "
                 "col_naw_natur_tn) values (?1, 1, 1103, 15)",
                 {parcel});
        db->exec("insert into t_plan_nawozovy_mineral_detail (id_plan_nawozovy, id_term, id_naw_mineral, "
                 "col_naw_mineral_tn_ga) values (?1, 2, ?2, 150)",
                 {parcel, mineral});
    }
    tx.commit();
    return f;
}

std::string planDump(db::Database& db)
{
    std::string text;
    for (const db::Row& row : db.query("select * from t_plan_nawozovy order by id")) {
        for (size_t i = 0; i < row.size(); ++i)
            text += db::toText(row.at(i)) + "|";
        text += "\n";
    }
    return text;
}

TEST(RecalcFailure, fullDiskInTheMiddleRollsTheWholePlanBack)
{
    test::TempDir dir;
    test::FullDisk disk;
    const FarmFile f = farmFile(dir, 300);
    std::string before;
    {
        auto db = db::Database::open(f.path, kPlain);
        before = planDump(*db);
    }
    // How much a whole recalculation writes, measured on a copy.
    std::int64_t written = 0;
    {
        std::filesystem::copy_file(f.path, dir.file("copy.db"));
        auto copy = db::Database::open(dir.file("copy.db"), kPlain);
        copy->execScript("PRAGMA cache_size = 20");
        const std::int64_t plenty = 1'000'000'000;
        disk.allowBytes(plenty);
        plan::recalculateAllParcels(*copy, f.farm, f.year);
        written = plenty - disk.bytesLeft();
        copy.reset();
        disk.allowBytes(-1);
    }
    ASSERT_GT(written, 50'000);
    // The disk fills up at several points of the recalculation: early, in the middle, at the end.
    for (const std::int64_t budget : {written / 10, written / 2, written * 9 / 10}) {
        SCOPED_TRACE(budget);
        auto db = db::Database::open(f.path, kPlain);
        db->execScript("PRAGMA cache_size = 20"); // pages go to the log while the transaction runs
        disk.allowBytes(budget);
        try {
            const auto report = plan::recalculateAllParcels(*db, f.farm, f.year);
            ADD_FAILURE() << "the recalculation reported success with " << report.problems.size() << " problems";
        } catch (const Error& e) {
            EXPECT_FALSE(e.isBusinessFailure()) << e.what();
        }
        disk.allowBytes(-1);
        db.reset();
        auto reopened = db::Database::open(f.path, kPlain);
        EXPECT_EQ(db::toText(reopened->scalar("PRAGMA integrity_check")), "ok");
        EXPECT_EQ(planDump(*reopened), before) << "nothing of a failed recalculation may stay";
    }
    // With room on the disk the same recalculation completes.
    auto db = db::Database::open(f.path, kPlain);
    const auto report = plan::recalculateAllParcels(*db, f.farm, f.year);
    EXPECT_EQ(report.parcels, 300);
    EXPECT_NE(planDump(*db), before);
}

// A parcel without a crop is a problem of its data: reported, skipped, and the rest recalculated.
TEST(RecalcFailure, parcelDataProblemsAreReportedAndTheRestIsRecalculated)
{
    test::TempDir dir;
    const FarmFile f = farmFile(dir, 5);
    auto db = db::Database::open(f.path, kPlain);
    db->exec("update t_plan_nawozovy set id_uprawa = null where rol_dz = 'D2'");
    const auto report = plan::recalculateAllParcels(*db, f.farm, f.year);
    EXPECT_EQ(report.parcels, 5);
    ASSERT_FALSE(report.problems.empty());
    for (const auto& problem : report.problems)
        EXPECT_EQ(problem.rolDz, "D2") << problem.message;
    EXPECT_EQ(db::toInteger(db->scalar("select count(*) from t_plan_nawozovy where rol_dz <> 'D2' and Field_3 is not null")),
              4);
}

} // namespace
