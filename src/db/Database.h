#pragma once

#include "db/Value.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace azotrix::db {

struct OpenOptions {
    bool encrypted = true;     // false: a plain SQLite file (interchange, tests)
    std::string key;           // used when encrypted; empty: the program's own key
    bool create = false;       // create the file if missing; otherwise a missing file is NotFound
    int busyTimeoutMs = 5000;  // how long a statement waits for another program's lock
};

// The message of Error Kind::Busy.
inline constexpr const char* kBusyMessage = "Baza danych jest zajęta przez inny program. Spróbuj ponownie.";

// One SQLite (SQLCipher) connection. Not thread-safe: the program uses it from one thread.
//
// Statements are prepared once and kept in a bounded cache looked up by the address of their text
// (verified against the text), so a statement run in a loop with new bound values costs one step
// and no hashing of the text. Every call throws azotrix::Error on failure: Busy, ReadOnly,
// DiskFull, Io and NotADatabase (damaged) for those conditions of the engine, with a Polish message,
// and Sql otherwise, with the engine's message, the start of the statement and the number of bound
// values. Text values are always bound, never spliced into the statement.
class Database {
public:
    using Params = std::initializer_list<Param>;

    // Opens `path`. Throws Error NotFound (no file and !create), WrongKey (the key does not
    // decrypt it, or it is encrypted and opened as plain), NotADatabase (damaged file), Busy.
    // A file that cannot be written (file, folder or mount read-only) is opened read-only and
    // leaves no lock files behind; writes then fail with ReadOnly.
    // The connection runs in WAL mode and has the program's own `round` SQL function.
    static std::unique_ptr<Database> open(const std::string& path, const OpenOptions& options = {});
    // A private in-memory database (tests, and the "no database file" fallback).
    static std::unique_ptr<Database> openMemory();

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void exec(std::string_view sql, Params params = {});
    void exec(std::string_view sql, const std::vector<Param>& params);
    Rows query(std::string_view sql, Params params = {});
    Rows query(std::string_view sql, const std::vector<Param>& params);
    std::optional<Row> queryRow(std::string_view sql, Params params = {});
    std::optional<Row> queryRow(std::string_view sql, const std::vector<Param>& params);
    // The first column of the first row; NULL when there is no row.
    Value scalar(std::string_view sql, Params params = {});
    // Runs a script of several statements without parameters (schema files, upgrade rungs).
    void execScript(std::string_view sql);
    // Prepares the statement anew, runs it and throws it away (no cache). For measurements.
    Rows queryUncached(std::string_view sql, const std::vector<Param>& params);

    std::int64_t lastInsertId() const;
    int changes() const;
    bool tableExists(std::string_view table);
    bool columnExists(std::string_view table, std::string_view column);
    // Copies the whole database into `target`, replacing its content (SQLite online backup).
    void copyTo(Database& target);
    // Moves everything from the write-ahead log into the database file and empties the log; throws
    // when that cannot complete (for example on a full disk).
    void checkpoint();
    // True when the connection cannot write (the file was opened read-only).
    bool readOnly() const;
    const std::string& path() const { return m_path; }
    // The engine's connection, for the report runner's read-only scope (authorizer and progress
    // handler around a query file's statement) and nothing else: every other statement goes through
    // the calls above, which classify the engine's failures and guard the transaction.
    sqlite3* handle() const { return m_db; }

private:
    friend class Transaction;
    struct CachedStatement;
    class StatementCache;

    explicit Database(sqlite3* db, std::string path);
    CachedStatement* prepare(std::string_view sql, std::size_t boundValues);
    void bindAll(sqlite3_stmt* stmt, const Param* begin, const Param* end, std::string_view sql);
    Rows run(std::string_view sql, const Param* begin, const Param* end, bool wantRows);
    [[noreturn]] void fail(std::string_view sql, std::size_t boundValues);
    void checkTransactionAlive();

    sqlite3* m_db = nullptr;
    std::string m_path;
    std::unique_ptr<StatementCache> m_statements;
    int m_transactionDepth = 0;
    std::optional<std::pair<int, std::string>> m_lastFailure; // kind and message of the last engine failure
};

// A transaction; the outermost one of a connection takes the write lock at once (BEGIN IMMEDIATE,
// waiting for another program's lock up to the busy timeout, then Error Busy), so a command never
// fails half-way on a lock. Inner ones are savepoints and commit into the outer one. Rolled back
// by the destructor unless committed. If the engine itself rolls the transaction back (a full disk,
// an I/O error), every later statement and commit() of it throws instead of writing outside it.
class Transaction {
public:
    enum class Mode {
        Write, // BEGIN IMMEDIATE (plain BEGIN on a read-only connection)
        Read,  // BEGIN (deferred): a consistent read that takes no write lock
    };
    explicit Transaction(Database& db, Mode mode = Mode::Write);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& m_db;
    std::string m_name;
    bool m_outer = false;
    bool m_done = false;
};

} // namespace azotrix::db
