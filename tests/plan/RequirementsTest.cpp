/*
 * Tests the parcel requirement and dose calculations against a small hand-built catalogue. SetUp
 * sets soil category 2 and inserts a plant type, crop group, crop, previous crop, manure group,
 * manure, content class and acidity class, which exampleParcel ties into one parcel. Tests compare
 * stored columns with hand-worked values, and parameter suites vary the crop and the soil.
 * computeDoseNitrogen reads Field_3 and Field_6, so it must run after computeRequirements. The
 * last tests drive recalculateAllParcels and Recalculation, checking that business problems are
 * reported while an engine failure rolls back the whole command.
 */
#include "plan/Requirements.h"
#include "plan/Recalculation.h"

#include "db/Error.h"
#include "PlanFixture.h"

namespace azotrix::plan {
namespace {

// The worked example: soil category 2 (light) with res 40, coef_n 0.1; a crop with max 180 kg N,
// uptake 25 kg N/t, crop group uptake N 2.0, P2O5 1.0, K2O 2.5, MgO 0.3; previous crop leaving 30 kg
// N; 20 t/ha of manure (5 kg N/t) under the previous crop in a group with N 0.1, P2O5 0.3, K2O 0.6,
// MgO 0.1.
class RequirementsTest : public test::PlanFixture {
protected:
    // Fixed ids are inserted explicitly so parcels, doses and expected values can refer to them.
    static constexpr std::int64_t kCrop = 9001;
    static constexpr std::int64_t kCropGroup = 901;
    static constexpr std::int64_t kManure = 1103;
    static constexpr std::int64_t kSolid = 1113;
    static constexpr std::int64_t kSlurry = 1414;

    void SetUp() override
    {
        PlanFixture::SetUp();
        // The element coefficients of soil 2 are set to 1 so they do not scale the worked numbers;
        // coef_calc 0.8 drives the mineral nitrogen below.
        db->exec("update t_soil_category set res = 40, coef_n = 0.1, coef_P2O5 = 1.0, coef_K2O = 1.0, coef_MgO = 1.0, "
                 "coef_CaO = 1.0, coef_calc = 0.8 where id = 2");
        plantType = insert("t_type_plant", {{"name", "ozima"}, {"res", 1.0}});
        insert("t_group_culture_all", {{"id", kCropGroup}, {"N", 2.0}, {"P2O5", 1.0}, {"K2O", 2.5}, {"MgO", 0.3}});
        crop(kCrop, 180, 25, 0, 0);
        previousCrop = insert("t_quantity_n_after_legumes", {{"name", "strączkowe"}, {"quantity", 30}});
        manureGroup = insert("t_group_ob_przed",
                             {{"name", "obornik"}, {"N_coef", 0.1}, {"P2O5_coef", 0.3}, {"K2O_coef", 0.6}, {"MgO", 0.1}});
        natural(kManure, {{"name", "Obornik"}, {"col_Azot_tn", 5.0}, {"id_group_ob_przed", manureGroup}});
        content = insert("t_content_comp", {{"name", "średnia"}, {"P2O5_coef", 1.0}, {"K2O_coef", 1.0},
                                            {"MgO_g_b_l", 1.0}, {"MgO_g_l", 1.0}, {"MgO_g_s", 1.0},
                                            {"MgO_g_c", 1.0}, {"MgO_g_o", 1.0}});
        acidity = insert("t_type_acidity",
                         {{"name", "lekko kwaśna"}, {"g_b_l", 1.0}, {"g_l", 2.0}, {"g_s", 3.0}, {"g_c", 4.0}});
    }

    // reduction caps Field_2 and legume goes into id_bob, as NeedTest shows; the crop's element
    // coefficients are all 1.
    void crop(std::int64_t id, double maxDose, double uptake, double reduction, int legume,
              std::int64_t group = kCropGroup)
    {
        insert("t_culture", {{"id", id}, {"uprawa", "Pszenica " + std::to_string(id)}, {"max_daw_n_m", maxDose},
                             {"pobr_skladnik", uptake}, {"redukcja", reduction}, {"id_bob", legume},
                             {"id_group_culture_all", group}, {"CaO_coef", 1.0}, {"P2O5_coef", 1.0},
                             {"K2O_coef", 1.0}, {"MgO_coef", 1.0}});
    }

    // Columns in extra replace defaults of the same name or are appended; passing db::Param()
    // stores NULL.
    std::int64_t exampleParcel(Columns extra = {})
    {
        Columns columns{{"rol_dz", "A"}, {"pow_h_real", 2.5}, {"pow_h", 2.5}, {"plon_t", 6.0},
                        {"col_tn_przed", 20.0}, {"id_kat_gleby", 2}, {"id_type_plant", plantType},
                        {"id_uprawa", kCrop}, {"id_rod_przed", previousCrop}, {"id_ob_przed", kManure},
                        {"id_z_P2O5", content}, {"id_z_K2O", content}, {"id_z_Mg", content},
                        {"id_z_pH", acidity}};
        for (auto& [name, value] : extra) {
            bool replaced = false;
            for (auto& column : columns)
                if (column.first == name) {
                    column.second = value;
                    replaced = true;
                }
            if (!replaced)
                columns.emplace_back(name, value);
        }
        return parcel(columns);
    }

    // The doses of the update_N_pn example: 100 kg/ha of a product with N 34; 20 t/ha of solid manure
    // (5 kg N/t, j 0.3) in term 1; 25 m3/ha of slurry (4 kg N/m3, w 0.7) in term 2.
    void exampleDoses(std::int64_t parcelId)
    {
        // The mineral product is 34 % N with stock 1000; the two naturals carry their own J and W
        // coefficients and different group ids.
        const auto m = mineral({{"Name", "Saletra amonowa"}, {"N", 34.0}, {"col", 1000.0}});
        natural(kSolid, {{"name", "Obornik bydlęcy"}, {"col_Azot_tn", 5.0}, {"J", 0.3}, {"W", 0.5},
                         {"id_group_ob_przed", 3}});
        natural(kSlurry, {{"name", "Gnojowica"}, {"col_Azot_tn", 4.0}, {"J", 0.4}, {"W", 0.7},
                          {"id_group_ob_przed", 4}});
        insert("t_plan_nawozovy_mineral_detail",
               {{"id_plan_nawozovy", parcelId}, {"id_naw_mineral", m}, {"col_naw_mineral_tn_ga", 100.0}, {"id_term", 2}});
        insert("t_plan_nawozovy_natural_detail",
               {{"id_plan_nawozovy", parcelId}, {"id_naw_natural", kSolid}, {"col_naw_natur_tn", 20.0}, {"id_term", 1}});
        insert("t_plan_nawozovy_natural_detail", {{"id_plan_nawozovy", parcelId},
                                                  {"id_naw_natural", kSlurry},
                                                  {"col_naw_natur_tn", 25.0},
                                                  {"id_term", 2}});
    }

    std::int64_t plantType = 0, previousCrop = 0, manureGroup = 0, content = 0, acidity = 0;
};

TEST_F(RequirementsTest, WorkedExample)
{
    const auto id = exampleParcel();
    // Field_2 = 6 t x 25 = 150 and Field_3 = 180 x (1 - 0.1) = 162, so Field_4 = 150 / 162 x 100 =
    // 92.59. With Field_5 at 85, Field_6 = 150 - 85 = 65 and Field_7 = 65 x 2.5 ha = 162.5.
    // Field_5 is 15 above the 40 + 30 of the parcel without manure.
    computeRequirements(*db, id);

    // CaO_t 2 is the acidity value g_l of soil 2. Without manure P2O5, K2O and MgO need 60, 150
    // and 18, so the manure brings 60, 120 and 20, each 20 t/ha x the group coefficient x 10,
    // which gives 0, 30 and -2.
    const std::vector<std::pair<const char*, double>> expected{
        {"Field_1", 40},  {"Field_2", 150}, {"Field_3", 162},  {"Field_4", 92.59}, {"Field_5", 85},
        {"Field_6", 65},  {"Field_7", 162.5}, {"CaO_t", 2.0}, {"MgO_t", -2.0},    {"P2O5_t", 0.0},
        {"K2O_t", 30.0},  {"N_bilans", 1.2}};
    for (const auto& [column, want] : expected)
        EXPECT_DOUBLE_EQ(parcelValue(id, column), want) << column;
}

TEST_F(RequirementsTest, DoseNitrogenAndCoverage)
{
    const auto id = exampleParcel();
    exampleDoses(id);
    computeRequirements(*db, id);
    // Natural nitrogen is 20 t x 5 = 100 for the solid manure and 25 m3 x 4 = 100 for the slurry;
    // the mineral dose is 100 kg x 34 % = 34, counted as 34 x 0.8 = 27.2.
    computeDoseNitrogen(*db, id);

    // Term 1 takes j and term 2 takes w: 100 x 0.3 = 30 and 100 x 0.7 = 70. Field_5 becomes 27.2 +
    // 30 + 70 = 127.2, replacing the 85 from the requirements, and Field_8 = 127.2 / 65 x 100 =
    // 195.69.
    const std::vector<std::pair<const char*, double>> expected{
        {"Daw_nn_N_st", 100}, {"Daw_nn_N_pl", 100}, {"Daw_nn_N_all", 200}, {"N_nm_rosl", 27.2},
        {"Daw_nm_N_all", 34}, {"N_nn_s_rosl", 30},  {"N_nn_p_rosl", 70},   {"Field_5", 127.2},
        {"Field_8", 195.69}};
    for (const auto& [column, want] : expected)
        EXPECT_DOUBLE_EQ(parcelValue(id, column), want) << column;
}

TEST_F(RequirementsTest, TermDecidesTheEfficiencyCoefficient)
{
    const auto id = exampleParcel();
    exampleDoses(id);
    // The same doses with the terms swapped: solid manure in spring (w 0.5), slurry in autumn (j 0.4).
    db->exec("update t_plan_nawozovy_natural_detail set id_term = 3 - id_term where id_plan_nawozovy = ?1", {id});
    computeRequirements(*db, id);
    computeDoseNitrogen(*db, id);
    // Solid manure in term 2 gives 100 x w 0.5 = 50, and slurry in term 1 gives 100 x j 0.4 = 40.
    EXPECT_DOUBLE_EQ(parcelValue(id, "N_nn_s_rosl"), 50);
    EXPECT_DOUBLE_EQ(parcelValue(id, "N_nn_p_rosl"), 40);
    // Any term other than 1 takes the spring coefficient.
    db->exec("update t_plan_nawozovy_natural_detail set id_term = NULL where id_plan_nawozovy = ?1", {id});
    computeDoseNitrogen(*db, id);
    EXPECT_DOUBLE_EQ(parcelValue(id, "N_nn_s_rosl"), 50);
    // With NULL terms both doses take w: 50 and 100 x 0.7 = 70, so the natural part of Field_5 is
    // 120.
    EXPECT_DOUBLE_EQ(parcelValue(id, "N_nn_p_rosl"), 70);
    EXPECT_DOUBLE_EQ(parcelValue(id, "Field_5"), parcelValue(id, "N_nm_rosl") + 120);
}

struct NeedCase {
    double maxDose, uptake, reduction;
    int legume;
    double coefN;
    double yield;
    double field2, field3;
};

class NeedTest : public RequirementsTest, public ::testing::WithParamInterface<NeedCase> {};

TEST_P(NeedTest, NeedAndMaximum)
{
    const NeedCase& c = GetParam();
    db->exec("update t_soil_category set coef_n = ?1 where id = 2", {c.coefN});
    crop(9100, c.maxDose, c.uptake, c.reduction, c.legume);
    const auto id = exampleParcel({{"id_uprawa", 9100}, {"plon_t", c.yield}});
    computeRequirements(*db, id);
    EXPECT_DOUBLE_EQ(parcelValue(id, "Field_2"), c.field2);
    EXPECT_DOUBLE_EQ(parcelValue(id, "Field_3"), c.field3);
}

INSTANTIATE_TEST_SUITE_P(Cases, NeedTest,
                         ::testing::Values(NeedCase{180, 25, 0, 0, 0.1, 8, 200, 162},    // no cap
                                           NeedCase{220, 25, 180, 0, 0.1, 8, 180, 198},  // capped at redukcja
                                           NeedCase{220, 25, 180, 0, 0.1, 6, 150, 198},  // below the cap
                                           NeedCase{100, 25, 0, 1, 0.2, 2, 50, 60}));    // legume: 100-20-20

TEST_F(RequirementsTest, SoilSupplyingMoreThanTheNeed)
{
    // Need 6 t x 5 kg = 30 kg N against 40 + 30 + 15 kg supplied.
    crop(9200, 180, 5, 0, 0);
    const auto id = exampleParcel({{"id_uprawa", 9200}});
    exampleDoses(id);
    computeRequirements(*db, id);
    computeDoseNitrogen(*db, id);
    // The need of 30 is below the 85 supplied, so Field_6 floors at 0 instead of -55, and Field_7
    // follows it.
    EXPECT_DOUBLE_EQ(parcelValue(id, "Field_6"), 0);
    EXPECT_DOUBLE_EQ(parcelValue(id, "Field_7"), 0);
    EXPECT_DOUBLE_EQ(parcelValue(id, "Field_3"), 162);
    EXPECT_DOUBLE_EQ(parcelValue(id, "Field_8"), 78.52); // 127.2 / 162 x 100
}

TEST_F(RequirementsTest, ZeroMaximumKeepsNitrogenFieldsButComputesTheRest)
{
    crop(9300, 0, 25, 0, 0);
    // The values preset in Field_1, Field_3 and Field_8 show which columns a maximum of 0 leaves
    // untouched.
    const auto id = exampleParcel({{"id_uprawa", 9300}, {"Field_1", 11.0}, {"Field_3", 33.0}, {"Field_8", 44.0}});
    computeRequirements(*db, id);
    EXPECT_DOUBLE_EQ(parcelValue(id, "Field_1"), 11);
    EXPECT_DOUBLE_EQ(parcelValue(id, "Field_3"), 33);
    // The element recommendations and N_bilans are still computed as in the worked example.
    EXPECT_DOUBLE_EQ(parcelValue(id, "K2O_t"), 30);
    EXPECT_DOUBLE_EQ(parcelValue(id, "N_bilans"), 1.2);

    // Coverage against a maximum of 0: Field_8 stays and the error says why.
    db->exec("update t_plan_nawozovy set Field_3 = 0, Field_6 = 0 where id = ?1", {id});
    try {
        computeDoseNitrogen(*db, id);
        FAIL() << "expected an error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("% pokrycia"), std::string::npos) << e.what();
    }
    EXPECT_DOUBLE_EQ(parcelValue(id, "Field_8"), 44);
    EXPECT_DOUBLE_EQ(parcelValue(id, "Field_5"), 0); // the dose columns are still written
}

TEST_F(RequirementsTest, MissingInputStopsWithItsNameAndKeepsTheValue)
{
    // Without a pH class the lime step fails; the CaO_t and MgO_t presets show which steps ran.
    const auto id = exampleParcel({{"id_z_pH", db::Param()}, {"CaO_t", 7.0}, {"MgO_t", 8.0}});
    try {
        computeRequirements(*db, id);
        FAIL() << "expected an error";
    } catch (const Error& e) {
        // The message names both the missing input and the step.
        EXPECT_NE(std::string(e.what()).find("Kwasowość (pH)"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("CaO"), std::string::npos) << e.what();
    }
    EXPECT_DOUBLE_EQ(parcelValue(id, "Field_1"), 40); // written before the failing step
    EXPECT_DOUBLE_EQ(parcelValue(id, "CaO_t"), 7);
    // MgO_t keeps its preset, so the steps after the failing one do not run.
    EXPECT_DOUBLE_EQ(parcelValue(id, "MgO_t"), 8);   // later steps not run

    // The parcel recalculation reports the problem and still brings the dose nitrogen up to date.
    exampleDoses(id);
    RecalcReport report;
    recalculateParcel(*db, id, report);
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0].step, RecalcStep::Requirements);
    // Field_8 matches DoseNitrogenAndCoverage, so Field_6 of 65 was written before the lime step
    // failed.
    EXPECT_DOUBLE_EQ(parcelValue(id, "Field_8"), 195.69);
}

TEST_F(RequirementsTest, ParcelWithoutManureGetsNoCredit)
{
    const auto id = exampleParcel({{"id_ob_przed", db::Param()}, {"col_tn_przed", db::Param()}});
    computeRequirements(*db, id);
    // Without manure Field_5 is the soil 40 plus the previous crop 30, and the elements need their
    // full amounts.
    EXPECT_DOUBLE_EQ(parcelValue(id, "Field_5"), 70);
    EXPECT_DOUBLE_EQ(parcelValue(id, "P2O5_t"), 60);
    EXPECT_DOUBLE_EQ(parcelValue(id, "K2O_t"), 150);
    EXPECT_DOUBLE_EQ(parcelValue(id, "MgO_t"), 18);
}

// Lime and magnesium take the column of the soil's texture group: acidity g_b_l 1, g_l 2, g_s 3,
// g_c 4; content class MgO factors 1.0, 1.1, 1.2, 1.3 and organic 1.5. Yield 6 t of a group with MgO
// 0.3 needs 18 kg before the class factor; without manure no credit.
struct SoilCase {
    std::int64_t soil;
    double lime;
    double magnesium;
};

class SoilGroupTest : public RequirementsTest, public ::testing::WithParamInterface<SoilCase> {};

TEST_P(SoilGroupTest, TextureColumns)
{
    const SoilCase& c = GetParam();
    // Only the soil under test gets element coefficients of 1, so the texture column alone sets
    // the values.
    db->exec("update t_soil_category set coef_MgO = 1.0, coef_CaO = 1.0, coef_P2O5 = 1.0, coef_K2O = 1.0 where id = ?1",
             {c.soil});
    db->exec("update t_content_comp set MgO_g_l = 1.1, MgO_g_s = 1.2, MgO_g_c = 1.3, MgO_g_o = 1.5 where id = ?1",
             {content});
    const auto id = exampleParcel({{"id_kat_gleby", c.soil}, {"id_ob_przed", db::Param()}, {"col_tn_przed", db::Param()}});
    computeRequirements(*db, id);
    EXPECT_DOUBLE_EQ(parcelValue(id, "CaO_t"), c.lime);
    EXPECT_DOUBLE_EQ(parcelValue(id, "MgO_t"), c.magnesium);
}

INSTANTIATE_TEST_SUITE_P(Groups, SoilGroupTest,
                         ::testing::Values(SoilCase{1, 1, 18}, SoilCase{5, 1, 18}, SoilCase{13, 1, 18},
                                           SoilCase{14, 1, 18}, SoilCase{2, 2, 20}, SoilCase{10, 2, 20},
                                           SoilCase{15, 2, 20}, SoilCase{3, 3, 22}, SoilCase{11, 3, 22},
                                           SoilCase{4, 4, 23}, SoilCase{8, 4, 23}, SoilCase{12, 4, 23},
                                           SoilCase{55, 0, 27}));

// ---- element percentages ----

class ElementTest : public RequirementsTest {
protected:
    // Each parcel is marked E with 1 ha, so the dose per hectare is the dose on the parcel.
    std::int64_t parcelWith(Columns plan)
    {
        plan.emplace_back("rol_dz", "E");
        plan.emplace_back("pow_h", 1.0);
        return parcel(plan);
    }
};

TEST_F(ElementTest, NoDosesGiveZero)
{
    const auto id = parcelWith({{"P2O5_t", 50.0}, {"rn_p_P2O5", 12.0}});
    // Without doses the function returns no value and still writes 0 to all four shares,
    // overwriting the preset 12.
    EXPECT_FALSE(computeElementShares(*db, id).has_value());
    for (const char* column : {"rn_p_P2O5", "rn_p_K2O", "rn_p_Mg", "rn_p_CaO"})
        EXPECT_DOUBLE_EQ(parcelValue(id, column), 0) << column;
}

TEST_F(ElementTest, MineralDoseAgainstRecommendation)
{
    const auto m = mineral({{"Name", "Superfosfat"}, {"P2O5", 46.0}});
    const auto id = parcelWith({{"P2O5_t", 92.0}});
    insert("t_plan_nawozovy_mineral_detail",
           {{"id_plan_nawozovy", id}, {"id_naw_mineral", m}, {"col_naw_mineral_tn_ga", 200.0}});
    computeElementShares(*db, id);
    // 200 kg x 46 % x 0.7 = 64.4 kg against 92 recommended gives 70.
    EXPECT_DOUBLE_EQ(parcelValue(id, "rn_p_P2O5"), 70);

    db->exec("update t_plan_nawozovy set P2O5_t = 0 where id = ?1", {id});
    computeElementShares(*db, id);
    // A recommendation of 0 is treated as 1: 64.4 / 1 x 100 = 6440.
    EXPECT_DOUBLE_EQ(parcelValue(id, "rn_p_P2O5"), 6440);
}

TEST_F(ElementTest, LiquidCountsTwiceSolid)
{
    natural(kSolid, {{"name", "Obornik"}, {"col_P2O5", 3.0}, {"id_group_ob_przed", 3}});
    natural(kSlurry, {{"name", "Gnojowica"}, {"col_P2O5", 3.0}, {"id_group_ob_przed", 4}});
    const auto solid = parcelWith({{"P2O5_t", 100.0}});
    const auto liquid = parcelWith({{"P2O5_t", 100.0}});
    insert("t_plan_nawozovy_natural_detail",
           {{"id_plan_nawozovy", solid}, {"id_naw_natural", kSolid}, {"col_naw_natur_tn", 20.0}});
    insert("t_plan_nawozovy_natural_detail",
           {{"id_plan_nawozovy", liquid}, {"id_naw_natural", kSlurry}, {"col_naw_natur_tn", 20.0}});
    computeElementShares(*db, solid);
    computeElementShares(*db, liquid);
    // Both doses bring 20 x 3 = 60 kg P2O5, which counts as 24 for the solid kind and 48 for the
    // liquid kind against 100.
    EXPECT_DOUBLE_EQ(parcelValue(solid, "rn_p_P2O5"), 24);
    EXPECT_DOUBLE_EQ(parcelValue(liquid, "rn_p_P2O5"), 48);
}

TEST_F(ElementTest, LimeAgainstTonnes)
{
    // 1000 kg/ha of a product with 100 kg CaO/100 kg: 1000 x 0.9 = 900 kg against 1.5 t.
    const auto m = mineral({{"Name", "Wapno"}, {"CaO", 100.0}});
    const auto id = parcelWith({{"CaO_t", 1.5}});
    insert("t_plan_nawozovy_mineral_detail",
           {{"id_plan_nawozovy", id}, {"id_naw_mineral", m}, {"col_naw_mineral_tn_ga", 1000.0}});
    computeElementShares(*db, id);
    // CaO_t is in tonnes, so 900 kg against 1500 kg gives 60.
    EXPECT_DOUBLE_EQ(parcelValue(id, "rn_p_CaO"), 60);
}

TEST_F(RequirementsTest, CatalogueContentsCopiedToNaturalList)
{
    // The fixed ids are cleared first so the inserts below cannot collide with catalogue rows.
    db->exec("delete from t_list_natural_sprav where id in (1999, 20001)");
    insert("t_list_natural_sprav", {{"id", 1999}, {"name", "Obornik kurzy"}, {"N", 20.0}, {"P", 12.345},
                                    {"K2O", 8.0}, {"MgO", 2.005}, {"Ca", 30.0}});
    natural(1999, {{"name", "Obornik kurzy"}});
    copyNaturalContents(*db, farm, year, 1999);
    // Contents are rounded to two decimals: 12.345 becomes 12.35 and 2.005 becomes 2.01.
    EXPECT_DOUBLE_EQ(num("t_list_natural", "col_P2O5", 1999), 12.35);
    EXPECT_DOUBLE_EQ(num("t_list_natural", "col_K2O", 1999), 8);
    EXPECT_DOUBLE_EQ(num("t_list_natural", "col_Mg", 1999), 2.01);
    EXPECT_DOUBLE_EQ(num("t_list_natural", "col_CaO", 1999), 30);

    // Mixed fertilizers keep the contents computed for them.
    insert("t_list_natural_sprav", {{"id", 20001}, {"name", "Mieszanina"}, {"P", 1.0}});
    natural(20001, {{"name", "Mieszanina"}, {"col_P2O5", 5.5}});
    copyNaturalContents(*db, farm, year, 20001);
    // Kind 20001 keeps its own 5.5 instead of the catalogue's 1.0.
    EXPECT_DOUBLE_EQ(num("t_list_natural", "col_P2O5", 20001), 5.5);
}


// ---- the parcel recalculation as a command runs it ----

TEST_F(RequirementsTest, OneRunSharesElementsAgainstTheNewRecommendation)
{
    // Stale recommendations from before a change of the parcel: one run of "Przelicz wszystkie
    // działki" must compute the shares against the recommendations it writes, so a second run
    // changes nothing.
    const auto id = exampleParcel({{"P2O5_t", 1.0}, {"K2O_t", 1.0}, {"MgO_t", 1.0}, {"CaO_t", 0.001},
                                   {"id_ob_przed", db::Param()}, {"col_tn_przed", db::Param()}});
    exampleDoses(id);
    // The second mineral dose adds P2O5, K2O, Mg and CaO, so every share has a dose to compare.
    const auto m = mineral({{"Name", "Polifoska"}, {"P2O5", 15.0}, {"K20", 15.0}, {"Mg", 2.0}, {"CaO", 5.0}});
    insert("t_plan_nawozovy_mineral_detail",
           {{"id_plan_nawozovy", id}, {"id_naw_mineral", m}, {"col_naw_mineral_tn_ga", 200.0}, {"id_term", 2}});

    const RecalcReport report = recalculateAllParcels(*db, farm, year);
    EXPECT_TRUE(report.ok()) << report.text();
    EXPECT_EQ(report.parcels, 1);
    const db::Rows once = db->query("select * from t_plan_nawozovy where id = ?1", {id});
    // 200 kg x 15 % x 0.7 = 21 kg P2O5 against the 60 kg recommended.
    EXPECT_DOUBLE_EQ(parcelValue(id, "P2O5_t"), 60);
    EXPECT_DOUBLE_EQ(parcelValue(id, "rn_p_P2O5"), 35);
    recalculateAllParcels(*db, farm, year);
    const db::Rows twice = db->query("select * from t_plan_nawozovy where id = ?1", {id});
    // Every column must be identical after the second run.
    for (size_t c = 0; c < once.front().size(); ++c)
        EXPECT_EQ(once.front().at(c), twice.front().at(c)) << once.front().columns()[c];
}

TEST_F(RequirementsTest, EngineFailureRollsTheWholeCommandBack)
{
    const auto id = exampleParcel();
    const auto broken = exampleParcel({{"rol_dz", "B"}, {"id_z_pH", db::Param()}});
    {
        // The Recalculation spans the caller's own writes as well: the plon_t update is committed
        // or rolled back together with the parcels.
        Recalculation work(*db);
        db->exec("update t_plan_nawozovy set plon_t = 7 where id = ?1", {id});
        work.parcel(broken); // a business problem: reported, the walk goes on
        work.parcel(id);
        const RecalcReport report = work.commit();
        ASSERT_EQ(report.problems.size(), 1u);
        EXPECT_EQ(report.problems[0].idParcel, broken);
        // The report's first line starts with the broken parcel's marking and id.
        EXPECT_EQ(report.lines().front().rfind("Działka B (id ", 0), 0u) << report.text();
    }
    EXPECT_DOUBLE_EQ(parcelValue(id, "plon_t"), 7);

    {
        Recalculation work(*db);
        db->exec("update t_plan_nawozovy set plon_t = 8 where id = ?1", {id});
        // The SQL failure shows up at commit and not in work.parcel; the rollback also undoes
        // plon_t 8 and the dropped table, as the checks after the block show.
        db->exec("drop table t_type_acidity"); // the engine cannot run the lime statement
        work.parcel(id);
        EXPECT_THROW(
            {
                try {
                    work.commit();
                } catch (const Error& e) {
                    EXPECT_EQ(e.kind(), Error::Kind::Sql) << e.what();
                    throw;
                }
            },
            Error);
    }
    EXPECT_DOUBLE_EQ(parcelValue(id, "plon_t"), 7);
    EXPECT_TRUE(db->queryRow("select name from sqlite_master where name = 't_type_acidity'").has_value());
}

} // namespace
} // namespace azotrix::plan
