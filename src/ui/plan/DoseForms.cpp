#include "ui/plan/DoseForms.h"

#include "plan/PlanScreenQueries.h"
#include "ui/MessageBox.h"
#include "ui/plan/FormHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace azotrix::ui::plan {

namespace {
// Natural-list entries that are field operations: a dose of them carries no quantity.
bool isFieldOperation(std::optional<std::int64_t> id) { return id && (*id == 40001 || *id == 40002); }
} // namespace

DoseForm::DoseForm(Kind kind, db::Database& db, FarmYear farmYear, std::int64_t parcelId, std::int64_t doseId,
                   QWidget* parent)
    : QDialog(parent), m_kind(kind), m_db(db), m_farmYear(farmYear), m_parcelId(parcelId), m_doseId(doseId)
{
    const bool natural = kind == Kind::Natural;
    setObjectName(natural ? QStringLiteral("NaturalDoseForm") : QStringLiteral("MineralDoseForm"));
    setModal(true);
    const auto parcel = azotrix::plan::parcelById(db, parcelId);
    const QString rolDz = parcel ? QString::fromStdString(parcel->text("rol_dz")) : QString();
    setWindowTitle((natural ? QStringLiteral("Dawka nawozu naturalnego na działke rolnej ")
                            : QStringLiteral("Dawka nawozu mineralnego na działke rolnej "))
                   + rolDz);
    m_yearLabel = azotrix::plan::economicYearLabel(db, farmYear.yearId).value_or(QDate::currentDate().year());

    m_term = new QComboBox(this);
    m_term->setObjectName(QStringLiteral("termComboBox"));
    m_fertilizer = new QComboBox(this);
    m_fertilizer->setObjectName(QStringLiteral("fertilizerComboBox"));
    m_fertilizer->setMinimumWidth(320);
    m_quantity = new QLineEdit(this);
    m_quantity->setObjectName(QStringLiteral("quantityEdit"));
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("dateEdit"));
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setCalendarPopup(true);
    const auto [first, last] = pickerRange(m_yearLabel);
    m_date->setDateRange(first, last);
    m_fullDate = new QCheckBox(QStringLiteral("Wydrukować pełną datę"), this);
    m_fullDate->setObjectName(QStringLiteral("fullDateCheckBox"));
    m_actualDate = new QCheckBox(QStringLiteral("Rzeczywisty termin stosowania nawozu"), this);
    m_actualDate->setObjectName(QStringLiteral("actualDateCheckBox"));
    m_saveButton = new QPushButton(QStringLiteral("Zapisz i zamknij"), this);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setAutoDefault(false);

    auto* form = new QFormLayout;
    if (natural) {
        form->addRow(QStringLiteral("Termin nawożenia"), m_term);
        form->addRow(QStringLiteral("Planowany rodzaj nawozu naturalnego"), m_fertilizer);
        form->addRow(QStringLiteral("Ilość w t/ha lub m3/ha"), m_quantity);
    } else {
        form->addRow(QStringLiteral("Planowany rodzaj nawozu mineralnego"), m_fertilizer);
        form->addRow(QStringLiteral("Ilość w kg/ha"), m_quantity);
        form->addRow(QStringLiteral("Termin nawożenia"), m_term);
    }
    form->addRow(QStringLiteral("Data zastosowania nawozu"), m_date);
    form->addRow(QString(), m_fullDate);
    form->addRow(QString(), m_actualDate);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    load();

    connect(m_term, &QComboBox::currentIndexChanged, this, &DoseForm::termChosen);
    connect(m_fertilizer, &QComboBox::currentIndexChanged, this, &DoseForm::fertilizerChosen);
    connect(m_quantity, &QLineEdit::textChanged, this, &DoseForm::updateSaveButton);
    connect(m_saveButton, &QPushButton::clicked, this, &DoseForm::save);
    installEnterMovesFocus(this);
}

void DoseForm::load()
{
    std::optional<db::Row> dose;
    if (m_doseId > 0)
        dose = m_kind == Kind::Natural ? azotrix::plan::naturalDoseById(m_db, m_doseId)
                                       : azotrix::plan::mineralDoseById(m_db, m_doseId);
    auto optId = [&](const char* column) -> std::optional<std::int64_t> {
        if (!dose || dose->isNull(column))
            return std::nullopt;
        return dose->integer(column);
    };

    // Fertilizers are listed with their remaining quantity.
    auto fertilizers = m_kind == Kind::Natural
                           ? azotrix::plan::naturalFertilizerChoices(m_db, m_farmYear.farmId, m_farmYear.yearId)
                           : azotrix::plan::mineralFertilizerChoices(m_db, m_farmYear.farmId, m_farmYear.yearId);
    for (auto& f : fertilizers)
        f.name += "  (" + numberText(f.extra).toStdString() + ")";
    fillCombo(m_fertilizer, fertilizers, optId(m_kind == Kind::Natural ? "id_naw_natural" : "id_naw_mineral"));
    fillCombo(m_term, azotrix::plan::termChoices(m_db), optId("id_term"));

    const auto [first, last] = pickerRange(m_yearLabel);
    Q_UNUSED(last);
    if (dose) {
        const char* quantity = m_kind == Kind::Natural ? "col_naw_natur_tn" : "col_naw_mineral_tn_ga";
        m_quantity->setText(dose->isNull(quantity) ? QString() : numberText(dose->num(quantity)));
        const QDate stored = parseShortDate(
            QString::fromStdString(dose->text(m_kind == Kind::Natural ? "data_add_natural" : "data_add_mineral")));
        m_date->setDate(stored.isValid() ? stored : first);
        m_date->setEnabled(true);
        m_fullDate->setChecked(dose->integer("chk_full_data") == 1);
        m_actualDate->setChecked(dose->integer("chk_fact_data") == 1);
    } else {
        m_date->setDate(first);
        m_date->setEnabled(false);
    }
    if (m_kind == Kind::Natural && isFieldOperation(comboId(m_fertilizer)))
        m_quantity->setEnabled(false);
    updateSaveButton();
}

void DoseForm::updateSaveButton()
{
    m_saveButton->setEnabled(!m_quantity->text().trimmed().isEmpty() && comboId(m_fertilizer).has_value());
}

void DoseForm::termChosen()
{
    const auto term = comboId(m_term);
    if (!term)
        return;
    const auto period = termPeriod(m_yearLabel, *term);
    if (!period)
        return;
    m_date->setEnabled(true);
    m_date->setDate(period->first);
}

void DoseForm::fertilizerChosen()
{
    if (m_kind == Kind::Natural) {
        if (isFieldOperation(comboId(m_fertilizer))) {
            m_quantity->setText(QStringLiteral("0"));
            m_quantity->setEnabled(false);
        } else {
            m_quantity->setEnabled(true);
        }
    }
    updateSaveButton();
}

void DoseForm::save()
{
    if (!m_saveButton->isEnabled())
        return;
    const auto term = comboId(m_term);
    if (!term) {
        MessageBox::warning(this, QStringLiteral("Wybierz termin nawożenia"));
        m_term->setFocus();
        return;
    }
    const auto quantity = fieldNumber(m_quantity->text());
    if (!quantity) {
        MessageBox::warning(this, QStringLiteral("„%1” nie jest poprawną liczbą").arg(m_quantity->text()));
        m_quantity->setFocus();
        return;
    }
    DoseInput input;
    input.idTerm = *term;
    input.idFertilizer = comboId(m_fertilizer).value_or(0);
    input.quantity = *quantity;
    input.date = m_date->date();
    input.fullDate = m_fullDate->isChecked();
    input.actualDate = m_actualDate->isChecked();
    SaveOutcome outcome;
    try {
        outcome = m_kind == Kind::Natural ? saveNaturalDose(m_db, m_farmYear, m_parcelId, m_doseId, input)
                                          : saveMineralDose(m_db, m_farmYear, m_parcelId, m_doseId, input);
    } catch (const std::exception& e) {
        MessageBox::warning(this, QString::fromUtf8(e.what()));
        return;
    }
    m_doseId = outcome.id;
    if (!outcome.warning.empty())
        MessageBox::warning(this, QString::fromStdString(outcome.warning));
    accept();
}

} // namespace azotrix::ui::plan
