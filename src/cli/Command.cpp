#include "cli/Command.h"

#include "app/Paths.h"
#include "db/Error.h"

#include <algorithm>
#include <iostream>

namespace azotrix::cli {
namespace {

std::map<std::string, CommandSpec>& registry()
{
    static std::map<std::string, CommandSpec> commands;
    return commands;
}

void printUsage(std::ostream& out)
{
    out << "Użycie: azotrix-cli [--db PLIK] [--plain] POLECENIE [opcje]\n\nPolecenia:\n";
    for (const auto& [name, spec] : registry())
        out << "  " << spec.usage << "\n      " << spec.summary << "\n";
}

} // namespace

Arguments::Arguments(std::vector<std::string> words, std::vector<std::string> flagNames)
{
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.rfind("--", 0) == 0 && word.size() > 2) {
            std::string name = word.substr(2);
            const auto eq = name.find('=');
            if (eq != std::string::npos) {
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

long long Arguments::integer(const std::string& name) const
{
    const std::string text = required(name);
    try {
        size_t used = 0;
        long long value = std::stoll(text, &used);
        if (used == text.size())
            return value;
    } catch (const std::exception&) {
    }
    throw Error::rule("Opcja --" + name + " wymaga liczby całkowitej, podano: " + text);
}

std::optional<long long> Arguments::optionalInteger(const std::string& name) const
{
    if (!option(name))
        return std::nullopt;
    return integer(name);
}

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

std::unique_ptr<db::Database> Context::openDatabase() const
{
    db::OpenOptions options;
    options.encrypted = !plain;
    return db::Database::open(dbPath, options);
}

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
    size_t i = 0;
    for (; i < words.size(); ++i) {
        if (words[i] == "--db" && i + 1 < words.size())
            dbPath = words[++i];
        else if (words[i].rfind("--db=", 0) == 0)
            dbPath = words[i].substr(5);
        else if (words[i] == "--plain")
            plain = true;
        else if (words[i] == "--help" || words[i] == "-h") {
            printUsage(out);
            return 0;
        } else
            break;
    }
    if (i == words.size()) {
        printUsage(err);
        return 2;
    }
    const std::string name = words[i];
    auto found = registry().find(name);
    if (found == registry().end()) {
        err << "Nieznane polecenie: " << name << "\n";
        printUsage(err);
        return 2;
    }
    std::vector<std::string> rest(words.begin() + static_cast<long>(i) + 1, words.end());
    // Global options are also accepted after the command name.
    std::vector<std::string> commandWords;
    for (size_t k = 0; k < rest.size(); ++k) {
        if (rest[k] == "--plain")
            plain = true;
        else if (rest[k] == "--db" && k + 1 < rest.size())
            dbPath = rest[++k];
        else
            commandWords.push_back(rest[k]);
    }
    try {
        Arguments args(commandWords, found->second.flags);
        Context context{dbPath, plain, args, out, err};
        return found->second.run(context);
    } catch (const Error& e) {
        err << e.what() << "\n";
        switch (e.kind()) {
        case Error::Kind::Rule:
            return 2;
        case Error::Kind::NotFound:
            return 3;
        case Error::Kind::WrongKey:
        case Error::Kind::NotADatabase:
            return 4;
        default:
            return 1;
        }
    } catch (const std::exception& e) {
        err << "Błąd: " << e.what() << "\n";
        return 1;
    }
}

} // namespace azotrix::cli
