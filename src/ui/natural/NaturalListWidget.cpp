/*
 * Shows the farm's natural fertilizers for the current farm and year in a read-only grid, with
 * tool buttons to generate the list from the herd, add a purchased entry, delete and print. Each
 * row comes from fertilizers::listNatural, is turned into a GridRow by rowOf, and is coloured cell
 * by cell by styleOf. Adding and editing go through NaturalFertilizerDialog, which is opened
 * modally by openForm. After every change the grid is re-read and listChanged is emitted. After a
 * generation or a saved edit, the user may be asked to recalculate all parcels, which raises
 * registerTabRequested.
 */
#include "ui/natural/NaturalListWidget.h"

#include "db/Error.h"
#include "fertilizers/Balances.h"
#include "fertilizers/NaturalFertilizers.h"
#include "ui/CurrentFarm.h"
#include "ui/GuardedAction.h"
#include "ui/Icons.h"
#include "ui/MessageBox.h"
#include "ui/RecalcProblems.h"
#include "ui/reports/ReportActions.h"
#include "ui/grid/DataGrid.h"
#include "ui/natural/NaturalFertilizerDialog.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace azotrix::ui {
namespace {

// An empty optional becomes an invalid QVariant, so the grid shows an empty cell and styleOf
// treats the value as missing.
QVariant optional(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }

// Background of purchased rows whose remaining quantity is known and not negative.
const QColor kPurchasedRow{228, 255, 223};
// Background of non-purchased rows whose remaining quantity is exactly zero.
const QColor kUsedUpRow{253, 245, 221};

GridRow rowOf(const fertilizers::NaturalFertilizer& e)
{
    GridRow r;
    // "id_1" holds the entry's rowId and is the grid's key field, so currentKey and selectKey work
    // with rowId, not with "id".
    r["id_1"] = QVariant::fromValue<qlonglong>(e.rowId);
    r["id"] = QVariant::fromValue<qlonglong>(e.id);
    r["name"] = QString::fromStdString(e.name);
    r["chk_zakup"] = e.chkZakup ? 1 : 0;
    r["col_natural"] = optional(e.colNatural);
    r["col_Azot_tn"] = optional(e.colAzotTn);
    r["col_azot"] = optional(e.colAzot);
    r["col_inv"] = optional(e.colInv);
    r["col_p"] = optional(e.colP);
    r["Proc_saldo"] = optional(e.procSaldo);
    r["saldo"] = optional(e.saldo);
    r["col_P2O5"] = optional(e.colP2O5);
    r["col_K2O"] = optional(e.colK2O);
    r["col_Mg"] = optional(e.colMg);
    r["col_CaO"] = optional(e.colCaO);
    r["J"] = optional(e.j);
    r["W"] = optional(e.w);
    return r;
}

CellStyle styleOf(const QString& field, const GridRow& r)
{
    CellStyle s;
    const QVariant saldo = r.value("saldo");
    // A purchased row is checked first, so a purchased row with saldo 0 gets the purchased colour,
    // not the used-up one. For example, chk_zakup 1 with saldo 0 is purchased, chk_zakup 0 with
    // saldo 0 is used up, and a negative or missing saldo gets no background.
    if (r.value("chk_zakup").toInt() == 1 && saldo.isValid() && saldo.toDouble() >= 0)
        s.background = kPurchasedRow;
    else if (saldo.isValid() && saldo.toDouble() == 0)
        s.background = kUsedUpRow;
    // Invalid or null cells are passed to the colour functions as an empty db::Value rather than
    // as zero.
    auto value = [&](const char* name) {
        const QVariant v = r.value(name);
        return v.isValid() && !v.isNull() ? db::Value(v.toDouble()) : db::Value();
    };
    fertilizers::BalanceColour colour = fertilizers::BalanceColour::Normal;
    if (field == "saldo")
        colour = fertilizers::saldoColour(value("saldo"));
    else if (field == "Proc_saldo")
        colour = fertilizers::procSaldoColour(value("Proc_saldo"));
    // Only the saldo and Proc_saldo cells can leave Normal. A Green result becomes the
    // within-target colour, and any other non-Normal result becomes the limit-exceeded colour,
    // shown in bold.
    if (colour != fertilizers::BalanceColour::Normal) {
        s.foreground = colour == fertilizers::BalanceColour::Green ? gridColors::withinTarget : gridColors::limitExceeded;
        s.bold = true;
    }
    return s;
}

} // namespace

NaturalListWidget::NaturalListWidget(db::Database& db, CurrentFarm& farm, QWidget* parent)
    : QWidget(parent), m_db(db), m_farm(farm)
{
    setObjectName("naturalListWidget");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    m_generateButton = toolButton(this, "generateButton", "Wygeneruj z obrotu stada", Icon::Generate,
                                  "Wygenerować dane dotyczące nawozów naturalnych w gospodarstwie");
    m_addButton = toolButton(this, "addPurchasedButton", "Dodać obornik", Icon::Add, "Dodać zakupiony obornik");
    m_deleteButton = toolButton(this, "deleteButton", "Usunąć", Icon::Delete);
    m_printButton = toolButton(this, "printButton", "Drukuj", Icon::Print, "Drukowanie raportu");
    // Prints the report for the current parcel or, failing that, the first parcel of the farm, as
    // chosen by currentOrFirstParcel.
    connect(m_printButton, &QToolButton::clicked, this,
            [this] { printReportForParcel(this, m_db, "Raport_PZS", currentOrFirstParcel(m_db, m_farm)); });
    for (auto* b : {m_generateButton, m_addButton, m_deleteButton, m_printButton})
        bar->addWidget(b);
    bar->addStretch();
    layout->addLayout(bar);

    m_grid = new DataGrid(this);
    m_grid->setObjectName("DBGridEh2");
    m_grid->setColumns({
        GridColumn::text("name", "Nawozy naturalne", 260),
        GridColumn::check("chk_zakup", "Zakupione", 70),
        GridColumn::number("col_natural", "Ilość w t lub m3", 90).sum(),
        GridColumn::number("col_Azot_tn", "Zawartość N kg w t lub m3", 90),
        GridColumn::number("col_azot", "Azot (kg)", 90).sum(),
        GridColumn::number("col_inv", "Poprzednio używany (t lub m3)", 90),
        GridColumn::number("col_p", "Sprzedaży (t lub m3)", 90),
        [] {
            auto c = GridColumn::number("Proc_saldo", "% wykorzy- stania", 80, 2);
            // The percentage column shows the number formatted by formatGridNumber at precision 2
            // followed by " %". An empty value stays blank, without the sign.
            c.format = [](const QVariant& v) {
                return v.isValid() && !v.isNull() ? formatGridNumber(v.toDouble(), 2) + " %" : QString();
            };
            return c;
        }(),
        GridColumn::number("saldo", "Resztki nawozu (t lub m3)", 90),
        GridColumn::number("col_P2O5", "Poziom|fosforu (kg/t)", 70),
        GridColumn::number("col_K2O", "Poziom|potasu (kg/t)", 70),
        GridColumn::number("col_Mg", "Poziom|magnezu (kg/t)", 70),
        GridColumn::number("col_CaO", "Poziom|wapna (kg/t)", 70),
        GridColumn::number("J", "Termin stosowania|Jesień").hiddenColumn(),
        GridColumn::number("W", "Termin stosowania|Wiosna").hiddenColumn(),
    });
    m_grid->setKeyField("id_1");
    m_grid->setReadOnly(true);
    m_grid->setRowSelection(true);
    m_grid->setTitleLines(2);
    m_grid->model()->setCellStyler([](int, const QString& field, const GridRow& r) { return styleOf(field, r); });
    layout->addWidget(m_grid);

    connect(m_generateButton, &QToolButton::clicked, this, &NaturalListWidget::generate);
    connect(m_addButton, &QToolButton::clicked, this, &NaturalListWidget::addPurchased);
    connect(m_deleteButton, &QToolButton::clicked, this, &NaturalListWidget::deleteCurrent);
    connect(m_grid, &DataGrid::cellDoubleClicked, this, [this](int, const QString&) { editCurrent(); });
    // Any change of farm or year re-reads the list, and the explicit reload below fills the grid
    // the first time.
    connect(&m_farm, &CurrentFarm::changed, this, &NaturalListWidget::reload);
    reload();
}

void NaturalListWidget::reload()
{
    QVector<GridRow> rows;
    // Without a valid farm context the grid is cleared and the generate, add and delete buttons
    // are disabled. The print button stays enabled.
    const bool valid = m_farm.context().valid();
    if (valid) {
        runGuarded(this, [&] {
            for (const auto& e : fertilizers::listNatural(m_db, m_farm.farmId(), m_farm.yearId()))
                rows.push_back(rowOf(e));
        });
    }
    m_grid->setRows(rows);
    for (auto* b : {m_generateButton, m_addButton, m_deleteButton})
        b->setEnabled(valid);
}

void NaturalListWidget::generate()
{
    if (!m_farm.context().valid())
        return;
    // done is used as the report of whether the guarded action completed. When it did not, the
    // list is re-read, because the data may have changed part-way.
    const bool done = runGuarded(this, [&] {
        const auto prompt = herd::generatePrompt(m_db, m_farm.farmId(), m_farm.yearId());
        // Declining the question leaves the lambda before anything is generated, so nothing is
        // reloaded or emitted.
        if (!MessageBox::question(this, QString::fromUtf8(prompt.question.c_str())))
            return;
        const auto outcome = herd::generateNatural(m_db, m_farm.farmId(), m_farm.yearId());
        // The grid is refreshed and the signals are sent before the warnings and the recalculation
        // question, so the new list is visible while they are shown.
        reload();
        emit listChanged();
        emit storageRecalcEnabled();
        if (!outcome.warnings.empty()) {
            QStringList texts;
            for (const auto& w : outcome.warnings)
                texts << QString::fromStdString(w);
            MessageBox::warning(this, texts.join("\n"));
        }
        // The recalculation is offered only when the generation prompt reports parcels. It runs
        // inside the same guard, so a failure there also leads to the reload below.
        if (prompt.hasParcels && MessageBox::question(this, QString::fromUtf8(herd::kRecalcRegisterQuestion)))
            recalcRegister();
    });
    if (!done)
        reload();
}

void NaturalListWidget::recalcRegister()
{
    const plan::RecalcReport report = plan::recalculateAllParcels(m_db, m_farm.farmId(), m_farm.yearId());
    emit registerTabRequested();
    showRecalcProblems(this, report);
}

void NaturalListWidget::addPurchased()
{
    if (m_farm.context().valid())
        openForm(0);
}

void NaturalListWidget::editCurrent()
{
    const QVariant key = m_grid->currentKey();
    if (key.isValid())
        openForm(key.toLongLong());
}

void NaturalListWidget::openForm(std::int64_t rowId)
{
    // rowId 0 opens the form on a new purchased entry.
    NaturalFertilizerDialog dialog(m_db, m_farm, rowId, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    reload();
    // After the reload, the saved entry is selected again by its rowId, which is the grid's key.
    m_grid->selectKey(QVariant::fromValue<qlonglong>(dialog.savedRowId()));
    emit listChanged();
    // Recalculation is offered only for an existing entry that was saved, not for a new one.
    if (dialog.wasEdited() && MessageBox::question(this, QString::fromUtf8(fertilizers::kRecalcRegisterQuestion))) {
        runGuarded(this, [&] {
            const plan::RecalcReport report =
                plan::recalculateAllParcels(m_db, m_farm.farmId(), m_farm.yearId());
            reload();
            emit registerTabRequested();
            showRecalcProblems(this, report);
        });
    }
}

void NaturalListWidget::deleteCurrent()
{
    const QVariant key = m_grid->currentKey();
    if (!key.isValid())
        return;
    if (!MessageBox::question(this, QString::fromUtf8(fertilizers::kDeleteQuestion)))
        return;
    // The reload and listChanged follow even when the guarded deletion failed, so the grid always
    // matches the database.
    runGuarded(this, [&] { fertilizers::deleteNatural(m_db, m_farm.farmId(), m_farm.yearId(), key.toLongLong()); });
    reload();
    emit listChanged();
}

} // namespace azotrix::ui
