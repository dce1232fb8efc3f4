#pragma once

#include <QLocale>

#include <clocale>
#include <string>

namespace azotrix::test {

// Runs the scope under the locale our users have (pl_PL.UTF-8, decimal comma), both the C locale
// and Qt's default locale, whatever the test program was started with; restores both at the end.
class PolishLocale {
public:
    PolishLocale() : m_previousQt(QLocale())
    {
        const char* current = std::setlocale(LC_ALL, nullptr);
        m_previousC = current ? current : "C";
        std::setlocale(LC_ALL, "pl_PL.UTF-8");
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    }
    ~PolishLocale()
    {
        std::setlocale(LC_ALL, m_previousC.c_str());
        QLocale::setDefault(m_previousQt);
    }
    PolishLocale(const PolishLocale&) = delete;
    PolishLocale& operator=(const PolishLocale&) = delete;

private:
    std::string m_previousC;
    QLocale m_previousQt;
};

} // namespace azotrix::test
