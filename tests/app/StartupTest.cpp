#include "app/Startup.h"
#include "db/Numbers.h"

#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

using namespace azotrix;

namespace {

// The start-up both programs share, under the locale our users run.
class StartupUnderPolishLocale : public ::testing::Test {
protected:
    // LC_ALL is set before each test, so initialiseLocale sees the Polish locale from the
    // environment.
    void SetUp() override { setenv("LC_ALL", "pl_PL.UTF-8", 1); }
    void TearDown() override
    {
        unsetenv("LC_ALL");
        // Unsetting the variable does not undo a locale already applied to the process, so it is
        // reset to "C" for later tests.
        std::setlocale(LC_ALL, "C");
    }
};

TEST_F(StartupUnderPolishLocale, commandLineTakesTheUsersLocaleAndStillWritesPoints)
{
    app::initialiseLocale();
    ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "pl_PL.UTF-8 missing: run scripts/install-deps";
    // Formatting for the file and database keeps a decimal point under the comma locale, while
    // parseDecimal still accepts a comma.
    EXPECT_EQ(db::formatDecimal2(2.675), "2.68");
    EXPECT_EQ(db::formatPlain(195.694), "195.694");
    EXPECT_DOUBLE_EQ(*db::parseDecimal("12,5"), 12.5);
}

TEST_F(StartupUnderPolishLocale, desktopGetsQtsPolishTexts)
{
    int argc = 1;
    char name[] = "azotrix";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    app::initialiseLocale();
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    // The standard buttons of message and file dialogs.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Tak"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Anuluj"));
}

} // namespace
