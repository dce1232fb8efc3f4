#pragma once

#include "import/PracticeImport.h"

#include <QDialog>

#include <map>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace azotrix::db {
class Database;
}

namespace azotrix::ui {

// "Ładowanie z CSV_Praktyka": the lines of a fertilization-practice file staged in a grid, one kind
// (solid or liquid) at a time; the user assigns a fertilizer and a dose to selected lines, removes
// lines, and loads the lines of the shown kind into the fertilization register.
class PracticeImportDialog : public QDialog {
    Q_OBJECT
public:
    PracticeImportDialog(db::Database& db, std::int64_t farm, std::int64_t year, QWidget* parent = nullptr);

    // What "Wybierz plik" does once a file is chosen: checks the farm number and reads the file.
    void chooseFile(const QString& path);
    void setKind(import::PracticeKind kind);
    // "Dodaj wybrane" with the chosen fertilizer and the typed dose on the selected rows.
    void assignToSelected();
    // "Usuń" after its question.
    void removeSelected();
    // "Załaduj dane do bazy danych i zamknij": true when the entries were stored.
    bool load();

    QTableWidget* grid() const { return m_grid; }
    QComboBox* fertilizerBox() const { return m_fertilizer; }
    QLineEdit* doseField() const { return m_dose; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* removeButton() const { return m_removeButton; }
    QPushButton* loadButton() const { return m_loadButton; }
    QLabel* periodLabel() const { return m_period; }
    const std::vector<import::PracticeLine>& lines() const { return m_lines; }

private:
    void fillGrid();
    void fillFertilizers();
    std::vector<std::size_t> selectedLines() const;
    void updateButtons();

    db::Database& m_db;
    std::int64_t m_farm;
    std::int64_t m_year;
    import::PracticeKind m_kind = import::PracticeKind::Liquid;
    std::vector<import::PracticeLine> m_lines;
    std::vector<std::size_t> m_shown; // line index of each grid row
    std::map<std::int64_t, std::string> m_terms;
    std::map<std::int64_t, std::string> m_fertilizerNames;
    QLineEdit* m_path = nullptr;
    QLabel* m_farmCaption = nullptr;
    QLabel* m_farmNumber = nullptr;
    QLabel* m_period = nullptr;
    QRadioButton* m_solid = nullptr;
    QRadioButton* m_liquid = nullptr;
    QTableWidget* m_grid = nullptr;
    QComboBox* m_fertilizer = nullptr;
    QLineEdit* m_dose = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    QPushButton* m_loadButton = nullptr;
};

} // namespace azotrix::ui
