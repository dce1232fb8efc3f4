#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Herd turnover rows and their in-row recalculation. Pure functions over value structs: nothing here
// touches the database (see HerdTurnoverStore.h for loading and saving).
namespace azotrix::herd {

// One row of the animal-type catalogue `t_type_animal` with its group name. Empty catalogue values
// read as 0.
struct AnimalType {
    std::int64_t id = 0;
    std::int64_t groupId = 0;
    std::string name;
    std::string groupName;
    double coefDJP = 0;
    double timeP = 0;
    double glObProdSz = 0, glObZaw = 0;     // deep-litter manure per head (t/year), kg N/t
    double plObProdSz = 0, plObZaw = 0;     // shallow-litter manure per head, kg N/t
    double plObGProdSz = 0, plObGZaw = 0;   // liquid manure per head (m3/year), kg N/m3
    double bzGpoSz = 0, bzGpoZaw = 0;       // litterless per head, kg N per m3 or t
    double soOdProdSz = 0, soOdZaw = 0;     // open system per head, kg N per m3 or t
    int gC = 0, pC = 0, bzC = 0, soC = 0;   // housing systems allowed (1) for the type
    double warKon = 0;                      // concentration coefficient "w"
    int wOg = 0, wOp = 0, wOpg = 0, wBz = 0, wSo = 0; // coefficient may be applied to the stream
    double coefPlitaCalc = 1;
};

// The four housing systems of a herd row.
enum class Housing { DeepLitter, ShallowLitter, Litterless, OpenSystem };

// Whether the type can be kept in that housing system (its G_c, P_c, Bz_c or So_c flag is 1).
bool housingAllowed(const AnimalType& type, Housing housing);

// One row of `t_obrot_stada`. Empty (NULL) columns stay empty until the row is recalculated, so a
// row loaded and saved unchanged keeps its NULLs.
struct HerdRow {
    std::int64_t id = 0; // 0 = not stored yet
    std::int64_t idInfo = 0;
    std::int64_t idYear = 0;
    std::optional<std::int64_t> idTypeAnimal;

    std::optional<double> ilMiesGrup;
    std::optional<std::int64_t> stanNaPocz;
    std::optional<std::int64_t> prZUr, prZPrzek, prZZakup, prRazem;
    std::optional<std::int64_t> rozPrzek, rozSprzed, rozPad, rozRazem;
    std::optional<std::int64_t> stanNaKon;
    std::optional<double> przelotow, stanSr, colDJP;

    std::optional<double> glObColSr, plObColSr, bzColSr, soColSr;

    std::optional<double> glObProdOg, glObOgVNaw, glObSrZaw;
    std::optional<double> plObProdOg, plObOgVNaw, plObSrZaw;
    std::optional<double> plObGProdOg, plObGOgVNaw, plObGSrZaw;
    std::optional<double> bzProdOg, bzOgVNaw, bzSrZaw;
    std::optional<double> soProdOg, soOgVNaw, soSrZaw;

    int wOg = 0, wOp = 0, wOpg = 0, wBz = 0, wSo = 0;

    std::optional<double>& housingCount(Housing housing);
    std::optional<double> housingCount(Housing housing) const;
};

// The herd's "rounded to two decimals": at most two decimals, halves away from zero.
double roundTwo(double value);

// "Months equal 12": the months rounded to a whole number with halves to even equal 12 (11.5 and 12.5
// both do, 11.4 does not). Empty months never do.
bool monthsEqualTwelve(std::optional<double> months);

// Row recalculation, run whenever a count or the months of the row change: incomes and outgoings
// totals, the end stock (not in simplified mode, where it is the typed value), throughput stock,
// average annual stock and livestock units. `coefDJP` is the row type's catalogue coefficient.
void recalcTurnover(HerdRow& row, double coefDJP, bool simplified);

// End-stock follow-up, run whenever the end stock changes: the average stock from the row's current
// throughput stock, and the livestock units.
void followEndStock(HerdRow& row, double coefDJP);

// Sum of the four housing-system counts differs from the average stock (both at 15 significant digits).
bool housingSplitDiffers(const HerdRow& row);

// The fields of a herd row the user can change.
enum class HerdField {
    IdTypeAnimal,
    IlMiesGrup,
    StanNaPocz,
    PrZUr,
    PrZPrzek,
    PrZZakup,
    RozPrzek,
    RozSprzed,
    RozPad,
    StanNaKon, // typed only in simplified mode
    GlObColSr,
    PlObColSr,
    BzColSr,
    SoColSr,
    WOg,
    WOp,
    WOpg,
    WBz,
    WSo,
};

// Sets one field of the row as the user typed it (empty = NULL) and runs what that change triggers:
// the turnover inputs run recalcTurnover, the end stock runs followEndStock (and, in simplified mode,
// where the user types it, recalcTurnover so the throughput follows it too), a housing count or a
// coefficient flag recomputes the production of its stream(s). A change of the animal type triggers
// nothing (the row form separately presets the months, see applyTypeChoice). `type` is the catalogue
// row of the row's type, or null when the row has none (then production and DJP use zeros).
void applyEdit(HerdRow& row, HerdField field, std::optional<double> value, const AnimalType* type,
               bool simplified);

// The row form's choice of a type: sets the type and presets the months from the type's `time_p`,
// which runs the row recalculation with the new type's DJP coefficient.
void applyTypeChoice(HerdRow& row, const AnimalType& type, bool simplified);

// Footer sums of the herd grid.
struct HerdTotals {
    std::int64_t stanNaPocz = 0, prRazem = 0, rozRazem = 0, stanNaKon = 0;
    double stanSr = 0, colDJP = 0;
};
HerdTotals sumTotals(const std::vector<HerdRow>& rows);

} // namespace azotrix::herd
