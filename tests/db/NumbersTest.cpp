/*
 * Checks the number helpers against fixed tables under two locales. The helpers are
 * half-away-from-zero rounding, both as a C++ function and as the SQL round of a connection, three
 * text forms of a double, and parsing that accepts a comma or a point. The fixture sets the locale
 * before each test and restores the C locale after it.
 */
#include "db/Database.h"
#include "db/Numbers.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>

using namespace azotrix::db;

namespace {

// Every number test runs under the C locale and under the locale our users run. In the Polish
// case a QCoreApplication exists, as in the program: it sets the whole C locale (LC_NUMERIC too)
// from the environment, so a conversion that followed LC_NUMERIC would see a decimal comma.
class NumbersUnderLocale : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        const std::string name = GetParam();
        // Overwrites LC_ALL, so setlocale with an empty name picks up this locale.
        setenv("LC_ALL", name.c_str(), 1);
        if (name == "C.UTF-8") {
            ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
        } else {
            // QCoreApplication keeps references to argc and argv, so they must outlive the
            // application object; static storage ensures that.
            static int argc = 1;
            static char arg0[] = "test_db";
            static char* argv[] = {arg0, nullptr};
            m_app = std::make_unique<QCoreApplication>(argc, argv);
            // Qt applies the environment's locale for the first application object of a process only.
            std::setlocale(LC_ALL, "");
            // Proves the locale really uses a decimal comma; without it the Polish run would test
            // nothing beyond the C run.
            ASSERT_STREQ(std::localeconv()->decimal_point, ",")
                << name << " is not installed; scripts/install-deps generates it";
        }
    }
    void TearDown() override
    {
        // The application object is destroyed before the locale is reset, so the next test starts
        // in the C locale with no application.
        m_app.reset();
        unsetenv("LC_ALL");
        std::setlocale(LC_ALL, "C");
    }

private:
    std::unique_ptr<QCoreApplication> m_app;
};

struct RoundCase {
    double value;
    // Number of decimal places to round to.
    int decimals;
    double expected;
};

// One table of cases for the C++ rule and for the SQL function `round` on a connection.
const RoundCase kRoundCases[] = {
    {1.005, 2, 1.01},   {2.675, 2, 2.68},   {-2.5, 0, -3.0},  {2.5, 0, 3.0},     {0.125, 2, 0.13},
    {-0.125, 2, -0.13}, {12.5, 2, 12.5},    {3.0, 2, 3.0},    {1.2345, 3, 1.235}, {0.004, 2, 0.0},
    {-0.004, 2, 0.0},   {999.995, 2, 1000}, {0.1 + 0.2, 15, 0.3}, {15.56 * 0.08, 2, 1.24}, {1e20, 2, 1e20},
    {0.0, 2, 0.0},      {195.694999, 2, 195.69}, {4.445, 2, 4.45}, {1.0049999, 2, 1.0},
    {195.694, 1, 195.7}, {-195.694, 1, -195.7}, {1234.5678, 3, 1234.568}, {0.05, 1, 0.1},
};

TEST_P(NumbersUnderLocale, roundMatchesTheTableInCpp)
{
    // For example, 1.005 is held as a double slightly below 1.005, yet it must round to 1.01 at 2
    // decimals, while 1.0049999 gives 1.0 and -2.5 at 0 decimals gives -3.
    for (const auto& c : kRoundCases)
        EXPECT_DOUBLE_EQ(roundHalfAway(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
}

TEST_P(NumbersUnderLocale, sqlRoundFollowsTheSameRule)
{
    auto db = Database::openMemory();
    for (const auto& c : kRoundCases) {
        // The same cases go through SQL round with bound arguments, so the connection's round must
        // follow the C++ rule.
        Value v = db->scalar("SELECT round(?1, ?2)", {c.value, c.decimals});
        EXPECT_DOUBLE_EQ(toNumber(v), c.expected) << c.value << " to " << c.decimals;
    }
    // round with one argument rounds to zero decimals, and a NULL argument gives NULL.
    EXPECT_DOUBLE_EQ(toNumber(db->scalar("SELECT round(2.5)")), 3.0);
    EXPECT_TRUE(isNull(db->scalar("SELECT round(NULL, 2)")));
}

TEST_P(NumbersUnderLocale, decimal2Form)
{
    // At most two decimals, with trailing zeros dropped: 0.995 becomes "1", 3.0 becomes "3", and
    // -0.001 becomes "0" with no minus sign.
    const std::pair<double, const char*> cases[] = {
        {12.5, "12.5"}, {0.125, "0.13"}, {3.0, "3"},     {-0.001, "0"}, {-2.675, "-2.68"},
        {1.005, "1.01"}, {100.0, "100"}, {0.1, "0.1"}, {1234567.891, "1234567.89"}, {0.995, "1"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(formatDecimal2(value), text) << value;
}

TEST_P(NumbersUnderLocale, plainForm)
{
    // Plain text up to 15 significant digits and never an exponent: 0.1 + 0.2 prints "0.3", 1/3
    // prints fifteen threes, and 1e20 prints all 21 digits.
    const std::pair<double, const char*> cases[] = {
        {0.1 + 0.2, "0.3"}, {195.69, "195.69"}, {3.0, "3"},  {-0.5, "-0.5"},
        {1e20, "100000000000000000000"}, {0.0001, "0.0001"}, {1.0 / 3.0, "0.333333333333333"}, {0.0, "0"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(formatPlain(value), text) << value;
}

TEST_P(NumbersUnderLocale, fixedFormKeepsTwoDecimals)
{
    // The separator is passed in, not taken from the locale; 5.375 rounds up to "5,38".
    EXPECT_EQ(formatFixed(5.375, 2, ','), "5,38");
    EXPECT_EQ(formatFixed(0.0, 2, ','), "0,00");
    EXPECT_EQ(formatFixed(-12.0, 2, '.'), "-12.00");
    // A value that rounds to zero prints without a minus sign.
    EXPECT_EQ(formatFixed(-0.001, 2, '.'), "0.00");
}

TEST_P(NumbersUnderLocale, parseAcceptsCommaAndPoint)
{
    EXPECT_DOUBLE_EQ(*parseDecimal("12,5"), 12.5);
    EXPECT_DOUBLE_EQ(*parseDecimal(" 0.125 "), 0.125);
    EXPECT_DOUBLE_EQ(*parseDecimal("-3"), -3.0);
    EXPECT_DOUBLE_EQ(*parseDecimal("+2,675"), 2.675);
    EXPECT_DOUBLE_EQ(*parseDecimal("195.694"), 195.694);
    // A leading separator is accepted, so ",5" reads as 0.5.
    EXPECT_DOUBLE_EQ(*parseDecimal(",5"), 0.5);
    EXPECT_DOUBLE_EQ(*parseDecimal("1e3"), 1000.0);
    EXPECT_FALSE(parseDecimal(""));
    EXPECT_FALSE(parseDecimal("abc"));
    EXPECT_FALSE(parseDecimal("1,2,3x"));
    // Hex, infinity, a second separator and a doubled sign are refused rather than parsed in part.
    EXPECT_FALSE(parseDecimal("0x10"));
    EXPECT_FALSE(parseDecimal("inf"));
    EXPECT_FALSE(parseDecimal("12,5,0"));
    EXPECT_FALSE(parseDecimal("--1"));
    EXPECT_FALSE(parseDecimal("+-1"));
}

INSTANTIATE_TEST_SUITE_P(Locales, NumbersUnderLocale, ::testing::Values("C.UTF-8", "pl_PL.UTF-8"),
                         [](const auto& info) {
                             // Test parameter names may hold only letters, digits and underscores,
                             // so the locale names are mapped to C and Polish.
                             return std::string(info.param) == "C.UTF-8" ? std::string("C") : std::string("Polish");
                         });

} // namespace
