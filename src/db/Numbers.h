#pragma once

#include <optional>
#include <string>
#include <string_view>

// The program's number forms. One rounding rule everywhere (here and in the SQL function `round`
// registered on every connection): take the value's shortest decimal text with at most 15 significant
// digits and round halves away from zero on those digits, so 1.005 -> 1.01, 2.675 -> 2.68, -2.5 -> -3.
namespace azotrix::db {

// Rounds to `decimals` places (0..15) by the rule above.
double roundHalfAway(double value, int decimals);

// The "0.##" form: at most two decimals after rounding, no trailing zeros, a point as separator,
// no thousands separator. 12.5 -> "12.5", 0.125 -> "0.13", 3 -> "3", -0.001 -> "0".
std::string formatDecimal2(double value);

// The plain form: the shortest decimal text with up to 15 significant digits, point separator,
// never an exponent. 0.1 + 0.2 -> "0.3", 195.69 -> "195.69", 1e20 -> "100000000000000000000".
std::string formatPlain(double value);

// Formats with exactly `decimals` places after rounding by the rule above ("#0.#0" is decimals = 2).
std::string formatFixed(double value, int decimals, char separator = '.');

// Reads a decimal typed by a user or found in a file: accepts a comma or a point, surrounding blanks.
// Returns nothing for an empty or malformed text.
std::optional<double> parseDecimal(std::string_view text);

} // namespace azotrix::db
