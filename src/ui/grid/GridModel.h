#pragma once

#include "ui/LocalNumbers.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

namespace azotrix::ui {

// Colours shared by every grid of the program.
namespace gridColors {
inline const QColor limitExceeded{255, 99, 71}; // a value beyond its limit (shown bold)
inline const QColor withinTarget{43, 110, 21};  // a percentage between 95 and 105 % (shown bold)
inline const QColor readOnlyCell{235, 235, 235};
} // namespace gridColors

// One entry of a drop-down column: the stored value and the text shown for it.
struct GridChoice {
    QVariant value;
    QString text;
};

// How one cell is drawn; an invalid colour keeps the grid's default.
struct CellStyle {
    QColor foreground;
    QColor background;
    bool bold = false;
};

struct GridColumn {
    enum class Kind { Text, Number, Integer, Check, Choice, Date };
    enum class Footer { None, Sum, Count };

    QString field;          // key of the value in the row map; also the column's name in saved layouts
    QString title;          // caption; "Upper|Lower" gives a two-level title
    Kind kind = Kind::Text;
    int width = 80;
    bool readOnly = false;  // read-only cells are drawn on grey
    bool hidden = false;
    int decimals = -1;      // Number: fixed places; -1 = at most two, trailing zeros dropped ("0.##")
    Footer footer = Footer::None;
    QVector<GridChoice> choices;                                  // Choice columns
    std::function<QVector<GridChoice>(int row)> choicesForRow;   // Choice columns whose list depends on the row
    std::function<QString(const QVariant&)> format;              // optional own display text

    static GridColumn text(QString field, QString title, int width = 100)
    {
        GridColumn c;
        c.field = std::move(field);
        c.title = std::move(title);
        c.width = width;
        return c;
    }
    static GridColumn number(QString field, QString title, int width = 70, int decimals = -1)
    {
        GridColumn c = text(std::move(field), std::move(title), width);
        c.kind = Kind::Number;
        c.decimals = decimals;
        return c;
    }
    static GridColumn integer(QString field, QString title, int width = 60)
    {
        GridColumn c = text(std::move(field), std::move(title), width);
        c.kind = Kind::Integer;
        return c;
    }
    // Dates shown as dd.mm.yyyy; values may be QDate or "yyyy-mm-dd" text.
    static GridColumn date(QString field, QString title, int width = 80)
    {
        GridColumn c = text(std::move(field), std::move(title), width);
        c.kind = Kind::Date;
        return c;
    }
    static GridColumn check(QString field, QString title, int width = 50)
    {
        GridColumn c = text(std::move(field), std::move(title), width);
        c.kind = Kind::Check;
        return c;
    }
    static GridColumn choice(QString field, QString title, QVector<GridChoice> choices, int width = 120)
    {
        GridColumn c = text(std::move(field), std::move(title), width);
        c.kind = Kind::Choice;
        c.choices = std::move(choices);
        return c;
    }
    GridColumn& readOnlyColumn(bool on = true) { readOnly = on; return *this; }
    GridColumn& sum() { footer = Footer::Sum; return *this; }
    GridColumn& hiddenColumn(bool on = true) { hidden = on; return *this; }
};

// A plain row: field name -> value. Logic functions return structs; screens turn them into rows.
using GridRow = QVariantMap;

// Table model over plain rows. Holds no SQL: the screen fills it from logic functions and writes
// edits back through `setCommitHandler` or the `cellEdited` signal.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using CellStyler = std::function<CellStyle(int row, const QString& field, const GridRow& data)>;
    using EditableRule = std::function<bool(int row, const QString& field, const GridRow& data)>;
    // Called before an edited value is stored. Return false to refuse it. An exception is shown in a
    // message box and refuses the value.
    using CommitHandler = std::function<bool(int row, const QString& field, const QVariant& value)>;

    explicit GridModel(QObject* parent = nullptr);

    void setColumns(QVector<GridColumn> columns);
    const QVector<GridColumn>& columns() const { return m_columns; }
    const GridColumn& column(int index) const { return m_columns.at(index); }
    int columnIndex(const QString& field) const; // -1 when absent

    void setRows(QVector<GridRow> rows);
    const QVector<GridRow>& rows() const { return m_rows; }
    const GridRow& row(int row) const { return m_rows.at(row); }
    QVariant value(int row, const QString& field) const;
    // Changes a stored value without calling the commit handler (for values recomputed by logic).
    void setValue(int row, const QString& field, const QVariant& value);
    void replaceRow(int row, const GridRow& data);
    void appendRow(const GridRow& data);
    void removeRowAt(int row);

    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    void setCellStyler(CellStyler styler) { m_styler = std::move(styler); }
    void setEditableRule(EditableRule rule) { m_editable = std::move(rule); }
    void setCommitHandler(CommitHandler handler) { m_commit = std::move(handler); }
    bool isCellEditable(int row, int column) const;

    // The text shown for a value in the given column.
    QString displayText(int column, const QVariant& value, int row = -1) const;
    QVector<GridChoice> choicesFor(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A value typed, ticked or chosen by the user has been stored in the row.
    void cellEdited(int row, const QString& field, const QVariant& value);

private:
    bool commit(int row, int column, const QVariant& value);

    QVector<GridColumn> m_columns;
    QVector<GridRow> m_rows;
    bool m_readOnly = false;
    CellStyler m_styler;
    EditableRule m_editable;
    CommitHandler m_commit;
};

// The program's date form.
inline const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

} // namespace azotrix::ui
