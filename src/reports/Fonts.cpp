/*
 * Makes sure every font family a report template names can be used for layout before printing.
 * requireFonts gathers the template's own family and the families set on its band objects, and
 * registerFamily handles each one once per process. A family found in the built-in table is loaded
 * from its files under a fixed directory. Any other family must already be known to Qt. A family
 * that cannot be provided raises a NotFound error naming it, and for table families also the
 * package that holds its files.
 */
#include "reports/Fonts.h"

#include "db/Error.h"

#include <QFile>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace azotrix::reports {
namespace {

// Every file in the table is looked up directly under this one directory; no other place is
// searched.
const char* const kFontDirectory = "/usr/share/fonts/truetype/dejavu/";

struct FontFamily {
    const char* family;
    const char* package; // the Debian package holding the files
    // Every one of these files must exist and load before the family is recorded as registered.
    std::vector<const char*> files;
};

// The families the templates may name, with the files of their regular, bold, italic and bold
// italic faces.
const std::vector<FontFamily>& knownFamilies()
{
    static const std::vector<FontFamily> families = {
        {"DejaVu Sans Condensed", "fonts-dejavu-extra",
         {"DejaVuSansCondensed.ttf", "DejaVuSansCondensed-Bold.ttf", "DejaVuSansCondensed-Oblique.ttf",
          "DejaVuSansCondensed-BoldOblique.ttf"}},
        {"DejaVu Serif Condensed", "fonts-dejavu-extra",
         {"DejaVuSerifCondensed.ttf", "DejaVuSerifCondensed-Bold.ttf", "DejaVuSerifCondensed-Italic.ttf",
          "DejaVuSerifCondensed-BoldItalic.ttf"}},
        {"DejaVu Sans", "fonts-dejavu-core",
         {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"}},
        {"DejaVu Serif", "fonts-dejavu-core",
         {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf"}},
    };
    return families;
}

// The comparison ignores case, so a template naming "dejavu sans" matches the table entry "DejaVu
// Sans".
bool sameFamily(const std::string& a, const char* b) { return QString::fromStdString(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// package is null for families outside the table, and then the message carries no install hint.
Error missing(const std::string& family, const char* package)
{
    std::string message = "Brak czcionki „" + family + "” potrzebnej do wydruku.";
    if (package)
        message += " Zainstaluj pakiet " + std::string(package) + ".";
    return Error(Error::Kind::NotFound, message);
}

// Registers the files of one family once per process.
void registerFamily(const std::string& family)
{
    static std::mutex guard;
    static std::set<std::string> registered;
    const std::lock_guard lock(guard);
    // The set is keyed by the spelling the template used, so two differently cased names of one
    // family are each processed once.
    if (registered.count(family))
        return;
    const FontFamily* known = nullptr;
    for (const auto& f : knownFamilies())
        if (sameFamily(family, f.family))
            known = &f;
    if (!known) {
        if (!QFontDatabase::hasFamily(QString::fromStdString(family)))
            throw missing(family, nullptr);
        registered.insert(family);
        return;
    }
    // A failure throws before the family is recorded, so a later call tries every file again;
    // files added before the failure stay added.
    for (const char* file : known->files) {
        const QString path = QLatin1String(kFontDirectory) + QLatin1String(file);
        if (!QFile::exists(path) || QFontDatabase::addApplicationFont(path) < 0)
            throw missing(family, known->package);
    }
    registered.insert(family);
}

} // namespace

void requireFonts(const Template& report)
{
    // Seeding the set with the template's family and collecting the rest into it means each family
    // is checked once per call, however many objects share it; objects with an empty family are
    // skipped.
    std::set<std::string> families{report.family};
    for (const auto& band : report.bands)
        for (const auto& object : band.objects)
            if (!object.family.empty())
                families.insert(object.family);
    for (const auto& family : families)
        registerFamily(family);
}

} // namespace azotrix::reports
