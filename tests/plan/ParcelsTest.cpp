/*
 * Exercises the parcel functions of the plan against the catalogue database from PlanFixture:
 * saving with its area check and change detection, the required-field check, deletion with the
 * fertilizer balances, copying from the previous year, the per-crop sowing summary and column
 * ordering. Most tests build a parcel with `complete` and store it with save_dz_pn, which also
 * recalculates the computed columns. They then read columns back by id through the fixture
 * helpers. Other tests insert rows straight into t_plan_nawozovy so they control values that the
 * save path would otherwise compute.
 */
#include "plan/Recalculation.h"
#include "plan/Doses.h"
#include "plan/Parcels.h"

#include "db/Error.h"
#include "PlanFixture.h"

namespace azotrix::plan {
namespace {

class ParcelsTest : public test::PlanFixture {
protected:
    // A complete parcel on catalogue rows (crop 1, soil 2, first plant type, classes and pH class).
    Parcel complete(const std::string& marking, double area)
    {
        // add_dz_pn binds the new parcel to the fixture's farm and year; the save test later
        // checks id_info against farm after loading.
        Parcel p = add_dz_pn(farm, year);
        p.rol_dz = marking;
        p.nom_dz = "12/3";
        p.pow_h_real = area;
        p.pow_h = area;
        // Taking the lowest catalogue ids keeps the parcel valid whatever ids the catalogue holds;
        // soil category 2 is the only id given as a fixed number.
        p.id_uprawa = db::toInteger(db->scalar("select min(id) from t_culture"));
        p.plon_t = 6;
        p.id_type_plant = db::toInteger(db->scalar("select min(id) from t_type_plant"));
        p.id_kat_gleby = 2;
        const auto content = db::toInteger(db->scalar("select min(id) from t_content_comp"));
        // One content class serves P2O5, K2O and Mg, and requiredFieldsFilled needs it set
        // (RequiredFields clears Mg to show this).
        p.id_z_P2O5 = p.id_z_K2O = p.id_z_Mg = content;
        p.id_z_pH = db::toInteger(db->scalar("select min(id) from t_type_acidity"));
        return p;
    }
};

TEST_F(ParcelsTest, FertilizedAreaMayEqualButNotExceedTheParcel)
{
    Parcel p = complete("A", 2.5);
    const ParcelSaveResult saved = save_dz_pn(*db, p);
    EXPECT_TRUE(saved.changed);
    EXPECT_GT(saved.id, 0);

    // This parcel has the same 2.5 ha real area as the first, but its fertilized area is 0.01 ha
    // above that, so the save must throw.
    Parcel larger = complete("B", 2.5);
    larger.pow_h = 2.51;
    try {
        save_dz_pn(*db, larger);
        FAIL() << "expected the area message";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), kAreaTooLargeMessage);
    }
    // Only the first parcel is in the table, so a refused save inserts nothing.
    EXPECT_EQ(db::toInteger(db->scalar("select count(*) from t_plan_nawozovy")), 1);
}

TEST_F(ParcelsTest, SaveStoresAndRecalculatesUnchangedDoesNothing)
{
    const Parcel p = complete("A", 3);
    EXPECT_TRUE(requiredFieldsFilled(p));
    const auto id = save_dz_pn(*db, p).id;
    // The first save already fills the computed columns; with no doses the total natural nitrogen
    // is 0.
    EXPECT_FALSE(db::isNull(value("t_plan_nawozovy", "Field_2", id)));
    EXPECT_FALSE(db::isNull(value("t_plan_nawozovy", "K2O_t", id)));
    EXPECT_DOUBLE_EQ(parcelValue(id, "Daw_nn_N_all"), 0);

    Parcel stored = *loadParcel(*db, id);
    EXPECT_EQ(stored.id_info, farm);
    // Field_2 is changed directly in the table to show whether the next save recalculates: an
    // unchanged parcel reports changed false and leaves 999 in place.
    db->exec("update t_plan_nawozovy set Field_2 = 999 where id = ?1", {id});
    EXPECT_FALSE(save_dz_pn(*db, stored).changed);
    EXPECT_DOUBLE_EQ(parcelValue(id, "Field_2"), 999);

    // A changed yield counts as a change, so the save recalculates and overwrites the 999.
    stored.plon_t = 7;
    EXPECT_TRUE(save_dz_pn(*db, stored).changed);
    EXPECT_NE(parcelValue(id, "Field_2"), 999);
}

TEST_F(ParcelsTest, RequiredFields)
{
    Parcel p = complete("A", 1);
    EXPECT_TRUE(requiredFieldsFilled(p));
    // id_rod_przed may be empty, while a content class may not, and an empty marking also fails
    // the check.
    p.id_rod_przed.reset(); // optional
    EXPECT_TRUE(requiredFieldsFilled(p));
    p.id_z_Mg.reset();
    EXPECT_FALSE(requiredFieldsFilled(p));
    p = complete("", 1);
    EXPECT_FALSE(requiredFieldsFilled(p));
}

TEST_F(ParcelsTest, DeletingAParcelRestoresTheBalances)
{
    // Kind code 1103 becomes the row id of the natural fertilizer, so num can read it back by that
    // id.
    natural(1103, {{"name", "Obornik"}, {"col_natural", 100.0}, {"col_Azot_tn", 5.0}, {"id_group_ob_przed", 3}});
    const auto m = mineral({{"Name", "Saletra"}, {"N", 34.0}, {"col", 1000.0}});
    const auto keep = save_dz_pn(*db, complete("A", 2)).id;
    const auto gone = save_dz_pn(*db, complete("B", 4)).id;
    // Balances are computed once before any dose, so this snapshot is what deleting all parcels
    // must return to.
    recalculateBalances(*db, farm, year);
    const auto before = db->query("select id, col_inv, saldo, Proc_saldo from t_list_natural union all "
                                  "select id, col_inv, saldo, Proc_saldo from t_list_mineral_nitr_fert");

    for (auto parcelId : {keep, gone}) {
        NaturalDose n = add_dose_nn(*db, parcelId);
        n.id_term = kTermSpring;
        n.date = Date{std::chrono::year{2025}, std::chrono::month{4}, std::chrono::day{10}};
        n.id_naw_natural = 1103;
        n.col_naw_natur_tn = 10;
        save_dose_nn(*db, n);
        MineralDose d = add_dose_nm(*db, parcelId);
        d.id_term = kTermSpring;
        d.date = n.date;
        d.id_naw_mineral = m;
        d.col_naw_mineral_tn_ga = 100;
        save_dose_nm(*db, d);
    }
    // The inventory column counts dose times parcel area over both parcels: 10 t/ha x (2 + 4) ha =
    // 60 and 100 kg/ha x 6 ha = 600.
    EXPECT_DOUBLE_EQ(num("t_list_natural", "col_inv", 1103), 60);
    EXPECT_DOUBLE_EQ(num("t_list_mineral_nitr_fert", "col_inv", m), 600);

    delete_dz_pn(*db, farm, year, gone);
    // With the 4 ha parcel gone only the 2 ha parcel counts: 10 x 2 = 20 and 100 x 2 = 200, and
    // the deleted parcel's natural dose rows are removed too.
    EXPECT_DOUBLE_EQ(num("t_list_natural", "col_inv", 1103), 20);
    EXPECT_DOUBLE_EQ(num("t_list_mineral_nitr_fert", "col_inv", m), 200);
    EXPECT_EQ(db::toInteger(db->scalar("select count(*) from t_plan_nawozovy_natural_detail where id_plan_nawozovy = ?1",
                                       {gone})),
              0);

    // After every parcel of the farm and year is deleted, col_inv, saldo and Proc_saldo must match
    // the snapshot row by row, and no mineral dose rows remain.
    delete_all_dz_pn(*db, farm, year);
    const auto after = db->query("select id, col_inv, saldo, Proc_saldo from t_list_natural union all "
                                 "select id, col_inv, saldo, Proc_saldo from t_list_mineral_nitr_fert");
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i)
        for (const char* column : {"col_inv", "saldo", "Proc_saldo"})
            EXPECT_DOUBLE_EQ(before[i].num(column), after[i].num(column)) << column;
    EXPECT_EQ(db::toInteger(db->scalar("select count(*) from t_plan_nawozovy_mineral_detail")), 0);
}

TEST_F(ParcelsTest, CopyFromPreviousYear)
{
    // The previous-year parcel sets computed columns as well as ones tied to the year, so the test
    // can tell which of them the copy carries over.
    insert("t_plan_nawozovy", {{"id_info", farm}, {"id_year", prevYear}, {"rol_dz", "S"}, {"nom_dz", "1/1"},
                               {"pow_h", 2.0}, {"pow_h_real", 2.5}, {"id_uprawa", 1}, {"plon_t", 5.0},
                               {"id_kat_gleby", 3}, {"id_rod_przed", 2}, {"col_tn_przed", 30.0},
                               {"Field_2", 100.0}, {"uprawa_file", "pszenica"}});
    // This second parcel has a natural dose; the copy brings the parcel but not its dose, so the
    // dose table keeps its single row.
    const auto dose = insert("t_plan_nawozovy", {{"id_info", farm}, {"id_year", prevYear}, {"rol_dz", "T"}});
    insert("t_plan_nawozovy_natural_detail", {{"id_plan_nawozovy", dose}, {"col_naw_natur_tn", 3.0}});

    EXPECT_EQ(copy_pn_from_prev_year(*db, farm, year), 2);
    const auto rows = listParcels(*db, farm, year);
    ASSERT_EQ(rows.size(), 2u);
    const ParcelRow& s = rows[0];
    EXPECT_EQ(s.parcel.rol_dz, "S");
    EXPECT_EQ(s.parcel.pow_h, 2.0);
    EXPECT_EQ(s.parcel.pow_h_real, 2.5);
    EXPECT_EQ(s.parcel.id_kat_gleby, 3);
    EXPECT_EQ(s.parcel.uprawa_file, "pszenica");
    // The copy leaves the previous crop, its manure amount and the computed Field_2 empty, and
    // keeps the marking, areas, soil category and uprawa_file.
    EXPECT_FALSE(s.parcel.id_rod_przed);
    EXPECT_FALSE(s.parcel.col_tn_przed);
    EXPECT_FALSE(s.Field_2);
    EXPECT_EQ(db::toInteger(db->scalar("select count(*) from t_plan_nawozovy_natural_detail")), 1);

    try {
        // A second copy into the same year is refused with kCopyRefusedMessage and leaves the two
        // copied parcels as they are.
        copy_pn_from_prev_year(*db, farm, year);
        FAIL() << "expected a refusal";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), kCopyRefusedMessage);
    }
    EXPECT_EQ(listParcels(*db, farm, year).size(), 2u);

    // No year before the first one: nothing happens.
    const auto first = db::toInteger(db->scalar("select id from t_year order by cast(year as integer) limit 1"));
    EXPECT_EQ(copy_pn_from_prev_year(*db, farm, first), 0);
}

TEST_F(ParcelsTest, SowingSummaryPerCrop)
{
    const auto crop = db::toInteger(db->scalar("select min(id) from t_culture"));
    const std::string name = db::toText(db->scalar("select uprawa from t_culture where id = ?1", {crop}));
    // A's pow_h_real of 9 is ignored, because the summary adds pow_h: 1.25 + 2.0 = 3.25 for the
    // crop.
    parcel({{"rol_dz", "A"}, {"id_uprawa", crop}, {"pow_h", 1.25}, {"pow_h_real", 9.0}});
    parcel({{"rol_dz", "B"}, {"id_uprawa", crop}, {"pow_h", 2.0}});
    // C has no crop, so it falls into the "Nie rozmieszczone" line, which is listed first.
    parcel({{"rol_dz", "C"}, {"pow_h", 0.5}});
    const auto lines = sowing_summary_pn(*db, farm, year);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].crop, "Nie rozmieszczone");
    EXPECT_DOUBLE_EQ(lines[0].area, 0.5);
    EXPECT_EQ(lines[1].crop, name);
    EXPECT_DOUBLE_EQ(lines[1].area, 3.25);
    // The text uses a decimal comma and ends every line with "\n\r".
    EXPECT_EQ(sowingSummaryText(lines), "Nie rozmieszczone - 0,5 (ha)\n\r" + name + " - 3,25 (ha)\n\r");
}

TEST_F(ParcelsTest, OrderWithinFarmAndYear)
{
    parcel({{"rol_dz", "B"}, {"pow_h", 3.0}});
    parcel({{"rol_dz", "A"}, {"pow_h", 1.0}});
    parcel({{"rol_dz", "C"}, {"pow_h", 2.0}});
    // This parcel belongs to the previous year and must not appear in any of the lists below.
    insert("t_plan_nawozovy", {{"id_info", farm}, {"id_year", prevYear}, {"rol_dz", "0"}});
    auto markings = [&](std::string_view column, bool descending) {
        std::string text;
        for (const auto& row : listParcels(*db, farm, year, column, descending))
            text += row.parcel.rol_dz;
        return text;
    };
    // An empty column name gives the insertion order B, A, C.
    EXPECT_EQ(markings("", false), "BAC");
    EXPECT_EQ(markings("rol_dz", false), "ABC");
    // Column names match regardless of case, and descending pow_h 3, 2, 1 gives B, C, A.
    EXPECT_EQ(markings("POW_H", true), "BCA");
    EXPECT_EQ(markings("uprawa", false), "BAC"); // a looked-up name: default order
    // A column outside the orderable list, including text carrying SQL, falls back to the default
    // order instead of failing.
    EXPECT_EQ(markings("rol_dz; drop table t_info", false), "BAC");
    EXPECT_TRUE(isOrderableParcelColumn("Field_8"));
    EXPECT_FALSE(isOrderableParcelColumn("uprawa"));
}

} // namespace
} // namespace azotrix::plan
