/*
 * Stages the lines of a practice CSV file for review before they are loaded into the database for
 * one farm and year. Choosing a file checks its farm and fills m_lines. The grid then shows only
 * the lines of the selected kind, and m_shown maps each grid row back to its index in m_lines.
 * Assigning a fertilizer and dose, or removing lines, works on the selected rows through that
 * mapping, and each such edit rebuilds the grid. The solid/liquid radio buttons drive setKind,
 * which refills the fertilizer choices and the grid. Loading passes every staged line and the
 * current kind to the import layer, and the dialog closes when that succeeds.
 */
#include "ui/import/PracticeImportDialog.h"

#include "db/Error.h"
#include "db/Numbers.h"
#include "ui/MessageBox.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

namespace azotrix::ui {
namespace {

// Background painted on every cell of a row whose line reports complete() as false.
const QColor kIncompleteRow(253, 245, 221);

} // namespace

PracticeImportDialog::PracticeImportDialog(db::Database& db, std::int64_t farm, std::int64_t year, QWidget* parent)
    : QDialog(parent), m_db(db), m_farm(farm), m_year(year)
{
    setWindowTitle(QStringLiteral("Ładowanie z CSV_Praktyka"));
    setObjectName(QStringLiteral("practiceImportDialog"));
    // Term names are read once here; fillGrid maps each line's term id to its cell text through
    // them.
    m_terms = import::termNames(db);

    m_path = new QLineEdit(this);
    m_path->setPlaceholderText(QStringLiteral("Wybierz plik do przesłania"));
    m_path->setReadOnly(true);
    auto* choose = new QPushButton(QStringLiteral("Wybierz plik"), this);
    m_farmCaption = new QLabel(QStringLiteral("Numer identyfikacyjny gospodarstwa:"), this);
    m_farmNumber = new QLabel(this);
    m_period = new QLabel(QString::fromStdString(import::reportingPeriodLabel(db, year)), this);

    auto* kindBox = new QGroupBox(QStringLiteral(" Rodzaj obornika "), this);
    m_solid = new QRadioButton(QStringLiteral(" Nawóz stały"), kindBox);
    m_liquid = new QRadioButton(QStringLiteral(" Nawozy płynne"), kindBox);
    auto* kindLayout = new QHBoxLayout(kindBox);
    kindLayout->addWidget(m_solid);
    kindLayout->addWidget(m_liquid);

    m_grid = new QTableWidget(0, 7, this);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Ozn. działki rolnej"), QStringLiteral("Zasiew"),
                                       QStringLiteral("Data zastosowania nawozu"), QStringLiteral("Termin naw."),
                                       QStringLiteral("Planowany rodzaj nawozu"), QStringLiteral("Ilość w t/ha lub m3/ha"),
                                       QStringLiteral("Rodzaj nawozu")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The grid is read-only; lines change only through the fertilizer and dose panel or removal.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    m_fertilizer = new QComboBox(this);
    m_dose = new QLineEdit(this);
    m_addButton = new QPushButton(QStringLiteral("Dodaj wybrane"), this);
    m_removeButton = new QPushButton(QStringLiteral("Usuń"), this);
    m_loadButton = new QPushButton(QStringLiteral("Załaduj dane do bazy danych i zamknij"), this);
    m_loadButton->setEnabled(false);

    auto* top = new QHBoxLayout;
    top->addWidget(m_path, 1);
    top->addWidget(choose);
    auto* info = new QHBoxLayout;
    info->addWidget(m_farmCaption);
    info->addWidget(m_farmNumber);
    info->addStretch();
    info->addWidget(m_period);
    auto* panel = new QHBoxLayout;
    panel->addWidget(new QLabel(QStringLiteral("Planowany rodzaj nawozu naturalnego"), this));
    panel->addWidget(m_fertilizer, 1);
    panel->addWidget(new QLabel(QStringLiteral("Ilość w t/ha lub m3/ha"), this));
    panel->addWidget(m_dose);
    panel->addWidget(m_addButton);
    panel->addWidget(m_removeButton);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_loadButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(info);
    layout->addWidget(kindBox);
    layout->addWidget(new QLabel(
        QStringLiteral("Wybierz te, które chcesz zmienić (trzymając przycisk Ctrl wybierz żądane pozycje myszką)"), this));
    layout->addWidget(m_grid, 1);
    layout->addLayout(panel);
    layout->addLayout(bottom);
    resize(1000, 600);

    connect(choose, &QPushButton::clicked, this, [this] {
        // The file dialog offers only CSV files whose names begin with "prak".
        const QString path = QFileDialog::getOpenFileName(this, windowTitle(), QString(), QStringLiteral("csv (prak*.csv)"));
        if (!path.isEmpty())
            chooseFile(path);
    });
    // toggled fires for both buttons on each switch; only the button turned on calls setKind, so a
    // switch triggers one refill from this pair.
    connect(m_solid, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setKind(import::PracticeKind::Solid);
    });
    connect(m_liquid, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setKind(import::PracticeKind::Liquid);
    });
    // Button states are re-evaluated on every change to the fertilizer choice, the dose text or
    // the selection.
    connect(m_fertilizer, &QComboBox::currentIndexChanged, this, &PracticeImportDialog::updateButtons);
    connect(m_dose, &QLineEdit::textChanged, this, &PracticeImportDialog::updateButtons);
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, &PracticeImportDialog::updateButtons);
    connect(m_addButton, &QPushButton::clicked, this, &PracticeImportDialog::assignToSelected);
    connect(m_removeButton, &QPushButton::clicked, this, [this] {
        if (MessageBox::question(this, QStringLiteral("Czy na pewno chcesz usunąć informacje?")))
            removeSelected();
    });
    connect(m_loadButton, &QPushButton::clicked, this, [this] {
        if (load())
            accept();
    });

    // Names of both kinds are gathered once, so the grid can name a line's fertilizer whatever
    // kind is shown; a later entry with the same id overwrites an earlier one.
    for (auto kind : {import::PracticeKind::Liquid, import::PracticeKind::Solid})
        for (const auto& choice : import::naturalFertilizersFor(db, farm, year, kind))
            m_fertilizerNames[choice.id] = choice.name;
    // Checking liquid on the fresh, unchecked buttons emits toggled, which runs setKind(Liquid)
    // and fills the combo and grid for the first time.
    m_liquid->setChecked(true);
    updateButtons();
}

void PracticeImportDialog::chooseFile(const QString& path)
{
    // Old lines are dropped and the grid emptied first, so a failed farm check leaves nothing
    // staged or shown.
    m_lines.clear();
    fillGrid();
    m_path->setText(path);
    m_farmNumber->setText(QString::fromStdString(import::practiceFileFarmNumber(path.toStdString())));
    try {
        import::checkPracticeFileFarm(m_db, m_farm, path.toStdString());
    } catch (const Error& e) {
        MessageBox::warning(this, QString::fromStdString(e.what()));
        m_farmNumber->clear();
        return;
    }
    import::PracticeFile file = import::readPracticeFile(path.toStdString());
    // Lines are kept even when problems were found; the problems appear only in the warning.
    m_lines = std::move(file.lines);
    if (!file.problems.empty())
        MessageBox::warning(this, QString::fromUtf8(import::kReadErrorMessage) + QStringLiteral("\n\n") +
                                      QString::fromStdString(import::describe(file.problems)).trimmed());
    m_loadButton->setEnabled(true);
    // setChecked emits nothing when liquid is already checked, so setKind is also called directly
    // to refill the combo and grid for the new lines.
    m_liquid->setChecked(true);
    setKind(import::PracticeKind::Liquid);
}

void PracticeImportDialog::setKind(import::PracticeKind kind)
{
    m_kind = kind;
    // The radio buttons are synced only when they disagree. Called from a toggled slot, they
    // already match and nothing re-enters. Called directly with the other kind, checking that
    // button re-enters setKind with the same kind, which stops at this test.
    if ((kind == import::PracticeKind::Solid) != m_solid->isChecked())
        (kind == import::PracticeKind::Solid ? m_solid : m_liquid)->setChecked(true);
    // The dose is cleared because the fertilizer list is rebuilt for the new kind.
    m_dose->clear();
    fillFertilizers();
    fillGrid();
}

void PracticeImportDialog::fillFertilizers()
{
    m_fertilizer->clear();
    // Each item shows the name and its saldo; the item data holds the id that assignToSelected
    // reads back.
    for (const auto& choice : import::naturalFertilizersFor(m_db, m_farm, m_year, m_kind))
        m_fertilizer->addItem(QStringLiteral("%1  (saldo %2)")
                                  .arg(QString::fromStdString(choice.name),
                                       QString::fromStdString(db::formatDecimal2(choice.saldo))),
                              QVariant::fromValue<qlonglong>(choice.id));
    // Nothing is preselected, so the add button stays disabled until the user picks a fertilizer.
    m_fertilizer->setCurrentIndex(-1);
}

void PracticeImportDialog::fillGrid()
{
    // The selection is cleared before the rows go, so no stale selection is mapped onto the
    // rebuilt rows.
    m_grid->clearSelection();
    m_grid->setRowCount(0);
    m_shown.clear();
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].ofKind(m_kind))
            m_shown.push_back(i);
    m_grid->setRowCount(static_cast<int>(m_shown.size()));
    for (int row = 0; row < static_cast<int>(m_shown.size()); ++row) {
        const auto& l = m_lines[m_shown[static_cast<std::size_t>(row)]];
        // An id missing from either map gives an empty cell rather than an error.
        const auto fertilizer = m_fertilizerNames.find(l.fertilizer);
        const auto term = m_terms.find(l.term);
        // The dose is shown with a comma as the decimal separator.
        const QStringList cells = {
            QString::fromStdString(l.parcel),
            QString::fromStdString(l.crop),
            QString::fromStdString(l.date),
            term == m_terms.end() ? QString() : QString::fromStdString(term->second),
            fertilizer == m_fertilizerNames.end() ? QString() : QString::fromStdString(fertilizer->second),
            QString::fromStdString(db::formatDecimal2(l.dose)).replace(QLatin1Char('.'), QLatin1Char(',')),
            QString::fromStdString(l.kindCode),
        };
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // Incomplete lines are highlighted on every cell of their row.
            if (!l.complete())
                item->setBackground(kIncompleteRow);
            m_grid->setItem(row, column, item);
        }
    }
    // The rebuilt grid has no selection, so the button states are refreshed.
    updateButtons();
}

std::vector<std::size_t> PracticeImportDialog::selectedLines() const
{
    // The set removes duplicate rows and sorts them ascending. Because m_shown is ascending too,
    // the returned line indices come out in ascending order. Rows beyond m_shown are skipped.
    std::set<int> rows;
    for (const auto& index : m_grid->selectionModel()->selectedRows())
        rows.insert(index.row());
    std::vector<std::size_t> lines;
    for (int row : rows)
        if (row >= 0 && static_cast<std::size_t>(row) < m_shown.size())
            lines.push_back(m_shown[static_cast<std::size_t>(row)]);
    return lines;
}

void PracticeImportDialog::updateButtons()
{
    // Adding needs a chosen fertilizer and a non-empty dose; removing needs at least one selected
    // row.
    m_addButton->setEnabled(m_fertilizer->currentIndex() >= 0 && !m_dose->text().isEmpty());
    m_removeButton->setEnabled(!m_grid->selectionModel()->selectedRows().isEmpty());
}

void PracticeImportDialog::assignToSelected()
{
    try {
        // With no fertilizer chosen (index -1), an empty optional is passed on.
        std::optional<std::int64_t> fertilizer;
        if (m_fertilizer->currentIndex() >= 0)
            fertilizer = m_fertilizer->currentData().toLongLong();
        import::assignFertilizer(m_lines, selectedLines(), fertilizer, m_dose->text().toStdString());
    } catch (const Error&) {
        // Any import Error gives a generic warning; the panel reset and grid rebuild below still
        // happen.
        MessageBox::warning(this, QStringLiteral("Error"));
    }
    // The panel is reset and the grid rebuilt whether or not the assignment succeeded, so the grid
    // shows m_lines as they now are.
    m_fertilizer->setCurrentIndex(-1);
    m_dose->clear();
    fillGrid();
}

void PracticeImportDialog::removeSelected()
{
    import::removeLines(m_lines, selectedLines());
    // The grid is rebuilt because removing lines invalidates the indices held in m_shown.
    fillGrid();
}

bool PracticeImportDialog::load()
{
    try {
        // All staged lines are passed together with the kind currently shown.
        const auto result = import::loadPractice(m_db, m_farm, m_year, m_lines, m_kind);
        QStringList notes;
        // Each plan designation that matched no parcel adds one note.
        for (const auto& designation : result.unmatched)
            notes << QStringLiteral("W planie nie ma działki „%1”; jej wpisy nie są przypisane do działki.")
                         .arg(QString::fromStdString(designation));
        if (!result.recalc.ok())
            notes << QString::fromStdString(result.recalc.text());
        if (!notes.isEmpty())
            MessageBox::warning(this, notes.join(QLatin1Char('\n')));
        // True is returned even when notes were shown, so the dialog closes after the warning.
        return true;
    } catch (const Error&) {
        // Any Error gives a generic message, and false keeps the dialog open with its staged
        // lines.
        MessageBox::critical(this, QStringLiteral("Błąd modyfikacji danych grupy. Spróbuj ponownie"));
        return false;
    }
}

} // namespace azotrix::ui
