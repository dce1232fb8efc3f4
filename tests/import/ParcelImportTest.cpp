/*
 * Tests the parcel import. readParcelFile reads a comma-separated file into parcel lines plus
 * problems tagged with line numbers. loadParcels writes the lines for a farm and year, merging
 * lines that share a designation into one stored parcel. It refuses to write over a year that
 * already has parcels unless replacement is requested, and replacing removes the old parcels'
 * doses and restores stock balances. checkParcelFileFarm checks the farm number in the file name.
 */
#include "ImportTestFiles.h"
#include "plan/PlanFixture.h"

#include "db/Error.h"
#include "import/ParcelImport.h"
#include "plan/Recalculation.h"

#include <gtest/gtest.h>

namespace azotrix::import {
namespace {

// A parcel-file line with the positions the import reads; the others hold filler.
std::string line(const std::string& designation, const std::string& area, const std::string& crop,
                 const std::string& cadastral)
{
    // Fields 0, 2, 3 and 10 hold designation, area, crop and cadastral number, and fields 11 and
    // 12 hold p11 and p12, which echoLine shows. That makes the 13 fields of kHeader.
    return designation + ",x," + area + "," + crop + ",,,,,,," + cadastral + ",p11,p12\r\n";
}
const std::string kHeader = "Oznaczenie,Nr,Powierzchnia,Uprawa,c4,c5,c6,c7,c8,c9,Dzialka,c11,c12\r\n";

class ParcelImportTest : public test::PlanFixture {
protected:
    void SetUp() override
    {
        PlanFixture::SetUp();
        db->exec("update t_info set code_firm = '123456781' where id = ?1", {farm});
    }
    // The default name starts with the farm number set in SetUp, followed by an underscore.
    std::string file(const std::string& body, const std::string& name = "123456781_dzialki.csv")
    {
        return test::writeFile(dir, name, body);
    }
    struct Stored {
        std::string rol_dz, nom_dz, nom_dz_2, uprawa_file;
        double pow_h_real, pow_h;
        bool operator==(const Stored&) const = default;
    };
    std::vector<Stored> stored(std::int64_t y)
    {
        std::vector<Stored> all;
        // Ordering by rol_dz lets the result compare against a fixed list.
        for (const auto& r : db->query("select * from t_plan_nawozovy where id_info = ?1 and id_year = ?2 order by rol_dz",
                                       {farm, y}))
            all.push_back({r.text("rol_dz"), r.text("nom_dz"), r.text("nom_dz_2"), r.text("uprawa_file"),
                           r.num("pow_h_real"), r.num("pow_h")});
        return all;
    }
    test::TempDir dir;
};

TEST_F(ParcelImportTest, GroupsLinesByDesignation)
{
    // The area 1,25 is quoted because the delimiter is a comma, and it is read as 1.25, while 2.5
    // uses a dot. The two A lines merge: nom_dz joins their cadastral numbers with a semicolon.
    // nom_dz_2 keeps only the part after each number's last dot, so 141201_2.0002.7/3 gives 7/3.
    const auto parcels = readParcelFile(file(kHeader + line("A", "\"1,25\"", "Pszenica ozima", "141201_2.0001.10") +
                                             line("A", "\"1,25\"", "Pszenica ozima", "141201_2.0001.11") +
                                             line("B", "2.5", test::kLakaUtf8, "141201_2.0002.7/3") + "\r\n"));
    EXPECT_TRUE(parcels.problems.empty()) << describe(parcels.problems);
    ASSERT_EQ(parcels.lines.size(), 3u); // the trailing empty line ends the file quietly
    EXPECT_EQ(echoLine(parcels.lines[0]), "A | 1,25 | Pszenica ozima | 141201_2.0001.10 | p11 | p12");

    const auto result = loadParcels(*db, farm, year, parcels.lines, false);
    EXPECT_EQ(result.inserted, 2);
    EXPECT_EQ(stored(year),
              (std::vector<Stored>{
                  {"A", "141201_2.0001.10; 141201_2.0001.11", "10, 11", "Pszenica ozima", 1.25, 1.25},
                  {"B", "141201_2.0002.7/3", "7/3", test::kLakaUtf8, 2.5, 2.5},
              }));
    const auto row = db->queryRow("select * from t_plan_nawozovy where rol_dz = 'A'");
    // Every new parcel starts with 3 or 4 in the id_kat_gleby and id_z_ columns, and with 0 in
    // id_uprawa, plon_t and id_type_plant.
    for (const auto& [column, expected] : std::vector<std::pair<const char*, int>>{
             {"id_kat_gleby", 3}, {"id_z_ph", 4}, {"id_z_P2O5", 3}, {"id_z_K2O", 3}, {"id_z_Mg", 3},
             {"id_uprawa", 0}, {"plon_t", 0}, {"id_type_plant", 0}})
        EXPECT_EQ(row->integer(column), expected) << column;
}

TEST_F(ParcelImportTest, ValuesWithQuotesAndEveryEncodingLoadUnchanged)
{
    // A double quote inside a value is data, not part of a statement.
    const std::string body = line("\"A \"\"1\"\"\"", "1", "Owies", "1.2.3");
    // Crop bytes in UTF-8 and in Windows-1250 must both come back as UTF-8, and the byte-order
    // mark is tried only with UTF-8 text. Here the designation is written unquoted, and a quote
    // inside an unquoted field stays data.
    for (const std::string& crop : {test::kLakaUtf8, test::kLakaCp1250}) {
        for (const std::string& bom : {std::string(), test::kBom}) {
            if (!bom.empty() && crop == test::kLakaCp1250)
                continue;
            const auto parcels = readParcelFile(file(bom + kHeader + line("A \"1\"", "1", crop, "1.2.3")));
            ASSERT_EQ(parcels.lines.size(), 1u);
            EXPECT_EQ(parcels.lines[0].crop, test::kLakaUtf8);
            EXPECT_EQ(parcels.lines[0].designation, "A \"1\"");
        }
    }
    // The same designation written as a quoted field with doubled quotes reads back identically,
    // and it is stored unchanged.
    const auto quoted = readParcelFile(file(kHeader + body));
    ASSERT_EQ(quoted.lines.size(), 1u);
    EXPECT_EQ(quoted.lines[0].designation, "A \"1\"");
    loadParcels(*db, farm, year, quoted.lines, false);
    EXPECT_EQ(stored(year).at(0).rol_dz, "A \"1\"");
}

TEST_F(ParcelImportTest, BadFilesListTheirProblemsAndKeepTheLinesBefore)
{
    struct Case {
        const char* name;
        std::string body;
        std::size_t linesKept;
        std::vector<std::size_t> problemLines;
    } cases[] = {
        {"short line", kHeader + line("A", "1", "O", "1.2.3") + "B,x,1\r\n" + line("C", "1", "O", "1.2.4"), 1, {3}},
        {"area not a number", kHeader + line("A", "abc", "O", "1.2.3") + line("B", "1", "O", "1.2.4"), 0, {2}},
        {"empty line in the middle", kHeader + line("A", "1", "O", "1.2.3") + "\r\n" + line("B", "1", "O", "1.2.4"), 1, {3}},
        {"header only", kHeader, 0, {2}},
        {"short header", "a,b,c\r\n" + line("A", "1", "O", "1.2.3"), 0, {1}},
        {"empty file", "", 0, {0}},
    };
    for (const auto& c : cases) {
        const auto parcels = readParcelFile(file(c.body));
        EXPECT_EQ(parcels.lines.size(), c.linesKept) << c.name;
        std::vector<std::size_t> lines;
        for (const auto& p : parcels.problems)
            lines.push_back(p.line);
        EXPECT_EQ(lines, c.problemLines) << c.name << "\n" << describe(parcels.problems);
    }
    EXPECT_FALSE(readParcelFile(dir.file("missing.csv")).problems.empty());
}

TEST_F(ParcelImportTest, LfOnlyFileReadsLineByLine)
{
    std::string body = kHeader + line("A", "1", "O", "1.2.3") + line("B", "2", "O", "1.2.4");
    // Removing every CR leaves LF-only breaks, which must still give one line per parcel and no
    // problems.
    std::erase(body, '\r');
    const auto parcels = readParcelFile(file(body));
    EXPECT_TRUE(parcels.problems.empty()) << describe(parcels.problems);
    EXPECT_EQ(parcels.lines.size(), 2u);
}

TEST_F(ParcelImportTest, FileOfAnotherFarmIsRefused)
{
    EXPECT_NO_THROW(checkParcelFileFarm(*db, farm, "/x/123456781_2025.csv"));
    // The name must begin with the farm's number, so another number or only eight of its digits is
    // refused. The number in a directory does not count.
    for (const char* path : {"/x/987654321_2025.csv", "/x/12345678.csv", "/123456781/2025.csv"}) {
        try {
            checkParcelFileFarm(*db, farm, path);
            ADD_FAILURE() << path;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), kWrongFarmMessage) << path;
        }
    }
}

TEST_F(ParcelImportTest, ReplaceRemovesTheYearsParcelsWithTheirDosesAndBalances)
{
    natural(1103, {{"name", "Obornik"}, {"col_natural", 100.0}});
    const auto mineralId = mineral({{"Name", "Saletra"}, {"N", 34.0}, {"col", 500.0}});
    const auto old = parcel({{"rol_dz", "OLD"}, {"pow_h", 2.0}, {"pow_h_real", 2.0}});
    insert("t_plan_nawozovy_natural_detail",
           {{"id_plan_nawozovy", old}, {"id_naw_natural", 1103}, {"col_naw_natur_tn", 10.0}, {"id_term", 2}});
    insert("t_plan_nawozovy_mineral_detail",
           {{"id_plan_nawozovy", old}, {"id_naw_mineral", mineralId}, {"col_naw_mineral_tn_ga", 100.0}});
    // This parcel belongs to the previous year, and replacement must leave it alone.
    const auto otherYear = insert("t_plan_nawozovy", {{"id_info", farm}, {"id_year", prevYear}, {"rol_dz", "PREV"}});
    plan::recalculateBalances(*db, farm, year);
    // The balances 80 and 300 agree with 100 − 10 × 2 and 500 − 100 × 2 for the 2 ha parcel.
    ASSERT_DOUBLE_EQ(num("t_list_natural", "saldo", 1103), 80);
    ASSERT_DOUBLE_EQ(num("t_list_mineral_nitr_fert", "saldo", mineralId), 300);

    const auto lines = readParcelFile(file(kHeader + line("N", "1", "O", "1.2.3"))).lines;
    try {
        // Without replace, loadParcels throws the question text and changes nothing.
        loadParcels(*db, farm, year, lines, false);
        FAIL() << "loaded over existing parcels";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), kReplaceParcelsQuestion);
    }
    EXPECT_EQ(stored(year).size(), 1u); // declined: unchanged

    // With replace, the old parcel and its natural and mineral detail rows go. The stocks return
    // to the full 100 and 500.
    const auto result = loadParcels(*db, farm, year, lines, true);
    EXPECT_EQ(result.removed, 1);
    EXPECT_EQ(stored(year).at(0).rol_dz, "N");
    EXPECT_EQ(stored(year).size(), 1u);
    EXPECT_EQ(db::toInteger(db->scalar("select count(*) from t_plan_nawozovy where id = ?1", {otherYear})), 1);
    EXPECT_EQ(db::toInteger(db->scalar("select count(*) from t_plan_nawozovy_natural_detail where id_plan_nawozovy = ?1", {old})), 0);
    EXPECT_EQ(db::toInteger(db->scalar("select count(*) from t_plan_nawozovy_mineral_detail where id_plan_nawozovy = ?1", {old})), 0);
    EXPECT_DOUBLE_EQ(num("t_list_natural", "saldo", 1103), 100);
    EXPECT_DOUBLE_EQ(num("t_list_mineral_nitr_fert", "saldo", mineralId), 500);
}

} // namespace
} // namespace azotrix::import
