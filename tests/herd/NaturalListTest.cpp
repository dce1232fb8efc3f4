/*
 * Tests how the farm's natural fertiliser list is built from herd turnover rows. The fixture
 * creates the schema in memory with year id 10, farm 1 with all mix flags off, a second farm, two
 * term rows and six animal groups. Helpers then insert herd rows with chosen stream columns and
 * catalogue content rows, and read back listNatural keyed by entry id. Create_list_natural_client
 * builds the entries, and generateNatural also fills in balances and catalogue contents. The
 * t_info mix flags decide whether streams of several groups are merged into mixed entries.
 */
#include "db/Error.h"
#include "db/Schema.h"
#include "herd/NaturalList.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace azotrix;
using herd::NaturalEntry;

namespace {

constexpr std::int64_t kFarm = 1;
constexpr std::int64_t kYear = 10;

// A farm with its own small catalogue: groups 3 (cattle, slurry), 4 (cattle on another term row),
// 5 (pigs, slurry), 7 (poultry, droppings), 8 (excrement), 19 (special coefficients).
class NaturalListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = db::Database::openMemory();
        db::createSchema(*db);
        db->exec("insert into t_year (id, year) values (?1, '2024')", {kYear});
        db->exec("insert into t_info (id, name_firm, id_year, Ob_mix, Gnca_mix, Pomiot_mix, Odch_mix) "
                 "values (?1, 'Gospodarstwo', ?2, 0, 0, 0, 0)",
                 {kFarm, kYear});
        // Farm 2 exists so tests can check that its herd rows and doses leave farm 1's list alone.
        db->exec("insert into t_info (id, name_firm, id_year) values (2, 'Sąsiad', ?1)", {kYear});
        // Term row 1 gives the Ob pair 0.3/0.4 and row 2 gives 0.5/0.7. The other column pairs
        // differ so a test can see which pair was chosen.
        db->exec("insert into t_nitr_fert_by_time (id, term_autumn_Ob, term_spring_Ob, term_autumn_Gn, term_spring_Gn, "
                 "term_autumn_G_P_Od, term_spring_G_P_Od) values (1, 0.3, 0.4, 0.5, 0.6, 0.55, 0.65), "
                 "(2, 0.5, 0.7, 0.45, 0.55, 0.6, 0.7)");
        // Each group points to term row 1 or 2 through id_term_s. chk_pom_odch and od_type
        // separate the slurry groups (0, 0) from droppings (1, 3) and excrement (1, 1).
        db->exec("insert into t_group_animal (id, name, chk_pom_odch, od_type, id_term_s) values "
                 "(3, 'Bydło', 0, 0, 1), (4, 'Cielęta', 0, 0, 2), (5, 'Świnie', 0, 0, 1), (7, 'Kury', 1, 3, 1), "
                 "(8, 'Konie', 1, 1, 2), (19, 'Kaczki', 1, 3, 2)");
        // Type ids are group × 10 + 1, so type 31 is in group 3 and type 191 in group 19; type 32
        // adds a second type to group 3.
        for (int group : {3, 4, 5, 7, 8, 19})
            db->exec("insert into t_type_animal (id, id_group_animal, name) values (?1, ?2, 'typ')",
                     {group * 10 + 1, group});
        db->exec("insert into t_type_animal (id, id_group_animal, name) values (32, 3, 'typ 2')");
    }

    void setFlags(int ob, int gnca, int pomiot, int odch)
    {
        db->exec("update t_info set Ob_mix = ?1, Gnca_mix = ?2, Pomiot_mix = ?3, Odch_mix = ?4 where id = ?5",
                 {ob, gnca, pomiot, odch, kFarm});
    }

    // A herd row with the given stream values; streams not named stay NULL (never entered).
    void herdRow(int type, const std::map<std::string, double>& streams, std::int64_t farm = kFarm)
    {
        // Placeholders are numbered by the parameter count, so the first stream column binds ?4.
        std::string columns = "id_info, id_year, id_type_animal";
        std::string values = "?1, ?2, ?3";
        std::vector<db::Param> params{farm, kYear, type};
        for (const auto& [column, value] : streams) {
            columns += ", " + column;
            params.emplace_back(value);
            values += ", ?" + std::to_string(params.size());
        }
        db->exec("insert into t_obrot_stada (" + columns + ") values (" + values + ")", params);
    }

    // N is always 5. The P, K2O, MgO and Ca contents are what mixed entries average.
    void catalogue(int id, double p, double k, double mg, double ca)
    {
        db->exec("insert into t_list_natural_sprav (id, name, N, P, K2O, MgO, Ca) values (?1, 'kat', 5, ?2, ?3, ?4, ?5)",
                 {id, p, k, mg, ca});
    }

    std::map<std::int64_t, NaturalEntry> entries()
    {
        // Entries are keyed by entry id, so a repeated id would keep only the last entry.
        std::map<std::int64_t, NaturalEntry> byId;
        for (auto& e : herd::listNatural(*db, kFarm, kYear))
            byId[e.id] = e;
        return byId;
    }

    // Counts the rows of t_natural_calc_hl, which the mixed-entry tests expect to stay empty.
    std::int64_t componentRows() { return db::toInteger(db->scalar("select count(*) from t_natural_calc_hl")); }

    std::unique_ptr<db::Database> db;
};

TEST_F(NaturalListTest, deepLitterRowsOfOneGroupFormOneEntry)
{
    // Types 31 and 32 both belong to group 3, so their rows sum into one entry: production 50 + 30
    // = 80, nitrogen 250 + 180 = 430, and 430 / 80 = 5.375 rounds to 5.38 per tonne.
    herdRow(31, {{"gl_ob_prod_og", 50}, {"gl_ob_og_v_naw", 250}});
    herdRow(32, {{"gl_ob_prod_og", 30}, {"gl_ob_og_v_naw", 180}});
    herdRow(31, {{"gl_ob_prod_og", 999}, {"gl_ob_og_v_naw", 999}}, 2); // another farm

    herd::Create_list_natural_client(*db, kFarm, kYear);

    auto list = entries();
    // The list holds the group entry plus entries 40001 and 40002, which appear in every list
    // built here.
    ASSERT_EQ(list.size(), 3u);
    const auto& e = list.at(11003);
    EXPECT_EQ(e.name, "Obornik z obory głębokiej (Bydło)");
    EXPECT_DOUBLE_EQ(*e.colNatural, 80);
    EXPECT_DOUBLE_EQ(*e.colAzot, 430);
    EXPECT_DOUBLE_EQ(*e.colAzotTn, 5.38);
    // The coefficients come from group 3's term row 1, Ob columns.
    EXPECT_DOUBLE_EQ(*e.j, 0.3);
    EXPECT_DOUBLE_EQ(*e.w, 0.4);
    EXPECT_EQ(*e.idNaturalFert, 11);
    EXPECT_EQ(*e.idGroupObPrzed, 3);
    EXPECT_FALSE(e.chkZakup);
    EXPECT_FALSE(e.chkAdd);
    EXPECT_EQ(list.at(40001).name, "Wymieszanie nawozu z glebą");
    EXPECT_EQ(list.at(40002).name, "Przyoranie słomy");
    EXPECT_DOUBLE_EQ(*list.at(40002).colNatural, 0);
}

TEST_F(NaturalListTest, mixedManureAddsDeepAndShallowLitterAndAveragesCatalogueContents)
{
    // With Ob_mix set, deep and shallow litter merge into 20001 and the separate entries
    // disappear. The totals are 80 + 20 = 100 produced, 250 + 180 + 100 = 530 nitrogen, and 5.3
    // per tonne.
    setFlags(1, 0, 0, 0);
    herdRow(31, {{"gl_ob_prod_og", 50}, {"gl_ob_og_v_naw", 250}});
    herdRow(32, {{"gl_ob_prod_og", 30}, {"gl_ob_og_v_naw", 180}});
    // Shallow litter only: the deep-litter stream was never entered on this row.
    herdRow(31, {{"pl_ob_prod_og", 20}, {"pl_ob_og_v_naw", 100}});
    catalogue(11003, 3.0, 4.0, 1.0, 2.0);
    catalogue(12003, 5.0, 7.0, 2.0, 4.0);

    const auto outcome = herd::Create_list_natural_client(*db, kFarm, kYear);

    EXPECT_TRUE(outcome.warnings.empty());
    auto list = entries();
    ASSERT_EQ(list.count(20001), 1u);
    EXPECT_EQ(list.count(11003), 0u);
    EXPECT_EQ(list.count(12003), 0u);
    const auto& m = list.at(20001);
    EXPECT_EQ(m.name, "Obornik mieszany");
    EXPECT_DOUBLE_EQ(*m.colNatural, 100);
    EXPECT_DOUBLE_EQ(*m.colAzot, 530);
    EXPECT_DOUBLE_EQ(*m.colAzotTn, 5.3);
    EXPECT_EQ(*m.idNaturalFert, 19);
    EXPECT_EQ(*m.idGroupObPrzed, 3);
    // Contents are the plain mean of the two catalogue rows, not weighted by production; for
    // example P2O5 is (3 + 5) / 2 = 4.
    EXPECT_DOUBLE_EQ(*m.colP2O5, 4.0);
    EXPECT_DOUBLE_EQ(*m.colK2O, 5.5);
    EXPECT_DOUBLE_EQ(*m.colMg, 1.5);
    EXPECT_DOUBLE_EQ(*m.colCaO, 3.0);
    EXPECT_EQ(componentRows(), 0);
}

TEST_F(NaturalListTest, mixedManureCoefficientsAreProductionWeighted)
{
    setFlags(1, 0, 0, 0);
    herdRow(31, {{"gl_ob_prod_og", 100}, {"gl_ob_og_v_naw", 400}}); // term row 1: autumn 0.3, spring 0.4
    herdRow(41, {{"pl_ob_prod_og", 50}, {"pl_ob_og_v_naw", 200}});  // term row 2: autumn 0.5, spring 0.7

    // Term coefficients are weighted by production: autumn (100 × 0.3 + 50 × 0.5) / 150 = 0.3667,
    // rounded to 0.37.
    herd::Create_list_natural_client(*db, kFarm, kYear);

    const auto m = entries().at(20001);
    EXPECT_DOUBLE_EQ(*m.j, 0.37); // (30 + 25) / 150
    EXPECT_DOUBLE_EQ(*m.w, 0.5);  // (40 + 35) / 150
}

TEST_F(NaturalListTest, litterlessProductionGoesToItsOwnKindOnly)
{
    herdRow(51, {{"bz_prod_og", 10}, {"bz_og_v_naw", 40}});  // slurry group
    herdRow(71, {{"bz_prod_og", 20}, {"bz_og_v_naw", 300}}); // droppings group
    herdRow(81, {{"bz_prod_og", 30}, {"bz_og_v_naw", 150}}); // excrement group

    // Without mix flags, litterless production is routed by group: group 5 goes to slurry 14005,
    // group 7 to droppings 15007, and group 8 to excrement 15008 with fertiliser id 16.
    herd::Create_list_natural_client(*db, kFarm, kYear);
    auto list = entries();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list.at(14005).name, "Gnojowica z obory bezściółkowej (Świnie)");
    EXPECT_EQ(*list.at(14005).idNaturalFert, 14);
    EXPECT_EQ(*list.at(14005).idGroupObPrzed, 4);
    EXPECT_EQ(list.at(15007).name, "Pomiot (Kury)");
    EXPECT_EQ(*list.at(15007).idNaturalFert, 15);
    EXPECT_EQ(list.at(15008).name, "Odchody (Konie)");
    EXPECT_EQ(*list.at(15008).idNaturalFert, 16);
    EXPECT_DOUBLE_EQ(*list.at(15008).colNatural, 30);

    // Turning on the three litterless mix flags swaps each entry for its mixed entry one for one,
    // keeping the totals 10, 20 and 30.
    setFlags(0, 1, 1, 1);
    herd::Create_list_natural_client(*db, kFarm, kYear);
    list = entries();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_DOUBLE_EQ(*list.at(herd::kMixedSlurry).colNatural, 10);
    EXPECT_DOUBLE_EQ(*list.at(herd::kMixedDroppings).colNatural, 20);
    EXPECT_DOUBLE_EQ(*list.at(herd::kMixedExcrement).colNatural, 30);
    EXPECT_EQ(list.at(herd::kMixedExcrement).name, "Odchody mieszany");
    EXPECT_EQ(*list.at(herd::kMixedDroppings).idGroupObPrzed, 1);
}

TEST_F(NaturalListTest, droppingsOfGroup19TakeTheManureCoefficient)
{
    setFlags(0, 0, 1, 0);
    // Group 19 is a droppings group on term row 2, yet it takes that row's Ob pair 0.5/0.7 rather
    // than the G_P_Od pair 0.6/0.7.
    herdRow(191, {{"bz_prod_og", 10}, {"bz_og_v_naw", 50}});

    herd::Create_list_natural_client(*db, kFarm, kYear);

    const auto m = entries().at(herd::kMixedDroppings);
    EXPECT_DOUBLE_EQ(*m.j, 0.5); // term row 2, manure autumn
    EXPECT_DOUBLE_EQ(*m.w, 0.7);
}

TEST_F(NaturalListTest, regenerationIsRepeatableAndKeepsPurchasedEntries)
{
    setFlags(1, 1, 0, 0);
    herdRow(31, {{"gl_ob_prod_og", 50}, {"gl_ob_og_v_naw", 250}, {"pl_ob_g_prod_og", 12}, {"pl_ob_g_og_v_naw", 30}});
    herdRow(51, {{"bz_prod_og", 10}, {"bz_og_v_naw", 40}, {"so_prod_og", 4}, {"so_og_v_naw", 20}});
    herdRow(71, {{"bz_prod_og", 20}, {"bz_og_v_naw", 300}});
    // Adds a purchased entry (chk_zakup 1) that no herd row produces; it must survive regeneration
    // with its quantity.
    db->exec("insert into t_list_natural (id, id_info, id_year, name, col_natural, col_Azot_tn, chk_zakup) "
             "values (912345, ?1, ?2, 'Obornik kupiony', 15, 4, 1)",
             {kFarm, kYear});

    herd::generateNatural(*db, kFarm, kYear);
    auto first = entries();
    herd::generateNatural(*db, kFarm, kYear);
    auto second = entries();

    // Two runs must give the same ids and values, so generation replaces its own entries instead
    // of adding to them.
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [id, e] : first) {
        ASSERT_EQ(second.count(id), 1u) << id;
        const auto& s = second.at(id);
        EXPECT_EQ(e.name, s.name);
        EXPECT_EQ(e.colNatural, s.colNatural) << id;
        EXPECT_EQ(e.colAzot, s.colAzot) << id;
        EXPECT_EQ(e.j, s.j) << id;
        EXPECT_EQ(e.colP2O5, s.colP2O5) << id;
        EXPECT_EQ(e.saldo, s.saldo) << id;
    }
    EXPECT_DOUBLE_EQ(*second.at(912345).colNatural, 15);
    // Nothing is planned or contracted, so the balance equals the quantity of 15.
    EXPECT_DOUBLE_EQ(*second.at(912345).saldo, 15);
    EXPECT_EQ(second.count(herd::kMixedOpenSystem), 1u);
    EXPECT_EQ(second.count(herd::kMixedLiquidManure), 1u);
    EXPECT_EQ(second.count(15007), 1u);
}

TEST_F(NaturalListTest, droppingsMixtureWithoutDroppingsCreatesNothing)
{
    setFlags(0, 0, 1, 0);
    // Only slurry is produced, so the droppings mix flag creates no mixed entry and the slurry
    // entry stays as it is.
    herdRow(51, {{"bz_prod_og", 10}, {"bz_og_v_naw", 40}});

    herd::Create_list_natural_client(*db, kFarm, kYear);

    auto list = entries();
    EXPECT_EQ(list.count(herd::kMixedDroppings), 0u);
    EXPECT_EQ(list.count(14005), 1u);
    EXPECT_EQ(componentRows(), 0);
}

TEST_F(NaturalListTest, mixtureWithoutCatalogueRowsLeavesContentsUnsetAndWarns)
{
    setFlags(1, 0, 0, 0);
    herdRow(31, {{"gl_ob_prod_og", 50}, {"gl_ob_og_v_naw", 250}});

    // No catalogue rows exist for the mixed stream. The mixture is still written with its quantity
    // but without contents, and one warning names it.
    const auto outcome = herd::Create_list_natural_client(*db, kFarm, kYear);

    ASSERT_EQ(outcome.warnings.size(), 1u);
    EXPECT_NE(outcome.warnings.front().find("Obornik mieszany"), std::string::npos);
    const auto m = entries().at(herd::kMixedManure);
    EXPECT_DOUBLE_EQ(*m.colNatural, 50);
    EXPECT_FALSE(m.colP2O5.has_value());
    EXPECT_FALSE(m.colK2O.has_value());
    EXPECT_EQ(componentRows(), 0);
}

TEST_F(NaturalListTest, generateFillsBalancesAndCatalogueContents)
{
    herdRow(31, {{"gl_ob_prod_og", 10}, {"gl_ob_og_v_naw", 50}});
    catalogue(11003, 3.456, 4.0, 1.0, 2.0);
    // Two doses of 5 on parcels of 0.5 and 1 give colInv 5 × 0.5 + 5 × 1 = 7.5, and the contract
    // adds colP 2.
    db->exec("insert into t_plan_nawozovy (id, id_info, id_year, pow_h) values (1, ?1, ?2, 0.5), (2, ?1, ?2, 1.0)",
             {kFarm, kYear});
    db->exec("insert into t_plan_nawozovy_natural_detail (id_plan_nawozovy, id_naw_natural, col_naw_natur_tn, id_term) "
             "values (1, 11003, 5, 1), (2, 11003, 5, 2)");
    db->exec("insert into t_contract (id, id_info, id_year) values (1, ?1, ?2)", {kFarm, kYear});
    db->exec("insert into t_contract_detail (id_contract, id_naw, col_naw) values (1, 11003, 2)");

    herd::generateNatural(*db, kFarm, kYear);

    const auto e = entries().at(11003);
    EXPECT_DOUBLE_EQ(*e.colInv, 7.5);
    EXPECT_DOUBLE_EQ(*e.colP, 2);
    // The balance is 10 − 7.5 − 2 = 0.5, and (7.5 + 2) / 10 gives 95 percent used. Catalogue P
    // 3.456 is rounded to 3.46.
    EXPECT_DOUBLE_EQ(*e.saldo, 0.5);
    EXPECT_DOUBLE_EQ(*e.procSaldo, 95.0);
    EXPECT_DOUBLE_EQ(*e.colP2O5, 3.46);
    EXPECT_DOUBLE_EQ(*e.colCaO, 2.0);
}

TEST_F(NaturalListTest, entryUsedByADoseCannotBeDeletedUntilTheDoseIsGone)
{
    herdRow(31, {{"gl_ob_prod_og", 10}, {"gl_ob_og_v_naw", 50}});
    herd::Create_list_natural_client(*db, kFarm, kYear);
    db->exec("insert into t_plan_nawozovy (id, id_info, id_year, pow_h) values (1, ?1, ?2, 1)", {kFarm, kYear});
    db->exec("insert into t_plan_nawozovy_natural_detail (id, id_plan_nawozovy, id_naw_natural, col_naw_natur_tn) "
             "values (1, 1, 11003, 5)");
    const auto rowId = entries().at(11003).rowId;

    // A dose in farm 1's plan that references 11003 blocks deletion with a rule error, and the
    // entry stays.
    try {
        herd::deleteNaturalEntry(*db, kFarm, kYear, rowId);
        FAIL() << "deleted an entry in use";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::Rule);
        EXPECT_STREQ(e.what(), herd::kDeleteRefused);
    }
    EXPECT_EQ(entries().count(11003), 1u);

    db->exec("delete from t_plan_nawozovy_natural_detail where id = 1");
    // Once the dose row is gone, the same rowId deletes the entry.
    herd::deleteNaturalEntry(*db, kFarm, kYear, rowId);
    EXPECT_EQ(entries().count(11003), 0u);
}

TEST_F(NaturalListTest, doseOfAnotherFarmDoesNotBlockDeletion)
{
    herdRow(31, {{"gl_ob_prod_og", 10}, {"gl_ob_og_v_naw", 50}});
    herd::Create_list_natural_client(*db, kFarm, kYear);
    db->exec("insert into t_plan_nawozovy (id, id_info, id_year, pow_h) values (1, 2, ?1, 1)", {kYear});
    db->exec("insert into t_plan_nawozovy_natural_detail (id_plan_nawozovy, id_naw_natural, col_naw_natur_tn) "
             "values (1, 11003, 5)");

    // The dose belongs to farm 2's plan, so it does not count as use.
    herd::deleteNaturalEntry(*db, kFarm, kYear, entries().at(11003).rowId);
    EXPECT_EQ(entries().count(11003), 0u);
}

TEST_F(NaturalListTest, generatePromptDependsOnPlanParcels)
{
    // With no plan row for the farm and year, the prompt reports no parcels and asks the matching
    // question.
    EXPECT_FALSE(herd::generatePrompt(*db, kFarm, kYear).hasParcels);
    EXPECT_EQ(herd::generatePrompt(*db, kFarm, kYear).question, herd::kGenerateQuestionNoParcels);
    db->exec("insert into t_plan_nawozovy (id_info, id_year, pow_h) values (?1, ?2, 1)", {kFarm, kYear});
    EXPECT_TRUE(herd::generatePrompt(*db, kFarm, kYear).hasParcels);
    EXPECT_EQ(herd::generatePrompt(*db, kFarm, kYear).question, herd::kGenerateQuestionWithParcels);
}

TEST(SeasonCalc, monthGivesTheApplicationTerm)
{
    // Months July to December give term 1 and January to June give term 2, in either
    // day.month.year or year-month-day form. An empty string or month 13 gives no term.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"01.07.2023", 1}, {"31.12.2023", 1}, {"01.01.2024", 2}, {"30.06.2024", 2},
        {"2023-11-30", 1}, {"2024-03-01", 2}, {"", std::nullopt}, {"13.13.2024", std::nullopt}};
    for (const auto& [date, term] : cases)
        EXPECT_EQ(herd::season_calc(std::string_view(date)), term) << date;
}

} // namespace
