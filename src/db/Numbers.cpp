#include "db/Numbers.h"

#include <charconv>
#include <cmath>
#include <string>

// Every conversion here goes through std::to_chars / std::from_chars, which never look at the C
// locale: the process runs with the user's LC_NUMERIC (a decimal comma under pl_PL), and printf- or
// strtod-style functions would then write and expect a comma.
namespace azotrix::db {
namespace {

// Reads a plain decimal ("-12.5", "3", "1e5") written with a point; nothing for anything else.
std::optional<double> readPointDecimal(std::string_view s)
{
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-')
            return std::nullopt;
    }
    double value = 0.0;
    const auto [stop, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error != std::errc() || stop != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Decimal digits of |value| at 15 significant digits: digits "d1d2...d15" and the exponent e such
// that value = 0.d1d2... * 10^(e+1).
struct DecimalText {
    bool negative = false;
    std::string digits; // without leading zeros, at least one digit
    int exponent = 0;   // position of the first digit: 10^exponent
};

DecimalText decompose(double value)
{
    DecimalText d;
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const char* p = buffer;
    const char* end = written.ptr;
    if (p != end && *p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p != end && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.digits.push_back(*p);
    if (p != end && *p == 'e') {
        ++p;
        if (p != end && *p == '+')
            ++p;
        std::from_chars(p, end, d.exponent);
    }
    if (d.digits.empty())
        d.digits = "0";
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Fixed notation of |value| with exactly `decimals` places, rounded half away from zero on the
// 15-digit decimal text. Returns the digits with the separator placed; `isZero` tells a rounded 0.
std::string fixedDigits(double value, int decimals, char separator, bool& negative, bool& isZero)
{
    DecimalText d = decompose(value);
    negative = d.negative;
    // Integer string of value * 10^decimals, as digits, rounding on the first dropped digit.
    // The number is 0.D * 10^(exponent+1); keep (exponent + 1 + decimals) leading digits.
    const int keep = d.exponent + 1 + decimals;
    std::string kept;
    bool roundUp = false;
    if (keep <= 0) {
        roundUp = (keep == 0) && d.digits[0] >= '5';
        kept = "0";
    } else {
        for (int i = 0; i < keep; ++i)
            kept.push_back(i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0');
        roundUp = keep < static_cast<int>(d.digits.size()) && d.digits[keep] >= '5';
    }
    if (roundUp) {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[i] == '9') {
            kept[i] = '0';
            --i;
        }
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[i];
    }
    while (kept.size() < static_cast<size_t>(decimals) + 1)
        kept.insert(kept.begin(), '0');
    isZero = kept.find_first_not_of('0') == std::string::npos;
    if (decimals > 0)
        kept.insert(kept.end() - decimals, separator);
    return kept;
}

} // namespace

double roundHalfAway(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    if (decimals < 0)
        decimals = 0;
    if (decimals > 15)
        decimals = 15;
    bool negative = false, isZero = false;
    std::string text = fixedDigits(value, decimals, '.', negative, isZero);
    if (isZero)
        return 0.0;
    const double result = readPointDecimal(text).value_or(0.0);
    return negative ? -result : result;
}

std::string formatFixed(double value, int decimals, char separator)
{
    if (!std::isfinite(value))
        return "0";
    bool negative = false, isZero = false;
    std::string text = fixedDigits(value, decimals, separator, negative, isZero);
    return (negative && !isZero) ? "-" + text : text;
}

std::string formatDecimal2(double value)
{
    std::string text = formatFixed(value, 2, '.');
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

std::string formatPlain(double value)
{
    if (!std::isfinite(value))
        return "0";
    if (value == 0.0)
        return "0";
    DecimalText d = decompose(value);
    std::string out;
    if (d.exponent < 0) {
        out = "0.";
        out.append(static_cast<size_t>(-d.exponent - 1), '0');
        out += d.digits;
    } else {
        const size_t intDigits = static_cast<size_t>(d.exponent) + 1;
        if (d.digits.size() <= intDigits) {
            out = d.digits + std::string(intDigits - d.digits.size(), '0');
        } else {
            out = d.digits.substr(0, intDigits) + "." + d.digits.substr(intDigits);
        }
    }
    return d.negative ? "-" + out : out;
}

std::optional<double> parseDecimal(std::string_view text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
        --end;
    if (begin == end)
        return std::nullopt;
    std::string s(text.substr(begin, end - begin));
    for (char& c : s)
        if (c == ',')
            c = '.';
    // Digits, one separator, a sign and an exponent only: no "inf", "nan" or hexadecimal.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    const auto value = readPointDecimal(s);
    if (!value)
        return std::nullopt;
    return *value;
}

} // namespace azotrix::db
