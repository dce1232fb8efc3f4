// Must-hold properties of every printout on a large farm, read back from the PDF as an inspector
// would see it (pdftotext) and from its page geometry.
#include "reports/Runner.h"

#include "LargeFarm.h"
#include "ReportTestSupport.h"
#include "db/Numbers.h"

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <sstream>

using namespace azotrix;
using namespace azotrix::reports;

namespace {

// Runs a shell command and returns everything it wrote to stdout, read in 64 KiB chunks until
// fread returns 0. If popen fails the pointer is null and the result is empty; otherwise pclose
// runs when pipe leaves scope.
std::string output(const std::string& command)
{
    std::string text;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::array<char, 65536> buffer{};
    size_t read = 0;
    while (pipe && (read = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
        text.append(buffer.data(), read);
    return text;
}

// All runs of white space as one space: a long name wrapped over lines still reads as one text.
std::string collapsed(const std::string& text)
{
    std::string out;
    bool space = false;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            space = true;
            continue;
        }
        // Leading white space is dropped because nothing is emitted while out is empty. Trailing
        // white space is dropped because a space is written only before a following character, so
        // " a\n\n b " becomes "a b".
        if (space && !out.empty())
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// Only text followed by a form feed becomes a page, so whatever follows the last form feed is not
// counted; pdftotext ends each page with one.
std::vector<std::string> pagesOf(const std::string& text)
{
    std::vector<std::string> pages;
    size_t begin = 0;
    for (size_t at = text.find('\f'); at != std::string::npos; begin = at + 1, at = text.find('\f', begin))
        pages.push_back(text.substr(begin, at - begin));
    return pages;
}

// The eleven printouts every test walks; each name is passed to openReport and also used as the
// PDF file name.
const std::vector<std::string>& reportNames()
{
    static const std::vector<std::string> names{"title",     "ObrotStada", "plan",      "Rejestr",    "Rejestr_F", "Rejestr_P",
                                                "Rejestr_M", "Rejestr_W",  "Raport_PZS", "Plita",     "Umowa"};
    return names;
}

// The database, farm and PDFs are built once per suite and freed at its end, so every test reads
// the same files.
class LargeFarmReports : public test::ReportTest {
protected:
    static void SetUpTestSuite()
    {
        reports::ensureGuiApplication();
        dir = new test::TempDir;
        // release hands ownership to the raw static pointer, which TearDownTestSuite deletes.
        db = test::catalogueDatabase().release();
        farm = new test::LargeFarm(test::insertLargeFarm(*db));
        PrepareOptions options;
        options.decimalSeparator = ',';
        options.reportDate = "01.03.2024";
        for (const auto& name : reportNames()) {
            const auto opened = openReport(*db, name, std::to_string(farm->year), std::to_string(farm->farm), options,
                                           test::sourceReports());
            // In a static void function ASSERT returns only from SetUpTestSuite, so a report that
            // fails to open stops the remaining reports from being written.
            ASSERT_EQ(opened.status, ReportStatus::Ready) << name;
            const std::string path = pdf(name);
            writePdf(opened.document, path);
            // The layout engine's own page count, later compared with the pages pdftotext finds.
            pageCounts()[name] = opened.document.pages.size();
            // When AZOTRIX_KEEP_PDF names a directory, each PDF is also copied there as
            // large-<name>.pdf, replacing an older copy.
            if (const char* keep = std::getenv("AZOTRIX_KEEP_PDF"))
                std::filesystem::copy_file(path, std::filesystem::path(keep) / ("large-" + name + ".pdf"),
                                           std::filesystem::copy_options::overwrite_existing);
        }
    }

    static void TearDownTestSuite()
    {
        // Deleted in the reverse order of creation.
        delete farm;
        delete db;
        delete dir;
    }

    void SetUp() override
    {
        // Checked before every test, so even the limit test, which reads no PDF, is skipped
        // without pdftotext; the suite setup still runs.
        if (std::system("pdftotext -v >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }

    static std::string pdf(const std::string& name) { return dir->file(name + ".pdf"); }
    // layout adds -layout, which keeps table columns on their lines for the row-based tests; the
    // plain form is used for text searches.
    static std::string text(const std::string& name, bool layout)
    {
        return output(std::string("pdftotext ") + (layout ? "-layout " : "") + test::quote(pdf(name)) + " - 2>/dev/null");
    }
    // A function-local static, so the map exists before SetUpTestSuite fills it.
    static std::map<std::string, size_t>& pageCounts()
    {
        static std::map<std::string, size_t> counts;
        return counts;
    }

    static inline test::TempDir* dir = nullptr;
    static inline db::Database* db = nullptr;
    static inline test::LargeFarm* farm = nullptr;
};

TEST_F(LargeFarmReports, everyPageCarriesTheFarmsNameNumberAndYear)
{
    for (const auto& name : reportNames()) {
        const auto pages = pagesOf(text(name, false));
        // A mismatch means pdftotext found a different number of form feeds than the document has
        // pages.
        EXPECT_EQ(pages.size(), pageCounts()[name]) << name;
        for (size_t p = 0; p < pages.size(); ++p) {
            const std::string page = collapsed(pages[p]);
            // Both sides are collapsed, so a name wrapped over lines still matches.
            EXPECT_NE(page.find(collapsed(farm->name)), std::string::npos) << name << " page " << p + 1 << ":\n" << page;
            EXPECT_NE(page.find(farm->code), std::string::npos) << name << " page " << p + 1;
            EXPECT_NE(page.find("2023-2024"), std::string::npos) << name << " page " << p + 1;
        }
    }
    // Rejestr must run past three pages, so the checks above reach continuation pages.
    EXPECT_GT(pageCounts()["Rejestr"], 3u);
}

TEST_F(LargeFarmReports, contractParagraphIsPrintedWhole)
{
    const std::string contract = collapsed(text("Umowa", false));
    // pdftotext joins a word hyphenated at a line end, so the address is compared without hyphens.
    auto unhyphenated = [](std::string s) {
        // Hyphens are removed from both sides, since the address itself contains some.
        s.erase(std::remove(s.begin(), s.end(), '-'), s.end());
        return s;
    };
    EXPECT_NE(unhyphenated(contract).find(unhyphenated(collapsed(farm->buyerAddress))), std::string::npos) << contract;
    EXPECT_NE(contract.find("została zawarta następująca umowa:"), std::string::npos) << contract;
    EXPECT_NE(contract.find("według cennika z dnia podpisania umowy"), std::string::npos) << contract;
    EXPECT_NE(contract.find("Umowę spisano w dwóch egzemplarzach"), std::string::npos) << contract;
    EXPECT_NE(contract.find("w okresie"), std::string::npos) << contract;
}

// Every word lies inside its page's printable area (the page less the template's margins).
TEST_F(LargeFarmReports, noTextOutsideThePrintableArea)
{
    const std::regex page(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
    const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    const double tolerance = 1.0; // points: a glyph's ascent may reach a little above its line box
    for (const auto& name : reportNames()) {
        // Converts millimetres to points: 10 mm is about 28,35 pt and the contract's 15 mm about
        // 42,52 pt.
        const double margin = (name == "Umowa" ? 15.0 : 10.0) * 72.0 / 25.4;
        const std::string boxes = output("pdftotext -bbox " + test::quote(pdf(name)) + " - 2>/dev/null");
        double width = 0, height = 0;
        size_t words = 0, outside = 0;
        std::string firstOutside;
        // Walks the output line by line; the most recent page tag gives the size that the words
        // after it are checked against.
        for (auto line = boxes.begin(); line != boxes.end();) {
            const auto end = std::find(line, boxes.end(), '\n');
            const std::string row(line, end);
            line = end == boxes.end() ? end : end + 1;
            std::smatch m;
            if (std::regex_search(row, m, page)) {
                width = std::stod(m[1]);
                height = std::stod(m[2]);
            } else if (std::regex_search(row, m, word)) {
                ++words;
                const double x0 = std::stod(m[1]), y0 = std::stod(m[2]), x1 = std::stod(m[3]), y1 = std::stod(m[4]);
                // A word fails if any edge crosses the margin by more than the tolerance. Only the
                // first failing word is kept for the message; the rest are just counted.
                if (x0 < margin - tolerance || y0 < margin - tolerance || x1 > width - margin + tolerance
                    || y1 > height - margin + tolerance) {
                    if (outside++ == 0)
                        firstOutside = m[5].str() + " at " + m[1].str() + "," + m[2].str() + "-" + m[3].str() + "," + m[4].str();
                }
            }
        }
        // Stops an empty or failed extraction from passing with zero words outside.
        EXPECT_GT(words, 0u) << name;
        EXPECT_EQ(outside, 0u) << name << ": " << firstOutside;
    }
}

// Within each parcel the doses follow their real dates (autumn 2023 before spring 2024).
TEST_F(LargeFarmReports, dosesAppearInDateOrder)
{
    // A parcel row starts with D and three digits, as insertLargeFarm names them. A date counts
    // only when it is followed by a space and R or P.
    const std::regex parcelRow(R"(^\s*D(\d{3})\s)");
    const std::regex date(R"((\d\d)\.(\d\d)\.(\d{4}) [RP])");
    for (const char* name : {"Rejestr", "Rejestr_F", "Rejestr_W"}) {
        const std::string layout = text(name, true);
        std::map<int, std::vector<std::string>> dates; // parcel -> yyyymmdd in printed order
        int parcel = -1;
        std::istringstream lines(layout);
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (std::regex_search(line, m, parcelRow))
                parcel = std::stoi(m[1]);
            // Dates on lines after a parcel row, including continuation lines of a tall row, go to
            // that parcel. Dates before the first parcel row are ignored. Each date is rewritten
            // as yyyymmdd so that string order is date order, e.g. 25.09.2023 becomes 20230925.
            for (auto it = std::sregex_iterator(line.begin(), line.end(), date); it != std::sregex_iterator(); ++it)
                if (parcel > 0)
                    dates[parcel].push_back((*it)[3].str() + (*it)[2].str() + (*it)[1].str());
        }
        EXPECT_EQ(dates.size(), 120u) << name;
        for (const auto& [p, list] : dates) {
            // Each parcel has three doses, so a correct printout reads 20230925, 20240310,
            // 20240415.
            EXPECT_EQ(list.size(), 3u) << name << " D" << p;
            EXPECT_TRUE(std::is_sorted(list.begin(), list.end())) << name << " D" << p;
        }
    }
}

// The element registers' "applied" totals are the sums of what the doses deliver: quantity × content
// (kg/ha, mineral contents in %) × area, each step rounded to 0,01 as printed.
TEST_F(LargeFarmReports, elementRegisterTotalsEqualTheSumsOfTheDoses)
{
    struct Element {
        const char* report;
        const char* natural;
        const char* mineral;
    };
    for (const Element e : {Element{"Rejestr_F", "col_P2O5", "P2O5"}, Element{"Rejestr_P", "col_K2O", "K20"},
                            Element{"Rejestr_M", "col_Mg", "Mg"}, Element{"Rejestr_W", "col_CaO", "CaO"}}) {
        // Two queries combined with union all. Natural doses are divided by 1 and mineral doses by
        // 100, since mineral contents are percentages. The natural list is matched on farm and
        // year too; the mineral list only by id.
        const auto doses = db->query(std::string("select d.col_naw_natur_tn as q, l.") + e.natural + " as c, 1 as per, t.pow_h "
                                     "from t_plan_nawozovy_natural_detail d join t_plan_nawozovy t on t.id = d.id_plan_nawozovy "
                                     "join t_list_natural l on l.id = d.id_naw_natural and l.id_info = t.id_info "
                                     "and l.id_year = t.id_year where t.id_info = ?1 union all "
                                     "select d.col_naw_mineral_tn_ga, m." + e.mineral + ", 100, t.pow_h "
                                     "from t_plan_nawozovy_mineral_detail d join t_plan_nawozovy t on t.id = d.id_plan_nawozovy "
                                     "join t_list_mineral_nitr_fert m on m.id = d.id_naw_mineral where t.id_info = ?1",
                                     {farm->farm});
        // 120 parcels with 3 doses each.
        ASSERT_EQ(doses.size(), 360u);
        double total = 0;
        for (const auto& dose : doses) {
            // Rounded per hectare first, then per parcel, as printed. For P2O5, 20 of 11001 at 3,1
            // on 30,3 ha gives 62,00 and then 1 878,60. A mineral quantity of 151 at 20 % gives
            // 30,20, and on 33,3 ha 1 005,66.
            const double perHa = db::roundHalfAway(dose.num("q") * dose.num("c") / dose.num("per"), 2);
            total += db::roundHalfAway(perHa * dose.num("pow_h"), 2);
        }
        std::string expected = db::formatFixed(total, 2, ',');
        // Groups thousands with spaces, working left from the comma: 1234567,89 becomes 1 234
        // 567,89; at > 0 keeps a space from going in front.
        for (int at = static_cast<int>(expected.find(',')) - 3; at > 0; at -= 3)
            expected.insert(static_cast<size_t>(at), " ");
        const std::string layout = text(e.report, true);
        // The line totalling all 120 parcels; the last number on it is the applied total.
        const auto sumLine = layout.find("RAZEM działek: 120");
        ASSERT_NE(sumLine, std::string::npos) << e.report;
        const std::string line = layout.substr(sumLine, layout.find('\n', sumLine) - sumLine);
        // Only numbers with space-grouped thousands and two decimals match, so the 120 in the
        // label is skipped.
        const std::regex number(R"(\d{1,3}(?: \d{3})*,\d\d)");
        std::string last;
        for (auto it = std::sregex_iterator(line.begin(), line.end(), number); it != std::sregex_iterator(); ++it)
            last = it->str();
        EXPECT_EQ(last, expected) << e.report << ": " << line;
    }
}

// A limit mark compares the value as printed: 170,004 kg N/ha prints as a black 170,00, while 175,50
// is red; a mark is never put on a number that reads as within the limit.
TEST_F(LargeFarmReports, limitMarksAgreeWithThePrintedValues)
{
    // Opened in memory without writing a PDF, so the highlight flags can be read from the page
    // objects.
    PrepareOptions options;
    options.decimalSeparator = ',';
    const auto opened = openReport(*db, "Rejestr", std::to_string(farm->year), std::to_string(farm->farm), options,
                                   test::sourceReports());
    ASSERT_EQ(opened.status, ReportStatus::Ready);
    size_t atLimit = 0, above = 0;
    for (const auto& page : opened.document.pages)
        for (const auto& o : page.objects) {
            if (o.runs.empty())
                continue;
            // Only the first run of each object is compared.
            if (o.runs.front().text == "170,00") {
                ++atLimit;
                EXPECT_FALSE(o.highlighted);
            } else if (o.runs.front().text == "175,50") {
                ++above;
                EXPECT_TRUE(o.highlighted);
            }
        }
    // Only parcel D008 (i = 7) has 170,004, which prints as 170,00.
    EXPECT_EQ(atLimit, 1u);
    EXPECT_EQ(above, 14u); // parcels 1, 10, 19, … 118
}

} // namespace
