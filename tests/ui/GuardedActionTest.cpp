/*
 * Checks that runGuarded turns an exception thrown by an action into one shown message and a false
 * return, and that an action which completes returns true and shows nothing. The data rows cover
 * several Error kinds and a plain std::exception, each with the exact text expected. A non-empty
 * context is shown before the database detail, separated by a blank line. The last test drops
 * tables that several live screens read, then requires each reload to report the failure through
 * MessageBox instead of throwing to the caller.
 */
#include "db/Error.h"
#include "support/TestDatabase.h"
#include "ui/CurrentFarm.h"
#include "ui/GuardedAction.h"
#include "ui/MessageBox.h"
#include "ui/herd/CoefficientCatalogDialog.h"
#include "ui/herd/HerdTab.h"
#include "ui/natural/NaturalListWidget.h"
#include "ui/storage/StorageTab.h"

#include <QtTest>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace azotrix;
using namespace azotrix::ui;

using Action = std::function<void()>;
// Registering the std::function alias as a metatype lets QTest data columns carry callables.
Q_DECLARE_METATYPE(Action)

class GuardedActionTest : public QObject {
    Q_OBJECT
private slots:
    void init() { MessageBox::setTestMode(true); }

    void failureReachesTheUserAsAMessage_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("shown");
        // Rule and not-found errors show their text unchanged, while Sql, Io and foreign
        // exceptions get a prefix put before the detail.
        QTest::newRow("rule") << Action([] { throw Error::rule("Brak uprawy."); }) << QString()
                              << "Brak uprawy.";
        QTest::newRow("missing row") << Action([] { throw Error::notFound("Nie ma działki."); })
                                     << QString() << "Nie ma działki.";
        QTest::newRow("database") << Action([] { throw Error(Error::Kind::Sql, "no such table: t"); })
                                  << "Nie udało się wczytać."
                                  << "Nie udało się wczytać.\n\nBłąd bazy danych: no such table: t";
        QTest::newRow("file") << Action([] { throw Error(Error::Kind::Io, "plik.pdf"); }) << QString()
                              << "Błąd odczytu lub zapisu pliku: plik.pdf";
        QTest::newRow("any other") << Action([] { throw std::out_of_range("vector"); }) << QString()
                                   << "Nieoczekiwany błąd programu: vector";
    }

    void failureReachesTheUserAsAMessage()
    {
        QFETCH(Action, action);
        QFETCH(QString, context);
        QFETCH(QString, shown);
        // Comparing against the count taken beforehand keeps the check independent of messages
        // shown by earlier tests.
        const int before = MessageBox::shownCount();
        QVERIFY(!runGuarded(nullptr, action, context));
        QCOMPARE(MessageBox::shownCount(), before + 1);
        QCOMPARE(MessageBox::lastText(), shown);
    }

    void actionThatRunsThroughShowsNothing()
    {
        const int before = MessageBox::shownCount();
        bool ran = false;
        QVERIFY(runGuarded(nullptr, [&] { ran = true; }));
        QVERIFY(ran);
        QCOMPARE(MessageBox::shownCount(), before);
    }

    // Screens whose reload reads a table that is gone show the failure instead of letting it
    // escape into the event loop.
    void reloadsOfABrokenDatabaseShowAMessage()
    {
        // The screens are built while the database is whole, so construction succeeds; only
        // afterwards are the tables they read dropped.
        auto db = test::catalogueDatabase();
        const auto year = db::toInteger(db->scalar("select id from t_year where year = '2024'"));
        db->exec("insert into t_info (code_firm, name_firm, id_year) values ('123456789', 'Farma', ?1)", {year});
        farms::FarmContext context;
        context.idClient = db->lastInsertId();
        context.idYearClient = year;
        CurrentFarm farm;
        farm.setContext(context);
        HerdTab herd(*db, farm);
        StorageTab storage(*db, farm);
        NaturalListWidget natural(*db, farm);
        db->exec("drop table t_obrot_stada");
        db->exec("drop table t_type_animal");
        db->exec("drop table t_list_natural");
        db->exec("drop table t_plita_obornika");
        const std::pair<const char*, Action> reloads[] = {
            {"herd", [&] { herd.reload(); }},
            {"storage", [&] { storage.reload(); }},
            {"natural list", [&] { natural.reload(); }},
            {"catalogue", [&] { CoefficientCatalogDialog catalogue(*db); }}, // it loads when opened
        };
        // Any exception escaping a reload fails the test with the screen's name, and each reload
        // must raise the shown count by at least one.
        for (const auto& [name, reload] : reloads) {
            const int before = MessageBox::shownCount();
            try {
                reload();
            } catch (const std::exception& e) {
                QFAIL(qPrintable(QStringLiteral("%1: %2").arg(name, e.what())));
            }
            QVERIFY2(MessageBox::shownCount() > before, name);
        }
    }
};

QTEST_MAIN(GuardedActionTest)
#include "GuardedActionTest.moc"
