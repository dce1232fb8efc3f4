/*
 * Converts imported text to UTF-8 and checks it. A byte-order-mark probe detects the encoding. A
 * streaming UTF-8 validator and a repairing pass share one lead-byte table of sequence lengths and
 * first-continuation ranges. Windows-1250 goes through a 128-entry lookup for its high half. A
 * stateful UTF-16 decoder carries an odd byte or a pending high surrogate from one piece to the
 * next. All multi-byte output is built with appendUtf8.
 */
#include "import/Encoding.h"

namespace azotrix::import {
namespace {

// Code points of the Windows-1250 bytes 0x80..0xFF. The five bytes the code page leaves unassigned
// map to the C1 control with the same number, as Windows itself does.
constexpr std::uint16_t kWindows1250High[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

constexpr std::uint32_t kReplacement = 0xFFFD;

// Length of the sequence a lead byte starts and the allowed range of its first continuation byte
// (the narrower ranges exclude overlong forms, surrogates and values above U+10FFFF); 0 for a byte
// that cannot start a sequence.
struct Lead {
    // Number of continuation bytes the lead needs: 0 for ASCII and -1 for a byte that cannot lead.
    int continuation;
    unsigned char lower, upper;
};
Lead leadOf(unsigned char b)
{
    if (b < 0x80)
        return {0, 0, 0};
    if (b >= 0xC2 && b <= 0xDF)
        return {1, 0x80, 0xBF};
    if (b == 0xE0)
        return {2, 0xA0, 0xBF};
    if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF)
        return {2, 0x80, 0xBF};
    if (b == 0xED)
        return {2, 0x80, 0x9F};
    if (b == 0xF0)
        return {3, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3)
        return {3, 0x80, 0xBF};
    if (b == 0xF4)
        return {3, 0x80, 0x8F};
    return {-1, 0, 0};
}

} // namespace

ByteOrderMark detectByteOrderMark(std::string_view head)
{
    // The three-byte UTF-8 mark is checked first. A head shorter than a mark matches nothing and
    // gives no mark.
    if (head.starts_with("\xEF\xBB\xBF"))
        return {true, TextEncoding::Utf8, 3};
    if (head.starts_with("\xFF\xFE"))
        return {true, TextEncoding::Utf16LE, 2};
    if (head.starts_with("\xFE\xFF"))
        return {true, TextEncoding::Utf16BE, 2};
    return {};
}

void Utf8Validator::feed(std::string_view bytes)
{
    for (unsigned char b : bytes) {
        // Once invalid, the validator stays invalid and ignores any further input.
        if (!m_valid)
            return;
        if (m_pending > 0) {
            if (b < m_lower || b > m_upper) {
                m_valid = false;
                return;
            }
            // Only the first continuation byte has the lead's narrower range; later ones fall back
            // to 0x80..0xBF.
            --m_pending;
            m_lower = 0x80;
            m_upper = 0xBF;
            continue;
        }
        const Lead lead = leadOf(b);
        if (lead.continuation < 0) {
            m_valid = false;
            return;
        }
        // ASCII bytes leave the pending state untouched.
        if (lead.continuation > 0) {
            m_pending = lead.continuation;
            m_lower = lead.lower;
            m_upper = lead.upper;
        }
    }
}

bool isValidUtf8(std::string_view bytes)
{
    Utf8Validator validator;
    validator.feed(bytes);
    return validator.finish();
}

// Picks 1 to 4 bytes by the size of cp. Example: U+0141 is below 0x800, so it becomes 0xC5 0x81.
// Surrogates and values above U+10FFFF are not checked here.
void appendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string windows1250ToUtf8(std::string_view bytes)
{
    std::string out;
    // Reserves a quarter extra because each high byte grows to two or three UTF-8 bytes.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (unsigned char b : bytes) {
        if (b < 0x80)
            out += static_cast<char>(b);
        else
            appendUtf8(out, kWindows1250High[b - 0x80]);
    }
    return out;
}

std::string sanitizeUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const Lead lead = leadOf(b);
        if (lead.continuation == 0) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        std::size_t length = 1;
        // A byte that cannot lead (-1) fails at once and is replaced on its own.
        bool ok = lead.continuation > 0;
        for (int k = 0; ok && k < lead.continuation; ++k) {
            // A sequence cut off by the end of the input is replaced as well.
            if (i + length >= bytes.size()) {
                ok = false;
                break;
            }
            const auto c = static_cast<unsigned char>(bytes[i + length]);
            const unsigned char lower = k == 0 ? lead.lower : 0x80;
            const unsigned char upper = k == 0 ? lead.upper : 0xBF;
            if (c < lower || c > upper) {
                ok = false;
                break;
            }
            ++length;
        }
        if (ok) {
            out.append(bytes.substr(i, length));
            i += length;
        } else {
            appendUtf8(out, kReplacement);
            i += length; // the lead and the continuation bytes that matched
        }
    }
    return out;
}

void Utf16Decoder::decode(std::string_view bytes, std::string& out)
{
    for (unsigned char b : bytes) {
        if (!m_haveByte) {
            m_byte = b;
            m_haveByte = true;
            continue;
        }
        m_haveByte = false;
        // Pairs two bytes into a 16-bit unit in the stream's byte order; an odd byte waits in
        // m_byte until the next one arrives.
        const std::uint32_t unit = m_bigEndian ? (std::uint32_t(m_byte) << 8 | b) : (std::uint32_t(b) << 8 | m_byte);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // Two high surrogates in a row leave the first one unpaired, so it becomes U+FFFD.
            if (m_highSurrogate)
                appendUtf8(out, kReplacement);
            m_highSurrogate = unit;
            continue;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            if (m_highSurrogate)
                appendUtf8(out, 0x10000 + ((m_highSurrogate - 0xD800) << 10) + (unit - 0xDC00));
            else
                appendUtf8(out, kReplacement);
            m_highSurrogate = 0;
            continue;
        }
        // A high surrogate followed by an ordinary unit is unpaired.
        if (m_highSurrogate) {
            appendUtf8(out, kReplacement);
            m_highSurrogate = 0;
        }
        appendUtf8(out, unit);
    }
}

void Utf16Decoder::finish(std::string& out)
{
    // Flushes whatever the stream left open, so it must be called after the last decode. One
    // U+FFFD covers a dangling byte, a dangling surrogate, or both.
    if (m_highSurrogate || m_haveByte)
        appendUtf8(out, kReplacement);
    m_highSurrogate = 0;
    m_haveByte = false;
}

} // namespace azotrix::import
