// The animal-register import's line parser and the movement computation on any file.
#include "FuzzInput.h"

#include "import/HerdImport.h"

using namespace azotrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = import::readRegisterFile(fuzz::asFile(data, size, "register.csv"));
    // The movement computation runs for two periods, the second of which ends on a leap day.
    for (const auto& period : {import::HerdPeriod{"2022-07-01", "2023-06-30"}, import::HerdPeriod{"2023-03-01", "2024-02-29"}}) {
        auto computation = import::computeMovements(file, period);
        // The result of typeMove is dereferenced directly, so each of these type codes must yield
        // a move.
        for (const std::int64_t type : {1, 3, 10, 104, 112})
            import::applyMove(computation, *import::typeMove(type));
    }
    return 0;
}
