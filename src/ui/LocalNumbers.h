#pragma once

#include <QString>
#include <QValidator>

#include <optional>

// Numbers on screen. Display follows the user's locale (a decimal comma under Polish) and rounds by
// the program's rule (halves away from zero, as in the database); input accepts a comma and a point
// whatever the locale, since users type both. Every grid, form and footer goes through these.
namespace azotrix::ui {

// `decimals` fixed places after rounding, or -1 for the "0.##" form (at most two, no trailing zeros).
// Thousands are grouped by the locale's group separator.
QString formatGridNumber(double value, int decimals);
// The full value (up to 15 significant digits) with the locale's separator, for editing.
QString formatEditableNumber(double value);
QString formatEditableNumber(const std::optional<double>& value); // empty for no value
// Reads a typed number: comma or point, blanks and group separators ignored; nothing for bad text.
std::optional<double> parseGridNumber(const QString& text);

// Accepts what parseGridNumber reads (and partial input on the way to it) within [bottom, top],
// with at most `decimals` places.
class DecimalValidator : public QValidator {
public:
    DecimalValidator(double bottom, double top, int decimals, QObject* parent);
    State validate(QString& input, int& pos) const override;

private:
    double m_bottom;
    double m_top;
    int m_decimals;
};

} // namespace azotrix::ui
