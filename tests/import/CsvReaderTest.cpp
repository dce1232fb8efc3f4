/*
 * Exercises the CSV layer that the imports read through: splitCsvFields on single lines, CsvReader
 * on whole files written to a temporary directory, and the text-encoding helpers. CsvReader is
 * driven as setFile, then open, then a cursor moved with next until eof, with fields read from the
 * current row. open consumes the header line, which never counts as a data row. The cases pin
 * quoting, line-break handling, line numbering, index and name lookup errors, and the detection of
 * UTF-8, Windows-1250 and UTF-16 input.
 */
#include "ImportTestFiles.h"

#include "db/Error.h"
#include "import/CsvReader.h"
#include "import/Encoding.h"

#include <gtest/gtest.h>

using namespace azotrix;
using namespace azotrix::import;
using Fields = std::vector<std::string>;

// Each case splits one line on the given delimiter. The cases pin that whitespace is kept and that
// n delimiters outside quotes give n+1 fields, while an empty line gives none. Only a quote at the
// start of a field opens quoting.
TEST(CsvFields, FieldRule)
{
    struct Case {
        const char* name;
        std::string line;
        char delimiter;
        Fields fields;
    } cases[] = {
        {"empty line has no fields", "", ';', {}},
        {"plain", "a;b;c", ';', {"a", "b", "c"}},
        {"spaces kept", " a ; b", ';', {" a ", " b"}},
        {"trailing delimiter adds an empty field", "a;b;", ';', {"a", "b", ""}},
        {"empty fields between", "a;;b", ';', {"a", "", "b"}},
        {"leading delimiter", ";a", ';', {"", "a"}},
        {"lone delimiter", ";", ';', {"", ""}},
        {"quoted delimiter", "\"a;b\";c", ';', {"a;b", "c"}},
        {"doubled quote", "\"say \"\"hi\"\"\";x", ';', {"say \"hi\"", "x"}},
        {"unclosed quote runs to the end", "\"a;b", ';', {"a;b"}},
        {"text after closing quote is its own field", "\"ab\"cd,x", ',', {"ab", "cd", "x"}},
        {"quote inside unquoted field", "a\"b;c", ';', {"a\"b", "c"}},
        {"empty quoted", "\"\";x", ';', {"", "x"}},
        {"quoted then trailing delimiter", "\"a\",", ',', {"a", ""}},
        {"comma variant ignores semicolons", "a;b,c", ',', {"a;b", "c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitCsvFields(c.line, c.delimiter), c.fields) << c.name;
}

class CsvReaderFile : public ::testing::Test {
protected:
    // Writes the bytes to f.csv, overwriting any earlier file of that name in the fixture's
    // directory, and returns the reader already opened. The header has been consumed, so the
    // cursor is on the first data row.
    CsvReader open(const std::string& bytes, CsvVariant variant = CsvVariant::Semicolon,
                   LineBreaks breaks = LineBreaks::AnyBreak)
    {
        CsvReader reader(variant, breaks);
        reader.setFile(test::writeFile(dir, "f.csv", bytes));
        reader.open();
        return reader;
    }
    // Every data row's fields, with the row's line number, until eof.
    std::vector<std::pair<std::size_t, Fields>> rows(CsvReader& reader)
    {
        std::vector<std::pair<std::size_t, Fields>> all;
        // Only positions where hasRow is true are collected. next runs after each read, so the
        // last row is read before eof turns true.
        for (; !reader.eof(); reader.next())
            if (reader.hasRow())
                all.emplace_back(reader.lineNumber(), reader.fields());
        return all;
    }
    test::TempDir dir;
};

TEST_F(CsvReaderFile, LineBreaksAndLineNumbers)
{
    using Rows = std::vector<std::pair<std::size_t, Fields>>;
    struct Case {
        const char* name;
        std::string bytes;
        LineBreaks breaks;
        Rows rows;
    } cases[] = {
        {"CR LF", "h\r\na\r\nb\r\n", LineBreaks::AnyBreak, {{2, {"a"}}, {3, {"b"}}}},
        {"LF", "h\na\nb", LineBreaks::AnyBreak, {{2, {"a"}}, {3, {"b"}}}},
        {"CR", "h\ra\rb\r", LineBreaks::AnyBreak, {{2, {"a"}}, {3, {"b"}}}},
        {"empty line in the middle kept", "h\na\n\nb\n", LineBreaks::AnyBreak, {{2, {"a"}}, {3, {}}, {4, {"b"}}}},
        {"final empty line kept once", "h\r\na\r\n\r\n", LineBreaks::AnyBreak, {{2, {"a"}}, {3, {}}}},
        {"CR breaks drop a bare LF", "h\r\na\nb\r\nc\r\n", LineBreaks::CarriageReturn, {{2, {"ab"}}, {3, {"c"}}}},
        {"LF-only file breaks at LF", "h\na\nb\n", LineBreaks::CarriageReturn, {{2, {"a"}}, {3, {"b"}}}},
    };
    for (const auto& c : cases) {
        auto reader = open(c.bytes, CsvVariant::Semicolon, c.breaks);
        EXPECT_EQ(rows(reader), c.rows) << c.name;
    }
}

TEST_F(CsvReaderFile, CountsAndCursor)
{
    auto reader = open("A;B;C\r\n1;2;3\r\n4;5;6\r\n");
    // colCount is the highest header index, not the number of columns: three header fields give 2.
    // rowCount leaves the header out.
    EXPECT_EQ(reader.colCount(), 2);
    EXPECT_EQ(reader.rowCount(), 2u);
    EXPECT_EQ(reader.header(), (Fields{"A", "B", "C"}));
    EXPECT_FALSE(reader.eof());
    EXPECT_EQ(reader.field(1), "2");
    reader.next();
    EXPECT_EQ(reader.field(2), "6");
    reader.next();
    EXPECT_TRUE(reader.eof());

    // A reader that was never opened reports zero counts and eof false.
    CsvReader fresh(CsvVariant::Comma);
    EXPECT_EQ(fresh.colCount(), 0);
    EXPECT_EQ(fresh.rowCount(), 0u);
    EXPECT_FALSE(fresh.eof());
}

// A header-only file opens and is not at eof, yet it has no row to read. Only rowCount shows that
// the file has no data.
TEST_F(CsvReaderFile, HeaderOnlyFileOpensAndFailsOnFirstField)
{
    auto reader = open("A;B\r\n");
    EXPECT_FALSE(reader.eof());
    EXPECT_EQ(reader.rowCount(), 0u);
    EXPECT_THROW(reader.field(0), Error);
}

// A zero-byte file and a file holding only the UTF-8 byte-order mark both make open throw, as does
// a path that does not exist.
TEST_F(CsvReaderFile, EmptyAndMissingFilesFailToOpen)
{
    for (const std::string& bytes : {std::string(), test::kBom}) {
        CsvReader reader(CsvVariant::Semicolon);
        reader.setFile(test::writeFile(dir, "e.csv", bytes));
        EXPECT_THROW(reader.open(), Error);
    }
    CsvReader missing(CsvVariant::Semicolon);
    missing.setFile(dir.file("none.csv"));
    EXPECT_THROW(missing.open(), Error);
}

// Builds 13 header fields c0..c12, a row of 0..12 and a short row of two fields. Index 12 is the
// last valid one, matching colCount, and index 13 fails with a message naming Fields[12] as the
// maximum. In the short row, index 2 lies within the header but beyond the row's own fields, and
// it also throws.
TEST_F(CsvReaderFile, ColumnBeyondTheHeaderAndShortRows)
{
    std::string header, row;
    for (int i = 0; i < 13; ++i) {
        header += (i ? "," : "") + std::string("c") + std::to_string(i);
        row += (i ? "," : "") + std::to_string(i);
    }
    auto reader = open(header + "\r\n" + row + "\r\n1,2\r\n", CsvVariant::Comma);
    EXPECT_EQ(reader.colCount(), 12);
    EXPECT_EQ(reader.field(12), "12");
    try {
        reader.field(13);
        FAIL() << "position 13 read";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "out of index column, Max: Fields[12]");
    }
    reader.next();
    EXPECT_EQ(reader.field(1), "2");
    EXPECT_THROW(reader.field(2), Error); // within the header, beyond the row
}

// Header names are matched without regard to letter case. An unknown name throws, and the message
// names the column.
TEST_F(CsvReaderFile, FieldByNameIgnoresCase)
{
    auto reader = open("Id;Name\r\n1;Kowale\r\n");
    EXPECT_EQ(reader.fieldByName("NAME"), "Kowale");
    try {
        reader.fieldByName("Gmina");
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Column Gmina Not Found");
    }
}

// By the checks below, the UTF-16 inputs must give the same header and field as the UTF-8 case.
// For every encoding and both delimiters, the reader reports the detected encoding and returns the
// field as UTF-8. The one-field lines contain no delimiter, so the variant cannot change the
// result.
TEST_F(CsvReaderFile, PolishLettersInEveryEncodingAndBothVariants)
{
    const std::string utf16le = std::string("\xFF\xFE", 2) + std::string("h\0\r\0\n\0\x41\x01\x05\x01k\0a\0\r\0\n\0", 18);
    const std::string utf16be = std::string("\xFE\xFF", 2) + std::string("\0h\0\r\0\n\x01\x41\x01\x05\0k\0a\0\r\0\n", 18);
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
    } cases[] = {
        {"UTF-8", "h\r\n" + test::kLakaUtf8 + "\r\n", TextEncoding::Utf8},
        {"UTF-8 with BOM", test::kBom + "h\r\n" + test::kLakaUtf8 + "\r\n", TextEncoding::Utf8},
        {"Windows-1250", "h\r\n" + test::kLakaCp1250 + "\r\n", TextEncoding::Windows1250},
        {"UTF-16 LE", utf16le, TextEncoding::Utf16LE},
        {"UTF-16 BE", utf16be, TextEncoding::Utf16BE},
    };
    for (const auto& c : cases)
        for (auto variant : {CsvVariant::Comma, CsvVariant::Semicolon}) {
            auto reader = open(c.bytes, variant);
            EXPECT_EQ(reader.encoding(), c.encoding) << c.name;
            EXPECT_EQ(reader.header(), Fields{"h"}) << c.name;
            EXPECT_EQ(reader.field(0), test::kLakaUtf8) << c.name;
        }
}

TEST(Encoding, Windows1250AndUtf8Checks)
{
    EXPECT_EQ(windows1250ToUtf8("\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF"),
              "ĄĆĘŁŃÓŚŹŻąćęłńóśźż");
    EXPECT_EQ(windows1250ToUtf8("\x80\x84\x96"), "€„–");
    struct Case {
        std::string bytes;
        bool valid;
    } cases[] = {{"abc", true},         {test::kLakaUtf8, true},        {test::kLakaCp1250, false}, {"\xC0\xAF", false},
                 {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false}, {"\xE2\x82", false}, {"\xF0\x9F\x98\x80", true}};
    // Each case states whether isValidUtf8 accepts the bytes. The Windows-1250 form of the test
    // word is among those rejected.
    for (const auto& c : cases)
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes;
    // sanitizeUtf8 replaces a stray byte with one U+FFFD, and does the same for the unfinished
    // two-byte tail at the end. Valid text between them is kept.
    EXPECT_EQ(sanitizeUtf8("a\xFF" "b\xE2\x82"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}
