/*
 * Shows the current farm's herd rows for its year in a grid. Each fertilizer stream in kStreams
 * gets one "Używać" check column and one "Wsp" number column. The constructor loads the herd
 * entries and installs three model callbacks: an editable rule and a cell styler, both keyed on
 * the row's animal type, and a commit handler that writes the flag into the entry, records the row
 * index in m_dirty and enables the save button. After each edit, the cellEdited handler rebuilds
 * the whole row from m_entries with rowMap, so the shown coefficient follows the new flag.
 * saveChanges writes only the dirty rows, inside one transaction.
 */
#include "ui/herd/FarmCoefficientsDialog.h"

#include "db/Error.h"
#include "herd/ManureProduction.h"
#include "ui/CurrentFarm.h"
#include "ui/GuardedAction.h"
#include "ui/MessageBox.h"
#include "ui/grid/DataGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace azotrix::ui {
namespace {

// One stream's grid columns: the row's flag column name, the computed coefficient column name, the
// header group title and the background tint. It also holds the herd field that applyEdit receives
// when the flag changes.
struct StreamColumns {
    herd::Stream stream;
    herd::HerdField flagField;
    const char* flag;  // row flag column
    const char* shown; // "Wsp" column
    const char* title;
    QColor colour;
};

const StreamColumns kStreams[] = {
    {herd::Stream::DeepLitterManure, herd::HerdField::WOg, "w_og", "wsp_og", "Obornik z głębokiej ściółki",
     QColor(213, 230, 249)},
    {herd::Stream::ShallowLitterManure, herd::HerdField::WOp, "w_op", "wsp_op", "Obornik z płytkiej ściółki",
     QColor(255, 213, 213)},
    {herd::Stream::LiquidManure, herd::HerdField::WOpg, "w_opg", "wsp_opg", "Gnojówka", QColor(255, 255, 221)},
    {herd::Stream::Litterless, herd::HerdField::WBz, "w_bz", "wsp_bz", "Gnojowica/pomiot/odchody",
     QColor(204, 255, 217)},
    {herd::Stream::OpenSystem, herd::HerdField::WSo, "w_so", "wsp_so", "Odchody (obornik / pomiot)",
     QColor(243, 232, 255)},
};

// Maps either of a stream's two column names to its kStreams entry. Any other field (id, group,
// type, war_kon) gives nullptr, and the callbacks use that to leave those columns alone.
const StreamColumns* streamOf(const QString& field)
{
    for (const auto& s : kStreams)
        if (field == QLatin1String(s.flag) || field == QLatin1String(s.shown))
            return &s;
    return nullptr;
}

} // namespace

FarmCoefficientsDialog::FarmCoefficientsDialog(db::Database& db, CurrentFarm& farm, QWidget* parent)
    : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Współczynniki obniżające dawki azotu  (ustawienia gospodarstwa)"));
    setObjectName(QStringLiteral("TCoefKoncN"));
    resize(1000, 500);
    auto* layout = new QVBoxLayout(this);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid_coef_konc"));
    layout->addWidget(m_grid, 1);

    QVector<GridColumn> columns = {
        GridColumn::text(QStringLiteral("group_shown"), QStringLiteral("Grup zwierząt"), 130),
        GridColumn::text(QStringLiteral("type_name"), QStringLiteral("Rodzaj zwierząt"), 220),
        GridColumn::number(QStringLiteral("war_kon"),
                           QStringLiteral("Zastosowany współczynnik koncentracji azotu|Współcz. odliczenia"), 90),
    };
    // Both columns of a stream share the stream title before '|', which forms the upper header
    // line of the two set by setTitleLines(2).
    for (const auto& s : kStreams) {
        const QString title = QString::fromUtf8(s.title) + QLatin1Char('|');
        columns.push_back(GridColumn::check(QString::fromLatin1(s.flag), title + QStringLiteral("Używać")));
        columns.push_back(GridColumn::number(QString::fromLatin1(s.shown), title + QStringLiteral("Wsp")));
    }
    m_grid->setColumns(columns);
    m_grid->setKeyField(QStringLiteral("id"));
    m_grid->setTitleLines(2);

    // Without a valid farm context no rows load, so m_entries stays empty and the grid below
    // becomes read only.
    if (farm.context().valid())
        for (auto& entry : herd::loadHerd(db, farm.farmId(), farm.yearId()))
            m_entries.push_back(std::move(entry));
    // Editing is allowed for the whole window only when the first entry has a known type. An empty
    // herd gives a read-only grid.
    m_editable = !m_entries.isEmpty() && m_entries.front().type.has_value();
    m_grid->setReadOnly(!m_editable);

    GridModel* model = m_grid->model();
    // Only a stream's flag cell can be edited, and only when the row's type has a nonzero warKon
    // and the type's own flag for that stream is nonzero. The "Wsp" cells and all other columns
    // stay read only, and rows beyond m_entries are refused.
    model->setEditableRule([this](int row, const QString& field, const GridRow&) {
        const StreamColumns* s = streamOf(field);
        if (!m_editable || !s || field != QLatin1String(s->flag) || row >= m_entries.size())
            return false;
        const auto& type = m_entries[row].type;
        return type && type->warKon != 0 && herd::typeFlag(*type, s->stream) != 0;
    });
    // Stream columns take the stream's tint. A flag cell that the editable rule would refuse gets
    // the read-only colour, and a "Wsp" value turns red when the row's flag for that stream is
    // set.
    model->setCellStyler([this](int row, const QString& field, const GridRow& data) {
        CellStyle style;
        const StreamColumns* s = streamOf(field);
        if (!s || row >= m_entries.size())
            return style;
        style.background = s->colour;
        const auto& type = m_entries[row].type;
        if (field == QLatin1String(s->flag)) {
            if (!type || type->warKon == 0 || herd::typeFlag(*type, s->stream) == 0)
                style.background = gridColors::readOnlyCell;
        } else if (data.value(QString::fromLatin1(s->flag)).toInt() != 0) {
            style.foreground = Qt::red;
        }
        return style;
    });
    model->setCommitHandler([this](int row, const QString& field, const QVariant& value) {
        const StreamColumns* s = streamOf(field);
        if (!s || row >= m_entries.size() || !m_entries[row].type)
            return false;
        herd::HerdEntry& entry = m_entries[row];
        herd::applyEdit(entry.row, s->flagField, value.toDouble(), &*entry.type, false);
        m_dirty.insert(row);
        m_saveButton->setEnabled(true);
        return true;
    });
    // Rebuilding the row from rowMap updates the "Wsp" value, which depends on the flag just
    // changed.
    connect(model, &GridModel::cellEdited, this, [this](int row, const QString&, const QVariant&) {
        m_grid->model()->replaceRow(row, rowMap(row));
    });

    auto* buttons = new QHBoxLayout;
    m_saveButton = new QPushButton(QStringLiteral("Zapisz zmiany"), this);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setEnabled(false);
    buttons->addWidget(m_saveButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveChanges(); });

    QVector<GridRow> rows;
    for (int i = 0; i < m_entries.size(); ++i)
        rows.push_back(rowMap(i));
    m_grid->setRows(rows);
}

// Builds the grid row for m_entries[index], keyed by the stored row id. The group name appears
// only on the first of consecutive rows with the same group id: groups A, A, B show "A", "", "B".
// Values taken from the type stay invalid when the entry has no type.
QVariantMap FarmCoefficientsDialog::rowMap(int index) const
{
    const herd::HerdEntry& e = m_entries.at(index);
    QVariantMap m;
    m.insert(QStringLiteral("id"), qlonglong(e.row.id));
    const QString group = e.type ? QString::fromStdString(e.type->groupName) : QString();
    const bool sameAsAbove = index > 0 && e.type && m_entries.at(index - 1).type
                             && m_entries.at(index - 1).type->groupId == e.type->groupId;
    m.insert(QStringLiteral("group_shown"), sameAsAbove ? QString() : group);
    m.insert(QStringLiteral("type_name"), e.type ? QString::fromStdString(e.type->name) : QString());
    m.insert(QStringLiteral("war_kon"), e.type ? QVariant(e.type->warKon) : QVariant());
    for (const auto& s : kStreams) {
        m.insert(QString::fromLatin1(s.flag), herd::rowFlag(e.row, s.stream));
        m.insert(QString::fromLatin1(s.shown),
                 e.type ? QVariant(herd::shownCoefficient(e.row, *e.type, s.stream)) : QVariant());
    }
    return m;
}

// With nothing dirty, this only disables the button and reports success. If the guarded save
// fails, m_dirty is kept so the user can retry, and false is returned.
bool FarmCoefficientsDialog::saveChanges()
{
    if (m_dirty.isEmpty()) {
        m_saveButton->setEnabled(false);
        return true;
    }
    if (!runGuarded(this, [&] {
        db::Transaction transaction(m_db);
        for (int index : m_dirty)
            herd::saveHerdRow(m_db, m_entries[index].row);
        transaction.commit();
    }))
        return false;
    // m_savedRows is never reset, so the caller can tell that rows were stored even after several
    // saves.
    m_dirty.clear();
    m_savedRows = true;
    m_saveButton->setEnabled(false);
    return true;
}

} // namespace azotrix::ui
