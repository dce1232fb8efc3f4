/*
 * Restricts one connection to reading while a scope object lives. The constructor installs a
 * static authorizer and progress handler with the object itself as their context, and the
 * destructor removes both. The authorizer records the first refused action, and the progress
 * handler sets m_timedOut once the deadline passes. The engine holds a raw pointer to the object,
 * so it cannot be copied and must stay where it is while installed.
 */
#include "db/ReadOnlyScope.h"

#include "db/Database.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace azotrix::db {
namespace {

// Functions that reach beyond reading the open database.
bool isForbiddenFunction(std::string_view name)
{
    static constexpr std::array<std::string_view, 5> forbidden{"load_extension", "sqlcipher_export", "fts3_tokenizer",
                                                               "writefile", "readfile"};
    // Engine function names are case-insensitive, so the name is lowered before the comparison:
    // "READFILE" is refused like "readfile".
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::find(forbidden.begin(), forbidden.end(), lower) != forbidden.end();
}

std::string describe(int action, const char* a)
{
    const std::string argument = a ? a : "";
    switch (action) {
    case SQLITE_PRAGMA:
        return "PRAGMA " + argument;
    case SQLITE_ATTACH:
        return "ATTACH";
    case SQLITE_DETACH:
        return "DETACH";
    case SQLITE_INSERT:
        return "INSERT " + argument;
    case SQLITE_UPDATE:
        return "UPDATE " + argument;
    case SQLITE_DELETE:
        return "DELETE " + argument;
    case SQLITE_TRANSACTION:
        return "BEGIN/COMMIT/ROLLBACK";
    case SQLITE_SAVEPOINT:
        return "SAVEPOINT";
    default:
        return "polecenie nr " + std::to_string(action);
    }
}

} // namespace

ReadOnlyScope::ReadOnlyScope(Database& db, std::chrono::milliseconds timeLimit)
    : m_db(db), m_deadline(std::chrono::steady_clock::now() + timeLimit)
{
    sqlite3_set_authorizer(m_db.handle(), &ReadOnlyScope::authorize, this);
    // The engine calls the handler about every 1000 virtual-machine steps, and a nonzero return
    // interrupts the running statement.
    sqlite3_progress_handler(m_db.handle(), 1000, &ReadOnlyScope::progress, this);
}

ReadOnlyScope::~ReadOnlyScope()
{
    sqlite3_progress_handler(m_db.handle(), 0, nullptr, nullptr);
    sqlite3_set_authorizer(m_db.handle(), nullptr, nullptr);
}

int ReadOnlyScope::authorize(void* self, int action, const char* a, const char* b, const char*, const char*)
{
    auto* scope = static_cast<ReadOnlyScope*>(self);
    bool allowed = false;
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        allowed = true;
        break;
    case SQLITE_FUNCTION:
        // For a function action the engine passes the function's name in the fourth argument, and
        // the third is null.
        allowed = !isForbiddenFunction(b ? b : "");
        break;
    default:
        break;
    }
    if (!allowed && scope->m_refused.empty())
        scope->m_refused = action == SQLITE_FUNCTION ? std::string("funkcja ") + (b ? b : "") : describe(action, a);
    return allowed ? SQLITE_OK : SQLITE_DENY;
}

int ReadOnlyScope::progress(void* self)
{
    auto* scope = static_cast<ReadOnlyScope*>(self);
    if (std::chrono::steady_clock::now() < scope->m_deadline)
        return 0;
    scope->m_timedOut = true;
    return 1;
}

} // namespace azotrix::db
