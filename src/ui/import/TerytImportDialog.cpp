#include "ui/import/TerytImportDialog.h"

#include "db/Error.h"
#include "import/TerytImport.h"
#include "ui/MessageBox.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace azotrix::ui {

TerytImportDialog::TerytImportDialog(db::Database& db, QWidget* parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Aktualizacja danych TERYT"));
    setObjectName(QStringLiteral("terytImportDialog"));
    m_path = new QLineEdit(this);
    m_path->setPlaceholderText(QStringLiteral("Wybierz plik do przesłania"));
    m_path->setReadOnly(true);
    auto* choose = new QPushButton(QStringLiteral("Wybierz plik"), this);
    m_log = new QPlainTextEdit(this);
    m_log->setReadOnly(true);
    m_progress = new QProgressBar(this);
    m_progress->setVisible(false);
    m_loadButton = new QPushButton(QStringLiteral("Załaduj dane do bazy danych i zamknij"), this);
    m_loadButton->setEnabled(false);

    auto* top = new QHBoxLayout;
    top->addWidget(m_path, 1);
    top->addWidget(choose);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_loadButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_log, 1);
    layout->addWidget(m_progress);
    layout->addLayout(bottom);
    resize(720, 560);

    connect(choose, &QPushButton::clicked, this, [this] {
        m_log->clear();
        // Loading is disabled before the file dialog opens, so cancelling leaves it disabled until
        // a file is chosen.
        m_loadButton->setEnabled(false);
        const QString path = QFileDialog::getOpenFileName(this, windowTitle(), QString(), QStringLiteral("csv (*.csv)"));
        if (!path.isEmpty())
            chooseFile(path);
    });
    // Connected straight to load, which never calls accept, so the window stays open after an
    // update.
    connect(m_loadButton, &QPushButton::clicked, this, &TerytImportDialog::load);
}

void TerytImportDialog::chooseFile(const QString& path)
{
    m_log->clear();
    m_path->setText(path);
    m_loadButton->setEnabled(true);
}

void TerytImportDialog::load()
{
    const auto log = [this](const std::string& line) { m_log->appendPlainText(QString::fromStdString(line)); };
    const import::TerytFile file = import::readTerytFile(m_path->text().toStdString());
    if (!file.problems.empty() && file.problems.front().line == 0) {
        MessageBox::warning(this, QString::fromStdString(import::describe(file.problems)).trimmed());
        return;
    }
    import::logReading(file, log);
    if (!MessageBox::question(this, QString::fromUtf8(import::kTerytQuestion)))
        return;
    const auto progress = [this](int done, int total) {
        m_progress->setVisible(true); // the commune pass only
        m_progress->setMaximum(total);
        m_progress->setValue(done);
        // Events are processed only every 200 steps (done = 200, 400, and so on). User input is
        // excluded, so no click can start load again mid-update.
        if (done % 200 == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        import::updateTerritorialUnits(m_db, file, log, progress);
    } catch (const Error& e) {
        // The error goes into the log as well as the message box, so it stays readable after the
        // box closes.
        log(e.what());
        MessageBox::critical(this, QString::fromStdString(e.what()));
    }
    // The bar is reset and hidden after success and after failure alike.
    m_progress->reset();
    m_progress->setVisible(false);
}

} // namespace azotrix::ui
