/*
 * Edits one herd row in a dialog that keeps its own copy of the row in m_row. Each typed field or
 * type choice goes through herd::applyEdit or herd::applyTypeChoice, then refresh writes the
 * recomputed values back into the widgets. m_edits maps each editable HerdField to its line edit,
 * so the edit handlers, validators, housing locks and refresh all find their widgets by field. The
 * animal types are loaded once and shared by the combo box, currentType and chooseType. m_dirty
 * records any change, and saveAndClose stores the row only when it changed or has no id yet.
 */
#include "ui/herd/HerdRowForm.h"

#include "db/Error.h"
#include "herd/HerdTurnoverStore.h"
#include "ui/LocalNumbers.h"
#include "ui/GuardedAction.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace azotrix::ui {
namespace {

using herd::HerdField;

// An empty optional gives empty text, so a missing value shows as a blank field rather than 0.
// Numbers use the grid format with two decimals.
QString numberText(const std::optional<double>& value)
{
    return value ? formatGridNumber(*value, 2) : QString();
}

QString countText(const std::optional<std::int64_t>& value)
{
    return value ? QString::number(*value) : QString();
}

// Uses the grid's number parsing, so the form accepts the same text as the grid cells.
std::optional<double> parseText(const QString& text)
{
    return parseGridNumber(text);
}

// A locked field is read only, skipped by keyboard focus and greyed. Unlocking restores the
// application palette's base colour, not the widget's previous one.
void setLocked(QLineEdit* edit, bool locked)
{
    edit->setReadOnly(locked);
    edit->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, locked ? QColor(235, 235, 235) : QApplication::palette().color(QPalette::Base));
    edit->setPalette(palette);
}

// Enter moves the focus to the next field, as in every form of the program.
class EnterMovesFocus : public QObject {
public:
    using QObject::QObject;
    // Return and Enter are replaced by a synthetic Tab key press sent to the same widget, and the
    // original key press is consumed. All other events pass through unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (auto* widget = qobject_cast<QWidget*>(watched)) {
                    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                    QApplication::sendEvent(widget, &tab);
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// m_types must be filled before build, because build fills the combo box from it. refresh runs
// last because it writes into the widgets that build creates.
HerdRowForm::HerdRowForm(db::Database& db, const herd::HerdRow& row, bool simplified, QWidget* parent)
    : QDialog(parent), m_db(db), m_row(row), m_simplified(simplified)
{
    setWindowTitle(QStringLiteral("Obrót stada"));
    setObjectName(QStringLiteral("TFormAnimalOs"));
    for (auto& type : herd::loadAnimalTypes(db, herd::TypeOrder::ByName))
        m_types.push_back(type);
    build();
    refresh();
}

// A row with no type id, or with an id absent from m_types, gives nullptr. That locks all housing
// fields and blanks the DJP coefficient.
const herd::AnimalType* HerdRowForm::currentType() const
{
    if (!m_row.idTypeAnimal)
        return nullptr;
    for (const auto& type : m_types)
        if (type.id == *m_row.idTypeAnimal)
            return &type;
    return nullptr;
}

// One EnterMovesFocus instance is shared by every editable field. The computed values use
// read-only edits that are not in m_edits, so refresh overwrites them without the focus check.
void HerdRowForm::build()
{
    auto* enter = new EnterMovesFocus(this);
    // Two columns, so that the form fits a 1366×768 screen: the animals and their movements on the
    // left, the resulting stocks and the housing systems on the right.
    auto* outer = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns);
    auto* layout = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(layout, 1);
    columns->addLayout(right, 1);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    m_typeCombo = new QComboBox(this);
    m_typeCombo->setObjectName(QStringLiteral("typeCombo"));
    m_typeCombo->setMaxVisibleItems(20);
    // Index 0 is an empty item with invalid data. refresh selects it for a row without a type, and
    // activating it changes nothing.
    m_typeCombo->addItem(QString(), QVariant());
    for (const auto& type : m_types)
        m_typeCombo->addItem(QString::fromStdString(type.name) + QStringLiteral("  (")
                                 + QString::fromStdString(type.groupName) + QStringLiteral(")"),
                             QVariant::fromValue<qlonglong>(type.id));
    form->addRow(QStringLiteral("Rodzaj zwierząt "), m_typeCombo);
    // After a real type is chosen, focus jumps to the months field, the next input of the form.
    connect(m_typeCombo, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_typeCombo->itemData(index);
        if (id.isValid()) {
            chooseType(id.toLongLong());
            if (auto* months = m_edits.value(HerdField::IlMiesGrup))
                months->setFocus();
        }
    });

    auto readOnlyEdit = [&](const QString& name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        setLocked(edit, true);
        return edit;
    };
    // Registers the edit in m_edits and routes only user edits (textEdited, not setText) into
    // typeField, so refresh's own setText calls do not feed back into the row.
    auto fieldEditFor = [&](HerdField field, const QString& name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->installEventFilter(enter);
        m_edits.insert(field, edit);
        connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) { typeField(field, text); });
        return edit;
    };

    m_coefEdit = readOnlyEdit(QStringLiteral("coefDjpEdit"));
    form->addRow(QStringLiteral("Wsp. przelicznia na DJP"), m_coefEdit);
    m_djpEdit = readOnlyEdit(QStringLiteral("djpEdit"));
    form->addRow(QStringLiteral("Ilość DJP"), m_djpEdit);
    form->addRow(QStringLiteral("Okres przebywania w grupie w miesiącach"),
                 fieldEditFor(HerdField::IlMiesGrup, QStringLiteral("monthsEdit")));
    form->addRow(QStringLiteral("Stan na początku roku (w sztukach)"),
                 fieldEditFor(HerdField::StanNaPocz, QStringLiteral("startEdit")));

    auto* incomes = new QGroupBox(QStringLiteral("Przychody (w sztukach)"), this);
    auto* incomesForm = new QFormLayout(incomes);
    incomesForm->addRow(QStringLiteral("urodzenia"), fieldEditFor(HerdField::PrZUr, QStringLiteral("birthsEdit")));
    incomesForm->addRow(QStringLiteral("z przeklasowania"),
                        fieldEditFor(HerdField::PrZPrzek, QStringLiteral("reclassifiedInEdit")));
    incomesForm->addRow(QStringLiteral("zakup"), fieldEditFor(HerdField::PrZZakup, QStringLiteral("purchaseEdit")));
    m_incomesEdit = readOnlyEdit(QStringLiteral("incomesEdit"));
    incomesForm->addRow(QStringLiteral("Przychody razem"), m_incomesEdit);
    layout->addWidget(incomes);

    auto* outgoings = new QGroupBox(QStringLiteral("Rozchody (w sztukach)"), this);
    auto* outgoingsForm = new QFormLayout(outgoings);
    outgoingsForm->addRow(QStringLiteral("na przklasowanie"),
                          fieldEditFor(HerdField::RozPrzek, QStringLiteral("reclassifiedOutEdit")));
    outgoingsForm->addRow(QStringLiteral("przedaż, uboje na własny użytek"),
                          fieldEditFor(HerdField::RozSprzed, QStringLiteral("saleEdit")));
    outgoingsForm->addRow(QStringLiteral("upadki, uboje z konieczności"),
                          fieldEditFor(HerdField::RozPad, QStringLiteral("deathsEdit")));
    m_outgoingsEdit = readOnlyEdit(QStringLiteral("outgoingsEdit"));
    outgoingsForm->addRow(QStringLiteral("Rozchody razem"), m_outgoingsEdit);
    layout->addWidget(outgoings);

    layout->addStretch();
    auto* stocks = new QFormLayout;
    right->addLayout(stocks);
    // Installed through fieldEditFor like the other inputs, so when unlocked it edits StanNaKon
    // through typeField.
    QLineEdit* endEdit = fieldEditFor(HerdField::StanNaKon, QStringLiteral("endEdit"));
    setLocked(endEdit, !m_simplified); // typed only in the simplified processing
    stocks->addRow(QStringLiteral("Stan na koniec roku (w sztukach)"), endEdit);
    m_throughputEdit = readOnlyEdit(QStringLiteral("throughputEdit"));
    stocks->addRow(QStringLiteral("Stan przelotowy"), m_throughputEdit);
    m_averageEdit = readOnlyEdit(QStringLiteral("averageEdit"));
    stocks->addRow(QStringLiteral("Stan średnioroczny"), m_averageEdit);

    auto* housing = new QGroupBox(QStringLiteral("SYSTEM UTRZYMANIA liczba w szt. st. średniorocznego"), this);
    auto* housingForm = new QFormLayout(housing);
    housingForm->addRow(QStringLiteral("Głęboka ściółka"),
                        fieldEditFor(HerdField::GlObColSr, QStringLiteral("deepLitterEdit")));
    housingForm->addRow(QStringLiteral("Płytka ściółka"),
                        fieldEditFor(HerdField::PlObColSr, QStringLiteral("shallowLitterEdit")));
    housingForm->addRow(QStringLiteral("Bezściółkowo"),
                        fieldEditFor(HerdField::BzColSr, QStringLiteral("litterlessEdit")));
    housingForm->addRow(QStringLiteral("System otwarty"),
                        fieldEditFor(HerdField::SoColSr, QStringLiteral("openSystemEdit")));
    right->addWidget(housing);
    right->addStretch();
    // The housing counts take up to two decimals. The movement counts below take whole numbers
    // only, and the months field takes 0 to 999 with two decimals.
    for (HerdField field : {HerdField::GlObColSr, HerdField::PlObColSr, HerdField::BzColSr, HerdField::SoColSr}) {
        m_edits.value(field)->setValidator(new DecimalValidator(0, 99999999, 2, m_edits.value(field)));
    }

    for (HerdField field : {HerdField::StanNaPocz, HerdField::PrZUr, HerdField::PrZPrzek, HerdField::PrZZakup,
                            HerdField::RozPrzek, HerdField::RozSprzed, HerdField::RozPad, HerdField::StanNaKon})
        m_edits.value(field)->setValidator(new QIntValidator(0, 999999999, m_edits.value(field)));
    m_edits.value(HerdField::IlMiesGrup)
        ->setValidator(new DecimalValidator(0, 999, 2, m_edits.value(HerdField::IlMiesGrup)));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_saveButton = new QPushButton(QStringLiteral("Zapisz i zamknij"), this);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    buttons->addWidget(m_saveButton);
    outer->addLayout(buttons);
    connect(m_saveButton, &QPushButton::clicked, this, &HerdRowForm::saveAndClose);
    setHousingAccess();
}

// Each housing system's field is unlocked only when the current type allows that system; without a
// type, all four are locked. Called again from chooseType because a new type can allow different
// systems.
void HerdRowForm::setHousingAccess()
{
    const herd::AnimalType* type = currentType();
    const std::pair<HerdField, herd::Housing> fields[] = {{HerdField::GlObColSr, herd::Housing::DeepLitter},
                                                          {HerdField::PlObColSr, herd::Housing::ShallowLitter},
                                                          {HerdField::BzColSr, herd::Housing::Litterless},
                                                          {HerdField::SoColSr, herd::Housing::OpenSystem}};
    for (const auto& [field, housing] : fields)
        setLocked(m_edits.value(field), !(type && herd::housingAllowed(*type, housing)));
}

// An id not found in m_types is ignored without marking the form dirty. If the list held duplicate
// ids, the last match would win.
void HerdRowForm::chooseType(std::int64_t typeId)
{
    const herd::AnimalType* chosen = nullptr;
    for (const auto& type : m_types)
        if (type.id == typeId)
            chosen = &type;
    if (!chosen)
        return;
    herd::applyTypeChoice(m_row, *chosen, m_simplified);
    m_dirty = true;
    setHousingAccess();
    refresh();
}

// Every keystroke recomputes the row at once from the parsed text and the current type, using the
// simplified or full rules chosen at construction.
void HerdRowForm::typeField(HerdField field, const QString& text)
{
    herd::applyEdit(m_row, field, parseText(text), currentType(), m_simplified);
    m_dirty = true;
    refresh();
}

// m_refreshing stops a nested refresh while the widgets are being updated. A type id missing from
// the combo box falls back to the empty item at index 0.
void HerdRowForm::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    const int index = m_row.idTypeAnimal ? m_typeCombo->findData(QVariant::fromValue<qlonglong>(*m_row.idTypeAnimal)) : 0;
    m_typeCombo->setCurrentIndex(index < 0 ? 0 : index);
    const herd::AnimalType* type = currentType();
    m_coefEdit->setText(type ? formatEditableNumber(type->coefDJP) : QString());
    m_djpEdit->setText(numberText(m_row.colDJP));
    // A field with focus is not overwritten, so a recomputation while typing does not reset the
    // user's text or caret. Text that is already equal is skipped too.
    auto setIfIdle = [](QLineEdit* edit, const QString& text) {
        if (edit && !edit->hasFocus() && edit->text() != text)
            edit->setText(text);
    };
    setIfIdle(m_edits.value(HerdField::IlMiesGrup),
              formatEditableNumber(m_row.ilMiesGrup));
    setIfIdle(m_edits.value(HerdField::StanNaPocz), countText(m_row.stanNaPocz));
    setIfIdle(m_edits.value(HerdField::PrZUr), countText(m_row.prZUr));
    setIfIdle(m_edits.value(HerdField::PrZPrzek), countText(m_row.prZPrzek));
    setIfIdle(m_edits.value(HerdField::PrZZakup), countText(m_row.prZZakup));
    setIfIdle(m_edits.value(HerdField::RozPrzek), countText(m_row.rozPrzek));
    setIfIdle(m_edits.value(HerdField::RozSprzed), countText(m_row.rozSprzed));
    setIfIdle(m_edits.value(HerdField::RozPad), countText(m_row.rozPad));
    setIfIdle(m_edits.value(HerdField::StanNaKon), countText(m_row.stanNaKon));
    setIfIdle(m_edits.value(HerdField::GlObColSr), numberText(m_row.glObColSr));
    setIfIdle(m_edits.value(HerdField::PlObColSr), numberText(m_row.plObColSr));
    setIfIdle(m_edits.value(HerdField::BzColSr), numberText(m_row.bzColSr));
    setIfIdle(m_edits.value(HerdField::SoColSr), numberText(m_row.soColSr));
    m_incomesEdit->setText(countText(m_row.prRazem));
    m_outgoingsEdit->setText(countText(m_row.rozRazem));
    m_throughputEdit->setText(numberText(m_row.przelotow));
    m_averageEdit->setText(numberText(m_row.stanSr));
    m_refreshing = false;
}

// An unchanged row that already has an id closes without writing, while a new row (id 0) is always
// stored. If storing fails, runGuarded returns false and the dialog stays open with the edits
// kept. rowSaved carries m_row.id as it stands after saveHerdRow.
void HerdRowForm::saveAndClose()
{
    if (m_dirty || m_row.id == 0) {
        if (!runGuarded(this, [&] {
            herd::saveHerdRow(m_db, m_row);
        }))
            return;
        emit rowSaved(m_row.id);
    }
    accept();
}

} // namespace azotrix::ui
