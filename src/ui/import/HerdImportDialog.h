#pragma once

#include "import/HerdImport.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace azotrix::db {
class Database;
}

namespace azotrix::ui {

// "Ładowanie z CSV (obrót stada)": the farm's cattle from the animal register's export turned into the
// herd turnover of the year, shown per animal type with what was left out, movable between dairy and
// beef cattle, and loaded in place of the year's herd rows.
class HerdImportDialog : public QDialog {
    Q_OBJECT
public:
    HerdImportDialog(db::Database& db, std::int64_t farm, std::int64_t year, QWidget* parent = nullptr);

    void chooseFile(const QString& path);
    // "Załaduj dane z pliku ": reads and computes.
    void readFile();
    // The context-menu move of the summary row's type, after its question(s).
    void moveType(std::int64_t type);
    // "Załaduj dane  (Metoda 1) do bazy danych i zamknij": true when the herd was stored.
    bool load();

    QTableWidget* summary() const { return m_summary; }
    QPushButton* loadButton() const { return m_loadButton; }
    QLabel* periodLabel() const { return m_period; }
    QLabel* farmNumberLabel() const { return m_farmNumber; }
    QLabel* reportLabel() const { return m_report; }
    void setPeriodStart(int pOs);

private:
    void showSummary();
    int periodStart() const;

    db::Database& m_db;
    std::int64_t m_farm;
    std::int64_t m_year;
    import::RegisterFile m_file;
    import::HerdComputation m_computation;
    std::vector<import::HerdSummaryRow> m_rows;
    bool m_periodChanged = false;
    QLineEdit* m_path = nullptr;
    QRadioButton* m_july = nullptr;
    QRadioButton* m_march = nullptr;
    QLabel* m_period = nullptr;
    QLabel* m_farmNumber = nullptr;
    QLabel* m_report = nullptr;
    QTableWidget* m_summary = nullptr;
    QPushButton* m_readButton = nullptr;
    QPushButton* m_loadButton = nullptr;
};

} // namespace azotrix::ui
