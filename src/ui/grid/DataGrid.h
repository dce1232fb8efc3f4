#pragma once

#include "ui/grid/GridModel.h"

#include <QTableView>
#include <QWidget>

class QLineEdit;
class QLabel;
class QSortFilterProxyModel;

namespace azotrix::app {
class IniFile;
}

namespace azotrix::ui {

class GridFooter;
class GridTableView;

// The grid every screen of the program uses.
//
// Features: column titles of several levels ("Upper|Lower", "Upper|Middle|Lower": neighbouring columns
// with the same leading parts share one cell; the header grows until every title fits), a footer row with sums, frozen leading columns, a search panel that filters the rows
// as the user types, per-cell colours (GridModel::setCellStyler, gridColors), read-only cells on grey,
// check-box and drop-down columns, Enter moving to the next cell (and to the next row after the last
// column), whole-row selection, and column order and widths saved to / restored from the Options.ini
// section named after the grid's objectName.
//
// Rows are plain maps (field -> value) built by the screen from what logic functions return; the grid
// never talks to the database. Row numbers in this API are rows of the model (the full row list), not
// of the filtered view.
//
// Usage:
//     auto* grid = new DataGrid(this);
//     grid->setObjectName("DBGrid_pn");                      // = its Options.ini section
//     grid->setColumns({
//         GridColumn::integer("id", "Lp.").readOnlyColumn(),
//         GridColumn::text("name", "Uprawa|Nazwa", 160),
//         GridColumn::number("area", "Uprawa|Powierzchnia [ha]", 80, 2).sum(),
//         GridColumn::check("chk_ok", "Zatw."),
//         GridColumn::choice("id_soil", "Gleba", {{1, "lekka"}, {2, "średnia"}}),
//     });
//     grid->setKeyField("id");
//     grid->setFrozenColumns(2);
//     grid->model()->setCellStyler([](int, const QString& field, const GridRow& r) {
//         CellStyle s;
//         if (field == "area" && r.value("area").toDouble() > 170) {
//             s.foreground = gridColors::limitExceeded;
//             s.bold = true;
//         }
//         return s;
//     });
//     grid->model()->setCommitHandler([&](int row, const QString& field, const QVariant& v) {
//         plan::setParcelValue(db, grid->model()->value(row, "id").toLongLong(), field.toStdString(), ...);
//         return true;                                        // false or a throw refuses the value
//     });
//     grid->setRows(rowsFromLogic);                          // keeps the current row by key when it can
//     connect(grid, &DataGrid::currentRowChanged, this, [&](int row) { ... });
//
// A title group ("Upper|...") should lie wholly inside or wholly outside the frozen columns.
//
// The main window calls restoreLayout / saveLayout with the Options.ini beside the executable.
class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    GridModel* model() const { return m_model; }
    QTableView* view() const;
    QLineEdit* searchEdit() const { return m_searchEdit; }

    void setColumns(QVector<GridColumn> columns);
    // Replaces all rows. With a key field set, the row with the same key stays current.
    void setRows(QVector<GridRow> rows);
    int rowCount() const { return m_model->rowCount(); }
    // Rows shown after the search filter.
    int visibleRowCount() const;

    void setKeyField(const QString& field) { m_keyField = field; }
    const QString& keyField() const { return m_keyField; }

    void setReadOnly(bool readOnly);
    void setRowSelection(bool wholeRows);
    void setFrozenColumns(int count);
    int frozenColumns() const { return m_frozen; }
    void setFooterVisible(bool visible);
    bool isFooterVisible() const;
    // Lines of text the header has at least (default 1); each title level grows as far as its titles,
    // wrapped into their cells' widths, need.
    void setTitleLines(int lines);

    void setSearchPanelVisible(bool visible);
    bool isSearchPanelVisible() const;
    void setSearchPlaceholder(const QString& text);
    void setSearchText(const QString& text);

    // The model row under the cursor, -1 for none.
    int currentRow() const;
    QString currentField() const;
    GridRow currentRowData() const;
    QVariant currentKey() const;
    // Moves the cursor; false when the row is not shown (filtered out) or absent.
    bool setCurrentRow(int row, const QString& field = {});
    bool selectKey(const QVariant& key);
    void moveToLastRow();

    // Where part `level` (0 = top) of a column's title is drawn in the header; empty when the title has
    // fewer parts.
    QRect titleRect(const QString& field, int level) const;

    // The text of the footer cell of a column ("" when it has none).
    QString footerText(const QString& field) const;
    void setFooterText(const QString& field, const QString& text);
    // Recomputes sums after values changed behind the model's back.
    void refreshFooter();

    // Column layout: fields in visual order, widths by field.
    QStringList columnOrder() const;
    int columnWidth(const QString& field) const;
    void setColumnWidth(const QString& field, int width);
    void setColumnVisible(const QString& field, bool visible);
    bool isColumnVisible(const QString& field) const;
    // Moves a column to a visual position (frozen columns stay first).
    void moveColumn(const QString& field, int visualIndex);

    // Writes column order and widths into section objectName(), removing its old content first.
    void saveLayout(app::IniFile& ini) const;
    // Restores them from section objectName(); false (and nothing changed) when the section holds no
    // layout of this grid.
    bool restoreLayout(const app::IniFile& ini);

signals:
    void currentRowChanged(int row);
    void cellEdited(int row, const QString& field, const QVariant& value);
    void cellClicked(int row, const QString& field);
    void cellDoubleClicked(int row, const QString& field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class GridFooter;
    friend class GridTableView;
    void updateFrozenGeometry();
    void refreshHeaderHeight();
    void applyFrozenColumns();
    void applyColumnDefaults();
    void emitCurrentIfChanged();
    int sourceRow(const QModelIndex& proxyIndex) const;
    QModelIndex proxyIndex(int row, int column) const;
    void moveToNextCell();
    QString computeFooter(int column) const;

    GridModel* m_model;
    QSortFilterProxyModel* m_proxy;
    GridTableView* m_view;
    GridTableView* m_frozenView;
    GridFooter* m_footer;
    QWidget* m_searchPanel;
    QLineEdit* m_searchEdit;
    QString m_keyField;
    QMap<QString, QString> m_footerTexts;
    int m_frozen = 0;
    int m_lastRow = -2;
    QVariant m_lastKey;
    int m_titleLines = 1;
    bool m_rowSelection = false;
};

} // namespace azotrix::ui
