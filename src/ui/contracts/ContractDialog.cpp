/*
 * Edits one natural-fertilizer sale contract. Header fields sit in line edits, and delivery lines
 * sit in a DataGrid whose cell edits are written to the database at once through commitLineValue.
 * A new contract (id 0) gets a temporary id from newTemporaryContractId; saveContract passes that
 * id along, then clears it. Every change to the lines ends in reloadLines, which fetches the
 * fertilizer choices and the lines again. done() calls closeContractWindow once however the dialog
 * closes. Save-and-print saves first and prints only if that succeeded.
 */
#include "ui/contracts/ContractDialog.h"

#include "db/Error.h"
#include "fertilizers/NaturalFertilizers.h"
#include "ui/CurrentFarm.h"
#include "ui/GuardedAction.h"
#include "ui/MessageBox.h"
#include "ui/reports/ReportActions.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/FormNavigation.h"

#include <QAction>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace azotrix::ui {
namespace {

// An empty optional becomes an invalid QVariant, which the grid shows as an empty cell.
QVariant optional(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }

// Invalid, null or blank values give nullopt. Numeric variants convert directly, and anything else
// is read as text by parseGridNumber. commitLineValue treats nullopt for non-blank text as a
// rejected edit.
std::optional<double> numberOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return v.toDouble();
    return parseGridNumber(v.toString());
}

// Typed text appears in capitals.
void upperCaseInput(QLineEdit* edit)
{
    // textEdited fires only for user typing, not for setText, so the setText below does not loop.
    // The cursor is put back because setText moves it to the end.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int cursor = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(cursor);
        }
    });
}

QLabel* textLabel(QWidget* parent, const char* text)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setWordWrap(true);
    return l;
}

// Shared by the two date columns, whose captions both start with this text before the "|".
const char* const kPeriodTitle = "Zbywający/a zobowiązuje się dostarczać nabywającemu/ej w okresie";

} // namespace

ContractDialog::ContractDialog(db::Database& db, CurrentFarm& farm, std::int64_t contractId, QWidget* parent)
    : QDialog(parent), m_db(db), m_farm(farm)
{
    setObjectName("contractDialog");
    setWindowTitle("Umowa");
    setModal(true);
    resize(900, 640);

    // Each edit gets an objectName so it can be found by name.
    auto lineEdit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    m_numberEdit = lineEdit("numberEdit");
    upperCaseInput(m_numberEdit);
    m_dateEdit = lineEdit("dateEdit");
    m_dateEdit->setMaximumWidth(120);
    m_sellerNameLabel = new QLabel(this);
    m_sellerNameLabel->setObjectName("sellerNameLabel");
    m_sellerAddressLabel = new QLabel(this);
    m_sellerAddressLabel->setObjectName("sellerAddressLabel");
    // The seller comes from the current farm and cannot be edited here; bold marks the filled-in
    // values.
    for (QLabel* l : {m_sellerNameLabel, m_sellerAddressLabel}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    m_sellerIdentEdit = lineEdit("sellerIdentEdit");
    m_buyerNameEdit = lineEdit("buyerNameEdit");
    upperCaseInput(m_buyerNameEdit);
    m_buyerAddressEdit = lineEdit("buyerAddressEdit");
    m_buyerIdentEdit = lineEdit("buyerIdentEdit");
    m_waySaleEdit = lineEdit("waySaleEdit");

    auto* layout = new QVBoxLayout(this);
    auto* title = new QHBoxLayout;
    auto* titleLabel = textLabel(this, "Umowa zbycia nawozu naturalnego Nr ");
    QFont big = titleLabel->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    titleLabel->setFont(big);
    titleLabel->setWordWrap(false);
    title->addStretch();
    title->addWidget(titleLabel);
    title->addWidget(m_numberEdit);
    title->addStretch();
    layout->addLayout(title);

    auto* parties = new QGridLayout;
    int r = 0;
    parties->addWidget(textLabel(this, "W dniu"), r, 0);
    parties->addWidget(m_dateEdit, r++, 1, Qt::AlignLeft);
    parties->addWidget(textLabel(this, "między zbywającym/ą"), r, 0);
    parties->addWidget(m_sellerNameLabel, r++, 1);
    parties->addWidget(textLabel(this, "zamieszkałym/ą w"), r, 0);
    parties->addWidget(m_sellerAddressLabel, r++, 1);
    parties->addWidget(textLabel(this, "legitymującym/ą się dowodem osobistym nr:"), r, 0);
    parties->addWidget(m_sellerIdentEdit, r++, 1);
    parties->addWidget(textLabel(this, "a nabywającym/ą"), r, 0);
    parties->addWidget(m_buyerNameEdit, r++, 1);
    parties->addWidget(textLabel(this, "zamieszkałym/ą w"), r, 0);
    parties->addWidget(m_buyerAddressEdit, r++, 1);
    parties->addWidget(textLabel(this, "legitymującym/ą się dowodem osobistym nr:"), r, 0);
    parties->addWidget(m_buyerIdentEdit, r++, 1);
    parties->setColumnStretch(1, 1);
    parties->setColumnMinimumWidth(0, 300);
    layout->addLayout(parties);
    layout->addWidget(textLabel(this, "została zawarta następująca umowa:"));

    m_lineGrid = new DataGrid(this);
    m_lineGrid->setObjectName("DBGrid_contract_detail");
    const QString period = QString::fromUtf8(kPeriodTitle);
    GridColumn fertilizer = GridColumn::choice("id_naw", "Nazwa nawozu", {}, 260);
    // The list is m_choices plus, when the row already holds a fertilizer id that none of the
    // choices has, that id with the row's stored naw_name put first, so the cell can still show
    // its value. For example, choices 5 and 7 with a row holding id 9 give the list 9, 5, 7.
    fertilizer.choicesForRow = [this](int row) {
        QVector<GridChoice> list;
        for (const auto& c : m_choices)
            list.push_back({QVariant::fromValue<qlonglong>(c.id), QString::fromStdString(c.name)});
        if (row >= 0 && row < m_lineGrid->model()->rowCount()) {
            const QVariant current = m_lineGrid->model()->value(row, "id_naw");
            bool listed = false;
            for (const auto& c : m_choices)
                listed = listed || (current.isValid() && c.id == current.toLongLong());
            if (current.isValid() && !current.isNull() && !listed)
                list.prepend({current, m_lineGrid->model()->value(row, "naw_name").toString()});
        }
        return list;
    };
    m_lineGrid->setColumns({
        GridColumn::text("sale_data_beg", period + "|od", 150),
        GridColumn::text("sale_data_end", period + "|do", 150),
        fertilizer,
        GridColumn::number("col_naw", "Ilość (t/m3)", 90),
        GridColumn::number("col_N", "Zawartość N (kg/t lub kg/m3)", 110),
    });
    m_lineGrid->setKeyField("id");
    m_lineGrid->setTitleLines(3);
    // Every cell edit goes to commitLineValue, which saves the line before returning and returns
    // false for an unreadable number without saving.
    m_lineGrid->model()->setCommitHandler(
        [this](int row, const QString& field, const QVariant& value) { return commitLineValue(row, field, value); });
    m_lineGrid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The context menu and the buttons below share the same two slots.
    auto* menu = new QMenu(this);
    auto* addAction = menu->addAction("Dodaj");
    auto* deleteAction = menu->addAction("Usuń");
    connect(addAction, &QAction::triggered, this, &ContractDialog::addLine);
    connect(deleteAction, &QAction::triggered, this, &ContractDialog::deleteCurrentLine);
    connect(m_lineGrid->view(), &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& pos) { menu->popup(m_lineGrid->view()->viewport()->mapToGlobal(pos)); });
    layout->addWidget(m_lineGrid, 1);
    auto* lineButtons = new QHBoxLayout;
    auto* addLineButton = new QPushButton("Dodaj", this);
    addLineButton->setObjectName("addLineButton");
    auto* deleteLineButton = new QPushButton("Usuń", this);
    deleteLineButton->setObjectName("deleteLineButton");
    // With autoDefault off, Enter in a field does not press a button as the dialog's default;
    // installEnterNavigation handles Enter instead.
    for (auto* b : {addLineButton, deleteLineButton})
        b->setAutoDefault(false);
    connect(addLineButton, &QPushButton::clicked, this, &ContractDialog::addLine);
    connect(deleteLineButton, &QPushButton::clicked, this, &ContractDialog::deleteCurrentLine);
    lineButtons->addWidget(addLineButton);
    lineButtons->addWidget(deleteLineButton);
    lineButtons->addStretch();
    layout->addLayout(lineButtons);

    layout->addWidget(textLabel(this, "Nabywający/a zobowiązuje się przyjmować nawóz naturalny po wcześniejszym "
                                      "ustaleniu ze sprzedającym terminu dostawy."));
    auto* way = new QHBoxLayout;
    auto* wayLabel = textLabel(this, "Za dostarczany nawóz naturalny nabywający/a rozliczy się w formie:");
    wayLabel->setWordWrap(false);
    way->addWidget(wayLabel);
    way->addWidget(m_waySaleEdit, 1);
    layout->addLayout(way);
    layout->addWidget(textLabel(this, "Umowę spisano w dwóch egzemplarzach po jednym dla każdej strony."));

    auto* buttons = new QHBoxLayout;
    m_saveButton = new QPushButton("Zapisz i zamknij", this);
    m_saveButton->setObjectName("saveButton");
    m_savePrintButton = new QPushButton("Zapisz i otwórz umowę do druku", this);
    m_savePrintButton->setObjectName("savePrintButton");
    for (auto* b : {m_saveButton, m_savePrintButton})
        b->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(m_savePrintButton);
    buttons->addWidget(m_saveButton);
    layout->addLayout(buttons);
    // Enter moves through the widgets in this order, with the grid between the buyer fields and
    // the line buttons.
    setFieldOrder({m_numberEdit, m_dateEdit, m_sellerIdentEdit, m_buyerNameEdit, m_buyerAddressEdit, m_buyerIdentEdit,
                   m_lineGrid->view(), addLineButton, deleteLineButton, m_waySaleEdit, m_savePrintButton,
                   m_saveButton});
    installEnterNavigation(this);
    connect(m_saveButton, &QPushButton::clicked, this, &ContractDialog::saveAndClose);
    // Printing reads the contract by m_contract.id, which a new contract only has after a
    // successful save.
    connect(m_savePrintButton, &QPushButton::clicked, this, [this] {
        if (saveContract())
            printContract(this, m_db, m_contract.id, m_farm.farmId(), m_farm.yearId(), false);
    });

    // If contractId is non-zero but no contract is found, m_contract keeps id 0 and the dialog
    // treats it as a new contract for the current farm and year.
    runGuarded(this, [&] {
        const auto seller = contracts::seller(m_db, m_farm.farmId());
        m_sellerNameLabel->setText(QString::fromStdString(seller.nameFirm));
        m_sellerAddressLabel->setText(QString::fromStdString(seller.adressFirm));
        if (contractId != 0) {
            if (auto c = contracts::contract(m_db, contractId))
                m_contract = *c;
        }
        if (m_contract.id == 0) {
            m_contract.idInfo = m_farm.farmId();
            m_contract.idYear = m_farm.yearId();
            m_temporaryId = contracts::newTemporaryContractId(m_db);
            // A new contract starts dated today, as two-digit day and month and a four-digit year,
            // separated by dots.
            m_dateEdit->setText(QLocale().toString(QDate::currentDate(), "dd.MM.yyyy"));
        } else {
            m_dateEdit->setText(QString::fromStdString(m_contract.dataContract));
        }
    });
    // These are filled outside the guard, so they take the default contract's values even if
    // loading failed.
    m_numberEdit->setText(QString::fromStdString(m_contract.nomContract));
    m_sellerIdentEdit->setText(QString::fromStdString(m_contract.identSaller));
    m_buyerNameEdit->setText(QString::fromStdString(m_contract.nameClient));
    m_buyerAddressEdit->setText(QString::fromStdString(m_contract.adrClient));
    m_buyerIdentEdit->setText(QString::fromStdString(m_contract.identClient));
    m_waySaleEdit->setText(QString::fromStdString(m_contract.waySale));
    reloadLines();
}

// Choices are fetched again before the lines, so the grid's choice lists match the rows. If
// loading throws, the rows collected so far, possibly none, are still set.
void ContractDialog::reloadLines()
{
    QVector<GridRow> rows;
    runGuarded(this, [&] {
        m_choices = fertilizers::availableNaturalChoices(m_db, m_farm.farmId(), m_farm.yearId());
        for (const auto& l : contracts::contractLines(m_db, lineContractId(), m_farm.farmId(), m_farm.yearId())) {
            GridRow r;
            r["id"] = QVariant::fromValue<qlonglong>(l.id);
            r["id_naw"] = l.idNaw ? QVariant::fromValue<qlonglong>(*l.idNaw) : QVariant();
            r["naw_name"] = QString::fromStdString(l.nawName);
            r["col_naw"] = optional(l.colNaw);
            r["col_N"] = optional(l.colN);
            r["sale_data_beg"] = QString::fromStdString(l.saleDataBeg);
            r["sale_data_end"] = QString::fromStdString(l.saleDataEnd);
            rows.push_back(r);
        }
    });
    m_lineGrid->setRows(rows);
}

// Rebuilds the whole line from the row as it stands, lays the one edited value over it, and saves
// it.
bool ContractDialog::commitLineValue(int row, const QString& field, const QVariant& value)
{
    const GridRow data = m_lineGrid->model()->row(row);
    contracts::ContractLine line;
    line.id = data.value("id").toLongLong();
    line.idContract = lineContractId();
    if (data.value("id_naw").isValid() && !data.value("id_naw").isNull())
        line.idNaw = data.value("id_naw").toLongLong();
    line.colNaw = numberOf(data.value("col_naw"));
    line.colN = numberOf(data.value("col_N"));
    line.saleDataBeg = data.value("sale_data_beg").toString().toStdString();
    line.saleDataEnd = data.value("sale_data_end").toString().toStdString();
    // Picking a fertilizer applies the matching choice's data to the line. With no match, the line
    // is saved with its earlier fertilizer.
    if (field == "id_naw") {
        for (const auto& c : m_choices)
            if (value.isValid() && c.id == value.toLongLong())
                contracts::applyChoice(line, c);
    } else if (field == "col_naw" || field == "col_N") {
        // A blank cell clears the value, while text that cannot be read, such as "abc", refuses
        // the edit before anything is saved.
        const auto number = numberOf(value);
        if (!value.toString().trimmed().isEmpty() && !number)
            return false;
        (field == "col_naw" ? line.colNaw : line.colN) = number;
    } else if (field == "sale_data_beg") {
        line.saleDataBeg = value.toString().toStdString();
    } else if (field == "sale_data_end") {
        line.saleDataEnd = value.toString().toStdString();
    }
    contracts::saveLine(m_db, m_farm.farmId(), m_farm.yearId(), line);
    // The stored line (with the proposed quantity and content) replaces the edited row afterwards.
    QMetaObject::invokeMethod(this, [this] { reloadLines(); }, Qt::QueuedConnection);
    return true;
}

// A new line is saved at once to get its id. Then the grid is reloaded, the new row is selected,
// and the cursor goes to its start-date column.
void ContractDialog::addLine()
{
    runGuarded(this, [&] {
        const auto line = contracts::newLine(m_db, lineContractId(), m_farm.yearId());
        const auto id = contracts::saveLine(m_db, m_farm.farmId(), m_farm.yearId(), line);
        reloadLines();
        m_lineGrid->selectKey(QVariant::fromValue<qlonglong>(id));
        // Keeps the row that selectKey chose and moves only the column.
        m_lineGrid->setCurrentRow(m_lineGrid->currentRow(), "sale_data_beg");
        m_lineGrid->view()->setFocus();
    });
}

void ContractDialog::deleteCurrentLine()
{
    // Without a current row there is nothing to delete, so no question is asked.
    const QVariant key = m_lineGrid->currentKey();
    if (!key.isValid())
        return;
    if (!MessageBox::question(this, QString::fromUtf8(contracts::kDeleteQuestion)))
        return;
    runGuarded(this, [&] {
        contracts::deleteLine(m_db, m_farm.farmId(), m_farm.yearId(), key.toLongLong());
    });
    // Reloads even when the delete failed, so the grid shows what is stored.
    reloadLines();
}

contracts::Contract ContractDialog::contractFromFields() const
{
    // Starting from m_contract carries over the fields the form does not show, such as id, idInfo
    // and idYear.
    contracts::Contract c = m_contract;
    c.nomContract = m_numberEdit->text().toStdString();
    c.dataContract = m_dateEdit->text().toStdString();
    c.identSaller = m_sellerIdentEdit->text().toStdString();
    c.nameClient = m_buyerNameEdit->text().toStdString();
    c.adrClient = m_buyerAddressEdit->text().toStdString();
    c.identClient = m_buyerIdentEdit->text().toStdString();
    c.waySale = m_waySaleEdit->text().toStdString();
    return c;
}

bool ContractDialog::saveContract()
{
    try {
        contracts::Contract c = contractFromFields();
        // The temporary id is passed once and then cleared, so later saves go by the real id. On
        // failure, m_contract and the temporary id stay as they were and the dialog stays open.
        c.id = contracts::saveContract(m_db, c, m_temporaryId);
        m_contract = c;
        m_temporaryId = 0;
        // Lines are reloaded so the grid shows them as stored with the saved contract.
        reloadLines();
        return true;
    } catch (const Error& e) {
        MessageBox::critical(this, QString::fromUtf8(e.what()));
        return false;
    }
}

void ContractDialog::saveAndClose()
{
    if (saveContract())
        accept();
}

// accept, reject, Escape and closing the window all pass through QDialog::done. m_closed makes
// closeContractWindow run only once.
void ContractDialog::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        runGuarded(this, [&] {
            contracts::closeContractWindow(m_db, m_farm.farmId(), m_farm.yearId());
        });
    }
    QDialog::done(result);
}

} // namespace azotrix::ui
