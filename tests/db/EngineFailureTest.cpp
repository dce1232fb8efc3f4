// What the connection does when the engine, the file or another program fails it: the kind of the
// error, its message, and that a transaction never half-commits.
#include "db/Database.h"
#include "db/Error.h"
#include "support/FullDisk.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace azotrix;
using namespace azotrix::db;

namespace {

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

Error::Kind kindOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& e) {
        return e.kind();
    }
    ADD_FAILURE() << "no error";
    return Error::Kind::Rule;
}

std::int64_t count(Database& db, const std::string& table)
{
    return toInteger(db.scalar("SELECT count(*) FROM " + table));
}

// A file database with one table, closed again.
std::string smallDatabase(const std::string& folder)
{
    const std::string path = folder + "/db.db";
    auto db = Database::open(path, {.create = true});
    db->exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)");
    db->exec("INSERT INTO t (name) VALUES ('Kowalski')");
    return path;
}

TEST(EngineFailure, statementErrorsNameTheStatementAndTheBoundValues)
{
    auto db = Database::openMemory();
    const std::string sql = "SELECT ?1, ?2 FROM missing_table WHERE " + std::string(300, ' ') + "1 = 1 -- end marker";
    try {
        db->query(sql, {1, "x"});
        FAIL();
    } catch (const Error& e) {
        const std::string text = e.what();
        EXPECT_EQ(e.kind(), Error::Kind::Sql);
        EXPECT_NE(text.find("no such table: missing_table"), std::string::npos) << text;
        EXPECT_NE(text.find("SELECT ?1, ?2 FROM missing_table"), std::string::npos) << text;
        EXPECT_EQ(text.find("end marker"), std::string::npos) << "only the start of the statement";
        EXPECT_NE(text.find("wartości: 2"), std::string::npos) << text;
    }
}

// Statements are found by the address of their text; a buffer reused for another text must never
// run the statement prepared for the old one, and composed texts must not pile up.
TEST(EngineFailure, statementCacheNeverConfusesTextsAtOneAddress)
{
    auto db = Database::openMemory();
    std::string buffer;
    buffer.reserve(64);
    for (int i = 0; i < 3000; ++i) {
        buffer.assign("SELECT " + std::to_string(i) + " AS v");
        ASSERT_EQ(toInteger(db->scalar(buffer)), i);
    }
    const auto rows = db->query("SELECT 1 AS a UNION ALL SELECT 2");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(&rows[0].columns(), &rows[1].columns()) << "rows share one column list";
}

TEST(EngineFailure, secondWriterWaitsForTheLockAndThenWrites)
{
    test::TempDir dir;
    const std::string path = smallDatabase(dir.path());
    auto first = Database::open(path);
    auto second = Database::open(path, {.busyTimeoutMs = 5000});
    // The second writer has read before the first one commits: with a deferred transaction its
    // later write would fail at once; the immediate one waits and then sees the committed row.
    auto holder = std::make_unique<Transaction>(*first);
    first->exec("INSERT INTO t (name) VALUES ('Nowak')");
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        holder->commit();
    });
    {
        Transaction tx(*second);
        second->exec("INSERT INTO t (name) SELECT 'po ' || count(*) FROM t");
        tx.commit();
    }
    release.join();
    holder.reset();
    EXPECT_EQ(toText(second->scalar("SELECT name FROM t ORDER BY id DESC LIMIT 1")), "po 2");
}

TEST(EngineFailure, lockHeldBeyondTheTimeoutIsReportedAsBusy)
{
    test::TempDir dir;
    const std::string path = smallDatabase(dir.path());
    auto first = Database::open(path);
    auto second = Database::open(path, {.busyTimeoutMs = 100});
    Transaction holder(*first);
    try {
        Transaction tx(*second);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::Busy);
        EXPECT_STREQ(e.what(), "Baza danych jest zajęta przez inny program. Spróbuj ponownie.");
    }
    // An exclusive lock makes even the first read at open wait, then fail as busy, not as damaged.
    holder.commit();
    second.reset();
    first->execScript("PRAGMA locking_mode = EXCLUSIVE");
    first->exec("INSERT INTO t (name) VALUES ('Nowak')");
    EXPECT_EQ(kindOf([&] { Database::open(path, {.busyTimeoutMs = 100}); }), Error::Kind::Busy);
}

// A read-only file, folder or mount is read without leaving -wal or -shm files behind, and a write
// is refused as read-only, not as a damaged file.
void expectReadOnlyUse(const std::string& path)
{
    {
        auto db = Database::open(path);
        EXPECT_TRUE(db->readOnly());
        EXPECT_EQ(toText(db->scalar("SELECT name FROM t")), "Kowalski");
        EXPECT_EQ(kindOf([&] {
                      Transaction tx(*db);
                      db->exec("INSERT INTO t (name) VALUES ('Nowak')");
                      tx.commit();
                  }),
                  Error::Kind::ReadOnly);
    }
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
}

TEST(EngineFailure, readOnlyFileOrFolderIsReadAndWritesAreRefused)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser (see the read-only mount test)";
    for (const bool folderReadOnly : {false, true}) {
        SCOPED_TRACE(folderReadOnly ? "read-only folder" : "read-only file");
        test::TempDir dir;
        const std::string path = smallDatabase(dir.path());
        ::chmod(path.c_str(), 0444);
        if (folderReadOnly)
            ::chmod(dir.path().c_str(), 0555);
        expectReadOnlyUse(path);
        ::chmod(dir.path().c_str(), 0755);
        ::chmod(path.c_str(), 0644);
    }
}

TEST(EngineFailure, readOnlyMountIsReadAndWritesAreRefused)
{
    test::TempDir dir;
    const std::string mount = dir.file("mnt");
    std::filesystem::create_directory(mount);
    if (std::system(("mount -t tmpfs -o size=4m tmpfs " + test::quote(mount) + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no permission to mount a file system here";
    const std::string path = smallDatabase(mount);
    const bool remounted = std::system(("mount -o remount,ro " + test::quote(mount)).c_str()) == 0;
    if (remounted)
        expectReadOnlyUse(path);
    std::system(("umount " + test::quote(mount)).c_str());
    ASSERT_TRUE(remounted);
}

TEST(EngineFailure, damagedFileIsReportedAsDamaged)
{
    test::TempDir dir;
    const std::string path = dir.file("plain.db");
    {
        auto db = Database::open(path, {.encrypted = false, .create = true});
        db->exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)");
        for (int i = 0; i < 500; ++i)
            db->exec("INSERT INTO t (name) VALUES (?1)", {std::string(100, 'x')});
    }
    {
        // Overwrite the middle of the file: the table's pages no longer parse.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(4096 * 3);
        const std::string garbage(4096 * 4, '\x7f');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    auto db = Database::open(path, {.encrypted = false});
    EXPECT_EQ(kindOf([&] { db->query("SELECT sum(length(name)) FROM t"); }), Error::Kind::NotADatabase);
}

// A full disk in the middle of a transaction rolls it back whole; nothing after the failure may
// write outside it, even when a caller catches the error and goes on.
TEST(EngineFailure, fullDiskRollsTheWholeTransactionBack)
{
    test::TempDir dir;
    test::FullDisk disk;
    const std::string path = smallDatabase(dir.path());
    {
        auto db = Database::open(path);
        db->execScript("PRAGMA cache_size = 5"); // spill to the log during the transaction
        disk.allowBytes(200'000);
        Transaction tx(*db);
        const Error::Kind kind = kindOf([&] {
            for (int i = 0; i < 2000; ++i)
                db->exec("INSERT INTO t (name) VALUES (?1)", {std::string(400, 'x')});
        });
        EXPECT_EQ(kind, Error::Kind::DiskFull);
        // A caller that swallows the error cannot commit what came before or after it.
        EXPECT_ANY_THROW({
            db->exec("INSERT INTO t (name) VALUES ('po błędzie')");
            tx.commit();
        });
    }
    disk.allowBytes(-1);
    auto db = Database::open(path);
    EXPECT_EQ(count(*db, "t"), 1);
    EXPECT_EQ(toText(db->scalar("PRAGMA integrity_check")), "ok");
}

} // namespace
