/*
 * Lets the user pick a CSV export of the animal register, turns it into herd movements for the
 * farm's year and loads them as that year's herd rows. The flow is chooseFile, which enables
 * reading, then readFile, which fills m_file and m_computation and, for the farm's own file, the
 * summary rows in m_rows and the load button, then load. moveType changes m_computation between
 * reading and loading and rebuilds the summary. The period radio buttons pick the start month
 * passed to herdPeriod, and m_periodChanged records whether the user touched them.
 */
#include "ui/import/HerdImportDialog.h"

#include "db/Error.h"
#include "db/Numbers.h"
#include "ui/MessageBox.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace azotrix::ui {
namespace {

// Formats the average-stock and DJP cells and their totals to two decimals with a comma.
QString decimal(double value) { return QString::fromStdString(db::formatFixed(value, 2, ',')); }

} // namespace

HerdImportDialog::HerdImportDialog(db::Database& db, std::int64_t farm, std::int64_t year, QWidget* parent)
    : QDialog(parent), m_db(db), m_farm(farm), m_year(year)
{
    setWindowTitle(QStringLiteral("Ładowanie z CSV (obrót stada)"));
    setObjectName(QStringLiteral("herdImportDialog"));
    m_path = new QLineEdit(this);
    m_path->setPlaceholderText(QStringLiteral("Wybierz plik do przesłania"));
    m_path->setReadOnly(true);
    auto* choose = new QPushButton(QStringLiteral("Wybierz plik"), this);
    m_readButton = new QPushButton(QStringLiteral("Załaduj dane z pliku "), this);
    m_readButton->setEnabled(false);
    auto* periodBox = new QGroupBox(QStringLiteral(" Początek okresu obliczeniowego dla оbrotu stada z  "), this);
    m_july = new QRadioButton(QStringLiteral("lipca"), periodBox);
    m_march = new QRadioButton(QStringLiteral("marca"), periodBox);
    auto* periodLayout = new QHBoxLayout(periodBox);
    periodLayout->addWidget(m_july);
    periodLayout->addWidget(m_march);
    m_period = new QLabel(this);
    m_farmNumber = new QLabel(this);
    m_report = new QLabel(this);
    m_report->setWordWrap(true);
    m_report->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_summary = new QTableWidget(0, 8, this);
    m_summary->setHorizontalHeaderLabels(
        {QStringLiteral("Grup zwierząt"), QStringLiteral("Rodzaj zwierząt"), QStringLiteral("Stan na początku roku"),
         QStringLiteral("Przychody razem"), QStringLiteral("Rozchody razem"), QStringLiteral("Stan na koniec roku"),
         QStringLiteral("Stan średnio- roczny"), QStringLiteral("Ilość DJP")});
    m_summary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_summary->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_summary->setContextMenuPolicy(Qt::CustomContextMenu);
    m_summary->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_loadButton = new QPushButton(QStringLiteral("Załaduj dane  (Metoda 1) do bazy danych i zamknij"), this);
    m_loadButton->setEnabled(false);

    auto* top = new QHBoxLayout;
    top->addWidget(m_path, 1);
    top->addWidget(choose);
    top->addWidget(m_readButton);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_farmNumber);
    bottom->addStretch();
    bottom->addWidget(m_loadButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(periodBox);
    layout->addWidget(m_period);
    layout->addWidget(m_summary, 1);
    layout->addWidget(m_report);
    layout->addLayout(bottom);
    resize(1150, 600);

    // A stored p_os of 1 selects March; 0 or any other value selects July.
    const auto stored = db::toInteger(db.scalar("select p_os from t_info where id = ?1", {farm}));
    (stored == 1 ? m_march : m_july)->setChecked(true);
    // This call runs before the toggled handlers are connected, so it sets the label only once.
    setPeriodStart(static_cast<int>(stored));
    // Undoes the flag set by the call above, so load passes a period to store only when the user
    // changed it after opening. Switching away and back still counts as a change.
    m_periodChanged = false;
    connect(m_july, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setPeriodStart(0);
    });
    connect(m_march, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setPeriodStart(1);
    });
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, windowTitle(), QString(), QStringLiteral("csv (*.csv)"));
        if (!path.isEmpty())
            chooseFile(path);
    });
    connect(m_readButton, &QPushButton::clicked, this, &HerdImportDialog::readFile);
    connect(m_loadButton, &QPushButton::clicked, this, [this] {
        if (load())
            accept();
    });
    connect(m_summary, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // rowAt gives -1 below the last row. The bound check also excludes the footer row, which
        // sits at index m_rows.size().
        const int row = m_summary->rowAt(at.y());
        if (row < 0 || row >= static_cast<int>(m_rows.size()))
            return;
        // Only types for which typeMove returns a move get a menu. The label's direction comes
        // from dairyToBeef.
        const auto move = import::typeMove(m_rows[static_cast<std::size_t>(row)].type);
        if (!move)
            return;
        QMenu menu(this);
        menu.addAction(move->dairyToBeef ? QStringLiteral("Przenieś do grupy \"Bydło mięsne\"")
                                         : QStringLiteral("Przenieś do grupy \"Bydło mleczne\""));
        // exec returns null when the menu is dismissed, so the move runs only when its action is
        // picked.
        if (menu.exec(m_summary->viewport()->mapToGlobal(at)))
            moveType(m_rows[static_cast<std::size_t>(row)].type);
    });
}

int HerdImportDialog::periodStart() const { return m_march->isChecked() ? 1 : 0; }

void HerdImportDialog::setPeriodStart(int pOs)
{
    // Checks the matching button only when the state differs. When called from a toggled handler,
    // the state already matches. When called from outside, checking the button fires its handler
    // again with the same value, which just rewrites the label.
    if ((pOs == 1) != m_march->isChecked())
        (pOs == 1 ? m_march : m_july)->setChecked(true);
    // Set even when the value is the one already shown.
    m_periodChanged = true;
    try {
        const auto period = import::herdPeriod(m_db, m_year, pOs);
        m_period->setText(QStringLiteral("Okres raportowania dla оbrotu stada od: %1 do %2")
                              .arg(QString::fromStdString(period.begin), QString::fromStdString(period.end)));
    } catch (const Error& e) {
        // An error from herdPeriod is shown in place of the period instead of being raised.
        m_period->setText(QString::fromStdString(e.what()));
    }
}

void HerdImportDialog::chooseFile(const QString& path)
{
    // A newly chosen file clears the farm number of any previously read file. The summary and load
    // state stay until the next read.
    m_path->setText(path);
    m_readButton->setEnabled(true);
    m_farmNumber->clear();
}

void HerdImportDialog::readFile()
{
    // Disabled first, so every early return below leaves loading off until a read succeeds.
    m_loadButton->setEnabled(false);
    m_file = import::readRegisterFile(m_path->text().toStdString());
    if (!m_file.stoppedAt.empty() && m_file.stoppedAt.front().line <= 1) {
        MessageBox::warning(this, QString::fromUtf8(import::kReadErrorMessage));
        return;
    }
    try {
        // Uses the period selected at read time. Changing the radio buttons afterwards does not
        // recompute until the file is read again.
        m_computation = import::computeMovements(m_file, import::herdPeriod(m_db, m_year, periodStart()));
    } catch (const Error&) {
        MessageBox::warning(this, QString::fromUtf8(import::kReadErrorMessage));
        return;
    }
    m_farmNumber->setText(QStringLiteral("Numer identyfikacyjny gospodarstwa: %1")
                              .arg(QString::fromStdString(m_computation.fileFarmNumber)));
    // The first line gives three counts: register lines read, animals in turnover and skipped
    // rows. Each skipped row then gets a line with its number, animal and reason.
    QStringList report{QStringLiteral("Wierszy odczytanych: %1, zwierząt w obrocie: %2, wierszy pominiętych: %3")
                           .arg(m_file.lines.size())
                           .arg(m_computation.animals)
                           .arg(m_computation.skipped.size())};
    for (const auto& s : m_computation.skipped)
        report << QStringLiteral("wiersz %1 (%2): %3")
                      .arg(s.line)
                      .arg(QString::fromStdString(s.animal), QString::fromStdString(s.reason));
    m_report->setText(report.join(QLatin1Char('\n')));
    // When the file belongs to another farm, the number is shown in red and loading stays
    // disabled. The summary table is not rebuilt.
    if (!import::isFarmsFile(m_db, m_farm, m_computation)) {
        m_farmNumber->setStyleSheet(QStringLiteral("color: red"));
        MessageBox::warning(this, QString::fromUtf8(import::kHerdOtherFarmMessage));
        return;
    }
    m_farmNumber->setStyleSheet(QString());
    m_loadButton->setEnabled(true);
    showSummary();
}

void HerdImportDialog::showSummary()
{
    m_rows = import::summarize(m_db, m_computation);
    // One extra row holds the bold "Razem" totals.
    m_summary->setRowCount(static_cast<int>(m_rows.size()) + 1);
    int p = 0, in = 0, out = 0, k = 0;
    double average = 0, djp = 0;
    QString previousGroup;
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        const auto& r = m_rows[static_cast<std::size_t>(i)];
        const QString group = QString::fromStdString(r.group);
        // The group name is written only where it differs from the previous row's. For groups A,
        // A, B the first column shows A, blank, B.
        const QStringList cells{group == previousGroup ? QString() : group, QString::fromStdString(r.name),
                                QString::number(r.stan_na_pocz), QString::number(r.pr_razem), QString::number(r.roz_razem),
                                QString::number(r.stan_na_kon), decimal(r.stan_sr), decimal(r.djp)};
        previousGroup = group;
        for (int c = 0; c < cells.size(); ++c)
            m_summary->setItem(i, c, new QTableWidgetItem(cells[c]));
        // The head counts are summed as integers, while the average stock and DJP are summed as
        // doubles.
        p += r.stan_na_pocz;
        in += r.pr_razem;
        out += r.roz_razem;
        k += r.stan_na_kon;
        average += r.stan_sr;
        djp += r.djp;
    }
    const QStringList footer{QStringLiteral("Razem"), QString(), QString::number(p), QString::number(in),
                             QString::number(out), QString::number(k), decimal(average), decimal(djp)};
    for (int c = 0; c < footer.size(); ++c) {
        auto* item = new QTableWidgetItem(footer[c]);
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        m_summary->setItem(static_cast<int>(m_rows.size()), c, item);
    }
}

void HerdImportDialog::moveType(std::int64_t type)
{
    const auto move = import::typeMove(type);
    if (!move)
        return;
    if (!MessageBox::question(this, QString::fromUtf8(move->dairyToBeef ? import::kMoveToBeefQuestion
                                                                        : import::kMoveToDairyQuestion)))
        return;
    // Type 4 needs a second confirmation before its move is applied.
    if (type == 4 && !MessageBox::question(this, QString::fromUtf8(import::kMoveHeavyCowsQuestion)))
        return;
    import::applyMove(m_computation, *move);
    // The summary is rebuilt from the changed computation, so the rows and totals reflect the
    // move.
    showSummary();
}

bool HerdImportDialog::load()
{
    try {
        // Checks whether herd rows already exist for this farm and year, to decide whether to ask
        // about replacing them.
        const bool existing =
            db::toInteger(m_db.scalar("select count(*) from t_obrot_stada where id_info = ?1 and id_year = ?2",
                                      {m_farm, m_year})) > 0;
        // A period is passed only when the user changed the selection, so an untouched dialog
        // leaves the stored p_os alone.
        const std::optional<int> pOs = m_periodChanged ? std::optional<int>(periodStart()) : std::nullopt;
        // If the user refuses the replacement, loadHerd is still called with false when a period
        // is pending. The dialog then stays open, because false is returned.
        if (existing && !MessageBox::question(this, QString::fromUtf8(import::kHerdReplaceQuestion))) {
            if (pOs)
                try {
                    import::loadHerd(m_db, m_farm, m_year, m_file, m_computation, m_rows, false, pOs);
                } catch (const Error&) {
                    // the refusal itself: the period choice is stored, the herd stays
                }
            return false;
        }
        import::loadHerd(m_db, m_farm, m_year, m_file, m_computation, m_rows, true, pOs);
        return true;
    } catch (const Error& e) {
        // Any database error from the count or the load is shown, and the dialog stays open.
        MessageBox::critical(this, QString::fromStdString(e.what()));
        return false;
    }
}

} // namespace azotrix::ui
