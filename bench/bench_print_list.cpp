// "Wydruki" with every report merged into one PDF (print-list --all --merge) for a farm of 5,000 parcels,
// run as a user runs it: the command-line program under /usr/bin/time -v. Prints the wall time and the
// peak resident memory the tool reports. Goal: peak RSS under 80 MB (the merged file is streamed page by
// page, no second copy of the pages is kept).
#include "db/NewDatabase.h"
#include "reports/SampleFarm.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <regex>
#include <string>

using namespace azotrix;

namespace {

std::string output(const std::string& command)
{
    std::string text;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::array<char, 4096> buffer{};
    while (pipe && fgets(buffer.data(), buffer.size(), pipe.get()))
        text += buffer.data();
    return text;
}

double field(const std::string& report, const std::string& name)
{
    const std::regex line("\\s*" + name + ": ([0-9.:]+)");
    std::smatch m;
    if (!std::regex_search(report, m, line))
        return -1;
    const std::string value = m[1];
    if (value.find(':') == std::string::npos)
        return std::stod(value);
    // Elapsed (wall clock) time: [h:]m:ss.ss
    double seconds = 0;
    size_t begin = 0;
    for (size_t at = value.find(':'); ; at = value.find(':', begin)) {
        seconds = seconds * 60 + std::stod(value.substr(begin, at - begin));
        if (at == std::string::npos)
            break;
        begin = at + 1;
    }
    return seconds;
}

void printListMergedOf5000Parcels(benchmark::State& state)
{
    const std::string cli = std::string(AZOTRIX_BINARY_DIR) + "/bin/azotrix-cli";
    if (!std::filesystem::exists(cli) || !std::filesystem::exists("/usr/bin/time")) {
        state.SkipWithError("azotrix-cli or /usr/bin/time is missing");
        return;
    }
    test::TempDir dir;
    std::string farm;
    {
        auto db = db::createDatabaseFile(dir.file("farm.db"), false);
        farm = std::to_string(test::insertSampleFarm(*db, 14, static_cast<int>(state.range(0)) - 3));
    }
    std::filesystem::copy(std::filesystem::path(AZOTRIX_SOURCE_DIR) / "reports", std::filesystem::path(dir.path()) / "reports");
    const std::string command = "cd " + test::quote(dir.path()) + " && /usr/bin/time -v " + test::quote(cli)
                                + " --db farm.db --plain print-list --farm " + farm
                                + " --year 14 --all --merge --out out 2>&1 >/dev/null";
    std::string report;
    for (auto _ : state)
        report = output(command);
    const double rssKb = field(report, "Maximum resident set size \\(kbytes\\)");
    const double wall = field(report, "Elapsed \\(wall clock\\) time \\(h:mm:ss or m:ss\\)");
    std::cout << "/usr/bin/time -v azotrix-cli print-list --all --merge (" << state.range(0) << " parcels):\n" << report;
    state.counters["peak_rss_MB"] = rssKb / 1024.0;
    state.counters["wall_s"] = wall;
    size_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("out")))
        bytes += std::filesystem::file_size(entry.path());
    state.counters["pdf_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(printListMergedOf5000Parcels)->Arg(5000)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_MAIN();
