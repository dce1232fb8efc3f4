#pragma once

#include "import/ParcelImport.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace azotrix::db {
class Database;
}

namespace azotrix::ui {

// "Ładowanie z CSV": the parcels of an area-payment file read, shown line by line with any
// problems, and loaded into the farm's plan (replacing its parcels after a question).
class ParcelImportDialog : public QDialog {
    Q_OBJECT
public:
    ParcelImportDialog(db::Database& db, std::int64_t farm, std::int64_t year, QWidget* parent = nullptr);

    // What "Wybierz plik" does once a file is chosen.
    void chooseFile(const QString& path);
    // "Załaduj dane z pliku ".
    void readFile();
    // "Załaduj dane do bazy danych i zamknij": true when the parcels were stored.
    bool load();

    QPlainTextEdit* textArea() const { return m_text; }
    QPushButton* readButton() const { return m_readButton; }
    QPushButton* loadButton() const { return m_loadButton; }
    QLabel* farmNumberLabel() const { return m_farmNumber; }
    const import::ParcelFile& staged() const { return m_file; }

private:
    db::Database& m_db;
    std::int64_t m_farm;
    std::int64_t m_year;
    import::ParcelFile m_file;
    QLineEdit* m_path = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QPushButton* m_readButton = nullptr;
    QPushButton* m_loadButton = nullptr;
    QLabel* m_farmCaption = nullptr;
    QLabel* m_farmNumber = nullptr;
};

} // namespace azotrix::ui
