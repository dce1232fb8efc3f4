/*
 * Checks the per-row turnover arithmetic and the manure stream figures built on it. Parameterised
 * cases pass start stock, movements, months and the DJP coefficient through recalcTurnover and
 * compare every derived total. Further tests drive applyEdit, applyTypeChoice and followEndStock
 * to show which edit triggers which recalculation, including simplified mode, where a typed end
 * stock is kept. Stream tests check production, nitrogen and content from a head count, with the
 * wOg or wOpg flag scaling the content by warKon.
 */
#include "herd/HerdTurnover.h"
#include "herd/ManureProduction.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace azotrix::herd;

namespace {

// Inputs come first (months through deaths, plus coefDJP), then the expected incomes, outgoings,
// end stock, throughput, average stock and DJP.
struct TurnoverCase {
    std::string name;
    std::optional<double> months;
    std::int64_t start, births, purchases, sales, deaths;
    double coefDJP;
    std::int64_t incomes, outgoings, end;
    double throughput, average, djp;
};

class TurnoverRecalculation : public ::testing::TestWithParam<TurnoverCase> {};

TEST_P(TurnoverRecalculation, derivesTotalsStocksAndLivestockUnits)
{
    const TurnoverCase& c = GetParam();
    HerdRow row;
    row.ilMiesGrup = c.months;
    row.stanNaPocz = c.start;
    row.prZUr = c.births;
    row.prZZakup = c.purchases;
    row.rozSprzed = c.sales;
    row.rozPad = c.deaths;
    recalcTurnover(row, c.coefDJP, false);
    EXPECT_EQ(row.prRazem, c.incomes);
    EXPECT_EQ(row.rozRazem, c.outgoings);
    EXPECT_EQ(row.stanNaKon, c.end);
    EXPECT_DOUBLE_EQ(*row.przelotow, c.throughput);
    EXPECT_DOUBLE_EQ(*row.stanSr, c.average);
    EXPECT_DOUBLE_EQ(*row.colDJP, c.djp);
}

// With 10 at start, 4 + 2 in and 3 + 1 out, the end stock is 12. Months of 11.5 or 12.5 count as a
// full year and give throughput (10 + 12) / 2 = 11. Other months give outgoings plus half the
// stock change, 4 + 2 / 2 = 5, and the average is that times months / 12 (6 months: 2.5). DJP is
// average × coefDJP, so 2.5 × 0.8 = 2. Without months the average and DJP are 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TurnoverRecalculation,
    ::testing::Values(
        TurnoverCase{"twelveMonths", 12.0, 10, 4, 2, 3, 1, 0.8, 6, 4, 12, 11, 11, 8.8},
        TurnoverCase{"sixMonths", 6.0, 10, 4, 2, 3, 1, 0.8, 6, 4, 12, 5, 2.5, 2},
        TurnoverCase{"elevenAndHalfCountsAsTwelve", 11.5, 10, 4, 2, 3, 1, 0.8, 6, 4, 12, 11, 11, 8.8},
        TurnoverCase{"twelveAndHalfCountsAsTwelve", 12.5, 10, 4, 2, 3, 1, 0.8, 6, 4, 12, 11, 11, 8.8},
        // 5 x 11.4 / 12 = 4.75; 4.75 x 0.8 = 3.8
        TurnoverCase{"elevenPointFourDoesNot", 11.4, 10, 4, 2, 3, 1, 0.8, 6, 4, 12, 5, 4.75, 3.8},
        TurnoverCase{"noMonthsGivesNoAverage", std::nullopt, 10, 4, 2, 3, 1, 0.8, 6, 4, 12, 5, 0, 0},
        // end 5 below start 10: 5 + (5 - 10) / 2 = 2.5, smaller than the outgoings
        TurnoverCase{"endBelowStart", 6.0, 10, 0, 0, 5, 0, 1.0, 0, 5, 5, 2.5, 1.25, 1.25},
        // 3 + 7 / 2 = 6.5; 6.5 x 7 / 12 = 3.79; 3.79 x 0.3 + 0.001 = 1.138 -> 1.14
        TurnoverCase{"averageRoundedBeforeDjp", 7.0, 0, 10, 0, 3, 0, 0.3, 10, 3, 7, 6.5, 3.79, 1.14},
        TurnoverCase{"emptyRow", 12.0, 0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 0, 0}),
    [](const auto& info) { return info.param.name; });

TEST(TurnoverRecalculation, addsOneThousandthBeforeRoundingLivestockUnits)
{
    HerdRow row;
    row.ilMiesGrup = 6;
    row.przelotow = 31.12;
    // The average is 31.12 × 6 / 12 = 15.56, taken from the stored throughput.
    followEndStock(row, 0.08);
    EXPECT_DOUBLE_EQ(*row.stanSr, 15.56);
    EXPECT_DOUBLE_EQ(*row.colDJP, 1.25); // 1.2448 would round to 1.24 without the 0.001
}

TEST(TurnoverRecalculation, simplifiedModeKeepsTypedEndStock)
{
    HerdRow row;
    row.ilMiesGrup = 12;
    applyEdit(row, HerdField::StanNaPocz, 10, nullptr, true);
    EXPECT_FALSE(row.stanNaKon.has_value());
    AnimalType type;
    type.coefDJP = 1;
    // Typing end stock 20 over start 10 with 12 months gives throughput (10 + 20) / 2 = 15 and DJP
    // 15 × 1.
    applyEdit(row, HerdField::StanNaKon, 20, &type, true);
    EXPECT_EQ(row.stanNaKon, 20);
    EXPECT_DOUBLE_EQ(*row.przelotow, 15);
    EXPECT_DOUBLE_EQ(*row.stanSr, 15);
    EXPECT_DOUBLE_EQ(*row.colDJP, 15);
    // A later movement updates incomes, but the typed end stock is not derived again.
    applyEdit(row, HerdField::PrZUr, 3, &type, true);
    EXPECT_EQ(row.stanNaKon, 20);
    EXPECT_EQ(row.prRazem, 3);
}

TEST(TurnoverRecalculation, typeChoicePresetsMonthsAndRecalculates)
{
    HerdRow row;
    row.ilMiesGrup = 3;
    row.stanNaPocz = 10;
    AnimalType type;
    type.id = 7;
    type.timeP = 12;
    type.coefDJP = 0.5;
    // The type's timeP 12 replaces the months 3. With no movements the end stock equals the start,
    // so the average is 10 and DJP is 10 × 0.5 = 5.
    applyTypeChoice(row, type, false);
    EXPECT_EQ(row.idTypeAnimal, 7);
    EXPECT_DOUBLE_EQ(*row.ilMiesGrup, 12);
    EXPECT_DOUBLE_EQ(*row.stanSr, 10);
    EXPECT_DOUBLE_EQ(*row.colDJP, 5);
}

TEST(TurnoverRecalculation, housingSplitComparedAtFifteenDigits)
{
    HerdRow row;
    row.stanSr = 0.3;
    row.glObColSr = 0.1;
    row.plObColSr = 0.2; // 0.1 + 0.2 is 0.30000000000000004 in binary
    // The average is compared with the sum of the housing counts after rounding to fifteen digits,
    // so 0.1 + 0.2 matches 0.3. Adding 0.01 makes them differ, and a row with nothing set does not
    // differ.
    EXPECT_FALSE(housingSplitDiffers(row));
    row.soColSr = 0.01;
    EXPECT_TRUE(housingSplitDiffers(row));
    EXPECT_FALSE(housingSplitDiffers(HerdRow{}));
}

// Builds a type with deep-litter production 11 and content 5.2 per head; the given warKon
// multiplies that content when the row's flag is set.
AnimalType deepLitterType(double warKon)
{
    AnimalType type;
    type.gC = 1;
    type.glObProdSz = 11.0;
    type.glObZaw = 5.2;
    type.warKon = warKon;
    type.wOg = 1;
    return type;
}

struct StreamCase {
    std::string name;
    double count;
    int flag;
    double warKon;
    double prod, nitrogen, content;
};

class DeepLitterProduction : public ::testing::TestWithParam<StreamCase> {};

TEST_P(DeepLitterProduction, followsCountAndCoefficient)
{
    const StreamCase& c = GetParam();
    const AnimalType type = deepLitterType(c.warKon);
    HerdRow row;
    row.wOg = c.flag;
    applyEdit(row, HerdField::GlObColSr, c.count, &type, false);
    EXPECT_DOUBLE_EQ(*row.glObProdOg, c.prod);
    EXPECT_DOUBLE_EQ(*row.glObOgVNaw, c.nitrogen);
    EXPECT_DOUBLE_EQ(*row.glObSrZaw, c.content);
    EXPECT_FALSE(row.plObProdOg.has_value()); // other streams untouched
}

// 10 head × 11 gives 110 produced and 110 × 5.2 = 572 nitrogen. With wOg set the content becomes
// 5.2 × 0.85 = 4.42, giving 486.2.
INSTANTIATE_TEST_SUITE_P(Cases, DeepLitterProduction,
                         ::testing::Values(StreamCase{"noCoefficient", 10, 0, 0.85, 110, 572, 5.2},
                                           StreamCase{"coefficientApplied", 10, 1, 0.85, 110, 486.2, 4.42},
                                           StreamCase{"zeroCount", 0, 1, 0.85, 0, 0, 0},
                                           // 0.33 x 11 + 0.001 = 3.631 -> 3.63; 3.63 x 5.2 = 18.876 -> 18.88
                                           StreamCase{"fractionalCount", 0.33, 0, 0, 3.63, 18.88, 5.2}),
                         [](const auto& info) { return info.param.name; });

TEST(ManureProduction, nitrogenUsesRoundedProduction)
{
    // 1.004 x 1 + 0.001 -> 1.01 (not 1.004); nitrogen 1.01 x 100 = 101
    const StreamResult r = computeStream(1.004, 1.0, 100.0);
    EXPECT_DOUBLE_EQ(r.prodOg, 1.01);
    EXPECT_DOUBLE_EQ(r.ogVNaw, 101.0);
    EXPECT_DOUBLE_EQ(r.srZaw, 100.0);
}

TEST(ManureProduction, shallowLitterDrivesManureAndLiquidManure)
{
    AnimalType type;
    type.pC = 1;
    type.plObProdSz = 8.0;
    type.plObZaw = 5.0;
    type.plObGProdSz = 3.0;
    type.plObGZaw = 2.6;
    type.warKon = 0.9;
    HerdRow row;
    row.wOpg = 1;
    // 4 head × 8 gives 32 manure and 32 × 5 = 160 nitrogen, and the liquid manure is 4 × 3 = 12.
    // wOpg scales only the liquid content: 2.6 × 0.9 = 2.34.
    applyEdit(row, HerdField::PlObColSr, 4, &type, false);
    EXPECT_DOUBLE_EQ(*row.plObProdOg, 32.0);
    EXPECT_DOUBLE_EQ(*row.plObOgVNaw, 160.0);
    EXPECT_DOUBLE_EQ(*row.plObGProdOg, 12.0);
    EXPECT_DOUBLE_EQ(*row.plObGOgVNaw, 28.08); // 12 x round(2.6 x 0.9 = 2.34)
    EXPECT_DOUBLE_EQ(*row.plObGSrZaw, 2.34);

    // Clearing the flag on its own recalculates the liquid stream: 12 × 2.6 = 31.2.
    applyEdit(row, HerdField::WOpg, 0, &type, false);
    EXPECT_DOUBLE_EQ(*row.plObGOgVNaw, 31.2); // catalogue content again
    EXPECT_DOUBLE_EQ(*row.plObGSrZaw, 2.6);
}

TEST(ManureProduction, recalculatedOnlyWhenCountOrFlagChanges)
{
    AnimalType first = deepLitterType(0);
    HerdRow row;
    applyEdit(row, HerdField::GlObColSr, 10, &first, false);
    AnimalType second = deepLitterType(0);
    second.glObProdSz = 1.0;
    // Changing the type or the months does not recompute the stream; only entering the head count
    // again does, now giving 10 × 1 = 10.
    applyEdit(row, HerdField::IdTypeAnimal, 2, &second, false);
    applyEdit(row, HerdField::IlMiesGrup, 12, &second, false);
    EXPECT_DOUBLE_EQ(*row.glObProdOg, 110); // old type's production stays
    applyEdit(row, HerdField::GlObColSr, 10, &second, false);
    EXPECT_DOUBLE_EQ(*row.glObProdOg, 10);
}

TEST(ManureProduction, shownCoefficientIsTheContentUsed)
{
    AnimalType type = deepLitterType(0.85);
    HerdRow row;
    // shownCoefficient reports the content the stream uses: 5.2 without the flag, and 5.2 × 0.85 =
    // 4.42 once wOg is set.
    EXPECT_DOUBLE_EQ(shownCoefficient(row, type, Stream::DeepLitterManure), 5.2);
    row.wOg = 1;
    EXPECT_DOUBLE_EQ(shownCoefficient(row, type, Stream::DeepLitterManure), 4.42);
}

} // namespace
