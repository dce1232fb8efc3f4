/*
 * Table model over a vector of QVariantMap rows described by GridColumn entries. data() derives
 * display text from the column kind or its format callback, alignment from the kind, and colours
 * and bold from an optional styler. setData parses typed text for date and numeric columns, drops
 * unchanged values, then commit() runs the commit handler under runGuarded before storing the
 * value and emitting dataChanged and cellEdited. setValue, replaceRow, appendRow and removeRowAt
 * change rows without the handler. Editability combines the model flag, the column flag and an
 * optional per-cell rule.
 */
#include "ui/grid/GridModel.h"

#include "ui/GuardedAction.h"

#include <QApplication>
#include <QDate>
#include <QFont>

#include <exception>

namespace azotrix::ui {

namespace {
// Invalid or null values never compare equal, not even to each other. Two values that both convert
// to double compare numerically, so the text "2.50" equals the number 2.5. Anything else is
// compared as text.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid() || a.isNull() || b.isNull())
        return false;
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    if (okA && okB)
        return x == y;
    return a.toString() == b.toString();
}
} // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::setColumns(QVector<GridColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    endResetModel();
}

// Case-insensitive; the first matching column wins.
int GridModel::columnIndex(const QString& field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void GridModel::setRows(QVector<GridRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QVariant GridModel::value(int row, const QString& field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows[row].value(field);
}

void GridModel::setValue(int row, const QString& field, const QVariant& value)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].insert(field, value);
    const int column = columnIndex(field);
    // A field without its own column may still feed the styler or the editable rule, so the whole
    // row is signalled.
    if (column >= 0)
        emit dataChanged(index(row, column), index(row, column));
    else
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void GridModel::replaceRow(int row, const GridRow& data)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row] = data;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void GridModel::appendRow(const GridRow& data)
{
    beginInsertRows({}, m_rows.size(), m_rows.size());
    m_rows.push_back(data);
    endInsertRows();
}

void GridModel::removeRowAt(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

// Checks run in order: model read-only, column range, column read-only, then the per-cell rule.
// Without a rule, or for a row out of range, the cell counts as editable.
bool GridModel::isCellEditable(int row, int column) const
{
    if (m_readOnly || column < 0 || column >= m_columns.size() || m_columns[column].readOnly)
        return false;
    if (m_editable && row >= 0 && row < m_rows.size())
        return m_editable(row, m_columns[column].field, m_rows[row]);
    return true;
}

QVector<GridChoice> GridModel::choicesFor(int row, int column) const
{
    const GridColumn& c = m_columns.at(column);
    // A row of -1, the default of displayText, always falls back to the static list.
    if (c.choicesForRow && row >= 0)
        return c.choicesForRow(row);
    return c.choices;
}

QString GridModel::displayText(int column, const QVariant& value, int row) const
{
    const GridColumn& c = m_columns.at(column);
    // A format callback sees every value, null ones included; only without it do null values show
    // as empty text.
    if (c.format)
        return c.format(value);
    if (!value.isValid() || value.isNull())
        return {};
    switch (c.kind) {
    case GridColumn::Kind::Check:
        // Check cells show no text; their state comes through CheckStateRole.
        return {};
    case GridColumn::Kind::Number: {
        if (value.typeId() == QMetaType::QString) {
            const auto parsed = parseGridNumber(value.toString());
            // Text that parses as a number is reformatted with the column's decimals; other text
            // is shown as it is.
            return parsed ? formatGridNumber(*parsed, c.decimals) : value.toString();
        }
        return formatGridNumber(value.toDouble(), c.decimals);
    }
    case GridColumn::Kind::Integer:
        return QString::number(value.toLongLong());
    case GridColumn::Kind::Choice:
        // Shows the text of the first choice whose value matches by sameValue; an unmatched value
        // is shown raw.
        for (const GridChoice& choice : choicesFor(row, column))
            if (sameValue(choice.value, value))
                return choice.text;
        return value.toString();
    case GridColumn::Kind::Date: {
        QDate date = value.typeId() == QMetaType::QDate ? value.toDate()
                                                       : QDate::fromString(value.toString().left(10), Qt::ISODate);
        return date.isValid() ? date.toString(kDateFormat) : value.toString();
    }
    case GridColumn::Kind::Text:
        break;
    }
    return value.toString();
}

// Flat table: any valid parent has no children.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const GridColumn& c = m_columns[index.column()];
    const GridRow& row = m_rows[index.row()];
    const QVariant value = row.value(c.field);
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.column(), value, index.row());
    case Qt::EditRole:
        return value;
    case Qt::CheckStateRole:
        if (c.kind == GridColumn::Kind::Check)
            return value.toInt() != 0 ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (c.kind == GridColumn::Kind::Number || c.kind == GridColumn::Kind::Integer)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (c.kind == GridColumn::Kind::Check)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
    case Qt::FontRole: {
        CellStyle style;
        if (m_styler)
            style = m_styler(index.row(), c.field, row);
        if (role == Qt::ForegroundRole)
            return style.foreground.isValid() ? QVariant(style.foreground) : QVariant();
        if (role == Qt::BackgroundRole) {
            // A styler background wins; otherwise non-editable cells are greyed only while the
            // model as a whole is editable.
            if (style.background.isValid())
                return style.background;
            if (!m_readOnly && !isCellEditable(index.row(), index.column()))
                return gridColors::readOnlyCell;
            return {};
        }
        if (style.bold) {
            QFont font = QApplication::font();
            font.setBold(true);
            return font;
        }
        return {};
    }
    default:
        return {};
    }
}

bool GridModel::commit(int row, int column, const QVariant& value)
{
    const QString field = m_columns[column].field;
    // If the handler throws, runGuarded reports it; a throw or a false result refuses the edit and
    // nothing is stored.
    if (m_commit) {
        bool accepted = false;
        if (!runGuarded(QApplication::activeWindow(), [&] { accepted = m_commit(row, field, value); }) || !accepted)
            return false;
    }
    if (row >= m_rows.size())
        return false; // the handler reloaded the rows
    m_rows[row].insert(field, value);
    emit dataChanged(index(row, column), index(row, column));
    // Emitted only after the value is stored and dataChanged has been sent.
    emit cellEdited(row, field, value);
    return true;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !isCellEditable(index.row(), index.column()))
        return false;
    const GridColumn& c = m_columns[index.column()];
    if (role == Qt::CheckStateRole && c.kind == GridColumn::Kind::Check) {
        // The check state arrives as Qt::Checked or Qt::Unchecked and is stored as 1 or 0.
        const bool checked = value.toInt() == Qt::Checked;
        return commit(index.row(), index.column(), checked ? 1 : 0);
    }
    if (role != Qt::EditRole)
        return false;
    QVariant stored = value;
    if (c.kind == GridColumn::Kind::Date && value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        // Tries day.month.year with one- or two-digit day and month first, then ISO form. Empty
        // text clears the cell, and unparsable text refuses the edit.
        QDate date = QDate::fromString(text, QStringLiteral("d.M.yyyy"));
        if (!date.isValid())
            date = QDate::fromString(text, Qt::ISODate);
        if (!text.isEmpty() && !date.isValid())
            return false;
        stored = text.isEmpty() ? QVariant() : QVariant(date);
    }
    // Only text input is parsed; values of other types are stored as they come. An Integer column
    // truncates the parsed number, so 3.7 becomes 3.
    if (c.kind == GridColumn::Kind::Number || c.kind == GridColumn::Kind::Integer) {
        if (value.typeId() == QMetaType::QString) {
            if (value.toString().trimmed().isEmpty()) {
                stored = QVariant();
            } else {
                const auto parsed = parseGridNumber(value.toString());
                if (!parsed)
                    return false;
                stored = c.kind == GridColumn::Kind::Integer ? QVariant(qlonglong(*parsed)) : QVariant(*parsed);
            }
        }
    }
    // An unchanged value succeeds without calling the handler. Since null never matches, clearing
    // an already empty cell still commits.
    if (sameValue(stored, m_rows[index.row()].value(c.field)))
        return true;
    return commit(index.row(), index.column(), stored);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The title is returned whole, including any "|" level separators.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isCellEditable(index.row(), index.column())) {
        // Check columns become user-checkable rather than editable, so toggling them takes the
        // CheckStateRole branch of setData.
        if (m_columns[index.column()].kind == GridColumn::Kind::Check)
            f |= Qt::ItemIsUserCheckable;
        else
            f |= Qt::ItemIsEditable;
    }
    return f;
}

} // namespace azotrix::ui
