/*
 * Shows the farm's mineral fertilizers for the current farm and year in a read-only grid with a
 * footer of sums, and edits one entry at a time in the modal MineralFertilizerForm. The tab
 * re-reads its rows on a farm change, on each show and after each add, edit or delete, and emits
 * fertilizersChanged after every change. The form starts from a stored entry (id > 0) or from
 * newMineral, lets a catalogue name fill the nutrient fields, and saves through saveMineral.
 * Fields the form does not show are carried over from m_loaded.
 */
#include "ui/plan/MineralListTab.h"

#include "ui/CurrentFarm.h"
#include "ui/GuardedAction.h"
#include "ui/MessageBox.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/FormNavigation.h"
#include "ui/plan/FormHelpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace azotrix::ui::plan {

namespace qp = azotrix::plan;

MineralListTab::MineralListTab(db::Database& db, CurrentFarm& farm, QWidget* parent, const QString& gridName)
    : QWidget(parent), m_db(db), m_farm(farm)
{
    setObjectName(QStringLiteral("mineralListTab"));
    setWindowTitle(QStringLiteral(" Nawozy mineralne "));

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("mineralToolBar"));
    styleToolBar(toolBar);
    auto* addButton = addToolButton(toolBar, "addMineralButton", QStringLiteral("Dodać"), Icon::Add);
    auto* deleteButton = addToolButton(toolBar, "deleteMineralButton", QStringLiteral("Usunąć"), Icon::Delete);
    auto* printButton = addToolButton(toolBar, "printButton", QStringLiteral("Raport druku"), Icon::Print);

    m_grid = new DataGrid(this);
    // The object name of the grid comes from the caller through gridName.
    m_grid->setObjectName(gridName);
    GridColumn percent = GridColumn::number(QStringLiteral("Proc_saldo"), QStringLiteral("% wykorzy- stania"), 80, 2);
    // Unlike the natural list, the percent sign follows the number with no space.
    percent.format = [](const QVariant& v) {
        return v.isValid() && !v.isNull() ? formatGridNumber(v.toDouble(), 2) + QStringLiteral("%") : QString();
    };
    m_grid->setColumns({
        GridColumn::text(QStringLiteral("Name"), QStringLiteral("Nazwa nawozu"), 180),
        GridColumn::number(QStringLiteral("N"), QStringLiteral("Poziom|azotu (kg N/100kg)"), 70),
        GridColumn::number(QStringLiteral("P2O5"), QStringLiteral("Poziom|fosforu (kg/100kg)"), 70),
        GridColumn::number(QStringLiteral("K20"), QStringLiteral("Poziom|potasu (kg/100kg)"), 70),
        GridColumn::number(QStringLiteral("Mg"), QStringLiteral("Poziom|magnezu (kg/100kg)"), 70),
        GridColumn::number(QStringLiteral("CaO"), QStringLiteral("Poziom|wapna (kg/100kg)"), 70),
        GridColumn::number(QStringLiteral("col"), QStringLiteral("Ilość nawozu mineralnego (kg)"), 90).sum(),
        GridColumn::number(QStringLiteral("col_inv"), QStringLiteral("Poprzednio używany (kg)"), 90).sum(),
        percent,
        GridColumn::number(QStringLiteral("saldo"), QStringLiteral("Resztki nawozu (kg)"), 90).sum(),
        GridColumn::number(QStringLiteral("price"), QStringLiteral("Cena"), 70).hiddenColumn(),
        GridColumn::text(QStringLiteral("data_buy"), QStringLiteral("Data zakupu"), 80).hiddenColumn(),
        GridColumn::text(QStringLiteral("saller_name"), QStringLiteral("Sprzedawca"), 120).hiddenColumn(),
        GridColumn::integer(QStringLiteral("id"), QStringLiteral("id")).hiddenColumn(),
    });
    m_grid->setKeyField(QStringLiteral("id"));
    m_grid->setReadOnly(true);
    m_grid->setRowSelection(true);
    m_grid->setTitleLines(3);
    m_grid->setFooterVisible(true);
    // Cell colours come from balanceCellStyle, which receives the field name and the whole row.
    m_grid->model()->setCellStyler(
        [](int, const QString& field, const GridRow& row) { return balanceCellStyle(field, row); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(toolBar);
    layout->addWidget(m_grid, 1);

    connect(addButton, &QToolButton::clicked, this, &MineralListTab::addFertilizer);
    connect(deleteButton, &QToolButton::clicked, this, &MineralListTab::deleteFertilizer);
    // Printing is only forwarded as printRequested; the tab prints nothing itself.
    connect(printButton, &QToolButton::clicked, this, &MineralListTab::printRequested);
    connect(m_grid, &DataGrid::cellDoubleClicked, this, [this] { editFertilizer(); });
    connect(&m_farm, &CurrentFarm::changed, this, &MineralListTab::reload);
    reload();
}

FarmYear MineralListTab::farmYear() const { return {m_farm.farmId(), m_farm.yearId()}; }

void MineralListTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each time the tab is shown the list is re-read, in addition to the reload on a farm change.
    reload();
}

void MineralListTab::reload()
{
    if (!m_farm.context().valid()) {
        m_grid->setRows({});
        return;
    }
    // The footer sums are refreshed only when the rows were filled without failure.
    if (!runGuarded(this, [&] {
        QVector<GridRow> rows;
        for (const auto& f : fertilizers::listMineral(m_db, m_farm.farmId(), m_farm.yearId()))
            rows.push_back(mineralFertilizerGridRow(f));
        m_grid->setRows(rows);
    }))
        return;
    m_grid->refreshFooter();
}

void MineralListTab::addFertilizer()
{
    if (!m_farm.context().valid())
        return;
    MineralFertilizerForm form(m_db, farmYear(), 0, this);
    if (form.exec() == QDialog::Accepted) {
        reload();
        // The grid is keyed on "id", so the new entry is selected by the id the form saved.
        m_grid->selectKey(QVariant::fromValue<qlonglong>(form.fertilizerId()));
        emit fertilizersChanged();
    }
}

void MineralListTab::editFertilizer()
{
    // With no current row, the key converts to 0, so the checks on 0 and below cover both no
    // selection and an invalid id.
    const std::int64_t id = m_grid->currentKey().toLongLong();
    if (id <= 0)
        return;
    MineralFertilizerForm form(m_db, farmYear(), id, this);
    if (form.exec() == QDialog::Accepted) {
        reload();
        emit fertilizersChanged();
    }
}

void MineralListTab::deleteFertilizer()
{
    const std::int64_t id = m_grid->currentKey().toLongLong();
    if (id <= 0)
        return;
    if (!MessageBox::question(this, QString::fromUtf8(fertilizers::kDeleteQuestion)))
        return;
    runGuarded(this, [&] {
        fertilizers::deleteMineral(m_db, id);
    });
    // The reload and fertilizersChanged follow even when the guarded deletion failed.
    reload();
    emit fertilizersChanged();
}

// --- form -------------------------------------------------------------------------------------

MineralFertilizerForm::MineralFertilizerForm(db::Database& db, FarmYear farmYear, std::int64_t id,
                                             QWidget* parent)
    : QDialog(parent), m_db(db), m_farmYear(farmYear), m_id(id)
{
    setObjectName(QStringLiteral("MineralFertilizerForm"));
    setWindowTitle(QStringLiteral("Nawozy mineralne"));
    setModal(true);

    m_name = new QComboBox(this);
    m_name->setObjectName(QStringLiteral("nameComboBox"));
    // The name can be typed freely, but NoInsert keeps typed names out of the catalogue list. Only
    // picking an item fires activated and fills the nutrients.
    m_name->setEditable(true);
    m_name->setInsertPolicy(QComboBox::NoInsert);
    m_name->setMinimumWidth(300);
    m_n = namedLineEdit("nEdit", this);
    m_k2o = namedLineEdit("k2oEdit", this);
    m_mg = namedLineEdit("mgEdit", this);
    m_p2o5 = namedLineEdit("p2o5Edit", this);
    m_cao = namedLineEdit("caoEdit", this);
    m_quantity = namedLineEdit("quantityEdit", this);
    m_price = namedLineEdit("priceEdit", this);
    m_dateBought = new QDateEdit(QDate::currentDate(), this);
    m_dateBought->setObjectName(QStringLiteral("dateBoughtEdit"));
    m_dateBought->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_dateBought->setCalendarPopup(true);
    m_seller = namedLineEdit("sellerEdit", this);
    m_saveButton = saveAndCloseButton(this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nazwa mineralnego nawozu"), m_name);
    form->addRow(QStringLiteral("Poziom azotu (kg N/100kg)"), m_n);
    form->addRow(QStringLiteral("Poziom potasu (kg K2O/100kg)"), m_k2o);
    form->addRow(QStringLiteral("Poziom magnezu (kg Mg/100kg)"), m_mg);
    form->addRow(QStringLiteral("Poziom fosforu (kg P2O5/100kg)"), m_p2o5);
    form->addRow(QStringLiteral("Poziom wapna (kg CaO/100kg)"), m_cao);
    form->addRow(QStringLiteral("Ilość nawozu mineralnego (kg)"), m_quantity);
    form->addRow(QStringLiteral("Cena"), m_price);
    form->addRow(QStringLiteral("Data zakupu"), m_dateBought);
    form->addRow(QStringLiteral("Sprzedawca"), m_seller);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    load();
    connect(m_name, &QComboBox::activated, this, &MineralFertilizerForm::catalogueNameChosen);
    connect(m_name, &QComboBox::editTextChanged, this, [this](const QString& text) {
        // Clearing the name clears the five nutrient fields. During load the name is set to empty
        // on purpose, so m_loading stops that from wiping the fields.
        if (!m_loading && text.isEmpty())
            for (QLineEdit* e : {m_n, m_k2o, m_mg, m_p2o5, m_cao})
                e->clear();
        updateSaveButton();
    });
    connect(m_quantity, &QLineEdit::textChanged, this, &MineralFertilizerForm::updateSaveButton);
    connect(m_saveButton, &QPushButton::clicked, this, &MineralFertilizerForm::save);
    installEnterNavigation(this);
}

void MineralFertilizerForm::load()
{
    m_loading = true;
    std::vector<qp::Choice> catalogue;
    for (const auto& entry : fertilizers::mineralCatalogue(m_db))
        catalogue.push_back({entry.id, entry.name});
    // The catalogue is filled with no selection and an empty edit text, so the name shown
    // afterwards is the stored one and not the first catalogue item.
    fillCombo(m_name, catalogue, std::nullopt);
    m_name->setCurrentIndex(-1);
    m_name->setEditText(QString());
    std::optional<fertilizers::MineralFertilizer> stored;
    if (m_id > 0)
        stored = fertilizers::loadMineral(m_db, m_id);
    // When no stored entry is found, including for id 0, a new entry for the farm year is used as
    // the base.
    m_loaded = stored ? *stored : fertilizers::newMineral(m_farmYear.farmId, m_farmYear.yearId);
    const fertilizers::MineralFertilizer& f = m_loaded;
    m_name->setEditText(QString::fromStdString(f.name));
    m_n->setText(numberText(f.n));
    m_k2o->setText(numberText(f.k2o));
    m_mg->setText(numberText(f.mg));
    m_p2o5->setText(numberText(f.p2o5));
    m_cao->setText(numberText(f.cao));
    m_quantity->setText(numberText(f.quantity));
    m_price->setText(numberText(f.price));
    const QDate bought = QDate::fromString(QString::fromStdString(f.dateBought), QStringLiteral("dd.MM.yyyy"));
    // An empty or unreadable stored date keeps today's date set at construction. dd.MM.yyyy
    // matches the format save writes.
    if (bought.isValid())
        m_dateBought->setDate(bought);
    m_seller->setText(QString::fromStdString(f.seller));
    m_loading = false;
    updateSaveButton();
}

void MineralFertilizerForm::catalogueNameChosen()
{
    const auto id = comboId(m_name);
    if (!id)
        return;
    // The catalogue values are written into a copy, so m_loaded stays as loaded. Only the five
    // nutrients reach the form; name, quantity, price, date and seller keep what was entered.
    fertilizers::MineralFertilizer picked = m_loaded;
    fertilizers::pickMineralCatalogue(m_db, *id, picked);
    m_n->setText(numberText(picked.n));
    m_k2o->setText(numberText(picked.k2o));
    m_mg->setText(numberText(picked.mg));
    m_p2o5->setText(numberText(picked.p2o5));
    m_cao->setText(numberText(picked.cao));
    updateSaveButton();
}

void MineralFertilizerForm::updateSaveButton()
{
    m_saveButton->setEnabled(!m_name->currentText().trimmed().isEmpty()
                             && !m_quantity->text().trimmed().isEmpty());
}

void MineralFertilizerForm::save()
{
    if (!m_saveButton->isEnabled())
        return;
    // Starting from m_loaded carries over the fields the form does not show.
    fertilizers::MineralFertilizer f = m_loaded;
    f.name = m_name->currentText().trimmed().toStdString();
    struct NumberField {
        QLineEdit* edit;
        std::optional<double>* target;
    };
    for (NumberField n : {NumberField{m_n, &f.n}, NumberField{m_k2o, &f.k2o}, NumberField{m_mg, &f.mg},
                          NumberField{m_p2o5, &f.p2o5}, NumberField{m_cao, &f.cao}, NumberField{m_quantity, &f.quantity},
                          NumberField{m_price, &f.price}}) {
        const QString text = n.edit->text().trimmed();
        // An empty field is stored as missing, not as zero.
        if (text.isEmpty()) {
            n.target->reset();
            continue;
        }
        *n.target = fieldNumber(text);
        // The first field that cannot be read stops the save with nothing stored. For example,
        // "abc" in the price field warns and puts the focus there.
        if (!*n.target) {
            MessageBox::warning(this, notANumberMessage(n.edit->text()));
            n.edit->setFocus();
            return;
        }
    }
    f.dateBought = m_dateBought->date().toString(QStringLiteral("dd.MM.yyyy")).toStdString();
    f.seller = m_seller->text().toStdString();
    try {
        const fertilizers::MineralSaveResult result = fertilizers::saveMineral(m_db, f);
        m_id = result.id;
        f.id = result.id;
        // The catalogue question is asked only when the save result requests it, and it uses the
        // entry with its new id.
        if (result.askAddToCatalogue
            && MessageBox::question(this, QString::fromUtf8(fertilizers::kAddToMineralCatalogueQuestion)))
            fertilizers::addMineralToCatalogue(m_db, f);
    } catch (const std::exception& e) {
        MessageBox::warning(this, QString::fromUtf8(e.what()));
        // After a failure the form closes only if an id exists. That is either an edited entry or
        // a new one that saveMineral stored before addMineralToCatalogue threw. A new entry whose
        // save failed keeps the form open.
        if (m_id <= 0)
            return;
    }
    accept();
}

} // namespace azotrix::ui::plan
