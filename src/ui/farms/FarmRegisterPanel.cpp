/*
 * Shows the farm register as a read-only grid, together with a tool bar, a context menu and a
 * button that hides the panel. reload reads the farms through farms::listFarms under the current
 * filter, sorts them by name in Polish order and hands them to the grid as rows keyed by id.
 * m_farms keeps the same order, so the grid's source row number indexes straight into it. Each
 * command changes the filter or a farm's visibility and then calls reload, and updatePopup enables
 * hiding or restoring to match the current farm. Row changes and clicks leave the panel only as
 * signals.
 */
#include "ui/farms/FarmRegisterPanel.h"

#include "ui/GuardedAction.h"
#include "ui/Icons.h"
#include "ui/MessageBox.h"
#include "ui/PolishOrder.h"
#include "ui/farms/FarmDialogs.h"
#include "ui/grid/DataGrid.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace azotrix::ui {

FarmRegisterPanel::FarmRegisterPanel(db::Database& db, QWidget* parent) : QWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("registerPanel"));
    m_toolBar = new QWidget(this);
    m_addAction = new QAction(QStringLiteral("Dodaj klienta"), this);
    m_addAction->setObjectName(QStringLiteral("addFarmAction"));
    m_findAction = new QAction(QStringLiteral("Wyszukaj klienta"), this);
    m_findAction->setObjectName(QStringLiteral("findFarmAction"));
    // The window-wide context combined with addAction below lets Ctrl+F work wherever the focus is
    // in the window.
    m_findAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    m_findAction->setShortcutContext(Qt::WindowShortcut);
    m_resetAction = new QAction(QStringLiteral("Zresetuj filtr"), this);
    m_resetAction->setObjectName(QStringLiteral("resetFilterAction"));
    m_hideFarmAction = new QAction(QStringLiteral("Usuń klienta"), this);
    m_hideFarmAction->setObjectName(QStringLiteral("hideFarmAction"));
    m_restoreFarmAction = new QAction(QStringLiteral("Przywróć klienta"), this);
    m_restoreFarmAction->setObjectName(QStringLiteral("restoreFarmAction"));
    auto* tools = new QHBoxLayout(m_toolBar);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(2);
    m_addAction->setIcon(icon(Icon::AddFarm));
    m_findAction->setIcon(icon(Icon::Search));
    m_resetAction->setIcon(icon(Icon::Refresh));
    // The buttons carry short texts so that all three fit the panel; tooltips and menus say it in full.
    m_addAction->setIconText(QStringLiteral("Dodaj"));
    m_findAction->setIconText(QStringLiteral("Wyszukaj"));
    // Each tool button takes its text, icon, tooltip and enabled state from its action, so
    // disabling an action also disables its button.
    for (QAction* action : {m_addAction, m_findAction, m_resetAction}) {
        auto* button = new QToolButton(m_toolBar);
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIconSize(QSize(16, 16));
        tools->addWidget(button);
    }
    tools->addStretch();
    addAction(m_findAction); // the shortcut works wherever the focus is in the window

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("registerGrid"));
    // The field names here must match the GridRow keys built in reload.
    m_grid->setColumns({GridColumn::text(QStringLiteral("code_firm"), QStringLiteral("№ ident"), 76),
                        GridColumn::text(QStringLiteral("name_firm"), QStringLiteral("Imię i nazwisko rolnika (Nazwa)"), 160),
                        GridColumn::text(QStringLiteral("year"), QStringLiteral("Rok"), 40)});
    m_grid->setTitleLines(2);
    m_grid->view()->horizontalHeader()->setStretchLastSection(true);
    // The id is not a shown column but serves as the key, so selectKey and the row restoring in
    // setRows find farms by id.
    m_grid->setKeyField(QStringLiteral("id"));
    m_grid->setReadOnly(true);
    m_grid->setRowSelection(true);
    m_grid->setSearchPanelVisible(true);
    m_grid->setSearchPlaceholder(QStringLiteral("Wprowadź nazwę klienta"));
    m_grid->view()->verticalHeader()->hide();
    // Rows whose chk_visible is 0, meaning hidden farms, are drawn in grey.
    m_grid->model()->setCellStyler([](int, const QString&, const GridRow& row) {
        CellStyle style;
        if (row.value(QStringLiteral("chk_visible")).toInt() == 0)
            style.foreground = QColor(128, 128, 128);
        return style;
    });

    m_popup = new QMenu(this);
    m_popup->addAction(m_addAction);
    m_popup->addAction(m_findAction);
    m_popup->addAction(m_resetAction);
    m_popup->addSeparator();
    m_popup->addAction(m_hideFarmAction);
    m_popup->addAction(m_restoreFarmAction);
    m_grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The actions are updated for the current row before the menu opens at the click position.
    connect(m_grid->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        updatePopup();
        m_popup->popup(m_grid->view()->viewport()->mapToGlobal(pos));
    });
    // Also refreshed on aboutToShow, so any other way of opening the menu sees current states too.
    connect(m_popup, &QMenu::aboutToShow, this, &FarmRegisterPanel::updatePopup);

    m_hidePanelButton = new QPushButton(QStringLiteral("Ukryj rejestr klientów"), this);
    m_hidePanelButton->setObjectName(QStringLiteral("hidePanelButton"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_hidePanelButton, 0, Qt::AlignLeft);

    connect(m_addAction, &QAction::triggered, this, &FarmRegisterPanel::addFarmRequested);
    connect(m_findAction, &QAction::triggered, this, &FarmRegisterPanel::findFarm);
    connect(m_resetAction, &QAction::triggered, this, &FarmRegisterPanel::resetFilter);
    connect(m_hideFarmAction, &QAction::triggered, this, &FarmRegisterPanel::hideCurrentFarm);
    connect(m_restoreFarmAction, &QAction::triggered, this, &FarmRegisterPanel::restoreCurrentFarm);
    // Clicking the button hides the whole panel, the button included.
    connect(m_hidePanelButton, &QPushButton::clicked, this, [this] { setVisible(!isVisible()); });
    // These signals carry no data; receivers ask currentFarm.
    connect(m_grid, &DataGrid::currentRowChanged, this, [this] { emit currentFarmChanged(); });
    connect(m_grid, &DataGrid::cellClicked, this, [this] { emit registerClicked(); });
    updatePopup();
}

void FarmRegisterPanel::reload(std::int64_t selectId)
{
    // A Search filter is passed on as it was set. For any other mode, m_showHidden decides between
    // all farms and visible farms only.
    farms::FarmFilter filter = m_filter;
    if (filter.mode != farms::FarmFilter::Mode::Search)
        filter.mode = m_showHidden ? farms::FarmFilter::Mode::All : farms::FarmFilter::Mode::Visible;
    // Emptied first, so a failed read leaves the register empty instead of showing the previous
    // list.
    m_farms.clear();
    runGuarded(window(), [&] { m_farms = farms::listFarms(m_db, filter); },
               QStringLiteral("Nie udało się wczytać rejestru klientów."));
    // Sorting happens here rather than in the grid, so m_farms and the grid rows stay in the same
    // order.
    sortByPolishName(m_farms, [](const farms::Farm& f) { return f.nameFirm; });
    QVector<GridRow> rows;
    rows.reserve(static_cast<int>(m_farms.size()));
    // chk_visible is stored as 1 or 0 for the cell styler.
    for (const auto& f : m_farms)
        rows.push_back({{QStringLiteral("id"), QVariant::fromValue<qlonglong>(f.id)},
                        {QStringLiteral("code_firm"), QString::fromStdString(f.codeFirm)},
                        {QStringLiteral("name_firm"), QString::fromStdString(f.nameFirm)},
                        {QStringLiteral("year"), QString::fromStdString(f.year)},
                        {QStringLiteral("chk_visible"), f.visible ? 1 : 0}});
    // setRows keeps the current farm by its id when it is still listed, and moves to the first row
    // otherwise.
    m_grid->setRows(std::move(rows));
    // When an id is given, that farm becomes current instead; restoreCurrentFarm relies on this.
    if (selectId != 0)
        selectFarm(selectId);
    // The current row may have changed, so the hide and restore actions are re-evaluated.
    updatePopup();
}

void FarmRegisterPanel::setFilter(const farms::FarmFilter& filter)
{
    m_filter = filter;
    reload();
}

void FarmRegisterPanel::setShowHidden(bool show)
{
    m_showHidden = show;
    reload();
}

std::optional<farms::Farm> FarmRegisterPanel::currentFarm() const
{
    // The grid reports source-model rows, which follow the order of m_farms. A row of -1, or one
    // out of range, gives nullopt.
    const int row = m_grid->currentRow();
    if (row < 0 || row >= static_cast<int>(m_farms.size()))
        return std::nullopt;
    return m_farms[static_cast<size_t>(row)];
}

std::int64_t FarmRegisterPanel::currentFarmId() const
{
    const auto farm = currentFarm();
    // 0 stands for no current farm.
    return farm ? farm->id : 0;
}

bool FarmRegisterPanel::selectFarm(std::int64_t id)
{
    return m_grid->selectKey(QVariant::fromValue<qlonglong>(id));
}

void FarmRegisterPanel::moveToLastRow() { m_grid->moveToLastRow(); }

void FarmRegisterPanel::findFarm()
{
    // Cancelling keeps the filter. Accepting replaces the filter with a Search for the dialog's
    // text.
    FindFarmDialog dialog(window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Cleared first so the incremental search box does not narrow the new result further.
    m_grid->setSearchText(QString());
    m_filter = {farms::FarmFilter::Mode::Search, dialog.text().toStdString()};
    reload();
}

void FarmRegisterPanel::resetFilter()
{
    // Back to a default filter with no incremental search text.
    m_grid->setSearchText(QString());
    m_filter = {};
    reload();
}

void FarmRegisterPanel::hideCurrentFarm()
{
    const auto farm = currentFarm();
    // Only a visible farm can be hidden, and only after the user confirms.
    if (!farm || !farm->visible)
        return;
    if (!MessageBox::question(window(), QStringLiteral("Czy na pewno chcesz usunąć klienta z bazy danych?")))
        return;
    runGuarded(window(), [&] {
        farms::hideFarm(m_db, farm->id);
    });
    // Without an id, reload keeps this farm current if it is still listed, for example while
    // hidden farms are shown; otherwise the first row becomes current.
    reload();
}

void FarmRegisterPanel::restoreCurrentFarm()
{
    const auto farm = currentFarm();
    // Only a hidden farm can be restored, and no confirmation is asked.
    if (!farm || farm->visible)
        return;
    runGuarded(window(), [&] {
        farms::restoreFarm(m_db, farm->id);
    });
    // Passing the id makes the restored farm current after the re-read.
    reload(farm->id);
}

void FarmRegisterPanel::updatePopup()
{
    // With a current farm exactly one of the two actions is enabled, and without one neither is.
    const auto farm = currentFarm();
    m_hideFarmAction->setEnabled(farm && farm->visible);
    m_restoreFarmAction->setEnabled(farm && !farm->visible);
}

} // namespace azotrix::ui
