/*
 * Parses an XML report template into a Template whose bands hold positioned text objects.
 * parseTemplate reads the <report> root's page and font attributes, then turns each child element
 * that bandKind recognises into a Band through Reader::band, which makes <text> elements into
 * TextObjects and expands <cells> rows into side-by-side objects. Style attributes cascade by
 * copying: report font and size seed the defaults, band attributes adjust a copy of them, and row
 * and cell attributes adjust further copies. All reading goes forward on one QXmlStreamReader, so
 * each helper must leave the stream at its element's end tag, and every error goes through fail
 * with the current line.
 */
#include "reports/Template.h"

#include "db/Error.h"

#include <QFile>
#include <QStringList>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <map>

namespace azotrix::reports {
namespace {

using Attributes = std::map<QString, QString>;

// Being noreturn lets callers such as colour end on a failure without returning a value; the
// message carries the reader's current line number.
[[noreturn]] void fail(const QXmlStreamReader& xml, const std::string& source, const QString& what)
{
    throw Error(Error::Kind::Io, "Błąd w szablonie raportu " + source + " (wiersz "
                                     + std::to_string(xml.lineNumber()) + "): " + what.toStdString());
}

// Copies the current start element's attributes into a map keyed by attribute name, so lookups by
// name are independent of attribute order.
Attributes attributesOf(const QXmlStreamReader& xml)
{
    Attributes result;
    for (const auto& attribute : xml.attributes())
        result[attribute.name().toString()] = attribute.value().toString();
    return result;
}

// Holds references, so the stream and source name must outlive it, as they do inside
// parseTemplate; every helper reads from the same forward-only stream.
struct Reader {
    QXmlStreamReader& xml;
    const std::string& source;

    // A comma is accepted as the decimal separator, so size="8,5" reads as 8.5; a missing
    // attribute gives the fallback and any other unreadable value throws naming the attribute.
    double number(const Attributes& a, const char* name, double fallback) const
    {
        auto it = a.find(QString::fromLatin1(name));
        if (it == a.end())
            return fallback;
        bool ok = false;
        const double value = QString(it->second).replace(',', '.').toDouble(&ok);
        if (!ok)
            fail(xml, source, QStringLiteral("wartość %1=\"%2\" nie jest liczbą").arg(name, it->second));
        return value;
    }
    // Only "true" or "1" mean true; any other present value, such as "yes" or "TRUE", gives false
    // rather than an error.
    bool boolean(const Attributes& a, const char* name, bool fallback) const
    {
        auto it = a.find(QString::fromLatin1(name));
        if (it == a.end())
            return fallback;
        return it->second == QLatin1String("true") || it->second == QLatin1String("1");
    }
    // A present but empty attribute yields an empty string, not the fallback.
    std::string text(const Attributes& a, const char* name, const std::string& fallback = {}) const
    {
        auto it = a.find(QString::fromLatin1(name));
        return it == a.end() ? fallback : it->second.toStdString();
    }
    // Accepts grey/gray, "#rrggbb" or "r,g,b"; for example "#ff8000" gives 255,128,0 and "10, 20,
    // 30" gives 10,20,30.
    Rgb colour(const QString& value) const
    {
        if (value == QLatin1String("grey") || value == QLatin1String("gray"))
            return {240, 240, 240};
        // A seven-character "#" value that is not hex, such as "#12345g", falls through to the
        // comma form, splits into one part and fails.
        if (value.startsWith('#') && value.size() == 7) {
            bool ok = false;
            const uint rgb = value.mid(1).toUInt(&ok, 16);
            if (ok)
                return {int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff)};
        }
        const QStringList parts = value.split(',');
        if (parts.size() == 3)
            return {parts[0].trimmed().toInt(), parts[1].trimmed().toInt(), parts[2].trimmed().toInt()};
        fail(xml, source, QStringLiteral("nieznany kolor \"%1\"").arg(value));
    }

    // Reads the mixed content of a text object up to its end tag: text, <b>, <i> and <br/>.
    std::vector<Run> content() const
    {
        // bold and italic are nesting counters, so <b><b>x</b></b> stays bold until the outer end
        // tag; depth counts the nested tags so the object's own end tag can be told apart.
        std::vector<Run> runs;
        int bold = 0, italic = 0;
        int depth = 0;
        auto append = [&](const QString& piece) {
            if (piece.isEmpty())
                return;
            // A piece joins the previous run only when that run is not a break and has the same
            // style, so "a<i></i>b" gives one run "ab" while "a<b>b</b>c" gives three.
            if (!runs.empty() && runs.back().text != "\n" && runs.back().bold == (bold > 0)
                && runs.back().italic == (italic > 0))
                runs.back().text += piece.toStdString();
            else
                runs.push_back({piece.toStdString(), bold > 0, italic > 0});
        };
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isCharacters()) {
                QString piece = xml.text().toString();
                // Every whitespace stretch, including newlines and indentation, becomes one space;
                // line breaks come only from <br/>.
                piece.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
                append(piece);
            } else if (xml.isStartElement()) {
                // <br/> is reported as a start and an end element, so it raises and lowers depth
                // like <b> and <i>.
                ++depth;
                const auto name = xml.name();
                if (name == QLatin1String("b"))
                    ++bold;
                else if (name == QLatin1String("i"))
                    ++italic;
                else if (name == QLatin1String("br"))
                    runs.push_back({"\n", false, false});
                else
                    fail(xml, source, QStringLiteral("nieznany znacznik <%1> w tekście").arg(name.toString()));
            } else if (xml.isEndElement()) {
                // An end tag at depth zero belongs to the enclosing <text> or <cell>, so reading
                // stops there and the caller's readNextStartElement continues after it.
                if (depth == 0)
                    break;
                --depth;
                const auto name = xml.name();
                if (name == QLatin1String("b"))
                    --bold;
                else if (name == QLatin1String("i"))
                    --italic;
            }
        }
        // Indentation of the XML file must not show: trim blanks at the ends and around breaks.
        for (size_t i = 0; i < runs.size(); ++i) {
            auto& t = runs[i].text;
            if (t == "\n")
                continue;
            const bool first = i == 0 || runs[i - 1].text == "\n";
            const bool last = i + 1 == runs.size() || runs[i + 1].text == "\n";
            if (first)
                while (!t.empty() && t.front() == ' ')
                    t.erase(t.begin());
            if (last)
                while (!t.empty() && t.back() == ' ')
                    t.pop_back();
        }
        // Drops runs left empty by trimming, such as a lone space between a tag and a break.
        std::erase_if(runs, [](const Run& r) { return r.text.empty(); });
        return runs;
    }

    // Sets only fields whose attributes are present, so it can be layered report, band, row, cell,
    // each layer keeping what earlier ones set; an empty align or valign also keeps the inherited
    // value.
    void applyStyle(TextObject& o, const Attributes& a) const
    {
        o.family = text(a, "font", o.family);
        o.size = number(a, "size", o.size);
        o.bold = boolean(a, "bold", o.bold);
        o.italic = boolean(a, "italic", o.italic);
        const std::string align = text(a, "align");
        if (align == "left")
            o.align = HAlign::Left;
        else if (align == "center")
            o.align = HAlign::Center;
        else if (align == "right")
            o.align = HAlign::Right;
        else if (align == "justify")
            o.align = HAlign::Justify;
        else if (!align.empty())
            fail(xml, source, QStringLiteral("nieznane wyrównanie \"%1\"").arg(QString::fromStdString(align)));
        const std::string valign = text(a, "valign");
        if (valign == "top")
            o.valign = VAlign::Top;
        else if (valign == "center")
            o.valign = VAlign::Center;
        else if (valign == "bottom")
            o.valign = VAlign::Bottom;
        else if (!valign.empty())
            fail(xml, source, QStringLiteral("nieznane wyrównanie \"%1\"").arg(QString::fromStdString(valign)));
        o.wrap = boolean(a, "wrap", o.wrap);
        o.grow = boolean(a, "grow", o.grow);
        o.stretch = boolean(a, "stretch", o.stretch);
        // The number is truncated to int before the check, so rotate="90.5" becomes 90 and passes.
        o.rotation = static_cast<int>(number(a, "rotate", o.rotation));
        if (o.rotation != 0 && o.rotation != 90)
            fail(xml, source, QStringLiteral("obrót może wynosić 0 lub 90"));
        // A present frame attribute resets all four sides: frame="lr" draws only left and right,
        // and frame="" clears an inherited frame.
        if (auto it = a.find(QStringLiteral("frame")); it != a.end()) {
            const QString f = it->second;
            const bool all = f == QLatin1String("all");
            o.frameLeft = all || f.contains('l');
            o.frameTop = all || f.contains('t');
            o.frameRight = all || f.contains('r');
            o.frameBottom = all || f.contains('b');
        }
        o.frameWidth = number(a, "frameWidth", o.frameWidth);
        // fill="none" removes an inherited fill; color has no such value and must parse as a
        // colour.
        if (auto it = a.find(QStringLiteral("fill")); it != a.end()) {
            if (it->second == QLatin1String("none"))
                o.fill.reset();
            else
                o.fill = colour(it->second);
        }
        if (auto it = a.find(QStringLiteral("color")); it != a.end())
            o.color = colour(it->second);
        o.padding = number(a, "padding", o.padding);
        o.format = text(a, "format", o.format);
        o.visible = text(a, "visible", o.visible);
        o.highlight = text(a, "highlight", o.highlight);
        o.accent = text(a, "accent", o.accent);
        o.hideZero = boolean(a, "hideZero", o.hideZero);
    }

    // Position and size default to the base's values, which are 0 for band defaults; content()
    // consumes the element up to its end tag, so it must run last.
    TextObject object(const Attributes& a, const TextObject& base) const
    {
        TextObject o = base;
        applyStyle(o, a);
        o.x = number(a, "x", o.x);
        o.y = number(a, "y", o.y);
        o.w = number(a, "w", o.w);
        o.h = number(a, "h", o.h);
        o.runs = content();
        return o;
    }

    // <cells x y h widths="7 27 9"> with one <cell span="n"> per column, placed side by side.
    void cells(Band& band, const Attributes& a, const TextObject& bandDefaults) const
    {
        TextObject base = bandDefaults;
        base.stretch = true;
        base.frameLeft = base.frameTop = base.frameRight = base.frameBottom = true;
        applyStyle(base, a);
        base.y = number(a, "y", 0);
        base.h = number(a, "h", band.height - base.y);
        double x = number(a, "x", 0);
        std::vector<double> widths;
        for (const QString& w : QString::fromStdString(text(a, "widths")).split(' ', Qt::SkipEmptyParts)) {
            bool ok = false;
            widths.push_back(QString(w).replace(',', '.').toDouble(&ok));
            if (!ok)
                fail(xml, source, QStringLiteral("szerokość \"%1\" nie jest liczbą").arg(w));
        }
        size_t column = 0;
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("cell"))
                fail(xml, source, QStringLiteral("w <cells> dozwolone są tylko <cell>"));
            const Attributes ca = attributesOf(xml);
            // A cell spans consecutive widths: with widths "7 27 9", cells of span 2 and 1 get
            // w=34 at x and w=9 at x+34. Fewer cells than widths is accepted; the rest go unused.
            const int span = static_cast<int>(number(ca, "span", 1));
            if (column + span > widths.size())
                fail(xml, source, QStringLiteral("więcej komórek niż szerokości w widths"));
            TextObject cell = base;
            cell.x = x;
            cell.w = 0;
            for (int k = 0; k < span; ++k)
                cell.w += widths[column++];
            x += cell.w;
            // x and w are set before the cell's style, and applyStyle does not touch them, so a
            // cell cannot move or resize itself sideways.
            applyStyle(cell, ca);
            cell.h = number(ca, "h", cell.h); // a cell may be lower than its row (a two-level caption)
            cell.runs = content();
            band.objects.push_back(std::move(cell));
        }
    }

    // Height defaults to 5 mm, and keepWithNext defaults to true only for group headers. Data,
    // group and continued bands default to grow before the band's own attributes, which may turn
    // it off.
    Band band(BandKind kind, const Attributes& a, const TextObject& reportDefaults) const
    {
        Band b;
        b.kind = kind;
        b.height = number(a, "height", 5);
        b.visible = text(a, "visible");
        b.groupKey = text(a, "key");
        b.keepWithNext = boolean(a, "keepWithNext", kind == BandKind::GroupHeader);
        TextObject defaults = reportDefaults;
        if (kind == BandKind::Data || kind == BandKind::GroupHeader || kind == BandKind::GroupFooter
            || kind == BandKind::GroupContinued)
            defaults.grow = true;
        applyStyle(defaults, a);
        while (xml.readNextStartElement()) {
            const Attributes oa = attributesOf(xml);
            if (xml.name() == QLatin1String("text"))
                b.objects.push_back(object(oa, defaults));
            else if (xml.name() == QLatin1String("cells"))
                cells(b, oa, defaults);
            else
                fail(xml, source, QStringLiteral("nieznany element <%1> w pasie").arg(xml.name().toString()));
        }
        return b;
    }
};

// Returns nullopt for an unknown element name so parseTemplate can report it with its line.
std::optional<BandKind> bandKind(QStringView name)
{
    static const std::pair<const char*, BandKind> kinds[] = {
        {"pageHeader", BandKind::PageHeader},     {"title", BandKind::Title},
        {"columnHeader", BandKind::ColumnHeader}, {"groupHeader", BandKind::GroupHeader},
        {"data", BandKind::Data},                 {"groupFooter", BandKind::GroupFooter},
        {"groupContinued", BandKind::GroupContinued},
        {"summary", BandKind::Summary},           {"pageFooter", BandKind::PageFooter},
    };
    for (const auto& [text, kind] : kinds)
        if (name == QLatin1String(text))
            return kind;
    return std::nullopt;
}

} // namespace

// Returns the first band of the kind in file order, or nullptr; the pointer points into bands.
const Band* Template::band(BandKind kind) const
{
    for (const auto& b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

// Returns every band of the kind in file order, as pointers into bands that stay valid while the
// Template lives.
std::vector<const Band*> Template::bandsOf(BandKind kind) const
{
    std::vector<const Band*> result;
    for (const auto& b : bands)
        if (b.kind == kind)
            result.push_back(&b);
    return result;
}

// The root must be <report>; margin sets all four sides and each side attribute overrides it. Font
// and size default to the Template's own initial values and seed the defaults every band starts
// from.
std::shared_ptr<const Template> parseTemplate(const std::string& text, const std::string& sourceName)
{
    QXmlStreamReader xml(QByteArray::fromStdString(text));
    Reader reader{xml, sourceName};
    auto result = std::make_shared<Template>();
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("report"))
        fail(xml, sourceName, QStringLiteral("brak elementu <report>"));
    const Attributes a = attributesOf(xml);
    result->name = reader.text(a, "name");
    result->title = reader.text(a, "title", result->name);
    const std::string orientation = reader.text(a, "orientation", "portrait");
    if (orientation != "portrait" && orientation != "landscape")
        fail(xml, sourceName, QStringLiteral("orientation musi być portrait lub landscape"));
    result->landscape = orientation == "landscape";
    const double margin = reader.number(a, "margin", 10);
    result->marginLeft = reader.number(a, "marginLeft", margin);
    result->marginTop = reader.number(a, "marginTop", margin);
    result->marginRight = reader.number(a, "marginRight", margin);
    result->marginBottom = reader.number(a, "marginBottom", margin);
    result->family = reader.text(a, "font", result->family);
    result->size = reader.number(a, "size", result->size);
    result->askDate = reader.boolean(a, "askDate", false);
    TextObject defaults;
    defaults.family = result->family;
    defaults.size = result->size;
    while (xml.readNextStartElement()) {
        auto kind = bandKind(xml.name());
        if (!kind)
            fail(xml, sourceName, QStringLiteral("nieznany pas <%1>").arg(xml.name().toString()));
        result->bands.push_back(reader.band(*kind, attributesOf(xml), defaults));
    }
    // readNextStartElement also stops on malformed XML, so this catches syntax errors and
    // truncated input that the loop alone would accept.
    if (xml.hasError())
        fail(xml, sourceName, xml.errorString());
    return result;
}

// An unopenable file throws NotFound; the path becomes the source name, so parse errors name the
// file.
std::shared_ptr<const Template> loadTemplateFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        throw Error::notFound("Brak pliku szablonu raportu: " + path);
    return parseTemplate(file.readAll().toStdString(), path);
}

} // namespace azotrix::reports
