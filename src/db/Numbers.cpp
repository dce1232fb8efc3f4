#include "db/Numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace azotrix::db {
namespace {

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
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    const char* p = buffer;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.digits.push_back(*p);
    d.exponent = (*p == 'e') ? std::atoi(p + 1) : 0;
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
    double result = std::strtod(text.c_str(), nullptr);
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
    char* stop = nullptr;
    double value = std::strtod(s.c_str(), &stop);
    if (stop != s.c_str() + s.size() || !std::isfinite(value))
        return std::nullopt;
    // strtod accepts hex and "inf"; a typed decimal never needs them.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    return value;
}

} // namespace azotrix::db
