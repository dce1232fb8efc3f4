/*
 * Edits one natural fertilizer entry for the current farm and year, either a new one (rowId 0) or
 * an existing one. m_form holds the entry. showForm copies it into the widgets, and form() builds
 * a fresh copy from m_form overlaid with the current widget values. Choosing from the catalogue
 * fills the entry through the fertilizers layer and shows it again. The save button's state is
 * recomputed from form() whenever a required field changes. m_filling stops those recomputations
 * while showForm writes the widgets. Enter moves to the next field instead of saving.
 */
#include "ui/natural/NaturalFertilizerDialog.h"

#include "db/Error.h"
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

// An empty optional gives empty text; a value is formatted with 2 passed as the digits argument of
// formatGridNumber.
QString numberText(const std::optional<double>& v) { return v ? formatGridNumber(*v, 2) : QString(); }

// Blank or whitespace-only text gives an empty optional, kept apart from a typed 0; any other text
// is whatever parseGridNumber returns.
std::optional<double> numberOf(const QLineEdit* edit)
{
    if (edit->text().trimmed().isEmpty())
        return std::nullopt;
    return parseGridNumber(edit->text());
}

// The first item is blank with id 0 and stands for no choice; selectId and idOf rely on it.
void fillCombo(QComboBox* combo, const std::vector<fertilizers::CatalogueEntry>& choices)
{
    combo->clear();
    combo->addItem(QString(), QVariant::fromValue<qlonglong>(0));
    for (const auto& c : choices)
        combo->addItem(QString::fromStdString(c.name), QVariant::fromValue<qlonglong>(c.id));
}

// No id, or an id not in the list, selects the blank item at index 0.
void selectId(QComboBox* combo, const std::optional<std::int64_t>& id)
{
    const int index = id ? combo->findData(QVariant::fromValue<qlonglong>(*id)) : 0;
    combo->setCurrentIndex(index < 0 ? 0 : index);
}

// Id 0 (the blank item) gives an empty optional.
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
    // Editable with NoInsert: typed text becomes the entry's name through form() without being
    // added to the list.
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
    // Auto-default is off so Enter does not press save; eventFilter moves the focus instead.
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

    // All loading runs under runGuarded; if it fails, showForm below still runs with m_form as it
    // then is.
    runGuarded(this, [&] {
        const auto choices = fertilizers::naturalFormChoices(m_db);
        fillCombo(m_catalogueCombo, choices.catalogue);
        fillCombo(m_termCombo, choices.terms);
        fillCombo(m_typeCombo, choices.types);
        fillCombo(m_kindCombo, choices.naturalFerts);
        fillCombo(m_sourceCombo, choices.groups);
        m_form = fertilizers::newNatural(m_farm.farmId(), m_farm.yearId());
        // Only a new entry starts with the purchase box checked; an existing row takes its stored
        // value.
        m_form.chkZakup = rowId == 0; // a new entry here is bought natural fertilizer
        if (rowId != 0) {
            // If loadNatural returns nothing, the new-entry defaults stay, with the purchase box
            // unchecked because rowId is not 0.
            if (auto loaded = fertilizers::loadNatural(m_db, rowId)) {
                m_form = *loaded;
                fertilizers::proposeMissingChoices(m_db, m_form);
            }
        }
    });
    showForm(m_form);

    // Every input is filtered so Enter moves focus from each field.
    for (QWidget* w : std::initializer_list<QWidget*>{m_catalogueCombo, m_quantityEdit, m_nitrogenEdit,
                                                      m_potassiumEdit, m_magnesiumEdit, m_phosphorusEdit,
                                                      m_calciumEdit, m_purchasedCheck, m_termCombo, m_typeCombo,
                                                      m_kindCombo, m_sourceCombo})
        w->installEventFilter(this);
    // activated fires only on a user choice, not when showForm sets the text programmatically.
    connect(m_catalogueCombo, QOverload<int>::of(&QComboBox::activated), this,
            &NaturalFertilizerDialog::catalogueChosen);
    // The save-button check is re-run on changes to the quantity, the nitrogen content and the
    // four combos.
    for (QLineEdit* e : {m_quantityEdit, m_nitrogenEdit})
        connect(e, &QLineEdit::textChanged, this, &NaturalFertilizerDialog::updateSaveButton);
    for (QComboBox* c : {m_termCombo, m_typeCombo, m_kindCombo, m_sourceCombo})
        connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &NaturalFertilizerDialog::updateSaveButton);
    connect(m_saveButton, &QPushButton::clicked, this, &NaturalFertilizerDialog::save);
    updateSaveButton();
}

void NaturalFertilizerDialog::showForm(const fertilizers::NaturalFertilizer& f)
{
    // Each setText and selection below would emit a signal that runs updateSaveButton; the flag
    // suppresses those so one update runs at the end.
    m_filling = true;
    m_catalogueCombo->setEditText(QString::fromStdString(f.name));
    m_quantityEdit->setText(numberText(f.colNatural));
    m_nitrogenEdit->setText(numberText(f.colAzotTn));
    m_potassiumEdit->setText(numberText(f.colK2O));
    m_magnesiumEdit->setText(numberText(f.colMg));
    m_phosphorusEdit->setText(numberText(f.colP2O5));
    m_calciumEdit->setText(numberText(f.colCaO));
    m_purchasedCheck->setChecked(f.chkZakup);
    selectId(m_termCombo, f.idTerm);
    selectId(m_typeCombo, f.idType);
    selectId(m_kindCombo, f.idNaturalFert);
    selectId(m_sourceCombo, f.idGroupObPrzed);
    m_filling = false;
    updateSaveButton();
}

fertilizers::NaturalFertilizer NaturalFertilizerDialog::form() const
{
    // Starting from m_form carries over the fields that have no widget; the widget values then
    // overwrite the rest.
    fertilizers::NaturalFertilizer f = m_form;
    f.name = m_catalogueCombo->currentText().toStdString();
    f.colNatural = numberOf(m_quantityEdit);
    f.colAzotTn = numberOf(m_nitrogenEdit);
    f.colK2O = numberOf(m_potassiumEdit);
    f.colMg = numberOf(m_magnesiumEdit);
    f.colP2O5 = numberOf(m_phosphorusEdit);
    f.colCaO = numberOf(m_calciumEdit);
    f.chkZakup = m_purchasedCheck->isChecked();
    f.idTerm = idOf(m_termCombo);
    f.idType = idOf(m_typeCombo);
    f.idNaturalFert = idOf(m_kindCombo);
    f.idGroupObPrzed = idOf(m_sourceCombo);
    return f;
}

void NaturalFertilizerDialog::catalogueChosen(int index)
{
    // The blank item's id 0 means nothing was chosen.
    const std::int64_t catalogueId = m_catalogueCombo->itemData(index).toLongLong();
    if (catalogueId == 0)
        return;
    // The current widget values are taken first, so what the user has typed is passed to
    // pickNaturalCatalogue.
    fertilizers::NaturalFertilizer f = form();
    try {
        // The random source passed in yields integers from 0 to 59999.
        fertilizers::pickNaturalCatalogue(m_db, catalogueId, f,
                                   [] { return static_cast<int>(QRandomGenerator::global()->bounded(60000)); });
    } catch (const Error& e) {
        MessageBox::critical(this, QString::fromUtf8(e.what()));
        return;
    }
    // The catalogue gives no nitrogen content (0): the field is left empty for the user to type.
    if (f.colAzotTn && *f.colAzotTn == 0)
        f.colAzotTn.reset();
    // m_form is replaced so later form() calls start from the catalogue values.
    m_form = f;
    showForm(f);
    // Focus goes to nitrogen when it is empty, so the user can type it straight away.
    if (!f.colAzotTn)
        m_nitrogenEdit->setFocus();
}

void NaturalFertilizerDialog::updateSaveButton()
{
    if (m_filling)
        return;
    // The captions of the fields still missing are handed to showMissingFields for the save
    // button.
    const fertilizers::NaturalFertilizer f = form();
    QStringList missing;
    for (const std::string& caption : fertilizers::missingNaturalFields(f))
        missing << QString::fromStdString(caption);
    showMissingFields(m_saveButton, missing);
    // The hint shows when nitrogen is empty or 0.
    m_nitrogenHint->setVisible(!f.colAzotTn || *f.colAzotTn == 0);
}

void NaturalFertilizerDialog::save()
{
    const fertilizers::NaturalFertilizer f = form();
    // An incomplete entry returns silently and the dialog stays open.
    if (!fertilizers::naturalComplete(f))
        return;
    runGuarded(this, [&] {
        const auto outcome = fertilizers::saveNatural(m_db, f);
        // The outcome is stored for the caller. accept runs inside the guard, so a failed save
        // leaves the dialog open.
        m_savedRowId = outcome.rowId;
        m_savedId = outcome.id;
        m_edited = outcome.askRecalcRegister;
        accept();
    });
}

bool NaturalFertilizerDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and Enter are consumed after the focus moves; other events go to the default
        // handling.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace azotrix::ui
