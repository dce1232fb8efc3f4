/*
 * Drives the plan screen (PlanTab) on its own, without a main window, against a fresh PlanFixture
 * database in each case. Each case adds parcels and doses through the fixture, builds the tab on
 * the fixture's database and current farm, then checks the grid rows, the footer, the database
 * counts and the text given to the message box. MessageBox is in test mode, so questions take the
 * answer queued with setNextAnswer, and the last text shown can be read back and compared.
 */
#include "PlanFixture.h"

#include "ui/MessageBox.h"
#include "ui/grid/DataGrid.h"
#include "ui/plan/PlanTab.h"

#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using namespace azotrix;
using namespace azotrix::ui;
using namespace azotrix::ui::plan;

namespace {
// Reads one field of every row in display order, so comparing the list with an expected order
// checks the sorting; the value is looked up by field name, whatever the column's position.
QStringList column(DataGrid* grid, const QString& field)
{
    QStringList out;
    for (int row = 0; row < grid->rowCount(); ++row)
        out << grid->model()->value(row, field).toString();
    return out;
}
} // namespace

class PlanTabTest : public QObject {
    Q_OBJECT
private slots:
    // Set before every case, because several cases ask questions or show messages that the test
    // answers and reads through MessageBox.
    void init() { MessageBox::setTestMode(true); }

    void columnTitleOrdersWithinTheFarmAndYear()
    {
        test::PlanFixture f;
        // Real areas 3, 1 and 2 sort differently from insertion: ascending gives B (1), C (2), A
        // (3), and descending gives A, C, B.
        f.addParcel("A", 3.0, 2.0);
        f.addParcel("B", 1.0, 1.0);
        f.addParcel("C", 2.0, 2.0);
        PlanTab tab(*f.db, f.current);
        DataGrid* grid = tab.grid();
        QCOMPARE(column(grid, "rol_dz"), QStringList({"A", "B", "C"}));

        // Click the title of "Pow. działki rolne (ha)": ascending, then descending.
        QHeaderView* header = grid->view()->horizontalHeader();
        const int powHReal = grid->model()->columnIndex("pow_h_real");
        emit header->sectionClicked(powHReal);
        QCOMPARE(column(grid, "rol_dz"), QStringList({"B", "C", "A"}));
        // The spy is created after the first click, so it records only the second, descending
        // click; the signal carries the field name and true for descending.
        QSignalSpy order(&tab, &PlanTab::orderChanged);
        emit header->sectionClicked(powHReal);
        QCOMPARE(column(grid, "rol_dz"), QStringList({"A", "C", "B"}));
        QCOMPARE(order.size(), 1);
        QCOMPARE(order.at(0).at(0).toString(), QStringLiteral("pow_h_real"));
        QCOMPARE(order.at(0).at(1).toBool(), true);

        // A looked-up column (crop name) cannot order: back to the default order.
        tab.sortByField("uprawa");
        QCOMPARE(column(grid, "rol_dz"), QStringList({"A", "B", "C"}));
    }

    void footerSumsTheAreas()
    {
        test::PlanFixture f;
        // The footer sums are 3.0 + 1.25 = 4.25 for pow_h_real and 2.0 + 1.0 = 3.00 for pow_h.
        // Spaces are stripped before comparing, so a locale's group separator does not matter; the
        // expected text uses the current locale with two decimals.
        f.addParcel("A", 3.0, 2.0);
        f.addParcel("B", 1.25, 1.0);
        PlanTab tab(*f.db, f.current);
        QCOMPARE(tab.grid()->footerText("pow_h_real").remove(' '), QLocale().toString(4.25, 'f', 2));
        QCOMPARE(tab.grid()->footerText("pow_h").remove(' '), QLocale().toString(3.0, 'f', 2));
    }

    void deletingTheCurrentParcelAsksAndRemovesItsDoses()
    {
        test::PlanFixture f;
        const auto keep = f.addParcel("A", 1.0, 1.0);
        const auto gone = f.addParcel("B", 1.0, 1.0);
        // The fertilizer starts with a stock (col) of 1000, which the doses below draw on through
        // its saldo.
        f.db->exec("insert into t_list_mineral_nitr_fert (id_info, id_year, Name, N, col) "
                   "values (?1, ?2, 'Saletra amonowa', 34, 1000)",
                   {f.farm, f.year});
        const auto mineral = f.firstId("t_list_mineral_nitr_fert");
        f.addMineralDose(keep, mineral, 100);
        f.addMineralDose(gone, mineral, 200);
        PlanTab tab(*f.db, f.current);
        // Makes parcel B the current row, because deleteCurrentParcel acts on the row under the
        // cursor.
        QVERIFY(tab.grid()->selectKey(QVariant::fromValue<qlonglong>(gone)));

        // The first answer is no: the question is asked, but both parcels stay.
        MessageBox::setNextAnswer(false);
        tab.deleteCurrentParcel();
        QCOMPARE(MessageBox::lastText(), QStringLiteral("Czy na pewno chcesz usunąć bieżący wpis?"));
        QCOMPARE(f.parcelCount(), 2);

        MessageBox::setNextAnswer(true);
        tab.deleteCurrentParcel();
        QCOMPARE(f.parcelCount(), 1);
        // doseCount counts doses in the whole database; the one left is parcel A's 100 kg dose.
        QCOMPARE(f.doseCount(), 1);
        QCOMPARE(tab.grid()->rowCount(), 1);
        // The balance is as if the deleted parcel's dose had never been entered: 1000 - 100 x 1 ha.
        QCOMPARE(db::toNumber(f.db->scalar("select saldo from t_list_mineral_nitr_fert where id = ?1", {mineral})),
                 900.0);
    }

    void copyingIntoAYearWithParcelsIsRefused()
    {
        test::PlanFixture f;
        f.addParcel("A", 1.0, 1.0);
        PlanTab tab(*f.db, f.current);
        // The fixture's year already has parcel A, so the copy is refused with a message and the
        // count stays at one.
        tab.copyFromPreviousYear();
        QCOMPARE(MessageBox::lastText(),
                 QStringLiteral("Ładowanie nie jest możliwe. W bieżącym roku sprawozdawczym są już wpisy."));
        QCOMPARE(f.parcelCount(), 1);
    }

    void sowingSummaryListsCropsAndUnplacedArea()
    {
        test::PlanFixture f;
        // A and B have a crop, giving 1.5 + 2.0 = 3.5 ha sown by pow_h. C has none, so its 0.5 ha
        // is listed as not placed. The expected texts are built with the locale's decimal point
        // and end in "\n\r".
        f.addParcel("A", 2.0, 1.5);
        f.addParcel("B", 2.0, 2.0);
        f.addParcel("C", 1.0, 0.5, false);
        PlanTab tab(*f.db, f.current);
        tab.showSowingSummary();
        const QString text = MessageBox::lastText();
        QVERIFY2(text.contains(QStringLiteral("Nie rozmieszczone - 0") + QLocale().decimalPoint()
                               + QStringLiteral("5 (ha)\n\r")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral(" - 3") + QLocale().decimalPoint() + QStringLiteral("5 (ha)\n\r")),
                 qPrintable(text));
    }
};

// QTEST_MAIN supplies main(), and the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(PlanTabTest)
#include "PlanTabTest.moc"
