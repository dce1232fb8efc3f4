#pragma once

#include "herd/HerdTurnover.h"

#include <QDialog>
#include <QVector>

namespace azotrix::db {
class Database;
}

namespace azotrix::ui {

class DataGrid;

// "Katalog współczynników do obliczania nawozów naturalnych": the animal-type catalogue, read only.
// Shift+Alt+Backspace in the grid unlocks the columns from the type name to the deep-litter flag for
// catalogue maintenance; edits are stored at once.
class CoefficientCatalogDialog : public QDialog {
    Q_OBJECT
public:
    CoefficientCatalogDialog(db::Database& db, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    bool maintenanceMode() const { return m_maintenance; }
    void enableMaintenance();

private:
    void reload();

    db::Database& m_db;
    DataGrid* m_grid = nullptr;
    QVector<herd::AnimalType> m_types;
    bool m_maintenance = false;
};

} // namespace azotrix::ui
