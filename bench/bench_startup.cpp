// Start-up to the main window shown, and switching the current farm, on a database of 1,000 farms.
// Goals on the development machine: start-up under 1 s, farm switch under 50 ms.
#include "db/Database.h"
#include "db/NewDatabase.h"
#include "db/Upgrade.h"
#include "farms/Farms.h"
#include "support/TestDatabase.h"
#include "ui/CurrentFarm.h"
#include "ui/MainWindow.h"
#include "ui/MessageBox.h"
#include "ui/farms/FarmRegisterPanel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace azotrix;

namespace {

// Number of farms inserted into the shared benchmark database.
constexpr int kFarms = 1000;

// Runs the Qt event loop in 10 ms slices until the widget's native window is exposed or 5 s have
// passed, and returns whether it became exposed, so that callers can tell a timeout from success.
bool waitExposed(QWidget* widget)
{
    QElapsedTimer timer;
    timer.start();
    while (!(widget->windowHandle() && widget->windowHandle()->isExposed()) && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return widget->windowHandle() && widget->windowHandle()->isExposed();
}

// An encrypted database file with the catalogue and 1,000 farms, built once.
const std::string& farmDatabasePath()
{
    // Both statics make the database get built once per process and shared by both benchmarks; the
    // directory outlives every benchmark run.
    static test::TempDir dir;
    static std::string path;
    if (path.empty()) {
        path = dir.file("db.db");
        auto db = db::createDatabaseFile(path, true, false);
        const auto years = farms::years(*db);
        // Every farm takes the first voivodeship, county and commune listed, so all farms share
        // one location.
        const auto woj = farms::voivodeships(*db).front().code;
        const auto pow = farms::counties(*db, woj).front().code;
        const auto gmina = farms::communes(*db, woj, pow).front().code;
        db::Transaction transaction(*db);
        for (int i = 0; i < kFarms; ++i) {
            // Eight digits and their check digit.
            std::string code = std::to_string(10000000 + i * 7919 % 89999999);
            // Each digit from 0 to 9 is tried, and the first one that checkIdentNumber accepts is
            // appended; if none is accepted, the code keeps eight digits.
            for (char c = '0'; c <= '9'; ++c)
                if (farms::checkIdentNumber(code + c) == farms::IdentCheck::Accepted) {
                    code += c;
                    break;
                }
            // Years are assigned in rotation by i % years.size(), and the last field alternates
            // between 0 and 1.
            farms::addFarm(*db, {code, "Gospodarstwo " + std::to_string(i + 1), years[i % years.size()].id, woj, pow,
                                 gmina, i % 2});
        }
        transaction.commit();
        // Moving the working directory here puts files the program writes relative to it, such as
        // Options.ini from app/Ini.cpp, in the temporary directory.
        QDir::setCurrent(QString::fromStdString(dir.path()));
    }
    return path;
}

// Each iteration measures opening the database, the schema upgrade, building and showing the
// window until it is exposed, and restoring its layouts.
void BM_StartUpToWindowShown(benchmark::State& state)
{
    const std::string path = farmDatabasePath();
    for (auto _ : state) {
        auto db = db::Database::open(path);
        db::updateDataDb(*db);
        auto window = std::make_unique<ui::MainWindow>(db.get());
        window->show();
        if (!waitExposed(window.get()))
            state.SkipWithError("window not shown");
        window->restoreLayouts();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window->currentFarm().farmId());
        // Destruction is kept out of the timing, and the window is reset before the database
        // because it was given db.get().
        state.PauseTiming();
        window.reset();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["farms"] = kFarms;
}
BENCHMARK(BM_StartUpToWindowShown)->Unit(benchmark::kMillisecond)->Iterations(5);

// The window is built once outside the loop, so each iteration measures only selecting a farm in
// the register panel and one event-loop pass.
void BM_SwitchCurrentFarm(benchmark::State& state)
{
    auto db = db::Database::open(farmDatabasePath());
    ui::MainWindow window(db.get());
    window.show();
    waitExposed(&window);
    const auto all = farms::listFarms(*db);
    size_t next = 0;
    for (auto _ : state) {
        // 97 and 1000 share no factor, so stepping by 97 visits every farm once before any
        // repeats; the first farm selected is all[97].
        next = (next + 97) % all.size();
        window.registerPanel()->selectFarm(all[next].id);
        // Only one processEvents pass is allowed, and the check below fails the benchmark if the
        // switch needs more than that.
        QCoreApplication::processEvents();
        if (window.currentFarm().farmId() != all[next].id)
            state.SkipWithError("farm not switched");
    }
    state.counters["farms"] = static_cast<double>(all.size());
}
BENCHMARK(BM_SwitchCurrentFarm)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is used unless the caller has chosen one, so the benchmarks run
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ui::MessageBox::setTestMode(true);
    // The QApplication must exist before any benchmark builds a widget.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
