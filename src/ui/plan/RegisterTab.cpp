/*
 * Builds the "Rejestr nawożenia" tab, with a register grid of the current farm and year's parcels
 * above and two grids below with the current parcel's natural and mineral doses. reload reads
 * qp::listRegister in the order last passed to setOrder, reselects the parcel CurrentFarm
 * remembers and then refreshes the dose grids through reloadDoses. A change of the current
 * register row, or of CurrentFarm's parcel, updates the other side and re-reads the doses. Dose
 * and parcel edits open their forms, and deletes and the recalculation call the plan logic; each
 * then goes through changed(), which re-reads everything and emits parcelsChanged. Cells are
 * coloured by styler lambdas that read the "mark_" and chk_fact_data values put into the rows by
 * PlanGridRows.
 */
#include "ui/plan/RegisterTab.h"

#include "plan/Doses.h"
#include "plan/Register.h"
#include "ui/CurrentFarm.h"
#include "ui/GuardedAction.h"
#include "ui/MessageBox.h"
#include "ui/RecalcProblems.h"
#include "ui/grid/DataGrid.h"
#include "ui/plan/DoseForms.h"
#include "ui/plan/FormHelpers.h"
#include "ui/plan/Navigator.h"
#include "ui/plan/ParcelForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace azotrix::ui::plan {

namespace qp = azotrix::plan;

namespace {

// Creates a bare QWidget with an object name, used for the named layout areas of the tab.
QWidget* panel(const char* name, QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Creates a QPushButton with the given object name so it can be found with findChildren.
QPushButton* pushButton(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

RegisterTab::RegisterTab(db::Database& db, CurrentFarm& farm, QWidget* parent)
    : QWidget(parent), m_db(db), m_farm(farm)
{
    setObjectName(QStringLiteral("registerTab"));
    setWindowTitle(QStringLiteral("Rejestr nawożenia"));

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("registerToolBar"));
    styleToolBar(toolBar);
    auto* bulkButton = addToolButton(toolBar, "bulkChangeButton", QStringLiteral("Masowa zmiana danych"), Icon::BulkChange);
    auto* printButton = addToolButton(toolBar, "printButton", QStringLiteral("Raport druku"), Icon::Print);
    auto* importButton = addToolButton(toolBar, "importPracticeButton", QStringLiteral("Ładowanie z pliku CSV_Praktyka"), Icon::ImportFile);
    auto* recalcButton = addToolButton(toolBar, "recalcAllButton", QStringLiteral("Przelicz wszystkie działki"), Icon::Calculate);
    auto* elementButton = addToolButton(toolBar, "elementRegistersButton", QStringLiteral("Rejestry pierwiastków"), Icon::Print);
    auto* elementMenu = new QMenu(elementButton);
    for (const QString& name : {QStringLiteral("Rejestr fosforu"), QStringLiteral("Rejestr potasu"),
                                QStringLiteral("Rejestr magnezu"), QStringLiteral("Rejestr wapna")}) {
        QAction* action = elementMenu->addAction(name);
        // The name is captured by value, so each of the four actions emits its own register title.
        connect(action, &QAction::triggered, this, [this, name] { emit elementRegisterRequested(name); });
    }
    elementButton->setMenu(elementMenu);
    // Only the menu entries are connected; a click on the button's main part emits nothing.
    elementButton->setPopupMode(QToolButton::MenuButtonPopup);

    // Upper area: the register grid.
    QWidget* panel3 = panel("Panel3", this);
    m_grid = new DataGrid(panel3);
    m_grid->setObjectName(QStringLiteral("DBGrid_rn"));
    const QString percentTitle = QStringLiteral("Procent nawożenia do ilości oblicz. w Planie nawoz. %|");
    GridColumn rolDz = GridColumn::text(QStringLiteral("rol_dz"), QStringLiteral("Ozn. działki rolnej"), 70);
    // A non-null value is shown after one leading space, for example "12" becomes " 12"; a null
    // value stays empty.
    rolDz.format = [](const QVariant& v) { return v.isNull() ? QString() : QStringLiteral(" ") + v.toString(); };
    // The hidden columns still hold their values in the model, because registerGridRow fills every
    // computed field.
    m_grid->setColumns({
        rolDz,
        GridColumn::text(QStringLiteral("nom_dz"), QStringLiteral("Numery dz. ewidencyjnych"), 110),
        GridColumn::number(QStringLiteral("pow_h"), QStringLiteral("Powierzchnia, na której zastosowano nawóz"), 90,
                           2),
        GridColumn::text(QStringLiteral("uprawa"), QStringLiteral("Zasiew z listy rozporządzenia"), 160),
        GridColumn::number(QStringLiteral("plon_t"), QStringLiteral("Planowany plon rośliny (t/ha)"), 70),
        GridColumn::text(QStringLiteral("rod_przed"), QStringLiteral("Przedplon|Rodzaj przedplonu"), 110),
        GridColumn::text(QStringLiteral("ob_przed"), QStringLiteral("Przedplon|Obornik pod przedplon "), 110),
        GridColumn::number(QStringLiteral("col_tn_przed"), QStringLiteral("Przedplon|Dawka obornika (t/ha)"), 70),
        GridColumn::number(QStringLiteral("Daw_nn_N_all"),
                           QStringLiteral("Dawka azotu ogółem ze WSZYSTKICH nawozów naturalnych (max.170 kgN/ha)  "),
                           120),
        GridColumn::number(QStringLiteral("Daw_nm_N_all"),
                           QStringLiteral("Dawka azotu z nawozów mineralnych na 1 hektar"), 100),
        GridColumn::number(QStringLiteral("Field_8"), QStringLiteral("% pokrycia zapotrze- bowania"), 80),
        GridColumn::number(QStringLiteral("rn_p_P2O5"), percentTitle + QStringLiteral("P2O5"), 70),
        GridColumn::number(QStringLiteral("rn_p_K2O"), percentTitle + QStringLiteral("K2O"), 70),
        GridColumn::number(QStringLiteral("rn_p_Mg"), percentTitle + QStringLiteral("MgO"), 70),
        GridColumn::number(QStringLiteral("rn_p_CaO"), percentTitle + QStringLiteral("CaO"), 70),
        GridColumn::text(QStringLiteral("kat_gleby"), QStringLiteral("Kategoria gleby"), 100).hiddenColumn(),
        GridColumn::number(QStringLiteral("Field_1"), QStringLiteral("Field_1")).hiddenColumn(),
        GridColumn::number(QStringLiteral("Field_2"), QStringLiteral("Field_2")).hiddenColumn(),
        GridColumn::number(QStringLiteral("Field_3"), QStringLiteral("Field_3")).hiddenColumn(),
        GridColumn::number(QStringLiteral("Field_4"), QStringLiteral("Field_4")).hiddenColumn(),
        GridColumn::number(QStringLiteral("Field_5"), QStringLiteral("Field_5")).hiddenColumn(),
        GridColumn::number(QStringLiteral("Field_6"), QStringLiteral("Field_6")).hiddenColumn(),
        GridColumn::number(QStringLiteral("Field_7"), QStringLiteral("Field_7")).hiddenColumn(),
        GridColumn::number(QStringLiteral("P2O5_t"), QStringLiteral("P2O5_t")).hiddenColumn(),
        GridColumn::number(QStringLiteral("K2O_t"), QStringLiteral("K2O_t")).hiddenColumn(),
        GridColumn::number(QStringLiteral("MgO_t"), QStringLiteral("MgO_t")).hiddenColumn(),
        GridColumn::number(QStringLiteral("CaO_t"), QStringLiteral("CaO_t")).hiddenColumn(),
        GridColumn::integer(QStringLiteral("id"), QStringLiteral("id")).hiddenColumn(),
    });
    m_grid->setKeyField(QStringLiteral("id"));
    m_grid->setReadOnly(true);
    m_grid->setRowSelection(true);
    // pow_h is the third column, so the plot mark, the parcel numbers and the fertilized area stay
    // in view while scrolling.
    m_grid->setFrozenColumns(3);
    m_grid->setTitleLines(4);
    // The register rules decide which cells are marked (registerGridRow's "mark_" values).
    m_grid->model()->setCellStyler([](int, const QString& field, const GridRow& row) {
        CellStyle s;
        // The lookup key is built from the field, so Field_8 reads mark_Field_8; a missing key
        // gives an invalid QVariant, toBool() returns false and the cell keeps the default look.
        if (row.value(QStringLiteral("mark_") + field).toBool()) {
            s.foreground = gridColors::limitExceeded;
            s.bold = true;
        }
        return s;
    });
    auto* panel3Layout = new QVBoxLayout(panel3);
    panel3Layout->setContentsMargins(0, 0, 0, 0);
    panel3Layout->addWidget(m_grid);

    // Lower area: the doses of the current parcel.
    QWidget* panel6 = panel("Panel6", this);
    QWidget* panel10 = panel("Panel10", panel6);
    auto* panel6Layout = new QVBoxLayout(panel6);
    panel6Layout->setContentsMargins(0, 0, 0, 0);
    panel6Layout->addWidget(panel10);

    QWidget* panel4 = panel("Panel4", panel10);
    m_naturalGrid = new DataGrid(panel4);
    m_naturalGrid->setObjectName(QStringLiteral("DBGrid_natural_detail"));
    m_naturalGrid->setColumns({
        GridColumn::text(QStringLiteral("data_add_natural"), QStringLiteral("Data zastosowania nawozu"), 160),
        GridColumn::text(QStringLiteral("name_term"), QStringLiteral("Termin nawożenia"), 120),
        GridColumn::text(QStringLiteral("naw_natural"),
                         QStringLiteral("Planowany rodzaj nawozu naturalnego pod uprawę"), 260),
        GridColumn::number(QStringLiteral("col_naw_natur_tn"), QStringLiteral("Zastosowana ilość w t/ha lub m3/ha"),
                           210),
        GridColumn::integer(QStringLiteral("id"), QStringLiteral("id")).hiddenColumn(),
    });
    auto* addNatural = pushButton("addNaturalDoseButton", QStringLiteral("Dodać"), panel4);
    auto* deleteNatural = pushButton("deleteNaturalDoseButton", QStringLiteral("Usunąć"), panel4);

    QWidget* panel5 = panel("Panel5", panel10);
    m_mineralGrid = new DataGrid(panel5);
    m_mineralGrid->setObjectName(QStringLiteral("DBGrid_mineral_detail"));
    m_mineralGrid->setColumns({
        GridColumn::text(QStringLiteral("data_add_mineral"), QStringLiteral("Data zastosowania nawozu"), 160),
        GridColumn::text(QStringLiteral("name_term"), QStringLiteral("Termin nawożenia"), 120),
        GridColumn::text(QStringLiteral("naw_mineral"), QStringLiteral("Nazwa nawozu"), 200),
        GridColumn::number(QStringLiteral("col_naw_mineral_tn_ga"), QStringLiteral("Zastosowana ilość w kg/ha"), 160),
        GridColumn::number(QStringLiteral("col_naw_mineral_tn_pow"), QStringLiteral("Zastosowana ilość w kg/pow."),
                           170)
            .readOnlyColumn(),
        GridColumn::integer(QStringLiteral("id"), QStringLiteral("id")).hiddenColumn(),
    });
    auto* addMineral = pushButton("addMineralDoseButton", QStringLiteral("Dodać"), panel5);
    auto* deleteMineral = pushButton("deleteMineralDoseButton", QStringLiteral("Usunąć"), panel5);

    // Both dose grids get the same settings, and neither has a search panel or a footer.
    for (DataGrid* g : {m_naturalGrid, m_mineralGrid}) {
        g->setKeyField(QStringLiteral("id"));
        g->setReadOnly(true);
        g->setRowSelection(true);
        // Titles take only the lines they need, leaving the small lists room for rows.
        g->setTitleLines(1);
        g->setSearchPanelVisible(false);
        g->setFooterVisible(false);
    }
    // Builds a styler bound to one date field, so only that column turns green, and only for rows
    // whose chk_fact_data is 1.
    auto actualDate = [](const char* dateField) {
        return [dateField](int, const QString& field, const GridRow& row) {
            CellStyle s;
            if (field == QLatin1String(dateField) && row.value(QStringLiteral("chk_fact_data")).toInt() == 1)
                s.foreground = kActualDateGreen;
            return s;
        };
    };
    m_naturalGrid->model()->setCellStyler(actualDate("data_add_natural"));
    m_mineralGrid->model()->setCellStyler(actualDate("data_add_mineral"));

    // Lays out a dose area with a bold title, a stretch pushing the two buttons to the right, and
    // the grid taking the remaining height.
    auto doseArea = [](QWidget* host, const QString& title, DataGrid* grid, QPushButton* add, QPushButton* del) {
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* head = new QHBoxLayout;
        auto* label = new QLabel(title, host);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        head->addWidget(label);
        head->addStretch();
        head->addWidget(add);
        head->addWidget(del);
        layout->addLayout(head);
        layout->addWidget(grid, 1);
    };
    doseArea(panel4, QStringLiteral("Dawka nawozu naturalnego"), m_naturalGrid, addNatural, deleteNatural);
    doseArea(panel5, QStringLiteral("Dawka nawozu mineralnego"), m_mineralGrid, addMineral, deleteMineral);

    m_doseSplitter = new QSplitter(Qt::Vertical, panel10);
    m_doseSplitter->setObjectName(QStringLiteral("doseSplitter"));
    m_doseSplitter->addWidget(panel4);
    m_doseSplitter->addWidget(panel5);
    // On resize the natural-dose area takes the extra height and the mineral area keeps its size.
    m_doseSplitter->setStretchFactor(0, 1);
    m_doseSplitter->setStretchFactor(1, 0);
    auto* panel10Layout = new QVBoxLayout(panel10);
    panel10Layout->setContentsMargins(0, 0, 0, 0);
    panel10Layout->addWidget(m_doseSplitter);

    m_mainSplitter = new QSplitter(Qt::Vertical, this);
    m_mainSplitter->setObjectName(QStringLiteral("registerSplitter"));
    m_mainSplitter->addWidget(panel3);
    m_mainSplitter->addWidget(panel6);
    // On resize the register grid takes the extra height, not the dose areas.
    m_mainSplitter->setStretchFactor(0, 1);
    m_mainSplitter->setStretchFactor(1, 0);
    // These are the starting heights in pixels; the user can still drag the splitters.
    m_mainSplitter->setSizes({354, 415});
    m_doseSplitter->setSizes({200, 213});

    auto* navigator = new Navigator(m_grid, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(toolBar);
    layout->addWidget(navigator);
    layout->addWidget(m_mainSplitter, 1);

    connect(bulkButton, &QToolButton::clicked, this, &RegisterTab::bulkChangeRequested);
    connect(printButton, &QToolButton::clicked, this, &RegisterTab::printRequested);
    connect(importButton, &QToolButton::clicked, this, &RegisterTab::importPracticeRequested);
    connect(recalcButton, &QToolButton::clicked, this, &RegisterTab::recalcAll);
    connect(navigator, &Navigator::refreshRequested, this, &RegisterTab::reload);
    connect(addNatural, &QPushButton::clicked, this, &RegisterTab::addNaturalDose);
    connect(addMineral, &QPushButton::clicked, this, &RegisterTab::addMineralDose);
    connect(deleteNatural, &QPushButton::clicked, this, &RegisterTab::deleteNaturalDose);
    connect(deleteMineral, &QPushButton::clicked, this, &RegisterTab::deleteMineralDose);
    connect(m_naturalGrid, &DataGrid::cellDoubleClicked, this, [this] { editNaturalDose(); });
    connect(m_mineralGrid, &DataGrid::cellDoubleClicked, this, [this] { editMineralDose(); });
    connect(m_grid, &DataGrid::cellDoubleClicked, this, [this] { editParcel(); });
    connect(m_grid, &DataGrid::currentRowChanged, this, [this] {
        m_farm.setParcel(m_grid->currentKey().toLongLong());
        // The dose grids follow the register cursor immediately.
        reloadDoses();
    });
    // Unlike the plan tab, the order is not reset here; the order only changes through setOrder.
    connect(&m_farm, &CurrentFarm::changed, this, &RegisterTab::reload);
    connect(&m_farm, &CurrentFarm::parcelChanged, this, [this] {
        // The comparison comes first, so a parcel the grid already shows as current is not
        // selected again; the doses are re-read in either case.
        if (m_farm.parcelId() > 0 && m_grid->currentKey().toLongLong() != m_farm.parcelId())
            m_grid->selectKey(QVariant::fromValue<qlonglong>(m_farm.parcelId()));
        reloadDoses();
    });

    reload();
}

FarmYear RegisterTab::farmYear() const { return {m_farm.farmId(), m_farm.yearId()}; }

void RegisterTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    reload();
}

void RegisterTab::reload()
{
    // With no valid farm and year the register is emptied and reloadDoses runs so the dose grids
    // follow the emptied grid.
    if (!m_farm.context().valid()) {
        m_grid->setRows({});
        reloadDoses();
        return;
    }
    const qlonglong keep = m_farm.parcelId();
    if (!runGuarded(this, [&] {
        QVector<GridRow> rows;
        for (const auto& row : qp::listRegister(m_db, m_farm.farmId(), m_farm.yearId(), m_orderField.toStdString(),
                                                m_orderDescending))
            rows.push_back(registerGridRow(row));
        m_grid->setRows(rows);
    }))
        return;
    if (keep > 0)
        m_grid->selectKey(keep);
    // Writes back the key that is actually current, so CurrentFarm follows the grid when the kept
    // parcel is no longer listed.
    m_farm.setParcel(m_grid->currentKey().toLongLong());
    reloadDoses();
}

void RegisterTab::setOrder(const QString& field, bool descending)
{
    m_orderField = field;
    m_orderDescending = descending;
    // The new order is applied at once by re-reading the register.
    reload();
}

void RegisterTab::reloadDoses()
{
    // The parcel comes from the register's current row, not from CurrentFarm.
    const std::int64_t parcel = m_grid->currentKey().toLongLong();
    // When no parcel is current, both dose lists are emptied.
    if (parcel <= 0) {
        m_naturalGrid->setRows({});
        m_mineralGrid->setRows({});
        return;
    }
    // The natural doses are set before the mineral ones are read, so a failure in the mineral read
    // leaves fresh natural rows beside stale mineral rows.
    runGuarded(this, [&] {
        QVector<GridRow> natural;
        for (const auto& dose : qp::listNaturalDoses(m_db, parcel))
            natural.push_back(naturalDoseGridRow(dose));
        m_naturalGrid->setRows(natural);
        QVector<GridRow> mineral;
        for (const auto& dose : qp::listMineralDoses(m_db, parcel))
            mineral.push_back(mineralDoseGridRow(dose));
        m_mineralGrid->setRows(mineral);
    });
}

void RegisterTab::changed()
{
    reload();
    // The signal is emitted after the re-read, so the plan tab and other listeners see stored
    // values.
    emit parcelsChanged();
}

void RegisterTab::recalcAll()
{
    if (!m_farm.context().valid())
        return;
    // The user must confirm before every parcel is recalculated.
    if (!MessageBox::question(this, QString::fromUtf8(qp::kRecalcAllQuestion)))
        return;
    runGuarded(this, [&] {
        // A parcel whose recalculation fails keeps its earlier values; the walk goes on and the
        // user learns which parcels lack what.
        showRecalcProblems(this, qp::recalculateAllParcels(m_db, m_farm.farmId(), m_farm.yearId()));
    });
    // The register is re-read even when the guarded call failed, so it shows whatever values are
    // stored.
    changed();
    // After a full recalculation the cursor goes back to the first row.
    m_grid->setCurrentRow(0);
}

bool RegisterTab::checkParcelForDoses()
{
    // A key of 0 or less means no parcel is current, so no dose form opens.
    const std::int64_t parcel = m_grid->currentKey().toLongLong();
    if (parcel <= 0)
        return false;
    if (!runGuarded(this, [&] {
        qp::newNaturalDose(m_db, parcel); // refuses a parcel without crop or yield
    }))
        return false;
    // The same check gates mineral doses, because addMineralDose also calls this method; the
    // result of newNaturalDose is not used.
    return true;
}

void RegisterTab::addNaturalDose()
{
    if (!checkParcelForDoses())
        return;
    // A dose id of 0 makes the form create a new dose for the current register parcel.
    NaturalDoseForm form(m_db, farmYear(), m_grid->currentKey().toLongLong(), 0, this);
    // The tab re-reads only when the form is accepted.
    if (form.exec() == QDialog::Accepted)
        changed();
}

void RegisterTab::addMineralDose()
{
    if (!checkParcelForDoses())
        return;
    MineralDoseForm form(m_db, farmYear(), m_grid->currentKey().toLongLong(), 0, this);
    if (form.exec() == QDialog::Accepted)
        changed();
}

void RegisterTab::editNaturalDose()
{
    const std::int64_t dose = m_naturalGrid->currentKey().toLongLong();
    if (dose <= 0)
        return;
    // The dose id comes from the natural grid and the parcel id from the register grid's current
    // row.
    NaturalDoseForm form(m_db, farmYear(), m_grid->currentKey().toLongLong(), dose, this);
    if (form.exec() == QDialog::Accepted)
        changed();
}

void RegisterTab::editMineralDose()
{
    const std::int64_t dose = m_mineralGrid->currentKey().toLongLong();
    if (dose <= 0)
        return;
    // The dose id comes from the mineral grid and the parcel id from the register grid's current
    // row.
    MineralDoseForm form(m_db, farmYear(), m_grid->currentKey().toLongLong(), dose, this);
    if (form.exec() == QDialog::Accepted)
        changed();
}

void RegisterTab::deleteNaturalDose()
{
    const std::int64_t dose = m_naturalGrid->currentKey().toLongLong();
    if (dose <= 0)
        return;
    if (!MessageBox::question(this, QString::fromUtf8(qp::kDeleteQuestion)))
        return;
    runGuarded(this, [&] {
        // The delete returns the recalculation problems, which are shown to the user instead of
        // stopping the delete.
        showRecalcProblems(this, qp::deleteNaturalDose(m_db, dose));
    });
    // changed() runs whether or not the delete succeeded, so the grids always show what is stored.
    changed();
}

void RegisterTab::deleteMineralDose()
{
    const std::int64_t dose = m_mineralGrid->currentKey().toLongLong();
    if (dose <= 0)
        return;
    if (!MessageBox::question(this, QString::fromUtf8(qp::kDeleteQuestion)))
        return;
    runGuarded(this, [&] {
        // As with natural doses, any problems from the follow-up recalculation are listed for the
        // user.
        showRecalcProblems(this, qp::deleteMineralDose(m_db, dose));
    });
    changed();
}

void RegisterTab::editParcel()
{
    const std::int64_t id = m_grid->currentKey().toLongLong();
    if (id <= 0)
        return;
    ParcelForm form(m_db, farmYear(), id, this);
    form.exec();
    // The tab re-reads only when the form reports that it saved the parcel.
    if (form.saved())
        changed();
}

} // namespace azotrix::ui::plan
