#pragma once

#include <QMainWindow>

namespace azotrix::db {
class Database;
}

namespace azotrix::ui {

// The program's main window: assembles the feature screens; holds no business rules.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(db::Database* database, QWidget* parent = nullptr);

private:
    db::Database* m_database;
};

} // namespace azotrix::ui
