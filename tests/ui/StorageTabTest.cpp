/*
 * Qt tests for the storage tab. Each test gets a fresh catalogue database holding one farm for the
 * 2024 year, set as the current farm. Tests then drive the tab's inputs and save action and check
 * both the widgets and the row read back with loadStorageRow. Message boxes are switched to test
 * mode once, so refusal texts can be read through lastText.
 */
#include "storage/StorageCapacity.h"
#include "support/TestDatabase.h"
#include "ui/CurrentFarm.h"
#include "ui/MessageBox.h"
#include "ui/storage/StorageTab.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace azotrix;
using namespace azotrix::ui;

class StorageTabTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<db::Database> m_db;
    CurrentFarm m_farm;
    std::int64_t m_farmId = 0;
    std::int64_t m_year = 0;

private slots:
    void initTestCase() { MessageBox::setTestMode(true, true); }

    // Runs before every test, so each one starts with no saved storage row; m_farmId is the id of
    // the t_info row just inserted.
    void init()
    {
        m_db = test::catalogueDatabase();
        m_year = db::toInteger(m_db->scalar("select id from t_year where year = '2024'"));
        m_db->exec("insert into t_info (code_firm, name_firm, id_year) values ('123456789', 'Farma', ?1)", {m_year});
        m_farmId = m_db->lastInsertId();
        farms::FarmContext context;
        context.idClient = m_farmId;
        context.idYearClient = m_year;
        m_farm.setContext(context, true);
    }

    void emptyHeightIsSuggestedOnShow()
    {
        StorageTab tab(*m_db, m_farm);
        // Save is disabled until the tab is shown and fills the empty W input with the suggested
        // 2; after saving it is disabled again.
        QVERIFY(!tab.saveButton()->isEnabled());
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        QCOMPARE(tab.inputEdit("W")->text(), QString("2"));
        QVERIFY(tab.saveButton()->isEnabled());
        QTest::mouseClick(tab.saveButton(), Qt::LeftButton);
        QVERIFY(!tab.saveButton()->isEnabled());
        const auto stored = storage::loadStorageRow(*m_db, m_farmId, m_year);
        QVERIFY(stored.has_value());
        QCOMPARE(*stored->w, 2.0);
        QCOMPARE(*stored->g2, 0.0); // empty inputs saved as 0
        QCOMPARE(tab.inputEdit("G2")->text(), QString("0"));
    }

    void zeroHeightRefusedOnSave()
    {
        StorageTab tab(*m_db, m_farm);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        tab.inputEdit("W")->clear();
        QTest::keyClicks(tab.inputEdit("W"), "0");
        // A W of 0 makes saveAndRecalculate return false and leaves the tab in editing mode with
        // nothing written.
        QVERIFY(!tab.saveAndRecalculate());
        QCOMPARE(MessageBox::lastText(), QString("Wysokość składowania obornika na płycie nie może wynosić 0. Zasugerowano 2m"));
        QVERIFY(tab.isEditing());
        QVERIFY(!storage::loadStorageRow(*m_db, m_farmId, m_year).has_value());
    }

    void manureShareCopiedToLiquidManure()
    {
        StorageTab tab(*m_db, m_farm);
        QTest::keyClicks(tab.inputEdit("U1"), "35");
        QCOMPARE(tab.inputEdit("U2")->text(), QString("35"));
        // keyClicks appends, so U2 becomes "350" while U1 stays "35": copying runs only from U1 to
        // U2.
        QTest::keyClicks(tab.inputEdit("U2"), "0");
        QCOMPARE(tab.inputEdit("U1")->text(), QString("35"));
    }

    void resultsShownAfterRecalculation()
    {
        // A herd turnover row for animal type 2 gives the recalculation input, so the first result
        // is above zero.
        m_db->exec("insert into t_obrot_stada (id_info, id_year, id_type_animal, pl_ob_col_sr) values (?1, ?2, 2, 10)",
                   {m_farmId, m_year});
        StorageTab tab(*m_db, m_farm);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        QVERIFY(tab.saveAndRecalculate());
        const auto stored = storage::loadStorageRow(*m_db, m_farmId, m_year);
        QVERIFY(stored.has_value());
        QVERIFY(stored->results[0] > 0);
        // Result fields show stored results with the current locale to two decimals; X1_1 maps to
        // results[0] and X_16 to results[15].
        QCOMPARE(tab.resultEdit("X1_1")->text(), QLocale().toString(stored->results[0], 'f', 2));
        QCOMPARE(tab.resultEdit("X_16")->text(), QLocale().toString(stored->results[15], 'f', 2));
    }
};

QTEST_MAIN(StorageTabTest)
#include "StorageTabTest.moc"
