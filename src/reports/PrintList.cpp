/*
 * Produces the printout list for one farm and year. It keeps a fixed table of seven reports, each
 * with a caption, a report file name and a switch, plus a separate order in which they are
 * produced. runPrintList walks that order and skips unticked items. For each report it runs the
 * query through the Runner functions, then either sends the empty-report message to the sink or
 * prepares the template and hands each document to the sink together with its PDF file name.
 * exportPrintList supplies a sink that writes each document to its own PDF, or adds them all to
 * one merged PdfFile that is finished after the whole list has run.
 */
#include "reports/PrintList.h"

#include "db/Error.h"

#include <cctype>

namespace azotrix::reports {

const std::array<PrintItemInfo, kPrintItemCount>& printItems()
{
    // printItemInfo indexes this array by the enum's numeric value, so the entries must stay in
    // the order of PrintItem.
    static const std::array<PrintItemInfo, kPrintItemCount> items{{
        {PrintItem::Title, "Strona tytułowa", "title", "title"},
        {PrintItem::Herd, "Obrót stada", "ObrotStada", "herd"},
        {PrintItem::Plan, "Plan nawożenia", "Plan", "plan"},
        {PrintItem::Register, "Rejestr nawożenia", "Rejestr", "register"},
        {PrintItem::Contracts, "Umowy", "Umowa", "contracts"},
        {PrintItem::Turnover, "Raport obrotu nawozami w gospodarstwie", "Raport_PZS", "turnover"},
        {PrintItem::Storage, "Składowanie nawozów naturalnych", "Plita", "storage"},
    }};
    return items;
}

const std::array<PrintItem, kPrintItemCount>& productionOrder()
{
    // Contracts (enum value 4) is produced last, after Turnover and Storage, so the production
    // order differs from the check-box order.
    static const std::array<PrintItem, kPrintItemCount> order{PrintItem::Title,    PrintItem::Herd,
                                                              PrintItem::Plan,     PrintItem::Register,
                                                              PrintItem::Turnover, PrintItem::Storage,
                                                              PrintItem::Contracts};
    return order;
}

// Valid only while each enum value equals its entry's position in printItems().
const PrintItemInfo& printItemInfo(PrintItem item) { return printItems()[static_cast<size_t>(item)]; }

void PrintSelection::selectAll()
{
    // Only sets boxes to true and never clears one, so Storage keeps whatever value it already
    // had.
    for (const auto& info : printItems())
        if (info.item != PrintItem::Storage)
            (*this)[info.item] = true;
}

PrintFarm readPrintFarm(db::Database& db, std::int64_t farmId)
{
    // The left join still returns the farm row when its id_year has no matching year row.
    const auto row = db.queryRow("select t.id, t.id_year, t.code_firm, t.name_firm, y.year from t_info t "
                                 "left join t_year y on y.id = t.id_year where t.id = ?1",
                                 {farmId});
    if (!row)
        throw Error::notFound("Nie znaleziono gospodarstwa o identyfikatorze " + std::to_string(farmId));
    PrintFarm farm;
    // A null id falls back to "0", the same default the queries get for a missing id, rather than
    // an empty text.
    farm.farmId = row->isNull("id") ? "0" : row->text("id");
    farm.yearId = row->isNull("id_year") ? "0" : row->text("id_year");
    farm.code = row->text("code_firm");
    farm.name = row->text("name_firm");
    farm.year = row->text("year");
    return farm;
}

namespace {

// At most `limit` bytes of UTF-8 text, cut before a whole character.
std::string shortened(std::string text, size_t limit)
{
    // When size exceeds limit, text[limit] exists, so the loop below may read it.
    if (text.size() <= limit)
        return text;
    size_t cut = limit;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so that a partial character is dropped
    // whole. For "zażółć" with limit 3, text[3] is the second byte of "ż", so cut becomes 2 and
    // the result is "za".
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text.resize(cut);
    return text;
}

// A piece of a file name: Replace_String, control characters to underscores, no leading or trailing
// blanks and dots (hidden files, names Windows refuses), at most `limit` bytes.
std::string fileNamePiece(const std::string& text, size_t limit)
{
    std::string piece = replaceString(text);
    for (char& c : piece)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '_';
    // Shortening comes before trimming, so trimming can only make the piece shorter and it never
    // exceeds limit.
    piece = shortened(piece, limit);
    const auto begin = piece.find_first_not_of(" .");
    // A piece made only of blanks and dots, or an empty one, becomes "_", so the stem never has an
    // empty part; for example, a name of "..." gives "_".
    if (begin == std::string::npos)
        return "_";
    const auto end = piece.find_last_not_of(" .");
    return piece.substr(begin, end - begin + 1);
}

// Together the stem is at most 20 + 1 + 80 + 2 + 10 + 1 = 114 bytes before the caption or contract
// part is appended.
constexpr size_t kMaxCodeBytes = 20;
constexpr size_t kMaxNameBytes = 80;
constexpr size_t kMaxYearBytes = 10;
constexpr size_t kMaxContractNumberBytes = 40;

} // namespace

std::string replaceString(std::string text)
{
    for (char& c : text)
        switch (c) {
        // Each of these ten characters is replaced one-for-one, so the length of the text never
        // changes.
        case '<': case '>': case '/': case '?': case '*': case '"': case ';': case ':': case '|': case '\\':
            c = '_';
            break;
        default:
            break;
        }
    return text;
}

std::string emptyMessage(PrintItem item)
{
    // runPrintList never asks for this message, because a Title with no rows is still produced.
    if (item == PrintItem::Title)
        return {};
    // For Herd this gives: Raport "Obrót stada" jest pusty.
    return std::string("Raport \"") + printItemInfo(item).caption + "\" jest pusty.";
}

namespace {
// code + " " + name + " (" + year + ")", each piece made safe for a file name and shortened, so that
// every export name stays well under the file systems' 255-byte limit.
std::string fileStem(const PrintFarm& farm)
{
    // For example, code "A/1", name " Farm. " and year "2024" give "A_1 Farm (2024)".
    return fileNamePiece(farm.code, kMaxCodeBytes) + " " + fileNamePiece(farm.name, kMaxNameBytes) + " ("
           + fileNamePiece(farm.year, kMaxYearBytes) + ")";
}
} // namespace

std::string pdfFileName(const PrintFarm& farm, PrintItem item)
{
    // The caption comes from the fixed table, and none of the captions contain a character that
    // replaceString would change.
    return fileStem(farm) + " " + printItemInfo(item).caption + ".pdf";
}

std::string contractPdfFileName(const PrintFarm& farm, const std::string& contractNumber)
{
    // The contract number is cut to 40 bytes after replacement; an empty number gives a name
    // ending in " Umowa Nr.pdf".
    return fileStem(farm) + " Umowa Nr" + shortened(replaceString(contractNumber), kMaxContractNumberBytes) + ".pdf";
}

std::string mergedPdfFileName(const PrintFarm& farm) { return fileStem(farm) + " Plan Nawozowy.pdf"; }

// Resolved against the current directory at the time of the call, not at program start.
std::filesystem::path exportDirectory() { return std::filesystem::current_path() / "export"; }

Document runPrintList(db::Database& db, const PrintFarm& farm, const PrintSelection& selection,
                      const PrintListSink& sink, const PrepareOptions& options, const std::filesystem::path& dir)
{
    Document all;
    // The merged title uses the raw farm fields, uncleaned and unshortened, unlike the file names.
    all.title = farm.code + " " + farm.name + " (" + farm.year + ") Plan Nawozowy";
    // Empty ids are bound as "0", the same default openChecked uses.
    const std::string farmId = farm.farmId.empty() ? "0" : farm.farmId;
    const std::string yearId = farm.yearId.empty() ? "0" : farm.yearId;
    for (const PrintItem item : productionOrder()) {
        if (!selection[item])
            continue;
        const PrintItemInfo& info = printItemInfo(item);
        // The query runs before the template is loaded, so an empty report needs only its query
        // file. Any exception thrown here ends the whole list.
        const ReportData data = runReportQuery(db, readQueryFile(dir, info.file), farmId, yearId);
        // The title page is prepared even when its query returns no rows.
        if (data.empty() && item != PrintItem::Title) {
            if (sink.message)
                sink.message(emptyMessage(item));
            continue;
        }
        const auto report = loadReportTemplate(dir, info.file);
        if (item != PrintItem::Contracts) {
            Document document = prepareReport(report, data, options);
            if (sink.output)
                sink.output(document, pdfFileName(farm, item));
            // With collectPages false, `all` keeps only its title and no pages.
            if (sink.collectPages)
                all.append(document);
            continue;
        }
        // Contracts come from t_contract in id order. The single query result is then split by its
        // `id` column, and a contract with no matching rows is skipped without any message.
        const auto contracts = db.query("select id from t_contract where id_info = ?1 and id_year = ?2 order by id",
                                        {farmId, yearId});
        for (const auto& contract : contracts) {
            const ReportData rows = data.filtered("id", contract.text("id"));
            if (rows.empty())
                continue;
            Document document = prepareReport(report, rows, options);
            // The number is taken from the contract's first row; without a nom_contract column it
            // is empty.
            const std::string number = rows.rows.front().has("nom_contract") ? rows.rows.front().text("nom_contract") : "";
            if (sink.output)
                sink.output(document, contractPdfFileName(farm, number));
            if (sink.collectPages)
                all.append(document);
        }
    }
    return all;
}

PdfExportResult exportPrintList(db::Database& db, const PrintFarm& farm, const PrintSelection& selection,
                                const std::filesystem::path& exportDir, const PrepareOptions& options,
                                const std::filesystem::path& dir)
{
    PdfExportResult result;
    std::error_code error;
    // The error_code overload reports failure through `error` instead of throwing; a folder that
    // already exists is not an error.
    std::filesystem::create_directories(exportDir, error);
    if (error)
        throw Error(Error::Kind::Io, "Nie można utworzyć folderu " + exportDir.string() + ": "
                                         + systemErrorText(error.value()));
    PrintListSink sink;
    sink.message = [&](const std::string& text) { result.messages.push_back(text); };
    // The export only streams documents, so copying every page into the combined document would be
    // wasted.
    sink.collectPages = false;
    std::unique_ptr<PdfFile> merged;
    const std::string mergedPath = (exportDir / mergedPdfFileName(farm)).string();
    sink.output = [&](const Document& document, const std::string& name) {
        // selection.merge decides, for every document, whether it goes to its own file or into the
        // merged one.
        if (!selection.merge) {
            const std::string path = (exportDir / name).string();
            writePdf(document, path);
            result.files.push_back(path);
            return;
        }
        // The merged file is created at the first document, so if every report is empty no merged
        // file is made and `files` stays empty.
        if (!merged)
            merged = std::make_unique<PdfFile>(mergedPath, farm.code + " " + farm.name + " (" + farm.year + ") Plan Nawozowy");
        merged->add(document);
    };
    runPrintList(db, farm, selection, sink, options, dir);
    if (merged) {
        // finish runs only after runPrintList has returned normally, and only then is the merged
        // path reported.
        merged->finish();
        result.files.push_back(mergedPath);
    }
    return result;
}

std::string reportPdfFileName(const PrintFarm& farm, const std::string& reportName, const std::string& title)
{
    // Compares case-insensitively, so "plan" matches "Plan" and gives "... Plan nawożenia.pdf".
    // Contracts never matches here, so "Umowa" falls through to the stem plus the title.
    for (const PrintItemInfo& info : printItems()) {
        std::string file = info.file, name = reportName;
        for (std::string* s : {&file, &name})
            for (char& c : *s)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (file == name && info.item != PrintItem::Contracts)
            return pdfFileName(farm, info.item);
    }
    // Here the title only passes through replaceString; it is not shortened or trimmed.
    return fileStem(farm) + " " + replaceString(title) + ".pdf";
}

} // namespace azotrix::reports
