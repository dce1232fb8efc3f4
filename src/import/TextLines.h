#pragma once

// A text file read line by line as UTF-8, whatever encoding it was written in, without holding the
// whole file: a byte-order mark selects its encoding; without one, a file that is well-formed UTF-8
// is read as UTF-8 and any other as Windows-1250 (one pass over the bytes decides, a second reads).

#include "import/Encoding.h"

#include <cstddef>
#include <fstream>
#include <string>

namespace azotrix::import {

// Where lines break. AnyBreak: at CR, LF or CR LF. CarriageReturn: at CR or CR LF only, and every
// other LF is dropped, so a value with a bare line feed stays on its line; a file that holds no CR
// at all still breaks at LF (it would otherwise be one long line).
enum class LineBreaks { AnyBreak, CarriageReturn };

class TextLines {
public:
    // Throws azotrix::Error (Io) when the file cannot be opened or read.
    explicit TextLines(const std::string& path, LineBreaks breaks = LineBreaks::AnyBreak);

    // The next line without its break; false at the end. A final line break makes no extra
    // empty line; empty lines before it are lines.
    bool next(std::string& line);
    // 1-based number of the line last returned (0 before the first).
    std::size_t lineNumber() const { return m_lineNumber; }
    TextEncoding encoding() const { return m_encoding; }
    bool hadByteOrderMark() const { return m_bom; }
    // True when the file holds no byte at all (a byte-order mark alone counts as empty).
    bool empty() const { return m_empty; }

private:
    bool fill();                       // decodes the next piece into m_buffer; false at the end
    std::string decodeLine(std::string_view raw) const;

    std::ifstream m_file;
    std::string m_path;
    TextEncoding m_encoding = TextEncoding::Utf8;
    bool m_bom = false;
    bool m_empty = false;
    bool m_dropLineFeeds = false;
    Utf16Decoder m_utf16{false};
    std::string m_buffer;              // bytes read (UTF-8 already for UTF-16 files)
    std::size_t m_pos = 0;
    bool m_atEnd = false;
    std::size_t m_lineNumber = 0;
};

} // namespace azotrix::import
