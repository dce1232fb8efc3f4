/*
 * Exercises the database connection from end to end. It covers opening encrypted and plain files,
 * and refusing wrong keys, missing files, damaged files and empty files without changing them. It
 * also covers binding and reading typed values, carrying engine errors, nested transactions and
 * the journal mode of file databases. Each test opens its own connection, either in a temporary
 * folder or in memory, so no state passes from one test to the next.
 */
#include "db/Database.h"
#include "db/Error.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace azotrix;
using namespace azotrix::db;

namespace {

// Reads the whole file as raw bytes. Binary mode keeps the comparisons before and after an open
// byte-exact.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Database, encryptedFileReopensWithTheKeyOnly)
{
    test::TempDir dir;
    const std::string path = dir.file("db.db");
    {
        // The inner block closes the connection before the file is read, so the bytes checked
        // below are what a closed database leaves on disk.
        auto db = Database::open(path, {.create = true});
        db->exec("CREATE TABLE t (name TEXT)");
        db->exec("INSERT INTO t (name) VALUES (?1)", {"Kowalski"});
    }
    // Neither the plain engine header nor the inserted name appears in the file, so both the page
    // layout and the text are stored encrypted.
    EXPECT_EQ(readBytes(path).find("SQLite format 3"), std::string::npos);
    EXPECT_EQ(readBytes(path).find("Kowalski"), std::string::npos);

    // Kept to show that both refused opens below leave the file byte-for-byte unchanged.
    const std::string before = readBytes(path);
    try {
        Database::open(path, {.key = "wrong"});
        FAIL() << "a wrong key must be refused";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::WrongKey);
    }
    try {
        // Opening the encrypted file as plain is reported as the same kind as a wrong key, not as
        // a damaged file.
        Database::open(path, {.encrypted = false});
        FAIL() << "an encrypted file opened as plain must be refused";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::WrongKey);
    }
    EXPECT_EQ(readBytes(path), before);

    // With no options the test expects the default key to open the file the first block created.
    auto db = Database::open(path);
    EXPECT_EQ(toText(db->scalar("SELECT name FROM t")), "Kowalski");
}

TEST(Database, missingFileIsNotCreated)
{
    test::TempDir dir;
    try {
        Database::open(dir.file("none.db"));
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::NotFound);
    }
    // The refused open must not leave a new file behind.
    EXPECT_FALSE(std::ifstream(dir.file("none.db")).good());
}

TEST(Database, damagedFileIsReported)
{
    test::TempDir dir;
    // The temporary stream closes at the end of this statement, so all 4096 bytes are on disk
    // before the opens below.
    std::ofstream(dir.file("bad.db")) << std::string(4096, 'x');
    EXPECT_THROW(Database::open(dir.file("bad.db"), {.encrypted = false}), Error);
    // Garbage of the right size is refused both as plain and as encrypted.
    EXPECT_THROW(Database::open(dir.file("bad.db")), Error);
}

TEST(Database, emptyFileIsRefusedAndLeftEmpty)
{
    test::TempDir dir;
    const std::string path = dir.file("empty.db");
    // Creates an empty file; the temporary is destroyed at once.
    std::ofstream{path};
    for (bool encrypted : {true, false}) {
        try {
            Database::open(path, {.encrypted = encrypted});
            // ADD_FAILURE rather than FAIL, so the loop still tries both modes and checks the file
            // after each.
            ADD_FAILURE() << "an empty file opened as a database";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Kind::NotADatabase);
            // The message must name the path of the refused file.
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
        }
        EXPECT_EQ(readBytes(path), "");
    }
}

TEST(Database, textValuesAreStoredAsTyped)
{
    auto db = Database::openMemory();
    db->exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, qty REAL)");
    // The values hold quotes, an SQL fragment, strings equal to column names and an empty string.
    // Bound as parameters, each must come back unchanged, and the empty one must come back as
    // empty text rather than NULL.
    const std::string tricky[] = {"name", "O'Brien \"Farm\"", "x\"); DROP TABLE t; --", "qty", ""};
    for (const auto& text : tricky)
        db->exec("INSERT INTO t (name, qty) VALUES (?1, ?2)", {text, 1.5});
    auto rows = db->query("SELECT name, qty FROM t ORDER BY id");
    ASSERT_EQ(rows.size(), std::size(tricky));
    for (size_t i = 0; i < rows.size(); ++i) {
        // Column lookup ignores case, so "NAME" finds the column name.
        EXPECT_EQ(rows[i].text("NAME"), tricky[i]);
        EXPECT_DOUBLE_EQ(rows[i].num("qty"), 1.5);
    }
}

TEST(Database, missingValuesReadAsZeroAndEmpty)
{
    auto db = Database::openMemory();
    auto row = db->queryRow("SELECT NULL AS n, NULL AS t, '12,5' AS s, 7 AS i");
    ASSERT_TRUE(row);
    // NULL reads as 0 and as empty text through the plain getters. Only isNull and the optional
    // getter tell it apart from a stored zero.
    EXPECT_EQ(row->num("n"), 0.0);
    EXPECT_EQ(row->text("t"), "");
    EXPECT_TRUE(row->isNull("n"));
    EXPECT_FALSE(row->optNum("n"));
    // Text with a decimal comma converts to a number: '12,5' reads as 12.5.
    EXPECT_DOUBLE_EQ(row->num("s"), 12.5);
    EXPECT_EQ(row->integer("i"), 7);
    // An unknown column name throws instead of reading as zero.
    EXPECT_THROW(row->num("nope"), Error);
}

TEST(Database, sqlErrorsCarryTheEngineMessage)
{
    auto db = Database::openMemory();
    try {
        db->query("SELECT prog_ver FROM t_options");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::Sql);
        EXPECT_NE(std::string(e.what()).find("no such table: t_options"), std::string::npos);
    }
}

TEST(Database, transactionsCommitNestAndRollBack)
{
    auto db = Database::openMemory();
    db->exec("CREATE TABLE t (v INTEGER)");
    {
        Transaction outer(*db);
        db->exec("INSERT INTO t VALUES (1)");
        {
            // Destroyed without commit, this inner transaction undoes only the insert of 2.
            Transaction inner(*db);
            db->exec("INSERT INTO t VALUES (2)");
        } // rolled back
        {
            Transaction inner(*db);
            db->exec("INSERT INTO t VALUES (3)");
            inner.commit();
        }
        outer.commit();
    }
    {
        Transaction dropped(*db);
        db->exec("INSERT INTO t VALUES (4)");
    }
    // Only 1 and 3 survive, because the uncommitted 2 and 4 are undone, so the sum is 1 + 3 = 4.
    EXPECT_EQ(toInteger(db->scalar("SELECT sum(v) FROM t")), 4);
}

TEST(Database, fileRunsInWalMode)
{
    test::TempDir dir;
    auto db = Database::open(dir.file("w.db"), {.create = true});
    EXPECT_EQ(toText(db->scalar("PRAGMA journal_mode")), "wal");
    EXPECT_TRUE(!db->tableExists("t_none"));
    db->exec("CREATE TABLE t_x (Abc TEXT)");
    // Table and column lookups ignore case: T_X finds t_x, and abc finds Abc.
    EXPECT_TRUE(db->tableExists("T_X"));
    EXPECT_TRUE(db->columnExists("t_x", "abc"));
    EXPECT_FALSE(db->columnExists("t_x", "abd"));
}

} // namespace
