/*
 * Tests the ini file, the log writer and the single-instance guard. Section and key names match
 * regardless of letter case across a save and reload. Absent values read as an empty string, and
 * saving to an unwritable path returns false. Each log line starts with a date-time stamp and
 * later writes are appended. A second guard with a name already held is refused.
 */
#include "app/Ini.h"
#include "app/InstanceGuard.h"
#include "app/Log.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

using namespace azotrix;

namespace {

TEST(IniFile, sectionsAndKeysIgnoreLetterCase)
{
    test::TempDir dir;
    {
        app::IniFile ini(dir.file("Options.ini"));
        ini.setValue("Panel6", "height", "415");
        ini.setValue("panel6", "Width", "1098");
        ASSERT_TRUE(ini.save());
    }
    app::IniFile ini(dir.file("Options.ini"));
    EXPECT_EQ(ini.value("PANEL6", "Height"), "415");
    EXPECT_EQ(ini.value("Panel6", "width"), "1098");
    EXPECT_EQ(ini.value("Panel6", "depth"), "");
    EXPECT_EQ(ini.value("Panel7", "height"), "");
    ini.removeSection("PANEL6");
    EXPECT_FALSE(ini.has("Panel6", "height"));
}

TEST(IniFile, missingFileReadsEmptyAndUnwritableFileReportsFailure)
{
    // The path lies under a folder that should not exist, so reading finds nothing and save fails.
    app::IniFile ini("/nonexistent-dir/Options.ini");
    EXPECT_EQ(ini.value("a", "b"), "");
    ini.setValue("a", "b", "c");
    EXPECT_FALSE(ini.save());
}

TEST(Log, appendsStampedLinesAndNeverTruncates)
{
    test::TempDir dir;
    const std::string path = dir.file("log.txt");
    app::writeLog("vers = 1.6", path);
    app::writeLog(app::failureLogText("EDatabaseError", "no such table"), path);
    std::ifstream in(path);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    // The stamp is day.month.year hours:minutes:seconds, followed by the logged text.
    const std::regex stamp(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d .*)");
    EXPECT_TRUE(std::regex_match(first, stamp)) << first;
    EXPECT_TRUE(first.ends_with(" vers = 1.6"));
    EXPECT_TRUE(second.ends_with(" EDatabaseError error, message: no such table"));
}

TEST(InstanceGuard, secondGuardOfTheSameNameIsRefused)
{
    app::InstanceGuard first("AzotrixTest");
    EXPECT_TRUE(first.isFirstInstance());
    app::InstanceGuard second("AzotrixTest");
    EXPECT_FALSE(second.isFirstInstance());
}

} // namespace
