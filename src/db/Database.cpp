/*
 * Wraps one SQLite connection built against SQLCipher. open chooses read-write or read-only
 * access, sets the key, and proves with a first read that the file is a readable database of the
 * right kind. Each exec, query, queryRow and scalar call goes through run, which takes a prepared
 * statement from a bounded cache, binds the Param values and builds Row objects that share the
 * statement's column names. Every engine failure goes through fail, which maps result codes to
 * Error kinds with user-facing messages. Transaction nests: the outermost issues BEGIN, inner ones
 * use named savepoints, and checkTransactionAlive stops work once the engine has ended a
 * transaction still counted as open.
 */
#include "db/Database.h"

#include "db/Error.h"
#include "db/Numbers.h"

#include <sqlcipher/sqlite3.h>

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unordered_map>

namespace azotrix::db {
namespace {

// The key every database of the program is encrypted with. It lives here only: nothing else needs
// to know it, and it never goes through the statement cache or a log.
constexpr const char* kDatabaseKey = "_Morwenkalt_4816#";

// How much of a failing statement an error message repeats.
constexpr std::size_t kStatementInMessage = 200;

// Registered over the engine's own round for this connection. A NULL value or a NULL decimals
// argument gives NULL; the one-argument form uses 0 decimals. The number itself comes from
// roundHalfAway.
void sqlRound(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    int decimals = 0;
    if (argc == 2) {
        if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
        decimals = sqlite3_value_int(argv[1]);
    }
    sqlite3_result_double(context, roundHalfAway(sqlite3_value_double(argv[0]), decimals));
}

// Doubles every single quote and wraps the result in quotes: it's becomes 'it''s'. Used where a
// value must be spliced into statement text.
std::string quoteLiteral(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    return out + "'";
}

// A bare file name has an empty parent, which becomes "." so the working directory is the folder
// checked.
std::string folderOf(const std::string& path)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// access with W_OK checks against the process's real user and group ids.
bool writable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

// A file name as an SQLite URI ("file:" with every unusual byte percent-encoded).
std::string fileUri(const std::string& path)
{
    // Letters, digits and /-._~ pass through; every other byte becomes %XX, so "/a b.db" gives
    // "file:/a%20b.db". This also keeps ? and # in a path from starting a URI query or fragment.
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

// Compares the first 16 bytes, including the header's final NUL, which the explicit length keeps.
// A file shorter than 16 bytes gives false.
bool startsWithPlainHeader(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    char header[16] = {};
    file.read(header, sizeof header);
    return file.gcount() == sizeof header && std::string(header, sizeof header) == std::string("SQLite format 3\0", 16);
}

// Keeps the first 200 characters, turns line breaks and tabs into spaces so the message stays on
// one line, and adds an ellipsis only when text was cut.
std::string statementStart(std::string_view sql)
{
    std::string text(sql.substr(0, kStatementInMessage));
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    return sql.size() > kStatementInMessage ? text + "…" : text;
}

// The error for an engine result code, in the user's words where the condition is one the user can
// act on; `detail` is the engine's message with whatever context the caller adds.
Error engineError(int code, int systemErrno, const std::string& path, const std::string& detail)
{
    // Masking with 0xff reduces an extended result code to its primary code, so for example every
    // IOERR variant lands in the IOERR case.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Error(Error::Kind::Busy, kBusyMessage);
    case SQLITE_READONLY:
        return Error(Error::Kind::ReadOnly, "Nie można zapisać bazy danych " + path
                                                + ": plik albo folder, w którym leży, jest tylko do odczytu.");
    case SQLITE_FULL:
        return Error(Error::Kind::DiskFull,
                     "Brak miejsca na dysku: nie można zapisać bazy danych " + path + ". Zwolnij miejsce i spróbuj ponownie.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Error(Error::Kind::NotADatabase, "Plik bazy danych " + path + " jest uszkodzony (" + detail + ").");
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        // A full disk or a permission error reported by the system is re-mapped by a recursive
        // call with errno 0, which ends at its first case. A CANTOPEN whose folder is not writable
        // is also reported as read-only.
        if (systemErrno == ENOSPC)
            return engineError(SQLITE_FULL, 0, path, detail);
        if (systemErrno == EROFS || systemErrno == EACCES || systemErrno == EPERM
            || ((code & 0xff) == SQLITE_CANTOPEN && !path.empty() && !writable(folderOf(path))))
            return engineError(SQLITE_READONLY, 0, path, detail);
        return Error(Error::Kind::Io, "Błąd odczytu albo zapisu pliku bazy danych " + path + " (" + detail + ").");
    default:
        return Error(Error::Kind::Sql, detail);
    }
}

} // namespace

// columns stays null until run first needs row names, and is rebuilt when the column count
// changes.
struct Database::CachedStatement {
    std::string sql;
    sqlite3_stmt* stmt = nullptr;
    std::shared_ptr<const std::vector<std::string>> columns; // shared by every row the statement returns
};

// Prepared statements by the address of their text (a caller's constant, checked against the text
// so a reused address never picks the wrong statement), falling back to the text itself. Bounded:
// when full it is emptied, so statements composed with values in them cannot pile up.
class Database::StatementCache {
public:
    ~StatementCache() { clear(); }

    // The address lookup is checked against the text, because a freed buffer's address can be
    // reused for different SQL. On a text hit the new address is remembered, so the next call from
    // the same constant skips the text hash.
    CachedStatement* find(std::string_view sql)
    {
        if (auto at = m_byAddress.find(sql.data()); at != m_byAddress.end() && at->second->sql == sql)
            return at->second;
        auto byText = m_byText.find(sql);
        if (byText == m_byText.end())
            return nullptr;
        remember(sql.data(), byText->second);
        return byText->second;
    }

    // At 500 entries the cache is emptied and every statement finalized before the new one is
    // added. Any CachedStatement pointer obtained earlier is invalid after that, so callers must
    // not hold one across another prepare.
    CachedStatement* add(std::string_view sql, sqlite3_stmt* stmt)
    {
        if (m_entries.size() >= kMaxStatements)
            clear();
        m_entries.push_back(std::make_unique<CachedStatement>(CachedStatement{std::string(sql), stmt, nullptr}));
        CachedStatement* entry = m_entries.back().get();
        // The string_view key points into entry->sql. The CachedStatement lives behind a
        // unique_ptr, so the string does not move when m_entries grows.
        m_byText.emplace(entry->sql, entry);
        remember(sql.data(), entry);
        return entry;
    }

    void clear()
    {
        m_byAddress.clear();
        m_byText.clear();
        for (auto& entry : m_entries)
            sqlite3_finalize(entry->stmt);
        m_entries.clear();
    }

private:
    static constexpr std::size_t kMaxStatements = 500;

    void remember(const char* address, CachedStatement* entry)
    {
        // The address map has its own larger bound, since many addresses can point to one entry;
        // clearing it only loses shortcuts, not statements.
        if (m_byAddress.size() >= 4 * kMaxStatements)
            m_byAddress.clear();
        m_byAddress[address] = entry;
    }

    std::vector<std::unique_ptr<CachedStatement>> m_entries;
    std::unordered_map<const char*, CachedStatement*> m_byAddress;
    std::unordered_map<std::string_view, CachedStatement*> m_byText;
};

// Both arities of round are registered; the return codes of the registration are not checked.
Database::Database(sqlite3* db, std::string path)
    : m_db(db), m_path(std::move(path)), m_statements(std::make_unique<StatementCache>())
{
    for (int args : {1, 2})
        sqlite3_create_function_v2(m_db, "round", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   sqlRound, nullptr, nullptr, nullptr);
}

// Statements are finalized before the close, so the connection is not left open waiting for them.
Database::~Database()
{
    m_statements.reset();
    sqlite3_close_v2(m_db);
}

std::unique_ptr<Database> Database::open(const std::string& path, const OpenOptions& options)
{
    namespace fs = std::filesystem;
    std::error_code ignored;
    // An error while checking existence is ignored and treated as a missing file.
    const bool exists = fs::exists(path, ignored);
    if (!exists && !options.create)
        throw Error(Error::Kind::NotFound, "Nie znaleziono pliku bazy danych: " + path);

    // A file that cannot be written (read-only file, folder or mount) is read without taking locks
    // through lock files, so nothing is left beside it; a log with data in it is still read.
    const bool canWrite = !exists || (writable(path) && writable(folderOf(path)));
    // A file that does not exist yet is assumed writable; only an existing file or its folder is
    // checked.
    sqlite3* handle = nullptr;
    int rc = SQLITE_OK;
    if (canWrite) {
        rc = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | (options.create ? SQLITE_OPEN_CREATE : 0),
                             nullptr);
    } else {
        // If the -wal file is missing, file_size sets the error code, and the && then sees it.
        // immutable=1 is used only when the log is empty, because immutable makes the engine skip
        // the log.
        const bool logHasData = fs::file_size(path + "-wal", ignored) > 0 && !ignored;
        const std::string uri = fileUri(path) + "?mode=ro" + (logHasData ? "" : "&immutable=1");
        rc = sqlite3_open_v2(uri.c_str(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    }
    if (rc != SQLITE_OK) {
        // With no handle the engine could not allocate one, so there is no message or errno to ask
        // for.
        const std::string message = handle ? sqlite3_errmsg(handle) : "out of memory";
        const int systemErrno = handle ? sqlite3_system_errno(handle) : 0;
        sqlite3_close_v2(handle);
        const Error error = engineError(rc, systemErrno, path, message);
        // Sql-kind errors are replaced by an Io error carrying the open-specific wording; other
        // kinds keep their own message.
        if (error.kind() != Error::Kind::Sql)
            throw error;
        throw Error(Error::Kind::Io, "Nie można otworzyć bazy danych " + path + ": " + message);
    }
    // From here the Database owns the handle, so any later throw closes it through the destructor.
    std::unique_ptr<Database> db(new Database(handle, path));
    // Set before the first read, so a lock held by another program is waited for at once.
    sqlite3_busy_timeout(handle, options.busyTimeoutMs);
    if (options.encrypted) {
        const std::string pragma =
            "PRAGMA key = " + quoteLiteral(options.key.empty() ? std::string(kDatabaseKey) : options.key);
        if (sqlite3_exec(handle, pragma.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw Error(Error::Kind::WrongKey, "Nie można ustawić klucza bazy danych " + path);
    }
    // The first read tells a wrong key (or an encrypted file opened as plain) from a good file.
    char* message = nullptr;
    long long objects = 0;
    // Counting sqlite_master is the first read of the file, so a wrong key or an encrypted file
    // opened as plain fails here rather than later.
    rc = sqlite3_exec(
        handle, "SELECT count(*) FROM sqlite_master",
        [](void* out, int, char** values, char**) {
            *static_cast<long long*>(out) = values[0] ? std::atoll(values[0]) : 0;
            return 0;
        },
        &objects, &message);
    if (rc != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errmsg(handle);
        sqlite3_free(message);
        const int code = sqlite3_extended_errcode(handle);
        // For an existing file, NOTADB becomes WrongKey with one of three messages. The message
        // says the file is plain when encryption was asked for and its header is a plain SQLite
        // header; it says the file is encrypted or damaged when no key was used; otherwise it
        // names a wrong key or a damaged file.
        if ((code & 0xff) == SQLITE_NOTADB && exists) {
            if (options.encrypted && startsWithPlainHeader(path))
                throw Error(Error::Kind::WrongKey, "Nie można odczytać bazy danych " + path
                                                       + ": plik nie jest zaszyfrowany (to baza bez szyfrowania)");
            if (!options.encrypted)
                throw Error(Error::Kind::WrongKey,
                            "Nie można odczytać bazy danych " + path + ": plik jest zaszyfrowany albo uszkodzony");
            throw Error(Error::Kind::WrongKey, "Nie można odczytać bazy danych " + path
                                                   + ": niewłaściwy klucz szyfrowania albo uszkodzony plik (" + text
                                                   + ")");
        }
        // Any other failure is mapped as usual, and an Sql-kind result is reported as
        // NotADatabase.
        const Error error = engineError(code, sqlite3_system_errno(handle), path, text);
        if (error.kind() != Error::Kind::Sql)
            throw error;
        throw Error(Error::Kind::NotADatabase, "Nie można odczytać bazy danych " + path + ": " + text);
    }
    // An existing file without a single table (for example an empty file) holds no database of this
    // program; refuse it before anything is written into it.
    if (exists && objects == 0 && !options.create)
        throw Error(Error::Kind::NotADatabase,
                    "Nie można odczytać bazy danych " + path + ": plik jest pusty albo nie zawiera żadnej tabeli");
    // A page cache of 32 MB holds the working set of a farm even in a database of thousands of farms
    // (with the default 2 MB every statement decrypts the same pages again).
    db->execScript("PRAGMA cache_size = -32768;");
    // WAL mode is set only on a writable connection; a read-only one keeps its journal mode.
    if (!db->readOnly())
        db->execScript("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
    return db;
}

std::unique_ptr<Database> Database::openMemory()
{
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(":memory:", &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        sqlite3_close_v2(handle);
        throw Error(Error::Kind::Io, "Nie można utworzyć bazy w pamięci");
    }
    return std::unique_ptr<Database>(new Database(handle, ":memory:"));
}

// Only 1 counts as read-only; -1, returned when the connection has no "main" database, counts as
// writable.
bool Database::readOnly() const { return sqlite3_db_readonly(m_db, "main") == 1; }

// Always throws. The message gets the statement's start and the number of bound values, never the
// values themselves. Non-Sql kinds are kept in m_lastFailure so checkTransactionAlive can rethrow
// the real cause after the engine has rolled back.
void Database::fail(std::string_view sql, std::size_t boundValues)
{
    const int code = sqlite3_extended_errcode(m_db);
    std::string detail = sqlite3_errmsg(m_db);
    if (!sql.empty())
        detail += " [polecenie: " + statementStart(sql) + "; wartości: " + std::to_string(boundValues) + "]";
    const Error error = engineError(code, sqlite3_system_errno(m_db), m_path, detail);
    if (error.kind() != Error::Kind::Sql)
        m_lastFailure.emplace(static_cast<int>(error.kind()), error.what());
    throw error;
}

// A depth above zero with autocommit on means the engine ended the transaction on its own. The
// stored failure is rethrown if there is one, otherwise a generic Io error.
void Database::checkTransactionAlive()
{
    if (m_transactionDepth == 0 || !sqlite3_get_autocommit(m_db))
        return;
    // The engine rolled the transaction back after a failure of its own; nothing more may run as if
    // it were still open, or the rest of the command would commit statement by statement.
    if (m_lastFailure)
        throw Error(static_cast<Error::Kind>(m_lastFailure->first), m_lastFailure->second);
    throw Error(Error::Kind::Io, "Transakcja bazy danych " + m_path
                                     + " została przerwana przez silnik bazy danych; polecenie nie zapisało zmian.");
}

// Only the first statement in sql is prepared; any text after it (tail) is not run. Text that is
// only a comment or white space gives no statement, is not cached, and is prepared again on every
// call.
Database::CachedStatement* Database::prepare(std::string_view sql, std::size_t boundValues)
{
    if (CachedStatement* found = m_statements->find(sql))
        return found;
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &stmt, &tail) != SQLITE_OK)
        fail(sql, boundValues);
    if (!stmt) // only a comment or white space
        return nullptr;
    return m_statements->add(sql, stmt);
}

// Parameters bind in order as ?1, ?2 and so on. Text is copied with SQLITE_TRANSIENT, so the Param
// may be destroyed right after binding. Any alternative other than an integer, a double or a
// string binds NULL.
void Database::bindAll(sqlite3_stmt* stmt, const Param* begin, const Param* end, std::string_view sql)
{
    int index = 1;
    for (const Param* p = begin; p != end; ++p, ++index) {
        const Value& v = p->value();
        int rc = SQLITE_OK;
        if (auto i = std::get_if<std::int64_t>(&v))
            rc = sqlite3_bind_int64(stmt, index, *i);
        else if (auto d = std::get_if<double>(&v))
            rc = sqlite3_bind_double(stmt, index, *d);
        else if (auto s = std::get_if<std::string>(&v))
            rc = sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        else
            rc = sqlite3_bind_null(stmt, index);
        if (rc != SQLITE_OK)
            fail(sql, static_cast<std::size_t>(end - begin));
    }
}

namespace {

// TEXT and BLOB columns both become std::string. The length comes from column_bytes, read after
// column_text, so embedded NUL bytes are kept.
Value columnValue(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, i);
    case SQLITE_NULL:
        return std::monostate{};
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
    }
    }
}

std::shared_ptr<const std::vector<std::string>> columnNames(sqlite3_stmt* stmt)
{
    auto names = std::make_shared<std::vector<std::string>>();
    const int count = sqlite3_column_count(stmt);
    names->reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        names->emplace_back(sqlite3_column_name(stmt, i));
    return names;
}

// Runs on every way out of run, including a throw, so the cached statement is reset and holds no
// bound values when it is next used.
struct ResetOnExit {
    sqlite3_stmt* stmt;
    ~ResetOnExit()
    {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

} // namespace

// With wantRows false, as for exec, the statement is still stepped to completion, but the rows are
// dropped.
Rows Database::run(std::string_view sql, const Param* begin, const Param* end, bool wantRows)
{
    checkTransactionAlive();
    CachedStatement* entry = prepare(sql, static_cast<std::size_t>(end - begin));
    Rows rows;
    if (!entry)
        return rows;
    sqlite3_stmt* stmt = entry->stmt;
    ResetOnExit reset{stmt};
    bindAll(stmt, begin, end, sql);

    const int count = sqlite3_column_count(stmt);
    // The engine re-prepares a statement after a schema change, which may change its columns.
    if (wantRows && (!entry->columns || entry->columns->size() != static_cast<std::size_t>(count)))
        entry->columns = columnNames(stmt);
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        // Any code other than ROW or DONE throws through fail; ResetOnExit then resets the
        // statement.
        if (rc != SQLITE_ROW)
            fail(sql, static_cast<std::size_t>(end - begin));
        if (!wantRows)
            continue;
        std::vector<Value> values;
        values.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            values.push_back(columnValue(stmt, i));
        rows.emplace_back(entry->columns, std::move(values));
    }
    return rows;
}

// Prepares, runs and finalizes the statement on every call without touching the cache; meant for
// text that would only churn it.
Rows Database::queryUncached(std::string_view sql, const std::vector<Param>& params)
{
    checkTransactionAlive();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
        fail(sql, params.size());
    Rows rows;
    if (!stmt)
        return rows;
    struct Finalize {
        sqlite3_stmt* s;
        ~Finalize() { sqlite3_finalize(s); }
    } finalize{stmt};
    bindAll(stmt, params.data(), params.data() + params.size(), sql);
    const auto columns = columnNames(stmt);
    const int count = static_cast<int>(columns->size());
    int rc = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<Value> values;
        values.reserve(columns->size());
        for (int i = 0; i < count; ++i)
            values.push_back(columnValue(stmt, i));
        rows.emplace_back(columns, std::move(values));
    }
    if (rc != SQLITE_DONE)
        fail(sql, params.size());
    return rows;
}

void Database::exec(std::string_view sql, Params params) { run(sql, params.begin(), params.end(), false); }

void Database::exec(std::string_view sql, const std::vector<Param>& params)
{
    run(sql, params.data(), params.data() + params.size(), false);
}

Rows Database::query(std::string_view sql, Params params) { return run(sql, params.begin(), params.end(), true); }

Rows Database::query(std::string_view sql, const std::vector<Param>& params)
{
    return run(sql, params.data(), params.data() + params.size(), true);
}

// Runs the whole query and keeps the first row; no limit is added, so every row is still read.
std::optional<Row> Database::queryRow(std::string_view sql, Params params)
{
    Rows rows = query(sql, params);
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

std::optional<Row> Database::queryRow(std::string_view sql, const std::vector<Param>& params)
{
    Rows rows = query(sql, params);
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

// Gives the first column of the first row. No row at all gives monostate, as does a NULL value,
// through columnValue.
Value Database::scalar(std::string_view sql, Params params)
{
    Rows rows = query(sql, params);
    if (rows.empty() || rows.front().size() == 0)
        return std::monostate{};
    return rows.front().at(size_t{0});
}

// sqlite3_exec runs every statement in the text, without the cache or parameters.
void Database::execScript(std::string_view sql)
{
    checkTransactionAlive();
    char* message = nullptr;
    const std::string text(sql);
    if (sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // A script's failure carries the engine's message alone: the upgrade ladder logs it as it is.
        sqlite3_free(message);
        fail("", 0);
    }
}

// Copies the whole main database into target in one step. The step's result is not checked; errors
// from init or finish are reported through the target connection.
void Database::copyTo(Database& target)
{
    sqlite3_backup* backup = sqlite3_backup_init(target.m_db, "main", m_db, "main");
    if (!backup)
        target.fail("", 0);
    sqlite3_backup_step(backup, -1);
    if (sqlite3_backup_finish(backup) != SQLITE_OK)
        target.fail("", 0);
}

// TRUNCATE copies the log into the database file and cuts the log to zero length; the frame counts
// are not used.
void Database::checkpoint()
{
    int logFrames = 0;
    int checkpointed = 0;
    if (sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &checkpointed) != SQLITE_OK)
        fail("", 0);
}

std::int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

int Database::changes() const { return sqlite3_changes(m_db); }

// Matches tables and views case-insensitively.
bool Database::tableExists(std::string_view table)
{
    return !query("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND lower(name) = lower(?1)",
                  {table})
                .empty();
}

bool Database::columnExists(std::string_view table, std::string_view column)
{
    // PRAGMA table_info takes no parameters; the table name is checked against sqlite_master first.
    auto row = queryRow("SELECT name FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?1)", {table});
    if (!row)
        return false;
    std::string name = row->text("name");
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    for (const Row& r : query("PRAGMA table_info(" + quoted + ")")) {
        std::string col = r.text("name");
        if (col.size() == column.size()
            && std::equal(col.begin(), col.end(), column.begin(),
                          [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            return true;
    }
    return false;
}

// The transaction is outermost when the connection is in autocommit. In that case it clears the
// remembered failure and begins; for Mode::Write on a writable connection it uses BEGIN IMMEDIATE,
// which takes the write lock at once. A nested one opens a savepoint named from a process-wide
// counter. The depth is raised only after BEGIN or SAVEPOINT succeeds.
Transaction::Transaction(Database& db, Mode mode) : m_db(db)
{
    m_db.checkTransactionAlive();
    m_outer = sqlite3_get_autocommit(m_db.m_db) != 0;
    if (m_outer) {
        m_db.m_lastFailure.reset();
        m_db.execScript(mode == Mode::Write && !m_db.readOnly() ? "BEGIN IMMEDIATE" : "BEGIN");
    } else {
        static std::atomic<int> counter{0};
        m_name = "azx_tx_" + std::to_string(++counter);
        m_db.execScript("SAVEPOINT " + m_name);
    }
    ++m_db.m_transactionDepth;
}

// An uncommitted transaction is rolled back. An inner one rolls back to its savepoint and then
// releases it, which undoes its changes and leaves the outer transaction open. Errors are ignored,
// since a destructor must not throw.
Transaction::~Transaction()
{
    if (m_done)
        return;
    --m_db.m_transactionDepth;
    if (sqlite3_get_autocommit(m_db.m_db))
        return; // the engine has already rolled everything back
    const std::string rollback = m_outer ? std::string("ROLLBACK") : "ROLLBACK TO " + m_name + "; RELEASE " + m_name;
    sqlite3_exec(m_db.m_db, rollback.c_str(), nullptr, nullptr, nullptr);
}

// Calling commit again does nothing. m_done is set only after COMMIT or RELEASE succeeds, so when
// the commit throws, the destructor still rolls back and lowers the depth.
void Transaction::commit()
{
    if (m_done)
        return;
    m_db.checkTransactionAlive();
    m_db.execScript(m_outer ? std::string("COMMIT") : "RELEASE " + m_name);
    m_done = true;
    --m_db.m_transactionDepth;
}

} // namespace azotrix::db
