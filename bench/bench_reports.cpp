// The plan report of a 500-parcel farm: query, layout and PDF. Goal: under 2 s.
#include "reports/GuiSession.h"
#include "reports/Runner.h"
#include "reports/SampleFarm.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace azotrix;

namespace {

// The report templates are read from the reports directory of the source tree, whose location
// comes from the AZOTRIX_SOURCE_DIR macro.
const std::filesystem::path kReports = std::filesystem::path(AZOTRIX_SOURCE_DIR) / "reports";

// Times opening the plan report and writing it to PDF, then records the page count and the file
// size as counters.
void planReportToPdf(benchmark::State& state)
{
    reports::ensureGuiApplication();
    auto db = test::catalogueDatabase();
    // For Arg(500), range(0) - 3 passes 497 as the third argument.
    const auto farm = test::insertSampleFarm(*db, 14, static_cast<int>(state.range(0)) - 3);
    test::TempDir dir;
    size_t pages = 0;
    for (auto _ : state) {
        const auto opened = reports::openReport(*db, "plan", "14", std::to_string(farm), {}, kReports);
        // Every iteration overwrites the same plan.pdf, so the size read after the loop is that of
        // the last iteration.
        reports::writePdf(opened.document, dir.file("plan.pdf"));
        pages = opened.document.pages.size();
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(dir.file("plan.pdf")));
}

// This runs the same report opening as planReportToPdf but writes no PDF, so comparing the two
// isolates the cost of writing the PDF.
void planReportLayoutOnly(benchmark::State& state)
{
    reports::ensureGuiApplication();
    auto db = test::catalogueDatabase();
    const auto farm = test::insertSampleFarm(*db, 14, static_cast<int>(state.range(0)) - 3);
    for (auto _ : state) {
        const auto opened = reports::openReport(*db, "plan", "14", std::to_string(farm), {}, kReports);
        // DoNotOptimize uses the page count so that the report opening cannot be dropped as unused
        // work.
        benchmark::DoNotOptimize(opened.document.pages.size());
    }
}

} // namespace

BENCHMARK(planReportToPdf)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(planReportLayoutOnly)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
