#include "ui/plan/ParcelForm.h"

#include "db/Error.h"
#include "plan/PlanScreenQueries.h"
#include "ui/MessageBox.h"
#include "ui/plan/FormHelpers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace azotrix::ui::plan {

namespace {
QString notANumber(const QString& text)
{
    return QStringLiteral("„%1” nie jest poprawną liczbą").arg(text);
}
} // namespace

ParcelForm::ParcelForm(db::Database& db, FarmYear farmYear, std::int64_t parcelId, QWidget* parent)
    : QDialog(parent), m_db(db), m_farmYear(farmYear), m_parcelId(parcelId)
{
    setObjectName(QStringLiteral("ParcelForm"));
    setWindowTitle(QStringLiteral("Informacje o działce rolnej"));
    setModal(true);

    auto lineEdit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumWidth(320);
        return c;
    };

    m_rolDz = lineEdit("rolDzEdit");
    m_nomDz = lineEdit("nomDzEdit");
    m_powHReal = lineEdit("powHRealEdit");
    m_powH = lineEdit("powHEdit");
    m_crop = combo("cropComboBox");
    m_plon = lineEdit("plonEdit");
    m_plantType = combo("plantTypeComboBox");
    m_soilCategory = combo("soilCategoryComboBox");
    m_acidity = combo("acidityComboBox");
    m_p2o5 = combo("p2o5ComboBox");
    m_k2o = combo("k2oComboBox");
    m_mg = combo("mgComboBox");
    m_previousCrop = combo("previousCropComboBox");
    m_manure = new PopupComboBox(this);
    m_manure->setObjectName(QStringLiteral("manureComboBox"));
    m_manureDose = lineEdit("manureDoseEdit");
    m_saveButton = new QPushButton(QStringLiteral("Zapisz i zamknij"), this);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setAutoDefault(false);

    auto* parcelBox = new QFormLayout;
    parcelBox->addRow(QStringLiteral("Działka rolna"), m_rolDz);
    parcelBox->addRow(QStringLiteral("Nr działki/działek ewiden."), m_nomDz);
    parcelBox->addRow(QStringLiteral("Powierzchnia działki rolne (ha)"), m_powHReal);
    parcelBox->addRow(QStringLiteral("Powierzchnia, na której zastosowano nawóz"), m_powH);
    parcelBox->addRow(QStringLiteral("Zasiew z listy rozporządzenia"), m_crop);
    parcelBox->addRow(QStringLiteral("Plon w t/ha"), m_plon);
    parcelBox->addRow(QStringLiteral("Rodzaj rośliny"), m_plantType);

    auto* soilGroup = new QGroupBox(QStringLiteral("INFORMACJE O GLEBIE"), this);
    auto* soilBox = new QFormLayout(soilGroup);
    soilBox->addRow(QStringLiteral("Kategoria gleby"), m_soilCategory);
    soilBox->addRow(QStringLiteral("Kwasowość (pH)"), m_acidity);
    soilBox->addRow(QStringLiteral("Zawartość P2O5"), m_p2o5);
    soilBox->addRow(QStringLiteral("Zawartość K2O"), m_k2o);
    soilBox->addRow(QStringLiteral("Zawartość Mg"), m_mg);

    auto* previousGroup = new QGroupBox(QStringLiteral("PRZEDPLON"), this);
    auto* previousBox = new QFormLayout(previousGroup);
    previousBox->addRow(QStringLiteral("Rodzaj przedplonu"), m_previousCrop);
    previousBox->addRow(QStringLiteral("Obornik pod przedplon "), m_manure);
    previousBox->addRow(QStringLiteral("Dawka obornika (t/ha)"), m_manureDose);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_saveButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(parcelBox);
    layout->addWidget(soilGroup);
    layout->addWidget(previousGroup);
    layout->addLayout(buttons);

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

    m_saveButton->setEnabled(false);
    installEnterMovesFocus(this);
}

void ParcelForm::load()
{
    m_loading = true;
    std::optional<db::Row> row;
    if (m_parcelId > 0)
        row = azotrix::plan::parcelById(m_db, m_parcelId);
    auto id = [&](const char* column) -> std::optional<std::int64_t> {
        if (!row || row->isNull(column))
            return std::nullopt;
        return row->integer(column);
    };
    auto num = [&](const char* column) -> std::optional<double> {
        if (!row || row->isNull(column))
            return std::nullopt;
        return row->num(column);
    };
    m_rolDz->setText(row ? QString::fromStdString(row->text("rol_dz")) : QString());
    m_nomDz->setText(row ? QString::fromStdString(row->text("nom_dz")) : QString());
    m_powHReal->setText(numberText(num("pow_h_real")));
    m_powH->setText(numberText(num("pow_h")));
    m_plon->setText(numberText(num("plon_t")));
    m_manureDose->setText(numberText(num("col_tn_przed")));

    fillCombo(m_crop, azotrix::plan::cropChoices(m_db), id("id_uprawa"));
    fillCombo(m_plantType, azotrix::plan::plantTypeChoices(m_db), id("id_type_plant"));
    fillCombo(m_soilCategory, azotrix::plan::soilCategoryChoices(m_db), id("id_kat_gleby"));
    fillCombo(m_acidity, azotrix::plan::acidityChoices(m_db), id("id_z_pH"));
    const auto classes = azotrix::plan::contentClassChoices(m_db);
    fillCombo(m_p2o5, classes, id("id_z_P2O5"));
    fillCombo(m_k2o, classes, id("id_z_K2O"));
    fillCombo(m_mg, classes, id("id_z_Mg"));
    fillCombo(m_previousCrop, azotrix::plan::previousCropChoices(m_db), id("id_rod_przed"), true);
    fillCombo(m_manure,
              azotrix::plan::naturalFertilizerChoices(m_db, m_farmYear.farmId, m_farmYear.yearId, false),
              id("id_ob_przed"), true);
    m_loading = false;
}

void ParcelForm::restrictManureList()
{
    // Only manure (group 3) may be chosen under the previous crop; the choice made keeps showing.
    const auto current = comboId(m_manure);
    const bool blocked = m_loading;
    m_loading = true;
    fillCombo(m_manure,
              azotrix::plan::naturalFertilizerChoices(m_db, m_farmYear.farmId, m_farmYear.yearId, true),
              current, true);
    m_loading = blocked;
}

bool ParcelForm::allRequiredFilled() const
{
    for (const QLineEdit* e : {m_rolDz, m_nomDz, m_powHReal, m_powH, m_plon})
        if (e->text().isEmpty())
            return false;
    for (const QComboBox* c : {m_crop, m_plantType, m_soilCategory, m_acidity, m_p2o5, m_k2o, m_mg})
        if (c->currentText().isEmpty())
            return false;
    return true;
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
        m_saveButton->setEnabled(true);
    if (required)
        m_saveButton->setEnabled(allRequiredFilled());
}

void ParcelForm::save()
{
    if (!m_saveButton->isEnabled())
        return;
    const auto powHReal = fieldNumber(m_powHReal->text());
    if (!powHReal) {
        MessageBox::warning(this, notANumber(m_powHReal->text()));
        m_powHReal->setFocus();
        return;
    }
    const auto powH = fieldNumber(m_powH->text());
    if (!powH) {
        MessageBox::warning(this, notANumber(m_powH->text()));
        m_powH->setFocus();
        return;
    }
    if (*powH > *powHReal) {
        MessageBox::warning(this, QStringLiteral("Powierzchnia, na której zastosowano nawóz nie może być "
                                                 "większa powierzchnia samej działki!!!"));
        m_powH->setFocus();
        return;
    }
    if (!m_dirty) {
        accept();
        return;
    }
    const auto plon = fieldNumber(m_plon->text());
    if (!plon) {
        MessageBox::warning(this, notANumber(m_plon->text()));
        m_plon->setFocus();
        return;
    }
    std::optional<double> manureDose;
    if (!m_manureDose->text().trimmed().isEmpty()) {
        manureDose = fieldNumber(m_manureDose->text());
        if (!manureDose) {
            MessageBox::warning(this, notANumber(m_manureDose->text()));
            m_manureDose->setFocus();
            return;
        }
    }

    ParcelInput input;
    input.rolDz = m_rolDz->text().toStdString();
    input.nomDz = m_nomDz->text().toStdString();
    input.powHReal = *powHReal;
    input.powH = *powH;
    input.idUprawa = comboId(m_crop).value_or(0);
    input.plonT = *plon;
    input.idTypePlant = comboId(m_plantType).value_or(0);
    input.idKatGleby = comboId(m_soilCategory).value_or(0);
    input.idZPh = comboId(m_acidity).value_or(0);
    input.idZP2O5 = comboId(m_p2o5).value_or(0);
    input.idZK2O = comboId(m_k2o).value_or(0);
    input.idZMg = comboId(m_mg).value_or(0);
    input.idRodPrzed = comboId(m_previousCrop);
    input.idObPrzed = comboId(m_manure);
    input.colTnPrzed = manureDose;
    SaveOutcome outcome;
    try {
        outcome = saveParcel(m_db, m_farmYear, m_parcelId, input);
    } catch (const std::exception& e) {
        MessageBox::warning(this, QString::fromUtf8(e.what()));
        return;
    }
    m_parcelId = outcome.id;
    m_saved = true;
    if (!outcome.warning.empty())
        MessageBox::warning(this, QString::fromStdString(outcome.warning));
    accept();
}

} // namespace azotrix::ui::plan
