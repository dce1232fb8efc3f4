/*
 * Exercises the contract functions against an in-memory database that holds one year, one farm and
 * three natural fertilizers with quantities 100, 40 and 0, whose balances are computed once in
 * SetUp. A contract is entered as the window would do it: contracts::newTemporaryContractId gives
 * a negative id, lines are saved under it with saveLine, saveContract moves them to the real
 * contract, and closeContractWindow ends the session. After each step the tests read the
 * fertilizer's col_p (quantity under contract) and saldo (what remains) back from t_list_natural
 * to check the balances moved.
 */
#include "contracts/Contracts.h"
#include "db/Schema.h"
#include "plan/Recalculation.h"

#include <gtest/gtest.h>

using namespace azotrix;

namespace {

constexpr std::int64_t kFarm = 1;
constexpr std::int64_t kYear = 10;

class ContractsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = db::Database::openMemory();
        db::createSchema(*db);
        // The year 2024 is what newLine turns into the sale period 01.07.2023 to 30.06.2024.
        db->exec("insert into t_year (id, year) values (?1, '2024')", {kYear});
        db->exec("insert into t_info (id, name_firm, adress_firm, id_year) values (?1, 'JAN NOWAK', 'Wola 1', ?2)",
                 {kFarm, kYear});
        addFertilizer(11003, "Obornik (Bydło)", 100, 5.38);
        addFertilizer(13003, "Gnojówka (Bydło)", 40, 2.5);
        addFertilizer(40001, "Wymieszanie nawozu z glebą", 0, 0);
        // Fills col_p and saldo for the three fertilizers; with no contract lines yet, saldo
        // equals the quantity (100, 40 and 0).
        plan::recalculateBalances(*db, kFarm, kYear);
    }

    void addFertilizer(std::int64_t id, const char* name, double quantity, double content)
    {
        db->exec("insert into t_list_natural (id, id_info, id_year, name, col_natural, col_Azot_tn, id_natural_fert) "
                 "values (?1, ?2, ?3, ?4, ?5, ?6, 11)",
                 {id, kFarm, kYear, name, quantity, content});
    }

    // The two balance columns of one fertilizer as stored in t_list_natural.
    struct Balance {
        double colP;
        double saldo;
    };
    Balance balance(std::int64_t id)
    {
        auto row = db->queryRow("select col_p, saldo from t_list_natural where id = ?1 and id_info = ?2 and id_year = ?3",
                                {id, kFarm, kYear});
        return {row->num("col_p"), row->num("saldo")};
    }

    // Returns the entry fertilizerChoices offers for the id; if it is not offered the test is
    // marked failed and an empty choice is returned so the test can go on.
    contracts::FertilizerChoice choice(std::int64_t id)
    {
        for (const auto& c : contracts::fertilizerChoices(*db, kFarm, kYear))
            if (c.id == id)
                return c;
        ADD_FAILURE() << "fertilizer " << id << " not offered";
        return {};
    }

    std::int64_t count(const char* sql) { return db::toInteger(db->scalar(sql)); }

    // A contract entered in the window: two lines on a temporary id, then saved or not.
    std::int64_t enterContract(bool save)
    {
        const auto temporary = contracts::newTemporaryContractId(*db);
        EXPECT_LT(temporary, 0);
        auto line = contracts::newLine(*db, temporary, kYear);
        contracts::applyChoice(line, choice(11003));
        line.colNaw = 30.0;
        contracts::saveLine(*db, kFarm, kYear, line);
        auto second = contracts::newLine(*db, temporary, kYear);
        contracts::applyChoice(second, choice(13003));
        contracts::saveLine(*db, kFarm, kYear, second);
        std::int64_t id = 0;
        if (save) {
            contracts::Contract c;
            c.idInfo = kFarm;
            c.idYear = kYear;
            c.nomContract = "1/2024";
            c.dataContract = "12.12.2026";
            c.nameClient = "ADAM KOWALSKI";
            id = contracts::saveContract(*db, c, temporary);
        }
        // Called in both branches; without saveContract the lines stay on the temporary id, and
        // the test without saving expects no lines left after this call.
        contracts::closeContractWindow(*db, kFarm, kYear);
        return id;
    }

    std::unique_ptr<db::Database> db;
};

TEST_F(ContractsTest, newLineCoversTheEconomicYear)
{
    const auto line = contracts::newLine(*db, -1, kYear);
    EXPECT_EQ(line.saleDataBeg, "01.07.2023");
    EXPECT_EQ(line.saleDataEnd, "30.06.2024");
}

TEST_F(ContractsTest, choosingAFertilizerProposesItsWholeBalance)
{
    auto line = contracts::newLine(*db, -1, kYear);
    contracts::applyChoice(line, choice(11003));
    EXPECT_EQ(line.idNaw, 11003);
    // The proposal is the fertilizer's whole saldo of 100 and its nitrogen content of 5.38.
    EXPECT_DOUBLE_EQ(*line.colNaw, 100);
    EXPECT_DOUBLE_EQ(*line.colN, 5.38);
}

TEST_F(ContractsTest, savingANewContractRelinksItsLinesAndMovesTheBalances)
{
    const auto id = enterContract(true);

    ASSERT_GT(id, 0);
    // After saving, no line may still point at a negative temporary id.
    EXPECT_EQ(count("select count(*) from t_contract_detail where id_contract < 0"), 0);
    const auto lines = contracts::contractLines(*db, id, kFarm, kYear);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].nawName, "Obornik (Bydło)");
    EXPECT_EQ(lines[1].saleDataBeg, "01.07.2023");
    EXPECT_DOUBLE_EQ(balance(11003).colP, 30);
    EXPECT_DOUBLE_EQ(balance(11003).saldo, 70);
    EXPECT_DOUBLE_EQ(balance(13003).colP, 40);
    EXPECT_DOUBLE_EQ(balance(13003).saldo, 0);
    EXPECT_EQ(contracts::listContracts(*db, kFarm, kYear).at(0).nameClient, "ADAM KOWALSKI");
}

TEST_F(ContractsTest, closingWithoutSavingLeavesNoLinesAndNoContract)
{
    enterContract(false);

    EXPECT_EQ(count("select count(*) from t_contract_detail"), 0);
    EXPECT_EQ(count("select count(*) from t_contract"), 0);
    EXPECT_DOUBLE_EQ(balance(11003).colP, 0);
    EXPECT_DOUBLE_EQ(balance(11003).saldo, 100);
}

TEST_F(ContractsTest, deletingAContractRemovesItsLinesAndRestoresTheBalances)
{
    const auto id = enterContract(true);

    contracts::deleteContract(*db, kFarm, kYear, id);

    EXPECT_EQ(count("select count(*) from t_contract_detail"), 0);
    EXPECT_TRUE(contracts::listContracts(*db, kFarm, kYear).empty());
    EXPECT_DOUBLE_EQ(balance(11003).colP, 0);
    EXPECT_DOUBLE_EQ(balance(11003).saldo, 100);
    EXPECT_DOUBLE_EQ(balance(13003).saldo, 40);
}

TEST_F(ContractsTest, onlyFertilizersWithAPositiveBalanceAreOffered)
{
    // After the contract 13003 has saldo 0, and 40001 had quantity 0 from the start, so only 11003
    // is left with a positive balance.
    enterContract(true); // 13003 is used up, 40001 never had any
    std::vector<std::int64_t> offered;
    for (const auto& c : contracts::fertilizerChoices(*db, kFarm, kYear))
        offered.push_back(c.id);
    EXPECT_EQ(offered, std::vector<std::int64_t>{11003});
    EXPECT_DOUBLE_EQ(choice(11003).saldo, 70);
}

TEST_F(ContractsTest, changingAndDeletingALineRecalculatesBothFertilizers)
{
    const auto id = enterContract(true);
    auto lines = contracts::contractLines(*db, id, kFarm, kYear);
    auto line = lines[0];
    // Moving the first line from 11003 to 13003 with quantity 0 returns 11003 to its full 100,
    // while 13003 stays at 0 because the second line still takes its 40.
    line.idNaw = 13003;
    line.colNaw = 0.0;
    contracts::saveLine(*db, kFarm, kYear, line);
    EXPECT_DOUBLE_EQ(balance(11003).saldo, 100);
    EXPECT_DOUBLE_EQ(balance(13003).saldo, 0);

    // Deleting the second line frees those 40, so 13003's saldo returns to 40.
    contracts::deleteLine(*db, kFarm, kYear, lines[1].id);
    EXPECT_DOUBLE_EQ(balance(13003).saldo, 40);
}

TEST_F(ContractsTest, sellerIsTheFarmItself)
{
    // The seller's name and address come from the farm's own t_info row.
    const auto s = contracts::seller(*db, kFarm);
    EXPECT_EQ(s.nameFirm, "JAN NOWAK");
    EXPECT_EQ(s.adressFirm, "Wola 1");
}

} // namespace
