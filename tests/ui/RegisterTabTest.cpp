/*
 * Exercises the fertilization register screen (RegisterTab) on a PlanFixture database. It covers
 * the warning when a dose is added to a parcel that lacks a crop or a yield, the marking of values
 * above their limits, a confirmed recalculation of all parcels, adding and deleting a natural dose
 * through its modal form, and dose grids that follow the parcel chosen in CurrentFarm. Buttons are
 * found by object name and clicked with QTest. Message boxes run in test mode with answers queued
 * beforehand. Results are read back from the grids' models and straight from the database.
 */
#include "PlanFixture.h"

#include "ui/MessageBox.h"
#include "ui/grid/DataGrid.h"
#include "ui/plan/DoseForms.h"
#include "ui/plan/RegisterTab.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace azotrix;
using namespace azotrix::ui;
using namespace azotrix::ui::plan;

class RegisterTabTest : public QObject {
    Q_OBJECT
private slots:
    void init() { MessageBox::setTestMode(true); }

    // Each of the two add buttons is paired with each kind of incomplete parcel, giving four rows.
    void addingADoseToAParcelWithoutCropOrYieldWarns_data()
    {
        QTest::addColumn<bool>("withCrop");
        QTest::addColumn<double>("plon");
        QTest::addColumn<QString>("button");
        for (const char* button : {"addNaturalDoseButton", "addMineralDoseButton"}) {
            QTest::addRow("no crop, %s", button) << false << 6.0 << QString::fromLatin1(button);
            QTest::addRow("yield 0, %s", button) << true << 0.0 << QString::fromLatin1(button);
        }
    }

    void addingADoseToAParcelWithoutCropOrYieldWarns()
    {
        QFETCH(bool, withCrop);
        QFETCH(double, plon);
        QFETCH(QString, button);
        test::PlanFixture f;
        // The only parcel is the current row as soon as the tab opens, so the button acts on it.
        const auto parcel = f.addParcel("A", 2.0, 2.0, withCrop, plon);
        RegisterTab tab(*f.db, f.current);
        QCOMPARE(tab.grid()->currentKey().toLongLong(), parcel);
        QTest::mouseClick(tab.findChild<QPushButton*>(button), Qt::LeftButton);
        // Exactly one message is shown and no dose row is written. The text is the same whether
        // the crop or the yield is missing.
        QCOMPARE(MessageBox::shownCount(), 1);
        QCOMPARE(MessageBox::lastText(),
                 QStringLiteral("Uwaga! Pola nie wypełnione \"Zasiew z listy rozporządzenia\" i "
                                "\"Planowany plon rośliny\""));
        QCOMPARE(f.doseCount(), 0);
    }

    void registerMarksValuesAboveTheirLimits()
    {
        test::PlanFixture f;
        const auto atLimit = f.addParcel("A", 1.0, 1.0);
        const auto above = f.addParcel("B", 1.0, 1.0);
        // Parcel A holds values exactly at their limits: 170 for Daw_nn_N_all, and 100 for Field_8
        // and rn_p_P2O5. Parcel B holds values just above them: 170.01, 100.5 and 6440. Only B's
        // cells, and its uprawa cell, must take the limitExceeded colour, so a value equal to its
        // limit is not marked.
        f.db->exec("update t_plan_nawozovy set Daw_nn_N_all = 170, Field_8 = 100, Field_6 = 0, rn_p_P2O5 = 100 "
                   "where id = ?1",
                   {atLimit});
        f.db->exec("update t_plan_nawozovy set Daw_nn_N_all = 170.01, Field_8 = 100.5, Field_6 = 0, "
                   "rn_p_P2O5 = 6440 where id = ?1",
                   {above});
        RegisterTab tab(*f.db, f.current);
        GridModel* model = tab.grid()->model();
        auto colour = [&](std::int64_t id, const char* field) {
            // Relies on the grid listing parcels in insertion order, so A is row 0 and B is row 1.
            const int row = id == atLimit ? 0 : 1;
            return model->data(model->index(row, model->columnIndex(field)), Qt::ForegroundRole).value<QColor>();
        };
        for (const char* field : {"Daw_nn_N_all", "Field_8", "rn_p_P2O5", "uprawa"}) {
            QVERIFY2(colour(atLimit, field) != gridColors::limitExceeded, field);
            QVERIFY2(colour(above, field) == gridColors::limitExceeded, field);
        }
    }

    void recalculatingAllParcelsAsksAndFillsTheComputedColumns()
    {
        test::PlanFixture f;
        const auto parcel = f.addParcel("A", 2.0, 2.0);
        // Clearing the computed columns lets the test see whether the recalculation fills them
        // again.
        f.db->exec("update t_plan_nawozovy set Field_2 = null, N_bilans = null where id = ?1", {parcel});
        RegisterTab tab(*f.db, f.current);
        // Answering no must leave Field_2 null; answering yes fills it both in the table and in
        // the grid's reloaded model.
        MessageBox::setNextAnswer(false);
        tab.recalcAll();
        QCOMPARE(MessageBox::lastText(), QStringLiteral("Czy naprawdę chcesz przeliczyć rejestr nawożenia?"));
        QVERIFY(db::isNull(f.db->scalar("select Field_2 from t_plan_nawozovy where id = ?1", {parcel})));
        MessageBox::setNextAnswer(true);
        tab.recalcAll();
        QVERIFY(!db::isNull(f.db->scalar("select Field_2 from t_plan_nawozovy where id = ?1", {parcel})));
        QVERIFY(tab.grid()->model()->value(0, "Field_2").isValid());
    }

    void addingAndDeletingANaturalDoseUpdatesParcelAndBalance()
    {
        test::PlanFixture f;
        const auto parcel = f.addParcel("A", 2.0, 2.0);
        // The fixed id 1101 lets the saldo queries below find this fertilizer. It holds 100 t in
        // stock, with 5 kg N per tonne and a saldo of 100.
        f.db->exec("insert into t_list_natural (id, id_info, id_year, name, id_group_ob_przed, col_natural, "
                   "col_Azot_tn, J, W, saldo) values (1101, ?1, ?2, 'Obornik bydlęcy', 3, 100, 5, 0.3, 0.5, 100)",
                   {f.farm, f.year});
        RegisterTab tab(*f.db, f.current);
        QCOMPARE(tab.grid()->currentKey().toLongLong(), parcel);

        // The dose form opens modally: fill it in and save it from inside its event loop.
        bool formSeen = false;
        // The add button opens a modal form and the click does not return until the form closes,
        // so a zero-delay timer fills the form from inside the form's own event loop.
        QTimer::singleShot(0, this, [&] {
            auto* form = qobject_cast<NaturalDoseForm*>(QApplication::activeModalWidget());
            // If some other widget is the modal one, nothing is filled, formSeen stays false and
            // the check after the click fails.
            if (!form)
                return;
            formSeen = true;
            auto* term = form->findChild<QComboBox*>("termComboBox");
            // The term is chosen by its item data (2), not by its position in the list.
            term->setCurrentIndex(term->findData(2));
            form->findChild<QComboBox*>("fertilizerComboBox")->setCurrentIndex(0);
            form->findChild<QLineEdit*>("quantityEdit")->setText(QStringLiteral("10"));
            QTest::mouseClick(form->findChild<QPushButton*>("saveButton"), Qt::LeftButton);
            // If saving left the form open, rejecting it ends the modal loop so that the click
            // returns; the row checks that follow then fail.
            if (form->isVisible())
                form->reject();
        });
        QTest::mouseClick(tab.findChild<QPushButton*>("addNaturalDoseButton"), Qt::LeftButton);
        QVERIFY(formSeen);
        QCOMPARE(tab.naturalDoseGrid()->rowCount(), 1);
        // 10 t/ha x 5 kg N/t on the register row; 10 t/ha x 2 ha used from the fertilizer's 100 t.
        QCOMPARE(tab.grid()->model()->value(0, "Daw_nn_N_all").toDouble(), 50.0);
        QCOMPARE(db::toNumber(f.db->scalar("select saldo from t_list_natural where id = 1101")), 80.0);

        // After the confirmed delete, the grid has no dose row, the parcel's N is back to 0 and
        // the fertilizer's saldo is back to the full 100 t.
        MessageBox::setNextAnswer(true);
        QTest::mouseClick(tab.findChild<QPushButton*>("deleteNaturalDoseButton"), Qt::LeftButton);
        QCOMPARE(MessageBox::lastText(), QStringLiteral("Czy na pewno chcesz usunąć informacje?"));
        QCOMPARE(tab.naturalDoseGrid()->rowCount(), 0);
        QCOMPARE(tab.grid()->model()->value(0, "Daw_nn_N_all").toDouble(), 0.0);
        QCOMPARE(db::toNumber(f.db->scalar("select saldo from t_list_natural where id = 1101")), 100.0);
    }

    void dosesFollowTheParcelUnderTheCursor()
    {
        test::PlanFixture f;
        const auto first = f.addParcel("A", 1.0, 1.0);
        const auto second = f.addParcel("B", 1.0, 1.0);
        f.db->exec("insert into t_list_mineral_nitr_fert (id_info, id_year, Name, N, col) "
                   "values (?1, ?2, 'Saletra amonowa', 34, 1000)",
                   {f.farm, f.year});
        f.addMineralDose(second, f.firstId("t_list_mineral_nitr_fert"), 100);
        RegisterTab tab(*f.db, f.current);
        // The first parcel is current when the tab opens, and it has no mineral dose.
        QCOMPARE(tab.grid()->currentKey().toLongLong(), first);
        QCOMPARE(tab.mineralDoseGrid()->rowCount(), 0);
        // Choosing the second parcel through CurrentFarm moves the grid cursor to it and reloads
        // the mineral dose grid, which then shows the one dose added to it.
        f.current.setParcel(second);
        QCOMPARE(tab.grid()->currentKey().toLongLong(), second);
        QCOMPARE(tab.mineralDoseGrid()->rowCount(), 1);
        // Checks that the tab contains widgets with these object names.
        QVERIFY(tab.findChild<QWidget*>("Panel3") && tab.findChild<QWidget*>("Panel4")
                && tab.findChild<QWidget*>("Panel5") && tab.findChild<QWidget*>("Panel6")
                && tab.findChild<QWidget*>("Panel10"));
    }
};

QTEST_MAIN(RegisterTabTest)
#include "RegisterTabTest.moc"
