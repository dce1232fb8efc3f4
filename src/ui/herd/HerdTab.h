#pragma once

#include "herd/HerdTurnoverStore.h"

#include <QPoint>
#include <QSet>
#include <QVector>
#include <QWidget>

class QToolButton;
class QPushButton;

namespace azotrix::db {
class Database;
}

namespace azotrix::ui {

class CurrentFarm;
class DataGrid;

// The tab "Obrót stada": the herd turnover grid of the current farm and year with its toolbar.
// In the grid only the animal type and the four housing-system counts are edited; everything else
// goes through the row form. Edited rows are stored by "Zapisz zmiany" or when the cursor leaves them.
class HerdTab : public QWidget {
    Q_OBJECT
public:
    HerdTab(db::Database& db, CurrentFarm& farm, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    // Rereads the herd rows of the current farm and year.
    void reload();
    // The drop of an average stock onto a column: writes `value` into the housing column `field` of
    // `row` and stores the row, when the column is a housing count the row's type allows. Returns
    // whether it did.
    bool dropAverageStock(int row, const QString& field, double value);
    // Stores the edited rows. Returns false when storing failed (the message was shown).
    bool saveChanges();
    bool hasUnsavedChanges() const { return !m_dirty.isEmpty(); }

    // Toolbar commands.
    void addRow();
    void editRow(int row);
    void deleteCurrentRow();
    void loadFromPreviousYear();
    void openCatalogue();
    void openFarmCoefficients();

signals:
    // A herd row was stored, added or deleted (the storage tab enables its recalculation).
    void herdChanged();
    // The edit state changed (the farm coefficient window follows it with its own save button).
    void editStateChanged(bool editing);
    // "Ładowanie z pliku CSV": the herd import screen is opened by whoever owns it.
    void importRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildGrid();
    QVariantMap rowMap(int index) const;
    void refreshRow(int index);
    void markDirty(int index);
    bool commitEdit(int row, const QString& field, const QVariant& value);
    int modelRowAt(const QPoint& viewportPos, QString* field) const;

    db::Database& m_db;
    CurrentFarm& m_farm;
    DataGrid* m_grid = nullptr;
    QPushButton* m_saveButton = nullptr;
    QToolButton* m_printButton = nullptr;
    QVector<herd::HerdEntry> m_entries;
    std::vector<herd::AnimalType> m_types;
    QSet<int> m_dirty;
    bool m_simplified = false;
    int m_lastRow = -1;
    // Drag of an average stock.
    QPoint m_pressPos;
    int m_dragRow = -1;
    double m_dragValue = 0;
};

} // namespace azotrix::ui
