// generate-natural, natural and contracts run as a user would, on encrypted and plain databases.
#include "db/Database.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sys/wait.h>

using namespace azotrix;

namespace {

using test::CliRun;
using test::quote;

// Runs the CLI in the default working directory; nothing here reads files the CLI writes.
CliRun cli(const std::string& arguments) { return test::runCli(arguments); }

// The parameter true means the database is made and read with --plain; false means encrypted.
class NaturalCommands : public ::testing::TestWithParam<bool> {
protected:
    // A database with the demo farm plus two deep-litter herd rows of group 1; returns the options
    // that open it.
    std::string prepare()
    {
        const bool plain = GetParam();
        path = dir.file("db.db");
        const std::string options = "--db " + quote(path) + (plain ? " --plain" : "");
        const CliRun made = cli(options + " init-db --demo");
        EXPECT_EQ(made.code, 0) << made.output;
        db::OpenOptions open;
        open.encrypted = !plain;
        auto db = db::Database::open(path, open);
        // The demo has a single farm, so min(id) picks it; its year is then read from the same
        // row.
        farm = db::toInteger(db->scalar("select min(id) from t_info"));
        year = db::toInteger(db->scalar("select id_year from t_info where id = ?1", {farm}));
        db->exec("update t_info set Ob_mix = 0 where id = ?1", {farm});
        // The demo's herd rows for that farm and year are deleted so only the two rows inserted
        // next feed the generation.
        db->exec("delete from t_obrot_stada where id_info = ?1 and id_year = ?2", {farm, year});
        // Two deep-litter rows of animal type 1 with production 50 and 30 and nitrogen 250 and
        // 180.
        db->exec("insert into t_obrot_stada (id_info, id_year, id_type_animal, gl_ob_prod_og, gl_ob_og_v_naw) "
                 "values (?1, ?2, 1, 50, 250), (?1, ?2, 1, 30, 180)",
                 {farm, year});
        return options;
    }
    std::string farmYear() const { return " --farm " + std::to_string(farm) + " --year " + std::to_string(year); }

    test::TempDir dir;
    std::string path;
    std::int64_t farm = 0;
    std::int64_t year = 0;
};

TEST_P(NaturalCommands, generateThenListShowsTheGroupEntryWithItsBalance)
{
    const std::string options = prepare();
    const CliRun generated = cli(options + " generate-natural" + farmYear());
    ASSERT_EQ(generated.code, 0) << generated.output;

    const CliRun listed = cli(options + " natural" + farmYear() + " --json");
    ASSERT_EQ(listed.code, 0) << listed.output;
    // The generated entry sums both rows: 50 + 30 = 80 and 250 + 180 = 430, and col_Azot_tn is 430
    // / 80 = 5.375 shown as 5.38.
    EXPECT_NE(listed.output.find("{\"id\": 11001, \"name\": \"Obornik z obory głębokiej (Bydło mleczne)\", "
                                 "\"col_natural\": 80, \"col_azot\": 430, \"col_Azot_tn\": 5.38"),
              std::string::npos)
        << listed.output;
    // Entry 40001 is listed as well after the generation.
    EXPECT_NE(listed.output.find("\"id\": 40001"), std::string::npos);

    const CliRun text = cli(options + " natural" + farmYear());
    EXPECT_EQ(text.code, 0);
    EXPECT_NE(text.output.find("Razem"), std::string::npos);

    const CliRun contracts = cli(options + " contracts" + farmYear() + " --json");
    EXPECT_EQ(contracts.code, 0) << contracts.output;
    // The JSON output of contracts must start with an array bracket.
    EXPECT_EQ(contracts.output.rfind("[", 0), 0u) << contracts.output;
}

TEST_P(NaturalCommands, unknownFarmOrYearFailsWithAMessage)
{
    const std::string options = prepare();
    // A farm id absent from t_info fails with a message naming the id.
    const CliRun farmMissing = cli(options + " natural --farm 999999 --year " + std::to_string(year));
    EXPECT_NE(farmMissing.code, 0);
    EXPECT_NE(farmMissing.output.find("Nie ma gospodarstwa o id 999999"), std::string::npos);
    const CliRun yearMissing = cli(options + " generate-natural --farm " + std::to_string(farm) + " --year 999999");
    EXPECT_NE(yearMissing.code, 0);
    EXPECT_NE(yearMissing.output.find("Nie ma roku gospodarczego o id 999999"), std::string::npos);
}

// The test name maps true to "plain", matching prepare, where the parameter adds --plain.
INSTANTIATE_TEST_SUITE_P(EncryptedAndPlain, NaturalCommands, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "plain" : "encrypted"; });

} // namespace
