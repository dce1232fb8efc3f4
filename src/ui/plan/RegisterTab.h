#pragma once

#include "ui/plan/PlanGridRows.h"

#include "db/Database.h"

#include <QWidget>

class QSplitter;

namespace azotrix::ui {
class CurrentFarm;
class DataGrid;
} // namespace azotrix::ui

namespace azotrix::ui::plan {

// Tab "Rejestr nawożenia": the parcels as the fertilization register (grid DBGrid_rn in Panel3) and,
// below it in Panel6/Panel10, the natural doses (DBGrid_natural_detail in Panel4) and the mineral
// doses (DBGrid_mineral_detail in Panel5) of the parcel under the cursor. The cursor is the current
// farm's parcel, shared with the plan tab through CurrentFarm. Panel3/Panel6 are the two panes of a
// vertical splitter, Panel4/Panel5 of another, so the main window sizes them as splitter panes.
class RegisterTab : public QWidget {
    Q_OBJECT
public:
    RegisterTab(db::Database& db, CurrentFarm& farm, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    DataGrid* naturalDoseGrid() const { return m_naturalGrid; }
    DataGrid* mineralDoseGrid() const { return m_mineralGrid; }

public slots:
    void reload();
    // Shows the parcels in the plan tab's order (empty field: the default order).
    void setOrder(const QString& field, bool descending);
    void reloadDoses();
    void recalcAll();
    void addNaturalDose();
    void addMineralDose();
    void editNaturalDose();
    void editMineralDose();
    void deleteNaturalDose();
    void deleteMineralDose();
    void editParcel();

signals:
    void parcelsChanged();
    void bulkChangeRequested();
    void printRequested();
    void importPracticeRequested();
    // One of "Rejestr fosforu", "Rejestr potasu", "Rejestr magnezu", "Rejestr wapna".
    void elementRegisterRequested(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;

private:
    FarmYear farmYear() const;
    bool checkParcelForDoses();
    void changed();

    db::Database& m_db;
    CurrentFarm& m_farm;
    DataGrid* m_grid;
    DataGrid* m_naturalGrid;
    DataGrid* m_mineralGrid;
    QString m_orderField;
    bool m_orderDescending = false;
    QSplitter* m_mainSplitter;  // Panel3 over Panel6
    QSplitter* m_doseSplitter;  // Panel4 over Panel5
};

} // namespace azotrix::ui::plan
