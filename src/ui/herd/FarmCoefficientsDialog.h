#pragma once

#include "herd/HerdTurnoverStore.h"

#include <QDialog>
#include <QSet>
#include <QVector>

class QPushButton;

namespace azotrix::db {
class Database;
}

namespace azotrix::ui {

class CurrentFarm;
class DataGrid;

// "Współczynniki obniżające dawki azotu  (ustawienia gospodarstwa)": per herd row of the farm, whether
// the concentration coefficient is applied to each fertilizer stream ("Używać") and the nitrogen
// content the calculation then uses ("Wsp"). Ticking a box recomputes that stream of the row;
// "Zapisz zmiany" stores the changed rows.
class FarmCoefficientsDialog : public QDialog {
    Q_OBJECT
public:
    FarmCoefficientsDialog(db::Database& db, CurrentFarm& farm, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    QPushButton* saveButton() const { return m_saveButton; }
    const QVector<herd::HerdEntry>& entries() const { return m_entries; }
    bool saveChanges();
    // True once any herd row was stored from this window.
    bool savedRows() const { return m_savedRows; }

private:
    QVariantMap rowMap(int index) const;

    db::Database& m_db;
    DataGrid* m_grid = nullptr;
    QPushButton* m_saveButton = nullptr;
    QVector<herd::HerdEntry> m_entries;
    QSet<int> m_dirty;
    bool m_editable = false;
    bool m_savedRows = false;
};

} // namespace azotrix::ui
