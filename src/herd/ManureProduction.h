#pragma once

#include "herd/HerdTurnover.h"

// Production of natural fertilizers and their nitrogen from the housing split of a herd row.
namespace azotrix::herd {

// The five fertilizer streams of a herd row.
enum class Stream {
    DeepLitterManure,    // gl_ob: deep-litter count, w_og
    ShallowLitterManure, // pl_ob: shallow-litter count, w_op
    LiquidManure,        // pl_ob_g: shallow-litter count, w_opg
    Litterless,          // bz: litterless count, w_bz
    OpenSystem,          // so: open-system count, w_so
};

struct StreamResult {
    double prodOg = 0;  // total production, t or m3
    double ogVNaw = 0;  // total nitrogen, kg N
    double srZaw = 0;   // average content, kg N per t or m3
};

// Nitrogen content the calculation uses: with the coefficient applied, `zaw` x `warKon` rounded to
// two decimals; otherwise `zaw` as it is.
double effectiveContent(double zaw, bool applyCoefficient, double warKon);

// Production, nitrogen and average content of one stream, each step rounded to two decimals after
// adding 0.001; the nitrogen is taken from the rounded production.
StreamResult computeStream(double count, double prodPerHead, double content);

// Per-head production and catalogue content of a stream for a type.
double perHeadProduction(const AnimalType& type, Stream stream);
double catalogueContent(const AnimalType& type, Stream stream);
// The row's coefficient flag of the stream (w_og ... w_so) and the type's permission flag.
int rowFlag(const HerdRow& row, Stream stream);
int typeFlag(const AnimalType& type, Stream stream);
// The count column that drives the stream.
std::optional<double> streamCount(const HerdRow& row, Stream stream);

// Writes the three result columns of the stream into the row, from the row's count and flag and the
// type's catalogue values.
void recalcStream(HerdRow& row, const AnimalType& type, Stream stream);

// The "Wsp" value shown beside a stream's "Używać" box: the content the calculation uses.
double shownCoefficient(const HerdRow& row, const AnimalType& type, Stream stream);

// Stored results of a stream in the row.
StreamResult storedStream(const HerdRow& row, Stream stream);

} // namespace azotrix::herd
