/*
 * Starts the desktop program: it sets the locale, stops a second instance, opens the database
 * named by --db or the default one, upgrades its schema and shows the main window. A failure along
 * the way is shown in a message box and ends the program with status 1, while a second instance
 * ends with 0. The upgrade runs before the window reads any data, and layouts are restored only
 * once the event loop is running.
 */
#include "app/InstanceGuard.h"
#include "app/Log.h"
#include "app/Paths.h"
#include "app/Startup.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Upgrade.h"
#include "reports/Document.h"
#include "ui/MainWindow.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QTimer>

#include <memory>

using namespace azotrix;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Opens the database; on failure tells the user which file and what to do, and returns null.
std::unique_ptr<db::Database> openDatabase(const std::string& path)
{
    // The suggested init-db command names the same path the user tried, in quotes.
    const QString create = QStringLiteral("azotrix-cli --db \"%1\" init-db").arg(qs(path));
    try {
        db::OpenOptions options;
        // The window waits a moment for another program's lock, then says the database is busy.
        options.busyTimeoutMs = 1000;
        return db::Database::open(path, options);
    } catch (const Error& e) {
        QString text;
        // The error kinds are grouped by the advice given: busy, read-only and disk-full show only
        // the error, a missing file gets advice to copy or create one, and a wrong key or an
        // unreadable file gets advice to restore it or move it aside.
        switch (e.kind()) {
        case Error::Kind::Busy:
        case Error::Kind::ReadOnly:
        case Error::Kind::DiskFull:
            text = QStringLiteral("Nie można otworzyć pliku bazy danych:\n%1\n\n%2").arg(qs(path), qs(e.what()));
            break;
        case Error::Kind::NotFound:
            text = QStringLiteral("Nie znaleziono pliku bazy danych:\n%1\n\n"
                                  "Skopiuj plik bazy danych (db.db) do katalogu Data obok programu "
                                  "albo utwórz nową bazę poleceniem:\n%2")
                       .arg(qs(path), create);
            break;
        case Error::Kind::WrongKey:
        case Error::Kind::NotADatabase:
            text = QStringLiteral("Nie można odczytać pliku bazy danych:\n%1\n\n%2\n\n"
                                  "Plik jest uszkodzony albo nie jest bazą tego programu. Przywróć go z kopii "
                                  "zapasowej albo przenieś go w inne miejsce i utwórz nową bazę poleceniem:\n%3")
                       .arg(qs(path), qs(e.what()), create);
            break;
        default:
            text = QStringLiteral("Nie można otworzyć pliku bazy danych:\n%1\n\n%2\n\n"
                                  "Sprawdź, czy plik istnieje i czy masz do niego prawo zapisu.")
                       .arg(qs(path), qs(e.what()));
        }
        ui::MessageBox::critical(nullptr, text);
    } catch (const std::exception& e) {
        ui::MessageBox::critical(nullptr, QStringLiteral("Nie można otworzyć pliku bazy danych:\n%1\n\n%2")
                                              .arg(qs(path), qs(e.what())));
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Azotrix"));
    // Dates are shown as dd.mm.yyyy everywhere (see the grid's Date columns); the decimal separator
    // stays the system's.
    app::initialiseLocale();

    // The guard lives until main returns, so the lock is held for the whole session.
    app::InstanceGuard guard;
    if (!guard.isFirstInstance()) {
        ui::MessageBox::information(nullptr, QStringLiteral("Program jest już uruchomiony. Bądź ostrożny!"));
        return 0;
    }

    std::string path = app::defaultDatabasePath();
    const QStringList arguments = QApplication::arguments();
    // The bound i + 1 < size keeps the value's index in range, so a trailing "--db" with no value
    // is ignored; when --db is given several times, the last one wins.
    for (int i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[i] == QLatin1String("--db"))
            path = arguments[i + 1].toStdString();

    auto database = openDatabase(path);
    if (!database)
        return 1;
    reports::protectFromExport(database->path());

    // The schema upgrade runs before anything reads data.
    try {
        db::UpgradeReporter reporter;
        // Log write failures are swallowed so that an unwritable log.txt cannot abort the upgrade.
        reporter.log = [](const std::string& line) {
            try {
                app::writeLog(line);
            } catch (const std::exception&) {
            }
        };
        reporter.show = [](const std::string& text) { ui::MessageBox::warning(nullptr, qs(text)); };
        db::updateDataDb(*database, reporter);
    } catch (const std::exception& e) {
        ui::MessageBox::critical(nullptr, QStringLiteral("Nie udało się zaktualizować bazy danych:\n%1\n\n%2")
                                              .arg(qs(path), qs(e.what())));
        return 1;
    }

    ui::MainWindow window(database.get());
    window.showMaximized();
    // A zero-delay timer defers restoreLayouts until the event loop runs, after the maximised
    // window has been processed.
    QTimer::singleShot(0, &window, [&window] { window.restoreLayouts(); });
    return application.exec();
}
