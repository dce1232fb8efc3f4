/*
 * Tests the herd screens against a catalogue database: the single-row form, the herd tab grid, the
 * farm coefficients dialog and the coefficient catalogue. A shared Fixture creates one farm for
 * the 2024 year, sets it as the CurrentFarm context, and can insert herd rows for any type and
 * year. Tests work through widget object names, grid field names and scripted MessageBox answers.
 * They check both what is shown and the rows read back through the herd store functions. Modal
 * dialogs opened by the tab are driven from a zero-delay timer that fires inside the dialog's own
 * event loop.
 */
#include "db/Numbers.h"
#include "herd/HerdTurnoverStore.h"
#include "support/TestDatabase.h"
#include "ui/CurrentFarm.h"
#include "ui/MessageBox.h"
#include "ui/grid/DataGrid.h"
#include "ui/herd/CoefficientCatalogDialog.h"
#include "ui/herd/FarmCoefficientsDialog.h"
#include "ui/herd/HerdRowForm.h"
#include "ui/herd/HerdTab.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace azotrix;
using namespace azotrix::ui;

namespace {

// Catalogue types used: 2 dairy cows (all systems), 11 goats (no litterless, no shallow litter).
constexpr std::int64_t kCows = 2;
constexpr std::int64_t kGoats = 11;

// Each test builds its own Fixture, so every test starts from a fresh catalogue database. db is
// declared first, so it exists before the constructor body queries it.
struct Fixture {
    std::unique_ptr<db::Database> db = test::catalogueDatabase();
    CurrentFarm farm;
    std::int64_t farmId = 0;
    std::int64_t year = 0;
    // Id of the 2023 year row, used as the source year when the tab loads the previous year's
    // herd.
    std::int64_t previousYear = 0;

    Fixture()
    {
        year = db::toInteger(db->scalar("select id from t_year where year = '2024'"));
        previousYear = db::toInteger(db->scalar("select id from t_year where year = '2023'"));
        // The new t_info id becomes both farmId and the context's client id, tying every later
        // insert to this farm.
        db->exec("insert into t_info (code_firm, name_firm, id_year) values ('123456789', 'Farma', ?1)", {year});
        farmId = db->lastInsertId();
        farms::FarmContext context;
        context.idClient = farmId;
        context.idYearClient = year;
        farm.setContext(context);
    }

    // Inserts a row with 12 months in group and 10 animals at start and end, taking the average
    // stock from the argument, and returns the new row id.
    std::int64_t addHerd(std::int64_t type, std::int64_t yearId, double average)
    {
        db->exec("insert into t_obrot_stada (id_info, id_year, id_type_animal, Il_mies_grup, stan_na_pocz, "
                 "stan_na_kon, stan_sr) values (?1, ?2, ?3, 12, 10, 10, ?4)",
                 {farmId, yearId, type, average});
        return db->lastInsertId();
    }
};

} // namespace

class HerdTabTest : public QObject {
    Q_OBJECT
private slots:
    // Unlike the other test classes, this runs once for the whole class rather than before each
    // test.
    void initTestCase() { MessageBox::setTestMode(true, true); }

    void typeWithoutLitterlessLocksThatCount()
    {
        Fixture f;
        // newHerdRow gives an empty row for the farm and year. chooseType then applies the chosen
        // catalogue type's housing flags to the edits.
        HerdRowForm form(*f.db, herd::newHerdRow(f.farmId, f.year), false);
        form.chooseType(kCows);
        QVERIFY(!form.findChild<QLineEdit*>("litterlessEdit")->isReadOnly());
        form.chooseType(kGoats);
        // Goats have no litterless housing, so that edit is read-only and takes no focus, while
        // deep litter stays editable.
        QVERIFY(form.findChild<QLineEdit*>("litterlessEdit")->isReadOnly());
        QCOMPARE(form.findChild<QLineEdit*>("litterlessEdit")->focusPolicy(), Qt::NoFocus);
        QVERIFY(!form.findChild<QLineEdit*>("deepLitterEdit")->isReadOnly());
        // The type's months replace the typed ones and the row is recalculated.
        QCOMPARE(*form.row().ilMiesGrup, herd::findAnimalType(*f.db, kGoats)->timeP);
    }

    void rowFormRecalculatesAndStores()
    {
        Fixture f;
        HerdRowForm form(*f.db, herd::newHerdRow(f.farmId, f.year), false);
        form.chooseType(kCows);
        // Start 10, births 4, bought 2, sold 3 and deaths 1 give an end stock of 10 + 4 + 2 − 3 −
        // 1 = 12. The stored average of 11 is the mean of the start and end stock.
        QTest::keyClicks(form.findChild<QLineEdit*>("startEdit"), "10");
        QTest::keyClicks(form.findChild<QLineEdit*>("birthsEdit"), "4");
        QTest::keyClicks(form.findChild<QLineEdit*>("purchaseEdit"), "2");
        QTest::keyClicks(form.findChild<QLineEdit*>("saleEdit"), "3");
        QTest::keyClicks(form.findChild<QLineEdit*>("deathsEdit"), "1");
        QCOMPARE(form.findChild<QLineEdit*>("endEdit")->text(), QString("12"));
        QVERIFY(form.findChild<QLineEdit*>("endEdit")->isReadOnly());
        QTest::mouseClick(form.findChild<QPushButton*>("saveButton"), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        const auto stored = herd::loadHerd(*f.db, f.farmId, f.year);
        QCOMPARE(int(stored.size()), 1);
        QCOMPARE(*stored[0].row.stanSr, 11.0);
    }

    void droppingAverageStockOnLockedColumnDoesNothing()
    {
        Fixture f;
        const std::int64_t id = f.addHerd(kGoats, f.year, 5);
        HerdTab tab(*f.db, f.farm);
        QAbstractItemModelTester tester(tab.grid()->model());
        QSignalSpy changed(&tab, &HerdTab::herdChanged);
        // Dropping onto the litterless column or onto przelotow returns false. It neither marks
        // the tab dirty, emits herdChanged nor writes a value.
        QVERIFY(!tab.dropAverageStock(0, "bz_col_sr", 5));
        QVERIFY(!tab.dropAverageStock(0, "przelotow", 5));
        QVERIFY(!tab.hasUnsavedChanges());
        QCOMPARE(changed.count(), 0);
        QVERIFY(!herd::loadHerdRow(*f.db, id)->bzColSr.has_value());

        // A drop onto deep litter writes straight to the stored row, fills its production field
        // and emits herdChanged once.
        QVERIFY(tab.dropAverageStock(0, "gl_ob_col_sr", 5));
        QCOMPARE(*herd::loadHerdRow(*f.db, id)->glObColSr, 5.0);
        QVERIFY(herd::loadHerdRow(*f.db, id)->glObProdOg.has_value());
        QCOMPARE(changed.count(), 1);
    }

    void housingCellsFollowTypeFlags()
    {
        Fixture f;
        f.addHerd(kGoats, f.year, 5);
        HerdTab tab(*f.db, f.farm);
        GridModel* model = tab.grid()->model();
        // Columns are found by field name, so the test does not depend on column order.
        const int litterless = model->columnIndex("bz_col_sr");
        const int deep = model->columnIndex("gl_ob_col_sr");
        QVERIFY(!model->isCellEditable(0, litterless));
        QVERIFY(model->isCellEditable(0, deep));
        QCOMPARE(model->data(model->index(0, litterless), Qt::DisplayRole).toString(), QString());
        QVERIFY(!model->data(model->index(0, deep), Qt::DisplayRole).toString().isEmpty());
        // 0 of 5 animals housed: the average stock is shown in red.
        const int average = model->columnIndex("stan_sr");
        QCOMPARE(model->data(model->index(0, average), Qt::ForegroundRole).value<QColor>(), QColor(255, 99, 71));
        // Editing through the model houses all 5 animals, which clears the red foreground. The
        // change stays unsaved, with the save button enabled.
        QVERIFY(model->setData(model->index(0, deep), QString("5"), Qt::EditRole));
        QVERIFY(!model->data(model->index(0, average), Qt::ForegroundRole).isValid());
        QVERIFY(tab.hasUnsavedChanges());
        QVERIFY(tab.findChild<QPushButton*>("saveButton")->isEnabled());
    }

    void loadingPreviousYearTwiceIsRefused()
    {
        Fixture f;
        // Two previous-year rows exist. The first click, answered yes, copies both. The second,
        // also answered yes, is refused because the current year already has rows, and no
        // duplicates reach the grid or the database.
        f.addHerd(kCows, f.previousYear, 10);
        f.addHerd(kGoats, f.previousYear, 10);
        HerdTab tab(*f.db, f.farm);
        auto* load = tab.findChild<QToolButton*>("loadPreviousYearButton");
        MessageBox::setNextAnswer(true);
        QTest::mouseClick(load, Qt::LeftButton);
        QCOMPARE(tab.grid()->rowCount(), 2);
        MessageBox::setNextAnswer(true);
        QTest::mouseClick(load, Qt::LeftButton);
        QCOMPARE(MessageBox::lastText(),
                 QString("Ładowanie nie jest możliwe. W bieżącym roku sprawozdawczym są już wpisy."));
        QCOMPARE(tab.grid()->rowCount(), 2);
        QCOMPARE(int(herd::loadHerd(*f.db, f.farmId, f.year).size()), 2);
    }

    void deleteAsksFirst()
    {
        Fixture f;
        f.addHerd(kCows, f.year, 10);
        HerdTab tab(*f.db, f.farm);
        tab.grid()->setCurrentRow(0);
        // A no answer keeps the row; only a yes removes it.
        MessageBox::setNextAnswer(false);
        tab.deleteCurrentRow();
        QCOMPARE(MessageBox::lastText(), QString("Czy na pewno chcesz usunąć informacje?"));
        QCOMPARE(tab.grid()->rowCount(), 1);
        MessageBox::setNextAnswer(true);
        tab.deleteCurrentRow();
        QCOMPARE(tab.grid()->rowCount(), 0);
    }

    void farmCoefficientRecalculatesStream()
    {
        Fixture f;
        const std::int64_t id = f.addHerd(kCows, f.year, 10);
        // A deep-litter count of 10 gives the coefficient row something to calculate from.
        f.db->exec("update t_obrot_stada set gl_ob_col_sr = 10 where id = ?1", {id});
        FarmCoefficientsDialog dialog(*f.db, f.farm);
        GridModel* model = dialog.grid()->model();
        const int use = model->columnIndex("w_og");
        QVERIFY(model->isCellEditable(0, use));
        // Ticking w_og enables save and sets wsp_og to the type's glObZaw times warKon, rounded
        // half away from zero to two places. Saving stores w_og = 1, fills glObOgVNaw and disables
        // save again.
        QVERIFY(model->setData(model->index(0, use), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(dialog.saveButton()->isEnabled());
        const auto type = herd::findAnimalType(*f.db, kCows);
        QCOMPARE(model->value(0, "wsp_og").toDouble(), db::roundHalfAway(type->glObZaw * type->warKon, 2));
        QVERIFY(dialog.saveChanges());
        QVERIFY(!dialog.saveButton()->isEnabled());
        QCOMPARE(herd::loadHerdRow(*f.db, id)->wOg, 1);
        QVERIFY(herd::loadHerdRow(*f.db, id)->glObOgVNaw.has_value());
    }

    void rowsStoredFromCoefficientWindowCountAsPosted()
    {
        Fixture f;
        const std::int64_t id = f.addHerd(kCows, f.year, 10);
        f.db->exec("update t_obrot_stada set gl_ob_col_sr = 10 where id = ?1", {id});
        HerdTab tab(*f.db, f.farm);
        QSignalSpy posted(&tab, &HerdTab::herdChanged);
        // Each pass opens the modal dialog, and the timer ticks w_og and then rejects; only the
        // second pass saves first. herdChanged must follow only when something was saved, even
        // though the dialog always closes by reject.
        for (const bool store : {false, true}) {
            QTimer::singleShot(0, [store] {
                auto* dialog = qobject_cast<FarmCoefficientsDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                GridModel* model = dialog->grid()->model();
                model->setData(model->index(0, model->columnIndex("w_og")), Qt::Checked, Qt::CheckStateRole);
                if (store)
                    dialog->saveChanges();
                dialog->reject();
            });
            tab.openFarmCoefficients();
            QCOMPARE(posted.count(), store ? 1 : 0);
        }
        // The flag saved on the second pass stays stored after the dialog closes.
        QCOMPARE(herd::loadHerdRow(*f.db, id)->wOg, 1);
    }

    void catalogueIsReadOnlyUntilMaintenanceShortcut()
    {
        Fixture f;
        CoefficientCatalogDialog dialog(*f.db);
        GridModel* model = dialog.grid()->model();
        const int name = model->columnIndex("name");
        // The catalogue starts read-only. The window must be active and the view focused before
        // Shift+Alt+Backspace turns on maintenance mode and makes cells editable.
        QVERIFY(!model->isCellEditable(0, name));
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.grid()->view()->setFocus();
        QTest::keyClick(dialog.grid()->view(), Qt::Key_Backspace, Qt::ShiftModifier | Qt::AltModifier);
        QVERIFY(dialog.maintenanceMode());
        QVERIFY(model->isCellEditable(0, name));
    }
    void catalogueHeaderShowsEveryTitleLevelWhole()
    {
        Fixture f;
        CoefficientCatalogDialog dialog(*f.db);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        DataGrid* grid = dialog.grid();
        const QFontMetrics metrics = grid->view()->horizontalHeader()->fontMetrics();
        GridModel* model = grid->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            const QString field = model->column(column).field;
            if (!grid->isColumnVisible(field))
                continue;
            const QStringList parts = model->column(column).title.split(QLatin1Char('|'));
            int below = 0;
            for (int level = 0; level < parts.size(); ++level) {
                const QRect cell = grid->titleRect(field, level);
                QVERIFY2(cell.top() >= below, qPrintable(field));
                const int needed = metrics
                                       .boundingRect(QRect(0, 0, cell.width() - 6, 10000),
                                                     Qt::AlignCenter | Qt::TextWordWrap, parts[level])
                                       .height();
                QVERIFY2(cell.height() >= needed, qPrintable(field + ": " + parts[level]));
                below = cell.bottom() + 1;
            }
            QVERIFY(below <= grid->view()->horizontalHeader()->height());
        }
        // The two deep-litter columns differ on their third level.
        const QRect production = grid->titleRect("gl_ob_prod_sz", 2);
        const QRect content = grid->titleRect("gl_ob_zaw", 2);
        QVERIFY(production.isValid() && content.isValid());
        QCOMPARE(production.top(), content.top());
        QVERIFY(production.right() < content.left());
        QCOMPARE(grid->titleRect("gl_ob_prod_sz", 1), grid->titleRect("gl_ob_zaw", 1)); // shared "Obornik…"
    }
};

QTEST_MAIN(HerdTabTest)
#include "HerdTabTest.moc"
