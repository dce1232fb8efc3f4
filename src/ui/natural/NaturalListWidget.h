#pragma once

#include "herd/NaturalList.h"

#include <QWidget>

class QToolButton;

namespace azotrix::db {
class Database;
}

namespace azotrix::ui {

class CurrentFarm;
class DataGrid;

// Page " Nawozy naturalne " of the tab "Nawozy w gospodarstwie": the farm's natural-fertilizer list
// (grid DBGridEh2) with its tool bar: generate, "Dodać obornik", "Usunąć" and print.
class NaturalListWidget : public QWidget {
    Q_OBJECT
public:
    NaturalListWidget(db::Database& db, CurrentFarm& farm, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    // Re-reads the list of the current farm and year.
    void reload();

    void generate();
    void addPurchased();
    void editCurrent();
    void deleteCurrent();

signals:
    // After a generation: the storage calculation may be saved again ("Zapisz i przelicz").
    void storageRecalcEnabled();
    // The register was recalculated: the main window shows the tab "Rejestr nawożenia".
    void registerTabRequested();
    // The list changed (generation, form, deletion): other views of the list re-read it.
    void listChanged();

private:
    void openForm(std::int64_t rowId);
    void recalcRegister();

    db::Database& m_db;
    CurrentFarm& m_farm;
    DataGrid* m_grid;
    QToolButton* m_generateButton;
    QToolButton* m_addButton;
    QToolButton* m_deleteButton;
    QToolButton* m_printButton;
};

} // namespace azotrix::ui
