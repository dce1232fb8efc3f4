/*
 * Turns each user edit of a herd row into the recalculation it triggers and sums the grid footers.
 * applyEdit and applyTypeChoice are the entry points. Counts and months go to recalcTurnover,
 * which ends in averageStockAndDJP. Housing counts and coefficient flags go to recalcStream for
 * the affected streams. Every function works on a HerdRow passed by reference, and empty counts
 * are read as 0.
 */
#include "herd/HerdTurnover.h"

#include "herd/ManureProduction.h"

#include "db/Numbers.h"

#include <cmath>

namespace azotrix::herd {
namespace {

std::int64_t count(const std::optional<std::int64_t>& value) { return value.value_or(0); }

// Rounds to the nearest whole count with llround, so halves go away from zero (2.5 gives 3). An
// empty value stays empty and is stored as NULL.
std::optional<std::int64_t> toCount(std::optional<double> value)
{
    if (!value)
        return std::nullopt;
    return static_cast<std::int64_t>(std::llround(*value));
}

// Any non-zero value sets the flag. Both 0 and empty clear it.
int toFlag(std::optional<double> value)
{
    return (value && *value != 0) ? 1 : 0;
}

// Average stock from the row's current throughput (or the twelve-month form) and its DJP.
void averageStockAndDJP(HerdRow& row, double coefDJP)
{
    // Over twelve months the average is the mean of start and end stock. Otherwise it is
    // throughput scaled by months/12: a throughput of 30 over 6 months gives 15. The 0.001 nudge
    // pushes products that fall just below a half-cent boundary upward before rounding.
    const double start = static_cast<double>(count(row.stanNaPocz));
    const double end = static_cast<double>(count(row.stanNaKon));
    double average;
    if (monthsEqualTwelve(row.ilMiesGrup))
        average = start / 2 + end / 2;
    else
        average = row.przelotow.value_or(0) * row.ilMiesGrup.value_or(0) / 12;
    row.stanSr = roundTwo(average);
    row.colDJP = roundTwo(*row.stanSr * coefDJP + 0.001);
}

} // namespace

bool housingAllowed(const AnimalType& type, Housing housing)
{
    switch (housing) {
    case Housing::DeepLitter: return type.gC == 1;
    case Housing::ShallowLitter: return type.pC == 1;
    case Housing::Litterless: return type.bzC == 1;
    case Housing::OpenSystem: return type.soC == 1;
    }
    return false;
}

// OpenSystem and any value outside the four enumerators both resolve to soColSr, so every path
// returns a reference.
std::optional<double>& HerdRow::housingCount(Housing housing)
{
    switch (housing) {
    case Housing::DeepLitter: return glObColSr;
    case Housing::ShallowLitter: return plObColSr;
    case Housing::Litterless: return bzColSr;
    case Housing::OpenSystem: break;
    }
    return soColSr;
}

std::optional<double> HerdRow::housingCount(Housing housing) const
{
    // Reuses the mutable overload. The result is returned by value, so the row is never changed
    // through it.
    return const_cast<HerdRow*>(this)->housingCount(housing);
}

double roundTwo(double value) { return db::roundHalfAway(value, 2); }

bool monthsEqualTwelve(std::optional<double> months)
{
    // nearbyint rounds halves to even in the default rounding mode.
    return months && std::nearbyint(*months) == 12.0;
}

void recalcTurnover(HerdRow& row, double coefDJP, bool simplified)
{
    // The income and outgoing totals are always written, even in simplified mode.
    row.prRazem = count(row.prZZakup) + count(row.prZPrzek) + count(row.prZUr);
    row.rozRazem = count(row.rozSprzed) + count(row.rozPrzek) + count(row.rozPad);
    if (!simplified) {
        // Example: a start of 10 with incomes of 20 and outgoings of 16 gives an end stock of 14.
        // This call runs with the previous przelotow; the final averageStockAndDJP below
        // overwrites its stock and DJP.
        row.stanNaKon = count(row.stanNaPocz) + *row.prRazem - *row.rozRazem;
        followEndStock(row, coefDJP);
    }
    const double start = static_cast<double>(count(row.stanNaPocz));
    const double end = static_cast<double>(count(row.stanNaKon));
    double throughput;
    if (monthsEqualTwelve(row.ilMiesGrup))
        throughput = (start + end) / 2;
    else
        throughput = static_cast<double>(count(row.rozSprzed) + count(row.rozPrzek) + count(row.rozPad))
                     + (end - start) / 2;
    row.przelotow = roundTwo(throughput);
    averageStockAndDJP(row, coefDJP);
}

void followEndStock(HerdRow& row, double coefDJP) { averageStockAndDJP(row, coefDJP); }

bool housingSplitDiffers(const HerdRow& row)
{
    const double sum = row.glObColSr.value_or(0) + row.plObColSr.value_or(0) + row.bzColSr.value_or(0)
                       + row.soColSr.value_or(0);
    // The comparison is on formatted text, so sums that differ only beyond the printed digits
    // count as equal.
    return db::formatPlain(sum) != db::formatPlain(row.stanSr.value_or(0));
}

void applyEdit(HerdRow& row, HerdField field, std::optional<double> value, const AnimalType* type,
               bool simplified)
{
    // Without a catalogue type, DJP is computed with a coefficient of 0 and stream production is
    // skipped.
    const double coefDJP = type ? type->coefDJP : 0.0;
    auto turnover = [&](std::optional<std::int64_t>& target) {
        target = toCount(value);
        recalcTurnover(row, coefDJP, simplified);
    };
    auto production = [&](std::initializer_list<Stream> streams) {
        if (!type)
            return;
        for (Stream stream : streams)
            recalcStream(row, *type, stream);
    };
    switch (field) {
    case HerdField::IdTypeAnimal:
        row.idTypeAnimal = toCount(value);
        return;
    case HerdField::IlMiesGrup:
        // The months are kept as typed, not rounded. Only monthsEqualTwelve rounds them when it
        // tests them.
        row.ilMiesGrup = value;
        recalcTurnover(row, coefDJP, simplified);
        return;
    case HerdField::StanNaPocz: return turnover(row.stanNaPocz);
    case HerdField::PrZUr: return turnover(row.prZUr);
    case HerdField::PrZPrzek: return turnover(row.prZPrzek);
    case HerdField::PrZZakup: return turnover(row.prZZakup);
    case HerdField::RozPrzek: return turnover(row.rozPrzek);
    case HerdField::RozSprzed: return turnover(row.rozSprzed);
    case HerdField::RozPad: return turnover(row.rozPad);
    case HerdField::StanNaKon:
        row.stanNaKon = toCount(value);
        followEndStock(row, coefDJP);
        // In simplified mode recalcTurnover leaves the typed end stock alone and only refreshes
        // the throughput and average from it.
        if (simplified)
            recalcTurnover(row, coefDJP, simplified);
        return;
    case HerdField::GlObColSr:
        row.glObColSr = value;
        return production({Stream::DeepLitterManure});
    case HerdField::PlObColSr:
        row.plObColSr = value;
        // The shallow-litter count feeds two streams, shallow-litter manure and liquid manure, so
        // both are recomputed.
        return production({Stream::ShallowLitterManure, Stream::LiquidManure});
    case HerdField::BzColSr:
        row.bzColSr = value;
        return production({Stream::Litterless});
    case HerdField::SoColSr:
        row.soColSr = value;
        return production({Stream::OpenSystem});
    case HerdField::WOg:
        row.wOg = toFlag(value);
        return production({Stream::DeepLitterManure});
    case HerdField::WOp:
        row.wOp = toFlag(value);
        return production({Stream::ShallowLitterManure, Stream::LiquidManure});
    // wOpg and wOp both refresh the same pair of streams.
    case HerdField::WOpg:
        row.wOpg = toFlag(value);
        return production({Stream::ShallowLitterManure, Stream::LiquidManure});
    case HerdField::WBz:
        row.wBz = toFlag(value);
        return production({Stream::Litterless});
    case HerdField::WSo:
        row.wSo = toFlag(value);
        return production({Stream::OpenSystem});
    }
}

void applyTypeChoice(HerdRow& row, const AnimalType& type, bool simplified)
{
    row.idTypeAnimal = type.id;
    // The months are overwritten by the type's time_p even when the row already had its own value.
    row.ilMiesGrup = type.timeP;
    recalcTurnover(row, type.coefDJP, simplified);
}

HerdTotals sumTotals(const std::vector<HerdRow>& rows)
{
    HerdTotals totals;
    for (const HerdRow& row : rows) {
        // Empty counts and values add 0, so rows that were never recalculated do not break the
        // sums.
        totals.stanNaPocz += count(row.stanNaPocz);
        totals.prRazem += count(row.prRazem);
        totals.rozRazem += count(row.rozRazem);
        totals.stanNaKon += count(row.stanNaKon);
        totals.stanSr += row.stanSr.value_or(0);
        totals.colDJP += row.colDJP.value_or(0);
    }
    return totals;
}

} // namespace azotrix::herd
