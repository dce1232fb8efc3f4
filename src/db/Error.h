#pragma once

#include <stdexcept>
#include <string>

namespace azotrix {

// The one error type of the logic and storage layers. `message` is meant for the user (Polish where
// it comes from a rule or names a known engine condition, the engine's text with the failing
// statement otherwise); the UI shows it in a message box, the CLI prints it on stderr and exits
// non-zero.
class Error : public std::runtime_error {
public:
    enum class Kind {
        Rule,        // a business rule refused the input; message says why
        Sql,         // the engine failed a statement for another reason
        NotFound,    // a file, farm, year or row that was asked for does not exist
        WrongKey,    // the database file could not be decrypted with the key
        NotADatabase,// the file is damaged or is no database
        Io,          // a file could not be read or written
        Busy,        // another program holds the database's lock beyond the wait
        ReadOnly,    // the database file or its folder cannot be written
        DiskFull,    // no space left for the database or its journal
    };

    Error(Kind kind, const std::string& message) : std::runtime_error(message), m_kind(kind) {}
    static Error rule(const std::string& message) { return Error(Kind::Rule, message); }
    static Error notFound(const std::string& message) { return Error(Kind::NotFound, message); }

    Kind kind() const { return m_kind; }
    // A failure of the input or the data (a rule, a missing row): a bulk operation may report it
    // and go on. Every other kind is a failure of the engine or the file, which ends the command
    // and rolls its transaction back.
    bool isBusinessFailure() const { return m_kind == Kind::Rule || m_kind == Kind::NotFound; }

private:
    Kind m_kind;
};

} // namespace azotrix
