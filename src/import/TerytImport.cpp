/*
 * Reads the territorial-division file and applies it to the three catalogue tables. readTerytFile
 * hands each row to walkRows and keeps the lines before the first bad one. updateTerritorialUnits
 * copies those lines into t_load_csv, and each pass selects its level from there by which codes
 * are empty. A pass loads its catalogue once into a Catalogue keyed by whole-number codes, checks
 * every staged row against that snapshot and writes through tryExec, so a failing statement only
 * skips its row. Names are compared after capitalising: ASCII letters only for voivodeships,
 * two-byte UTF-8 Latin letters too for counties.
 */
#include "import/TerytImport.h"

#include "db/Error.h"
#include "import/Encoding.h"
#include "import/RowWalk.h"

#include <algorithm>
#include <array>
#include <map>

namespace azotrix::import {
namespace {

// Passed to walkRows as the header width; the parser reads fields 0 to 5.
constexpr int kFieldsNeeded = 6;
constexpr const char* kDashes = "----------------------------------------------";

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

bool allDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A code as a whole number: an integer value, or a text of digits (leading zeros allowed).
std::optional<std::int64_t> wholeNumber(const db::Value& value)
{
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return *i;
    if (const auto* d = std::get_if<double>(&value))
        return static_cast<std::int64_t>(*d);
    if (const auto* s = std::get_if<std::string>(&value)) {
        std::string t = *s;
        // Only spaces are trimmed, not tabs, and a text of spaces alone has no number; for example
        // " 02 " gives 2.
        const auto first = t.find_first_not_of(' ');
        const auto last = t.find_last_not_of(' ');
        if (first == std::string::npos)
            return std::nullopt;
        t = t.substr(first, last - first + 1);
        // More than 18 digits is refused, so std::stoll cannot overflow: eighteen nines stay below
        // the int64 limit of about 9.2e18.
        if (!allDigits(t) || t.size() > 18)
            return std::nullopt;
        return std::stoll(t);
    }
    return std::nullopt;
}

// Capital letters: only a..z, other letters unchanged.
std::string upperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The capital of a Latin letter (ASCII, Latin-1 and Latin Extended-A, where the Polish letters are).
std::uint32_t upperCodePoint(std::uint32_t cp)
{
    if (cp >= 'a' && cp <= 'z')
        return cp - 32;
    // Latin-1 lowercase 0xE0..0xFE sits 32 above its capital; 0xF7 is skipped because it is the
    // division sign, not a letter.
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)
        return cp - 32;
    if (cp == 0xFF)
        return 0x178;
    // In these Latin Extended-A ranges each lower letter directly follows its capital: odd in the
    // first ranges (0x105 gives 0x104), even in the second (0x142 gives 0x141, 0x17C gives 0x17B).
    const bool pairOddLower = (cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177);
    const bool pairEvenLower = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
    if ((pairOddLower && cp % 2 == 1) || (pairEvenLower && cp % 2 == 0))
        return cp - 1;
    return cp;
}

std::string upperAll(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::uint32_t cp = b;
        std::size_t length = 1;
        // Only a two-byte lead is decoded, from five bits of the lead and six of the next byte: C5
        // 82 gives 0x142, capitalised to 0x141 and re-encoded.
        if (b >= 0xC0 && b < 0xE0 && i + 1 < text.size()) {
            cp = (b & 0x1F) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            length = 2;
        } else if (b >= 0x80) {
            // Longer sequences hold no letter with a capital here: copied unchanged.
            while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
                ++length;
            // A lead byte at the very end, or a stray continuation byte, also lands here and is
            // copied with the continuation bytes after it.
            out.append(text, i, length);
            i += length;
            continue;
        }
        appendUtf8(out, upperCodePoint(cp));
        i += length;
    }
    return out;
}

struct CatalogueEntry {
    std::string name;
};
using CodeKey = std::array<std::optional<std::int64_t>, 4>;

// Positions from codeCount on stay empty, so keys built from one or two codes compare only on
// their filled positions.
CodeKey keyOf(const std::array<db::Value, 4>& codes, std::size_t codeCount)
{
    CodeKey key;
    for (std::size_t i = 0; i < codeCount; ++i)
        key[i] = wholeNumber(codes[i]);
    return key;
}

// Every row of a catalogue table at the start of its pass, by its codes as whole numbers (the first
// row of equal codes wins). A code that is no number matches nothing.
class Catalogue {
public:
    // Reads every row of `sql` once; rows inserted later in the same pass are not seen, so two
    // staged rows with equal codes both try to insert.
    Catalogue(db::Database& db, const char* sql, std::size_t codeCount, const char* nameColumn,
              const std::array<const char*, 4>& codeColumns)
        : m_codeCount(codeCount)
    {
        for (const auto& row : db.query(sql)) {
            std::array<db::Value, 4> codes;
            for (std::size_t i = 0; i < codeCount; ++i)
                codes[i] = row.at(codeColumns[i]);
            const CodeKey key = keyOf(codes, codeCount);
            // Rows whose codes do not all convert are left out of the map.
            if (complete(key))
                m_entries.emplace(key, CatalogueEntry{row.text(nameColumn)});
        }
    }
    const CatalogueEntry* find(const std::array<db::Value, 4>& codes) const
    {
        const CodeKey key = keyOf(codes, m_codeCount);
        if (!complete(key))
            return nullptr;
        const auto it = m_entries.find(key);
        return it == m_entries.end() ? nullptr : &it->second;
    }

private:
    bool complete(const CodeKey& key) const
    {
        for (std::size_t i = 0; i < m_codeCount; ++i)
            if (!key[i])
                return false;
        return true;
    }
    std::size_t m_codeCount;
    std::map<CodeKey, CatalogueEntry> m_entries;
};

// Runs one catalogue statement; a failing one only means no log line and no count for its row.
bool tryExec(db::Database& db, const char* sql, const std::vector<db::Param>& params)
{
    try {
        db.exec(sql, params);
        return true;
    } catch (const Error&) {
        return false;
    }
}

void stage(db::Database& db, const TerytFile& file)
{
    // The staging table is emptied first so the passes see only this file's lines; line numbers
    // are not staged.
    db.exec("delete from t_load_csv");
    for (const auto& l : file.lines)
        db.exec("insert into t_load_csv (woj, pow, gmi, rodz, nazwa, nazwa_dod) values (?1, ?2, ?3, ?4, ?5, ?6)",
                {l.woj, l.pow, l.gmi, l.rodz, l.nazwa, l.nazwaDod});
}

int voivodeshipPass(db::Database& db, const LogLine& log)
{
    log("Sprawdzanie aktualności katalogu „Województwa”");
    const auto staged = db.query("select * from t_load_csv where pow = '' and gmi = '' and woj <> ''");
    log("Liczba Województw: " + std::to_string(staged.size()));
    log("Kontrola zgodności...");
    const Catalogue catalogue(db, "select * from t_Woj", 1, "name_woj", {"code_woj"});
    int changes = 0;
    for (const auto& row : staged) {
        const std::string name = row.text("nazwa");
        const db::Value& woj = row.at("woj");
        // Matching is by number, so a staged "02" and a stored 2 both give the key 2; the update
        // and insert bind the staged value as read.
        if (const auto* found = catalogue.find({woj})) {
            // Only a..z are folded, so names differing only in the case of a Polish letter count
            // as a rename.
            if (upperAscii(found->name) != upperAscii(name) &&
                tryExec(db, "update t_Woj set name_woj = ?1 where code_woj = ?2", {name, woj})) {
                log("Zastąpienie województwa " + quoted(found->name) + " przez " + quoted(name));
                ++changes;
            }
        } else if (tryExec(db, "insert into t_Woj (name_woj, code_woj) values (?1, ?2)", {name, woj})) {
            log("Dodano województwo " + quoted(name));
            ++changes;
        }
    }
    if (changes == 0)
        log("W spisie Województw nie zaszły żadne zmiany!");
    log(kDashes);
    return changes;
}

int countyPass(db::Database& db, const LogLine& log)
{
    log("Sprawdzanie aktualności katalogu „Powiaty”");
    const auto staged = db.query("select * from t_load_csv where pow <> '' and gmi = '' and woj <> ''");
    log("Liczba Powiatów: " + std::to_string(staged.size()));
    log("Kontrola zgodności...");
    const Catalogue catalogue(db, "select * from t_Pow", 2, "name", {"code_woj", "code_pow"});
    int changes = 0;
    for (const auto& row : staged) {
        const std::string name = row.text("nazwa");
        const db::Value& woj = row.at("woj");
        const db::Value& pow = row.at("pow");
        if (const auto* found = catalogue.find({woj, pow})) {
            // upperAll folds Polish letters too, so "łódzki" and "ŁÓDZKI" are the same name here.
            if (upperAll(found->name) != upperAll(name) &&
                tryExec(db, "update t_pow set name = ?1 where code_woj = ?2 and code_pow = ?3", {name, woj, pow})) {
                log("Zastąpienie powiatu " + quoted(found->name) + " przez " + quoted(name));
                ++changes;
            }
        } else if (tryExec(db, "insert into t_pow (name, code_woj, code_pow) values (?1, ?2, ?3)", {name, woj, pow})) {
            log("Dodano powiat " + quoted(name));
            ++changes;
        }
    }
    if (changes == 0)
        log("W spisie Powiatów nie zaszły żadne zmiany!");
    log(kDashes);
    return changes;
}

int communePass(db::Database& db, const LogLine& log, const Progress& progress)
{
    log("Sprawdzanie aktualności katalogu „Gminy”");
    // Communes are keyed by four codes, rodz included, so the same commune with another kind code
    // is a new unit.
    const auto staged = db.query("select * from t_load_csv where pow <> '' and gmi <> '' and woj <> ''");
    log("Liczba Gmin: " + std::to_string(staged.size()));
    log("Kontrola zgodności...");
    const Catalogue catalogue(db, "select * from t_Gmina", 4, "name", {"code_woj", "code_pow", "code_gmina", "code_gmina2"});
    const int total = static_cast<int>(staged.size());
    // Progress starts at zero and advances once per staged row, found or not, ending at total.
    if (progress)
        progress(0, total);
    int changes = 0;
    int done = 0;
    std::string kindWord; // kinds without a word of their own take the last added commune's
    for (const auto& row : staged) {
        if (progress)
            progress(++done, total);
        const std::array<db::Value, 4> codes{row.at("woj"), row.at("pow"), row.at("gmi"), row.at("rodz")};
        if (catalogue.find(codes))
            continue;
        // Kind 3 sets the word to empty, leaving a trailing space; kind 9 after kind 4 gives "X
        // miasto". The word is taken before the insert, so a failed insert still passes it on.
        if (const auto kind = wholeNumber(codes[3]))
            if (const auto word = communeKindWord(*kind))
                kindWord = *word;
        const std::string name = row.text("nazwa") + " " + kindWord;
        // date_beg and date_end are written as the same fixed texts for every new commune.
        if (tryExec(db,
                    "insert into t_gmina (name, code_woj, code_pow, code_gmina, code_gmina2, date_beg, date_end) "
                    "values (?1, ?2, ?3, ?4, ?5, '01.03', '25.10')",
                    {name, codes[0], codes[1], codes[2], codes[3]})) {
            log("Dodano gmina " + quoted(name));
            ++changes;
        }
    }
    if (changes == 0)
        log("W spisie Gmin nie zaszły żadne zmiany!");
    log(kDashes);
    return changes;
}

} // namespace

std::optional<std::string> communeKindWord(std::int64_t kind)
{
    switch (kind) {
    case 1: return "miejska";
    case 2: return "wiejska";
    case 3: return "";
    case 4: return "miasto";
    case 5: return "obszar wiejski";
    default: return std::nullopt;
    }
}

TerytFile readTerytFile(const std::string& path)
{
    TerytFile file;
    CsvReader reader(CsvVariant::Semicolon);
    reader.setFile(path);
    TerytLine current;
    // The parser copies the six fields into `current` and reports no problem; a field read that
    // throws becomes the line's problem in walkRows.
    const auto parse = [&current](const CsvReader& r) {
        current = TerytLine{r.lineNumber(), r.field(0), r.field(1), r.field(2), r.field(3), r.field(4), r.field(5)};
        return std::vector<Problem>{};
    };
    const auto keep = [&] { file.lines.push_back(current); };
    file.problems = walkRows(reader, kFieldsNeeded, EmptyLines::Problem, true, parse, keep).problems;
    const auto& header = reader.header();
    // A header of at least five fields whose first is all digits is taken as a unit; a missing
    // sixth field becomes an empty nazwaDod.
    if (header.size() >= 5 && allDigits(header[0]))
        file.unitInHeader = TerytLine{1, header[0], header[1], header[2], header[3], header[4],
                                      header.size() > 5 ? header[5] : std::string()};
    return file;
}

void logReading(const TerytFile& file, const LogLine& log)
{
    if (file.unitInHeader)
        log("Plik nie ma wiersza nagłówka: pierwszy wiersz (" + quoted(file.unitInHeader->nazwa) +
            ") odczytano jako nagłówek i ta jednostka nie została wczytana.");
    if (file.stopped()) {
        log("Plik przesłany!");
        log("");
        log("");
    }
}

TerytResult updateTerritorialUnits(db::Database& db, const TerytFile& file, const LogLine& log, const Progress& progress)
{
    TerytResult result;
    // The passes run after staging because each one selects from t_load_csv; commit is reached
    // only when all three passes return.
    db::Transaction tx(db);
    stage(db, file);
    result.voivodeships = voivodeshipPass(db, log);
    result.counties = countyPass(db, log);
    result.communes = communePass(db, log, progress);
    tx.commit();
    return result;
}

} // namespace azotrix::import
