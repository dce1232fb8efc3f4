/*
 * Shows a parcel CSV file's lines before they are stored in the database for one farm and year.
 * Three steps run in order. Choosing a file shows its path and farm number. Reading it checks the
 * farm and stages the parsed lines in m_file. Loading writes those staged lines, replacing the
 * farm's parcels after a question. Each step's button is enabled only once the previous step has
 * produced what the next one needs, and the dialog closes only when loading succeeds.
 */
#include "ui/import/ParcelImportDialog.h"

#include "db/Error.h"
#include "ui/GuardedAction.h"
#include "ui/MessageBox.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace azotrix::ui {

ParcelImportDialog::ParcelImportDialog(db::Database& db, std::int64_t farm, std::int64_t year, QWidget* parent)
    : QDialog(parent), m_db(db), m_farm(farm), m_year(year)
{
    setWindowTitle(QStringLiteral("Ładowanie z CSV"));
    setObjectName(QStringLiteral("parcelImportDialog"));
    m_path = new QLineEdit(this);
    m_path->setPlaceholderText(QStringLiteral("Wybierz plik do przesłania"));
    m_path->setReadOnly(true);
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* choose = new QPushButton(QStringLiteral("Wybierz plik"), this);
    m_readButton = new QPushButton(QStringLiteral("Załaduj dane z pliku "), this);
    m_loadButton = new QPushButton(QStringLiteral("Załaduj dane do bazy danych i zamknij"), this);
    // Reading needs a chosen path and loading needs lines already read, so both start disabled.
    m_readButton->setEnabled(false);
    m_loadButton->setEnabled(false);
    m_farmCaption = new QLabel(QStringLiteral("Numer identyfikacyjny gospodarstwa:"), this);
    m_farmNumber = new QLabel(this);
    // The caption stays hidden until chooseFile runs, so an empty farm number is never shown with
    // its label.
    m_farmCaption->setVisible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(choose);
    buttons->addWidget(m_readButton);
    buttons->addWidget(m_loadButton);
    buttons->addStretch();
    buttons->addWidget(m_farmCaption);
    buttons->addWidget(m_farmNumber);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_path);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);
    resize(900, 520);

    connect(choose, &QPushButton::clicked, this, [this] {
        // The text is cleared before the file dialog opens, so cancelling leaves an empty view but
        // keeps the previous path and staged m_file.
        m_text->clear();
        const QString path = QFileDialog::getOpenFileName(this, windowTitle(), QString(),
                                                          QStringLiteral("csv (*.csv);;txt (*.txt)"));
        if (!path.isEmpty())
            chooseFile(path);
    });
    connect(m_readButton, &QPushButton::clicked, this, &ParcelImportDialog::readFile);
    // The dialog is accepted only when load reports true; declining the replace question or a
    // database error keeps it open.
    connect(m_loadButton, &QPushButton::clicked, this, [this] {
        if (load())
            accept();
    });
}

void ParcelImportDialog::chooseFile(const QString& path)
{
    m_text->clear();
    m_path->setText(path);
    m_farmCaption->setVisible(true);
    m_farmNumber->setText(QString::fromStdString(import::parcelFileFarmNumber(path.toStdString())));
    m_readButton->setEnabled(true);
}

void ParcelImportDialog::readFile()
{
    const std::string path = m_path->text().toStdString();
    // The farm check runs first; when runGuarded reports failure the read stops, and m_file and
    // the load button stay as they were.
    if (!runGuarded(this, [&] {
        import::checkParcelFileFarm(m_db, m_farm, path);
    }))
        return;
    m_file = import::readParcelFile(path);
    m_text->clear();
    for (const auto& line : m_file.lines)
        m_text->appendPlainText(QString::fromStdString(import::echoLine(line)));
    // Problems do not block loading: they are listed below the echoed lines after a blank line and
    // repeated in a warning.
    if (!m_file.problems.empty()) {
        m_text->appendPlainText(QString());
        m_text->appendPlainText(QString::fromUtf8(import::kReadErrorMessage));
        m_text->appendPlainText(QString::fromStdString(import::describe(m_file.problems)).trimmed());
        MessageBox::warning(this, QString::fromUtf8(import::kReadErrorMessage) + QStringLiteral("\n\n") +
                                      QString::fromStdString(import::describe(m_file.problems)).trimmed());
    }
    // Loading is allowed whenever at least one line was read, even with problems; an empty file
    // keeps it disabled.
    m_loadButton->setEnabled(!m_file.lines.empty());
}

bool ParcelImportDialog::load()
{
    try {
        // Replace mode follows from whether the farm already has parcels for the year; answering
        // no to the question returns false without touching the database.
        const bool replace = import::farmHasParcels(m_db, m_farm, m_year);
        if (replace && !MessageBox::question(this, QString::fromUtf8(import::kReplaceParcelsQuestion)))
            return false;
        import::loadParcels(m_db, m_farm, m_year, m_file.lines, replace);
        return true;
    } catch (const Error& e) {
        MessageBox::critical(this, QString::fromStdString(e.what()));
        return false;
    }
}

} // namespace azotrix::ui
