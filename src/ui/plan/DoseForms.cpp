/*
 * Provides one modal dialog for a dose of natural or mineral fertilizer on a parcel, where Kind
 * decides the order of the rows, which choice list is loaded and which save function is called.
 * The constructor builds the widgets and calls load before connecting any handlers, so filling the
 * fields triggers no handler; load then sets the save button itself. termChosen moves the date to
 * a preset for the term, and fertilizerChosen locks the quantity for field operations. save writes
 * the dose, shows any recalculation problems and accepts, leaving the stored id in m_doseId for
 * the caller.
 */
#include "ui/plan/DoseForms.h"

#include "plan/Doses.h"
#include "plan/Fertilizers.h"
#include "plan/Parcels.h"
#include "plan/PlanScreenQueries.h"
#include "ui/MessageBox.h"
#include "ui/RecalcProblems.h"
#include "ui/grid/FormNavigation.h"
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

namespace qp = azotrix::plan;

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
    const auto parcel = qp::loadParcel(db, parcelId);
    // A parcel that cannot be loaded leaves the title without its rol_dz suffix.
    const QString rolDz = parcel ? QString::fromStdString(parcel->rol_dz) : QString();
    setWindowTitle((natural ? QStringLiteral("Dawka nawozu naturalnego na działke rolnej ")
                            : QStringLiteral("Dawka nawozu mineralnego na działke rolnej "))
                   + rolDz);
    // When the economic year has no label, the current calendar year is used for the date range
    // and the preset dates.
    m_yearLabel = qp::economicYearLabel(db, farmYear.yearId).value_or(QDate::currentDate().year());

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
    // The date picker is limited to the period that pickerRange derives from the year label.
    const qp::Period range = qp::pickerRange(m_yearLabel);
    m_date->setDateRange(toQDate(range.begin), toQDate(range.end));
    m_fullDate = new QCheckBox(QStringLiteral("Wydrukować pełną datę"), this);
    m_fullDate->setObjectName(QStringLiteral("fullDateCheckBox"));
    m_actualDate = new QCheckBox(QStringLiteral("Rzeczywisty termin stosowania nawozu"), this);
    m_actualDate->setObjectName(QStringLiteral("actualDateCheckBox"));
    m_saveButton = saveAndCloseButton(this);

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
    installEnterNavigation(this);
}

void DoseForm::load()
{
    // Fertilizers are listed with their remaining quantity.
    const auto list = m_kind == Kind::Natural ? qp::naturalChoices(m_db, m_farmYear.farmId, m_farmYear.yearId)
                                              : qp::mineralChoices(m_db, m_farmYear.farmId, m_farmYear.yearId);
    std::vector<qp::Choice> fertilizers;
    for (const auto& f : list)
        fertilizers.push_back({f.id, f.name + "  (" + numberText(f.saldo.value_or(0)).toStdString() + ")"});

    std::optional<std::int64_t> term, fertilizer;
    std::optional<double> quantity;
    std::optional<qp::Date> date;
    bool fullDate = false;
    bool actualDate = false;
    // A dose that cannot be loaded leaves every field empty or unchecked, as for a new dose.
    if (m_doseId > 0 && m_kind == Kind::Natural) {
        if (const auto d = qp::loadNaturalDose(m_db, m_doseId)) {
            term = d->id_term;
            fertilizer = d->id_naw_natural;
            quantity = d->col_naw_natur_tn;
            date = d->date;
            fullDate = d->chk_full_data;
            actualDate = d->chk_fact_data;
        }
    } else if (m_doseId > 0) {
        if (const auto d = qp::loadMineralDose(m_db, m_doseId)) {
            term = d->id_term;
            fertilizer = d->id_naw_mineral;
            quantity = d->col_naw_mineral_tn_ga;
            date = d->date;
            fullDate = d->chk_full_data;
            actualDate = d->chk_fact_data;
        }
    }
    // Neither combo has an empty entry. A stored fertilizer or term that is no longer among the
    // choices leaves no item selected, which keeps save disabled until one is picked.
    fillCombo(m_fertilizer, fertilizers, fertilizer);
    fillCombo(m_term, qp::termChoices(m_db), term);
    m_quantity->setText(numberText(quantity));
    m_fullDate->setChecked(fullDate);
    m_actualDate->setChecked(actualDate);
    // A new dose starts with the default date and a disabled date field. Choosing a term in
    // termChosen enables it.
    if (m_doseId > 0) {
        // An existing dose shows its stored date.
        m_date->setDate(toQDate(date.value_or(qp::defaultDoseDate(m_yearLabel))));
        m_date->setEnabled(true);
    } else {
        m_date->setDate(toQDate(qp::defaultDoseDate(m_yearLabel)));
        m_date->setEnabled(false);
    }
    // For a field operation the stored quantity text is kept but cannot be edited.
    if (m_kind == Kind::Natural && isFieldOperation(comboId(m_fertilizer)))
        m_quantity->setEnabled(false);
    updateSaveButton();
}

void DoseForm::updateSaveButton()
{
    // The term is not part of this rule, so a dose without a term can reach save.
    m_saveButton->setEnabled(!m_quantity->text().trimmed().isEmpty() && comboId(m_fertilizer).has_value());
}

void DoseForm::termChosen()
{
    const auto term = comboId(m_term);
    // An empty selection leaves the date as it was.
    if (!term)
        return;
    m_date->setEnabled(true);
    // Choosing a term always overwrites any date entered by hand with the term's preset date.
    m_date->setDate(toQDate(qp::termPresetDate(m_yearLabel, *term)));
}

void DoseForm::fertilizerChosen()
{
    if (m_kind == Kind::Natural) {
        if (isFieldOperation(comboId(m_fertilizer))) {
            // Setting "0" fires textChanged and therefore updateSaveButton. Switching to another
            // fertilizer re-enables the field but keeps the 0.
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
    // save is a public slot and can be called without a click, so it rechecks the button rule
    // first.
    if (!m_saveButton->isEnabled())
        return;
    const auto quantity = fieldNumber(m_quantity->text());
    // fieldNumber gives nothing for text it cannot read as a number. The form then stays open with
    // the focus on the quantity.
    if (!quantity) {
        MessageBox::warning(this, notANumberMessage(m_quantity->text()));
        m_quantity->setFocus();
        return;
    }
    qp::DoseSaveResult result;
    try {
        if (m_kind == Kind::Natural) {
            qp::NaturalDose dose;
            if (m_doseId > 0)
                dose = qp::loadNaturalDose(m_db, m_doseId).value_or(dose);
            // m_doseId is 0 for a new dose, and the save result supplies the new id.
            dose.id = m_doseId;
            dose.id_plan_nawozovy = m_parcelId;
            dose.id_term = comboId(m_term);
            dose.id_naw_natural = comboId(m_fertilizer);
            dose.col_naw_natur_tn = quantity;
            dose.date = toDate(m_date->date());
            dose.chk_full_data = m_fullDate->isChecked();
            dose.chk_fact_data = m_actualDate->isChecked();
            result = qp::save_dose_nn(m_db, dose);
        } else {
            qp::MineralDose dose;
            if (m_doseId > 0)
                dose = qp::loadMineralDose(m_db, m_doseId).value_or(dose);
            dose.id = m_doseId;
            dose.id_plan_nawozovy = m_parcelId;
            dose.id_term = comboId(m_term);
            dose.id_naw_mineral = comboId(m_fertilizer);
            dose.col_naw_mineral_tn_ga = quantity;
            dose.date = toDate(m_date->date());
            dose.chk_full_data = m_fullDate->isChecked();
            dose.chk_fact_data = m_actualDate->isChecked();
            result = qp::save_dose_nm(m_db, dose);
        }
    } catch (const std::exception& e) {
        // The period or missing-term message: nothing was stored, the form stays open.
        MessageBox::warning(this, QString::fromUtf8(e.what()));
        return;
    }
    // The id is kept so the caller can read it through doseId() after exec returns.
    m_doseId = result.id;
    showRecalcProblems(this, result.recalc);
    accept();
}

} // namespace azotrix::ui::plan
