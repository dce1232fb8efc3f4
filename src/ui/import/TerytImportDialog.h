#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace azotrix::db {
class Database;
}

namespace azotrix::ui {

// "Aktualizacja danych TERYT": the territorial catalogues brought up to date from the register's
// list, with the log of every change. The window stays open afterwards so the log can be read.
class TerytImportDialog : public QDialog {
    Q_OBJECT
public:
    explicit TerytImportDialog(db::Database& db, QWidget* parent = nullptr);

    void chooseFile(const QString& path);
    // "Załaduj dane do bazy danych i zamknij": reads the file, asks, runs the update.
    void load();

    QPlainTextEdit* log() const { return m_log; }
    QPushButton* loadButton() const { return m_loadButton; }
    QProgressBar* progressBar() const { return m_progress; }

private:
    db::Database& m_db;
    QLineEdit* m_path = nullptr;
    QPlainTextEdit* m_log = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_loadButton = nullptr;
};

} // namespace azotrix::ui
