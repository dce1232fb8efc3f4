/*
 * Shows the current farm's contracts for the year in a read-only grid, with navigator buttons that
 * move the current row and tool buttons to add, delete and print. reload rebuilds every row from
 * contracts::listContracts when the widget is built, when refresh is clicked and whenever the
 * current farm changes, and it enables add and delete only while the farm context is valid. Adding
 * and double clicking open a modal ContractDialog. After that dialog closes, and after a delete,
 * the list is reloaded and balancesChanged is emitted.
 */
#include "ui/contracts/ContractsWidget.h"

#include "contracts/Contracts.h"
#include "db/Error.h"
#include "ui/CurrentFarm.h"
#include "ui/GuardedAction.h"
#include "ui/Icons.h"
#include "ui/MessageBox.h"
#include "ui/reports/ReportActions.h"
#include "ui/contracts/ContractDialog.h"
#include "ui/grid/DataGrid.h"

#include <QHBoxLayout>

#include <algorithm>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace azotrix::ui {

ContractsWidget::ContractsWidget(db::Database& db, CurrentFarm& farm, QWidget* parent)
    : QWidget(parent), m_db(db), m_farm(farm)
{
    setObjectName("contractsWidget");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;

    auto* first = navigatorButton(this, "firstButton", "Pierwszy", Icon::First);
    auto* prior = navigatorButton(this, "priorButton", "Poprzedni", Icon::Previous);
    auto* next = navigatorButton(this, "nextButton", "Następny", Icon::Next);
    auto* last = navigatorButton(this, "lastButton", "Ostatni", Icon::Last);
    auto* post = navigatorButton(this, "postButton", "Zapisz", Icon::Confirm);
    auto* cancel = navigatorButton(this, "cancelButton", "Anuluj", Icon::Cancel);
    auto* refresh = navigatorButton(this, "refreshButton", "Odśwież", Icon::Refresh);
    // The grid is read only: there is never a pending edit to post or cancel.
    post->setEnabled(false);
    cancel->setEnabled(false);
    m_addButton = toolButton(this, "addButton", "Dodać", Icon::Add, "Dodać umowę");
    m_deleteButton = toolButton(this, "deleteButton", "Usunąć", Icon::Delete, "Usunąć umowę");
    m_printButton = toolButton(this, "printButton", "Drukuj umowę", Icon::Print, "Drukowanie umowy");
    for (auto* b : {first, prior, next, last, post, cancel, refresh})
        bar->addWidget(b);
    bar->addSpacing(12);
    // The key is read when the button is clicked, not when it is connected; with no current row, 0
    // is passed as the contract id.
    connect(m_printButton, &QToolButton::clicked, this, [this] {
        const QVariant key = m_grid->currentKey();
        printContract(this, m_db, key.isValid() ? key.toLongLong() : 0, m_farm.farmId(), m_farm.yearId());
    });
    for (auto* b : {m_addButton, m_deleteButton, m_printButton})
        bar->addWidget(b);
    bar->addStretch();
    layout->addLayout(bar);

    m_grid = new DataGrid(this);
    m_grid->setObjectName("DBGrid_contract");
    m_grid->setColumns({
        GridColumn::text("nom_contract", "Nr umowy", 100),
        GridColumn::text("data_contract", "Data umowy", 90),
        GridColumn::text("name_client", "Imię i nazwisko nabywca", 220),
        GridColumn::text("adr_client", "Adres nabywca", 260),
    });
    m_grid->setKeyField("id");
    m_grid->setReadOnly(true);
    m_grid->setRowSelection(true);
    layout->addWidget(m_grid);

    // Absolute moves use only the sign of delta: negative goes to the first row, anything else to
    // the last. Relative moves are clamped, so with 5 rows and row 4 current, "next" gives 5,
    // which is clamped back to 4. The empty-grid return is needed because std::clamp requires its
    // lower bound not to exceed its upper bound, and count - 1 would be -1.
    auto move = [this](int delta, bool absolute) {
        const int count = m_grid->rowCount();
        if (count == 0)
            return;
        int row = absolute ? (delta < 0 ? 0 : count - 1) : m_grid->currentRow() + delta;
        m_grid->setCurrentRow(std::clamp(row, 0, count - 1));
    };
    // Each button copies the move lambda; the copies share only the captured this.
    connect(first, &QToolButton::clicked, this, [move] { move(-1, true); });
    connect(last, &QToolButton::clicked, this, [move] { move(1, true); });
    connect(prior, &QToolButton::clicked, this, [move] { move(-1, false); });
    connect(next, &QToolButton::clicked, this, [move] { move(1, false); });
    connect(refresh, &QToolButton::clicked, this, &ContractsWidget::reload);
    connect(m_addButton, &QToolButton::clicked, this, &ContractsWidget::addContract);
    connect(m_deleteButton, &QToolButton::clicked, this, &ContractsWidget::deleteCurrent);
    connect(m_grid, &DataGrid::cellDoubleClicked, this, [this](int, const QString&) { openCurrent(); });
    connect(&m_farm, &CurrentFarm::changed, this, &ContractsWidget::reload);
    reload();
}

void ContractsWidget::reload()
{
    QVector<GridRow> rows;
    // Without a valid context, rows stays empty, so the grid is cleared and add and delete are
    // disabled; the print button is not touched.
    const bool valid = m_farm.context().valid();
    if (valid) {
        // The lambda captures rows by reference, so rows built inside it land in the vector passed
        // to setRows.
        runGuarded(this, [&] {
            for (const auto& c : contracts::listContracts(m_db, m_farm.farmId(), m_farm.yearId())) {
                GridRow r;
                // The id is stored as qlonglong under the key field set by setKeyField("id"), and
                // it is read back with currentKey().toLongLong().
                r["id"] = QVariant::fromValue<qlonglong>(c.id);
                r["nom_contract"] = QString::fromStdString(c.nomContract);
                r["data_contract"] = QString::fromStdString(c.dataContract);
                r["name_client"] = QString::fromStdString(c.nameClient);
                r["adr_client"] = QString::fromStdString(c.adrClient);
                rows.push_back(r);
            }
        });
    }
    m_grid->setRows(rows);
    m_addButton->setEnabled(valid);
    m_deleteButton->setEnabled(valid);
}

void ContractsWidget::addContract()
{
    // The check is repeated here because addContract is public and can be called while the button
    // is disabled.
    if (m_farm.context().valid())
        openContract(0);
}

void ContractsWidget::openCurrent()
{
    const QVariant key = m_grid->currentKey();
    if (key.isValid())
        openContract(key.toLongLong());
}

void ContractsWidget::openContract(std::int64_t id)
{
    // exec blocks until the dialog closes. Afterwards contractId() is the saved contract's id, or
    // 0 if a new contract was never saved.
    ContractDialog dialog(m_db, m_farm, id, this);
    dialog.exec();
    // The list is reloaded before selectKey so that a newly saved contract already has a row to
    // select.
    reload();
    if (dialog.contractId() != 0)
        m_grid->selectKey(QVariant::fromValue<qlonglong>(dialog.contractId()));
    // This is emitted after every close, even without a save, because editing lines in the dialog
    // can already change the balances.
    emit balancesChanged();
}

void ContractsWidget::deleteCurrent()
{
    const QVariant key = m_grid->currentKey();
    if (!key.isValid())
        return;
    // If the user declines, nothing is deleted and nothing is reloaded.
    if (!MessageBox::question(this, QString::fromUtf8(contracts::kDeleteQuestion)))
        return;
    runGuarded(this, [&] {
        contracts::deleteContract(m_db, m_farm.farmId(), m_farm.yearId(), key.toLongLong());
    });
    reload();
    emit balancesChanged();
}

} // namespace azotrix::ui
