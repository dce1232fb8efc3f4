/*
 * Qt Test for DataGrid and its GridModel. init builds a fresh grid with six sample columns and
 * three rows, shows it and waits for it to appear; cleanup deletes it. Tests cover formatting
 * through the model's roles, edits through setData and the commit handler, Enter-key navigation,
 * search filtering with footer sums, frozen columns, and saving and restoring a layout in an ini
 * section named after the grid's object name. The message box is switched to test mode, and the
 * commit test reads the error text back through lastText.
 */
#include "app/Ini.h"
#include "db/Error.h"
#include "support/TestDatabase.h"
#include "ui/MessageBox.h"
#include "ui/grid/DataGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include <stdexcept>

using namespace azotrix;
using namespace azotrix::ui;

namespace {

// Titles with a bar, such as "Uprawa|Nazwa", share an upper header cell;
// twoLevelTitlesMakeATallerHeader relies on this. area shows two decimals, dose shows the default
// decimals, and both are summed in the footer.
QVector<GridColumn> sampleColumns()
{
    GridColumn id = GridColumn::integer("id", "Lp.", 40);
    id.readOnly = true;
    return {
        id,
        GridColumn::text("name", "Uprawa|Nazwa", 150),
        GridColumn::number("area", "Uprawa|Powierzchnia", 80, 2).sum(),
        GridColumn::number("dose", "Dawka N", 70).sum(),
        GridColumn::check("chk_ok", "Zatw."),
        GridColumn::choice("id_soil", "Gleba", {{1, "lekka"}, {2, "średnia"}, {3, "ciężka"}}),
    };
}

// Column indexes used below: 0 id, 1 name, 2 area, 3 dose, 4 chk_ok, 5 id_soil. The footer sums
// start at area 2.5 + 1.25 + 3.0 = 6.75 and dose 120 + 180.5 + 90 = 390.5.
QVector<GridRow> sampleRows()
{
    return {
        {{"id", 1}, {"name", "Pszenica ozima"}, {"area", 2.5}, {"dose", 120.0}, {"chk_ok", 0}, {"id_soil", 2}},
        {{"id", 2}, {"name", "Rzepak"}, {"area", 1.25}, {"dose", 180.5}, {"chk_ok", 1}, {"id_soil", 1}},
        {{"id", 3}, {"name", "Kukurydza"}, {"area", 3.0}, {"dose", 90.0}, {"chk_ok", 0}, {"id_soil", 3}},
    };
}

} // namespace

class DataGridTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Switched on before any grid exists, so that a refused edit's message is recorded for the
        // test.
        MessageBox::setTestMode(true);
        grid = new DataGrid;
        // Used as the ini section name in layoutRoundTripThroughIniSection.
        grid->setObjectName("DBGrid_pn");
        grid->setColumns(sampleColumns());
        grid->setKeyField("id");
        grid->setRows(sampleRows());
        grid->resize(700, 300);
        // Key clicks, visual rectangles and grab need a widget that is really on screen, hence the
        // wait for exposure.
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid));
    }
    void cleanup() { delete grid; }

    // Expected texts are built with QLocale, so the checks hold under any decimal separator. dose
    // has no fixed decimals, so 180.5 shows its one decimal. The read-only id column gets its own
    // background and no editable flag.
    void displaysFormattedValuesAndChoices()
    {
        GridModel* m = grid->model();
        QCOMPARE(m->index(0, 2).data().toString(), QLocale().toString(2.5, 'f', 2));
        QCOMPARE(m->index(1, 3).data().toString(), QStringLiteral("180") + QLocale().decimalPoint() + "5");
        QCOMPARE(m->index(0, 5).data().toString(), QStringLiteral("średnia"));
        QCOMPARE(m->index(1, 4).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(m->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), gridColors::readOnlyCell);
        QVERIFY(!(m->flags(m->index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(m->flags(m->index(0, 4)) & Qt::ItemIsUserCheckable);
    }

    // Date cells accept both an ISO string and a QDate and show them as dd.MM.yyyy. An edit with
    // single-digit day and month is accepted. An impossible date (31 February) is refused and
    // leaves the previous value.
    void datesAndHiddenColumns()
    {
        DataGrid dates;
        dates.setColumns({GridColumn::date("d", "Data"), GridColumn::text("t", "Opis")});
        dates.setRows({{{"d", "2024-03-05"}, {"t", "a"}}, {{"d", QDate(2023, 11, 30)}, {"t", "b"}}});
        GridModel* m = dates.model();
        QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("05.03.2024"));
        QCOMPARE(m->index(1, 0).data().toString(), QStringLiteral("30.11.2023"));
        QVERIFY(m->setData(m->index(0, 0), "1.7.2024", Qt::EditRole));
        QCOMPARE(m->value(0, "d").toDate(), QDate(2024, 7, 1));
        QVERIFY(!m->setData(m->index(0, 0), "31.02.2024", Qt::EditRole));
        QCOMPARE(m->value(0, "d").toDate(), QDate(2024, 7, 1));

        // With dose hidden, Enter from area skips over it and lands on chk_ok.
        grid->setColumnVisible("dose", false);
        QVERIFY(!grid->isColumnVisible("dose"));
        grid->setCurrentRow(0, "area");
        QTest::keyClick(grid->view(), Qt::Key_Return); // skips the hidden column
        QCOMPARE(grid->currentField(), QStringLiteral("chk_ok"));
    }

    void footerSumsFollowEditsAndSearch()
    {
        QCOMPARE(grid->footerText("area"), QLocale().toString(6.75, 'f', 2));
        QCOMPARE(grid->footerText("dose"), QStringLiteral("390") + QLocale().decimalPoint() + "5");
        QCOMPARE(grid->footerText("name"), QString());
        // A decimal comma is accepted on input, so the area sum becomes 2.5 + 1.25 + 4.5 = 8.25.
        QVERIFY(grid->model()->setData(grid->model()->index(2, 2), "4,5", Qt::EditRole));
        QCOMPARE(grid->footerText("area"), QLocale().toString(8.25, 'f', 2));
        grid->setSearchPanelVisible(true);
        grid->searchEdit()->setText("rzep");
        // The search keeps only the Rzepak row. The footer then sums visible rows only (1.25), and
        // the current row moves to it (model row 1).
        QCOMPARE(grid->visibleRowCount(), 1);
        QCOMPARE(grid->footerText("area"), QLocale().toString(1.25, 'f', 2));
        QCOMPARE(grid->currentRow(), 1);
        grid->searchEdit()->clear();
        QCOMPARE(grid->visibleRowCount(), 3);
    }

    void searchIsCaseInsensitiveAndMatchesChoiceText()
    {
        // Matches the shown choice text "ciężka" of the third row despite the different letter
        // case, and makes that row current.
        grid->setSearchText("CIĘŻKA");
        QCOMPARE(grid->visibleRowCount(), 1);
        QCOMPARE(grid->model()->value(grid->currentRow(), "name").toString(), QStringLiteral("Kukurydza"));
    }

    void colourRulesAndBold()
    {
        // The styler is asked for each cell with its field and whole row. Only row 1 has dose
        // above 170 (180.5), and only row 1 has chk_ok set, so both rules hit that row alone.
        grid->model()->setCellStyler([](int, const QString& field, const GridRow& r) {
            CellStyle s;
            if (field == "dose" && r.value("dose").toDouble() > 170) {
                s.foreground = gridColors::limitExceeded;
                s.bold = true;
            }
            if (field == "name" && r.value("chk_ok").toInt() == 1)
                s.background = QColor(255, 255, 200);
            return s;
        });
        GridModel* m = grid->model();
        QCOMPARE(m->index(1, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 99, 71));
        QVERIFY(m->index(1, 3).data(Qt::FontRole).value<QFont>().bold());
        // With no rule matching, no foreground role is returned at all, not a default colour.
        QVERIFY(!m->index(0, 3).data(Qt::ForegroundRole).isValid());
        QCOMPARE(m->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 200));
        QCOMPARE(gridColors::withinTarget, QColor(43, 110, 21));
    }

    void checkAndChoiceEditsReachTheHandler()
    {
        QSignalSpy edited(grid, &DataGrid::cellEdited);
        GridModel* m = grid->model();
        // Ticking the box stores 1 and emits cellEdited once, with the field name as the signal's
        // second argument.
        QVERIFY(m->setData(m->index(0, 4), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(m->value(0, "chk_ok").toInt(), 1);
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.at(0).at(1).toString(), QStringLiteral("chk_ok"));

        // The handler can refuse an edit by returning false or by throwing. A thrown rule error's
        // text reaches the message box.
        m->setCommitHandler([](int, const QString& field, const QVariant& value) {
            if (field == "dose" && value.toDouble() < 0)
                return false;
            if (field == "name" && value.toString().isEmpty())
                throw azotrix::Error::rule("Nazwa nie może być pusta");
            return true;
        });
        // Each refused edit below must leave the stored value as it was.
        QVERIFY(!m->setData(m->index(0, 3), "-5", Qt::EditRole));
        QCOMPARE(m->value(0, "dose").toDouble(), 120.0);
        QVERIFY(!m->setData(m->index(0, 3), "abc", Qt::EditRole));
        QVERIFY(!m->setData(m->index(0, 1), "", Qt::EditRole));
        QCOMPARE(MessageBox::lastText(), QStringLiteral("Nazwa nie może być pusta"));
        QCOMPARE(m->value(0, "name").toString(), QStringLiteral("Pszenica ozima"));
        // A choice edit takes the key (3), and the cell then shows that key's text.
        QVERIFY(m->setData(m->index(0, 5), 3, Qt::EditRole));
        QCOMPARE(m->index(0, 5).data().toString(), QStringLiteral("ciężka"));
        QVERIFY(!m->setData(m->index(0, 0), 99, Qt::EditRole)); // read-only column
    }

    void enterMovesToNextCellAndRow()
    {
        QTableView* view = grid->view();
        grid->setCurrentRow(0, "dose");
        view->setFocus();
        // Enter moves one column to the right. From the last column, id_soil, it wraps to the
        // first column of the next row: dose, chk_ok, id_soil, then row 1 id.
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(grid->currentField(), QStringLiteral("chk_ok"));
        QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(grid->currentRow(), 1);
        QCOMPARE(grid->currentField(), QStringLiteral("id"));

        // Typing into a cell and confirming with Enter stores the value and moves on.
        grid->setCurrentRow(1, "name");
        // F2 opens the inline line editor, which findChild then reaches. QTRY_COMPARE waits
        // because the commit happens through queued event processing.
        QTest::keyClick(view, Qt::Key_F2);
        QLineEdit* editor = view->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText("Rzepak ozimy");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(grid->model()->value(1, "name").toString(), QStringLiteral("Rzepak ozimy"));
        // After the commit the cursor moves on to the next column, as plain navigation does.
        QCOMPARE(grid->currentField(), QStringLiteral("area"));
    }

    void rowsReloadKeepCurrentKey()
    {
        QSignalSpy changed(grid, &DataGrid::currentRowChanged);
        // Changing the current row emits currentRowChanged exactly once.
        grid->setCurrentRow(2);
        QCOMPARE(changed.count(), 1);
        auto rows = sampleRows();
        rows.prepend({{"id", 7}, {"name", "Owies"}});
        // Prepending a row shifts id 3 from row 2 to row 3. The current row follows its key, not
        // its position. The new row leaves its other fields empty.
        grid->setRows(rows);
        QCOMPARE(grid->currentKey().toInt(), 3);
        QCOMPARE(grid->currentRow(), 3);
        // The last row is still id 3, so the current key stays 3.
        grid->moveToLastRow();
        QCOMPARE(grid->currentKey().toInt(), 3);
        QVERIFY(grid->selectKey(7));
        QCOMPARE(grid->currentRow(), 0);
    }

    void wholeRowSelection()
    {
        grid->setRowSelection(true);
        grid->setCurrentRow(1, "name");
        // Whole-row selection selects all six cells of the row, not just the current one.
        QCOMPARE(grid->view()->selectionModel()->selectedIndexes().size(), 6);
    }

    void twoLevelTitlesMakeATallerHeader()
    {
        DataGrid flat;
        flat.setColumns({GridColumn::text("a", "A"), GridColumn::text("b", "B")});
        QHeaderView* tall = grid->view()->horizontalHeader();
        // Two-level titles make the header exactly twice as tall as a grid with single-level
        // titles.
        QCOMPARE(tall->sizeHint().height(), 2 * flat.view()->horizontalHeader()->sizeHint().height());
        // Render the grid to check painting the shared upper cell does not fail.
        QVERIFY(!grid->grab().isNull());
    }

    void frozenColumnsStayFirst()
    {
        grid->setFrozenColumns(2);
        // The frozen columns are drawn by a separate child view named frozenView. It shows columns
        // 0 and 1, and its width is their widths summed, 40 + 150.
        auto* frozen = grid->findChild<QTableView*>("frozenView");
        QVERIFY(frozen && frozen->isVisible());
        QVERIFY(!frozen->isColumnHidden(1));
        QVERIFY(frozen->isColumnHidden(2));
        QCOMPARE(frozen->width(), 40 + 150);
        // A frozen column stays where it is. A column moved into the frozen area is placed right
        // after it, at index 2.
        grid->moveColumn("name", 4);           // a frozen column does not move
        grid->moveColumn("id_soil", 0);        // others stop after the frozen ones
        QCOMPARE(grid->columnOrder(),
                 QStringList({"id", "name", "id_soil", "area", "dose", "chk_ok"}));
    }

    // Twenty columns of 90 px do not fit in 600 px. Placing the cursor on c15 before the grid is
    // shown must still leave the grid scrolled fully to the left.
    void wideGridOpensUnscrolledAndKeepsTheCursorOutOfTheFrozenArea()
    {
        QVector<GridColumn> columns;
        QVector<GridRow> rows(3);
        for (int c = 0; c < 20; ++c) {
            const QString field = QStringLiteral("c%1").arg(c);
            columns << GridColumn::text(field, QStringLiteral("Kolumna %1").arg(c), 90);
            for (int r = 0; r < 3; ++r)
                rows[r].insert(field, QStringLiteral("%1/%2").arg(r).arg(c));
        }
        DataGrid wide;
        wide.setColumns(columns);
        wide.setFrozenColumns(2);
        wide.setRows(rows);
        QVERIFY(wide.setCurrentRow(1, "c15")); // placed before the grid is shown, as screens do
        wide.resize(600, 200);
        wide.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wide));
        QTableView* view = wide.view();
        QCOMPARE(view->horizontalScrollBar()->value(), 0);

        // Moving onto a column that lies beneath the frozen ones brings it out beside them.
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
        // c3 lies beneath the two frozen columns once the view is scrolled to the right end.
        // Selecting it scrolls it out to x = 2 × 90 = 180, beside the frozen area, and the cell
        // fits inside the viewport.
        QVERIFY(wide.setCurrentRow(1, "c3"));
        const QRect cell = view->visualRect(view->currentIndex());
        QCOMPARE(cell.left(), 2 * 90);
        QVERIFY(cell.right() < view->viewport()->width());
    }

    void layoutRoundTripThroughIniSection()
    {
        test::TempDir dir;
        const std::string path = dir.file("Options.ini");
        {
            app::IniFile ini(path);
            // A stale key in the section, which saveLayout must remove.
            ini.setValue("DBGrid_pn", "Stale", "x");
            grid->moveColumn("chk_ok", 1);
            grid->setColumnWidth("name", 222);
            grid->saveLayout(ini);
            // The file is written and the IniFile closed before it is read back below.
            QVERIFY(ini.save());
        }
        app::IniFile ini(path);
        QVERIFY(!ini.has("DBGrid_pn", "Stale")); // old content of the section is removed

        DataGrid other;
        // A different letter case in the object name still finds the section.
        other.setObjectName("dbgrid_PN"); // sections match without regard to case
        other.setColumns(sampleColumns());
        QVERIFY(other.restoreLayout(ini));
        QCOMPARE(other.columnOrder(), grid->columnOrder());
        QCOMPARE(other.columnWidth("name"), 222);

        DataGrid unnamed;
        unnamed.setObjectName("DBGrid_rn");
        unnamed.setColumns(sampleColumns());
        // A grid whose section is absent from the file reports that nothing was restored.
        QVERIFY(!unnamed.restoreLayout(ini));

        // A damaged section changes nothing.
        app::IniFile broken(dir.file("broken.ini"));
        // The order names only two of the six fields, and one width is not a number. restoreLayout
        // must refuse the section and leave the original order and the width of 150.
        broken.setValue("DBGrid_pn", "Columns", "name;id");
        broken.setValue("DBGrid_pn", "Widths", "12;abc");
        DataGrid third;
        third.setObjectName("DBGrid_pn");
        third.setColumns(sampleColumns());
        QVERIFY(!third.restoreLayout(broken));
        QCOMPARE(third.columnOrder().first(), QStringLiteral("id"));
        QCOMPARE(third.columnWidth("name"), 150);
    }

private:
    // Created in init and deleted in cleanup, so each test gets a new grid.
    DataGrid* grid = nullptr;
};

QTEST_MAIN(DataGridTest)
#include "DataGridTest.moc"
