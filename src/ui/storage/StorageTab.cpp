/*
 * Builds the storage questionnaire tab for the current farm and year and keeps it in step with the
 * stored storage row. m_row holds the last stored or loaded row. showRow copies it into the check
 * boxes, inputs and read-only result fields while m_loading is set. A user edit calls
 * startEditing, which sets m_editing and enables the save button. saveAndRecalculate then stores
 * the fields through rowFromFields, or only recalculates the stored row when nothing was edited,
 * and redisplays. reload runs at construction and on every CurrentFarm::changed, and drops unsaved
 * edits.
 */
#include "ui/storage/StorageTab.h"

#include "db/Error.h"
#include "ui/CurrentFarm.h"
#include "ui/LocalNumbers.h"
#include "ui/GuardedAction.h"
#include "ui/MessageBox.h"
#include "ui/grid/GridModel.h"
#include "ui/reports/ReportActions.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace azotrix::ui {
namespace {

// column is the database-side key. It is the key of m_checks or m_inputs and the prefix of the
// widget's object name.
struct Question {
    const char* column;
    const char* caption;
};

// Order sets the order of the form rows. Every column here must also be in checkField's table,
// because showRow and rowFromFields look each one up there.
const Question kChecks[] = {
    {"chk_1", "Czy  obornik z głębokiej ściółki jest przechowywany na płycie obornikowej?"},
    {"chk_2", "Czy odchody z \"systemu otwartego\" są przechowywane na płycie obornikowej?"},
    {"chk_4", "Czy utrzymywane w gospodarstwie zwierzęta i ptaki korzystają z wypasu?"},
    {"chk_5", "Czy jest stosowany system bezściołowy dla drobiu, system częściowo-rusztowy dla świń?"},
    {"chk_6", "Czy gnojowica (tylko faza ciekła) jest separowana?"},
    {"chk_7", "Czy jest zadaszenie płyty obornikowej lub przykrycie zbiornika na gnojowicę?"},
    {"chk_9", "W przypadku krów mlecznych należy stosować zwiększone wartości"},
};

// Every column here must also be in inputField's table, for the same reason as the check boxes.
const Question kInputs[] = {
    {"W", "Jaka wysokość składowania obornika na płycie (w metrach)?"},
    {"G2", "Jaka powierzchnia wybiegu niezadaszonego - ściółka (płytka obora- gnojówka) (w m2)?"},
    {"G3", "Jaka powierzchnia wybiegu niezadaszonego - bezściółkowo (gnojowica) (w m2)?"},
    {"H1", "Ile obornika stosowano w kompleksowych procesach technologicznych przetwarzania obornika (w %)?"},
    {"H3", "Ile gnojowicy stosowano w kompleksowych procesach technologicznych przetwarzania gnojowicy (w %)?"},
    {"U1", "Ilość zbycia nawozów naturalnych (obornik) na podstawie umów (w %)?"},
    {"U2", "Ilość zbycia nawozów naturalnych (gnojówka) na podstawie umów (w %)?"},
    {"U3", "Ilość zbycia nawozów naturalnych (gnojowica) na podstawie umów (w %)?"},
};

// Maps a column name to a member pointer and returns the address of that field inside the given
// row, so callers can read it or assign through it.
std::optional<std::int64_t>* checkField(storage::StorageRow& row, const QString& column)
{
    static const QMap<QString, std::optional<std::int64_t> storage::StorageRow::*> fields = {
        {QStringLiteral("chk_1"), &storage::StorageRow::chk1}, {QStringLiteral("chk_2"), &storage::StorageRow::chk2},
        {QStringLiteral("chk_4"), &storage::StorageRow::chk4}, {QStringLiteral("chk_5"), &storage::StorageRow::chk5},
        {QStringLiteral("chk_6"), &storage::StorageRow::chk6}, {QStringLiteral("chk_7"), &storage::StorageRow::chk7},
        {QStringLiteral("chk_9"), &storage::StorageRow::chk9}};
    return &(row.*fields.value(column));
}

std::optional<double>* inputField(storage::StorageRow& row, const QString& column)
{
    // The member-pointer table is built once, on first use, and shared by all calls.
    static const QMap<QString, std::optional<double> storage::StorageRow::*> fields = {
        {QStringLiteral("W"), &storage::StorageRow::w},   {QStringLiteral("G2"), &storage::StorageRow::g2},
        {QStringLiteral("G3"), &storage::StorageRow::g3}, {QStringLiteral("H1"), &storage::StorageRow::h1},
        {QStringLiteral("H3"), &storage::StorageRow::h3}, {QStringLiteral("U1"), &storage::StorageRow::u1},
        {QStringLiteral("U2"), &storage::StorageRow::u2}, {QStringLiteral("U3"), &storage::StorageRow::u3}};
    return &(row.*fields.value(column));
}

QString inputText(const std::optional<double>& value)
{
    return formatEditableNumber(value);
}

// NoFocus keeps the results out of the tab order, so Tab moves only between questions and buttons.
QLineEdit* resultField(QWidget* parent, const QString& column)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(column + QStringLiteral("Edit"));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(110);
    // A computed result, not an input: grey like every read-only cell.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, gridColors::readOnlyCell);
    edit->setPalette(palette);
    return edit;
}

} // namespace

StorageTab::StorageTab(db::Database& db, CurrentFarm& farm, QWidget* parent)
    : QWidget(parent), m_db(db), m_farm(farm)
{
    setObjectName(QStringLiteral("storageTab"));
    setWindowTitle(QStringLiteral("Składowanie nawozów naturalnych"));
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    // Everything sits in one scrolled content widget so the long questionnaire stays reachable on
    // small windows.
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(content);

    auto* questionnaire = new QGroupBox(QStringLiteral("Składowanie nawozów naturalnych"), content);
    auto* form = new QFormLayout(questionnaire);
    for (const Question& q : kChecks) {
        auto* box = new QCheckBox(QString::fromUtf8(q.caption), questionnaire);
        box->setObjectName(QString::fromLatin1(q.column) + QStringLiteral("CheckBox"));
        m_checks.insert(QString::fromLatin1(q.column), box);
        form->addRow(box);
        // toggled also fires when showRow sets a box programmatically. The m_loading check keeps
        // loading a row from counting as an edit. textEdited below fires only on user typing, so
        // the inputs need no such check.
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!m_loading)
                startEditing();
        });
    }
    for (const Question& q : kInputs) {
        auto* edit = new QLineEdit(questionnaire);
        const QString column = QString::fromLatin1(q.column);
        edit->setObjectName(column + QStringLiteral("Edit"));
        edit->setMaximumWidth(110);
        m_inputs.insert(column, edit);
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(QString::fromUtf8(q.caption), questionnaire);
        label->setWordWrap(true);
        label->setBuddy(edit);
        row->addWidget(label, 1);
        row->addWidget(edit);
        form->addRow(row);
        connect(edit, &QLineEdit::textEdited, this, [this] { startEditing(); });
    }
    // The liquid-manure share follows the manure share as it is typed.
    connect(m_inputs.value(QStringLiteral("U1")), &QLineEdit::textEdited, this,
            [this](const QString& text) { m_inputs.value(QStringLiteral("U2"))->setText(text); });
    auto* note = new QLabel(QStringLiteral("Obliczenia dokonano bez podziału na rodzaj bydła (uwzględniono sposób "
                                           "wyliczenia dla bydła mlecznego)"),
                            questionnaire);
    QFont bold = note->font();
    bold.setBold(true);
    note->setFont(bold);
    note->setWordWrap(true);
    form->addRow(note);
    // The commands and results come first, the questions below them: on a 1366×768 screen the results
    // are in sight without scrolling.
    auto* outcome = new QVBoxLayout;
    layout->addLayout(outcome);
    layout->addWidget(questionnaire);

    auto* buttons = new QHBoxLayout;
    m_saveButton = new QPushButton(QStringLiteral("Zapisz i przelicz"), content);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setEnabled(false);
    m_reportButton = new QPushButton(QStringLiteral("Raport"), content);
    m_reportButton->setObjectName(QStringLiteral("reportButton"));
    m_reportButton->setToolTip(QStringLiteral("Wymiary zbiorników/płyt na nawozy naturalnych"));
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_reportButton);
    buttons->addStretch();
    outcome->addLayout(buttons);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveAndRecalculate(); });
    // The report is printed only after a successful save, so "Plita" works from the values now on
    // screen. Without a valid farm context saveAndRecalculate returns false and nothing is
    // printed.
    connect(m_reportButton, &QPushButton::clicked, this, [this] {
        if (saveAndRecalculate())
            printReport(this, m_db, "Plita", m_farm.farmId(), m_farm.yearId());
    });

    auto* results = new QGroupBox(content);
    results->setObjectName(QStringLiteral("resultsBox"));
    auto* grid = new QGridLayout(results);
    grid->addWidget(new QLabel(QStringLiteral("Obiekty do gromadzenia Nawozów Naturalnych"), results), 0, 0, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ilość DJP średnioroczna"), results), 0, 1, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Wykorzystano stare współczynniki dla porównania."), results), 0, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Wykorzystano aktualne współczynniki"), results), 0, 4, 1, 2);
    const QString headers[] = {QStringLiteral("Powierzchnia lub pojemność na 1 DJP, m2/m3:"),
                               QStringLiteral("Wielkość obiektów do gromadzenia nawozów naturalnych:"),
                               QStringLiteral("Nie biorąc pod uwagę zbycia nawozów na podstawie umów"),
                               QStringLiteral("Z uwagi na zbycia nawozów na podstawie umów")};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(headers[i], results);
        label->setWordWrap(true);
        grid->addWidget(label, 1, 2 + i);
    }
    const QString rows[] = {QStringLiteral("Powierzchnia płyt obornikowych, m2"),
                            QStringLiteral("Objętość zbiorników na gnojówkę, m3"),
                            QStringLiteral("Objętość zbiorników na gnojowicę, m3")};
    // The 15 results are stored three per grid column. Result index c*3+r goes to row 2+r, column
    // 1+c; for example r=1, c=2 gives index 7 in grid row 3, column 3.
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(new QLabel(rows[r], results), 2 + r, 0);
        for (int c = 0; c < 5; ++c) {
            // showRow fills the fields by looking up storage::resultColumn(i), so each key stored
            // in m_results must be exactly what resultColumn returns.
            const QString column = storage::resultColumn(c * 3 + r).c_str();
            auto* edit = resultField(results, column);
            m_results.insert(column, edit);
            grid->addWidget(edit, 2 + r, 1 + c);
        }
    }
    outcome->addWidget(results);

    auto* months = new QFormLayout;
    const std::pair<const char*, QString> monthFields[] = {
        {"X_16", QStringLiteral("Powierzchnia płyty obornikowej na 5 miesięcy")},
        {"X_17", QStringLiteral("Objętość zbiorników na gnojówkę na 6 miesięcy")},
        {"X_18", QStringLiteral("Objętość zbiorników na gnojowicę na 6 miesięcy")}};
    // These three fields join m_results under their own names, so showRow must find them under the
    // same resultColumn names to fill them.
    for (const auto& [column, caption] : monthFields) {
        auto* edit = resultField(content, QString::fromLatin1(column));
        m_results.insert(QString::fromLatin1(column), edit);
        months->addRow(caption, edit);
    }
    outcome->addLayout(months);
    layout->addStretch();

    connect(&m_farm, &CurrentFarm::changed, this, &StorageTab::reload);
    reload();
}

void StorageTab::reload()
{
    // The fresh row carries the farm and year ids. A farm with no stored row can then still be
    // saved, and a failed load leaves this empty row on screen.
    m_row = storage::StorageRow{};
    if (m_farm.context().valid()) {
        m_row.idInfo = m_farm.farmId();
        m_row.idYear = m_farm.yearId();
        runGuarded(this, [&] {
            if (auto stored = storage::loadStorageRow(m_db, m_farm.farmId(), m_farm.yearId()))
                m_row = *stored;
        }, QStringLiteral("Nie udało się wczytać danych składowania nawozów."));
    }
    m_editing = false;
    m_saveButton->setEnabled(false);
    showRow();
    // The null event skips the base handler but reapplies the default storage height after a farm
    // change while the tab is already shown.
    if (isVisible())
        showEvent(nullptr);
}

void StorageTab::showRow()
{
    m_loading = true;
    for (auto it = m_checks.begin(); it != m_checks.end(); ++it)
        it.value()->setChecked(checkField(m_row, it.key())->value_or(0) == 1);
    for (auto it = m_inputs.begin(); it != m_inputs.end(); ++it)
        it.value()->setText(inputText(*inputField(m_row, it.key())));
    for (int i = 0; i < storage::kResultCount; ++i)
        m_results.value(QString::fromStdString(storage::resultColumn(i)))
            ->setText(formatGridNumber(m_row.results[static_cast<size_t>(i)], 2));
    m_loading = false;
}

void StorageTab::startEditing()
{
    // Without a valid farm and year context nothing can be saved, so the save button stays
    // disabled.
    if (!m_farm.context().valid())
        return;
    m_editing = true;
    m_saveButton->setEnabled(true);
}

void StorageTab::showEvent(QShowEvent* event)
{
    if (event)
        QWidget::showEvent(event);
    QLineEdit* height = m_inputs.value(QStringLiteral("W"));
    const QString text = height->text().trimmed();
    // Only an empty text or exactly "0" counts as unset. The default 2 also marks the tab as
    // edited, so the next save stores it.
    if (m_farm.context().valid() && (text.isEmpty() || text == QLatin1String("0"))) {
        height->setText(QStringLiteral("2"));
        startEditing();
    }
}

storage::StorageRow StorageTab::rowFromFields() const
{
    // Starting from m_row keeps the ids and results, which have no widgets.
    storage::StorageRow row = m_row;
    for (auto it = m_checks.begin(); it != m_checks.end(); ++it)
        *checkField(row, it.key()) = it.value()->isChecked() ? 1 : 0;
    for (auto it = m_inputs.begin(); it != m_inputs.end(); ++it)
        *inputField(row, it.key()) = parseGridNumber(it.value()->text());
    return row;
}

bool StorageTab::saveAndRecalculate()
{
    if (!m_farm.context().valid())
        return false;
    if (!runGuarded(this, [&] {
        if (m_editing) {
            const QString height = m_inputs.value(QStringLiteral("W"))->text().trimmed();
            // Same unset test as showEvent. The thrown rule error makes runGuarded return false,
            // so the fields and m_editing stay as they were.
            if (height.isEmpty() || height == QLatin1String("0"))
                throw Error::rule(storage::kHeightMessage);
            storage::StorageRow row = rowFromFields();
            storage::saveAndRecalculate(m_db, row);
            // m_row is replaced only after the store succeeded, so a failed save leaves the last
            // stored state behind the unsaved fields.
            m_row = row;
        } else {
            // Without edits the stored row is only recalculated. The reloaded row, when there is
            // one, then replaces m_row as a whole, results included.
            m_row.results = storage::recalculateStored(m_db, m_farm.farmId(), m_farm.yearId());
            if (auto stored = storage::loadStorageRow(m_db, m_farm.farmId(), m_farm.yearId()))
                m_row = *stored;
        }
    }))
        return false;
    m_editing = false;
    showRow();
    m_saveButton->setEnabled(false);
    return true;
}

// This enables save without setting m_editing, so a press takes the recalculation-only path and
// keeps the stored questionnaire.
void StorageTab::herdChanged()
{
    if (m_farm.context().valid())
        m_saveButton->setEnabled(true);
}

} // namespace azotrix::ui
