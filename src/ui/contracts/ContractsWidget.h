#pragma once

#include <QWidget>

class QToolButton;

namespace azotrix::db {
class Database;
}

namespace azotrix::ui {

class CurrentFarm;
class DataGrid;

// Page "Umowy zbycia nawozów naturalnych" of the tab "Nawozy w gospodarstwie": the farm's
// contracts of the year with a navigator, add, delete and print.
class ContractsWidget : public QWidget {
    Q_OBJECT
public:
    ContractsWidget(db::Database& db, CurrentFarm& farm, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    void reload();
    void addContract();
    void openCurrent();
    void deleteCurrent();

signals:
    // Contract changes moved the natural-fertilizer balances: the natural list re-reads them.
    void balancesChanged();

private:
    void openContract(std::int64_t id);

    db::Database& m_db;
    CurrentFarm& m_farm;
    DataGrid* m_grid;
    QToolButton* m_addButton;
    QToolButton* m_deleteButton;
    QToolButton* m_printButton;
};

} // namespace azotrix::ui
