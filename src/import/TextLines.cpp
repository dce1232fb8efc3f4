#include "import/TextLines.h"

#include "db/Error.h"

#include <array>

namespace azotrix::import {
namespace {

constexpr std::size_t kPiece = 1 << 16;

[[noreturn]] void unreadable(const std::string& path)
{
    throw Error(Error::Kind::Io, "Nie można odczytać pliku " + path);
}

} // namespace

TextLines::TextLines(const std::string& path, LineBreaks breaks) : m_file(path, std::ios::binary), m_path(path)
{
    if (!m_file)
        unreadable(path);

    std::array<char, 4> head{};
    m_file.read(head.data(), head.size());
    const auto got = static_cast<std::size_t>(m_file.gcount());
    if (m_file.bad())
        unreadable(path);
    const ByteOrderMark mark = detectByteOrderMark(std::string_view(head.data(), got));
    m_bom = mark.present;

    // One pass over the bytes: is it UTF-8, is there any CR (for CarriageReturn breaks), is it empty.
    m_file.clear();
    m_file.seekg(static_cast<std::streamoff>(mark.length));
    Utf8Validator validator;
    bool anyByte = false;
    bool anyCarriageReturn = false;
    std::string piece(kPiece, '\0');
    bool evenByte = true; // position parity for UTF-16
    while (m_file) {
        m_file.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const auto n = static_cast<std::size_t>(m_file.gcount());
        if (n == 0)
            break;
        anyByte = true;
        const std::string_view bytes(piece.data(), n);
        if (!mark.present)
            validator.feed(bytes);
        if (mark.present && mark.encoding != TextEncoding::Utf8) {
            // CR is the code unit 0x000D: its 0x0D byte sits at the low-order position.
            const bool lowFirst = mark.encoding == TextEncoding::Utf16LE;
            for (std::size_t i = 0; i < n; ++i, evenByte = !evenByte)
                if (bytes[i] == '\r' && evenByte == lowFirst && i + 1 < n && bytes[i + 1] == 0)
                    anyCarriageReturn = true;
        } else if (!anyCarriageReturn && bytes.find('\r') != std::string_view::npos) {
            anyCarriageReturn = true;
        }
    }
    if (m_file.bad())
        unreadable(path);
    m_empty = !anyByte;
    m_encoding = mark.present ? mark.encoding : (validator.finish() ? TextEncoding::Utf8 : TextEncoding::Windows1250);
    m_utf16 = Utf16Decoder(m_encoding == TextEncoding::Utf16BE);
    m_dropLineFeeds = breaks == LineBreaks::CarriageReturn && anyCarriageReturn;

    m_file.clear();
    m_file.seekg(static_cast<std::streamoff>(mark.length));
    if (!m_file)
        unreadable(path);
}

bool TextLines::fill()
{
    if (m_atEnd)
        return false;
    if (m_pos > 0) {
        m_buffer.erase(0, m_pos);
        m_pos = 0;
    }
    std::string piece(kPiece, '\0');
    m_file.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    const auto n = static_cast<std::size_t>(m_file.gcount());
    if (m_file.bad())
        unreadable(m_path);
    piece.resize(n);
    const bool utf16 = m_encoding == TextEncoding::Utf16LE || m_encoding == TextEncoding::Utf16BE;
    if (utf16)
        m_utf16.decode(piece, m_buffer);
    else
        m_buffer += piece;
    if (n == 0) {
        if (utf16)
            m_utf16.finish(m_buffer);
        m_atEnd = true;
    }
    return true;
}

std::string TextLines::decodeLine(std::string_view raw) const
{
    switch (m_encoding) {
    case TextEncoding::Windows1250: return windows1250ToUtf8(raw);
    case TextEncoding::Utf8: return sanitizeUtf8(raw);
    default: return std::string(raw); // decoded piece by piece already
    }
}

bool TextLines::next(std::string& line)
{
    std::string raw;
    for (;;) {
        // Scan the buffered bytes for the end of the line; CR and LF are single bytes in every
        // encoding once UTF-16 is decoded, and never part of a multi-byte sequence.
        std::size_t i = m_pos;
        for (; i < m_buffer.size(); ++i) {
            const char c = m_buffer[i];
            if (c == '\r')
                break;
            if (c == '\n' && !m_dropLineFeeds)
                break;
        }
        if (i == m_buffer.size()) {
            if (!m_atEnd) {
                fill();
                continue;
            }
            // End of file: what is left is a last line without a break (none when nothing is left).
            raw.assign(m_buffer, m_pos, std::string::npos);
            m_pos = m_buffer.size();
            if (raw.empty() || (m_dropLineFeeds && raw.find_first_not_of('\n') == std::string::npos))
                return false;
            break;
        }
        // A CR at the end of the buffer may be the first half of CR LF.
        if (m_buffer[i] == '\r' && i + 1 == m_buffer.size() && !m_atEnd) {
            fill();
            continue;
        }
        raw.assign(m_buffer, m_pos, i - m_pos);
        std::size_t after = i + 1;
        if (m_buffer[i] == '\r' && after < m_buffer.size() && m_buffer[after] == '\n')
            ++after;
        m_pos = after;
        break;
    }
    if (m_dropLineFeeds)
        std::erase(raw, '\n');
    line = decodeLine(raw);
    ++m_lineNumber;
    return true;
}

} // namespace azotrix::import
