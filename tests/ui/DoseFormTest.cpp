/*
 * Exercises the dose dialogs through their named child widgets. Each test builds a fresh
 * PlanFixture with one parcel and, where a fertilizer list is needed, inserts catalogue rows for
 * the fixture's farm and year. The tests set the term, fertilizer, quantity and date widgets in
 * the order a user would. They then check widget state, the dialog result, the number of stored
 * doses and the last message text. MessageBox test mode is switched on before each test, so the
 * refusal case can read back MessageBox::lastText.
 */
#include "PlanFixture.h"

#include "ui/MessageBox.h"
#include "ui/plan/DoseForms.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace azotrix;
using namespace azotrix::ui;
using namespace azotrix::ui::plan;

class DoseFormTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before every test function and every data row, so test mode is on from the
    // first case onward.
    void init() { MessageBox::setTestMode(true); }

    void termSetsTheDateAndThePickerKeepsToTheYear()
    {
        test::PlanFixture f; // economic year 2025: July 2024 .. June 2025
        const auto parcel = f.addParcel("A", 1.0, 1.0);
        NaturalDoseForm form(*f.db, {f.farm, f.year}, parcel, 0);
        auto* date = form.findChild<QDateEdit*>("dateEdit");
        auto* term = form.findChild<QComboBox*>("termComboBox");
        // With no term chosen, the date edit starts disabled on the first day of the year and is
        // limited to that year's range.
        QVERIFY(!date->isEnabled());
        QCOMPARE(date->date(), QDate(2024, 7, 1));
        QCOMPARE(date->minimumDate(), QDate(2024, 7, 1));
        QCOMPARE(date->maximumDate(), QDate(2025, 6, 30));
        // findData selects terms by their item data, not their position. Term 2 enables the date
        // and moves it to 1 March 2025, and going back to term 1 resets it to 1 July 2024.
        term->setCurrentIndex(term->findData(2));
        QVERIFY(date->isEnabled());
        QCOMPARE(date->date(), QDate(2025, 3, 1));
        term->setCurrentIndex(term->findData(1));
        QCOMPARE(date->date(), QDate(2024, 7, 1));
    }

    void saveButtonNeedsQuantityAndFertilizer()
    {
        test::PlanFixture f;
        const auto parcel = f.addParcel("A", 1.0, 1.0);
        // With a single fertilizer row, index 0 is that fertilizer. The save button needs both a
        // quantity and a chosen fertilizer, and clearing the quantity disables it again.
        f.db->exec("insert into t_list_mineral_nitr_fert (id_info, id_year, Name, N, col, saldo) "
                   "values (?1, ?2, 'Saletra amonowa', 34, 1000, 1000)",
                   {f.farm, f.year});
        MineralDoseForm form(*f.db, {f.farm, f.year}, parcel, 0);
        auto* save = form.findChild<QPushButton*>("saveButton");
        QVERIFY(!save->isEnabled());
        form.findChild<QLineEdit*>("quantityEdit")->setText(QStringLiteral("100"));
        QVERIFY(!save->isEnabled());
        form.findChild<QComboBox*>("fertilizerComboBox")->setCurrentIndex(0);
        QVERIFY(save->isEnabled());
        form.findChild<QLineEdit*>("quantityEdit")->clear();
        QVERIFY(!save->isEnabled());
    }

    // Each row places a date on or one day past a term boundary. 30 June and 30 November are the
    // last accepted days, 28 February is one day before spring opens on 1 March 2025, and 1
    // December is one day after autumn closes.
    void dateOutsideTheTermIsRefused_data()
    {
        QTest::addColumn<int>("term");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("spring, 30 June") << 2 << QDate(2025, 6, 30) << true;
        QTest::newRow("spring, 28 February") << 2 << QDate(2025, 2, 28) << false;
        QTest::newRow("autumn, 30 November") << 1 << QDate(2024, 11, 30) << true;
        QTest::newRow("autumn, 1 December") << 1 << QDate(2024, 12, 1) << false;
    }

    void dateOutsideTheTermIsRefused()
    {
        QFETCH(int, term);
        QFETCH(QDate, date);
        QFETCH(bool, accepted);
        test::PlanFixture f;
        const auto parcel = f.addParcel("A", 1.0, 1.0);
        f.db->exec("insert into t_list_natural (id, id_info, id_year, name, id_group_ob_przed, col_natural, "
                   "col_Azot_tn, J, W) values (1101, ?1, ?2, 'Obornik bydlęcy', 3, 100, 5, 0.3, 0.5)",
                   {f.farm, f.year});
        NaturalDoseForm form(*f.db, {f.farm, f.year}, parcel, 0);
        auto* termBox = form.findChild<QComboBox*>("termComboBox");
        termBox->setCurrentIndex(termBox->findData(term));
        form.findChild<QComboBox*>("fertilizerComboBox")->setCurrentIndex(0);
        form.findChild<QLineEdit*>("quantityEdit")->setText(QStringLiteral("20"));
        form.findChild<QDateEdit*>("dateEdit")->setDate(date);
        // save is called directly rather than through the button. A refused date must store no
        // dose and leave the dialog rejected, while an accepted one stores exactly one dose.
        form.save();
        QCOMPARE(f.doseCount(), accepted ? 1 : 0);
        QCOMPARE(form.result(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
        if (!accepted) {
            const QString expected = term == 1 ? QStringLiteral("Wybrana data nie mieści się w okresie od 01.07.2024 "
                                                                "do 30.11.2024 stosowania nawozów naturalnych")
                                               : QStringLiteral("Wybrana data nie mieści się w okresie od 01.03.2025 "
                                                                "do 30.06.2025 stosowania nawozów naturalnych");
            QCOMPARE(MessageBox::lastText(), expected);
        } else {
            const auto doses = azotrix::plan::listNaturalDoses(*f.db, parcel);
            QCOMPARE(doses.size(), size_t(1));
            // The stored date is text in dd.MM.yyyy form, so the QDate is formatted the same way
            // before comparing.
            QCOMPARE(QString::fromStdString(doses[0].data_add_natural), date.toString("dd.MM.yyyy"));
        }
    }

    // Choosing entry 40001 forces the quantity to "0" and disables its edit, and switching back to
    // 1101 enables the edit again.
    void fieldOperationCarriesNoQuantity()
    {
        test::PlanFixture f;
        const auto parcel = f.addParcel("A", 1.0, 1.0);
        f.db->exec("insert into t_list_natural (id, id_info, id_year, name) values "
                   "(1101, ?1, ?2, 'Obornik'), (40001, ?1, ?2, 'Wymieszanie nawozu z glebą')",
                   {f.farm, f.year});
        NaturalDoseForm form(*f.db, {f.farm, f.year}, parcel, 0);
        auto* fertilizer = form.findChild<QComboBox*>("fertilizerComboBox");
        auto* quantity = form.findChild<QLineEdit*>("quantityEdit");
        fertilizer->setCurrentIndex(fertilizer->findData(40001));
        QCOMPARE(quantity->text(), QStringLiteral("0"));
        QVERIFY(!quantity->isEnabled());
        fertilizer->setCurrentIndex(fertilizer->findData(1101));
        QVERIFY(quantity->isEnabled());
    }
};

QTEST_MAIN(DoseFormTest)
#include "DoseFormTest.moc"
