/*
 * Turns a herd row's average animal counts into natural-fertilizer production, total nitrogen and
 * average nitrogen content for each of five housing streams. Per-head production and nitrogen
 * content come from the animal type's catalogue row. Parallel switches map each stream to its own
 * catalogue, flag, count and result columns. recalcStream combines these lookups with
 * computeStream and writes the three results back into the row. storedStream reads the results
 * back, treating unset values as 0. Shallow-litter manure and liquid manure share the
 * shallow-litter count, so both change together when that count changes.
 */
#include "herd/ManureProduction.h"

namespace azotrix::herd {

// With the flag on, zaw 4.5 and warKon 1.1 give 4.95; with the flag off, 4.5 comes back unchanged
// and warKon is ignored.
double effectiveContent(double zaw, bool applyCoefficient, double warKon)
{
    return applyCoefficient ? roundTwo(zaw * warKon) : zaw;
}

StreamResult computeStream(double count, double prodPerHead, double content)
{
    StreamResult result;
    // Example: count 10 and per-head 5.5 give 55.001, rounded to 55.00; with content 4.95 the
    // nitrogen is 272.251, rounded to 272.25; the average is 272.25 / 55 + 0.001, rounded to 4.95.
    result.prodOg = roundTwo(count * prodPerHead + 0.001);
    result.ogVNaw = roundTwo(result.prodOg * content + 0.001);
    // A zero count or zero per-head production gives zero production, and the average is then set
    // to 0 instead of dividing by zero.
    result.srZaw = result.prodOg == 0 ? 0.0 : roundTwo(result.ogVNaw / result.prodOg + 0.001);
    return result;
}

// OpenSystem breaks out to the return after the switch, so that return also serves any value
// outside the five enumerators; the next three lookups follow the same pattern.
double perHeadProduction(const AnimalType& type, Stream stream)
{
    switch (stream) {
    case Stream::DeepLitterManure: return type.glObProdSz;
    case Stream::ShallowLitterManure: return type.plObProdSz;
    case Stream::LiquidManure: return type.plObGProdSz;
    case Stream::Litterless: return type.bzGpoSz;
    case Stream::OpenSystem: break;
    }
    return type.soOdProdSz;
}

double catalogueContent(const AnimalType& type, Stream stream)
{
    switch (stream) {
    case Stream::DeepLitterManure: return type.glObZaw;
    case Stream::ShallowLitterManure: return type.plObZaw;
    case Stream::LiquidManure: return type.plObGZaw;
    case Stream::Litterless: return type.bzGpoZaw;
    case Stream::OpenSystem: break;
    }
    return type.soOdZaw;
}

int rowFlag(const HerdRow& row, Stream stream)
{
    switch (stream) {
    case Stream::DeepLitterManure: return row.wOg;
    case Stream::ShallowLitterManure: return row.wOp;
    case Stream::LiquidManure: return row.wOpg;
    case Stream::Litterless: return row.wBz;
    case Stream::OpenSystem: break;
    }
    return row.wSo;
}

int typeFlag(const AnimalType& type, Stream stream)
{
    switch (stream) {
    case Stream::DeepLitterManure: return type.wOg;
    case Stream::ShallowLitterManure: return type.wOp;
    case Stream::LiquidManure: return type.wOpg;
    case Stream::Litterless: return type.wBz;
    case Stream::OpenSystem: break;
    }
    return type.wSo;
}

// An unset count stays an empty optional here; recalcStream reads it as 0.
std::optional<double> streamCount(const HerdRow& row, Stream stream)
{
    switch (stream) {
    case Stream::DeepLitterManure: return row.glObColSr;
    case Stream::ShallowLitterManure:
    case Stream::LiquidManure: return row.plObColSr;
    case Stream::Litterless: return row.bzColSr;
    case Stream::OpenSystem: break;
    }
    return row.soColSr;
}

void recalcStream(HerdRow& row, const AnimalType& type, Stream stream)
{
    // The row's flag for this stream, not the type's permission flag, decides whether the type's
    // warKon scales the catalogue content.
    const double content = effectiveContent(catalogueContent(type, stream), rowFlag(row, stream) != 0, type.warKon);
    const StreamResult r = computeStream(streamCount(row, stream).value_or(0), perHeadProduction(type, stream), content);
    // Receives the three optional result columns of the chosen stream and overwrites all three,
    // even when they were unset before.
    auto store = [&](std::optional<double>& prod, std::optional<double>& nitrogen, std::optional<double>& average) {
        prod = r.prodOg;
        nitrogen = r.ogVNaw;
        average = r.srZaw;
    };
    // The switch has no default, so a value outside the five enumerators computes the result but
    // writes nothing.
    switch (stream) {
    case Stream::DeepLitterManure: return store(row.glObProdOg, row.glObOgVNaw, row.glObSrZaw);
    case Stream::ShallowLitterManure: return store(row.plObProdOg, row.plObOgVNaw, row.plObSrZaw);
    case Stream::LiquidManure: return store(row.plObGProdOg, row.plObGOgVNaw, row.plObGSrZaw);
    case Stream::Litterless: return store(row.bzProdOg, row.bzOgVNaw, row.bzSrZaw);
    case Stream::OpenSystem: return store(row.soProdOg, row.soOgVNaw, row.soSrZaw);
    }
}

// Uses the same inputs as recalcStream, so the shown value always equals the content behind the
// stored results.
double shownCoefficient(const HerdRow& row, const AnimalType& type, Stream stream)
{
    return effectiveContent(catalogueContent(type, stream), rowFlag(row, stream) != 0, type.warKon);
}

StreamResult storedStream(const HerdRow& row, Stream stream)
{
    auto get = [](const std::optional<double>& a, const std::optional<double>& b, const std::optional<double>& c) {
        return StreamResult{a.value_or(0), b.value_or(0), c.value_or(0)};
    };
    switch (stream) {
    case Stream::DeepLitterManure: return get(row.glObProdOg, row.glObOgVNaw, row.glObSrZaw);
    case Stream::ShallowLitterManure: return get(row.plObProdOg, row.plObOgVNaw, row.plObSrZaw);
    case Stream::LiquidManure: return get(row.plObGProdOg, row.plObGOgVNaw, row.plObGSrZaw);
    case Stream::Litterless: return get(row.bzProdOg, row.bzOgVNaw, row.bzSrZaw);
    case Stream::OpenSystem: break;
    }
    return get(row.soProdOg, row.soOgVNaw, row.soSrZaw);
}

} // namespace azotrix::herd
