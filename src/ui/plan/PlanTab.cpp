/*
 * Builds the "Plan nawożenia" tab, which holds a toolbar, a navigator and a read-only DataGrid of
 * the current farm and year's parcels. reload reads qp::listParcels in the chosen order, turns
 * each record into a row with parcelGridRow, reselects the parcel that CurrentFarm remembers, and
 * writes the grid's current key back to CurrentFarm, so both stay in step. The parcel commands
 * open ParcelForm or call the plan logic, then changed() re-reads the grid and emits
 * parcelsChanged for other screens. Clicking a header goes through sortByField, which toggles the
 * direction, reloads and emits orderChanged so the register can follow. The CSV import, bulk
 * change and print buttons only re-emit signals that the main window handles.
 */
#include "ui/plan/PlanTab.h"

#include "plan/Parcels.h"
#include "ui/CurrentFarm.h"
#include "ui/GuardedAction.h"
#include "ui/MessageBox.h"
#include "ui/grid/DataGrid.h"
#include "ui/plan/FormHelpers.h"
#include "ui/plan/Navigator.h"
#include "ui/plan/ParcelForm.h"

#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace azotrix::ui::plan {

namespace qp = azotrix::plan;

PlanTab::PlanTab(db::Database& db, CurrentFarm& farm, QWidget* parent) : QWidget(parent), m_db(db), m_farm(farm)
{
    setObjectName(QStringLiteral("planTab"));
    setWindowTitle(QStringLiteral("Plan nawożenia"));

    // Every toolbar button gets an object name, which makes it findable with findChildren.
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("planToolBar"));
    styleToolBar(toolBar);
    auto* addButton = addToolButton(toolBar, "addParcelButton", QStringLiteral("Dodać ziemię rolną"), Icon::Add);
    auto* deleteButton = addToolButton(toolBar, "deleteParcelButton", QStringLiteral("Usunąć ziemię rolną"), Icon::Delete);
    auto* deleteMenu = new QMenu(deleteButton);
    auto* deleteCurrent = deleteMenu->addAction(QStringLiteral("Usuń bieżący wpis"));
    deleteCurrent->setObjectName(QStringLiteral("deleteCurrentParcelAction"));
    auto* deleteAll = deleteMenu->addAction(QStringLiteral("Usuń wszystkie wpisy"));
    deleteAll->setObjectName(QStringLiteral("deleteAllParcelsAction"));
    deleteButton->setMenu(deleteMenu);
    // With InstantPopup a click only opens the menu, so no delete happens without choosing one of
    // the two entries.
    deleteButton->setPopupMode(QToolButton::InstantPopup);
    auto* importButton = addToolButton(toolBar, "importCsvButton", QStringLiteral("Ładowanie z pliku CSV"), Icon::ImportFile);
    auto* copyButton = addToolButton(toolBar, "copyPreviousYearButton", QStringLiteral("Pobierz z archiwum"), Icon::PreviousYear);
    auto* bulkButton = addToolButton(toolBar, "bulkChangeButton", QStringLiteral("Masowa zmiana danych"), Icon::BulkChange);
    auto* sowingButton = addToolButton(toolBar, "sowingSummaryButton", QStringLiteral("Wyniki siewu"), Icon::Results);
    auto* printButton = addToolButton(toolBar, "printButton", QStringLiteral("Raport druku"), Icon::Print);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid_pn"));
    // A column marked with .sum() gets a total in the footer, and refreshFooter in reload
    // recomputes those totals.
    m_grid->setColumns({
        GridColumn::text(QStringLiteral("rol_dz"), QStringLiteral("Ozn. działki rolnej"), 70),
        GridColumn::text(QStringLiteral("nom_dz"), QStringLiteral("Num. dz. ewidencyjnych"), 110),
        GridColumn::number(QStringLiteral("pow_h_real"), QStringLiteral("Pow. działki rolne (ha)"), 75, 2).sum(),
        GridColumn::number(QStringLiteral("pow_h"), QStringLiteral("Pow., na której zastosowano nawóz"), 90, 2)
            .sum(),
        GridColumn::text(QStringLiteral("uprawa_file"), QStringLiteral("Zasiew rzeczywisty"), 120),
        GridColumn::text(QStringLiteral("uprawa"), QStringLiteral("Zasiew z listy rozporządzenia"), 160),
        GridColumn::number(QStringLiteral("plon_t"), QStringLiteral("Planowany plon rośliny (t/ha)"), 70),
        GridColumn::text(QStringLiteral("rodz_rosliny"), QStringLiteral("Rodzaj rośliny: ozima, jara, wieloletnia"),
                         90),
        GridColumn::text(QStringLiteral("kat_gleby"), QStringLiteral("Informacje o glebie|Kategoria gleby"), 150),
        GridColumn::text(QStringLiteral("Zaw_K2O"), QStringLiteral("Informacje o glebie|Zawartość K2O"), 100),
        GridColumn::text(QStringLiteral("Zaw_P2O5"), QStringLiteral("Informacje o glebie|Zawartość P2O5"), 100),
        GridColumn::text(QStringLiteral("Zaw_Mg"), QStringLiteral("Informacje o glebie|Zawartość MgO"), 100),
        GridColumn::text(QStringLiteral("Kwas_pH"), QStringLiteral("Informacje o glebie|Kwasowość (pH)"), 90),
        GridColumn::text(QStringLiteral("rod_przed"), QStringLiteral("Przedplon|Rodzaj przedplonu"), 120),
        GridColumn::text(QStringLiteral("ob_przed"), QStringLiteral("Przedplon|Obornik pod przedplon "), 120),
        GridColumn::number(QStringLiteral("col_tn_przed"), QStringLiteral("Przedplon|Dawka obornika (t/ha)"), 70)
            .sum(),
        GridColumn::number(QStringLiteral("N_bilans"), QStringLiteral("Bilans N (kg)"), 60),
        GridColumn::number(QStringLiteral("P2O5_t"), QStringLiteral("Zalecane dawki na 1 ha|P2O5 (kg)"), 60),
        GridColumn::number(QStringLiteral("K2O_t"), QStringLiteral("Zalecane dawki na 1 ha|K2O (kg)"), 60),
        GridColumn::number(QStringLiteral("MgO_t"), QStringLiteral("Zalecane dawki na 1 ha|MgO (kg)"), 60),
        GridColumn::number(QStringLiteral("CaO_t"), QStringLiteral("Zalecane dawki na 1 ha|CaO (t)"), 60),
        GridColumn::integer(QStringLiteral("id"), QStringLiteral("id")).hiddenColumn(),
    });
    // The id column is hidden but serves as the key, so currentKey() and selectKey() work with
    // parcel ids.
    m_grid->setKeyField(QStringLiteral("id"));
    m_grid->setReadOnly(true);
    m_grid->setRowSelection(true);
    // The first four columns (rol_dz, nom_dz, pow_h_real, pow_h) stay in view while the user
    // scrolls sideways.
    m_grid->setFrozenColumns(4);
    m_grid->setTitleLines(3);
    m_grid->setSearchPanelVisible(true);
    m_grid->setFooterVisible(true);

    auto* navigator = new Navigator(m_grid, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(toolBar);
    layout->addWidget(navigator);
    layout->addWidget(m_grid, 1);

    connect(addButton, &QToolButton::clicked, this, &PlanTab::addParcel);
    connect(deleteCurrent, &QAction::triggered, this, &PlanTab::deleteCurrentParcel);
    connect(deleteAll, &QAction::triggered, this, &PlanTab::deleteAllParcels);
    connect(importButton, &QToolButton::clicked, this, &PlanTab::importCsvRequested);
    connect(copyButton, &QToolButton::clicked, this, &PlanTab::copyFromPreviousYear);
    connect(bulkButton, &QToolButton::clicked, this, &PlanTab::bulkChangeRequested);
    connect(sowingButton, &QToolButton::clicked, this, &PlanTab::showSowingSummary);
    connect(printButton, &QToolButton::clicked, this, &PlanTab::printRequested);
    connect(navigator, &Navigator::refreshRequested, this, &PlanTab::reload);
    connect(m_grid, &DataGrid::cellDoubleClicked, this, [this] { editParcel(); });
    connect(m_grid, &DataGrid::currentRowChanged, this, [this] {
        // Every move of the cursor updates CurrentFarm's parcel, so other screens see the same
        // parcel.
        m_farm.setParcel(m_grid->currentKey().toLongLong());
    });
    connect(&m_farm, &CurrentFarm::changed, this, [this] {
        // A different farm or year starts from the default order before the re-read.
        m_sortField.clear();
        reload();
    });
    connect(&m_farm, &CurrentFarm::parcelChanged, this, [this] {
        // The comparison comes first, so a parcel that this grid already shows as current is not
        // selected again.
        if (m_farm.parcelId() > 0 && m_grid->currentKey().toLongLong() != m_farm.parcelId())
            m_grid->selectKey(QVariant::fromValue<qlonglong>(m_farm.parcelId()));
    });

    // Clicking a column title orders by that column (the frozen part has its own header).
    for (QHeaderView* header : m_grid->findChildren<QHeaderView*>()) {
        // Vertical headers are skipped; only column titles sort the rows.
        if (header->orientation() != Qt::Horizontal)
            continue;
        header->setSectionsClickable(true);
        connect(header, &QHeaderView::sectionClicked, this, [this](int logical) {
            // The index is checked against the model so a click on a section the model does not
            // have is ignored.
            if (logical >= 0 && logical < m_grid->model()->columnCount())
                sortByField(m_grid->model()->column(logical).field);
        });
    }

    // Fills the grid once at construction; showEvent and the CurrentFarm signals re-read it later.
    reload();
}

FarmYear PlanTab::farmYear() const { return {m_farm.farmId(), m_farm.yearId()}; }

void PlanTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Re-reads on every show, so the tab reflects changes made elsewhere while it was hidden.
    reload();
}

void PlanTab::reload()
{
    // The parcel id is read before the rows are replaced, because setRows may move the current
    // row.
    const qlonglong keep = m_farm.parcelId();
    if (!m_farm.context().valid()) {
        // Without a valid farm and year the grid is emptied and CurrentFarm's parcel is left as it
        // was.
        m_grid->setRows({});
        return;
    }
    // A looked-up column cannot order the rows: the grid returns to the default order.
    if (!m_sortField.isEmpty() && !qp::isOrderableParcelColumn(m_sortField.toStdString()))
        m_sortField.clear();
    // When runGuarded reports failure, the method returns before reselecting and touching
    // CurrentFarm.
    if (!runGuarded(this, [&] {
        QVector<GridRow> rows;
        for (const auto& row : qp::listParcels(m_db, m_farm.farmId(), m_farm.yearId(), m_sortField.toStdString(),
                                               m_sortDescending))
            rows.push_back(parcelGridRow(row));
        m_grid->setRows(rows);
    }))
        return;
    updateSortIndicator();
    // A parcel id of 0 or less means nothing was selected before, so the grid's own current row
    // stays.
    if (keep > 0)
        m_grid->selectKey(keep);
    // Recomputes the footer totals of the .sum() columns for the new rows.
    m_grid->refreshFooter();
    // Writes back the key that is actually current, so CurrentFarm follows the grid when the kept
    // parcel is no longer listed.
    m_farm.setParcel(m_grid->currentKey().toLongLong());
}

void PlanTab::sortByField(const QString& field)
{
    // Clicking the same column again reverses the direction; a different column starts ascending.
    // For example, pow_h, pow_h, nom_dz gives pow_h ascending, then pow_h descending, then nom_dz
    // ascending.
    if (field == m_sortField) {
        m_sortDescending = !m_sortDescending;
    } else {
        m_sortField = field;
        m_sortDescending = false;
    }
    if (!qp::isOrderableParcelColumn(field.toStdString()))
        m_sortField.clear();
    reload();
    // Emitted after the reload, with the field possibly emptied, so the register receives the
    // order that was really applied.
    emit orderChanged(m_sortField, m_sortDescending);
}

void PlanTab::updateSortIndicator()
{
    // With no sort field the index is -1 and the indicator is hidden.
    const int column = m_sortField.isEmpty() ? -1 : m_grid->model()->columnIndex(m_sortField);
    // Sets the indicator on every horizontal header, including the frozen part's own header.
    for (QHeaderView* header : m_grid->findChildren<QHeaderView*>()) {
        if (header->orientation() != Qt::Horizontal)
            continue;
        header->setSortIndicatorShown(column >= 0);
        header->setSortIndicator(column, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
}

void PlanTab::changed()
{
    reload();
    // The signal is emitted after this grid has re-read, so listeners react to data that is
    // already stored.
    emit parcelsChanged();
}

void PlanTab::addParcel()
{
    if (!m_farm.context().valid())
        return;
    // A parcel id of 0 makes the form create a new parcel.
    ParcelForm form(m_db, farmYear(), 0, this);
    form.exec();
    if (form.saved()) {
        // The new id goes to CurrentFarm before changed(), because reload takes its kept parcel
        // from CurrentFarm and so selects the new row.
        m_farm.setParcel(form.parcelId());
        changed();
    }
}

void PlanTab::editParcel()
{
    const std::int64_t id = m_grid->currentKey().toLongLong();
    // A key of 0 or less means there is no current row, so nothing is opened.
    if (id <= 0)
        return;
    ParcelForm form(m_db, farmYear(), id, this);
    form.exec();
    // The grid is re-read only when the form reports a save; cancelling leaves it as it is.
    if (form.saved())
        changed();
}

void PlanTab::deleteCurrentParcel()
{
    const std::int64_t id = m_grid->currentKey().toLongLong();
    if (id <= 0)
        return;
    // The user must confirm before the delete runs.
    if (!MessageBox::question(this, QStringLiteral("Czy na pewno chcesz usunąć bieżący wpis?")))
        return;
    runGuarded(this, [&] {
        qp::deleteParcel(m_db, m_farm.farmId(), m_farm.yearId(), id);
    });
    // changed() runs whether or not the delete succeeded, so the grid always shows what is stored.
    changed();
}

void PlanTab::deleteAllParcels()
{
    if (!MessageBox::question(this, QStringLiteral("Czy na pewno chcesz usunąć wszystkie wpisy?")))
        return;
    runGuarded(this, [&] {
        qp::deleteAllParcels(m_db, m_farm.farmId(), m_farm.yearId());
    });
    // As with a single delete, the grid re-reads even when the logic refused.
    changed();
}

void PlanTab::copyFromPreviousYear()
{
    if (!MessageBox::question(this, QStringLiteral("Załadować dane z poprzedniego roku?")))
        return;
    // Any failure is shown as an information message instead of going through runGuarded, and the
    // grid is then not re-read.
    try {
        qp::copyParcelsFromPreviousYear(m_db, m_farm.farmId(), m_farm.yearId());
    } catch (const std::exception& e) {
        MessageBox::information(this, QString::fromUtf8(e.what()));
        return;
    }
    changed();
}

void PlanTab::showSowingSummary()
{
    if (!m_farm.context().valid())
        return;
    QString text;
    if (!runGuarded(this, [&] {
        // The summary's decimal separator is the first character of the locale's decimal point,
        // with ',' used when it is empty; a Polish locale therefore gives ','.
        const QString separator = QLocale().decimalPoint();
        text = QString::fromStdString(qp::sowingSummaryText(qp::sowingSummary(m_db, m_farm.farmId(),
                                                                                  m_farm.yearId()),
                                                            separator.isEmpty() ? ',' : separator.at(0).toLatin1()));
    }))
        return;
    // The text is shown only when building it succeeded; on failure runGuarded has already
    // reported the problem.
    MessageBox::information(this, text, QStringLiteral("Wyniki siewu"));
}

} // namespace azotrix::ui::plan
