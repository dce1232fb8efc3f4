#pragma once

// Text encodings of the files the imports read, and their conversion to UTF-8 (the program's
// internal text form). Files come from Windows programs and spreadsheets: UTF-8 with or without a
// byte-order mark, UTF-16 with one, or the Polish single-byte code page Windows-1250.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace azotrix::import {

enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Windows1250 };

// The encoding a byte-order mark at the start of `head` names, with the mark's length; nothing
// (length 0) when `head` starts with no mark.
struct ByteOrderMark {
    bool present = false;
    TextEncoding encoding = TextEncoding::Utf8;
    std::size_t length = 0;
};
ByteOrderMark detectByteOrderMark(std::string_view head);

// Incremental check that a byte stream is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF). Feed the bytes in any pieces, then ask finish().
class Utf8Validator {
public:
    void feed(std::string_view bytes);
    // True when every byte fed so far formed complete, valid sequences.
    bool finish() const { return m_valid && m_pending == 0; }
    bool valid() const { return m_valid; }

private:
    bool m_valid = true;
    int m_pending = 0;        // continuation bytes still expected
    std::uint32_t m_lower = 0x80, m_upper = 0xBF; // allowed range of the next continuation byte
};

bool isValidUtf8(std::string_view bytes);

// Appends the UTF-8 form of the code point `cp` to `out`.
void appendUtf8(std::string& out, std::uint32_t cp);

// Windows-1250 bytes as UTF-8 text.
std::string windows1250ToUtf8(std::string_view bytes);

// UTF-8 bytes with every malformed sequence replaced by U+FFFD.
std::string sanitizeUtf8(std::string_view bytes);

// Converts UTF-16 code units to UTF-8 piece by piece: an odd byte or a high surrogate at the end of
// one piece waits for the next. Unpaired surrogates become U+FFFD.
class Utf16Decoder {
public:
    explicit Utf16Decoder(bool bigEndian) : m_bigEndian(bigEndian) {}
    void decode(std::string_view bytes, std::string& out);
    void finish(std::string& out);

private:
    bool m_bigEndian;
    bool m_haveByte = false;
    unsigned char m_byte = 0;
    std::uint32_t m_highSurrogate = 0;
};

} // namespace azotrix::import
