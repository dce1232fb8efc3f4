// The reader on any bytes: both variants and both line-break rules, every row and every field the
// header allows (a failing field must be an azotrix::Error, nothing else).
#include "FuzzInput.h"

#include "db/Error.h"
#include "import/CsvReader.h"

using namespace azotrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    import::splitCsvFields(text, ';');
    const auto& path = fuzz::asFile(data, size, "reader.csv");
    for (auto variant : {import::CsvVariant::Comma, import::CsvVariant::Semicolon})
        for (auto breaks : {import::LineBreaks::AnyBreak, import::LineBreaks::CarriageReturn}) {
            import::CsvReader reader(variant, breaks);
            reader.setFile(path);
            try {
                reader.open();
            } catch (const Error&) {
                continue;
            }
            for (int rows = 0; !reader.eof() && rows < 1000; ++rows, reader.next())
                for (int column = 0; column <= reader.colCount() + 1 && column < 64; ++column)
                    try {
                        reader.field(column);
                    } catch (const Error&) {
                    }
            reader.rowCount();
        }
    return 0;
}
