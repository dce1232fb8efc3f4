#pragma once

#include "ui/TitleLine.h"

#include <QMainWindow>
#include <QMap>
#include <QSize>
#include <QStringList>

#include <cstdint>
#include <string>

class QAction;
class QDialog;
class QLineEdit;
class QMenu;
class QTabWidget;

namespace azotrix::db {
class Database;
}

namespace azotrix::ui {

class CurrentFarm;
class DataGrid;
class ContractsWidget;
class FarmInfoTab;
class FarmRegisterPanel;
class HerdTab;
class NaturalListWidget;
class StorageTab;
namespace plan {
class MineralListTab;
class PlanTab;
class RegisterTab;
} // namespace plan

// Support address shown in the about box.
inline constexpr const char* kSupportAddress = "pomoc@azotrix.pl";

// The program's main window: the farm register on the left, the title line and the five working
// tabs; holds the current farm context. Feature screens are self-contained widgets created in
// createTab(); grids among them whose objectName is one of layoutGridNames() get their column layout
// restored on every activation and saved on close.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The working tabs, in their order on the page control.
    enum Tab { InfoTab = 0, HerdTab, FertilizersTab, PlanTab, RegisterTab, TabCount };

    explicit MainWindow(db::Database* database, QWidget* parent = nullptr);
    ~MainWindow() override;

    CurrentFarm& currentFarm() const { return *m_currentFarm; }
    FarmRegisterPanel* registerPanel() const { return m_register; }
    FarmInfoTab* farmInfoTab() const { return m_info; }
    QTabWidget* pageControl() const { return m_pages; }
    QWidget* workingArea() const { return m_workingArea; }
    TitleLine* titleLine() const { return m_title; }
    QAction* printAction() const { return m_printAction; }
    QAction* closeAction() const { return m_closeAction; }
    QAction* showRegisterAction() const { return m_showRegisterAction; }
    QAction* showHiddenFarmsAction() const { return m_showHiddenAction; }
    QAction* aboutAction() const { return m_aboutAction; }

    // Replaces the content of a working tab (used when a feature screen is wired in).
    void setTabWidget(Tab tab, QWidget* widget);

    // The Options.ini sections of the persisted grids, in the order layouts are restored / saved.
    static const QStringList& layoutGridNames();
    static const QStringList& layoutGridSaveOrder();
    // Panel sizes: names in the order they are read, with their designed sizes.
    static const QStringList& panelReadOrder();
    static const QStringList& panelWriteOrder();
    static QSize designedPanelSize(const QString& panel);

    // Where grid layouts are kept (default: Options.ini beside the executable). Panel sizes always go
    // through ReadIni/WriteIni (Options.ini in the working directory).
    void setGridLayoutFile(const std::string& path) { m_gridIniPath = path; }
    // Restores grid layouts and panel sizes from the files; stops silently at the first failure.
    void restoreLayouts();
    // Saves grid layouts and panel sizes; stops silently at the first failure.
    void saveLayouts();
    // The size a panel has now (applied to the widget of that objectName when there is one).
    QSize panelSize(const QString& panel) const;

    // "Zamknij program": asks, then closes.
    void closeProgram();
    // "Rejestr klientów": shows the register panel and the working area.
    void showRegisterPanel();
    // "Dodaj klienta".
    void addFarm();
    void showAbout();
    // The about box "O programie" (not shown yet).
    QDialog* createAboutDialog();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* createTab(Tab tab);
    QWidget* notAvailable(const QString& what);
    void buildMenus();
    void prepareOnFirstShow();
    void selectCurrentFarm();
    void setTitle(const std::string& yearLabel);
    void onTabChanged(int index);
    void restorePanelSizes();
    void onYearChanged(std::int64_t idYear);
    void onFarmSaved(std::int64_t farmId);
    void updateFarmCount();
    void applyPanelSize(const QString& panel, QSize size);
    bool askAboutUnsavedInfo();
    void notYetAvailable();
    void connectScreens();
    void watchPanels();

    db::Database& m_db;
    CurrentFarm* m_currentFarm;
    FarmRegisterPanel* m_register = nullptr;
    FarmInfoTab* m_info = nullptr;
    ui::HerdTab* m_herd = nullptr;
    NaturalListWidget* m_naturalList = nullptr;
    plan::MineralListTab* m_mineralList = nullptr;
    StorageTab* m_storage = nullptr;
    ContractsWidget* m_contracts = nullptr;
    plan::PlanTab* m_plan = nullptr;
    plan::RegisterTab* m_registerTab = nullptr;
    QWidget* m_workingArea = nullptr;
    QTabWidget* m_pages = nullptr;
    TitleLine* m_title = nullptr;
    QAction* m_closeAction = nullptr;
    QAction* m_showRegisterAction = nullptr;
    QAction* m_showHiddenAction = nullptr;
    QAction* m_printAction = nullptr;
    QAction* m_aboutAction = nullptr;
    QMenu* m_catalogues = nullptr;
    QMap<QString, QSize> m_panelSizes;
    std::string m_gridIniPath;
    int m_lastTab = 0;
    bool m_shownOnce = false;
    bool m_switchingFarm = false;
    bool m_restoring = false;
    bool m_splittingRegister = false;
    bool m_registerPanelsPending = false; // panel sizes wait for the register page's first showing
};

} // namespace azotrix::ui
