#include "ui/natural/NaturalFertilizerDialog.h"

#include "db/Error.h"
#include "herd/NaturalListForm.h"
#include "ui/CurrentFarm.h"
#include "ui/GuardedAction.h"
#include "ui/MessageBox.h"
#include "ui/RequiredFields.h"
#include "ui/grid/GridModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace azotrix::ui {
namespace {

QString numberText(const std::optional<double>& v) { return v ? formatGridNumber(*v, 2) : QString(); }

std::optional<double> numberOf(const QLineEdit* edit)
{
    if (edit->text().trimmed().isEmpty())
        return std::nullopt;
    return parseGridNumber(edit->text());
}

void fillCombo(QComboBox* combo, const std::vector<herd::Choice>& choices)
{
    combo->clear();
    combo->addItem(QString(), QVariant::fromValue<qlonglong>(0));
    for (const auto& c : choices)
        combo->addItem(QString::fromStdString(c.name), QVariant::fromValue<qlonglong>(c.id));
}

void selectId(QComboBox* combo, const std::optional<std::int64_t>& id)
{
    const int index = id ? combo->findData(QVariant::fromValue<qlonglong>(*id)) : 0;
    combo->setCurrentIndex(index < 0 ? 0 : index);
}

std::optional<std::int64_t> idOf(const QComboBox* combo)
{
    const std::int64_t id = combo->currentData().toLongLong();
    return id == 0 ? std::nullopt : std::optional<std::int64_t>(id);
}

QString required(const char* caption) { return requiredCaption(QString::fromUtf8(caption)); }

} // namespace

NaturalFertilizerDialog::NaturalFertilizerDialog(db::Database& db, CurrentFarm& farm, std::int64_t rowId,
                                                 QWidget* parent)
    : QDialog(parent), m_db(db), m_farm(farm)
{
    setObjectName("naturalFertilizerDialog");
    setWindowTitle("Nawozy naturalne do dyspozycji");
    setModal(true);

    m_catalogueCombo = new QComboBox(this);
    m_catalogueCombo->setObjectName("catalogueCombo");
    m_catalogueCombo->setEditable(true);
    m_catalogueCombo->setInsertPolicy(QComboBox::NoInsert);
    m_catalogueCombo->setMinimumWidth(380);
    auto lineEdit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    m_quantityEdit = lineEdit("quantityEdit");
    m_nitrogenEdit = lineEdit("nitrogenEdit");
    m_potassiumEdit = lineEdit("potassiumEdit");
    m_magnesiumEdit = lineEdit("magnesiumEdit");
    m_phosphorusEdit = lineEdit("phosphorusEdit");
    m_calciumEdit = lineEdit("calciumEdit");
    m_purchasedCheck = new QCheckBox("Zakupione", this);
    m_purchasedCheck->setObjectName("purchasedCheck");
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        return c;
    };
    m_termCombo = combo("termCombo");
    m_typeCombo = combo("typeCombo");
    m_kindCombo = combo("kindCombo");
    m_sourceCombo = combo("sourceCombo");
    m_saveButton = new QPushButton("Zapisz i zamknij", this);
    m_saveButton->setObjectName("saveButton");
    m_saveButton->setAutoDefault(false);

    m_nitrogenHint = new QLabel("Wpisz zawartość azotu: katalog jej nie podaje", this);
    m_nitrogenHint->setObjectName("nitrogenHint");
    m_nitrogenHint->setStyleSheet("QLabel { color: rgb(180, 60, 30); }");
    auto* nitrogenRow = new QVBoxLayout;
    nitrogenRow->setSpacing(1);
    nitrogenRow->addWidget(m_nitrogenEdit);
    nitrogenRow->addWidget(m_nitrogenHint);

    auto* form = new QFormLayout;
    form->addRow("Wybrać nawóz z listy", m_catalogueCombo);
    form->addRow(required("Ilość t"), m_quantityEdit);
    form->addRow(required("Zawartość kgN/t"), nitrogenRow);
    form->addRow("Zawartość K2O", m_potassiumEdit);
    form->addRow("Zawartość Mg", m_magnesiumEdit);
    form->addRow("Zawartość P2O5", m_phosphorusEdit);
    form->addRow("Zawartość CaO", m_calciumEdit);
    form->addRow(QString(), m_purchasedCheck);
    form->addRow(required("Stan i rok stosowania"), m_termCombo);
    form->addRow(required("Stałe / płynne"), m_typeCombo);
    form->addRow(required("Rodzaje nawozów i odpadów organicznych"), m_kindCombo);
    form->addRow(required("Źródła nawozów"), m_sourceCombo);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto* legendRow = new QHBoxLayout;
    auto* marker = new QLabel("*", this);
    auto* legend = new QLabel("- pola wymagane", this);
    legend->setObjectName("requiredLegend");
    legendRow->addWidget(marker);
    legendRow->addWidget(legend);
    legendRow->addStretch();
    layout->addLayout(legendRow);
    layout->addWidget(m_saveButton, 0, Qt::AlignRight);

    runGuarded(this, [&] {
        const auto choices = herd::naturalFormChoices(m_db);
        fillCombo(m_catalogueCombo, choices.catalogue);
        fillCombo(m_termCombo, choices.terms);
        fillCombo(m_typeCombo, choices.types);
        fillCombo(m_kindCombo, choices.naturalFerts);
        fillCombo(m_sourceCombo, choices.groups);
        m_form = plan::newNaturalFertilizer(m_farm.farmId(), m_farm.yearId());
        m_form.chk_zakup = rowId == 0; // a new entry here is bought natural fertilizer
        if (rowId != 0) {
            if (auto loaded = plan::loadNaturalFertilizer(m_db, rowId)) {
                m_form = *loaded;
                plan::proposeMissingChoices(m_db, m_form);
            }
        }
    });
    showForm(m_form);

    for (QWidget* w : std::initializer_list<QWidget*>{m_catalogueCombo, m_quantityEdit, m_nitrogenEdit,
                                                      m_potassiumEdit, m_magnesiumEdit, m_phosphorusEdit,
                                                      m_calciumEdit, m_purchasedCheck, m_termCombo, m_typeCombo,
                                                      m_kindCombo, m_sourceCombo})
        w->installEventFilter(this);
    connect(m_catalogueCombo, QOverload<int>::of(&QComboBox::activated), this,
            &NaturalFertilizerDialog::catalogueChosen);
    for (QLineEdit* e : {m_quantityEdit, m_nitrogenEdit})
        connect(e, &QLineEdit::textChanged, this, &NaturalFertilizerDialog::updateSaveButton);
    for (QComboBox* c : {m_termCombo, m_typeCombo, m_kindCombo, m_sourceCombo})
        connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &NaturalFertilizerDialog::updateSaveButton);
    connect(m_saveButton, &QPushButton::clicked, this, &NaturalFertilizerDialog::save);
    updateSaveButton();
}

void NaturalFertilizerDialog::showForm(const plan::NaturalFertilizer& f)
{
    m_filling = true;
    m_catalogueCombo->setEditText(QString::fromStdString(f.name));
    m_quantityEdit->setText(numberText(f.col_natural));
    m_nitrogenEdit->setText(numberText(f.col_Azot_tn));
    m_potassiumEdit->setText(numberText(f.col_K2O));
    m_magnesiumEdit->setText(numberText(f.col_Mg));
    m_phosphorusEdit->setText(numberText(f.col_P2O5));
    m_calciumEdit->setText(numberText(f.col_CaO));
    m_purchasedCheck->setChecked(f.chk_zakup);
    selectId(m_termCombo, f.id_term);
    selectId(m_typeCombo, f.id_type);
    selectId(m_kindCombo, f.id_natural_fert);
    selectId(m_sourceCombo, f.id_group_ob_przed);
    m_filling = false;
    updateSaveButton();
}

plan::NaturalFertilizer NaturalFertilizerDialog::form() const
{
    plan::NaturalFertilizer f = m_form;
    f.name = m_catalogueCombo->currentText().toStdString();
    f.col_natural = numberOf(m_quantityEdit);
    f.col_Azot_tn = numberOf(m_nitrogenEdit);
    f.col_K2O = numberOf(m_potassiumEdit);
    f.col_Mg = numberOf(m_magnesiumEdit);
    f.col_P2O5 = numberOf(m_phosphorusEdit);
    f.col_CaO = numberOf(m_calciumEdit);
    f.chk_zakup = m_purchasedCheck->isChecked();
    f.id_term = idOf(m_termCombo);
    f.id_type = idOf(m_typeCombo);
    f.id_natural_fert = idOf(m_kindCombo);
    f.id_group_ob_przed = idOf(m_sourceCombo);
    return f;
}

void NaturalFertilizerDialog::catalogueChosen(int index)
{
    const std::int64_t catalogueId = m_catalogueCombo->itemData(index).toLongLong();
    if (catalogueId == 0)
        return;
    plan::NaturalFertilizer f = form();
    try {
        plan::pickNaturalCatalogue(m_db, catalogueId, f,
                                   [] { return static_cast<int>(QRandomGenerator::global()->bounded(60000)); });
    } catch (const Error& e) {
        MessageBox::critical(this, QString::fromUtf8(e.what()));
        return;
    }
    // The catalogue gives no nitrogen content (0): the field is left empty for the user to type.
    if (f.col_Azot_tn && *f.col_Azot_tn == 0)
        f.col_Azot_tn.reset();
    m_form = f;
    showForm(f);
    if (!f.col_Azot_tn)
        m_nitrogenEdit->setFocus();
}

void NaturalFertilizerDialog::updateSaveButton()
{
    if (m_filling)
        return;
    const plan::NaturalFertilizer f = form();
    QStringList missing;
    for (const std::string& caption : plan::missingNaturalFertilizerFields(f))
        missing << QString::fromStdString(caption);
    showMissingFields(m_saveButton, missing);
    m_nitrogenHint->setVisible(!f.col_Azot_tn || *f.col_Azot_tn == 0);
}

void NaturalFertilizerDialog::save()
{
    const plan::NaturalFertilizer f = form();
    if (!plan::naturalFertilizerComplete(f))
        return;
    runGuarded(this, [&] {
        const auto outcome = plan::save_nn(m_db, f);
        m_savedRowId = outcome.id_1;
        m_savedId = outcome.id;
        m_edited = outcome.askRecalcRegister;
        accept();
    });
}

bool NaturalFertilizerDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace azotrix::ui
