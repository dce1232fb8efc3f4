/*
 * Drives the four import dialogs (parcels, practice, TERYT, herd) through choosing a file, reading
 * it, adjusting rows and loading into a fresh catalogue database. Each test writes its own CSV
 * into a temporary directory and checks the dialog's widgets, the texts MessageBox recorded and
 * the rows that reach the tables. `init` runs before every test and creates the database and the
 * single farm row the parcel, practice and herd tests import into. Screenshots are taken only when
 * AZOTRIX_SCREENSHOTS is set.
 */
#include "support/TestDatabase.h"
#include "ui/MessageBox.h"
#include "ui/import/HerdImportDialog.h"
#include "ui/import/ParcelImportDialog.h"
#include "ui/import/PracticeImportDialog.h"
#include "ui/import/TerytImportDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <fstream>

using namespace azotrix;
using namespace azotrix::ui;

namespace {

// Year id used both for the farm row and for every dialog, so imported rows and the farm share one
// year.
constexpr std::int64_t kYear = 15;

std::string writeFile(const test::TempDir& dir, const std::string& name, const std::string& bytes)
{
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before its path is returned. Binary mode keeps the "\r\n" endings exactly as written,
    // and the default open mode truncates any earlier file with the same name.
    std::ofstream(dir.file(name), std::ios::binary) << bytes;
    return dir.file(name);
}

// Runs a single-value query and converts the result to an integer, e.g. a row count.
std::int64_t count(db::Database& db, const char* sql) { return db::toInteger(db.scalar(sql)); }

} // namespace

class ImportWindowsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test, so every test starts from a new database holding exactly one farm.
    // Its code_firm 123456781 is the number the file names and contents below must match.
    void init()
    {
        // Test mode lets the tests read the last message text and script the yes/no answer through
        // setNextAnswer.
        MessageBox::setTestMode(true, true);
        m_db = test::catalogueDatabase();
        m_db->exec("insert into t_info (name_firm, code_firm, id_year) values ('JAN NOWAK', '123456781', ?1)", {kYear});
        m_farm = m_db->lastInsertId();
    }

    void parcelWindowReadsShowsAndLoads()
    {
        ParcelImportDialog dialog(*m_db, m_farm, kYear);
        QVERIFY(!dialog.readButton()->isEnabled());
        const std::string header = "a,b,c,d,e,f,g,h,i,j,k,l,m\r\n";
        // The label shows the digits before "_d" in the file name. 987654321 differs from the
        // farm's 123456781, so reading must warn and keep loading disabled.
        dialog.chooseFile(QString::fromStdString(
            writeFile(m_dir, "987654321_d.csv", header + "A,x,1,Owies,,,,,,,1.2.3,p,q\r\n")));
        QCOMPARE(dialog.farmNumberLabel()->text(), QStringLiteral("987654321"));
        dialog.readFile();
        QCOMPARE(MessageBox::lastText(), QStringLiteral("Uwaga! Numer identyfikacyjny nie pasuje."));
        QVERIFY(!dialog.loadButton()->isEnabled());

        // The quoted "1,5" stays one field despite its comma. "B,x" is a short line; counting the
        // header as row 1, it is row 3, which is what the error text must name.
        dialog.chooseFile(QString::fromStdString(writeFile(
            m_dir, "123456781_d.csv", header + "A,x,\"1,5\",Owies,,,,,,,1.2.3,p,q\r\nB,x\r\nC,x,2,Owies,,,,,,,1.2.4,p,q\r\n")));
        dialog.readFile();
        QVERIFY(MessageBox::lastText().startsWith(QStringLiteral("Błąd odczytu z pliku!")));
        QVERIFY(MessageBox::lastText().contains(QStringLiteral("wiersz 3")));
        // The preview joins fields 0, 2, 3, 10, 11 and 12 of each good line with " | ".
        QVERIFY(dialog.textArea()->toPlainText().startsWith(QStringLiteral("A | 1,5 | Owies | 1.2.3 | p | q")));
        QVERIFY(dialog.loadButton()->isEnabled());
        // Loading is still allowed after a read error and stores only the lines parsed before it.
        QVERIFY(dialog.load());
        QCOMPARE(count(*m_db, "select count(*) from t_plan_nawozovy"), 1); // the line before the bad one

        // A second load finds rows already stored and asks to replace them. Answering no leaves
        // the count at 1.
        MessageBox::setNextAnswer(false);
        QVERIFY(!dialog.load()); // declined the replace question
        QCOMPARE(MessageBox::lastText(), QString::fromUtf8(import::kReplaceParcelsQuestion));
        QCOMPARE(count(*m_db, "select count(*) from t_plan_nawozovy"), 1);
        grabScreenshot(dialog, "parcel-import");
    }

    void practiceWindowFiltersAssignsAndLoads()
    {
        m_db->exec("insert into t_list_natural (id, id_info, id_year, name, col_natural, saldo, id_group_ob_przed) "
                   "values (1204, ?1, ?2, 'Gnojówka bydlęca', 100, 100, 4)", {m_farm, kYear});
        m_db->exec("insert into t_plan_nawozovy (id_info, id_year, rol_dz, pow_h) values (?1, ?2, 'A', 2)", {m_farm, kYear});
        PracticeImportDialog dialog(*m_db, m_farm, kYear);
        QVERIFY(dialog.periodLabel()->text().startsWith(QStringLiteral("Okres raportowania: 01.07.")));
        // Each data line names A in column 3, the same label as the plan row inserted above.
        const std::string body = "0;1;2;3;4;5;6;7;8;9;10;11;12;13;14\r\n"
                                 "a;b;c;A;e;f;g;h;i;j;;l;1;15.03.2015;Owies\r\n"
                                 "a;b;c;A;e;f;g;h;i;j;15.09.2014;l;2;;Owies\r\n"
                                 "a;b;c;A;e;f;g;h;i;j;;l;1;16.03.2015;Owies\r\n";
        // The name ends with the farm code 123456781.
        dialog.chooseFile(QString::fromStdString(writeFile(m_dir, "praktyka__123456781.csv", body)));
        QCOMPARE(dialog.grid()->rowCount(), 2); // liquid lines
        // The first row starts with this background and must lose it at 101 once a fertilizer is
        // assigned.
        QCOMPARE(dialog.grid()->item(0, 0)->background().color(), QColor(253, 245, 221));
        dialog.grid()->selectRow(0);
        // With a row selected, removing is allowed. Adding waits for both a fertilizer and a dose,
        // and the dose "12,5" uses a comma as the decimal separator.
        QVERIFY(dialog.removeButton()->isEnabled());
        QVERIFY(!dialog.addButton()->isEnabled());
        dialog.fertilizerBox()->setCurrentIndex(0);
        dialog.doseField()->setText(QStringLiteral("12,5"));
        QVERIFY(dialog.addButton()->isEnabled());
        dialog.assignToSelected();
        QCOMPARE(dialog.grid()->item(0, 4)->text(), QStringLiteral("Gnojówka bydlęca"));
        QCOMPARE(dialog.grid()->item(0, 5)->text(), QStringLiteral("12,5"));
        QVERIFY(dialog.grid()->item(0, 0)->background().color() != QColor(253, 245, 221));
        grabScreenshot(dialog, "practice-import");
        QVERIFY(dialog.load());
        QCOMPARE(count(*m_db, "select count(*) from t_plan_nawozovy_natural_detail"), 2);
        // 25.0 equals the 12,5 dose times the pow_h of 2 given to parcel A above.
        QCOMPARE(db::toNumber(m_db->scalar("select col_inv from t_list_natural where id = 1204")), 25.0);
    }

    void terytWindowLogsTheUpdate()
    {
        TerytImportDialog dialog(*m_db);
        // Loading stays disabled until a file is chosen.
        QVERIFY(!dialog.loadButton()->isEnabled());
        dialog.chooseFile(QString::fromStdString(writeFile(
            m_dir, "TERC.csv", "WOJ;POW;GMI;RODZ;NAZWA;NAZWA_DOD\r\n02;01;77;2;Kowale;gmina wiejska\r\n")));
        QVERIFY(dialog.loadButton()->isEnabled());
        dialog.load();
        const QString log = dialog.log()->toPlainText();
        QVERIFY(log.contains(QStringLiteral("Dodano gmina \"Kowale wiejska\"")));
        QVERIFY(log.contains(QStringLiteral("W spisie Województw nie zaszły żadne zmiany!")));
        // The progress bar is hidden again once loading finishes.
        QVERIFY(!dialog.progressBar()->isVisible());
        grabScreenshot(dialog, "teryt-import");
    }

    void herdWindowSummarizesMovesAndLoads()
    {
        const std::string header = "lp;nr;zwierze;gatunek;przybycie;wyjscie;plec;rasa;urodzenie\r\n";
        // Builds a herd file named after `number` that carries the same number in every row: two
        // cattle, sexes XX and XY, and a "Razem;2" footer.
        const auto file = [&](const std::string& number) {
            return QString::fromStdString(writeFile(m_dir, number + ".csv",
                                                    header + "1;" + number + ";PL1;bydło;2012-01-01;;XX;HO;2011-01-01\r\n" +
                                                        "2;" + number + ";PL2;bydło;2012-01-01;;XY;LM;2011-01-01\r\nRazem;2\r\n"));
        };
        HerdImportDialog dialog(*m_db, m_farm, kYear);
        QCOMPARE(dialog.periodLabel()->text(), QStringLiteral("Okres raportowania dla оbrotu stada od: 2023-07-01 do 2024-06-30"));
        // 999999999 is not the farm's code, so reading shows the other-farm message and loading
        // stays disabled.
        dialog.chooseFile(file("999999999"));
        dialog.readFile();
        QCOMPARE(MessageBox::lastText(), QString::fromUtf8(import::kHerdOtherFarmMessage));
        QVERIFY(!dialog.loadButton()->isEnabled());

        dialog.chooseFile(file("123456781"));
        dialog.readFile();
        QVERIFY(dialog.loadButton()->isEnabled());
        QCOMPARE(dialog.summary()->rowCount(), 3); // cow 3, bull 103, footer
        // Row 2 is the footer; its column 5 holds the total of 2 animals.
        QCOMPARE(dialog.summary()->item(2, 5)->text(), QStringLiteral("2"));
        dialog.moveType(3);
        QCOMPARE(MessageBox::lastText(), QString::fromUtf8(import::kMoveToBeefQuestion));
        QCOMPARE(dialog.summary()->rowCount(), 3); // 103 and 104
        grabScreenshot(dialog, "herd-import");
        QVERIFY(dialog.load());
        // group_concat over the sorted subquery yields "103,104" only if one row of each type was
        // stored.
        QCOMPARE(m_db->scalar("select group_concat(id_type_animal) from (select id_type_animal from t_obrot_stada "
                              "order by id_type_animal)"),
                 db::Value(std::string("103,104")));
    }

private:
    // Saved beside the tests' binaries for a look (AZOTRIX_SCREENSHOTS set).
    static void grabScreenshot(QWidget& widget, const char* name)
    {
        // Normal runs never show the dialog.
        if (qEnvironmentVariableIsEmpty("AZOTRIX_SCREENSHOTS"))
            return;
        // Showing and processing events lays the widget out before it is grabbed.
        widget.show();
        QCoreApplication::processEvents();
        widget.grab().save(qEnvironmentVariable("AZOTRIX_SCREENSHOTS") + QLatin1Char('/') + QLatin1String(name) +
                           QStringLiteral(".png"));
    }

    // Recreated in each `init`.
    std::unique_ptr<db::Database> m_db;
    std::int64_t m_farm = 0;
    // One directory per test object. Files with the same name are overwritten between tests.
    test::TempDir m_dir;
};

QTEST_MAIN(ImportWindowsTest)
#include "ImportWindowsTest.moc"
