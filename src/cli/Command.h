#pragma once

#include "db/Database.h"

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace azotrix::cli {

// Parsed command line of one command: "--name value" options, "--flag" switches, positionals.
class Arguments {
public:
    Arguments(std::vector<std::string> words, std::vector<std::string> flagNames);

    bool flag(const std::string& name) const;
    std::optional<std::string> option(const std::string& name) const;
    // Every value of an option given more than once, in order (option() gives the last).
    std::vector<std::string> options(const std::string& name) const;
    // Names of the options and switches given more than once.
    std::vector<std::string> repeated() const;
    // Throws azotrix::Error (Rule) with a clear message when missing, not a whole number or outside
    // [min, max] (by default the range of a key: 32-bit, so nothing is cut short when stored).
    std::string required(const std::string& name) const;
    long long integer(const std::string& name, long long min = kMinInteger, long long max = kMaxInteger) const;
    std::optional<long long> optionalInteger(const std::string& name, long long min = kMinInteger,
                                             long long max = kMaxInteger) const;
    static constexpr long long kMinInteger = -2147483648LL;
    static constexpr long long kMaxInteger = 2147483647LL;
    const std::vector<std::string>& positionals() const { return m_positionals; }
    // Options and switches given but not used by the command, to report typos.
    std::vector<std::string> unknown(const std::vector<std::string>& known) const;

private:
    std::map<std::string, std::string> m_options;
    std::vector<std::pair<std::string, std::string>> m_allOptions;
    std::vector<std::string> m_flags;
    std::vector<std::string> m_positionals;
};

struct Context {
    std::string dbPath;
    bool plain = false;
    const Arguments& args;
    std::ostream& out;
    std::ostream& err;

    // Opens the database named by --db (or the default one) as an existing file.
    std::unique_ptr<db::Database> openDatabase() const;
};

struct CommandSpec {
    std::string name;
    std::string usage;              // e.g. "storage --farm I --year D"
    std::string summary;            // one line for the help text
    std::vector<std::string> flags; // names of switches that take no value (without "--")
    std::function<int(Context&)> run;
    size_t positionals = 0;         // how many words without "--" the command takes
    std::vector<std::string> repeatable = {}; // options that may be given more than once
};

// `text` with every control character written as \n, \t or \xNN, so a message never carries raw
// terminal control sequences from an argument or a file.
std::string escapeControls(const std::string& text);

// Registers a command at static-initialisation time; every src/cli/*.cpp file declares its own.
class Command {
public:
    explicit Command(CommandSpec spec);
    static const std::map<std::string, CommandSpec>& all();
};

// Entry point shared by main() and the tests. Returns the process exit code.
int runCli(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

} // namespace azotrix::cli
