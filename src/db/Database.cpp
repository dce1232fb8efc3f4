#include "db/Database.h"

#include "db/Error.h"
#include "db/Numbers.h"

#include <sqlcipher/sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace azotrix::db {
namespace {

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

} // namespace

Database::Database(sqlite3* db, std::string path) : m_db(db), m_path(std::move(path))
{
    for (int args : {1, 2})
        sqlite3_create_function_v2(m_db, "round", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   sqlRound, nullptr, nullptr, nullptr);
}

Database::~Database()
{
    for (auto& entry : m_statements)
        sqlite3_finalize(entry.second);
    sqlite3_close_v2(m_db);
}

std::unique_ptr<Database> Database::open(const std::string& path, const OpenOptions& options)
{
    const bool exists = std::filesystem::exists(path);
    if (!exists && !options.create)
        throw Error(Error::Kind::NotFound, "Nie znaleziono pliku bazy danych: " + path);

    sqlite3* handle = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (options.create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &handle, flags, nullptr) != SQLITE_OK) {
        std::string message = handle ? sqlite3_errmsg(handle) : "out of memory";
        sqlite3_close_v2(handle);
        throw Error(Error::Kind::Io, "Nie można otworzyć bazy danych " + path + ": " + message);
    }
    std::unique_ptr<Database> db(new Database(handle, path));
    if (options.encrypted) {
        // The key never goes through the statement cache or any log.
        const std::string pragma = "PRAGMA key = " + quoteLiteral(options.key);
        if (sqlite3_exec(handle, pragma.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw Error(Error::Kind::WrongKey, "Nie można ustawić klucza bazy danych " + path);
    }
    // The first read tells a wrong key (or an encrypted file opened as plain) from a good file.
    char* message = nullptr;
    long long objects = 0;
    const int rc = sqlite3_exec(
        handle, "SELECT count(*) FROM sqlite_master",
        [](void* out, int, char** values, char**) {
            *static_cast<long long*>(out) = values[0] ? std::atoll(values[0]) : 0;
            return 0;
        },
        &objects, &message);
    if (rc != SQLITE_OK) {
        std::string text = message ? message : "";
        sqlite3_free(message);
        if (rc == SQLITE_NOTADB)
            throw Error(exists ? Error::Kind::WrongKey : Error::Kind::NotADatabase,
                        "Nie można odczytać bazy danych " + path
                            + ": niewłaściwy klucz szyfrowania albo uszkodzony plik (" + text + ")");
        throw Error(Error::Kind::NotADatabase, "Nie można odczytać bazy danych " + path + ": " + text);
    }
    // An existing file without a single table (for example an empty file) holds no database of this
    // program; refuse it before anything is written into it.
    if (exists && objects == 0 && !options.create)
        throw Error(Error::Kind::NotADatabase,
                    "Nie można odczytać bazy danych " + path + ": plik jest pusty albo nie zawiera żadnej tabeli");
    sqlite3_busy_timeout(handle, 5000);
    // A page cache of 32 MB holds the working set of a farm even in a database of thousands of farms
    // (the default 2 MB does not, and every statement then decrypts its pages again).
    db->execScript("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA cache_size = -32768;");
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

void Database::fail(std::string_view sql) const
{
    std::string message = sqlite3_errmsg(m_db);
    (void)sql;
    throw Error(Error::Kind::Sql, message);
}

sqlite3_stmt* Database::prepare(std::string_view sql)
{
    auto found = m_statements.find(std::string(sql));
    if (found != m_statements.end())
        return found->second;
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &stmt, &tail) != SQLITE_OK)
        fail(sql);
    if (!stmt) // only a comment or white space
        return nullptr;
    m_statements.emplace(std::string(sql), stmt);
    return stmt;
}

void Database::bindAll(sqlite3_stmt* stmt, const Param* begin, const Param* end)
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
            fail("bind");
    }
}

Rows Database::run(std::string_view sql, const Param* begin, const Param* end, bool wantRows)
{
    sqlite3_stmt* stmt = prepare(sql);
    Rows rows;
    if (!stmt)
        return rows;
    struct Reset {
        sqlite3_stmt* s;
        ~Reset()
        {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    } reset{stmt};
    bindAll(stmt, begin, end);

    std::shared_ptr<std::vector<std::string>> columns;
    const int count = sqlite3_column_count(stmt);
    if (wantRows) {
        columns = std::make_shared<std::vector<std::string>>();
        for (int i = 0; i < count; ++i)
            columns->emplace_back(sqlite3_column_name(stmt, i));
    }
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            fail(sql);
        if (!wantRows)
            continue;
        std::vector<Value> values;
        values.reserve(count);
        for (int i = 0; i < count; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                values.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, i)));
                break;
            case SQLITE_FLOAT:
                values.emplace_back(sqlite3_column_double(stmt, i));
                break;
            case SQLITE_NULL:
                values.emplace_back(std::monostate{});
                break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                values.emplace_back(std::string(text ? text : "", sqlite3_column_bytes(stmt, i)));
            }
            }
        }
        rows.emplace_back(columns, std::move(values));
    }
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

Value Database::scalar(std::string_view sql, Params params)
{
    Rows rows = query(sql, params);
    if (rows.empty() || rows.front().size() == 0)
        return std::monostate{};
    return rows.front().at(size_t{0});
}

void Database::execScript(std::string_view sql)
{
    char* message = nullptr;
    const std::string text(sql);
    if (sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string error = message ? message : sqlite3_errmsg(m_db);
        sqlite3_free(message);
        throw Error(Error::Kind::Sql, error);
    }
}

void Database::copyTo(Database& target)
{
    sqlite3_backup* backup = sqlite3_backup_init(target.m_db, "main", m_db, "main");
    if (!backup)
        target.fail("backup");
    sqlite3_backup_step(backup, -1);
    if (sqlite3_backup_finish(backup) != SQLITE_OK)
        target.fail("backup");
}

std::int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

int Database::changes() const { return sqlite3_changes(m_db); }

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

Transaction::Transaction(Database& db) : m_db(db)
{
    static std::atomic<int> counter{0};
    m_name = "azx_tx_" + std::to_string(++counter);
    m_db.execScript("SAVEPOINT " + m_name);
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        m_db.execScript("ROLLBACK TO " + m_name + "; RELEASE " + m_name);
    } catch (...) {
        // Nothing sensible to do in a destructor; the connection reports the next failure.
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_db.execScript("RELEASE " + m_name);
    m_done = true;
}

} // namespace azotrix::db
