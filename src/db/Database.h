#pragma once

#include "db/Value.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace azotrix::db {

// The key every database of the program is encrypted with.
inline constexpr const char* kDatabaseKey = "_Morwenkalt_4816#";

struct OpenOptions {
    bool encrypted = true;            // false: a plain SQLite file (interchange, tests)
    std::string key = kDatabaseKey;   // used when encrypted
    bool create = false;              // create the file if missing; otherwise a missing file is NotFound
};

// One SQLite (SQLCipher) connection. Not thread-safe: the program uses it from one thread.
//
// Statements are prepared once and cached by their text, so a statement run in a loop with new
// bound values costs one step. Every call throws azotrix::Error on failure (Kind::Sql with the
// engine's message). Text values are always bound, never spliced into the statement.
class Database {
public:
    using Params = std::initializer_list<Param>;

    // Opens `path`. Throws Error NotFound (no file and !create), WrongKey (the key does not
    // decrypt it, or it is encrypted and opened as plain), NotADatabase (damaged file).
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

    std::int64_t lastInsertId() const;
    int changes() const;
    bool tableExists(std::string_view table);
    bool columnExists(std::string_view table, std::string_view column);
    // Copies the whole database into `target`, replacing its content (SQLite online backup).
    void copyTo(Database& target);
    const std::string& path() const { return m_path; }
    sqlite3* handle() const { return m_db; }

private:
    explicit Database(sqlite3* db, std::string path);
    sqlite3_stmt* prepare(std::string_view sql);
    void bindAll(sqlite3_stmt* stmt, const Param* begin, const Param* end);
    Rows run(std::string_view sql, const Param* begin, const Param* end, bool wantRows);
    [[noreturn]] void fail(std::string_view sql) const;

    sqlite3* m_db = nullptr;
    std::string m_path;
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;
};

// A transaction as a savepoint, so transactions nest: an inner one commits into the outer one.
// Rolled back by the destructor unless committed.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& m_db;
    std::string m_name;
    bool m_done = false;
};

} // namespace azotrix::db
