/*
 * Tests editing the farm's fertilizer lists: mineral fertilizers saved with save_nm and offered
 * for the catalogue, and deletion refused while a dose uses one. It also checks the efficiency
 * coefficients looked up by kind and the generation of catalogue keys. Further tests cover natural
 * fertilizers picked from the catalogue and saved with save_nn, and choices proposed from a
 * catalogue row. Each test starts from the plan fixture's farm and year and inserts only the rows
 * it needs.
 */
#include "plan/Fertilizers.h"

#include "db/Error.h"
#include "db/Numbers.h"
#include "PlanFixture.h"

namespace azotrix::plan {
namespace {

class FertilizersTest : public test::PlanFixture {};

TEST_F(FertilizersTest, NewMineralFertilizerAsksAboutTheCatalogue)
{
    // A new mineral fertilizer whose name is not in the catalogue: saving asks whether to add it,
    // and its balance starts at the full 800 with nothing used.
    MineralFertilizer f = add_nm(farm, year);
    f.Name = "Nawóz \"specjalny\"";
    f.N = 27;
    f.col = 800;
    f.data_buy = "12.03.2025";
    const MineralSaveResult saved = save_nm(*db, f);
    EXPECT_TRUE(saved.askAddToCatalogue);
    EXPECT_DOUBLE_EQ(num("t_list_mineral_nitr_fert", "saldo", saved.id), 800);
    EXPECT_DOUBLE_EQ(num("t_list_mineral_nitr_fert", "col_inv", saved.id), 0);
    EXPECT_DOUBLE_EQ(num("t_list_mineral_nitr_fert", "Proc_saldo", saved.id), 0);

    addMineralToCatalogue(*db, f);
    // The lookup binds the name, so the embedded quotes need no escaping; CaO, never set, is
    // stored as 0.
    const auto catalogueId = db::toInteger(db->scalar("select id from t_list_mineral_sprav where Name = ?1", {f.Name}));
    ASSERT_GT(catalogueId, 0);
    EXPECT_DOUBLE_EQ(num("t_list_mineral_sprav", "N", catalogueId), 27);
    EXPECT_DOUBLE_EQ(num("t_list_mineral_sprav", "CaO", catalogueId), 0);

    MineralFertilizer again = add_nm(farm, year);
    // Picking the new catalogue row copies its fields, and a name already in the catalogue is not
    // offered again.
    pickMineralCatalogue(*db, catalogueId, again);
    EXPECT_EQ(again.Name, f.Name);
    EXPECT_EQ(again.N, 27);
    EXPECT_FALSE(save_nm(*db, again).askAddToCatalogue);
}

TEST_F(FertilizersTest, MineralFertilizerInUseCannotBeDeleted)
{
    const auto used = mineral({{"Name", "Saletra"}, {"N", 34.0}, {"col", 100.0}});
    const auto unused = mineral({{"Name", "Mocznik"}, {"N", 46.0}, {"col", 100.0}});
    const auto p = parcel({{"rol_dz", "A"}, {"pow_h", 1.0}});
    insert("t_plan_nawozovy_mineral_detail",
           {{"id_plan_nawozovy", p}, {"id_naw_mineral", used}, {"col_naw_mineral_tn_ga", 50.0}});
    try {
        // A dose row referencing the fertilizer blocks deletion with kMineralInUseMessage and
        // leaves the row in place.
        delete_nm(*db, used);
        FAIL() << "expected a refusal";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), kMineralInUseMessage);
    }
    delete_nm(*db, unused);
    // A deleted row reads back as null.
    EXPECT_TRUE(db::isNull(value("t_list_mineral_nitr_fert", "id", unused)));
    EXPECT_FALSE(db::isNull(value("t_list_mineral_nitr_fert", "id", used)));
}

TEST_F(FertilizersTest, EfficiencyCoefficientsByKind)
{
    const auto row = db::toInteger(db->scalar("select min(id) from t_nitr_fert_by_time"));
    const auto source = *db->queryRow("select * from t_nitr_fert_by_time where id = ?1", {row});
    // Each kind maps to a column suffix of the efficiency row: J comes from term_autumn_ and W
    // from term_spring_ with that suffix, and several kinds share one suffix.
    const std::vector<std::pair<std::int64_t, std::string>> kinds{
        {11, "Ob"}, {12, "Ob"}, {13, "Gn"}, {14, "G_P_Od"}, {15, "G_P_Od"}, {16, "G_P_Od"},
        {17, "Fr_s"}, {18, "Fr_c"}, {19, "I"}};
    for (const auto& [kind, suffix] : kinds) {
        NaturalFertilizer f = newNaturalFertilizer(farm, year);
        f.id_term = row;
        f.id_natural_fert = kind;
        applyNitrogenEfficiency(*db, f);
        EXPECT_EQ(f.J, source.optNum("term_autumn_" + suffix)) << kind;
        EXPECT_EQ(f.W, source.optNum("term_spring_" + suffix)) << kind;
    }
    NaturalFertilizer other = newNaturalFertilizer(farm, year);
    other.id_term = row;
    other.id_natural_fert = 0;
    other.J = 0.11;
    // A kind outside the table leaves J as it was.
    applyNitrogenEfficiency(*db, other);
    EXPECT_EQ(other.J, 0.11);
}

TEST_F(FertilizersTest, CatalogueKeyIsNineFollowedByTheDraw)
{
    // The key is the digit 9 followed by the drawn number: 0 gives 90, and 59999 gives 959999.
    EXPECT_EQ(newCatalogueKey(*db, farm, year, [] { return 0; }), 90);
    EXPECT_EQ(newCatalogueKey(*db, farm, year, [] { return 59999; }), 959999);
    natural(912345, {{"name", "Zajęty"}});
    int calls = 0;
    // The draw 12345 would give 912345, which the farm's list already uses, so a second draw is
    // made and 777 gives 9777.
    EXPECT_EQ(newCatalogueKey(*db, farm, year, [&] { return ++calls == 1 ? 12345 : 777; }), 9777);
}

TEST_F(FertilizersTest, PurchasedFertilizerFromTheCatalogue)
{
    // Deleting the fixed id 3999 first keeps the insert from clashing with a catalogue row of that
    // id.
    db->exec("delete from t_list_natural_sprav where id = 3999");
    insert("t_list_natural_sprav", {{"id", 3999}, {"name", "Pomiot kurzy"}, {"N", 21.5}, {"P", 17.0}, {"K2O", 12.0},
                                    {"MgO", 4.0}, {"Ca", 30.0}, {"id_natural_fert", 15}, {"id_group_ob_przed", 1},
                                    {"id_term", 1}, {"id_type", 1}});
    const auto sprav = *db->queryRow("select * from t_list_natural_sprav where id = 3999");
    NaturalFertilizer f = newNaturalFertilizer(farm, year);
    // Picking for a new entry draws the key, 9 followed by 4242, and copies the catalogue name,
    // and its N into col_Azot_tn.
    pickNaturalCatalogue(*db, sprav.integer("id"), f, [] { return 4242; });
    EXPECT_EQ(f.id, 94242);
    EXPECT_EQ(f.name, sprav.text("name"));
    EXPECT_EQ(f.col_Azot_tn, sprav.optNum("N"));
    f.col_natural = 12.5;
    f.chk_zakup = true;
    const NaturalSaveResult saved = save_nn(*db, f);
    // A first save of a purchased fertilizer does not ask about the register. The stored row is
    // marked chk_add, its stock of 12.5 is all left with 0% used, and col_azot is 12.5 × 21.5 =
    // 268.75, rounded to 2 decimals.
    EXPECT_FALSE(saved.askRecalcRegister);
    const NaturalFertilizer stored = *loadNaturalFertilizer(*db, saved.id_1);
    EXPECT_TRUE(stored.chk_add);
    EXPECT_DOUBLE_EQ(*stored.saldo, 12.5);
    EXPECT_DOUBLE_EQ(*stored.col_azot, db::roundHalfAway(12.5 * *sprav.optNum("N"), 2));
    EXPECT_DOUBLE_EQ(*stored.Proc_saldo, 0);

    // Editing keeps the key, even when another catalogue entry is picked, and asks about the register.
    NaturalFertilizer edited = stored;
    pickNaturalCatalogue(*db, sprav.integer("id"), edited, [] { return 1; });
    edited.col_natural = 20;
    const NaturalSaveResult again = save_nn(*db, edited);
    EXPECT_TRUE(again.askRecalcRegister);
    EXPECT_EQ(again.id, 94242);
    // saved.id_1 is the row key and still names the row to load after the edit.
    EXPECT_DOUBLE_EQ(*loadNaturalFertilizer(*db, saved.id_1)->saldo, 20);
}

TEST_F(FertilizersTest, GeneratedEntryGetsTheMissingChoicesOfItsCatalogueKind)
{
    db->exec("delete from t_list_natural_sprav where id in (11001, 20001)");
    insert("t_list_natural_sprav", {{"id", 11001}, {"name", "Obornik"}, {"id_natural_fert", 11},
                                    {"id_group_ob_przed", 3}, {"id_term", 2}, {"id_type", 1}});
    insert("t_list_natural_sprav", {{"id", 20001}, {"name", "Obornik mieszany"}, {"id_natural_fert", 19},
                                    {"id_group_ob_przed", 3}, {"id_term", 0}, {"id_type", 0}});
    struct Case {
        const char* what;
        std::optional<std::int64_t> id, term, type;
        std::optional<std::int64_t> expectedTerm, expectedType;
    };
    // proposeMissingChoices looks up the catalogue row by f.id and fills id_term and id_type from
    // it only where they are missing or 0.
    const Case cases[] = {
        {"generated entry: both proposed", 11001, std::nullopt, std::nullopt, 2, 1},
        {"stored 0 counts as missing", 11001, 0, 0, 2, 1},
        {"a chosen value stays", 11001, 4, std::nullopt, 4, 1},
        {"catalogue row without choices proposes nothing", 20001, std::nullopt, std::nullopt, std::nullopt,
         std::nullopt},
        {"no catalogue row", 55555, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        NaturalFertilizer f = newNaturalFertilizer(farm, year);
        f.id = c.id;
        f.id_term = c.term;
        f.id_type = c.type;
        proposeMissingChoices(*db, f);
        // value_or(0) makes null and 0 compare equal, so the row whose choices are 0 passes
        // whether they stay null or become 0.
        EXPECT_EQ(f.id_term.value_or(0), c.expectedTerm.value_or(0)) << c.what;
        EXPECT_EQ(f.id_type.value_or(0), c.expectedType.value_or(0)) << c.what;
        // The key itself is never changed.
        EXPECT_EQ(f.id, c.id) << c.what;
    }
}

} // namespace
} // namespace azotrix::plan
