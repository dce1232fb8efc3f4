// Runs the built azotrix-cli import commands against the demo database: refused files change
// nothing, accepted ones load, the territorial log alone goes to stdout.
#include "support/TestDatabase.h"

#include "db/Database.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace azotrix;

namespace {

// SetUp makes a demo database and reads its single farm; farmYear ends with a space so a further
// option can follow it, and code is the farm's code_firm, which the import file names carry so the
// CLI can match them to the farm.
class ImportCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.file("db.db");
        db = "--db " + test::quote(path) + " ";
        ASSERT_EQ(test::runCli(db + "init-db --demo").code, 0);
        // Opened with default options, matching init-db run without --plain.
        auto database = db::Database::open(path);
        const auto farm = database->queryRow("SELECT id, id_year, code_firm FROM t_info");
        farmYear = "--farm " + farm->text("id") + " --year " + farm->text("id_year") + " ";
        code = farm->text("code_firm");
    }
    // Binary mode keeps the CRLF line ends as written; the returned path is already quoted for the
    // shell command line.
    std::string write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir.file(name), std::ios::binary) << bytes;
        return test::quote(dir.file(name));
    }
    // The plan rows and register entries of the database, as one text to compare before and after.
    std::string snapshot()
    {
        auto database = db::Database::open(path);
        std::string text;
        // In SQLite a NULL operand makes the whole || expression NULL, so ifnull turns missing
        // values into empty text and the row still shows up in the snapshot.
        for (const char* sql : {"select id || rol_dz || ifnull(pow_h, '') t from t_plan_nawozovy order by id",
                                "select id || id_plan_nawozovy || ifnull(col_naw_natur_tn, '') t from "
                                "t_plan_nawozovy_natural_detail order by id",
                                "select id || ifnull(saldo, '') t from t_list_natural order by id_1",
                                "select count(*) t from t_Gmina"})
            for (const auto& row : database->query(sql))
                text += row.text("t") + "\n";
        return text;
    }
    test::CliRun run(const std::string& arguments) { return test::runCli(db + arguments); }

    test::TempDir dir;
    std::string path, db, farmYear, code;
};

// Thirteen header columns; the data line gives parcel N1 with area "1,5" quoted because of its
// decimal comma, which the plan later shows as 1.5.
const std::string kParcelHeader = "a,b,c,d,e,f,g,h,i,j,k,l,m\r\n";
const std::string kParcelLine = "N1,x,\"1,5\",Owies,,,,,,,1.2.10,p,q\r\n";

TEST_F(ImportCommands, RefusedParcelFilesLeaveTheDatabaseAsItWas)
{
    const std::string before = snapshot();
    struct Case {
        const char* name;
        std::string arguments;
        int code;
        const char* message;
    } cases[] = {
        {"another farm", "--replace " + write("999999999_d.csv", kParcelHeader + kParcelLine), 2,
         "Uwaga! Numer identyfikacyjny nie pasuje."},
        {"unreadable", "--replace " + write(code + "_short.csv", kParcelHeader + "N1,x\r\n"), 1, "Błąd odczytu z pliku!"},
        {"missing", "--replace " + test::quote(dir.file(code + "_none.csv")), 1, "Błąd odczytu z pliku!"},
        {"existing parcels without --replace", write(code + "_d.csv", kParcelHeader + kParcelLine), 2,
         "Baza danych zawiera już dane o obiektach."},
    };
    // Every refused case must leave the snapshot exactly as it was before the first attempt.
    for (const auto& c : cases) {
        const auto result = run("import-parcels " + farmYear + c.arguments);
        EXPECT_EQ(result.code, c.code) << c.name << "\n" << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << c.name << "\n" << result.output;
        EXPECT_EQ(snapshot(), before) << c.name;
    }
    // The same file that was refused without --replace loads once --replace is given.
    const auto loaded = run("import-parcels " + farmYear + "--replace " + write(code + "_d.csv", kParcelHeader + kParcelLine));
    ASSERT_EQ(loaded.code, 0) << loaded.output;
    const auto plan = run("plan " + farmYear + "--json");
    EXPECT_NE(plan.output.find("\"rol_dz\": \"N1\""), std::string::npos) << plan.output;
    EXPECT_NE(plan.output.find("\"pow_h\": 1.5"), std::string::npos) << plan.output;
}

TEST_F(ImportCommands, PracticeLoadsOneKindWithTheGivenFertilizer)
{
    // Parcel N1 is loaded first so the practice rows below have a parcel to match; the exit code
    // of this run is not checked.
    run("import-parcels " + farmYear + "--replace " + write(code + "_d.csv", kParcelHeader + kParcelLine));
    auto database = db::Database::open(path);
    // Picks any natural fertilizer whose id_group_ob_przed is 4 or 5 to pass as the --fertilizer
    // id for --kind liquid.
    const auto liquid = database->queryRow("select id from t_list_natural where id_group_ob_przed in (4, 5) limit 1");
    ASSERT_TRUE(liquid);
    // A header of fifteen numbered columns and two rows for parcel N1 that differ in the columns
    // holding a date and the term number (1 and 2).
    const std::string body = "0;1;2;3;4;5;6;7;8;9;10;11;12;13;14\r\n"
                             "a;b;c;N1;e;f;g;h;i;j;;l;1;15.03.2027;Owies\r\n"
                             "a;b;c;N1;e;f;g;h;i;j;15.09.2026;l;2;;Owies\r\n";
    const std::string file = write("praktyka__" + code + ".csv", body);
    const std::string options = "--kind liquid --fertilizer " + liquid->text("id") + " --dose 12,5 ";
    // The same rows in a file named after another farm number are refused with code 2.
    EXPECT_EQ(run("import-practice " + farmYear + options + write("praktyka__999999999.csv", body)).code, 2);
    const auto loaded = run("import-practice " + farmYear + options + file);
    ASSERT_EQ(loaded.code, 0) << loaded.output;
    // Only one detail row is expected: the dose "12,5" stored as 12.5, term 2 and the date
    // 15.03.2027.
    EXPECT_EQ(database->scalar("select group_concat(col_naw_natur_tn || '/' || id_term || '/' || data_add_natural) "
                               "from t_plan_nawozovy_natural_detail"),
              db::Value(std::string("12.5/2/15.03.2027")));
}

TEST_F(ImportCommands, HerdFromTheAnimalRegister)
{
    // Builds an animal register CSV named after the given number, with one cattle row and a
    // closing "Razem" total line.
    const auto file = [&](const std::string& number) {
        return write(number + ".csv", "lp;nr;zwierze;gatunek;przybycie;wyjscie;plec;rasa;urodzenie\r\n"
                                      "1;" + number + ";PL1;bydło;2016-01-01;;XX;LM;2015-01-01\r\nRazem;1\r\n");
    };
    // Summarises the herd table as id_type_animal/stan_na_kon pairs ordered by animal type, to
    // compare before and after.
    auto herd = [&] {
        auto database = db::Database::open(path);
        std::string text;
        for (const auto& row : database->query("select id_type_animal || '/' || stan_na_kon t from t_obrot_stada "
                                               "order by id_type_animal"))
            text += row.text("t") + " ";
        return text;
    };
    const std::string before = herd();
    // A register from another farm number is refused even with --replace.
    const auto other = run("import-herd " + farmYear + "--replace " + file("999999999"));
    EXPECT_NE(other.code, 0);
    EXPECT_NE(other.output.find("Importowane dane dotyczą innego gospodarstwa. Sprawdź poprawność numeru "
                                "identyfikacyjnego gospodarstwa."),
              std::string::npos)
        << other.output;
    // Without --replace the import is refused with code 2 because the demo already has herd rows.
    const auto refused = run("import-herd " + farmYear + file(code));
    EXPECT_EQ(refused.code, 2);
    EXPECT_NE(refused.output.find("Baza danych zawiera już dane o obiektach."), std::string::npos);
    EXPECT_EQ(herd(), before);

    const auto loaded = run("import-herd " + farmYear + "--period marca --move 104:3 --replace " + file(code));
    ASSERT_EQ(loaded.code, 0) << loaded.output;
    // With --period marca and --move 104:3 the herd becomes a single row: animal type 3 with
    // stan_na_kon 1.
    EXPECT_EQ(herd(), "3/1 ");
    // The same file with --move 104:5 is refused with code 2.
    EXPECT_EQ(run("import-herd " + farmYear + "--move 104:5 --replace " + file(code)).code, 2);
}

TEST_F(ImportCommands, TerytLogAloneOnStdout)
{
    // A TERC file with one commune row and a trailing blank line.
    const std::string file = write("TERC.csv", "WOJ;POW;GMI;RODZ;NAZWA;NAZWA_DOD;STAN_NA\r\n"
                                               "02;01;77;2;Kowale;gmina wiejska;2025-01-01\r\n\r\n");
    const std::string before = snapshot();
    // Without --yes the command asks for confirmation, exits with 2 and changes nothing.
    const auto declined = run("import-teryt " + file);
    EXPECT_EQ(declined.code, 2);
    EXPECT_NE(declined.output.find("Czy na pewno chcesz zaktualizować informacje o lokalizacji?"), std::string::npos);
    EXPECT_EQ(snapshot(), before);

    // stderr is sent to /dev/null, and the trailing # makes the shell treat anything placed after
    // the arguments as a comment, so only stdout is compared.
    const auto stdoutOnly = run("import-teryt --yes " + file + " 2>/dev/null #");
    ASSERT_EQ(stdoutOnly.code, 0) << stdoutOnly.output;
    // The file has no voivodeship or county rows, so those catalogues report 0 and no changes,
    // while the one commune row is added.
    EXPECT_EQ(stdoutOnly.output, "Plik przesłany!\n\n\n"
                                 "Sprawdzanie aktualności katalogu „Województwa”\nLiczba Województw: 0\nKontrola zgodności...\n"
                                 "W spisie Województw nie zaszły żadne zmiany!\n----------------------------------------------\n"
                                 "Sprawdzanie aktualności katalogu „Powiaty”\nLiczba Powiatów: 0\nKontrola zgodności...\n"
                                 "W spisie Powiatów nie zaszły żadne zmiany!\n----------------------------------------------\n"
                                 "Sprawdzanie aktualności katalogu „Gminy”\nLiczba Gmin: 1\nKontrola zgodności...\n"
                                 "Dodano gmina \"Kowale wiejska\"\n----------------------------------------------\n");
    // A missing file fails even when the confirmation is given with --yes.
    EXPECT_NE(test::runCli(db + "import-teryt --yes " + test::quote(dir.file("none.csv"))).code, 0);
}

} // namespace
