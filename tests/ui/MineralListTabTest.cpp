/*
 * Tests the mineral fertilizer list tab and its entry form against a fresh PlanFixture database
 * built in each test. It covers the colour and bold rule for balance cells, the refusal to delete
 * a fertilizer that a dose references, and the form's catalogue lookup with its offer to add an
 * unknown name. The init slot puts MessageBox in test mode before every case. The tests then read
 * the last message through lastText and preset the user's answer through setNextAnswer.
 */
#include "PlanFixture.h"

#include "ui/MessageBox.h"
#include "ui/grid/DataGrid.h"
#include "ui/plan/MineralListTab.h"
#include "ui/plan/PlanGridRows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace azotrix;
using namespace azotrix::ui;
using namespace azotrix::ui::plan;

class MineralListTabTest : public QObject {
    Q_OBJECT
private slots:
    void init() { MessageBox::setTestMode(true); }

    // The rows sit on both sides of each threshold. saldo is coloured only below zero. Proc_saldo
    // is within target from 95 to 105 inclusive, and is flagged when it is just outside that range
    // (94.9, 105.1) or empty. A default QColor means no colour.
    void balanceColours_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QColor>("colour");
        const QColor none;
        QTest::newRow("saldo below 0") << "saldo" << QVariant(-0.01) << gridColors::limitExceeded;
        QTest::newRow("saldo 0") << "saldo" << QVariant(0.0) << none;
        QTest::newRow("percentage empty") << "Proc_saldo" << QVariant() << gridColors::limitExceeded;
        QTest::newRow("percentage 94.9") << "Proc_saldo" << QVariant(94.9) << gridColors::limitExceeded;
        QTest::newRow("percentage 95") << "Proc_saldo" << QVariant(95.0) << gridColors::withinTarget;
        QTest::newRow("percentage 105") << "Proc_saldo" << QVariant(105.0) << gridColors::withinTarget;
        QTest::newRow("percentage 105.1") << "Proc_saldo" << QVariant(105.1) << gridColors::limitExceeded;
    }

    // The style is derived from a row that holds only the tested field. Bold must match exactly
    // whether a colour was set, so a cell without colour must also not be bold.
    void balanceColours()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QColor, colour);
        GridRow row;
        row.insert(field, value);
        const CellStyle style = balanceCellStyle(field, row);
        QCOMPARE(style.foreground, colour);
        QCOMPARE(style.bold, colour.isValid());
    }

    void fertilizerUsedByADoseCannotBeDeleted()
    {
        test::PlanFixture f;
        const auto parcel = f.addParcel("A", 1.0, 1.0);
        // Two fertilizers are inserted in one statement. The test later addresses the second as
        // used + 1, so it relies on the two ids being consecutive.
        f.db->exec("insert into t_list_mineral_nitr_fert (id_info, id_year, Name, N, col) values "
                   "(?1, ?2, 'Saletra amonowa', 34, 1000), (?1, ?2, 'Mocznik', 46, 500)",
                   {f.farm, f.year});
        const auto used = f.firstId("t_list_mineral_nitr_fert");
        // A dose on the parcel references the first fertilizer, which makes that one undeletable.
        f.addMineralDose(parcel, used, 100);

        MineralListTab tab(*f.db, f.current);
        QCOMPARE(tab.grid()->objectName(), QStringLiteral("DBGridEh3"));
        QCOMPARE(tab.grid()->rowCount(), 2);
        // Deleting the referenced entry must show the refusal text and keep both rows. The
        // unreferenced second entry is then deleted, which leaves one row.
        tab.grid()->selectKey(QVariant::fromValue<qlonglong>(used));
        tab.deleteFertilizer();
        QCOMPARE(MessageBox::lastText(),
                 QStringLiteral("Usuwanie jest zabronione, ponieważ część tego nawozu jest rozprowadzana!"));
        QCOMPARE(tab.grid()->rowCount(), 2);
        tab.grid()->selectKey(QVariant::fromValue<qlonglong>(used + 1));
        tab.deleteFertilizer();
        QCOMPARE(tab.grid()->rowCount(), 1);
    }

    void formFillsContentsFromTheCatalogueAndOffersToAddANewName()
    {
        test::PlanFixture f;
        // An id of 0 opens the form for a new entry.
        MineralFertilizerForm form(*f.db, {f.farm, f.year}, 0);
        auto* name = form.findChild<QComboBox*>("nameComboBox");
        auto* n = form.findChild<QLineEdit*>("nEdit");
        QVERIFY(name->count() > 0);
        name->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, because Qt emits that signal only for a user's
        // choice. It is emitted here by hand so that the form fills the N content from the
        // catalogue.
        emit name->activated(0);
        QVERIFY(!n->text().isEmpty());
        name->setEditText(QString());
        QVERIFY(n->text().isEmpty()); // emptying the name clears the contents

        // The quotes in the name check that it is stored verbatim, as the count at the end
        // confirms.
        name->setEditText(QStringLiteral("Nawóz własny \"X\""));
        // The comma is the decimal separator, so "12,5" must be stored as 12.5.
        n->setText(QStringLiteral("12,5"));
        form.findChild<QLineEdit*>("quantityEdit")->setText(QStringLiteral("400"));
        QVERIFY(form.findChild<QPushButton*>("saveButton")->isEnabled());
        // Answering yes to the add-to-catalogue question makes save both store the entry and add
        // the name to t_list_mineral_sprav.
        MessageBox::setNextAnswer(true);
        form.save();
        QCOMPARE(MessageBox::lastText(), QStringLiteral("Takiego nawozu nie ma w bazie nawozów mineralnych. "
                                                        "Czy chcesz dodać go do katalogu?"));
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // The typed quantity 400 ends up in saldo, while col_inv stays 0.
        const auto row = f.db->queryRow("select N, col, saldo, col_inv from t_list_mineral_nitr_fert where id = ?1",
                                        {form.fertilizerId()});
        QVERIFY(row);
        QCOMPARE(row->num("N"), 12.5);
        QCOMPARE(row->num("saldo"), 400.0);
        QCOMPARE(row->num("col_inv"), 0.0);
        // Exactly one catalogue row with the new name shows that the name was added once.
        QCOMPARE(db::toInteger(f.db->scalar("select count(*) from t_list_mineral_sprav where Name = ?1",
                                            {std::string("Nawóz własny \"X\"")})),
                 1);
    }
};

QTEST_MAIN(MineralListTabTest)
#include "MineralListTabTest.moc"
