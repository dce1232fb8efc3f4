/*
 * Turns a command line into a call of one registered command and an exit code. Each command file
 * builds a static Command, whose constructor files its CommandSpec under its name in a shared map.
 * runCli reads the global --db and --plain options and looks the command up in that map. It then
 * parses the remaining words into Arguments using the spec's switch names, checks the positional
 * and repeat limits, and calls the spec's run with a Context. Every Error or other exception
 * thrown on that path becomes one message on err, passed through escapeControls, and a numeric
 * exit code.
 */
#include "cli/Command.h"

#include "app/Paths.h"
#include "db/Error.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <new>

namespace azotrix::cli {
namespace {

// The map is a function-local static, so it exists before the first Command constructor runs,
// whatever order the static objects of the command files are initialised in.
std::map<std::string, CommandSpec>& registry()
{
    static std::map<std::string, CommandSpec> commands;
    return commands;
}

// Commands print in the map's key order, which is sorted by name, not in registration order.
void printUsage(std::ostream& out)
{
    out << "Użycie: azotrix-cli [--db PLIK] [--plain] POLECENIE [opcje]\n\nPolecenia:\n";
    for (const auto& [name, spec] : registry())
        out << "  " << spec.usage << "\n      " << spec.summary << "\n";
}

// Gives scripts a distinct code for each error kind: 2 for a broken rule (the same code runCli
// returns for usage errors), 3 not found, 4 wrong key or a file that is not a database, 5 busy, 6
// read-only, 7 disk full, and 1 for any other kind.
int exitCode(Error::Kind kind)
{
    switch (kind) {
    case Error::Kind::Rule:
        return 2;
    case Error::Kind::NotFound:
        return 3;
    case Error::Kind::WrongKey:
    case Error::Kind::NotADatabase:
        return 4;
    case Error::Kind::Busy:
        return 5;
    case Error::Kind::ReadOnly:
        return 6;
    case Error::Kind::DiskFull:
        return 7;
    default:
        return 1;
    }
}

// The operating system's reason in Polish (the library's own text is English).
std::string systemErrorText(const std::error_code& code)
{
    // Compares the raw value against errno constants; an unlisted value still gives a message that
    // carries its number, e.g. "błąd systemu nr 5".
    switch (code.value()) {
    case EACCES:
    case EPERM:
        return "brak uprawnień";
    case ENOSPC:
        return "brak miejsca na dysku";
    case EROFS:
        return "system plików tylko do odczytu";
    case ENOENT:
        return "nie ma takiego pliku ani folderu";
    case EEXIST:
        return "plik już istnieje";
    case ENOTDIR:
        return "część ścieżki nie jest folderem";
    case EISDIR:
        return "to jest folder, nie plik";
    case ENAMETOOLONG:
        return "za długa nazwa pliku";
    default:
        return "błąd systemu nr " + std::to_string(code.value());
    }
}

} // namespace

// A word is an option only when it starts with "--" and has more after it; a bare "--" or "-x" is
// positional. "--name=value" always stores a value, even for a switch name. A switch name without
// "=" is a flag. Any other name takes the next word as its value whatever it looks like, so
// "--code --name" sets code to "--name". A trailing option with no word left throws a Rule error.
Arguments::Arguments(std::vector<std::string> words, std::vector<std::string> flagNames)
{
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.rfind("--", 0) == 0 && word.size() > 2) {
            std::string name = word.substr(2);
            const auto eq = name.find('=');
            if (eq != std::string::npos) {
                // m_options keeps only the last value for each name, while m_allOptions keeps
                // every pair in order; e.g. "--year 2020 --year=2021" gives option("year") ==
                // "2021" and options("year") == {"2020", "2021"}.
                m_options[name.substr(0, eq)] = name.substr(eq + 1);
                m_allOptions.emplace_back(name.substr(0, eq), name.substr(eq + 1));
            } else if (std::find(flagNames.begin(), flagNames.end(), name) != flagNames.end()) {
                m_flags.push_back(name);
            } else if (i + 1 < words.size()) {
                m_options[name] = words[++i];
                m_allOptions.emplace_back(name, words[i]);
            } else {
                throw Error::rule("Brak wartości opcji --" + name);
            }
        } else {
            m_positionals.push_back(word);
        }
    }
}

bool Arguments::flag(const std::string& name) const
{
    return std::find(m_flags.begin(), m_flags.end(), name) != m_flags.end();
}

// Compares every pair, so the cost is quadratic in the number of options. A name is listed once
// however often it repeats, options first and then switches, each in order of first appearance.
std::vector<std::string> Arguments::repeated() const
{
    std::vector<std::string> names;
    const auto note = [&names](const std::string& name) {
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    for (size_t i = 0; i < m_allOptions.size(); ++i)
        for (size_t k = i + 1; k < m_allOptions.size(); ++k)
            if (m_allOptions[i].first == m_allOptions[k].first)
                note(m_allOptions[i].first);
    for (size_t i = 0; i < m_flags.size(); ++i)
        if (std::find(m_flags.begin() + static_cast<long>(i) + 1, m_flags.end(), m_flags[i]) != m_flags.end())
            note(m_flags[i]);
    return names;
}

std::vector<std::string> Arguments::options(const std::string& name) const
{
    std::vector<std::string> values;
    for (const auto& [option, value] : m_allOptions)
        if (option == name)
            values.push_back(value);
    return values;
}

std::optional<std::string> Arguments::option(const std::string& name) const
{
    auto it = m_options.find(name);
    if (it == m_options.end())
        return std::nullopt;
    return it->second;
}

std::string Arguments::required(const std::string& name) const
{
    auto value = option(name);
    if (!value)
        throw Error::rule("Brak wymaganej opcji --" + name);
    return *value;
}

long long Arguments::integer(const std::string& name, long long min, long long max) const
{
    const std::string text = required(name);
    long long value = 0;
    // from_chars accepts a leading minus but no plus sign or spaces, and it stops at the first
    // non-digit, so "12x" parses 12 with end short of the text.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Range errors are reported first: a value too big for long long, or one fully parsed but
    // outside [min, max]. E.g. with the default bounds "3000000000" parses but exceeds 2147483647
    // and gets the range message, while "12x", "+5" or an empty value fall through to the
    // whole-number message below.
    if (error == std::errc::result_out_of_range || (error == std::errc() && end == text.data() + text.size()
                                                    && (value < min || value > max)))
        throw Error::rule("Opcja --" + name + " wymaga liczby od " + std::to_string(min) + " do " + std::to_string(max)
                          + ", podano: " + text);
    if (error != std::errc() || end != text.data() + text.size())
        throw Error::rule("Opcja --" + name + " wymaga liczby całkowitej, podano: " + text);
    return value;
}

// An absent option yields nullopt, but an option that is present and not a valid number in range
// still throws; it is not ignored.
std::optional<long long> Arguments::optionalInteger(const std::string& name, long long min, long long max) const
{
    if (!option(name))
        return std::nullopt;
    return integer(name, min, max);
}

// Only option and switch names are checked, not positionals. Options come in the map's sorted
// order and then switches in the order given, so a caller that reports the first entry reports the
// alphabetically first unknown option.
std::vector<std::string> Arguments::unknown(const std::vector<std::string>& known) const
{
    std::vector<std::string> result;
    for (const auto& [name, value] : m_options)
        if (std::find(known.begin(), known.end(), name) == known.end())
            result.push_back(name);
    for (const auto& name : m_flags)
        if (std::find(known.begin(), known.end(), name) == known.end())
            result.push_back(name);
    return result;
}

// Bytes from 0x80 up are copied unchanged, so UTF-8 text such as Polish letters survives. Only
// ASCII controls and DEL change, e.g. ESC (0x1b) becomes the four characters \x1b and a carriage
// return becomes \x0d.
std::string escapeControls(const std::string& text)
{
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else
            out += static_cast<char>(c);
    }
    return out;
}

// The plain flag alone decides whether the file is opened as encrypted; the other open options
// keep their defaults.
std::unique_ptr<db::Database> Context::openDatabase() const
{
    db::OpenOptions options;
    options.encrypted = !plain;
    return db::Database::open(dbPath, options);
}

// The name is copied before the move, so the map key never comes from a moved-from spec. emplace
// leaves an existing entry in place, so a second command with the same name is dropped and the
// first one stays.
Command::Command(CommandSpec spec)
{
    const std::string name = spec.name;
    registry().emplace(name, std::move(spec));
}

const std::map<std::string, CommandSpec>& Command::all() { return registry(); }

int runCli(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    std::string dbPath = app::defaultDatabasePath();
    bool plain = false;
    int dbGiven = 0;
    size_t i = 0;
    // Global options before the command name are consumed up to the first other word, which
    // becomes the command name.
    for (; i < words.size(); ++i) {
        // A "--db" with no following word does not match here and ends the loop, so it is taken as
        // the command name and reported as unknown.
        if (words[i] == "--db" && i + 1 < words.size()) {
            dbPath = words[++i];
            ++dbGiven;
        } else if (words[i].rfind("--db=", 0) == 0) {
            dbPath = words[i].substr(5);
            ++dbGiven;
        } else if (words[i] == "--plain") {
            plain = true;
        } else if (words[i] == "--help" || words[i] == "-h") {
            printUsage(out);
            return 0;
        } else {
            break;
        }
    }
    // Only global options, or nothing at all, were given: usage goes to err with exit code 2.
    if (i == words.size()) {
        printUsage(err);
        return 2;
    }
    const std::string name = words[i];
    auto found = registry().find(name);
    if (found == registry().end()) {
        err << "Nieznane polecenie: " << escapeControls(name) << "\n";
        printUsage(err);
        return 2;
    }
    std::vector<std::string> rest(words.begin() + static_cast<long>(i) + 1, words.end());
    // Global options are also accepted after the command name.
    std::vector<std::string> commandWords;
    // Only "--plain" and the two-word "--db value" form are taken out here; every other word is
    // left for the command's own Arguments.
    for (size_t k = 0; k < rest.size(); ++k) {
        if (rest[k] == "--plain")
            plain = true;
        else if (rest[k] == "--db" && k + 1 < rest.size()) {
            dbPath = rest[++k];
            ++dbGiven;
        } else
            commandWords.push_back(rest[k]);
    }
    // The count covers both positions, so "--db a info --db b" is an error rather than a silent
    // choice of the last path.
    if (dbGiven > 1) {
        err << "Opcja --db podana więcej niż raz\n";
        return 2;
    }
    try {
        // Arguments is built inside the try, so its missing-value error is reported like any other
        // Rule error, with code 2. A spec that accepts N positionals rejects the (N+1)th word. A
        // repeated option or switch that is not in the spec's repeatable list is rejected before
        // the command runs.
        Arguments args(commandWords, found->second.flags);
        if (args.positionals().size() > found->second.positionals)
            throw Error::rule("Nieoczekiwany argument: " + args.positionals()[found->second.positionals]);
        for (const auto& name : args.repeated())
            if (std::find(found->second.repeatable.begin(), found->second.repeatable.end(), name)
                == found->second.repeatable.end())
                throw Error::rule("Opcja --" + name + " podana więcej niż raz");
        Context context{dbPath, plain, args, out, err};
        return found->second.run(context);
    } catch (const Error& e) {
        err << escapeControls(e.what()) << "\n";
        return exitCode(e.kind());
    } catch (const std::filesystem::filesystem_error& e) {
        // The path is escaped along with the text, since it may come straight from an argument.
        err << escapeControls("Błąd pliku " + e.path1().string() + ": " + systemErrorText(e.code())) << "\n";
        return 1;
    } catch (const std::bad_alloc&) {
        err << "Brak pamięci do wykonania polecenia\n";
        return 1;
    } catch (const std::exception& e) {
        err << "Błąd: " << escapeControls(e.what()) << "\n";
        return 1;
    }
}

} // namespace azotrix::cli
