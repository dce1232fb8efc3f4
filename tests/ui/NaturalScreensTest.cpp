/*
 * Tests the natural fertilizer list, its entry dialog, and the sale contract dialog and list. Each
 * case runs on a catalogue database that init rebuilds through farmDatabase and binds to m_farm.
 * herd::generateNatural fills t_list_natural for the farm. A saved contract line then lowers the
 * saldo of the entry it names, and deleting the contract restores it. The keyboard tests show the
 * dialog and wait until it is active before they drive focus with Return and F2.
 */
#include "contracts/Contracts.h"
#include "herd/NaturalList.h"
#include "support/TestDatabase.h"
#include "ui/CurrentFarm.h"
#include "ui/MessageBox.h"
#include "ui/contracts/ContractDialog.h"
#include "ui/contracts/ContractsWidget.h"
#include "ui/grid/DataGrid.h"
#include "ui/natural/NaturalFertilizerDialog.h"
#include "ui/natural/NaturalListWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace azotrix;
using namespace azotrix::ui;

namespace {

// The id_year used for every row the tests insert and for the farm context.
constexpr std::int64_t kYear = 15;

// A farm with deep-litter manure of dairy cattle (group 1) on the full catalogue.
std::unique_ptr<db::Database> farmDatabase(std::int64_t& farmId)
{
    // The farm is added on top of the full catalogue. Its new id is returned through farmId and
    // then reused as id_info.
    auto db = test::catalogueDatabase();
    db->exec("insert into t_info (name_firm, adress_firm, id_year, Ob_mix) values ('JAN NOWAK', 'Wola 1', ?1, 0)",
             {kYear});
    // lastInsertId must be read right after the t_info insert, before the next insert replaces it.
    farmId = db->lastInsertId();
    db->exec("insert into t_obrot_stada (id_info, id_year, id_type_animal, gl_ob_prod_og, gl_ob_og_v_naw) "
             "values (?1, ?2, 1, 80, 430)",
             {farmId, kYear});
    return db;
}

} // namespace

class NaturalScreensTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        MessageBox::setTestMode(true, true);
        // The database and the farm context are rebuilt for each case, so rows from one test never
        // reach the next.
        m_db = farmDatabase(m_farmId);
        farms::FarmContext context;
        context.idClient = m_farmId;
        context.idYearClient = kYear;
        m_farm.setContext(context, true);
    }

    void generateFillsTheListAndRefusesToDeleteAnEntryInUse()
    {
        NaturalListWidget widget(*m_db, m_farm);
        widget.resize(1100, 300);
        // With no parcels in the plan, generation asks the no-parcels question. It leaves three
        // rows whose col_natural footer totals 80.
        widget.findChild<QToolButton*>("generateButton")->click();
        QCOMPARE(MessageBox::lastText(), QString::fromUtf8(herd::kGenerateQuestionNoParcels));
        QCOMPARE(widget.grid()->rowCount(), 3);
        QCOMPARE(widget.grid()->footerText("col_natural"), QString("80"));

        // A plan parcel with a natural dose of entry 11001 puts that entry in use. reload makes
        // the grid see the new rows.
        m_db->exec("insert into t_plan_nawozovy (id, id_info, id_year, pow_h) values (1, ?1, ?2, 1)",
                   {m_farmId, kYear});
        m_db->exec("insert into t_plan_nawozovy_natural_detail (id_plan_nawozovy, id_naw_natural, col_naw_natur_tn) "
                   "values (1, 11001, 5)");
        widget.reload();
        // The third row is selected by its id_1 key. Deleting it must be refused with
        // kDeleteRefused, and all three rows must remain.
        QVERIFY(widget.grid()->selectKey(widget.grid()->model()->value(2, "id_1")));
        widget.findChild<QToolButton*>("deleteButton")->click();
        QCOMPARE(MessageBox::lastText(), QString::fromUtf8(herd::kDeleteRefused));
        QCOMPARE(widget.grid()->rowCount(), 3);
        // The screenshot is only saved, and nothing is asserted on it.
        widget.grab().save("/tmp/natural_list.png");
    }

    void saveButtonNeedsQuantityContentAndChoices()
    {
        // An id of 0 opens a new entry. Save stays disabled until a quantity, a nitrogen content
        // and the choices are all present.
        NaturalFertilizerDialog dialog(*m_db, m_farm, 0);
        auto* save = dialog.findChild<QPushButton*>("saveButton");
        QVERIFY(!save->isEnabled());
        auto* catalogue = dialog.findChild<QComboBox*>("catalogueCombo");
        const int index = catalogue->findData(QVariant::fromValue<qlonglong>(11001));
        QVERIFY(index > 0);
        catalogue->setCurrentIndex(index);
        // activated is emitted by hand because setCurrentIndex alone does not emit it.
        emit catalogue->activated(index);
        QVERIFY(!save->isEnabled()); // quantity still missing
        QVERIFY(dialog.findChild<QCheckBox*>("purchasedCheck")->isChecked()); // a new entry here is bought
        dialog.findChild<QLineEdit*>("quantityEdit")->setText("12,5");
        QVERIFY(!save->isEnabled()); // the catalogue row carries no nitrogen content
        // ... so the field stays empty, says so, and the button names it.
        QVERIFY(dialog.findChild<QLineEdit*>("nitrogenEdit")->text().isEmpty());
        QVERIFY(!dialog.findChild<QLabel*>("nitrogenHint")->isHidden());
        // The tooltip lists the captions of the missing fields after a fixed prefix. Here the only
        // missing field is the nitrogen content.
        QCOMPARE(save->toolTip(), QStringLiteral("Aby zapisać, uzupełnij: Zawartość kgN/t"));
        dialog.findChild<QLineEdit*>("nitrogenEdit")->setText("5,2");
        QVERIFY(save->isEnabled());
        QVERIFY(save->toolTip().isEmpty());
        QVERIFY(dialog.findChild<QLabel*>("nitrogenHint")->isHidden());
        // The new entry already has an id before saving, and its decimal form starts with 9.
        QVERIFY(dialog.form().id.has_value());
        QVERIFY(QString::number(*dialog.form().id).startsWith(QLatin1Char('9')));
        // A quantity of zero, even when typed with decimals, disables save again.
        dialog.findChild<QLineEdit*>("quantityEdit")->setText("0,00");
        QVERIFY(!save->isEnabled());
        dialog.findChild<QLineEdit*>("quantityEdit")->setText("12,5");
        dialog.grab().save("/tmp/natural_form.png");
        save->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The row is read back by savedRowId. colAzot is quantity times content, so 12.5 × 5.2 =
        // 65, and saldo equals the quantity, 12.5.
        const auto saved = herd::naturalEntry(*m_db, dialog.savedRowId());
        QVERIFY(saved.has_value());
        QVERIFY(saved->chkAdd);
        QCOMPARE(*saved->saldo, 12.5);
        QCOMPARE(*saved->colAzot, 65.0);
        QCOMPARE(*saved->j, 0.3); // term row 2 (cattle), manure coefficients
    }

    void contractWindowClosedUnsavedLeavesNothing()
    {
        // Generation runs first so that contract lines have list entries to pick from.
        herd::generateNatural(*m_db, m_farmId, kYear);
        {
            // The inner scope destroys the dialog before the tables are counted. The two added
            // lines carry a negative contract id until a save happens, so rejecting must leave
            // both tables empty.
            ContractDialog dialog(*m_db, m_farm, 0);
            dialog.addLine();
            dialog.addLine();
            QCOMPARE(dialog.lineGrid()->rowCount(), 2);
            QVERIFY(dialog.lineContractId() < 0);
            dialog.reject();
        }
        QCOMPARE(db::toInteger(m_db->scalar("select count(*) from t_contract_detail")), 0);
        QCOMPARE(db::toInteger(m_db->scalar("select count(*) from t_contract")), 0);
    }

    void savedContractMovesTheBalance()
    {
        herd::generateNatural(*m_db, m_farmId, kYear);
        ContractDialog dialog(*m_db, m_farm, 0);
        dialog.resize(800, 650);
        dialog.addLine();
        auto* model = dialog.lineGrid()->model();
        // Choosing entry 11001 proposes its whole balance, 80, as the line quantity. processEvents
        // lets any deferred updates run before the value is read.
        QVERIFY(model->setData(model->index(0, model->columnIndex("id_naw")), QVariant::fromValue<qlonglong>(11001),
                               Qt::EditRole));
        QCoreApplication::processEvents();
        QCOMPARE(model->value(0, "col_naw").toDouble(), 80.0);
        // Selling 30 of 80 must leave a saldo of 80 − 30 = 50 once the contract is saved.
        QVERIFY(model->setData(model->index(0, model->columnIndex("col_naw")), QString("30"), Qt::EditRole));
        QCoreApplication::processEvents();
        dialog.findChild<QLineEdit*>("buyerNameEdit")->setText("ADAM KOWALSKI");
        dialog.grab().save("/tmp/natural_contract.png");
        dialog.findChild<QPushButton*>("saveButton")->click();
        QVERIFY(dialog.contractId() > 0);
        const auto lines = contracts::contractLines(*m_db, dialog.contractId(), m_farmId, kYear);
        QCOMPARE(int(lines.size()), 1);
        QCOMPARE(*lines[0].colNaw, 30.0);
        const auto saldo = m_db->scalar("select saldo from t_list_natural where id = 11001 and id_info = ?1",
                                        {m_farmId});
        QCOMPARE(db::toNumber(saldo), 50.0);

        // The contract list shows the saved contract. Deleting it removes the row and puts the 30
        // back, so saldo returns to 80.
        ContractsWidget widget(*m_db, m_farm);
        widget.resize(700, 200);
        QCOMPARE(widget.grid()->rowCount(), 1);
        widget.grab().save("/tmp/natural_contracts.png");
        widget.findChild<QToolButton*>("deleteButton")->click();
        QCOMPARE(widget.grid()->rowCount(), 0);
        QCOMPARE(db::toNumber(m_db->scalar("select saldo from t_list_natural where id = 11001 and id_info = ?1",
                                           {m_farmId})),
                 80.0);
    }

    void enterWalksTheContractFieldsInOrder()
    {
        ContractDialog dialog(*m_db, m_farm, 0);
        dialog.show();
        // The window must be active before focus and key clicks reach its widgets.
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* number = dialog.findChild<QLineEdit*>("numberEdit");
        number->setFocus();
        QTRY_VERIFY(number->hasFocus());
        QStringList walked;
        // Seven presses of Return from numberEdit walk through six fields and then wrap back to
        // numberEdit.
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            walked << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(walked, QStringList({"dateEdit", "sellerIdentEdit", "buyerNameEdit", "buyerAddressEdit",
                                      "buyerIdentEdit", "waySaleEdit", "numberEdit"}));
        QVERIFY(number->text().isEmpty()); // the key moved the focus and typed nothing
    }

    void typingOnTheQuantityCellEditsIt()
    {
        herd::generateNatural(*m_db, m_farmId, kYear);
        ContractDialog dialog(*m_db, m_farm, 0);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.addLine();
        auto* model = dialog.lineGrid()->model();
        QTableView* view = dialog.lineGrid()->view();
        // Choose the fertilizer as a user does: F2 opens the list, Enter takes the entry and moves on.
        QVERIFY(dialog.lineGrid()->setCurrentRow(0, "id_naw"));
        QTRY_VERIFY(view->hasFocus());
        QTest::keyClick(view, Qt::Key_F2);
        auto* list = qobject_cast<QComboBox*>(QApplication::focusWidget());
        QVERIFY(list);
        list->setCurrentIndex(list->findData(QVariant::fromValue<qlonglong>(11001)));
        QTest::keyClick(list, Qt::Key_Return);
        // The QTRY macros wait for the committed choice to propose 80 and to move the current cell
        // to col_naw.
        QTRY_COMPARE(model->value(0, "col_naw").toDouble(), 80.0); // the proposed quantity arrived
        QTRY_COMPARE(dialog.lineGrid()->currentField(), QStringLiteral("col_naw"));
        QTRY_VERIFY(view->hasFocus());
        // The "2" opens the editor and also becomes its first character, and the "5" is appended.
        // Return then commits 25.
        for (const char* key : {"2", "5"})
            QTest::keyClicks(QApplication::focusWidget(), key); // the first key opens the editor
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(model->value(0, "col_naw").toDouble(), 25.0);
    }

    void generatedEntryCanBeEditedAndSaved()
    {
        herd::generateNatural(*m_db, m_farmId, kYear);
        // id_1 is the row key of the entry, which is distinct from the catalogue id 11001 stored
        // in the id column.
        const auto rowId = db::toInteger(
            m_db->scalar("select id_1 from t_list_natural where id = 11001 and id_info = ?1", {m_farmId}));
        QVERIFY(rowId > 0);
        NaturalFertilizerDialog dialog(*m_db, m_farm, rowId);
        // Proposed from the catalogue entry 11001: efficiency row 2, solid.
        QCOMPARE(dialog.findChild<QComboBox*>("termCombo")->currentData().toLongLong(), 2);
        QCOMPARE(dialog.findChild<QComboBox*>("typeCombo")->currentData().toLongLong(), 1);
        auto* save = dialog.findChild<QPushButton*>("saveButton");
        QVERIFY(save->isEnabled());
        // Only the quantity is changed. The saved row must keep its id, term and type while
        // col_natural becomes 70.
        dialog.findChild<QLineEdit*>("quantityEdit")->setText("70");
        save->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const auto stored = m_db->queryRow("select * from t_list_natural where id_1 = ?1", {rowId});
        QCOMPARE(stored->integer("id"), 11001); // doses and contract lines stay attached
        QCOMPARE(stored->integer("id_term"), 2);
        QCOMPARE(stored->integer("id_type"), 1);
        QCOMPARE(stored->num("col_natural"), 70.0);
    }

private:
    std::unique_ptr<db::Database> m_db;
    std::int64_t m_farmId = 0;
    CurrentFarm m_farm;
};

QTEST_MAIN(NaturalScreensTest)
#include "NaturalScreensTest.moc"
