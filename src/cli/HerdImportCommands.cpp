// `import-herd`: the herd turnover of a farm and year from the animal register's export of its
// cattle. Prints the reporting period, the per-type summary and what was left out and why, then
// replaces the farm's herd rows of the year.
#include "cli/Command.h"
#include "cli/Output.h"

#include "db/Error.h"
#include "db/FarmYear.h"
#include "db/Numbers.h"
#include "import/HerdImport.h"

#include <ostream>
#include <regex>
#include <string>

namespace azotrix::cli {
namespace {

// Maps the period word to the start value used in place of the farm's p_os: 0 for lipca, 1 for
// marca. Any other word is a Rule error.
int periodStart(const std::string& word)
{
    if (word == "lipca")
        return 0;
    if (word == "marca")
        return 1;
    throw Error::rule("--period: podaj lipca albo marca");
}

// "--move 1:103" and further "5:107" words; each pair must be one of the window's moves.
std::vector<import::TypeMove> moves(const Arguments& args, std::vector<std::string>& words)
{
    // Pairs come from --move values and from positional words of the form digits:digits. Matching
    // words are removed from words, so only the file path should remain.
    static const std::regex pair(R"((\d+):(\d+))");
    std::vector<std::string> texts = args.options("move");
    std::vector<std::string> rest;
    for (const auto& word : words)
        (std::regex_match(word, pair) ? texts : rest).push_back(word);
    words = rest;
    std::vector<import::TypeMove> result;
    for (const auto& text : texts) {
        std::smatch m;
        // A pair is valid only when typeMove knows the first number and its target equals the
        // second; e.g. 1:103 passes only if typeMove(1) targets 103. The || stops before m[2] when
        // the match failed. A number too long for long long makes stoll throw, and runCli reports
        // that as a general error.
        const auto move = std::regex_match(text, m, pair) ? import::typeMove(std::stoll(m[1])) : std::nullopt;
        if (!move || move->target != std::stoll(m[2]))
            throw Error::rule("--move " + text + ": nie ma takiego przeniesienia między bydłem mlecznym a mięsnym");
        result.push_back(*move);
    }
    return result;
}

// Uses a comma as the decimal separator, with two places.
std::string decimal(double value) { return db::formatFixed(value, 2, ','); }

void printSummary(std::ostream& out, const std::vector<import::HerdSummaryRow>& rows)
{
    std::vector<std::vector<std::string>> table;
    // Totals for the last row: counts are summed as int, stan_sr and DJP as double, then printed
    // under the same columns with an empty type and name.
    int p = 0, in = 0, outgoing = 0, k = 0;
    double average = 0, djp = 0;
    for (const auto& r : rows) {
        table.push_back({r.group, std::to_string(r.type), r.name, std::to_string(r.stan_na_pocz), std::to_string(r.pr_razem),
                         std::to_string(r.roz_razem), std::to_string(r.stan_na_kon), decimal(r.stan_sr), decimal(r.djp)});
        p += r.stan_na_pocz;
        in += r.pr_razem;
        outgoing += r.roz_razem;
        k += r.stan_na_kon;
        average += r.stan_sr;
        djp += r.djp;
    }
    table.push_back({"Razem", "", "", std::to_string(p), std::to_string(in), std::to_string(outgoing), std::to_string(k),
                     decimal(average), decimal(djp)});
    printTable(out, {"Grupa", "Typ", "Rodzaj zwierząt", "Stan na początku", "Przychody", "Rozchody", "Stan na koniec",
                     "Stan średnioroczny", "DJP"},
               table);
}

int runImportHerd(Context& ctx)
{
    const auto [farm, year] = readFarmYear(ctx.args, {"farm", "year", "period", "move", "replace"});
    std::vector<std::string> words = ctx.args.positionals();
    const auto typeMoves = moves(ctx.args, words);
    // Exactly one positional must remain after the pairs are taken out.
    if (words.size() != 1)
        throw Error::rule("Podaj jeden plik do załadowania");
    const std::string path = words.front();
    auto db = ctx.openDatabase();
    db::requireFarmAndYear(*db, farm, year);
    const auto chosen = ctx.args.option("period");
    // An explicit --period is also handed to loadHerd. Without it, the farm's stored p_os picks
    // the period and loadHerd gets nullopt.
    const std::optional<int> pOs = chosen ? std::optional<int>(periodStart(*chosen)) : std::nullopt;
    const int start = pOs ? *pOs : static_cast<int>(db::toInteger(db->scalar("select p_os from t_info where id = ?1", {farm})));
    const auto period = import::herdPeriod(*db, year, start);

    const auto file = import::readRegisterFile(path);
    // A read that stopped at or before the first line has nothing usable: the reason goes to err
    // and the command ends with 1 before anything is computed or written.
    if (!file.stoppedAt.empty() && file.stoppedAt.front().line <= 1) {
        ctx.err << import::kReadErrorMessage << "\n" << import::describe(file.stoppedAt);
        return 1;
    }
    auto computation = import::computeMovements(file, period);
    // The file's farm is checked before the moves are applied, so a file from another farm is
    // refused outright.
    if (!import::isFarmsFile(*db, farm, computation))
        throw Error::rule(import::kHerdOtherFarmMessage);
    // The moves change the computed movements before the summary, so both the printed table and
    // the loaded rows include them.
    for (const auto& move : typeMoves)
        import::applyMove(computation, move);
    const auto rows = import::summarize(*db, computation);

    ctx.out << "Okres raportowania dla оbrotu stada od: " << period.begin << " do " << period.end << "\n";
    ctx.out << "Numer identyfikacyjny gospodarstwa: " << computation.fileFarmNumber << "\n";
    printSummary(ctx.out, rows);
    ctx.out << "Wierszy odczytanych: " << file.lines.size() << ", zwierząt w obrocie: " << computation.animals
            << ", wierszy pominiętych: " << computation.skipped.size() << "\n";
    // Every skipped row is listed with its reason. Later read stops are reported but do not
    // prevent loading.
    for (const auto& s : computation.skipped)
        ctx.out << "  wiersz " << s.line << " (" << s.animal << "): " << s.reason << "\n";
    for (const auto& p : file.stoppedAt)
        ctx.out << "Odczyt zakończony: " << import::describe(p) << "\n";

    // Writing comes last, after everything has been printed; the --replace switch is passed
    // through to loadHerd.
    const int loaded = import::loadHerd(*db, farm, year, file, computation, rows, ctx.args.flag("replace"), pOs);
    ctx.out << "Załadowano wierszy obrotu stada: " << loaded << "\n";
    return 0;
}

// move is repeatable, so several --move options pass runCli's repeat check; one positional is
// allowed, for the file.
const Command importHerdCommand(
    {"import-herd",
     "import-herd --farm I --year D [--period lipca|marca] [--move DAIRY_TYPE:BEEF_TYPE ...] [--replace] FILE",
     "Ładuje obrót stada z pliku CSV rejestru zwierząt (bydło)", {"replace"}, runImportHerd, 1, {"move"}});

} // namespace
} // namespace azotrix::cli
