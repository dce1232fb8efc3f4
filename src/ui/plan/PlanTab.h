#pragma once

#include "ui/plan/PlanGridRows.h"

#include "db/Database.h"

#include <QWidget>

#include <string>

class QToolButton;

namespace azotrix::ui {
class CurrentFarm;
class DataGrid;
} // namespace azotrix::ui

namespace azotrix::ui::plan {

// Tab "Plan nawożenia": the parcels of the current farm and year (grid DBGrid_pn) with the parcel
// commands. The parcel under the cursor is the current farm's parcel (CurrentFarm::setParcel).
class PlanTab : public QWidget {
    Q_OBJECT
public:
    PlanTab(db::Database& db, CurrentFarm& farm, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }

public slots:
    // Re-reads the parcels, keeping the current parcel and the chosen order.
    void reload();
    void addParcel();
    void editParcel();
    void deleteCurrentParcel();
    void deleteAllParcels();
    void copyFromPreviousYear();
    void showSowingSummary();
    // Orders by a field of the grid; a looked-up column returns to the default order.
    void sortByField(const QString& field);

signals:
    // Parcels or their computed values changed (other screens showing parcels re-read).
    void parcelsChanged();
    // The parcels' order changed (empty field: the default order); the register shows the same order.
    void orderChanged(const QString& field, bool descending);
    // Commands whose windows belong to other screens; the main window opens them.
    void importCsvRequested();
    void bulkChangeRequested();
    void printRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    FarmYear farmYear() const;
    void changed();
    void updateSortIndicator();

    db::Database& m_db;
    CurrentFarm& m_farm;
    DataGrid* m_grid;
    QString m_sortField;
    bool m_sortDescending = false;
};

} // namespace azotrix::ui::plan
