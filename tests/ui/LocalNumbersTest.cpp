/*
 * Checks the program's number helpers under a Polish locale and under the C locale. Grid display
 * rounds half away from zero to a fixed number of places. Editable text keeps every significant
 * digit. Parsing and the decimal validator accept both comma and point whatever the locale. The
 * data-driven tests pair each `_data` table with the slot of the same name.
 */
#include "support/PolishLocale.h"
#include "ui/LocalNumbers.h"

#include <QtTest>

using namespace azotrix::ui;

class LocalNumbersTest : public QObject {
    Q_OBJECT
private slots:
    void displayUsesTheLocaleAndTheProgramsRounding_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("polish");
        QTest::addColumn<QString>("c");
        const QString nbsp(QChar(0xA0));
        // 2.675 is stored in binary slightly below 2.675, yet it must show 2,68, so rounding is
        // decimal half up.
        QTest::newRow("half up, not binary") << 2.675 << 2 << "2,68" << "2.68";
        QTest::newRow("one place") << 195.694 << 1 << "195,7" << "195.7";
        // -2.5 rounds away from zero to -3.
        QTest::newRow("negative half") << -2.5 << 0 << "-3" << "-3";
        // A value that rounds to zero shows no minus sign.
        QTest::newRow("tiny negative") << -0.001 << 2 << "0,00" << "0.00";
        // The Polish form groups thousands with a no-break space; the C form has no grouping.
        QTest::newRow("thousands") << 1234567.891 << 2 << "1" + nbsp + "234" + nbsp + "567,89" << "1234567.89";
        // A decimals value of -1 selects the "0.##" form: at most two places, trailing zeros
        // dropped, e.g. 3.0 shows "3" and 1.005 shows "1,01".
        QTest::newRow("0.## form") << 12.5 << -1 << "12,5" << "12.5";
        QTest::newRow("0.## rounds") << 1.005 << -1 << "1,01" << "1.01";
        QTest::newRow("0.## whole") << 3.0 << -1 << "3" << "3";
    }

    void displayUsesTheLocaleAndTheProgramsRounding()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, polish);
        QFETCH(QString, c);
        {
            // The inner block limits the Polish locale to the first comparison.
            azotrix::test::PolishLocale locale;
            QCOMPARE(formatGridNumber(value, decimals), polish);
        }
        // Keeps the current default so it can be put back after the C-locale check and later rows
        // are unaffected.
        const QLocale previous;
        QLocale::setDefault(QLocale::c());
        QCOMPARE(formatGridNumber(value, decimals), c);
        QLocale::setDefault(previous);
    }

    void editableTextKeepsTheWholeValue()
    {
        azotrix::test::PolishLocale locale;
        // 0.1 + 0.2 is not exactly 0.3 in binary, yet the text shows "0,3". 195.694 keeps all
        // three places, unlike the one-place grid form.
        QCOMPARE(formatEditableNumber(0.1 + 0.2), QStringLiteral("0,3"));
        QCOMPARE(formatEditableNumber(195.694), QStringLiteral("195,694"));
        QCOMPARE(formatEditableNumber(std::nullopt), QString());
    }

    void inputAcceptsCommaAndPointInEveryLocale_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("expected");
        QTest::newRow("comma") << "12,5" << true << 12.5;
        QTest::newRow("point") << "12.5" << true << 12.5;
        QTest::newRow("blanks") << " 2,675 " << true << 2.675;
        QTest::newRow("grouped") << QString("1") + QChar(0xA0) + "234,5" << true << 1234.5;
        QTest::newRow("grouped with space") << "1 234.5" << true << 1234.5;
        QTest::newRow("negative") << "-0,5" << true << -0.5;
        QTest::newRow("letters") << "12a" << false << 0.0;
        QTest::newRow("two separators") << "1,2,3" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
    }

    void inputAcceptsCommaAndPointInEveryLocale()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, expected);
        // Each row is parsed once under the Polish locale and once under the default. The optional
        // ends at the close of each iteration, so the second pass runs without it.
        for (bool polish : {true, false}) {
            std::optional<azotrix::test::PolishLocale> locale;
            if (polish)
                locale.emplace();
            const auto value = parseGridNumber(text);
            QCOMPARE(value.has_value(), valid);
            // The expected value is compared only for valid input.
            if (valid)
                QCOMPARE(*value, expected);
        }
    }

    void validatorLetsBothSeparatorsThrough_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        QTest::newRow("comma") << "2,5" << int(QValidator::Acceptable);
        QTest::newRow("point") << "2.5" << int(QValidator::Acceptable);
        QTest::newRow("on the way") << "2," << int(QValidator::Acceptable);
        QTest::newRow("empty") << "" << int(QValidator::Intermediate);
        QTest::newRow("three places") << "2,555" << int(QValidator::Invalid);
        QTest::newRow("above the top") << "1000" << int(QValidator::Invalid);
        QTest::newRow("negative") << "-1" << int(QValidator::Invalid);
        QTest::newRow("letters") << "2x" << int(QValidator::Invalid);
    }

    void validatorLetsBothSeparatorsThrough()
    {
        QFETCH(QString, text);
        QFETCH(int, state);
        azotrix::test::PolishLocale locale;
        // With the rows above, 0 and 999 act as the bounds and 2 as the number of places: "1000",
        // "-1" and "2,555" are rejected, while "2," is acceptable as typed.
        DecimalValidator validator(0, 999, 2, nullptr);
        int position = 0;
        QCOMPARE(int(validator.validate(text, position)), state);
    }
};

QTEST_MAIN(LocalNumbersTest)
#include "LocalNumbersTest.moc"
