/*
 * Lays report templates out on pages and draws them. Layouter walks the rows in this order: page
 * header, title, column captions, then each run of rows sharing a group key (header bands, data
 * bands per row, footer bands), then summary and page footer. Each band becomes an Instance:
 * bracket expressions resolve through a Context, texts are measured with QTextLayout on a fixed
 * 600 dpi image, then objects are pushed down by their growth. place either breaks the page or
 * splits a band between lines. Pages point into template objects, so Document keeps the template
 * alive. formatValue writes the numbers.
 */
#include "reports/Document.h"

#include "db/Error.h"
#include "db/Numbers.h"
#include "reports/Fonts.h"

#include <QDate>
#include <QFont>
#include <QLocale>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>

namespace azotrix::reports {
namespace {

// 600 / 25.4 gives about 23.62 dots per millimetre; every layout length in mm goes through dots().
constexpr double kDotsPerMm = kDotsPerInch / 25.4;
constexpr double kVerticalPadding = 0.3; // mm above and below text
// The total page count is unknown while laying out, so [TotalPages] leaves this byte in the text.
// prepareText (when drawing) and Page::text swap it for the number.
constexpr char kTotalPagesMark = '\x01';
const Rgb kHighlight{255, 99, 71};
const Rgb kAccent{43, 110, 21};

double dots(double mm) { return mm * kDotsPerMm; }

char systemDecimalSeparator()
{
    // The C locale has no Polish separator, so it yields a comma. A multi-unit or non-ASCII
    // decimal point also falls back to a comma, because the result must fit in one char.
    const QLocale locale;
    if (locale.language() == QLocale::C)
        return ',';
    const QString point = locale.decimalPoint();
    return point.size() == 1 && point[0].unicode() < 128 ? static_cast<char>(point[0].unicode()) : ',';
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string trim(const std::string& text)
{
    // Only spaces and tabs are trimmed; line breaks stay.
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    const auto end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

std::optional<double> numberOf(const db::Value& value)
{
    // Strings go through db::parseDecimal. Any other alternative (such as null) is not a number,
    // and substitute then never hides it as a zero.
    if (std::holds_alternative<double>(value))
        return std::get<double>(value);
    if (std::holds_alternative<std::int64_t>(value))
        return static_cast<double>(std::get<std::int64_t>(value));
    if (std::holds_alternative<std::string>(value))
        return db::parseDecimal(std::get<std::string>(value));
    return std::nullopt;
}

// ---- expressions ------------------------------------------------------------------------------

struct Scope {
    // A half-open range [begin, end) of row indices: the rows that aggregates count and that
    // [Line] numbers from.
    size_t begin = 0, end = 0;
};

// Built fresh for every evaluation from the layouter's state. `page` is the number of pages
// created so far, which is the current page's number.
struct Context {
    const ReportData& data;
    const db::Row* row = nullptr;
    Scope scope;
    int page = 1;
    const std::string& reportDate;
    char separator;
    std::map<std::string, int>& columnIndex; // lower-case name -> index
    const std::string& source;
};

int columnOf(Context& c, const std::string& name)
{
    // Column names match case-insensitively; the map's keys are lower-case.
    auto it = c.columnIndex.find(lower(name));
    if (it == c.columnIndex.end())
        throw Error(Error::Kind::Rule, "Szablon raportu " + c.source + " odwołuje się do kolumny \"" + name
                                           + "\", której nie zwraca zapytanie raportu");
    return it->second;
}

db::Value aggregate(Context& c, const std::string& function, const std::string& column)
{
    // count needs no column and gives the number of rows in the scope.
    if (function == "count")
        return static_cast<std::int64_t>(c.scope.end - c.scope.begin);
    const int index = columnOf(c, column);
    double sum = 0;
    std::optional<double> best;
    for (size_t i = c.scope.begin; i < c.scope.end; ++i) {
        // Null or non-numeric cells count as 0 in the sum and also in min and max. For an empty
        // scope, sum gives 0 and max or min give a null value.
        const double v = numberOf(c.data.rows[i].at(static_cast<size_t>(index))).value_or(0.0);
        sum += v;
        if (!best || (function == "max" ? v > *best : v < *best))
            best = v;
    }
    if (function == "sum")
        return sum;
    if (function == "max" || function == "min")
        return best ? db::Value(*best) : db::Value();
    throw Error(Error::Kind::Rule, "Szablon raportu " + c.source + ": nieznana funkcja " + function);
}

// The value of one bracket expression; `format` receives its "|format" part.
db::Value evaluate(Context& c, const std::string& expression, std::string& format)
{
    // Only the first '|' splits: "[Waga|#0.00]" gives the body "Waga" and the format "#0.00".
    // Without a bar, `format` keeps the default the caller passed in.
    std::string body = expression;
    if (auto bar = body.find('|'); bar != std::string::npos) {
        format = body.substr(bar + 1);
        body = body.substr(0, bar);
    }
    body = trim(body);
    const std::string key = lower(body);
    if (key == "page")
        return static_cast<std::int64_t>(c.page);
    if (key == "totalpages")
        return std::string(1, kTotalPagesMark);
    if (key == "line") {
        if (!c.row || c.data.rows.empty())
            return std::int64_t{0};
        // The row's position comes from pointer arithmetic, so `row` must point into c.data.rows.
        // With a scope starting at 5, row 7 numbers as 3; a row before the scope numbers from the
        // start of the data.
        const auto index = static_cast<size_t>(c.row - c.data.rows.data());
        return static_cast<std::int64_t>(index >= c.scope.begin ? index - c.scope.begin + 1 : index + 1);
    }
    if (key == "dataraportu")
        return c.reportDate;
    if (key == "count" || key == "count()")
        return aggregate(c, "count", {});
    // "sum(Dawka)" becomes aggregate("sum", "Dawka"). A name other than count, sum, max or min
    // throws in aggregate.
    if (auto open = body.find('('); open != std::string::npos && body.back() == ')')
        return aggregate(c, lower(trim(body.substr(0, open))), trim(body.substr(open + 1, body.size() - open - 2)));
    const int index = columnOf(c, body);
    // Without a row (no data), a column reads as a null value, which formatValue prints as
    // nothing.
    return c.row ? c.row->at(static_cast<size_t>(index)) : db::Value();
}

std::string substitute(Context& c, const std::string& text, const std::string& defaultFormat, bool hideZero)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '[') {
            out += text[i];
            continue;
        }
        // "[[" writes one literal '['; there is no escape for ']'.
        if (i + 1 < text.size() && text[i + 1] == '[') {
            out += '[';
            ++i;
            continue;
        }
        const auto close = text.find(']', i);
        // An unclosed bracket and everything after it is copied as it stands.
        if (close == std::string::npos) {
            out += text.substr(i);
            break;
        }
        std::string format = defaultFormat;
        const db::Value value = evaluate(c, text.substr(i + 1, close - i - 1), format);
        const auto number = numberOf(value);
        // With hideZero, any number within 0.005 of zero prints nothing, so 0.004 (which would
        // show as "0,00") disappears. Texts that are not numbers always print.
        if (!(hideZero && number && std::fabs(*number) < 0.005))
            out += formatValue(value, format, c.separator);
        i = close;
    }
    return out;
}

std::vector<Run> resolve(Context& c, const TextObject& o)
{
    // A copy of the template's runs; "\n" runs are line breaks and are kept as they are.
    std::vector<Run> runs = o.runs;
    for (auto& run : runs)
        if (run.text != "\n")
            run.text = substitute(c, run.text, o.format, o.hideZero);
    return runs;
}

// Conditions: "<expr> <op> <expr>" joined by " and " / " or " (left to right), where an expression is
// a bracket expression, a number or a quoted text. Operators: = <> != < <= > >=.
std::string operandText(Context& c, std::string operand)
{
    operand = trim(operand);
    // 'abc' or "abc" gives abc. [X] evaluates as a bracket expression and converts to text.
    // Anything else, such as a bare number, is taken literally.
    if (operand.size() >= 2 && (operand.front() == '\'' || operand.front() == '"') && operand.back() == operand.front())
        return operand.substr(1, operand.size() - 2);
    if (!operand.empty() && operand.front() == '[' && operand.back() == ']') {
        std::string format;
        const db::Value v = evaluate(c, operand.substr(1, operand.size() - 2), format);
        return db::toText(v);
    }
    return operand;
}

bool comparison(Context& c, const std::string& text)
{
    // Two-character operators are tried first, so "[A] <= 5" splits at "<=" and not at "<" with "=
    // 5" left over.
    static const char* ops[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
    for (const char* op : ops) {
        const auto at = text.find(op);
        if (at == std::string::npos)
            continue;
        const std::string a = operandText(c, text.substr(0, at));
        const std::string b = operandText(c, text.substr(at + std::strlen(op)));
        const auto na = db::parseDecimal(a), nb = db::parseDecimal(b);
        int order = 0;
        // When both sides parse as numbers they compare numerically with a 1e-9 tolerance, so "10"
        // > "9". Otherwise the texts compare byte by byte, so "abc" < "b".
        if (na && nb)
            order = *na < *nb - 1e-9 ? -1 : (*na > *nb + 1e-9 ? 1 : 0);
        else
            order = a < b ? -1 : (a > b ? 1 : 0);
        const std::string o = op;
        if (o == "=")
            return order == 0;
        if (o == "<>" || o == "!=")
            return order != 0;
        if (o == "<")
            return order < 0;
        if (o == "<=")
            return order <= 0;
        if (o == ">")
            return order > 0;
        return order >= 0;
    }
    // A bare expression is true when it is a non-zero number or a non-empty text.
    const std::string value = operandText(c, text);
    if (auto n = db::parseDecimal(value))
        return std::fabs(*n) > 1e-9;
    return !value.empty();
}

bool condition(Context& c, const std::string& text)
{
    // An empty condition is true, so an object or band without a visibility condition always
    // shows.
    if (text.empty())
        return true;
    bool result = true;
    std::string op = "and";
    size_t pos = 0;
    // Evaluation runs left to right without precedence: "a or b and c" means (a or b) and c.
    while (true) {
        const auto andAt = text.find(" and ", pos);
        const auto orAt = text.find(" or ", pos);
        const auto next = std::min(andAt, orAt);
        const bool value = comparison(c, text.substr(pos, next == std::string::npos ? std::string::npos : next - pos));
        result = op == "and" ? (result && value) : (result || value);
        if (next == std::string::npos)
            break;
        op = next == andAt ? "and" : "or";
        // Skips the separator just matched: 5 characters for " and ", 4 for " or ".
        pos = next + (op == "and" ? 5 : 4);
    }
    return result;
}

// ---- text measurement and drawing -------------------------------------------------------------

QFont fontFor(const TextObject& o, bool bold, bool italic, const QPaintDevice* device, double scale = 1.0)
{
    QFont font(QString::fromStdString(o.family));
    font.setStyleStrategy(QFont::PreferOutline);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Sizes are in points of a kDotsPerInch coordinate space, whatever the device's own resolution.
    const double deviceDpi = device ? device->logicalDpiY() : kDotsPerInch;
    font.setPointSizeF(o.size * scale * kDotsPerInch / deviceDpi);
    font.setBold(bold || o.bold);
    font.setItalic(italic || o.italic);
    return font;
}

struct Prepared {
    QString text;
    QList<QTextLayout::FormatRange> formats;
};

Prepared prepareText(const TextObject& o, const std::vector<Run>& runs, bool highlighted, int totalPages,
                     const QPaintDevice* device, double scale = 1.0)
{
    // Joins the runs into one QString. "\n" runs become line separators. A format range is added
    // only for a run whose boldness differs from the object's default, or which is italic; the
    // base font is set by the caller. totalPages 0 leaves the page-count mark in place.
    Prepared p;
    for (const auto& run : runs) {
        if (run.text == "\n") {
            p.text += QChar::LineSeparator;
            continue;
        }
        QString piece = QString::fromStdString(run.text);
        if (totalPages > 0)
            piece.replace(QChar(kTotalPagesMark), QString::number(totalPages));
        const bool bold = run.bold || highlighted;
        if (bold != o.bold || run.italic) {
            QTextLayout::FormatRange range;
            range.start = static_cast<int>(p.text.size());
            range.length = static_cast<int>(piece.size());
            range.format.setFont(fontFor(o, bold, run.italic, device, scale));
            p.formats.push_back(range);
        }
        p.text += piece;
    }
    return p;
}

// Lays the text out in `width` dots; returns its height in dots.
double layoutText(QTextLayout& layout, const TextObject& o, double width, bool wrap)
{
    QTextOption option;
    // Lines are stacked one below another. A width of at least 1 dot keeps a layout possible when
    // the padding eats the whole box.
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    Qt::Alignment align = Qt::AlignLeft;
    if (o.align == HAlign::Center)
        align = Qt::AlignHCenter;
    else if (o.align == HAlign::Right)
        align = Qt::AlignRight;
    else if (o.align == HAlign::Justify)
        align = Qt::AlignJustify;
    option.setAlignment(align);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

const QImage& measuringDevice()
{
    // A 1×1 image set to 600 dpi, so fontFor sees logicalDpiY equal to kDotsPerInch and leaves
    // sizes unscaled. It is built once and shared by all measurements.
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(static_cast<int>(std::lround(kDotsPerInch / 0.0254)));
        i.setDotsPerMeterY(static_cast<int>(std::lround(kDotsPerInch / 0.0254)));
        return i;
    }();
    return image;
}

// Height in mm the object's text needs at its width (or, rotated, the width it needs).
double neededHeight(const TextObject& o, const std::vector<Run>& runs, bool highlighted, double scale, bool wrap)
{
    if (runs.empty())
        return 0;
    const QImage& device = measuringDevice();
    const Prepared p = prepareText(o, runs, highlighted, 0, &device, scale);
    QTextLayout layout(p.text, fontFor(o, highlighted, false, &device, scale), const_cast<QImage*>(&device));
    layout.setFormats(p.formats);
    // A text rotated by 90 runs along the object's height. So h is its line width, and fit
    // compares the result with the placed width.
    const double width = o.rotation == 90 ? o.h : o.w;
    const double height = layoutText(layout, o, dots(width - 2 * o.padding), wrap);
    // Converts dots back to mm and adds kVerticalPadding above and below (0.6 mm in all).
    return height / kDotsPerMm + 2 * kVerticalPadding;
}

// The number of characters (UTF-16 units of the laid-out text) of the lines that fit in `heightMm`;
// at least one line's worth, so a split always makes progress.
int charactersFitting(const TextObject& o, const std::vector<Run>& runs, bool highlighted, double scale,
                      double heightMm)
{
    const QImage& device = measuringDevice();
    const Prepared p = prepareText(o, runs, highlighted, 0, &device, scale);
    QTextLayout layout(p.text, fontFor(o, highlighted, false, &device, scale), const_cast<QImage*>(&device));
    layout.setFormats(p.formats);
    layoutText(layout, o, dots(o.w - 2 * o.padding), true);
    const double limit = dots(heightMm - 2 * kVerticalPadding);
    int characters = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // The first line always counts even when it overflows, so split always moves at least one
        // line. The result is the end offset of the last line that fits.
        if (i > 0 && line.y() + line.height() > limit)
            break;
        characters = line.textStart() + line.textLength();
    }
    return characters;
}

// Splits runs after `characters` UTF-16 units of their joined text (a "\n" run counts one).
std::pair<std::vector<Run>, std::vector<Run>> splitRuns(const std::vector<Run>& runs, int characters)
{
    std::pair<std::vector<Run>, std::vector<Run>> parts;
    int left = characters;
    for (const auto& run : runs) {
        const QString text = run.text == "\n" ? QString(QChar::LineSeparator) : QString::fromStdString(run.text);
        // Whole runs go to the head while they fit. The run where the cut falls is split: its tail
        // is trimmed and dropped when it ends up empty. Later runs go to the tail, except "\n"
        // runs while the tail is still empty, so a continuation never starts with a blank line.
        if (left >= text.size()) {
            parts.first.push_back(run);
            left -= static_cast<int>(text.size());
            continue;
        }
        if (left > 0 && run.text != "\n") {
            Run head = run, tail = run;
            head.text = text.left(left).toStdString();
            tail.text = text.mid(left).trimmed().toStdString();
            parts.first.push_back(head);
            if (!tail.text.empty())
                parts.second.push_back(tail);
        } else if (!parts.second.empty() || run.text != "\n") {
            parts.second.push_back(run);
        }
        left = 0;
    }
    return parts;
}

// Smallest factor a text may be shrunk by to fit: 80 % of its size, never below 6 pt.
constexpr double kMinFontPt = 6.0;
double smallestScale(const TextObject& o)
{
    // Size 10 gives max(0.8, 0.6) = 0.8. Size 7 gives max(0.8, 0.857) = 0.857, which keeps it at 6
    // pt. A size of 6 or less is never shrunk.
    if (o.size <= kMinFontPt)
        return 1.0;
    return std::max(0.8, kMinFontPt / o.size);
}

// Unwrapped text wider than its object is drawn smaller rather than cut off: numbers must never be
// truncated. Returns the factor for the font size that makes it fit (1 when it fits; may be below
// smallestScale, in which case the caller wraps the text instead).
double fitScale(const TextObject& o, const std::vector<Run>& runs, bool highlighted)
{
    // Only unwrapped, unrotated objects with text are measured here; all others keep scale 1.
    if (o.wrap || runs.empty() || o.rotation != 0)
        return 1.0;
    const QImage& device = measuringDevice();
    const Prepared p = prepareText(o, runs, highlighted, 0, &device);
    QTextLayout layout(p.text, fontFor(o, highlighted, false, &device), const_cast<QImage*>(&device));
    layout.setFormats(p.formats);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    double width = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A huge line width stops wrapping, so `width` is the widest of the lines broken by "\n"
        // runs.
        line.setLineWidth(1e6);
        width = std::max(width, line.naturalTextWidth());
    }
    layout.endLayout();
    const double available = dots(o.w - 2 * o.padding);
    if (width <= available || width <= 0)
        return 1.0;
    // Leaves 2 % slack: 400 dots available for a 500-dot text gives 0.784.
    return available / width * 0.98;
}

// ---- layout -----------------------------------------------------------------------------------

struct Instance {
    double height = 0;
    std::vector<PlacedObject> objects; // y relative to the band
};

class Layouter {
public:
    Layouter(std::shared_ptr<const Template> report, const ReportData& data, const PrepareOptions& options)
        : m_t(*report), m_data(data)
    {
        // An empty reportDate means today's date, fixed once for the whole report.
        m_date = options.reportDate.empty() ? QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toStdString()
                                            : options.reportDate;
        m_separator = options.decimalSeparator ? options.decimalSeparator : systemDecimalSeparator();
        // emplace keeps the first index when two columns share a name.
        for (size_t i = 0; i < data.columns.size(); ++i)
            m_columns.emplace(lower(data.columns[i]), static_cast<int>(i));
        m_source = report->name.empty() ? std::string("(bez nazwy)") : report->name;
        m_doc.title = report->title;
    }

    Document run()
    {
        // Title, summary and page bands all read the first row; with no rows they get a null row.
        const db::Row* first = headerRow();
        const Scope all{0, m_data.rows.size()};
        startPage();
        for (const Band* b : m_t.bandsOf(BandKind::Title))
            placeIfVisible(*b, first, all);
        placeColumnHeaders();

        const auto headers = m_t.bandsOf(BandKind::GroupHeader);
        const auto footers = m_t.bandsOf(BandKind::GroupFooter);
        const auto dataBands = m_t.bandsOf(BandKind::Data);
        std::string key;
        // There is only one grouping level. The key is the last non-empty key among the group
        // headers, otherwise the first non-empty one among the footers.
        for (const Band* b : headers)
            if (!b->groupKey.empty())
                key = b->groupKey;
        for (const Band* b : footers)
            if (key.empty() && !b->groupKey.empty())
                key = b->groupKey;

        size_t i = 0;
        while (i < m_data.rows.size()) {
            size_t end = m_data.rows.size();
            // A group is a run of consecutive rows with equal key text: keys A, A, B, A give
            // [0,2), [2,3) and [3,4). Without a key, all rows form one group.
            if (!key.empty()) {
                const int index = columnIndex(key);
                const std::string value = db::toText(m_data.rows[i].at(static_cast<size_t>(index)));
                end = i + 1;
                while (end < m_data.rows.size()
                       && db::toText(m_data.rows[end].at(static_cast<size_t>(index))) == value)
                    ++end;
            }
            const Scope group{i, end};
            const db::Row* groupRow = &m_data.rows[i];
            // Headers are placed as keepGroupStartTogether built them, already rebuilt if it broke
            // the page.
            for (auto& [band, inst] : keepGroupStartTogether(headers, dataBands, group))
                place(*band, groupRow, group, std::move(inst));
            m_openGroup = group;
            // The group is marked open only while its data rows are placed, so a page break there
            // prints the GroupContinued bands. Breaks during header or footer bands do not.
            m_groupOpen = !key.empty();
            for (size_t r = i; r < end; ++r)
                for (const Band* d : dataBands)
                    placeIfVisible(*d, &m_data.rows[r], group);
            m_groupOpen = false;
            for (const Band* b : footers)
                placeIfVisible(*b, &m_data.rows[end - 1], group);
            i = end;
        }
        for (const Band* b : m_t.bandsOf(BandKind::Summary))
            placeIfVisible(*b, first, all);
        finishPage();

        // Totals are set once every page exists; until then [TotalPages] stays a mark.
        const int total = static_cast<int>(m_doc.pages.size());
        for (auto& page : m_doc.pages)
            page.total = total;
        return std::move(m_doc);
    }

private:
    // Page bands and column captions show the report's own header data: the first row, whatever row
    // happens to stand under a page break (a dose line carries no farm).
    const db::Row* headerRow() const { return m_data.rows.empty() ? nullptr : &m_data.rows.front(); }

    int columnIndex(const std::string& name)
    {
        auto it = m_columns.find(lower(name));
        if (it == m_columns.end())
            throw Error(Error::Kind::Rule, "Szablon raportu " + m_source + " odwołuje się do kolumny \"" + name
                                               + "\", której nie zwraca zapytanie raportu");
        return it->second;
    }

    Context context(const db::Row* row, Scope scope)
    {
        // The page number is the size of m_doc.pages. startPage has already pushed the current
        // page, so the size is its number.
        return Context{m_data, row, scope, static_cast<int>(m_doc.pages.size()), m_date, m_separator, m_columns, m_source};
    }

    bool visible(const Band& b, const db::Row* row, Scope scope)
    {
        Context c = context(row, scope);
        return condition(c, b.visible);
    }

    // Sizes one object to its text: unwrapped text is shrunk (not below smallestScale) and wrapped when
    // still too wide; text taller than its box is shrunk to at most 80 % and then the box grows. Text
    // is never cut off.
    void fit(PlacedObject& placed)
    {
        const TextObject& o = *placed.object;
        // The steps are: shrink unwrapped text to its width; measure the height; shrink by height
        // where the object may not grow; then let the box grow. Objects without runs keep their
        // template size.
        placed.wrap = o.wrap;
        if (placed.runs.empty())
            return;
        const double floor = smallestScale(o);
        if (!o.wrap && o.rotation == 0) {
            const double scale = fitScale(o, placed.runs, placed.highlighted);
            // A needed factor below the floor keeps the floor and wraps instead. For size 10, a
            // fitScale of 0.7 gives fontScale 0.8 with wrapping.
            placed.fontScale = std::max(scale, floor);
            placed.wrap = scale < floor;
        }
        double need = neededHeight(o, placed.runs, placed.highlighted, placed.fontScale, placed.wrap);
        const double room = o.rotation == 90 ? placed.w : placed.h;
        // Objects that may grow are not shrunk by height. Non-growing and rotated objects shrink
        // in 0.05 steps down to the floor.
        if (!o.grow || o.rotation == 90)
            for (double scale = placed.fontScale - 0.05; need > room + 1e-6 && scale >= floor - 1e-9; scale -= 0.05) {
                placed.fontScale = scale;
                need = neededHeight(o, placed.runs, placed.highlighted, scale, placed.wrap);
            }
        // Unrotated text still taller than its box makes the box taller even without grow. Rotated
        // boxes never grow here, and drawObject clips what overflows them.
        if (o.rotation == 0 && need > placed.h)
            placed.h = need;
    }

    Instance build(const Band& b, const db::Row* row, Scope scope)
    {
        Context c = context(row, scope);
        Instance inst;
        inst.height = b.height;
        for (const auto& o : b.objects) {
            if (!condition(c, o.visible))
                continue;
            PlacedObject placed;
            placed.object = &o;
            placed.x = o.x;
            placed.y = o.y;
            placed.w = o.w;
            placed.h = o.h;
            placed.runs = resolve(c, o);
            // highlight takes precedence over accent. An accent sets both flags, so its text is
            // drawn bold and green.
            placed.highlighted = !o.highlight.empty() && condition(c, o.highlight);
            if (!placed.highlighted && !o.accent.empty() && condition(c, o.accent))
                placed.highlighted = placed.accented = true;
            fit(placed);
            inst.objects.push_back(std::move(placed));
        }
        settle(inst, b.height);
        return inst;
    }

    // Objects below a grown object move down by its growth (chained in order of position); the band
    // grows by the largest push; stretched objects (table cells) take the band's extra height so the
    // frames of a row line up.
    static void settle(Instance& inst, double bandHeight)
    {
        std::vector<size_t> order(inst.objects.size());
        for (size_t k = 0; k < order.size(); ++k)
            order[k] = k;
        // Stable sort by template y, so objects at the same height keep their template order.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return inst.objects[a].object->y < inst.objects[b].object->y; });
        std::vector<double> push(inst.objects.size(), 0.0);
        double bandGrowth = 0;
        for (size_t k = 0; k < order.size(); ++k) {
            const PlacedObject& current = inst.objects[order[k]];
            double shift = 0;
            for (size_t j = 0; j < k; ++j) {
                const PlacedObject& above = inst.objects[order[j]];
                const TextObject& ao = *above.object;
                // An object is above the current one when its template bottom is no lower than the
                // current top (0.01 mm tolerance). Pushes chain: A at y 0, h 5, grown to 8, pushes
                // B at y 5 by 3; C below B gets at least B's push of 3.
                if (ao.y + ao.h <= current.object->y + 0.01)
                    shift = std::max(shift, push[order[j]] + (above.h - ao.h));
            }
            push[order[k]] = shift;
            // The band grows by the deepest bottom any object reaches past its template position:
            // a push of 3 plus its own growth of 2 makes the band grow by 5.
            bandGrowth = std::max(bandGrowth, shift + (current.h - current.object->h));
        }
        inst.height = bandHeight + bandGrowth;
        for (size_t k = 0; k < inst.objects.size(); ++k)
            inst.objects[k].y += push[k];
        // A stretched object reaches down to the lowest bottom of the objects beside it (those whose
        // original spans overlap its own), so the frames of a row line up.
        for (auto& placed : inst.objects) {
            if (!placed.object->stretch)
                continue;
            const TextObject& o = *placed.object;
            double bottom = placed.y + placed.h;
            for (const auto& other : inst.objects) {
                const TextObject& n = *other.object;
                // Template spans must overlap by more than 0.01 mm. Bottoms are taken after
                // pushes, so a stretched cell meets the lowest grown neighbour in its row.
                if (n.y < o.y + o.h - 0.01 && o.y < n.y + n.h - 0.01)
                    bottom = std::max(bottom, other.y + other.h);
            }
            placed.h = bottom - placed.y;
        }
        // This also covers stretched objects, whose bottoms may now lie below the band height
        // computed above.
        for (const auto& placed : inst.objects)
            inst.height = std::max(inst.height, placed.y + placed.h);
    }

    // Cuts an instance taller than `room` mm: objects reaching below are split between lines; returns
    // the rest, to go on the next page. The head keeps exactly `room` of height.
    Instance split(Instance& head, double room)
    {
        // There are three cases per object. An unrotated text crossing the cut is split between
        // lines. An object wholly below the cut moves to the rest, shifted up by `room`. Anything
        // else stays in the head and leaves an empty tail of height 0.
        Instance rest;
        double restHeight = 0;
        for (auto& placed : head.objects) {
            PlacedObject tail = placed;
            tail.y = 0;
            tail.runs.clear();
            if (placed.y + placed.h > room + 1e-6 && !placed.runs.empty() && placed.object->rotation == 0
                && placed.y < room) {
                const int fitting = charactersFitting(*placed.object, placed.runs, placed.highlighted,
                                                      placed.fontScale, room - placed.y);
                auto [first, second] = splitRuns(placed.runs, fitting);
                placed.runs = std::move(first);
                tail.runs = std::move(second);
                tail.wrap = true;
                // The continuation keeps the head's font scale but always wraps; its height is
                // measured from its own runs.
                tail.h = neededHeight(*placed.object, tail.runs, tail.highlighted, tail.fontScale, true);
            } else if (placed.y >= room) {
                tail = placed;
                tail.y = placed.y - room;
                placed.runs.clear();
            } else {
                tail.h = 0;
            }
            restHeight = std::max(restHeight, tail.y + tail.h);
            // Head objects are clipped to the cut: y 2, h 10 with a room of 7 leaves h 5. Objects
            // left with no height are removed below.
            placed.h = std::max(0.0, std::min(placed.h, room - placed.y));
            rest.objects.push_back(std::move(tail));
        }
        head.objects.erase(std::remove_if(head.objects.begin(), head.objects.end(),
                                          [](const PlacedObject& p) { return p.h <= 0; }),
                           head.objects.end());
        head.height = room;
        // At least 1 mm, so a rest that is all empty tails still takes up space and the paging
        // loop moves on.
        rest.height = std::max(restHeight, 1.0);
        // Stretched tails, including empty ones, reach to the rest's bottom, so a table row's
        // frames continue on the next page.
        for (auto& placed : rest.objects)
            if (placed.object->stretch || placed.h > 0)
                placed.h = std::max(placed.h, rest.height - placed.y);
        rest.objects.erase(std::remove_if(rest.objects.begin(), rest.objects.end(),
                                          [](const PlacedObject& p) { return p.h <= 0; }),
                           rest.objects.end());
        return rest;
    }

    void commit(Instance& inst, double y)
    {
        // Moves the objects onto the last page, adding the left margin and the band's top; the
        // instance is left with moved-from objects.
        Page& page = m_doc.pages.back();
        for (auto& placed : inst.objects) {
            placed.x += m_t.marginLeft;
            placed.y += y;
            page.objects.push_back(std::move(placed));
        }
    }

    double pageFooterHeight()
    {
        double h = 0;
        const Scope all{0, m_data.rows.size()};
        // Builds each visible footer band only to learn its height, with the same page number that
        // finishPage will later build it with.
        for (const Band* b : m_t.bandsOf(BandKind::PageFooter))
            if (visible(*b, headerRow(), all))
                h += build(*b, headerRow(), all).height;
        return h;
    }

    void startPage()
    {
        Page page;
        page.landscape = m_t.landscape;
        page.number = static_cast<int>(m_doc.pages.size()) + 1;
        m_doc.pages.push_back(std::move(page));
        m_y = m_t.marginTop;
        // The lowest y body bands may reach. finishPage places the footers starting exactly there.
        m_limit = m_t.pageHeight() - m_t.marginBottom - pageFooterHeight();
        const Scope all{0, m_data.rows.size()};
        for (const Band* b : m_t.bandsOf(BandKind::PageHeader))
            if (visible(*b, headerRow(), all)) {
                Instance inst = build(*b, headerRow(), all);
                commit(inst, m_y);
                m_y += inst.height;
            }
    }

    void finishPage()
    {
        const Scope all{0, m_data.rows.size()};
        // Footers start at m_limit and not at m_y, so they sit at the same height on every page,
        // whatever the body filled.
        double y = m_limit;
        for (const Band* b : m_t.bandsOf(BandKind::PageFooter))
            if (visible(*b, headerRow(), all)) {
                Instance inst = build(*b, headerRow(), all);
                commit(inst, y);
                y += inst.height;
            }
    }

    void placeColumnHeaders()
    {
        const Scope all{0, m_data.rows.size()};
        for (const Band* b : m_t.bandsOf(BandKind::ColumnHeader))
            if (visible(*b, headerRow(), all)) {
                Instance inst = build(*b, headerRow(), all);
                commit(inst, m_y);
                m_y += inst.height;
            }
    }

    void newPage()
    {
        finishPage();
        startPage();
        placeColumnHeaders();
        // A fresh page counts as empty of body, so the next band is placed here even if too tall.
        // This keeps a band from moving from page to page forever.
        m_bodyOnPage = false;
        if (!m_groupOpen)
            return;
        // The group goes on from the page before: its continuation mark first.
        const db::Row* groupRow = &m_data.rows[m_openGroup.begin];
        for (const Band* b : m_t.bandsOf(BandKind::GroupContinued))
            if (visible(*b, groupRow, m_openGroup)) {
                Instance inst = build(*b, groupRow, m_openGroup);
                commit(inst, m_y);
                m_y += inst.height;
            }
    }

    // A group's headers stay on the page of its first visible data row (a parcel row with its dose
    // caption and first dose): when they do not fit together, the group starts on a new page. Returns
    // the group's visible headers, built for the page they go on.
    std::vector<std::pair<const Band*, Instance>> keepGroupStartTogether(const std::vector<const Band*>& headers,
                                                                         const std::vector<const Band*>& dataBands,
                                                                         Scope group)
    {
        const db::Row* row = &m_data.rows[group.begin];
        std::vector<std::pair<const Band*, Instance>> built;
        double need = 0;
        for (const Band* b : headers)
            if (visible(*b, row, group)) {
                built.emplace_back(b, build(*b, row, group));
                need += built.back().second.height;
            }
        // On a page with no body yet, the headers stay. When the headers alone do not fit, the
        // page breaks. Otherwise the first data row with visible bands is added to the need, and
        // the page breaks only if the headers and that row together do not fit.
        if (!m_bodyOnPage || need > m_limit - m_y + 1e-6) {
            if (m_bodyOnPage)
                newPage();
            else
                return built;
        } else {
            for (size_t r = group.begin; r < group.end; ++r) {
                double rowHeight = 0;
                for (const Band* d : dataBands)
                    if (visible(*d, &m_data.rows[r], group))
                        rowHeight += build(*d, &m_data.rows[r], group).height;
                if (rowHeight > 0) {
                    need += rowHeight;
                    break;
                }
            }
            if (need <= m_limit - m_y + 1e-6)
                return built;
            newPage();
        }
        // Bands built before the break show the old [Page], so they are built again.
        for (auto& [band, inst] : built) // [Page] changed
            inst = build(*band, row, group);
        return built;
    }

    void placeIfVisible(const Band& b, const db::Row* row, Scope scope)
    {
        if (!visible(b, row, scope))
            return;
        place(b, row, scope, build(b, row, scope));
    }

    void place(const Band& b, const db::Row* row, Scope scope, Instance inst)
    {
        // A band that does not fit goes to the next page, unless the page holds nothing of the body yet.
        if (inst.height > m_limit - m_y + 1e-6 && m_bodyOnPage) {
            newPage();
            inst = build(b, row, scope); // [Page] changed
        }
        // Taller than a whole page: split between lines, page after page.
        for (int guard = 0; inst.height > m_limit - m_y + 1e-6 && guard < 1000; ++guard) {
            Instance rest = split(inst, m_limit - m_y);
            commit(inst, m_y);
            m_bodyOnPage = true;
            newPage();
            inst = std::move(rest);
        }
        commit(inst, m_y);
        m_y += inst.height;
        m_bodyOnPage = true;
    }

    const Template& m_t;
    const ReportData& m_data;
    Document m_doc;
    std::map<std::string, int> m_columns;
    std::string m_date;
    std::string m_source;
    char m_separator = ',';
    double m_y = 0;
    double m_limit = 0;
    bool m_bodyOnPage = false;
    Scope m_openGroup;          // the group whose data rows are being placed
    bool m_groupOpen = false;
};

void drawObject(QPainter& painter, const Page& page, const PlacedObject& placed)
{
    const TextObject& o = *placed.object;
    // Boxes are in mm from the page's top-left corner; the fill, text and frames all use the same
    // rectangle in dots.
    const QRectF rect(dots(placed.x), dots(placed.y), dots(placed.w), dots(placed.h));
    if (o.fill)
        painter.fillRect(rect, QColor(o.fill->r, o.fill->g, o.fill->b));

    if (!placed.runs.empty()) {
        // Accent green wins, then highlight red, then the object's own colour.
        const Rgb colour = placed.accented ? kAccent : (placed.highlighted ? kHighlight : o.color);
        painter.setPen(QColor(colour.r, colour.g, colour.b));
        const QPaintDevice* device = painter.device();
        const Prepared p = prepareText(o, placed.runs, placed.highlighted, page.total, device, placed.fontScale);
        QTextLayout layout(p.text, fontFor(o, placed.highlighted, false, device, placed.fontScale), painter.device());
        layout.setFormats(p.formats);
        const bool rotated = o.rotation == 90;
        // When rotated, the box's height becomes the line width and its width the text height.
        const double boxW = rotated ? rect.height() : rect.width();
        const double boxH = rotated ? rect.width() : rect.height();
        const double pad = dots(o.padding), vpad = dots(kVerticalPadding);
        const double textH = layoutText(layout, o, boxW - 2 * pad, placed.wrap);
        double top = vpad;
        if (o.valign == VAlign::Center)
            top = (boxH - textH) / 2;
        else if (o.valign == VAlign::Bottom)
            top = boxH - vpad - textH;
        painter.save();
        if (rotated) {
            // Translating to the bottom-left corner and rotating by -90 makes the lines read
            // upwards along the box.
            painter.translate(rect.left(), rect.bottom());
            painter.rotate(-90);
        } else {
            painter.translate(rect.topLeft());
        }
        // Text more than half a dot taller than its box starts at the top and is clipped to the
        // box instead of spilling over.
        if (textH > boxH + 0.5) {
            top = vpad;
            painter.setClipRect(QRectF(0, 0, boxW, boxH));
        }
        layout.draw(&painter, QPointF(pad, top));
        painter.restore();
    }

    if (o.frameLeft || o.frameTop || o.frameRight || o.frameBottom) {
        QPen pen(Qt::black);
        pen.setWidthF(dots(o.frameWidth));
        // Square caps make the frame lines meet at the corners.
        pen.setCapStyle(Qt::SquareCap);
        painter.setPen(pen);
        if (o.frameTop)
            painter.drawLine(rect.topLeft(), rect.topRight());
        if (o.frameBottom)
            painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        if (o.frameLeft)
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
        if (o.frameRight)
            painter.drawLine(rect.topRight(), rect.bottomRight());
    }
}

} // namespace

ReportData ReportData::filtered(const std::string& column, const std::string& value) const
{
    ReportData result;
    result.columns = columns;
    for (const auto& row : rows)
        if (db::toText(row.at(column)) == value)
            result.rows.push_back(row);
    return result;
}

std::string Page::text() const
{
    std::string out;
    for (const auto& placed : objects) {
        std::string line;
        for (const auto& run : placed.runs)
            line += run.text == "\n" ? std::string(" ") : run.text;
        // Replaces every page-count mark with this page's total.
        for (auto at = line.find(kTotalPagesMark); at != std::string::npos; at = line.find(kTotalPagesMark))
            line.replace(at, 1, std::to_string(total));
        if (!line.empty())
            out += line + "\n";
    }
    return out;
}

void Document::append(const Document& other)
{
    // The first document's title is kept. Templates are appended as well, so the objects that
    // appended pages point to stay alive.
    if (pages.empty() && title.empty())
        title = other.title;
    pages.insert(pages.end(), other.pages.begin(), other.pages.end());
    m_templates.insert(m_templates.end(), other.m_templates.begin(), other.m_templates.end());
}

std::string Document::text() const
{
    std::string out;
    for (const auto& page : pages)
        out += page.text() + "\f";
    return out;
}

Document prepareReport(std::shared_ptr<const Template> report, const ReportData& data, const PrepareOptions& options)
{
    requireFonts(*report);
    Layouter layouter(report, data, options);
    Document document = layouter.run();
    // Pages point into this template's objects, so the document holds it for as long as the pages
    // exist.
    document.m_templates.push_back(std::move(report));
    return document;
}

void renderPage(QPainter& painter, const Page& page)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const auto& placed : page.objects)
        drawObject(painter, page, placed);
}

QImage renderPageImage(const Page& page, double dpi)
{
    // A4 portrait at 150 dpi: 210 / 25.4 × 150 = 1240.2 gives 1240 pixels, and 297 / 25.4 × 150 =
    // 1754.1 gives 1754.
    const int width = static_cast<int>(std::lround(page.widthMm() / 25.4 * dpi));
    const int height = static_cast<int>(std::lround(page.heightMm() / 25.4 * dpi));
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The image reports 600 dpi while painting, so fontFor leaves sizes unscaled and the painter's
    // scale maps dots to pixels. The true dpi is set afterwards for whoever saves the image.
    image.setDotsPerMeterX(static_cast<int>(std::lround(kDotsPerInch / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(kDotsPerInch / 0.0254)));
    QPainter painter(&image);
    painter.scale(dpi / kDotsPerInch, dpi / kDotsPerInch);
    renderPage(painter, page);
    painter.end();
    image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
    return image;
}

namespace {

// The largest width or number of decimals a format may ask for.
constexpr int kMaxFormatDigits = 20;

Error formatError(const std::string& format)
{
    return Error::rule("Format liczby \"" + format + "\" w szablonie raportu jest nieprawidłowy: szerokość i liczba "
                       "miejsc po przecinku mogą wynosić najwyżej " + std::to_string(kMaxFormatDigits));
}

// The decimal number in format[begin, end) up to its first non-digit; refuses more than kMaxFormatDigits.
int boundedNumber(const std::string& format, size_t begin, size_t end)
{
    int value = 0;
    // "%2.1f" reads 2 before the dot and 1 after it, stopping at 'f'. "%25.1f" throws as soon as
    // the value passes 20.
    for (size_t k = begin; k < end && std::isdigit(static_cast<unsigned char>(format[k])); ++k) {
        value = value * 10 + (format[k] - '0');
        if (value > kMaxFormatDigits)
            throw formatError(format);
    }
    return value;
}

} // namespace

std::string formatValue(const db::Value& value, const std::string& format, char separator)
{
    // Null prints nothing. With no format, doubles print plainly with the chosen separator, and
    // integers and texts print as text.
    if (db::isNull(value))
        return {};
    if (format.empty()) {
        if (std::holds_alternative<double>(value)) {
            std::string text = db::formatPlain(std::get<double>(value));
            std::replace(text.begin(), text.end(), '.', separator);
            return text;
        }
        return db::toText(value);
    }
    const auto number = numberOf(value);
    // A text that is not a number is printed as it stands, whatever the format.
    if (!number)
        return db::toText(value);

    int decimals = 0;
    bool grouping = false;
    std::string suffix;
    if (format.front() == '%') {
        // printf style: %W.Pf, width and precision at most kMaxFormatDigits
        const auto dot = format.find('.');
        boundedNumber(format, 1, dot == std::string::npos ? format.size() : dot);
        if (dot != std::string::npos)
            decimals = boundedNumber(format, dot + 1, format.size());
        if (format.back() == '%' && format.size() > 1)
            suffix = "%";
    } else {
        grouping = format.find(',') != std::string::npos;
        const auto dot = format.find('.');
        // Counts the 0 and # right after the dot: "#0.#0" gives 2, "0.000" gives 3, "#,##0.00"
        // gives 2. A format without a dot gives whole numbers.
        if (dot != std::string::npos)
            for (size_t k = dot + 1; k < format.size() && (format[k] == '0' || format[k] == '#'); ++k)
                ++decimals;
        if (decimals > kMaxFormatDigits)
            throw formatError(format);
        if (format.back() == '%')
            suffix = "%";
    }
    if (!std::isfinite(*number))
        return *number > 0 ? "∞" : (*number < 0 ? "-∞" : "?");
    std::string text = db::formatFixed(*number, decimals, separator);
    // A value that rounds to zero loses its sign: -0.001 with two decimals gives "0,00", not
    // "-0,00".
    if (text.front() == '-' && text.find_first_not_of("-0,.") == std::string::npos)
        text.erase(text.begin());
    if (grouping) {
        const bool negative = text.front() == '-';
        const size_t start = negative ? 1 : 0;
        // Only the integer digits are grouped. For example, "1234567,50" becomes "1 234 567,50",
        // with non-breaking spaces between the groups of three.
        size_t end = text.find(separator);
        if (end == std::string::npos || decimals == 0)
            end = text.size();
        std::string grouped;
        const std::string digits = text.substr(start, end - start);
        for (size_t k = 0; k < digits.size(); ++k) {
            if (k > 0 && (digits.size() - k) % 3 == 0)
                grouped += "\u00a0";
            grouped += digits[k];
        }
        text = (negative ? "-" : "") + grouped + text.substr(end);
    }
    return text + suffix;
}

} // namespace azotrix::reports
