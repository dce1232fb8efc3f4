/*
 * Applies the environment's locale to the C library and, when a Qt application exists, to Qt's
 * default locale and its own translations.
 */
#include "app/Startup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>

namespace azotrix::app {
namespace {

void installQtTranslations(QCoreApplication& application)
{
    const QString directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The translator is parented to the application so it lives as long as the application does,
    // and it is deleted when no qtbase file loads.
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"), directory))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

void initialiseLocale()
{
    std::setlocale(LC_ALL, "");
    if (auto* application = QCoreApplication::instance()) {
        QLocale::setDefault(QLocale::system());
        installQtTranslations(*application);
    }
}

} // namespace azotrix::app
