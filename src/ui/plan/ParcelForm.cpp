/*
 * A modal dialog that edits one parcel. The constructor builds the widgets and calls load. Load
 * fills the widgets from the stored parcel or from a new default one while m_loading is set, and
 * only then are the change signals connected. fieldChanged marks the form dirty and, for required
 * fields, re-checks which captions are still empty to drive the save button. Save parses the
 * numeric fields, checks the two areas, copies the widgets over a copy of the loaded parcel and
 * stores it through save_dz_pn. It then shows the recalculation problems and accepts the dialog.
 */
#include "ui/plan/ParcelForm.h"

#include "plan/Parcels.h"
#include "plan/PlanScreenQueries.h"
#include "ui/MessageBox.h"
#include "ui/RecalcProblems.h"
#include "ui/grid/FormNavigation.h"
#include "ui/plan/FormHelpers.h"
#include "ui/RequiredFields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace azotrix::ui::plan {

namespace qp = azotrix::plan;

namespace {
// Keeps each fertilizer's id and name in the same order. An empty list gives an empty list.
std::vector<qp::Choice> asChoices(const std::vector<qp::FertilizerChoice>& list)
{
    std::vector<qp::Choice> out;
    for (const auto& f : list)
        out.push_back({f.id, f.name});
    return out;
}
} // namespace

ParcelForm::ParcelForm(db::Database& db, FarmYear farmYear, std::int64_t parcelId, QWidget* parent)
    : QDialog(parent), m_db(db), m_farmYear(farmYear), m_parcelId(parcelId)
{
    setObjectName(QStringLiteral("ParcelForm"));
    setWindowTitle(QStringLiteral("Informacje o działce rolnej"));
    setModal(true);

    auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumWidth(320);
        return c;
    };

    m_rolDz = namedLineEdit("rolDzEdit", this);
    m_nomDz = namedLineEdit("nomDzEdit", this);
    m_powHReal = namedLineEdit("powHRealEdit", this);
    m_powH = namedLineEdit("powHEdit", this);
    m_crop = combo("cropComboBox");
    m_plon = namedLineEdit("plonEdit", this);
    m_plantType = combo("plantTypeComboBox");
    m_soilCategory = combo("soilCategoryComboBox");
    m_acidity = combo("acidityComboBox");
    m_p2o5 = combo("p2o5ComboBox");
    m_k2o = combo("k2oComboBox");
    m_mg = combo("mgComboBox");
    m_previousCrop = combo("previousCropComboBox");
    // A PopupComboBox is used so that its aboutToShowPopup signal can refill the manure list just
    // before it opens.
    m_manure = new PopupComboBox(this);
    m_manure->setObjectName(QStringLiteral("manureComboBox"));
    m_manureDose = namedLineEdit("manureDoseEdit", this);
    m_saveButton = saveAndCloseButton(this);

    // Required fields carry the " *" mark; the save button names those still missing.
    auto addRequired = [this](QFormLayout* form, const QString& caption, QWidget* field) {
        form->addRow(requiredCaption(caption), field);
        // The order of m_required is the order of the captions, so missingFields reports missing
        // fields in form order.
        m_required.push_back({field, caption});
    };
    auto* parcelGroup = new QGroupBox(QStringLiteral("DZIAŁKA"), this);
    auto* parcelBox = new QFormLayout(parcelGroup);
    addRequired(parcelBox, QStringLiteral("Działka rolna"), m_rolDz);
    addRequired(parcelBox, QStringLiteral("Nr działki/działek ewiden."), m_nomDz);
    addRequired(parcelBox, QStringLiteral("Powierzchnia działki rolne (ha)"), m_powHReal);
    addRequired(parcelBox, QStringLiteral("Powierzchnia, na której zastosowano nawóz"), m_powH);
    addRequired(parcelBox, QStringLiteral("Zasiew z listy rozporządzenia"), m_crop);
    addRequired(parcelBox, QStringLiteral("Plon w t/ha"), m_plon);
    addRequired(parcelBox, QStringLiteral("Rodzaj rośliny"), m_plantType);

    auto* soilGroup = new QGroupBox(QStringLiteral("INFORMACJE O GLEBIE"), this);
    auto* soilBox = new QFormLayout(soilGroup);
    addRequired(soilBox, QStringLiteral("Kategoria gleby"), m_soilCategory);
    addRequired(soilBox, QStringLiteral("Kwasowość (pH)"), m_acidity);
    addRequired(soilBox, QStringLiteral("Zawartość P2O5"), m_p2o5);
    addRequired(soilBox, QStringLiteral("Zawartość K2O"), m_k2o);
    addRequired(soilBox, QStringLiteral("Zawartość Mg"), m_mg);

    auto* previousGroup = new QGroupBox(QStringLiteral("PRZEDPLON"), this);
    auto* previousBox = new QFormLayout(previousGroup);
    // These three rows are added without addRequired, so they never block saving. Their changes
    // call fieldChanged(false).
    previousBox->addRow(QStringLiteral("Rodzaj przedplonu"), m_previousCrop);
    previousBox->addRow(QStringLiteral("Obornik pod przedplon "), m_manure);
    previousBox->addRow(QStringLiteral("Dawka obornika (t/ha)"), m_manureDose);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("* - pola wymagane"), this));
    buttons->addStretch();
    buttons->addWidget(m_saveButton);

    // Two columns: the parcel on the left, soil and previous crop on the right.
    auto* right = new QVBoxLayout;
    right->addWidget(soilGroup);
    right->addWidget(previousGroup);
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addWidget(parcelGroup, 1);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addStretch();
    layout->addLayout(buttons);

    // Load runs before the signals are connected, so filling the fields does not mark the form
    // dirty.
    load();

    for (QLineEdit* e : {m_rolDz, m_nomDz, m_powHReal, m_powH, m_plon})
        connect(e, &QLineEdit::textChanged, this, [this] { fieldChanged(true); });
    for (QComboBox* c : {m_crop, m_plantType, m_soilCategory, m_acidity, m_p2o5, m_k2o, m_mg})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { fieldChanged(true); });
    connect(m_previousCrop, &QComboBox::currentIndexChanged, this, [this] { fieldChanged(false); });
    connect(m_manure, &QComboBox::currentIndexChanged, this, [this] { fieldChanged(false); });
    connect(m_manureDose, &QLineEdit::textChanged, this, [this] { fieldChanged(false); });
    connect(m_manure, &PopupComboBox::aboutToShowPopup, this, &ParcelForm::restrictManureList);
    connect(m_saveButton, &QPushButton::clicked, this, &ParcelForm::save);

    // An existing parcel starts with saving disabled until its first change. A new parcel shows
    // the required fields it still lacks right away.
    if (m_parcelId > 0) {
        m_saveButton->setEnabled(false);
        m_saveButton->setToolTip(QStringLiteral("Nic jeszcze nie zmieniono"));
    } else {
        showMissingFields(m_saveButton, missingFields());
    }
    installEnterNavigation(this);
}

// An id of 0, or an id that loadParcel does not find, falls back to add_dz_pn for the farm and
// year. The result is kept in m_loaded, so save starts from it and fields without a widget keep
// their values.
void ParcelForm::load()
{
    m_loading = true;
    std::optional<qp::Parcel> parcel;
    if (m_parcelId > 0)
        parcel = qp::loadParcel(m_db, m_parcelId);
    const qp::Parcel p = parcel ? *parcel : qp::add_dz_pn(m_farmYear.farmId, m_farmYear.yearId);
    m_rolDz->setText(QString::fromStdString(p.rol_dz));
    m_nomDz->setText(QString::fromStdString(p.nom_dz));
    m_powHReal->setText(numberText(p.pow_h_real));
    m_powH->setText(numberText(p.pow_h));
    m_plon->setText(numberText(p.plon_t));
    m_manureDose->setText(numberText(p.col_tn_przed));

    fillCombo(m_crop, qp::cropChoices(m_db), p.id_uprawa);
    fillCombo(m_plantType, qp::plantTypeChoices(m_db), p.id_type_plant);
    fillCombo(m_soilCategory, qp::soilCategoryChoices(m_db), p.id_kat_gleby);
    fillCombo(m_acidity, qp::acidityChoices(m_db), p.id_z_pH);
    const auto classes = qp::contentClassChoices(m_db);
    fillCombo(m_p2o5, classes, p.id_z_P2O5);
    fillCombo(m_k2o, classes, p.id_z_K2O);
    fillCombo(m_mg, classes, p.id_z_Mg);
    fillCombo(m_previousCrop, qp::previousCropChoices(m_db), p.id_rod_przed, true);
    // The manure combo is first filled from the full natural-fertilizer list, so a stored choice
    // outside the restricted list still shows. The list is narrowed only when the popup opens.
    fillCombo(m_manure, qp::naturalListChoices(m_db, m_farmYear.farmId, m_farmYear.yearId), p.id_ob_przed, true);
    m_loaded = p;
    m_loading = false;
}

void ParcelForm::restrictManureList()
{
    // Only manure (group 3) may be chosen under the previous crop; the choice made keeps showing.
    const auto current = comboId(m_manure);
    // The old m_loading value is saved and restored rather than cleared. This keeps the refill's
    // index changes from calling fieldChanged, and an outer load still stays in loading mode.
    const bool blocked = m_loading;
    m_loading = true;
    fillCombo(m_manure, asChoices(qp::manureChoices(m_db, m_farmYear.farmId, m_farmYear.yearId)), current, true);
    m_loading = blocked;
}

// A field that is not a QLineEdit is cast to QComboBox, so every other entry in m_required must be
// a combo. Only empty text counts as missing; text made only of spaces passes.
QStringList ParcelForm::missingFields() const
{
    QStringList missing;
    for (const auto& [field, caption] : m_required) {
        const auto* edit = qobject_cast<const QLineEdit*>(field);
        const QString text = edit ? edit->text() : static_cast<const QComboBox*>(field)->currentText();
        if (text.isEmpty())
            missing << caption;
    }
    return missing;
}

void ParcelForm::fieldChanged(bool required)
{
    if (m_loading)
        return;
    const bool firstChange = !m_dirty;
    m_dirty = true;
    // An existing parcel that enters editing may be saved; a change of a required field then
    // re-evaluates the rule over the twelve fields.
    if (firstChange && m_parcelId > 0)
        showMissingFields(m_saveButton, {});
    if (required)
        showMissingFields(m_saveButton, missingFields());
}

void ParcelForm::save()
{
    // The early return also covers direct calls that bypass a click.
    if (!m_saveButton->isEnabled())
        return;
    // The fields are read as numbers in the user's form; a text that is none stops the save. The two
    // areas must be numbers (they are compared); an empty yield or manure dose stays empty (possible
    // for an existing parcel, whose save button is enabled by its first change).
    struct NumberField {
        QLineEdit* edit;
        std::optional<double>* target;
        bool required;
    };
    // Starting from m_loaded carries over the id and any values that have no widget on the form.
    qp::Parcel p = m_loaded;
    // Required areas always go through fieldNumber, so empty area text stops the save when
    // fieldNumber gives no value. An empty optional field is cleared instead.
    for (NumberField f : {NumberField{m_powHReal, &p.pow_h_real, true}, NumberField{m_powH, &p.pow_h, true},
                          NumberField{m_plon, &p.plon_t, false}, NumberField{m_manureDose, &p.col_tn_przed, false}}) {
        const QString text = f.edit->text().trimmed();
        if (text.isEmpty() && !f.required) {
            f.target->reset();
            continue;
        }
        *f.target = fieldNumber(text);
        if (!*f.target) {
            MessageBox::warning(this, notANumberMessage(f.edit->text()));
            f.edit->setFocus();
            return;
        }
    }
    // Both areas hold values here because a required field without one has already returned.
    // Example: 2.0 ha real and 2.5 ha applied shows the warning and focuses the applied area;
    // equal areas pass.
    if (*p.pow_h > *p.pow_h_real) {
        MessageBox::warning(this, QString::fromUtf8(qp::kAreaTooLargeMessage));
        m_powH->setFocus();
        return;
    }
    // The two text fields are stored as typed, without trimming.
    p.rol_dz = m_rolDz->text().toStdString();
    p.nom_dz = m_nomDz->text().toStdString();
    p.id_uprawa = comboId(m_crop);
    p.id_type_plant = comboId(m_plantType);
    p.id_kat_gleby = comboId(m_soilCategory);
    p.id_z_pH = comboId(m_acidity);
    p.id_z_P2O5 = comboId(m_p2o5);
    p.id_z_K2O = comboId(m_k2o);
    p.id_z_Mg = comboId(m_mg);
    p.id_rod_przed = comboId(m_previousCrop);
    p.id_ob_przed = comboId(m_manure);

    qp::ParcelSaveResult result;
    try {
        result = qp::save_dz_pn(m_db, p);
    } catch (const std::exception& e) {
        MessageBox::warning(this, QString::fromUtf8(e.what()));
        // Only the area message moves focus, by exact comparison of the exception text. Any other
        // error is just shown.
        if (QString::fromUtf8(e.what()) == QString::fromUtf8(qp::kAreaTooLargeMessage))
            m_powH->setFocus();
        return;
    }
    // A positive returned id replaces the current one, so a new parcel learns its id. saved()
    // reports result.changed, and the problems are shown before the dialog closes.
    m_parcelId = result.id > 0 ? result.id : m_parcelId;
    m_saved = result.changed;
    showRecalcProblems(this, result.recalc);
    accept();
}

} // namespace azotrix::ui::plan
