#pragma once

#include "reports/GuiSession.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace azotrix::test {

// The report files of the source tree.
inline std::filesystem::path sourceReports() { return std::filesystem::path(sourceDir()) / "reports"; }

inline void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Every report test needs fonts, hence a GUI application on the offscreen platform.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override { reports::ensureGuiApplication(); }
};

} // namespace azotrix::test
