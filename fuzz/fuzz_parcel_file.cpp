// The parcel import's line parser on any file: it stages or reports problems, never anything else.
#include "FuzzInput.h"

#include "import/ParcelImport.h"

using namespace azotrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = import::readParcelFile(fuzz::asFile(data, size, "parcel.csv"));
    for (const auto& problem : file.problems)
        import::describe(problem);
    return 0;
}
