// The practice import's line parser on any file: it stages or reports problems, never anything else.
#include "FuzzInput.h"

#include "import/PracticeImport.h"

using namespace azotrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = import::readPracticeFile(fuzz::asFile(data, size, "practice.csv"));
    for (const auto& problem : file.problems)
        import::describe(problem);
    return 0;
}
