/*
 * Provides the dialogs that add or find a farm, plus a three-level address picker over
 * voivodeship, county and commune combo boxes. When the user picks a voivodeship, AddressCascade
 * refills the county and commune lists; when the user picks a county, it refills the communes;
 * each of these picks emits changed. set() selects stored codes from code without emitting.
 * AddFarmDialog gathers its widgets into a farms::NewFarm and re-checks completeness on every edit
 * to enable "Dodaj". On click it validates the identification number and stores the farm, keeping
 * its new id. FindFarmDialog only closes with the typed text.
 */
#include "ui/farms/FarmDialogs.h"

#include "db/Error.h"
#include "ui/MessageBox.h"
#include "ui/PolishOrder.h"
#include "ui/grid/FormNavigation.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace azotrix::ui {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A combo with no selection (index -1) yields 0, the same "none" code that set() and selectCode
// accept; the year combo uses this too.
std::int64_t codeOf(const QComboBox* combo)
{
    return combo->currentIndex() < 0 ? 0 : combo->currentData().toLongLong();
}

// Signals are blocked while the list is rebuilt, so clear and addItem do not start the cascade
// handlers. The list ends with nothing selected, so the lower level always starts empty after a
// higher pick.
void fill(QComboBox* combo, std::vector<farms::Unit> units)
{
    sortByPolishName(units, [](const farms::Unit& u) { return u.name; });
    QSignalBlocker block(combo);
    combo->clear();
    for (const auto& u : units)
        combo->addItem(qs(u.name), QVariant::fromValue<qlonglong>(u.code));
    combo->setCurrentIndex(-1);
}

// Code 0 clears the selection. A code missing from the list also clears it, because findData
// returns -1.
void selectCode(QComboBox* combo, std::int64_t code)
{
    QSignalBlocker block(combo);
    combo->setCurrentIndex(code == 0 ? -1 : combo->findData(QVariant::fromValue<qlonglong>(code)));
}

} // namespace

AddressCascade::AddressCascade(db::Database& db, QComboBox* woj, QComboBox* pow, QComboBox* gmina, QObject* parent)
    : QObject(parent), m_db(db), m_woj(woj), m_pow(pow), m_gmina(gmina)
{
    // Only the voivodeships are loaded here; the county and commune lists stay empty until a
    // voivodeship is chosen or set() runs.
    fill(m_woj, farms::voivodeships(m_db));
    connect(m_woj, &QComboBox::currentIndexChanged, this, [this] {
        if (m_loading)
            return;
        // Counties must be refilled first: fill leaves the county unselected, so fillCommunes then
        // queries with pow() equal to 0.
        fillCounties();
        fillCommunes();
        emit changed();
    });
    connect(m_pow, &QComboBox::currentIndexChanged, this, [this] {
        if (m_loading)
            return;
        fillCommunes();
        emit changed();
    });
    connect(m_gmina, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            emit changed();
    });
}

void AddressCascade::fillCounties() { fill(m_pow, farms::counties(m_db, woj())); }
void AddressCascade::fillCommunes() { fill(m_gmina, farms::communes(m_db, woj(), pow())); }

// The order matters because each fill reads the level above it. For set(12, 0, 0), voivodeship 12
// is selected, its counties are listed with none chosen, and the communes are queried for county
// 0.
void AddressCascade::set(std::int64_t idWoj, std::int64_t idPow, std::int64_t idPlace)
{
    m_loading = true;
    selectCode(m_woj, idWoj);
    fillCounties();
    selectCode(m_pow, idPow);
    fillCommunes();
    selectCode(m_gmina, idPlace);
    m_loading = false;
}

std::int64_t AddressCascade::woj() const { return codeOf(m_woj); }
std::int64_t AddressCascade::pow() const { return codeOf(m_pow); }
std::int64_t AddressCascade::gmina() const { return codeOf(m_gmina); }

AddFarmDialog::AddFarmDialog(db::Database& db, QWidget* parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Dodaj nowego klienta"));
    setObjectName(QStringLiteral("AddFarmDialog"));
    auto* form = new QFormLayout;
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("codeEdit"));
    m_code->setMaxLength(farms::kIdentMaxLength);
    m_year = new QComboBox(this);
    m_year->setObjectName(QStringLiteral("yearCombo"));
    // Each item shows the economic-year caption and carries the year's id as data; no year is
    // preselected.
    for (const auto& y : farms::years(m_db))
        m_year->addItem(qs(farms::economicYearCaption(y.year)), QVariant::fromValue<qlonglong>(y.id));
    m_year->setCurrentIndex(-1);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("nameEdit"));
    m_woj = new QComboBox(this);
    m_woj->setObjectName(QStringLiteral("wojCombo"));
    m_pow = new QComboBox(this);
    m_pow->setObjectName(QStringLiteral("powCombo"));
    m_gmina = new QComboBox(this);
    m_gmina->setObjectName(QStringLiteral("gminaCombo"));
    m_cascade = new AddressCascade(m_db, m_woj, m_pow, m_gmina, this);

    form->addRow(QStringLiteral("Numer identyfikacyjny gospodarstwa"), m_code);
    form->addRow(QStringLiteral("Rok gospodarczy"), m_year);
    form->addRow(QStringLiteral("Imię i nazwisko rolnika (Nazwa)"), m_name);
    form->addRow(QStringLiteral("Województwo:"), m_woj);
    form->addRow(QStringLiteral("Powiat:"), m_pow);
    form->addRow(QStringLiteral("Gmina:"), m_gmina);

    auto* period = new QGroupBox(QStringLiteral(" Początek okresu obliczeniowego dla \u043Ebrotu stada z  "), this);
    auto* periodLayout = new QHBoxLayout(period);
    m_july = new QRadioButton(QStringLiteral("lipca"), period);
    m_july->setObjectName(QStringLiteral("julyRadio"));
    m_march = new QRadioButton(QStringLiteral("marca"), period);
    m_march->setObjectName(QStringLiteral("marchRadio"));
    // July is the default, which fields() stores as pOs 0.
    m_july->setChecked(true);
    periodLayout->addWidget(m_july);
    periodLayout->addWidget(m_march);
    periodLayout->addStretch();

    auto* note = new QLabel(
        QStringLiteral("Drogi Użytkowniku! Zachowaj ostrożność podczas wprowadzania informacji. W przyszłości "
                       "poprawienie błędnie wprowadzonego \"Indywidualnego numeru gospodarstwa\" nie będzie możliwe."),
        this);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: rgb(160, 0, 0);"));

    m_add = new QPushButton(QStringLiteral("Dodaj"), this);
    m_add->setObjectName(QStringLiteral("addButton"));
    // With auto-default off, pressing Enter in a field does not trigger "Dodaj"; Enter is left to
    // installEnterNavigation.
    m_add->setAutoDefault(false);
    // The button stays disabled until updateAddButton finds the fields complete.
    m_add->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_add);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(period);
    layout->addWidget(note);
    layout->addLayout(buttons);
    setMinimumWidth(520);

    connect(m_code, &QLineEdit::textChanged, this, &AddFarmDialog::updateAddButton);
    connect(m_name, &QLineEdit::textChanged, this, &AddFarmDialog::updateAddButton);
    connect(m_year, &QComboBox::currentIndexChanged, this, &AddFarmDialog::updateAddButton);
    // Address changes reach updateAddButton only through the cascade's changed signal, which fires
    // for user picks.
    connect(m_cascade, &AddressCascade::changed, this, &AddFarmDialog::updateAddButton);
    connect(m_add, &QPushButton::clicked, this, &AddFarmDialog::add);
    installEnterNavigation(this);
}

farms::NewFarm AddFarmDialog::fields() const
{
    farms::NewFarm f;
    f.codeFirm = m_code->text().toStdString();
    f.nameFirm = m_name->text().toStdString();
    f.idYear = codeOf(m_year);
    f.idWoj = m_cascade->woj();
    f.idPow = m_cascade->pow();
    f.idPlace = m_cascade->gmina();
    f.pOs = m_march->isChecked() ? 1 : 0;
    return f;
}

// farms::newFarmComplete alone decides when the button is enabled, and it is re-run after each
// field edit.
void AddFarmDialog::updateAddButton() { m_add->setEnabled(farms::newFarmComplete(fields())); }

void AddFarmDialog::add()
{
    const farms::NewFarm farm = fields();
    try {
        // A nonzero result means the number was rejected. Focus returns to the code field and the
        // dialog stays open.
        if (farms::correct_num_ident(farm.codeFirm) != 0) {
            MessageBox::warning(this, QString::fromUtf8(farms::kInvalidIdentMessage));
            m_code->setFocus();
            return;
        }
        // m_addedId is set only when addFarm returns. An exception from the check or from the
        // store is shown, and the dialog stays open with addedFarmId() unchanged.
        m_addedId = farms::addFarm(m_db, farm);
    } catch (const std::exception& e) {
        MessageBox::critical(this, QString::fromUtf8(e.what()));
        m_code->setFocus();
        return;
    }
    accept();
}

FindFarmDialog::FindFarmDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Wyszukaj klienta"));
    setObjectName(QStringLiteral("FindFarmDialog"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("searchText"));
    auto* fields = new QGroupBox(QStringLiteral("  Wybierz pole, w którym chcesz wyszukiwać  "), this);
    auto* fieldsLayout = new QVBoxLayout(fields);
    auto* byCode = new QRadioButton(QStringLiteral("№ ident"), fields);
    auto* byName = new QRadioButton(QStringLiteral("Imię i nazwisko rolnika (Nazwa)"), fields);
    byName->setChecked(true);
    fieldsLayout->addWidget(byCode);
    fieldsLayout->addWidget(byName);
    auto* hint = new QLabel(QStringLiteral("Szukane są oba pola, także wśród ukrytych klientów."), fields);
    hint->setStyleSheet(QStringLiteral("color: gray;"));
    fieldsLayout->addWidget(hint);
    m_search = new QPushButton(QStringLiteral("Szukaj"), this);
    m_search->setObjectName(QStringLiteral("searchButton"));
    // As the default button, Search is triggered by Enter in the text field, which accepts the
    // dialog.
    m_search->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(fields);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_search);
    layout->addLayout(buttons);
    connect(m_search, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumWidth(360);
}

// The text is returned as typed; searching is left to the caller.
QString FindFarmDialog::text() const { return m_text->text(); }

} // namespace azotrix::ui
