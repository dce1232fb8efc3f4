/*
 * Picks the month out of a date text in one of two fixed layouts, checks that it is 1 to 12 and
 * maps it through the integer overload.
 */
#include "fertilizers/Choices.h"

#include <cctype>

namespace azotrix::fertilizers {

std::optional<int> applicationTerm(std::string_view date)
{
    // Reads `count` characters from `pos` as a decimal number; there is no value when they run
    // past the end or any of them is not a digit.
    auto digits = [&](size_t pos, size_t count) -> std::optional<int> {
        if (pos + count > date.size())
            return std::nullopt;
        int value = 0;
        for (size_t i = pos; i < pos + count; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(date[i])))
                return std::nullopt;
            value = value * 10 + (date[i] - '0');
        }
        return value;
    };
    std::optional<int> month;
    // Example: "05.11.2024" has dots at 2 and 5, so month 11 gives term 1. "2024-03-15" has dashes
    // at 4 and 7, so month 3 gives term 2.
    if (date.size() >= 10 && date[2] == '.' && date[5] == '.')
        month = digits(3, 2);
    else if (date.size() >= 10 && date[4] == '-' && date[7] == '-')
        month = digits(5, 2);
    if (!month || *month < 1 || *month > 12)
        return std::nullopt;
    return applicationTerm(*month);
}

} // namespace azotrix::fertilizers
