#pragma once

#include <chrono>
#include <string>

namespace azotrix::db {

class Database;

// While alive, statements prepared on the connection may only read. The engine's authorizer refuses,
// when a statement is prepared, every PRAGMA, ATTACH and DETACH, transaction control and every write
// (also pragmas the encryption library would run while preparing, such as key or rekey). A progress
// handler interrupts a statement that runs longer than `timeLimit`. The previous authorizer and
// progress handler (none in this program) are cleared on destruction.
class ReadOnlyScope {
public:
    ReadOnlyScope(Database& db, std::chrono::milliseconds timeLimit);
    ~ReadOnlyScope();
    ReadOnlyScope(const ReadOnlyScope&) = delete;
    ReadOnlyScope& operator=(const ReadOnlyScope&) = delete;

    // The first action the authorizer refused, e.g. "PRAGMA rekey" or "ATTACH"; empty when none.
    const std::string& refusedAction() const { return m_refused; }
    // True when the progress handler interrupted a statement for running past the time limit.
    bool timedOut() const { return m_timedOut; }

private:
    static int authorize(void* self, int action, const char* a, const char* b, const char* database, const char* trigger);
    static int progress(void* self);

    Database& m_db;
    std::chrono::steady_clock::time_point m_deadline;
    std::string m_refused;
    bool m_timedOut = false;
};

} // namespace azotrix::db
