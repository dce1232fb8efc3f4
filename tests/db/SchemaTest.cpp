/*
 * Checks the schema builder and the catalogue loader. Version strings compare field by field as
 * numbers. createSchema must yield every declared table and column, the defaults new rows rely on,
 * no stored lookup columns, and a fixed column order for the staging and storage tables.
 * createSchemaAt rebuilds older layouts. The catalogue tests load the reference files and check
 * row counts, value types, corrected rows, territorial units and the CSV reader that feeds them.
 */
#include "db/Catalogue.h"
#include "db/Error.h"
#include "db/Schema.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace azotrix;
using namespace azotrix::db;

namespace {

// A fresh in-memory database with the current schema and no catalogue rows.
std::unique_ptr<Database> emptySchema()
{
    auto db = Database::openMemory();
    createSchema(*db);
    return db;
}

TEST(Schema, versionsCompareAsNumbers)
{
    // Fields compare as numbers, not text: 4 < 14, although "4" > "14" as strings.
    EXPECT_LT(compareVersions("1.8.4", "1.8.14"), 0);
    // A version that is a prefix of another sorts first, so 1.5 comes before 1.5.1.
    EXPECT_LT(compareVersions("1.5", "1.5.1"), 0);
    EXPECT_LT(compareVersions("1.7.3", "1.8.0"), 0);
    EXPECT_EQ(compareVersions("1.8.14", "1.8.14"), 0);
    // The first differing field decides, whatever the lengths: 11 > 8.
    EXPECT_GT(compareVersions("1.11.1.0", "1.8.14"), 0);
}

TEST(Schema, everyDeclaredTableAndColumnExists)
{
    auto db = emptySchema();
    const auto tables = schemaTables();
    // There are 39 declared tables, so adding or dropping one must update this count.
    EXPECT_EQ(tables.size(), 39u);
    for (const auto& table : tables) {
        ASSERT_TRUE(db->tableExists(table)) << table;
        for (const auto& column : schemaColumns(table))
            EXPECT_TRUE(db->columnExists(table, column)) << table << "." << column;
    }
    // createSchema writes a single t_options row carrying the current version.
    EXPECT_EQ(db->scalar("SELECT prog_ver FROM t_options"), Value(std::string("1.8.14")));
    EXPECT_EQ(toInteger(db->scalar("SELECT count(*) FROM t_options")), 1);
}

TEST(Schema, lookupColumnsAreNotStored)
{
    auto db = emptySchema();
    // These names are produced by joins at read time, as the lookup test below does for Woj_name,
    // so the schema must not hold them as columns.
    for (const auto& [table, column] : std::vector<std::pair<std::string, std::string>>{
             {"t_info", "Woj_name"}, {"t_info", "year"}, {"t_obrot_stada", "type_animal_name"},
             {"t_plan_nawozovy", "uprawa"}, {"t_contract_detail", "naw_name"}, {"t_contract", "name_firm"}})
        EXPECT_FALSE(db->columnExists(table, column)) << table << "." << column;
}

// A new row written with only the columns a screen fills reads the defaults the rules rely on.
TEST(Schema, newRowsReadTheirDefaults)
{
    auto db = emptySchema();
    // Only the columns a screen fills are given; chk_visible and p_os come from defaults.
    db->exec("INSERT INTO t_info (code_firm, name_firm, id_year) VALUES ('123456789', 'Kowalski', 14)");
    auto farm = db->queryRow("SELECT chk_visible, p_os FROM t_info");
    EXPECT_EQ(farm->at("chk_visible"), Value(std::int64_t{1}));
    EXPECT_EQ(farm->at("p_os"), Value(std::int64_t{0}));

    // The explicit id lets this row in; the same insert without an id is refused in
    // naturalListRowNeedsAKindCode.
    db->exec("INSERT INTO t_list_natural (id, id_info, id_year, name) VALUES (11001, 1, 14, 'Obornik')");
    auto natural = db->queryRow("SELECT chk_zakup, chk_add, id_term, id_type, col_CaO FROM t_list_natural");
    for (const char* column : {"chk_zakup", "chk_add", "id_term", "id_type", "col_CaO"}) {
        EXPECT_FALSE(natural->isNull(column)) << column;
        // Each default must be a stored 0, not NULL. num would read NULL as 0 too, so isNull is
        // what tells them apart.
        EXPECT_EQ(natural->num(column), 0) << column;
    }

    db->exec("INSERT INTO t_plita_obornika (id_info, id_year) VALUES (1, 14)");
    auto storage = db->queryRow("SELECT * FROM t_plita_obornika");
    std::vector<std::string> results;
    // The result columns X1_1 to X1_15, followed by X_16 to X_18, must all default to 0.
    for (int i = 1; i <= 15; ++i)
        results.push_back("X1_" + std::to_string(i));
    results.insert(results.end(), {"X_16", "X_17", "X_18"});
    for (const auto& column : results) {
        EXPECT_FALSE(storage->isNull(column)) << column;
        EXPECT_EQ(storage->num(column), 0.0) << column;
    }

    db->exec("INSERT INTO t_obrot_stada (id_info, id_year, id_type_animal) VALUES (1, 14, 2)");
    auto herd = db->queryRow("SELECT w_og, w_op, w_opg, w_bz, w_so FROM t_obrot_stada");
    // Compared as Value, so these defaults must be stored as integer 0, not as real.
    for (const char* column : {"w_og", "w_op", "w_opg", "w_bz", "w_so"})
        EXPECT_EQ(herd->at(column), Value(std::int64_t{0})) << column;

    db->exec("INSERT INTO t_list_mineral_nitr_fert (id_info, id_year, Name, N) VALUES (1, 14, 'Mocznik', 46)");
    // The CaO default is the real 0.0, in the farm list and in the reference list alike.
    EXPECT_EQ(db->scalar("SELECT CaO FROM t_list_mineral_nitr_fert"), Value(0.0));
    db->exec("INSERT INTO t_list_mineral_sprav (Name, N) VALUES ('Własny', 10)");
    EXPECT_EQ(db->scalar("SELECT CaO FROM t_list_mineral_sprav"), Value(0.0));

    db->exec("INSERT INTO t_plan_nawozovy (id_info, id_year, rol_dz) VALUES (1, 14, 'A')");
    auto parcel = db->queryRow("SELECT rn_p_P2O5, rn_p_K2O, rn_p_Mg, rn_p_CaO FROM t_plan_nawozovy");
    for (const char* column : {"rn_p_P2O5", "rn_p_K2O", "rn_p_Mg", "rn_p_CaO"})
        EXPECT_EQ(parcel->at(column), Value(0.0)) << column;

    db->exec("INSERT INTO t_type_animal (id, name) VALUES (500, 'Nowy')");
    // New animal types default coef_plita_calc to 1.0 rather than 0.
    EXPECT_EQ(toNumber(db->scalar("SELECT coef_plita_calc FROM t_type_animal WHERE id = 500")), 1.0);
    db->exec("INSERT INTO t_list_natural_sprav (id, name) VALUES (90001, 'Własny')");
    auto sprav = db->queryRow("SELECT Ca, El_1, El_2, El_3 FROM t_list_natural_sprav");
    for (const char* column : {"Ca", "El_1", "El_2", "El_3"})
        EXPECT_EQ(sprav->num(column), 0.0) << column;
}

// The staging and storage tables are addressed by position by the imports and forms of old
// databases, so their column order is part of the layout.
TEST(Schema, stagingAndStorageTablesKeepTheirColumnOrder)
{
    auto db = emptySchema();
    // Column names in declared order, read from table_info.
    const auto columns = [&](const std::string& table) {
        std::vector<std::string> names;
        for (const auto& row : db->query("PRAGMA table_info(" + table + ")"))
            names.push_back(row.text("name"));
        return names;
    };
    EXPECT_EQ(columns("t_load_csv"),
              (std::vector<std::string>{"WOJ", "POW", "GMI", "RODZ", "NAZWA", "NAZWA_DOD", "STAN_NA"}));
    const auto storage = columns("t_plita_obornika");
    // 51 columns in eight groups; the indexes below mark where groups start.
    ASSERT_EQ(storage.size(), 1u + 10 + 10 + 5 + 2 + 5 + 15 + 3);
    EXPECT_EQ(storage.front(), "id");
    // After id and the first ten columns, index 11 is G1.
    EXPECT_EQ(storage[11], "G1");
    // 1 + 10 + 10 + 5 = 26, so id_info opens the two-column group.
    EXPECT_EQ(storage[26], "id_info");
    // 26 + 2 + 5 = 33, so X1_1 opens the fifteen result columns, and the three X_ columns close
    // the table.
    EXPECT_EQ(storage[33], "X1_1");
    EXPECT_EQ(storage.back(), "X_18");
}

TEST(Schema, naturalListRowNeedsAKindCode)
{
    auto db = emptySchema();
    // Without an explicit id the insert throws, while the same insert with an id passes in
    // newRowsReadTheirDefaults.
    EXPECT_THROW(db->exec("INSERT INTO t_list_natural (id_info, id_year, name) VALUES (1, 14, 'x')"), Error);
}

TEST(Schema, lookupsOfMissingKeysGiveEmptyValues)
{
    auto db = test::catalogueDatabase();
    // The test relies on id_woj 99 matching no t_Woj row.
    db->exec("INSERT INTO t_info (code_firm, name_firm, id_woj, id_year) VALUES ('1', 'A', 99, 14)");
    // ifnull turns the NULL of the unmatched LEFT JOIN into empty text.
    auto farm = db->queryRow(
        "SELECT i.name_firm, ifnull(w.name_woj, '') AS Woj_name FROM t_info i "
        "LEFT JOIN t_Woj w ON w.code_woj = i.id_woj");
    ASSERT_TRUE(farm);
    EXPECT_EQ(farm->text("Woj_name"), "");
    db->exec("INSERT INTO t_plan_nawozovy (id_info, id_year, id_uprawa) VALUES (1, 14, 9999)");
    auto parcel = db->queryRow(
        "SELECT p.id, c.uprawa FROM t_plan_nawozovy p LEFT JOIN t_culture c ON c.id = p.id_uprawa");
    ASSERT_TRUE(parcel);
    // There is no ifnull here; the NULL from the unmatched crop reads as empty text through
    // text().
    EXPECT_EQ(parcel->text("uprawa"), "");
}

// The older layouts rebuilt from the markers of the schema file, used by the upgrade tests.
TEST(Schema, olderLayoutsLackTheLaterTablesAndColumns)
{
    auto old = Database::openMemory();
    // createSchemaAt builds the layout as it stood at the given version and stores that version in
    // t_options.
    createSchemaAt(*old, "1.5");
    EXPECT_FALSE(old->tableExists("t_plita_obornika"));
    EXPECT_FALSE(old->tableExists("t_natural_calc_hl"));
    EXPECT_FALSE(old->tableExists("t_load_csv"));
    EXPECT_FALSE(old->columnExists("t_type_animal", "coef_plita_calc"));
    EXPECT_FALSE(old->columnExists("t_type_animal", "w_og"));
    EXPECT_FALSE(old->columnExists("t_info", "p_os"));
    // name_gmina is present in the 1.5 layout.
    EXPECT_TRUE(old->columnExists("t_info", "name_gmina"));
    EXPECT_EQ(toText(old->scalar("SELECT prog_ver FROM t_options")), "1.5");

    auto mid = Database::openMemory();
    createSchemaAt(*mid, "1.8.4");
    EXPECT_TRUE(mid->tableExists("t_plita_obornika"));
    // 1.8.4 already has the storage table but not its X_16 column.
    EXPECT_FALSE(mid->columnExists("t_plita_obornika", "X_16"));
    EXPECT_TRUE(mid->columnExists("t_list_natural", "col_CaO"));
    EXPECT_FALSE(mid->columnExists("t_list_natural", "id_term"));
    EXPECT_FALSE(mid->columnExists("t_obrot_stada", "w_og"));
}

TEST(Catalogue, rowCountsMatchTheFiles)
{
    auto db = test::catalogueDatabase();
    const auto files = catalogueFiles();
    // 18 catalogue files, each loaded into its table with one row per record.
    EXPECT_EQ(files.size(), 18u);
    for (const auto& file : files) {
        EXPECT_FALSE(file.rows.empty()) << file.table;
        EXPECT_EQ(toInteger(db->scalar("SELECT count(*) FROM " + file.table)),
                  static_cast<std::int64_t>(file.rows.size()))
            << file.table;
    }
    // Fixed counts that do not depend on the parser, to catch a reader that drops or merges
    // records.
    EXPECT_EQ(toInteger(db->scalar("SELECT count(*) FROM t_list_natural_sprav")), 75);
    EXPECT_EQ(toInteger(db->scalar("SELECT count(*) FROM t_list_mineral_sprav")), 63);
}

TEST(Catalogue, valuesArriveAsNumbersAndTextAsTyped)
{
    auto db = test::catalogueDatabase();
    auto crop = db->queryRow("SELECT uprawa, max_plon, typeof(max_plon) AS kind FROM t_culture WHERE id = 1");
    ASSERT_TRUE(crop);
    // Numeric fields are stored as real, not as text.
    EXPECT_EQ(crop->text("kind"), "real");
    EXPECT_DOUBLE_EQ(crop->num("max_plon"), 7.41);
    EXPECT_EQ(toText(db->scalar("SELECT name FROM t_group_animal WHERE id = 5")),
              "Konie ras małych (m.in. hucuł, konik polski)");
    EXPECT_EQ(toText(db->scalar("SELECT year FROM t_year WHERE id = 14")), "2024");
    // The year field stays text even though it looks numeric.
    EXPECT_EQ(toText(db->scalar("SELECT typeof(year) FROM t_year WHERE id = 14")), "text");
    // Text is taken as written in the file, including the trailing backtick.
    EXPECT_EQ(toText(db->scalar("SELECT name FROM t_type_acidity WHERE id = 6")), "pH 6,1-6,5`");
}

TEST(Catalogue, referenceRowsCarryTheirCorrections)
{
    auto db = test::catalogueDatabase();
    // The expected numbers are those after correction of these reference rows.
    auto row = db->queryRow("SELECT P, K2O, MgO, Ca FROM t_list_natural_sprav WHERE id = 22008");
    EXPECT_DOUBLE_EQ(row->num("P"), 3);
    EXPECT_DOUBLE_EQ(row->num("K2O"), 8);
    EXPECT_DOUBLE_EQ(row->num("MgO"), 2.6);
    EXPECT_EQ(toInteger(db->scalar("SELECT id_natural_fert FROM t_list_natural_sprav WHERE id = 20003")), 14);
    EXPECT_EQ(toInteger(db->scalar("SELECT id_natural_fert FROM t_list_natural_sprav WHERE id = 2200")), 19);
    // An empty field gives empty text for this row.
    EXPECT_EQ(toText(db->scalar("SELECT id_group_animals FROM t_list_natural_sprav WHERE id = 11001")), "");
    EXPECT_DOUBLE_EQ(toNumber(db->scalar("SELECT Fertilizer_consumption FROM t_list_mineral_sprav WHERE id = 3")),
                     445.0);
    // The double space inside the name is kept.
    EXPECT_EQ(toText(db->scalar("SELECT Name FROM t_list_mineral_sprav WHERE id = 42")), "Pulan  N-34");
    // Ids 41, 48 and 63 have no rows, and scalar gives NULL for an empty result.
    EXPECT_TRUE(isNull(db->scalar("SELECT id FROM t_list_mineral_sprav WHERE id IN (41, 48, 63)")));
}

TEST(Catalogue, territorialUnitsFollowTheNewestList)
{
    auto db = test::catalogueDatabase();
    EXPECT_EQ(toInteger(db->scalar("SELECT count(*) FROM t_Woj")), 16);
    // 16 voivodeships and 380 districts; the commune count below is the list's 4348 lines minus
    // those, 3952.
    EXPECT_EQ(toInteger(db->scalar("SELECT count(*) FROM t_Pow")), 380);
    // Every commune line of the list: kinds 1 to 5, 8 and 9.
    EXPECT_EQ(toInteger(db->scalar("SELECT count(*) FROM t_Gmina")), 4348 - 16 - 380);
    EXPECT_EQ(toText(db->scalar("SELECT name_woj FROM t_Woj WHERE code_woj = 2")), "DOLNOŚLĄSKIE");
    // A commune is picked by all four of its code fields.
    auto commune = db->queryRow(
        "SELECT Name, date_beg, date_end FROM t_Gmina WHERE code_woj = 2 AND code_pow = 1 AND code_gmina = 3 "
        "AND code_gmina2 = 2");
    ASSERT_TRUE(commune);
    EXPECT_EQ(commune->text("Name"), "Gromadka wiejska");
    EXPECT_EQ(commune->text("date_beg"), "01.03");
    EXPECT_EQ(commune->text("date_end"), "25.10");
    // A trailing space in a name is kept.
    EXPECT_EQ(toText(db->scalar("SELECT Name FROM t_Gmina WHERE code_woj = 2 AND code_pow = 1 AND code_gmina = 4 "
                                "AND code_gmina2 = 3")),
              "Nowogrodziec ");
    EXPECT_EQ(toText(db->scalar("SELECT date_end FROM t_Gmina WHERE code_woj = 12 AND code_pow = 7 AND "
                                "code_gmina = 13 AND code_gmina2 = 2")),
              "15.10");
}

TEST(Catalogue, csvReaderHandlesQuotesAndLineEnds)
{
    // The leading escape bytes do not reach the first field, and CRLF ends a record. The blank
    // line yields no record. A doubled quote inside a quoted field becomes one quote, and the
    // comma inside the quotes stays. The trailing comma gives an empty last field.
    const auto records = parseCsv("\xEF\xBB\xBF" "a,b\r\n1,\"x, \"\"y\"\"\"\r\n\r\n2,\n");
    // Three records, because the blank line between the second and third adds none.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(records[1], (std::vector<std::string>{"1", "x, \"y\""}));
    EXPECT_EQ(records[2], (std::vector<std::string>{"2", ""}));
}

} // namespace
