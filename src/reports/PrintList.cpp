#include "reports/PrintList.h"

#include "db/Error.h"

#include <cctype>

namespace azotrix::reports {

const std::array<PrintItemInfo, kPrintItemCount>& printItems()
{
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
    static const std::array<PrintItem, kPrintItemCount> order{PrintItem::Title,    PrintItem::Herd,
                                                              PrintItem::Plan,     PrintItem::Register,
                                                              PrintItem::Turnover, PrintItem::Storage,
                                                              PrintItem::Contracts};
    return order;
}

const PrintItemInfo& printItemInfo(PrintItem item) { return printItems()[static_cast<size_t>(item)]; }

void PrintSelection::selectAll()
{
    for (const auto& info : printItems())
        if (info.item != PrintItem::Storage)
            (*this)[info.item] = true;
}

PrintFarm readPrintFarm(db::Database& db, std::int64_t farmId)
{
    const auto row = db.queryRow("select t.id, t.id_year, t.code_firm, t.name_firm, y.year from t_info t "
                                 "left join t_year y on y.id = t.id_year where t.id = ?1",
                                 {farmId});
    if (!row)
        throw Error::notFound("Nie znaleziono gospodarstwa o identyfikatorze " + std::to_string(farmId));
    PrintFarm farm;
    farm.farmId = row->isNull("id") ? "0" : row->text("id");
    farm.yearId = row->isNull("id_year") ? "0" : row->text("id_year");
    farm.code = row->text("code_firm");
    farm.name = row->text("name_firm");
    farm.year = row->text("year");
    return farm;
}

std::string replaceString(std::string text)
{
    for (char& c : text)
        switch (c) {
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
    if (item == PrintItem::Title)
        return {};
    return std::string("Raport \"") + printItemInfo(item).caption + "\" jest pusty.";
}

namespace {
std::string fileStem(const PrintFarm& farm) { return farm.code + " " + farm.name + " (" + farm.year + ")"; }
} // namespace

std::string pdfFileName(const PrintFarm& farm, PrintItem item)
{
    return fileStem(farm) + " " + printItemInfo(item).caption + ".pdf";
}

std::string contractPdfFileName(const PrintFarm& farm, const std::string& contractNumber)
{
    return fileStem(farm) + " Umowa Nr" + replaceString(contractNumber) + ".pdf";
}

std::string mergedPdfFileName(const PrintFarm& farm) { return fileStem(farm) + " Plan Nawozowy.pdf"; }

std::filesystem::path exportDirectory() { return std::filesystem::current_path() / "export"; }

Document runPrintList(db::Database& db, const PrintFarm& farm, const PrintSelection& selection,
                      const PrintListSink& sink, const PrepareOptions& options, const std::filesystem::path& dir)
{
    Document all;
    all.title = farm.code + " " + farm.name + " (" + farm.year + ") Plan Nawozowy";
    const std::string farmId = farm.farmId.empty() ? "0" : farm.farmId;
    const std::string yearId = farm.yearId.empty() ? "0" : farm.yearId;
    for (const PrintItem item : productionOrder()) {
        if (!selection[item])
            continue;
        const PrintItemInfo& info = printItemInfo(item);
        const ReportData data = runReportQuery(db, readQueryFile(dir, info.file), farmId, yearId);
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
            all.append(document);
            continue;
        }
        const auto contracts = db.query("select id from t_contract where id_info = ?1 and id_year = ?2 order by id",
                                        {farmId, yearId});
        for (const auto& contract : contracts) {
            const ReportData rows = data.filtered("id", contract.text("id"));
            if (rows.empty())
                continue;
            Document document = prepareReport(report, rows, options);
            const std::string number = rows.rows.front().has("nom_contract") ? rows.rows.front().text("nom_contract") : "";
            if (sink.output)
                sink.output(document, contractPdfFileName(farm, number));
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
    std::filesystem::create_directories(exportDir);
    PrintListSink sink;
    sink.message = [&](const std::string& text) { result.messages.push_back(text); };
    if (!selection.merge)
        sink.output = [&](const Document& document, const std::string& name) {
            const std::string path = (exportDir / name).string();
            writePdf(document, path);
            result.files.push_back(path);
        };
    const Document all = runPrintList(db, farm, selection, sink, options, dir);
    if (selection.merge && !all.empty()) {
        const std::string path = (exportDir / mergedPdfFileName(farm)).string();
        writePdf(all, path);
        result.files.push_back(path);
    }
    return result;
}

std::string reportPdfFileName(const PrintFarm& farm, const std::string& reportName, const std::string& title)
{
    for (const PrintItemInfo& info : printItems()) {
        std::string file = info.file, name = reportName;
        for (std::string* s : {&file, &name})
            for (char& c : *s)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (file == name && info.item != PrintItem::Contracts)
            return pdfFileName(farm, info.item);
    }
    return fileStem(farm) + " " + replaceString(title) + ".pdf";
}

} // namespace azotrix::reports
