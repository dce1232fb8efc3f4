#include "reports/Document.h"

#include "db/Error.h"
#include "db/Numbers.h"
#include "reports/Fonts.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QFont>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace azotrix::reports {
namespace {

constexpr double kDotsPerMm = kDotsPerInch / 25.4;
constexpr double kVerticalPadding = 0.3; // mm above and below text
constexpr char kTotalPagesMark = '\x01';
const Rgb kHighlight{255, 99, 71};

double dots(double mm) { return mm * kDotsPerMm; }

char systemDecimalSeparator()
{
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
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    const auto end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

std::optional<double> numberOf(const db::Value& value)
{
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
    size_t begin = 0, end = 0;
};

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
    auto it = c.columnIndex.find(lower(name));
    if (it == c.columnIndex.end())
        throw Error(Error::Kind::Rule, "Szablon raportu " + c.source + " odwołuje się do kolumny \"" + name
                                           + "\", której nie zwraca zapytanie raportu");
    return it->second;
}

db::Value aggregate(Context& c, const std::string& function, const std::string& column)
{
    if (function == "count")
        return static_cast<std::int64_t>(c.scope.end - c.scope.begin);
    const int index = columnOf(c, column);
    double sum = 0;
    std::optional<double> best;
    for (size_t i = c.scope.begin; i < c.scope.end; ++i) {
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
        const auto index = static_cast<size_t>(c.row - c.data.rows.data());
        return static_cast<std::int64_t>(index >= c.scope.begin ? index - c.scope.begin + 1 : index + 1);
    }
    if (key == "dataraportu")
        return c.reportDate;
    if (key == "count" || key == "count()")
        return aggregate(c, "count", {});
    if (auto open = body.find('('); open != std::string::npos && body.back() == ')')
        return aggregate(c, lower(trim(body.substr(0, open))), trim(body.substr(open + 1, body.size() - open - 2)));
    const int index = columnOf(c, body);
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
        if (i + 1 < text.size() && text[i + 1] == '[') {
            out += '[';
            ++i;
            continue;
        }
        const auto close = text.find(']', i);
        if (close == std::string::npos) {
            out += text.substr(i);
            break;
        }
        std::string format = defaultFormat;
        const db::Value value = evaluate(c, text.substr(i + 1, close - i - 1), format);
        const auto number = numberOf(value);
        if (!(hideZero && number && std::fabs(*number) < 0.005))
            out += formatValue(value, format, c.separator);
        i = close;
    }
    return out;
}

std::vector<Run> resolve(Context& c, const TextObject& o)
{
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
    static const char* ops[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
    for (const char* op : ops) {
        const auto at = text.find(op);
        if (at == std::string::npos)
            continue;
        const std::string a = operandText(c, text.substr(0, at));
        const std::string b = operandText(c, text.substr(at + std::strlen(op)));
        const auto na = db::parseDecimal(a), nb = db::parseDecimal(b);
        int order = 0;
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
    if (text.empty())
        return true;
    bool result = true;
    std::string op = "and";
    size_t pos = 0;
    while (true) {
        const auto andAt = text.find(" and ", pos);
        const auto orAt = text.find(" or ", pos);
        const auto next = std::min(andAt, orAt);
        const bool value = comparison(c, text.substr(pos, next == std::string::npos ? std::string::npos : next - pos));
        result = op == "and" ? (result && value) : (result || value);
        if (next == std::string::npos)
            break;
        op = next == andAt ? "and" : "or";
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
double layoutText(QTextLayout& layout, const TextObject& o, double width)
{
    QTextOption option;
    option.setWrapMode(o.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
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
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(static_cast<int>(std::lround(kDotsPerInch / 0.0254)));
        i.setDotsPerMeterY(static_cast<int>(std::lround(kDotsPerInch / 0.0254)));
        return i;
    }();
    return image;
}

// Height in mm the object's text needs at its width (or, rotated, the width it needs).
double neededHeight(const TextObject& o, const std::vector<Run>& runs, bool highlighted, double scale)
{
    if (runs.empty())
        return 0;
    const QImage& device = measuringDevice();
    const Prepared p = prepareText(o, runs, highlighted, 0, &device, scale);
    QTextLayout layout(p.text, fontFor(o, highlighted, false, &device, scale), const_cast<QImage*>(&device));
    layout.setFormats(p.formats);
    const double height = layoutText(layout, o, dots(o.w - 2 * o.padding));
    return height / kDotsPerMm + 2 * kVerticalPadding;
}

// Unwrapped text wider than its object is drawn smaller rather than cut off: numbers must never be
// truncated. Returns the factor for the font size (1 when it fits, at least 0.5).
double fitScale(const TextObject& o, const std::vector<Run>& runs, bool highlighted)
{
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
        line.setLineWidth(1e6);
        width = std::max(width, line.naturalTextWidth());
    }
    layout.endLayout();
    const double available = dots(o.w - 2 * o.padding);
    if (width <= available || width <= 0)
        return 1.0;
    return std::max(0.5, available / width * 0.98);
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
        m_date = options.reportDate.empty() ? QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toStdString()
                                            : options.reportDate;
        m_separator = options.decimalSeparator ? options.decimalSeparator : systemDecimalSeparator();
        for (size_t i = 0; i < data.columns.size(); ++i)
            m_columns.emplace(lower(data.columns[i]), static_cast<int>(i));
        m_source = report->name.empty() ? std::string("(bez nazwy)") : report->name;
        m_doc.title = report->title;
    }

    Document run()
    {
        const db::Row* first = m_data.rows.empty() ? nullptr : &m_data.rows.front();
        const Scope all{0, m_data.rows.size()};
        startPage(first);
        for (const Band* b : m_t.bandsOf(BandKind::Title))
            placeIfVisible(*b, first, all);
        placeColumnHeaders(first);

        const auto headers = m_t.bandsOf(BandKind::GroupHeader);
        const auto footers = m_t.bandsOf(BandKind::GroupFooter);
        const auto dataBands = m_t.bandsOf(BandKind::Data);
        std::string key;
        for (const Band* b : headers)
            if (!b->groupKey.empty())
                key = b->groupKey;
        for (const Band* b : footers)
            if (key.empty() && !b->groupKey.empty())
                key = b->groupKey;

        size_t i = 0;
        while (i < m_data.rows.size()) {
            size_t end = m_data.rows.size();
            if (!key.empty()) {
                const int index = columnIndex(key);
                const std::string value = db::toText(m_data.rows[i].at(static_cast<size_t>(index)));
                end = i + 1;
                while (end < m_data.rows.size()
                       && db::toText(m_data.rows[end].at(static_cast<size_t>(index))) == value)
                    ++end;
            }
            const Scope group{i, end};
            for (const Band* b : headers) {
                double reserve = 0;
                if (b->keepWithNext)
                    for (const Band* d : dataBands)
                        if (visible(*d, &m_data.rows[i], group))
                            reserve += build(*d, &m_data.rows[i], group).height;
                placeIfVisible(*b, &m_data.rows[i], group, reserve);
            }
            for (size_t r = i; r < end; ++r)
                for (const Band* d : dataBands)
                    placeIfVisible(*d, &m_data.rows[r], group);
            for (const Band* b : footers)
                placeIfVisible(*b, &m_data.rows[end - 1], group);
            i = end;
        }
        for (const Band* b : m_t.bandsOf(BandKind::Summary))
            placeIfVisible(*b, first, all);
        finishPage(first);

        const int total = static_cast<int>(m_doc.pages.size());
        for (auto& page : m_doc.pages)
            page.total = total;
        return std::move(m_doc);
    }

private:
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
        return Context{m_data, row, scope, static_cast<int>(m_doc.pages.size()), m_date, m_separator, m_columns, m_source};
    }

    bool visible(const Band& b, const db::Row* row, Scope scope)
    {
        Context c = context(row, scope);
        return condition(c, b.visible);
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
            placed.highlighted = !o.highlight.empty() && condition(c, o.highlight);
            placed.fontScale = fitScale(o, placed.runs, placed.highlighted);
            if (o.grow && o.rotation == 0) {
                const double need = neededHeight(o, placed.runs, placed.highlighted, placed.fontScale);
                placed.h = std::max(placed.h, need);
                inst.height = std::max(inst.height, o.y + placed.h);
            }
            inst.objects.push_back(std::move(placed));
        }
        // Stretched objects (table cells) grow by as much as the band grew, so a row's frames line up.
        const double growth = inst.height - b.height;
        for (auto& placed : inst.objects)
            if (placed.object->stretch)
                placed.h = std::max(placed.h, placed.object->h + growth);
        return inst;
    }

    void commit(Instance& inst, double y)
    {
        Page& page = m_doc.pages.back();
        for (auto& placed : inst.objects) {
            placed.x += m_t.marginLeft;
            placed.y += y;
            page.objects.push_back(std::move(placed));
        }
    }

    double pageFooterHeight(const db::Row* row)
    {
        double h = 0;
        const Scope all{0, m_data.rows.size()};
        for (const Band* b : m_t.bandsOf(BandKind::PageFooter))
            if (visible(*b, row, all))
                h += b->height;
        return h;
    }

    void startPage(const db::Row* row)
    {
        Page page;
        page.landscape = m_t.landscape;
        page.number = static_cast<int>(m_doc.pages.size()) + 1;
        m_doc.pages.push_back(std::move(page));
        m_y = m_t.marginTop;
        m_limit = m_t.pageHeight() - m_t.marginBottom - pageFooterHeight(row);
        const Scope all{0, m_data.rows.size()};
        for (const Band* b : m_t.bandsOf(BandKind::PageHeader))
            if (visible(*b, row, all)) {
                Instance inst = build(*b, row, all);
                commit(inst, m_y);
                m_y += inst.height;
            }
    }

    void finishPage(const db::Row* row)
    {
        const Scope all{0, m_data.rows.size()};
        double y = m_limit;
        for (const Band* b : m_t.bandsOf(BandKind::PageFooter))
            if (visible(*b, row, all)) {
                Instance inst = build(*b, row, all);
                commit(inst, y);
                y += inst.height;
            }
    }

    void placeColumnHeaders(const db::Row* row)
    {
        const Scope all{0, m_data.rows.size()};
        for (const Band* b : m_t.bandsOf(BandKind::ColumnHeader))
            if (visible(*b, row, all)) {
                Instance inst = build(*b, row, all);
                commit(inst, m_y);
                m_y += inst.height;
            }
    }

    void placeIfVisible(const Band& b, const db::Row* row, Scope scope, double reserve = 0)
    {
        if (!visible(b, row, scope))
            return;
        Instance inst = build(b, row, scope);
        const double available = m_limit - m_y;
        // A band that does not fit goes to the next page, unless the page holds nothing of the body yet.
        if (inst.height + reserve > available + 1e-6 && m_bodyOnPage) {
            finishPage(row);
            startPage(row);
            placeColumnHeaders(row);
            m_bodyOnPage = false;
            inst = build(b, row, scope); // [Page] changed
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
};

void drawObject(QPainter& painter, const Page& page, const PlacedObject& placed)
{
    const TextObject& o = *placed.object;
    const QRectF rect(dots(placed.x), dots(placed.y), dots(placed.w), dots(placed.h));
    if (o.fill)
        painter.fillRect(rect, QColor(o.fill->r, o.fill->g, o.fill->b));

    if (!placed.runs.empty()) {
        const Rgb colour = placed.highlighted ? kHighlight : o.color;
        painter.setPen(QColor(colour.r, colour.g, colour.b));
        const QPaintDevice* device = painter.device();
        const Prepared p = prepareText(o, placed.runs, placed.highlighted, page.total, device, placed.fontScale);
        QTextLayout layout(p.text, fontFor(o, placed.highlighted, false, device, placed.fontScale), painter.device());
        layout.setFormats(p.formats);
        const bool rotated = o.rotation == 90;
        const double boxW = rotated ? rect.height() : rect.width();
        const double boxH = rotated ? rect.width() : rect.height();
        const double pad = dots(o.padding), vpad = dots(kVerticalPadding);
        const double textH = layoutText(layout, o, boxW - 2 * pad);
        double top = vpad;
        if (o.valign == VAlign::Center)
            top = (boxH - textH) / 2;
        else if (o.valign == VAlign::Bottom)
            top = boxH - vpad - textH;
        painter.save();
        if (rotated) {
            painter.translate(rect.left(), rect.bottom());
            painter.rotate(-90);
        } else {
            painter.translate(rect.topLeft());
        }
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
        for (auto at = line.find(kTotalPagesMark); at != std::string::npos; at = line.find(kTotalPagesMark))
            line.replace(at, 1, std::to_string(total));
        if (!line.empty())
            out += line + "\n";
    }
    return out;
}

void Document::append(const Document& other)
{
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
    const int width = static_cast<int>(std::lround(page.widthMm() / 25.4 * dpi));
    const int height = static_cast<int>(std::lround(page.heightMm() / 25.4 * dpi));
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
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

void writePdf(const Document& document, const std::string& path)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        writer.setResolution(static_cast<int>(kDotsPerInch));
        writer.setCreator(QStringLiteral("Azotrix"));
        writer.setTitle(QString::fromStdString(document.title));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        const bool firstLandscape = !document.pages.empty() && document.pages.front().landscape;
        writer.setPageOrientation(firstLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        QPainter painter;
        if (!painter.begin(&writer))
            throw Error(Error::Kind::Io, "Nie można utworzyć pliku PDF: " + path);
        for (size_t i = 0; i < document.pages.size(); ++i) {
            const Page& page = document.pages[i];
            if (i > 0) {
                writer.setPageOrientation(page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
                writer.newPage();
            }
            renderPage(painter, page);
        }
        painter.end();
    }
    QByteArray bytes = buffer.data();
    // Qt writes a 1.6 file; 1.7 is a superset, so the header alone is raised (same length, offsets hold).
    if (bytes.startsWith("%PDF-1.6"))
        bytes[7] = '7';
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw Error(Error::Kind::Io, "Nie można zapisać pliku PDF: " + path);
}

std::string formatValue(const db::Value& value, const std::string& format, char separator)
{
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
    if (!number)
        return db::toText(value);

    int decimals = 0;
    bool grouping = false;
    std::string suffix;
    if (format.front() == '%') {
        // printf style: %W.Pf
        const auto dot = format.find('.');
        if (dot != std::string::npos)
            decimals = std::atoi(format.c_str() + dot + 1);
        if (format.back() == '%' && format.size() > 1)
            suffix = "%";
    } else {
        grouping = format.find(',') != std::string::npos;
        const auto dot = format.find('.');
        if (dot != std::string::npos)
            for (size_t k = dot + 1; k < format.size() && (format[k] == '0' || format[k] == '#'); ++k)
                ++decimals;
        if (format.back() == '%')
            suffix = "%";
    }
    std::string text = db::formatFixed(*number, decimals, separator);
    if (text.front() == '-' && text.find_first_not_of("-0,.") == std::string::npos)
        text.erase(text.begin());
    if (grouping) {
        const bool negative = text.front() == '-';
        const size_t start = negative ? 1 : 0;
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
