/*
 * Exercises the TERYT TERC import against a catalogue database whose voivodeship, county and
 * commune tables are emptied before each test. The run helper writes a CSV body into a temporary
 * directory and reads it with readTerytFile. It passes the result first to logReading and then to
 * updateTerritorialUnits, and returns every line both emitted, in order. The tests check how names
 * are compared and rebuilt, that a repeated or header-only import changes nothing, that reading
 * stops at the first bad line, and that the published file imports in full.
 */
#include "ImportTestFiles.h"

#include "import/TerytImport.h"

#include <gtest/gtest.h>

namespace azotrix::import {
namespace {

using Lines = std::vector<std::string>;

// Column header of a TERC file, ending in CRLF like the data lines; a body of only this line is
// the header-only case.
const std::string kHeader = "WOJ;POW;GMI;RODZ;NAZWA;NAZWA_DOD;STAN_NA\r\n";
// Separator the update writes after each of the three levels, compared character for character.
const std::string kDashes = "----------------------------------------------";

// A database whose territorial catalogues hold only the rows a test puts there.
class TerytImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = test::catalogueDatabase();
        // Emptying the three tables makes every count, addition and ordering in the expectations
        // come from the test's own inserts.
        db->execScript("delete from t_Woj; delete from t_Pow; delete from t_Gmina;");
    }
    Lines run(const std::string& body)
    {
        const auto file = readTerytFile(test::writeFile(dir, "TERC.csv", body));
        Lines log;
        const auto add = [&log](const std::string& line) { log.push_back(line); };
        // logReading runs first, so its lines lead the log; for the bodies with data lines it adds
        // none, while a header-only file gives "Plik przesłany!" and two empty lines.
        logReading(file, add);
        updateTerritorialUnits(*db, file, add);
        return log;
    }
    Lines column(const std::string& sql)
    {
        // Each query must alias its single value as v; values come back as text in the query's
        // order.
        Lines values;
        for (const auto& row : db->query(sql))
            values.push_back(row.text("v"));
        return values;
    }
    std::unique_ptr<db::Database> db;
    test::TempDir dir;
};

TEST_F(TerytImportTest, RenamesAddsAndLogsEachLevel)
{
    // County and commune rows hold the file's zero-padded codes as integers, so the file's 02
    // matches code_woj 2; the commune with codes 2,1,1 and kind 1 already exists under another
    // name.
    db->execScript("insert into t_Woj (name_woj, code_woj) values ('łódzkie', 10), ('mazowieckie', 14);"
                   "insert into t_Pow (name, code_woj, code_pow) values ('bolesławiecki', 2, 1), ('stary', 2, 2);"
                   "insert into t_Gmina (name, code_woj, code_pow, code_gmina, code_gmina2) "
                   "values ('Stara nazwa miejska', 2, 1, 1, 1);");
    // Eleven data lines: three voivodeships, two counties and six communes, where the fourth
    // column is the commune kind and Kowale appears under kinds 2, 3 and 5.
    const auto log = run(kHeader +
                         "10;;;;ŁÓDZKIE;województwo;2025-01-01\r\n"
                         "14;;;;MAZOWIECKIE;województwo;2025-01-01\r\n"
                         "02;;;;DOLNOŚLĄSKIE;województwo;2025-01-01\r\n"
                         "02;01;;;BOLESŁAWIECKI;powiat;2025-01-01\r\n"
                         "02;02;;;nowy;powiat;2025-01-01\r\n"
                         "02;01;01;1;Bolesławiec;gmina miejska;2025-01-01\r\n"
                         "02;01;05;2;Kowale;gmina wiejska;2025-01-01\r\n"
                         "02;01;06;3;Kowale;gmina miejsko-wiejska;2025-01-01\r\n"
                         "02;01;07;1;Warszawa;gmina miejska;2025-01-01\r\n"
                         "02;01;08;8;Mokotów;dzielnica;2025-01-01\r\n"
                         "02;01;06;5;Kowale;obszar wiejski;2025-01-01\r\n");
    EXPECT_EQ(log, (Lines{
                       "Sprawdzanie aktualności katalogu „Województwa”",
                       "Liczba Województw: 3",
                       "Kontrola zgodności...",
                       // Only a..z are folded: ł and Ł differ.
                       "Zastąpienie województwa \"łódzkie\" przez \"ŁÓDZKIE\"",
                       "Dodano województwo \"DOLNOŚLĄSKIE\"",
                       kDashes,
                       "Sprawdzanie aktualności katalogu „Powiaty”",
                       "Liczba Powiatów: 2",
                       "Kontrola zgodności...",
                       // All letters are folded: bolesławiecki stays.
                       "Zastąpienie powiatu \"stary\" przez \"nowy\"",
                       kDashes,
                       "Sprawdzanie aktualności katalogu „Gminy”",
                       "Liczba Gmin: 6",
                       "Kontrola zgodności...",
                       "Dodano gmina \"Kowale wiejska\"",
                       "Dodano gmina \"Kowale \"",
                       "Dodano gmina \"Warszawa miejska\"",
                       "Dodano gmina \"Mokotów miejska\"", // kind 8 takes the last added commune's word
                       "Dodano gmina \"Kowale obszar wiejski\"",
                       kDashes,
                   }));
    // mazowieckie differs from MAZOWIECKIE only in ASCII letters, so it stays, while code 10 now
    // holds ŁÓDZKIE.
    EXPECT_EQ(column("select name_woj v from t_Woj order by code_woj"), (Lines{"DOLNOŚLĄSKIE", "ŁÓDZKIE", "mazowieckie"}));
    EXPECT_EQ(column("select name v from t_Pow order by code_pow"), (Lines{"bolesławiecki", "nowy"}));
    // The commune 2111 keeps its old name and null dates, since the file line with the same codes
    // logged no change. Each added commune gets date_beg 01.03 and date_end 25.10, and its name
    // gets a word by kind: wiejska for kind 2, miejska for kinds 1 and 8, nothing after the space
    // for kind 3, and its NAZWA_DOD for kind 5.
    EXPECT_EQ(column("select name || '|' || code_woj || code_pow || code_gmina || code_gmina2 || '|' || ifnull(date_beg, '') || '-' || "
                     "ifnull(date_end, '') v from t_Gmina order by id"),
              (Lines{"Stara nazwa miejska|2111|-", "Kowale wiejska|2152|01.03-25.10", "Kowale |2163|01.03-25.10",
                     "Warszawa miejska|2171|01.03-25.10", "Mokotów miejska|2188|01.03-25.10",
                     "Kowale obszar wiejski|2165|01.03-25.10"}));
}

TEST_F(TerytImportTest, SecondRunAndHeaderOnlyFileChangeNothing)
{
    const std::string body = kHeader + "02;;;;DOLNOŚLĄSKIE;województwo;x\r\n02;01;;;bolesławiecki;powiat;x\r\n"
                                       "02;01;01;1;Bolesławiec;gmina miejska;x\r\n";
    const Lines unchanged = {"Sprawdzanie aktualności katalogu „Województwa”", "Liczba Województw: 1",
                             "Kontrola zgodności...", "W spisie Województw nie zaszły żadne zmiany!", kDashes,
                             "Sprawdzanie aktualności katalogu „Powiaty”", "Liczba Powiatów: 1",
                             "Kontrola zgodności...", "W spisie Powiatów nie zaszły żadne zmiany!", kDashes,
                             "Sprawdzanie aktualności katalogu „Gminy”", "Liczba Gmin: 1",
                             "Kontrola zgodności...", "W spisie Gmin nie zaszły żadne zmiany!", kDashes};
    // The first run on empty tables logs one addition in place of each level's no-change line, so
    // its length equals the unchanged log's 15.
    EXPECT_EQ(run(body).size(), 15u); // three additions
    // A second run of the same body finds every unit already stored.
    EXPECT_EQ(run(body), unchanged);

    Lines headerOnly = {"Plik przesłany!", "", ""};
    for (const auto& line : unchanged)
        headerOnly.push_back(line.starts_with("Liczba") ? line.substr(0, line.find(": ") + 2) + "0" : line);
    EXPECT_EQ(run(kHeader), headerOnly);
}

TEST_F(TerytImportTest, ReadingStopsAtTheFirstUnreadableLine)
{
    const auto file = readTerytFile(test::writeFile(
        dir, "t.csv", kHeader + "02;;;;A;w;x\r\n02;01;;\r\n02;02;;;B;p;x\r\n"));
    EXPECT_EQ(file.lines.size(), 1u);
    ASSERT_EQ(file.problems.size(), 1u);
    EXPECT_EQ(file.problems[0].line, 3u);
}

TEST_F(TerytImportTest, OfficialFiles)
{
    const std::string dataDir = test::sourceDir() + "/data/teryt/";
    const auto published2025 = readTerytFile(dataDir + "TERC_2025-01-01.csv");
    ASSERT_TRUE(published2025.unitInHeader); // published without a header line
    EXPECT_EQ(published2025.unitInHeader->nazwa, "DOLNOŚLĄSKIE");
    EXPECT_EQ(published2025.lines.size(), 4347u);
    EXPECT_EQ(published2025.lines.back().nazwa, "Świnoujście");

    Lines log;
    // Only the update runs here, so log[1] is the voivodeship count line.
    updateTerritorialUnits(*db, published2025, [&log](const std::string& l) { log.push_back(l); });
    EXPECT_EQ(log[1], "Liczba Województw: 15");
    EXPECT_EQ(db::toInteger(db->scalar("select count(*) from t_Gmina")), 3952);
    // The three Nowogrodziec rows share one commune code and are ordered by code_gmina2, the kind;
    // the name with a trailing space is the one that gets no kind word.
    EXPECT_EQ(column("select name v from t_Gmina where code_woj = 2 and code_pow = 1 order by code_gmina, code_gmina2"),
              (Lines{"Bolesławiec miejska", "Bolesławiec wiejska", "Gromadka wiejska", "Nowogrodziec ", "Nowogrodziec miasto",
                     "Nowogrodziec obszar wiejski", "Osiecznica wiejska", "Warta Bolesławiecka wiejska"}));

    Lines second;
    // Updating again from the same parsed file must report no change at any of the three levels.
    updateTerritorialUnits(*db, published2025, [&second](const std::string& l) { second.push_back(l); });
    for (const char* unchanged : {"W spisie Województw nie zaszły żadne zmiany!", "W spisie Powiatów nie zaszły żadne zmiany!",
                                  "W spisie Gmin nie zaszły żadne zmiany!"})
        EXPECT_NE(std::find(second.begin(), second.end(), unchanged), second.end()) << unchanged;
}

} // namespace
} // namespace azotrix::import
