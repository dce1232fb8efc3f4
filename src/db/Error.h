#pragma once

#include <stdexcept>
#include <string>

namespace azotrix {

// The one error type of the logic and storage layers. `message` is meant for the user (Polish where
// it comes from a rule, the engine's text where it comes from SQLite); the UI shows it in a message
// box, the CLI prints it on stderr and exits non-zero.
class Error : public std::runtime_error {
public:
    enum class Kind {
        Rule,        // a business rule refused the input; message says why
        Sql,         // the engine failed a statement
        NotFound,    // a file, farm, year or row that was asked for does not exist
        WrongKey,    // the database file could not be decrypted with the key
        NotADatabase,// the file is damaged or is no database
        Io,          // a file could not be read or written
    };

    Error(Kind kind, const std::string& message) : std::runtime_error(message), m_kind(kind) {}
    static Error rule(const std::string& message) { return Error(Kind::Rule, message); }
    static Error notFound(const std::string& message) { return Error(Kind::NotFound, message); }

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

} // namespace azotrix
