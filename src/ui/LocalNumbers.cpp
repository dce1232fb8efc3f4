/*
 * Shows numbers by letting the db layer produce text with a point and then localising it. Reads
 * typed numbers by stripping blanks before handing the text to the db parser. DecimalValidator is
 * built on parseGridNumber, so whatever an editor accepts is what the grid can read back.
 */
#include "ui/LocalNumbers.h"

#include "db/Numbers.h"

#include <QLocale>

#include <algorithm>

namespace azotrix::ui {
namespace {

// Replaces the point of a number in the program's form by the locale's separator and groups the
// integer digits.
QString localise(const std::string& pointText)
{
    const QLocale locale;
    QString text = QString::fromStdString(pointText);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString fraction = point >= 0 ? text.mid(point + 1) : QString();
    QString integer = point >= 0 ? text.left(point) : text;
    const bool negative = integer.startsWith(QLatin1Char('-'));
    if (negative)
        integer.remove(0, 1);
    if (!(locale.numberOptions() & QLocale::OmitGroupSeparator) && integer.size() > 3) {
        const QString group = locale.groupSeparator();
        // Separators are inserted from the right in steps of three; for example, "1234567" becomes
        // "1 234 567" with a space separator. The sign was removed first, so "-123" does not get a
        // separator after the minus.
        for (qsizetype at = integer.size() - 3; at > 0; at -= 3)
            integer.insert(at, group);
    }
    QString result = negative ? QStringLiteral("-") + integer : integer;
    if (point >= 0)
        result += locale.decimalPoint() + fraction;
    return result;
}

} // namespace

QString formatGridNumber(double value, int decimals)
{
    return localise(decimals >= 0 ? db::formatFixed(value, decimals, '.') : db::formatDecimal2(value));
}

QString formatEditableNumber(double value) { return localise(db::formatPlain(value)); }

QString formatEditableNumber(const std::optional<double>& value)
{
    return value ? formatEditableNumber(*value) : QString();
}

std::optional<double> parseGridNumber(const QString& text)
{
    QString cleaned = text.trimmed();
    // The no-break space and the narrow no-break space are group separators that some locales
    // print, so removing them lets displayed text be parsed again.
    cleaned.remove(QChar(0xA0)).remove(QChar(0x202F)).remove(QLatin1Char(' '));
    return db::parseDecimal(cleaned.toStdString());
}

DecimalValidator::DecimalValidator(double bottom, double top, int decimals, QObject* parent)
    : QValidator(parent), m_bottom(bottom), m_top(top), m_decimals(decimals)
{
}

QValidator::State DecimalValidator::validate(QString& input, int&) const
{
    const QString text = input.trimmed();
    // A lone sign or separator is partial input. A leading minus is refused when the range has no
    // negative values.
    if (text.isEmpty() || text == QLatin1String("-") || text == QLatin1String(",") || text == QLatin1String("."))
        return m_bottom < 0 || !text.startsWith(QLatin1Char('-')) ? Intermediate : Invalid;
    for (QChar c : text)
        if (!(c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('.') || c == QLatin1Char('-')
              || c == QLatin1Char(' ') || c == QChar(0xA0)))
            return Invalid;
    const auto value = parseGridNumber(text);
    if (!value)
        return Invalid;
    // Decimal places are counted after the last comma or point; for example, "12,345" is refused
    // when two decimals are allowed.
    const qsizetype separator = std::max(text.lastIndexOf(QLatin1Char(',')), text.lastIndexOf(QLatin1Char('.')));
    if (separator >= 0 && text.size() - separator - 1 > m_decimals)
        return Invalid;
    if (*value > m_top || (*value < 0 && m_bottom >= 0))
        return Invalid;
    // A value below the bottom is Intermediate, because typing more digits may still bring it into
    // range.
    return *value < m_bottom ? Intermediate : Acceptable;
}

} // namespace azotrix::ui
