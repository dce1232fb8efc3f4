#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A report template: pages made of bands, bands made of text objects. Templates are XML files
// (reports/<name>.xml); see reports/README.md for the format. All lengths are millimetres.
namespace azotrix::reports {

// One piece of an object's text. `text` may hold expressions in brackets ([column], [SUM(col)],
// [Page], [TotalPages], [DataRaportu], with an optional "|format"), resolved when the report is laid out.
struct Run {
    std::string text;
    bool bold = false;
    bool italic = false;
};

enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct TextObject {
    double x = 0, y = 0, w = 0, h = 0;
    std::vector<Run> runs;              // a run with text "\n" is a line break
    std::string family;                 // empty: the template's font
    double size = 0;                    // points; 0: the template's size
    bool bold = false;
    bool italic = false;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Center;
    bool wrap = true;
    bool grow = false;                  // the band grows to show all the text
    bool stretch = false;               // the object takes the band's full height (table cells)
    int rotation = 0;                   // 0, or 90 for text written bottom-to-top
    bool frameLeft = false, frameTop = false, frameRight = false, frameBottom = false;
    double frameWidth = 0.2;
    std::optional<Rgb> fill;
    Rgb color;
    double padding = 0.6;               // left/right inner margin
    std::string format;                 // number format applied to expressions without their own
    std::string visible;                // condition; empty = always
    std::string highlight;              // condition: when true the text is bold red (limit marks)
    std::string accent;                 // condition: when true (and not highlighted) bold green (95-105 % used)
    bool hideZero = false;              // numbers equal to 0 print as nothing
};

// GroupContinued: placed at the top of a page when a group's rows continue from the page before
// (e.g. "cd. działki A").
enum class BandKind { PageHeader, Title, ColumnHeader, GroupHeader, GroupContinued, Data, GroupFooter, Summary, PageFooter };

struct Band {
    BandKind kind = BandKind::Data;
    double height = 0;
    std::string visible;                // condition; evaluated on the band's row (the first row for page bands)
    std::string groupKey;               // group header/footer: the column whose change starts a group
    bool keepWithNext = false;          // a group header stays on the page of its first data row
    std::vector<TextObject> objects;
};

struct Template {
    std::string name;
    std::string title;                  // document title (PDF metadata, preview caption)
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    std::string family = "DejaVu Sans Condensed";
    double size = 8;
    bool askDate = false;               // the UI offers a report date before preparing
    std::vector<Band> bands;

    double pageWidth() const { return landscape ? 297.0 : 210.0; }
    double pageHeight() const { return landscape ? 210.0 : 297.0; }
    const Band* band(BandKind kind) const;
    std::vector<const Band*> bandsOf(BandKind kind) const;
};

// Parses template XML. Throws azotrix::Error naming `sourceName` with the line of a fault.
std::shared_ptr<const Template> parseTemplate(const std::string& xml, const std::string& sourceName);
// Reads and parses a template file. A missing file is Error NotFound whose message names the file.
std::shared_ptr<const Template> loadTemplateFile(const std::string& path);

} // namespace azotrix::reports
