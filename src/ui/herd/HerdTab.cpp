/*
 * Herd turnover tab for the current farm and year. It shows a grid over m_entries in which only
 * the animal type and the four housing-system columns can be edited, plus toolbar actions for the
 * row form, the coefficient dialogs, import, printing and the previous-year load. Grid edits go
 * through commitEdit into m_entries and add the row index to m_dirty; saveChanges writes all dirty
 * rows in one transaction and emits herdChanged. Dirty rows are saved before leaving a row, before
 * opening a form or a dialog, and before a farm change, while reload rebuilds everything from the
 * database. A viewport event filter lets the user drag a row's average stock onto a housing cell,
 * which is saved at once.
 */
#include "ui/herd/HerdTab.h"

#include "db/Error.h"
#include "db/Numbers.h"
#include "herd/ManureProduction.h"
#include "ui/CurrentFarm.h"
#include "ui/GuardedAction.h"
#include "ui/Icons.h"
#include "ui/MessageBox.h"
#include "ui/reports/ReportActions.h"
#include "ui/grid/DataGrid.h"
#include "ui/herd/CoefficientCatalogDialog.h"
#include "ui/herd/FarmCoefficientsDialog.h"
#include "ui/herd/HerdRowForm.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace azotrix::ui {
namespace {

// MIME format used only by this tab's drag of an average-stock value. Drag events are accepted
// only when they carry it and come from this grid's view.
const char* const kDragMime = "application/x-azotrix-average-stock";

// Empty optionals become invalid variants, so the grid shows blank cells instead of 0.
QVariant opt(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }
QVariant opt(const std::optional<std::int64_t>& v) { return v ? QVariant(qlonglong(*v)) : QVariant(); }

// Ties a housing grid column to the housing system checked against the type and to the HerdField
// that applyEdit writes.
struct HousingColumn {
    const char* field;
    herd::Housing housing;
    herd::HerdField edit;
};
const HousingColumn kHousingColumns[] = {
    {"gl_ob_col_sr", herd::Housing::DeepLitter, herd::HerdField::GlObColSr},
    {"pl_ob_col_sr", herd::Housing::ShallowLitter, herd::HerdField::PlObColSr},
    {"bz_col_sr", herd::Housing::Litterless, herd::HerdField::BzColSr},
    {"so_col_sr", herd::Housing::OpenSystem, herd::HerdField::SoColSr},
};

// Returns nullptr for any non-housing column. The editable rule, styler, commit handler and drop
// use this to limit themselves to the four housing columns.
const HousingColumn* housingColumn(const QString& field)
{
    for (const auto& column : kHousingColumns)
        if (field == QLatin1String(column.field))
            return &column;
    return nullptr;
}

} // namespace

HerdTab::HerdTab(db::Database& db, CurrentFarm& farm, QWidget* parent) : QWidget(parent), m_db(db), m_farm(farm)
{
    setObjectName(QStringLiteral("herdTab"));
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("herdToolBar"));
    styleToolBar(toolbar);
    layout->addWidget(toolbar);

    m_saveButton = new QPushButton(icon(Icon::Save), QStringLiteral("Zapisz zmiany"), this);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setEnabled(false);
    toolbar->addWidget(m_saveButton);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveChanges(); });

    auto* add = toolButton(this, QStringLiteral("addButton"), QStringLiteral("Dodaj"), Icon::Add);
    auto* remove = toolButton(this, QStringLiteral("deleteButton"), QStringLiteral("Usunąć"), Icon::Delete);
    auto* load = toolButton(this, QStringLiteral("loadPreviousYearButton"), QStringLiteral("Z archiwum"),
                            Icon::PreviousYear, QStringLiteral("Pobierz z archiwum (obrót stada poprzedniego roku)"));
    auto* import = toolButton(this, QStringLiteral("importCsvButton"), QStringLiteral("Z pliku CSV"), Icon::ImportFile,
                              QStringLiteral("Ładowanie z pliku CSV"));
    auto* catalogue = toolButton(this, QStringLiteral("catalogueButton"), QStringLiteral("Katalog"), Icon::Catalogue,
                                 QStringLiteral("Katalog współczynników do obliczania nawozów naturalnych"));
    m_printButton = toolButton(this, QStringLiteral("printButton"), QStringLiteral("Drukuj"), Icon::Print,
                               QStringLiteral("Drukowanie raportu PRODUKCJA ZWIERZĘCA"));
    auto* coefficients = toolButton(this, QStringLiteral("farmCoefficientsButton"), QStringLiteral("Stężenie azotu"),
                                    Icon::Coefficients,
                                    QStringLiteral("Przewodnik po stosowaniu stężenia azotu według klienta"));
    // Prints for the current row's stored id, or for id 0 when no row is current.
    connect(m_printButton, &QToolButton::clicked, this, [this] {
        const int row = m_grid->currentRow();
        const std::int64_t id = row >= 0 && row < m_entries.size() ? m_entries[row].row.id : 0;
        printReportForHerdRow(this, m_db, id);
    });
    for (QToolButton* button : {add, remove, load, import, catalogue, m_printButton, coefficients})
        toolbar->addWidget(button);
    toolbar->addSeparator();

    // Record navigator: first, prior, next, last, edit, post, cancel, refresh.
    struct NavigatorButton {
        const char* name;
        const char* tip;
        Icon icon;
    };
    const NavigatorButton navigator[] = {
        {"firstButton", "Pierwszy", Icon::First},        {"priorButton", "Poprzedni", Icon::Previous},
        {"nextButton", "Następny", Icon::Next},          {"lastButton", "Ostatni", Icon::Last},
        {"editButton", "Edytuj", Icon::Properties},      {"postButton", "Zapisz", Icon::Confirm},
        {"cancelButton", "Anuluj", Icon::Cancel},        {"refreshButton", "Odśwież", Icon::Refresh},
    };
    // The index i selects the action in the switch below, so the order of the navigator array must
    // match the cases. Prior clamps at row 0 and next at the last row.
    for (int i = 0; i < 8; ++i) {
        auto* button = navigatorButton(this, QString::fromLatin1(navigator[i].name),
                                       QString::fromUtf8(navigator[i].tip), navigator[i].icon);
        toolbar->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, i] {
            const int rows = m_grid->rowCount();
            const int current = m_grid->currentRow();
            switch (i) {
            case 0: m_grid->setCurrentRow(0); break;
            case 1: m_grid->setCurrentRow(std::max(0, current - 1)); break;
            case 2: m_grid->setCurrentRow(std::min(rows - 1, current + 1)); break;
            case 3: m_grid->moveToLastRow(); break;
            case 4: editRow(current); break;
            case 5: saveChanges(); break;
            // Cases 6 and 7, cancel and refresh, both land here.
            default: reload(); break; // cancel drops unsaved edits; refresh rereads
            }
        });
    }
    connect(add, &QToolButton::clicked, this, &HerdTab::addRow);
    connect(remove, &QToolButton::clicked, this, &HerdTab::deleteCurrentRow);
    connect(load, &QToolButton::clicked, this, &HerdTab::loadFromPreviousYear);
    connect(import, &QToolButton::clicked, this, &HerdTab::importRequested);
    connect(catalogue, &QToolButton::clicked, this, &HerdTab::openCatalogue);
    connect(coefficients, &QToolButton::clicked, this, &HerdTab::openFarmCoefficients);

    buildGrid();
    layout->addWidget(m_grid, 1);
    // Edited rows belong to the farm they were loaded for; store them before following the new farm.
    connect(&m_farm, &CurrentFarm::changed, this, [this] {
        saveChanges();
        reload();
    });
    reload();
}

// If loading the types fails, m_types keeps its previous content, and the type column offers only
// those choices.
void HerdTab::buildGrid()
{
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid_obrot_stada"));
    runGuarded(this, [&] { m_types = herd::loadAnimalTypes(m_db, herd::TypeOrder::ByName); },
               QStringLiteral("Nie udało się wczytać rodzajów zwierząt."));
    QVector<GridChoice> typeChoices;
    for (const auto& type : m_types)
        typeChoices.push_back({QVariant(qlonglong(type.id)), QString::fromStdString(type.name)});
    const QString housing = QStringLiteral("SYSTEM UTRZYMANIA liczba w szt. st. średniorocznego|");
    QVector<GridColumn> columns = {
        GridColumn::text(QStringLiteral("group_shown"), QStringLiteral("Grup zwierząt"), 120).readOnlyColumn(),
        GridColumn::choice(QStringLiteral("id_type_animal"), QStringLiteral("Rodzaj zwierząt "), typeChoices, 200),
        GridColumn::number(QStringLiteral("Il_mies_grup"), QStringLiteral("Okres przebywania w grupie w miesiącach"),
                           80, 2),
        GridColumn::integer(QStringLiteral("stan_na_pocz"), QStringLiteral("Stan na początku roku (w sztukach)"), 80)
            .sum(),
        GridColumn::integer(QStringLiteral("pr_razem"), QStringLiteral("Przychody razem"), 70).sum(),
        GridColumn::integer(QStringLiteral("roz_razem"), QStringLiteral("Rozchody razem"), 70).sum(),
        GridColumn::integer(QStringLiteral("stan_na_kon"), QStringLiteral("Stan na koniec roku (w sztukach)"), 80)
            .sum(),
        GridColumn::number(QStringLiteral("przelotow"), QStringLiteral("Stan przelotowy"), 70, 2),
        GridColumn::number(QStringLiteral("stan_sr"), QStringLiteral("Stan średnio- roczny"), 70, 2).sum(),
        GridColumn::number(QStringLiteral("gl_ob_col_sr"), housing + QStringLiteral("Głęboka ściółka"), 70, 2),
        GridColumn::number(QStringLiteral("pl_ob_col_sr"), housing + QStringLiteral("Płytka ściółka"), 70, 2),
        GridColumn::number(QStringLiteral("bz_col_sr"), housing + QStringLiteral("Bezściół kowo"), 70, 2),
        GridColumn::number(QStringLiteral("so_col_sr"), housing + QStringLiteral("System otwarty"), 70, 2),
        GridColumn::number(QStringLiteral("col_DJP"), QStringLiteral("Ilość DJP"), 70, 2).sum(),
        GridColumn::number(QStringLiteral("coef_DJP"), QStringLiteral("Wsp. przelicznia na DJP")).hiddenColumn(),
        GridColumn::integer(QStringLiteral("pr_z_ur"), QStringLiteral("urodzenia")).hiddenColumn(),
        GridColumn::integer(QStringLiteral("pr_z_przek"), QStringLiteral("z przeklasowania")).hiddenColumn(),
        GridColumn::integer(QStringLiteral("pr_z_zakup"), QStringLiteral("zakup")).hiddenColumn(),
        GridColumn::integer(QStringLiteral("roz_przek"), QStringLiteral("na przklasowanie")).hiddenColumn(),
        GridColumn::integer(QStringLiteral("roz_sprzed"), QStringLiteral("sprzedaż, uboje na własny użytek"))
            .hiddenColumn(),
        GridColumn::integer(QStringLiteral("roz_pad"), QStringLiteral("upadki, uboje z konieczności")).hiddenColumn(),
        GridColumn::number(QStringLiteral("war_kon"), QStringLiteral("Współcz. odliczenia")).hiddenColumn(),
    };
    // The five stream flags are kept as hidden columns in every row map.
    for (const char* flag : {"w_og", "w_op", "w_opg", "w_bz", "w_so"})
        columns.push_back(GridColumn::check(QString::fromLatin1(flag), QStringLiteral("Używać")).hiddenColumn());
    // Applied after all columns exist: everything except the type choice and the housing columns
    // is forced read only, whatever the column factory set.
    for (auto& column : columns)
        if (column.field != QLatin1String("id_type_animal") && !housingColumn(column.field))
            column.readOnly = true;
    m_grid->setTitleLines(3);
    m_grid->setColumns(columns);
    // The "key" values come from rowMap: the stored id, or a negative number for unstored rows.
    m_grid->setKeyField(QStringLiteral("key"));
    m_grid->setFrozenColumns(2);

    GridModel* model = m_grid->model();
    // A housing cell is editable only when rowMap set its flag_<field> to 1, which happens only
    // when the row's type allows that system.
    model->setEditableRule([](int, const QString& field, const GridRow& row) {
        if (field == QLatin1String("id_type_animal"))
            return true;
        if (const HousingColumn* column = housingColumn(field))
            return row.value(QStringLiteral("flag_") + QLatin1String(column->field)).toInt() == 1;
        return false;
    });
    const QColor base = palette().color(QPalette::Base);
    // Housing cells return early: locked ones get the read-only colour. stan_sr is drawn bold in
    // the limit colour when split_differs is set. All other cells except the type column get the
    // palette's base colour.
    model->setCellStyler([base](int, const QString& field, const GridRow& row) {
        CellStyle style;
        if (const HousingColumn* column = housingColumn(field)) {
            if (row.value(QStringLiteral("flag_") + QLatin1String(column->field)).toInt() != 1)
                style.background = gridColors::readOnlyCell;
            return style;
        }
        if (field == QLatin1String("stan_sr") && row.value(QStringLiteral("split_differs")).toBool()) {
            style.foreground = gridColors::limitExceeded;
            style.bold = true;
        }
        if (field != QLatin1String("id_type_animal"))
            style.background = base;
        return style;
    });
    model->setCommitHandler(
        [this](int row, const QString& field, const QVariant& value) { return commitEdit(row, field, value); });
    // The next row is refreshed as well, because its blank group label depends on the type of the
    // row above.
    connect(model, &GridModel::cellEdited, this, [this](int row, const QString&, const QVariant&) {
        refreshRow(row);
        if (row + 1 < m_entries.size())
            refreshRow(row + 1);
        m_grid->refreshFooter();
    });
    connect(m_grid, &DataGrid::cellDoubleClicked, this, [this](int row, const QString&) { editRow(row); });
    // m_lastRow is the row the user was on. Moving off a dirty row saves every dirty row, not only
    // that one.
    connect(m_grid, &DataGrid::currentRowChanged, this, [this](int row) {
        // Leaving an edited row stores it, as moving off an edited record does.
        if (m_lastRow >= 0 && m_lastRow != row && m_dirty.contains(m_lastRow))
            saveChanges();
        m_lastRow = row;
    });

    QTableView* view = m_grid->view();
    // The filter on the viewport catches the mouse and drag events that implement the
    // average-stock drag.
    view->viewport()->installEventFilter(this);
    view->viewport()->setAcceptDrops(true);
    view->setDragDropMode(QAbstractItemView::DragDrop);
}

// Builds the grid row for m_entries[index]. Unstored rows get the key -1-index (index 0 gives -1,
// index 3 gives -4), so they never collide with positive stored ids or with each other.
// group_shown is blank when the row above has the same group id.
QVariantMap HerdTab::rowMap(int index) const
{
    const herd::HerdEntry& e = m_entries.at(index);
    const herd::HerdRow& r = e.row;
    QVariantMap m;
    m.insert(QStringLiteral("key"), r.id > 0 ? QVariant(qlonglong(r.id)) : QVariant(qlonglong(-1 - index)));
    const QString group = e.type ? QString::fromStdString(e.type->groupName) : QString();
    const bool sameAsAbove = index > 0 && m_entries.at(index - 1).type && e.type
                             && m_entries.at(index - 1).type->groupId == e.type->groupId;
    m.insert(QStringLiteral("group_name"), group);
    m.insert(QStringLiteral("group_shown"), sameAsAbove ? QString() : group);
    m.insert(QStringLiteral("id_type_animal"), opt(r.idTypeAnimal));
    m.insert(QStringLiteral("Il_mies_grup"), opt(r.ilMiesGrup));
    m.insert(QStringLiteral("stan_na_pocz"), opt(r.stanNaPocz));
    m.insert(QStringLiteral("pr_razem"), opt(r.prRazem));
    m.insert(QStringLiteral("roz_razem"), opt(r.rozRazem));
    m.insert(QStringLiteral("stan_na_kon"), opt(r.stanNaKon));
    m.insert(QStringLiteral("przelotow"), opt(r.przelotow));
    m.insert(QStringLiteral("stan_sr"), opt(r.stanSr));
    m.insert(QStringLiteral("col_DJP"), opt(r.colDJP));
    m.insert(QStringLiteral("pr_z_ur"), opt(r.prZUr));
    m.insert(QStringLiteral("pr_z_przek"), opt(r.prZPrzek));
    m.insert(QStringLiteral("pr_z_zakup"), opt(r.prZZakup));
    m.insert(QStringLiteral("roz_przek"), opt(r.rozPrzek));
    m.insert(QStringLiteral("roz_sprzed"), opt(r.rozSprzed));
    m.insert(QStringLiteral("roz_pad"), opt(r.rozPad));
    m.insert(QStringLiteral("w_og"), r.wOg);
    m.insert(QStringLiteral("w_op"), r.wOp);
    m.insert(QStringLiteral("w_opg"), r.wOpg);
    m.insert(QStringLiteral("w_bz"), r.wBz);
    m.insert(QStringLiteral("w_so"), r.wSo);
    m.insert(QStringLiteral("coef_DJP"), e.type ? QVariant(e.type->coefDJP) : QVariant());
    m.insert(QStringLiteral("war_kon"), e.type ? QVariant(e.type->warKon) : QVariant());
    // flag_<field> is 1 or 0 depending on the type; the editable rule and the styler read it.
    for (const auto& column : kHousingColumns) {
        const bool allowed = e.type && herd::housingAllowed(*e.type, column.housing);
        const QString field = QString::fromLatin1(column.field);
        m.insert(QStringLiteral("flag_") + field, allowed ? 1 : 0);
        // A locked system shows nothing; an allowed one without a value shows 0.
        const std::optional<double> count = r.housingCount(column.housing);
        m.insert(field, allowed ? QVariant(count.value_or(0.0)) : QVariant());
    }
    // Drives the styler's highlighting of the stan_sr cell.
    m.insert(QStringLiteral("split_differs"), herd::housingSplitDiffers(r));
    return m;
}

// Replaces the whole grid row, so every computed column follows the edited entry.
void HerdTab::refreshRow(int index) { m_grid->model()->replaceRow(index, rowMap(index)); }

// Discards unsaved edits: callers that must keep them call saveChanges first. If loading fails,
// the grid is emptied. m_simplified keeps its last value when the farm context is invalid.
void HerdTab::reload()
{
    m_entries.clear();
    m_dirty.clear();
    m_lastRow = -1;
    if (m_farm.context().valid()) {
        const bool loaded = runGuarded(this, [&] {
            for (auto& entry : herd::loadHerd(m_db, m_farm.farmId(), m_farm.yearId()))
                m_entries.push_back(std::move(entry));
            m_simplified = herd::simplifiedMode(m_db, m_farm.farmId());
        }, QStringLiteral("Nie udało się wczytać obrotu stada."));
        if (!loaded)
            m_entries.clear();
    }
    QVector<GridRow> rows;
    rows.reserve(m_entries.size());
    for (int i = 0; i < m_entries.size(); ++i)
        rows.push_back(rowMap(i));
    m_grid->setRows(rows);
    // m_lastRow follows the row that the grid selects after setRows, so the first row change does
    // not trigger a save.
    m_lastRow = m_grid->currentRow();
    m_saveButton->setEnabled(false);
    emit editStateChanged(false);
}

void HerdTab::markDirty(int index)
{
    m_dirty.insert(index);
    m_saveButton->setEnabled(true);
    emit editStateChanged(true);
}

// Only the type and housing fields commit; any other field returns false. A null or invalid value
// becomes an empty optional. A type change is applied with no type, then entry.type is looked up
// again in m_types, so an unknown id leaves the entry without a type.
bool HerdTab::commitEdit(int row, const QString& field, const QVariant& value)
{
    if (row < 0 || row >= m_entries.size())
        return false;
    herd::HerdEntry& entry = m_entries[row];
    const std::optional<double> number =
        value.isValid() && !value.isNull() ? std::optional<double>(value.toDouble()) : std::nullopt;
    if (field == QLatin1String("id_type_animal")) {
        herd::applyEdit(entry.row, herd::HerdField::IdTypeAnimal, number, nullptr, m_simplified);
        entry.type.reset();
        for (const auto& type : m_types)
            if (entry.row.idTypeAnimal && type.id == *entry.row.idTypeAnimal)
                entry.type = type;
    } else if (const HousingColumn* column = housingColumn(field)) {
        // Refuses housing edits for a row without a type or for a system the type does not allow.
        if (!entry.type || !herd::housingAllowed(*entry.type, column->housing))
            return false;
        herd::applyEdit(entry.row, column->edit, number, &*entry.type, m_simplified);
    } else {
        return false;
    }
    markDirty(row);
    return true;
}

// With nothing dirty, this returns true at once. On failure m_dirty is kept and false is returned,
// which addRow, editRow and openFarmCoefficients use to stop. Indexes outside m_entries are
// skipped.
bool HerdTab::saveChanges()
{
    if (m_dirty.isEmpty())
        return true;
    if (!runGuarded(this, [&] {
        db::Transaction transaction(m_db);
        for (int index : m_dirty)
            if (index >= 0 && index < m_entries.size())
                herd::saveHerdRow(m_db, m_entries[index].row);
        transaction.commit();
    }))
        return false;
    for (int index : m_dirty)
        if (index >= 0 && index < m_entries.size())
            refreshRow(index);
    m_dirty.clear();
    m_saveButton->setEnabled(false);
    emit editStateChanged(false);
    emit herdChanged();
    return true;
}

// Writes the dropped value into the housing field, marks the row dirty and saves at once,
// returning the result of saveChanges. Non-housing columns and systems the type does not allow are
// refused.
bool HerdTab::dropAverageStock(int row, const QString& field, double value)
{
    if (row < 0 || row >= m_entries.size())
        return false;
    const HousingColumn* column = housingColumn(field);
    herd::HerdEntry& entry = m_entries[row];
    if (!column || !entry.type || !herd::housingAllowed(*entry.type, column->housing))
        return false;
    herd::applyEdit(entry.row, column->edit, value, &*entry.type, m_simplified);
    markDirty(row);
    refreshRow(row);
    m_grid->refreshFooter();
    return saveChanges();
}

// Unsaved grid edits are stored first, so the reload after the form cannot drop them; if that save
// fails, the form does not open. After Accepted, the grid reloads and selects the new row by the
// id the form reports.
void HerdTab::addRow()
{
    if (!m_farm.context().valid() || !saveChanges())
        return;
    HerdRowForm form(m_db, herd::newHerdRow(m_farm.farmId(), m_farm.yearId()), m_simplified, this);
    if (form.exec() == QDialog::Accepted) {
        reload();
        m_grid->selectKey(QVariant(qlonglong(form.row().id)));
        emit herdChanged();
    }
}

// The form works on a copy of the row. The grid changes only through the reload after Accepted, so
// cancelling the form leaves it untouched.
void HerdTab::editRow(int row)
{
    if (row < 0 || row >= m_entries.size() || !saveChanges())
        return;
    HerdRowForm form(m_db, m_entries[row].row, m_simplified, this);
    if (form.exec() == QDialog::Accepted) {
        reload();
        m_grid->selectKey(QVariant(qlonglong(form.row().id)));
        emit herdChanged();
    }
}

// Only stored rows (id > 0) are deleted from the database; an unstored row simply disappears in
// the reload. Its dirty mark is removed before the other dirty rows are saved, so the deleted row
// is not written back.
void HerdTab::deleteCurrentRow()
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_entries.size())
        return;
    if (!MessageBox::question(this, QString::fromUtf8(herd::kDeleteHerdRowQuestion)))
        return;
    if (!runGuarded(this, [&] {
        if (m_entries[row].row.id > 0)
            herd::deleteHerdRow(m_db, m_entries[row].row.id);
    }))
        return;
    m_dirty.remove(row);
    saveChanges();
    reload();
    emit herdChanged();
}

// The copy runs inside one guarded transaction. reload is inside the guarded block as well, so a
// failure skips it. herdChanged fires only when at least one row was written.
void HerdTab::loadFromPreviousYear()
{
    if (!m_farm.context().valid())
        return;
    if (!MessageBox::question(this, QString::fromUtf8(herd::kLoadPreviousYearQuestion)))
        return;
    runGuarded(this, [&] {
        db::Transaction transaction(m_db);
        const int written = herd::loadFromPreviousYear(m_db, m_farm.farmId(), m_farm.yearId());
        transaction.commit();
        reload();
        if (written > 0)
            emit herdChanged();
    });
}

void HerdTab::openCatalogue()
{
    CoefficientCatalogDialog dialog(m_db, this);
    dialog.exec();
}

// Saving first matters because the dialog loads the herd from the database. The reload afterwards
// picks up whatever the dialog stored.
void HerdTab::openFarmCoefficients()
{
    if (!saveChanges())
        return;
    FarmCoefficientsDialog dialog(m_db, m_farm, this);
    dialog.exec();
    reload();
    // Rows stored from the coefficient window count as posted herd rows (storage recalculation).
    if (dialog.savedRows())
        emit herdChanged();
}

// Maps a viewport point through a sort or filter proxy, if there is one, to the source model row.
// Returns -1 when no cell is under the point; field is an optional output.
int HerdTab::modelRowAt(const QPoint& viewportPos, QString* field) const
{
    QTableView* view = m_grid->view();
    const QModelIndex index = view->indexAt(viewportPos);
    if (!index.isValid())
        return -1;
    QModelIndex source = index;
    if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(view->model()))
        source = proxy->mapToSource(index);
    if (field)
        *field = m_grid->model()->column(source.column()).field;
    return source.row();
}

// Events of any other object are passed straight to the base class.
bool HerdTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_grid->view()->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    // A drag is armed only by a left press on a stan_sr cell that holds a value. Any press first
    // clears m_dragRow, so a press elsewhere cancels an earlier arm.
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        m_dragRow = -1;
        QString field;
        const int row = modelRowAt(mouse->position().toPoint(), &field);
        if (mouse->button() == Qt::LeftButton && row >= 0 && field == QLatin1String("stan_sr")) {
            const QVariant stored = m_grid->model()->value(row, field);
            const std::optional<double> value =
                stored.isValid() && !stored.isNull() ? std::optional<double>(stored.toDouble()) : std::nullopt;
            if (value) {
                m_dragRow = row;
                m_dragValue = *value;
                m_pressPos = mouse->position().toPoint();
            }
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The drag starts after at least 4 pixels of Manhattan movement with the left button held.
        // The value is sent as text with 15 significant digits. exec blocks until the drop ends,
        // and the move event is consumed.
        if (m_dragRow >= 0 && (mouse->buttons() & Qt::LeftButton)
            && (mouse->position().toPoint() - m_pressPos).manhattanLength() >= 4) {
            auto* drag = new QDrag(m_grid->view());
            auto* mime = new QMimeData;
            mime->setData(QString::fromLatin1(kDragMime), QByteArray::number(m_dragValue, 'g', 15));
            drag->setMimeData(mime);
            drag->exec(Qt::CopyAction);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_dragRow = -1;
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Only drags from this view carrying the tab's format, over a valid cell, are accepted.
        // The event is always consumed.
        const bool ours = drag->source() == m_grid->view() && drag->mimeData()->hasFormat(QString::fromLatin1(kDragMime));
        if (ours && modelRowAt(drag->position().toPoint(), nullptr) >= 0)
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    // The value is written into the column under the cursor, but in the row where the drag started
    // (m_dragRow). dropAverageStock refuses any column that is not a housing column.
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        QString field;
        if (drop->source() == m_grid->view() && modelRowAt(drop->position().toPoint(), &field) >= 0) {
            const double value = drop->mimeData()->data(QString::fromLatin1(kDragMime)).toDouble();
            dropAverageStock(m_dragRow, field, value);
            drop->acceptProposedAction();
        }
        m_dragRow = -1;
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Giving the view focus when the tab appears lets the grid react to the keyboard at once.
void HerdTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_grid->view()->setFocus();
}

} // namespace azotrix::ui
