#pragma once

#include "farms/Farms.h"

#include <QWidget>

#include <optional>

class QAction;
class QMenu;
class QPushButton;

namespace azotrix::db {
class Database;
}

namespace azotrix::ui {

class DataGrid;

// The farm register on the left of the main window: tool bar, the register grid with its incremental
// search box, the popup menu and the button "Ukryj rejestr klientów". Reads farms through the farm
// logic; the main window turns the current row into the current farm context.
class FarmRegisterPanel : public QWidget {
    Q_OBJECT
public:
    FarmRegisterPanel(db::Database& db, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    QAction* addFarmAction() const { return m_addAction; }
    QAction* findAction() const { return m_findAction; }
    QAction* resetAction() const { return m_resetAction; }
    QAction* hideFarmAction() const { return m_hideFarmAction; }
    QAction* restoreFarmAction() const { return m_restoreFarmAction; }
    QPushButton* hidePanelButton() const { return m_hidePanelButton; }
    QMenu* popupMenu() const { return m_popup; }

    // Re-reads the farms under the current filter; keeps the current farm when it is still listed,
    // or moves to `selectId` when given.
    void reload(std::int64_t selectId = 0);
    // The filter: visible farms, all farms ("Pokaż ukrytych klientów") or a search.
    void setFilter(const farms::FarmFilter& filter);
    const farms::FarmFilter& filter() const { return m_filter; }
    // Visible farms, or all farms while `show` (the File menu's "Pokaż ukrytych klientów").
    void setShowHidden(bool show);

    // The farm of the register's current row.
    std::optional<farms::Farm> currentFarm() const;
    std::int64_t currentFarmId() const;
    bool selectFarm(std::int64_t id);
    void moveToLastRow();

    // Commands of the tool bar and popup menu; also callable by the main window.
    void findFarm();   // "Wyszukaj klienta" dialog
    void resetFilter();// "Zresetuj filtr"
    void hideCurrentFarm();
    void restoreCurrentFarm();

signals:
    // The register's current row changed (also when the list was re-read to another farm).
    void currentFarmChanged();
    // A cell of the register grid was clicked.
    void registerClicked();
    void addFarmRequested();

private:
    void updatePopup();

    db::Database& m_db;
    farms::FarmFilter m_filter;
    bool m_showHidden = false;
    std::vector<farms::Farm> m_farms;
    DataGrid* m_grid;
    QWidget* m_toolBar;
    QMenu* m_popup;
    QAction* m_addAction;
    QAction* m_findAction;
    QAction* m_resetAction;
    QAction* m_hideFarmAction;
    QAction* m_restoreFarmAction;
    QPushButton* m_hidePanelButton;
};

} // namespace azotrix::ui
