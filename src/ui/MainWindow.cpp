/*
 * The main window: a farm register on the left, and a title line with five tabs of feature screens
 * on the right. All screens share one CurrentFarm, which the window sets when the register's
 * selection, the year or a saved farm changes. connectScreens wires the screens' signals to each
 * other and to the dialogs and reports that the screens do not own. The window restores grid
 * layouts and panel sizes from INI files each time it becomes active, and saves them on close. It
 * also keeps the register tab's two dose lists at half the height of the lower area.
 */
#include "ui/MainWindow.h"

#include "app/Ini.h"
#include "farms/Farms.h"
#include "ui/CurrentFarm.h"
#include "ui/GuardedAction.h"
#include "ui/MessageBox.h"
#include "ui/contracts/ContractsWidget.h"
#include "ui/farms/FarmDialogs.h"
#include "ui/farms/FarmInfoTab.h"
#include "ui/farms/FarmRegisterPanel.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/FormNavigation.h"
#include "ui/herd/CoefficientCatalogDialog.h"
#include "ui/herd/HerdTab.h"
#include "ui/import/HerdImportDialog.h"
#include "ui/import/ParcelImportDialog.h"
#include "ui/import/PracticeImportDialog.h"
#include "ui/import/TerytImportDialog.h"
#include "ui/natural/NaturalListWidget.h"
#include "ui/plan/MineralListTab.h"
#include "ui/plan/PlanTab.h"
#include "ui/plan/RegisterTab.h"
#include "ui/reports/ReportActions.h"
#include "ui/storage/StorageTab.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>

namespace azotrix::ui {
namespace {

const QString kCaption = QStringLiteral("Plan nawozowy i rejestr nawożenia azotem");
const QString kNotAvailable = QStringLiteral("Ta funkcja nie jest jeszcze dostępna w tej wersji programu.");

// The program's logo: a green field with a leaf and the letter N.
QPixmap logoPixmap(int size)
{
    // Coordinates are fractions of the size, so the 64-pixel window icon and the 96-pixel logo in
    // the about dialog are the same drawing, scaled.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(43, 110, 21));
    p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
    p.setBrush(QColor(18, 96, 167));
    // The blue band covers the lowest 28 percent of the square; the letter is later centred in
    // this same rectangle.
    p.drawRect(QRectF(0, s * 0.72, s, s * 0.28));
    QPainterPath leaf;
    leaf.moveTo(s * 0.22, s * 0.70);
    leaf.cubicTo(s * 0.20, s * 0.30, s * 0.55, s * 0.12, s * 0.82, s * 0.14);
    leaf.cubicTo(s * 0.82, s * 0.45, s * 0.60, s * 0.70, s * 0.22, s * 0.70);
    p.setBrush(QColor(190, 230, 120));
    p.drawPath(leaf);
    p.setPen(QPen(QColor(43, 110, 21), s * 0.04));
    p.drawLine(QPointF(s * 0.24, s * 0.68), QPointF(s * 0.70, s * 0.26));
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPixelSize(int(s * 0.24));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, s * 0.72, s, s * 0.28), Qt::AlignCenter, QStringLiteral("N"));
    return pixmap;
}

} // namespace

const QStringList& MainWindow::layoutGridNames()
{
    // Grids whose column layouts are restored. restoreLayouts looks up every child with each name,
    // not just the first.
    static const QStringList names{"DBGrid_obrot_stada", "DBGridEh_nm",        "DBGrid_prod_naw_natural",
                                   "DBgrid_naw_natural_dyspoz", "DBGrid_pn",   "DBGrid_rn",
                                   "DBGrid_natural_detail", "DBGrid_mineral_detail", "DBGridEh3",
                                   "DBGridEh2"};
    return names;
}

const QStringList& MainWindow::layoutGridSaveOrder()
{
    // The same ten grids as layoutGridNames, in the order saveLayouts writes them.
    static const QStringList names{"DBGrid_obrot_stada", "DBGrid_prod_naw_natural", "DBgrid_naw_natural_dyspoz",
                                   "DBGrid_pn",          "DBGrid_rn",               "DBGridEh3",
                                   "DBGridEh2",          "DBGrid_natural_detail",   "DBGrid_mineral_detail",
                                   "DBGridEh_nm"};
    return names;
}

const QStringList& MainWindow::panelReadOrder()
{
    // The order matters: restorePanelSizes stops at the first missing value, so every panel after
    // it in this list keeps its current size.
    static const QStringList names{"Panel1", "Panel6", "Panel4", "Panel5", "Panel10", "Panel3"};
    return names;
}

const QStringList& MainWindow::panelWriteOrder()
{
    // The order in which saveLayouts writes width and height; it stops at the first failed write,
    // so later panels keep their old stored values.
    static const QStringList names{"Panel1", "Panel4", "Panel5", "Panel3", "Panel6", "Panel10"};
    return names;
}

QSize MainWindow::designedPanelSize(const QString& panel)
{
    // The sizes the panels were designed for. A name not in the map gives a default, invalid
    // QSize.
    static const QMap<QString, QSize> sizes{{"Panel1", {1098, 344}}, {"Panel3", {1098, 354}},
                                            {"Panel4", {1095, 200}}, {"Panel5", {1095, 213}},
                                            {"Panel6", {1098, 415}}, {"Panel10", {1095, 415}}};
    return sizes.value(panel);
}

MainWindow::MainWindow(db::Database* database, QWidget* parent)
    : QMainWindow(parent), m_db(*database), m_currentFarm(new CurrentFarm(this)),
      m_gridIniPath(app::executableDirIniPath())
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(kCaption);
    setWindowIcon(QIcon(logoPixmap(64)));
    resize(1405, 843);
    // Panel sizes start at the designed ones, so panelSize has a value before any panel widget
    // exists or is shown.
    for (const QString& panel : panelReadOrder())
        m_panelSizes.insert(panel, designedPanelSize(panel));

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    // The register stays hidden until prepareOnFirstShow shows it on the window's first show.
    m_register = new FarmRegisterPanel(m_db, central);
    m_register->setFixedWidth(299);
    m_register->hide();
    layout->addWidget(m_register);

    m_workingArea = new QWidget(central);
    m_workingArea->setObjectName(QStringLiteral("workingArea"));
    auto* working = new QVBoxLayout(m_workingArea);
    working->setContentsMargins(0, 0, 0, 0);
    m_title = new TitleLine(m_workingArea);
    m_title->setObjectName(QStringLiteral("titleLine"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setStyleSheet(QStringLiteral("QLabel { color: rgb(18, 96, 167); }"));
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(4, 2, 4, 2);
    titleRow->addStretch();
    titleRow->addWidget(m_title, 1);
    working->addLayout(titleRow);
    m_pages = new QTabWidget(m_workingArea);
    m_pages->setObjectName(QStringLiteral("pageControl"));
    working->addWidget(m_pages, 1);
    layout->addWidget(m_workingArea, 1);
    setCentralWidget(central);

    // The titles are indexed by the Tab enum, so their order must match InfoTab up to TabCount.
    static const char* titles[TabCount] = {"Informacje o gospodarstwie", "Obrót stada", "Nawozy w gospodarstwie",
                                           "Plan nawożenia", "Rejestr nawożenia"};
    for (int t = 0; t < TabCount; ++t)
        m_pages->addTab(createTab(static_cast<Tab>(t)), QString::fromUtf8(titles[t]));
    // connectScreens uses the screen members that createTab has just set, so it must run after
    // every tab is built.
    connectScreens();
    buildMenus();

    connect(m_register, &FarmRegisterPanel::currentFarmChanged, this, &MainWindow::selectCurrentFarm);
    connect(m_register, &FarmRegisterPanel::registerClicked, this, [this] { m_pages->setCurrentIndex(InfoTab); });
    connect(m_register, &FarmRegisterPanel::addFarmRequested, this, &MainWindow::addFarm);
    connect(m_pages, &QTabWidget::currentChanged, this, &MainWindow::onTabChanged);
    connect(m_info, &FarmInfoTab::yearChanged, this, &MainWindow::onYearChanged);
    connect(m_info, &FarmInfoTab::saved, this, &MainWindow::onFarmSaved);
    addAction(m_register->findAction()); // Ctrl+F also while the register panel is hidden
    // Both calls search the children that exist now, so they run after the tabs are created;
    // setTabWidget runs them again after it swaps a page.
    installEnterNavigation(m_workingArea);
    watchPanels();

    // Opening the register makes its first visible row the current farm.
    m_register->reload();
    selectCurrentFarm();
}

MainWindow::~MainWindow() = default;

// The one place where the working tabs are created. A feature screen is a self-contained widget
// taking (db::Database&, CurrentFarm&, parent); it re-queries on CurrentFarm::changed.
QWidget* MainWindow::createTab(Tab tab)
{
    switch (tab) {
    case InfoTab:
        m_info = new FarmInfoTab(m_db, this);
        return m_info;
    case HerdTab:
        m_herd = new ui::HerdTab(m_db, *m_currentFarm, this);
        return m_herd;
    case FertilizersTab: {
        // The four fertilizer screens sit in a nested tab widget; onTabChanged finds it by type
        // and returns it to its first page.
        auto* inner = new QTabWidget(this);
        inner->setObjectName(QStringLiteral("fertilizerPages"));
        m_naturalList = new NaturalListWidget(m_db, *m_currentFarm, inner);
        m_mineralList = new plan::MineralListTab(m_db, *m_currentFarm, inner);
        m_storage = new StorageTab(m_db, *m_currentFarm, inner);
        m_contracts = new ContractsWidget(m_db, *m_currentFarm, inner);
        inner->addTab(m_naturalList, QStringLiteral(" Nawozy naturalne "));
        inner->addTab(m_mineralList, QStringLiteral(" Nawozy mineralne "));
        inner->addTab(m_storage, QStringLiteral("Składowanie nawozów naturalnych"));
        inner->addTab(m_contracts, QStringLiteral("Umowy zbycia nawozów naturalnych"));
        return inner;
    }
    case PlanTab:
        m_plan = new plan::PlanTab(m_db, *m_currentFarm, this);
        return m_plan;
    case RegisterTab:
        m_registerTab = new plan::RegisterTab(m_db, *m_currentFarm, this);
        return m_registerTab;
    case TabCount:
        break;
    }
    return nullptr;
}

QWidget* MainWindow::notAvailable(const QString& what)
{
    auto* label = new QLabel(QStringLiteral("„%1”: ta część programu nie jest jeszcze dostępna.").arg(what), this);
    label->setObjectName(QStringLiteral("notAvailable"));
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    return label;
}

void MainWindow::setTabWidget(Tab tab, QWidget* widget)
{
    // The title and the current index are kept, so the new page keeps its tab text and the user
    // stays on the same tab.
    const QString text = m_pages->tabText(tab);
    QWidget* old = m_pages->widget(tab);
    // Blocking signals keeps the remove and insert from reaching onTabChanged with a passing
    // index, which could ask about unsaved info or restore panel sizes.
    QSignalBlocker block(m_pages);
    const int current = m_pages->currentIndex();
    m_pages->removeTab(tab);
    m_pages->insertTab(tab, widget, text);
    m_pages->setCurrentIndex(current);
    // Enter navigation and panel watching are installed again, because the new page's children did
    // not exist before.
    installEnterNavigation(m_workingArea);
    watchPanels();
    // Replacing a page with itself must not delete it. deleteLater waits for the event loop, so
    // code still running on the old page finishes first.
    if (old && old != widget)
        old->deleteLater();
}

void MainWindow::notYetAvailable() { MessageBox::information(this, kNotAvailable); }

// How the screens keep each other up to date, and the commands whose windows they do not own.
void MainWindow::connectScreens()
{
    // The storage tab recalculates capacity from the herd, so every herd change reaches it.
    connect(m_herd, &ui::HerdTab::herdChanged, m_storage, &StorageTab::herdChanged);
    connect(m_herd, &ui::HerdTab::importRequested, this, [this] {
        // The dialog takes the farm and year current when the command is given. Only an accepted
        // import reloads the herd and emits herdChanged, so storage follows just as it does after
        // an edit in the grid.
        HerdImportDialog dialog(m_db, m_currentFarm->farmId(), m_currentFarm->yearId(), this);
        if (dialog.exec() == QDialog::Accepted) {
            m_herd->reload();
            emit m_herd->herdChanged();
        }
    });

    // Contracts change the natural-fertilizer balances, so the natural list re-reads.
    connect(m_contracts, &ContractsWidget::balancesChanged, m_naturalList, &NaturalListWidget::reload);
    connect(m_naturalList, &NaturalListWidget::storageRecalcEnabled, m_storage, &StorageTab::herdChanged);
    connect(m_naturalList, &NaturalListWidget::listChanged, m_registerTab, &plan::RegisterTab::reload);
    connect(m_naturalList, &NaturalListWidget::registerTabRequested, this, [this] {
        m_registerTab->reload();
        m_pages->setCurrentIndex(RegisterTab);
    });
    connect(m_mineralList, &plan::MineralListTab::fertilizersChanged, m_registerTab, &plan::RegisterTab::reload);
    connect(m_mineralList, &plan::MineralListTab::printRequested, this, [this] {
        // Each print command picks a fixed report name per screen and prints it for the current
        // parcel, or for the farm's first parcel when none is chosen.
        printReportForParcel(this, m_db, "Raport_PZS", currentOrFirstParcel(m_db, *m_currentFarm));
    });

    connect(m_plan, &plan::PlanTab::parcelsChanged, m_registerTab, &plan::RegisterTab::reload);
    connect(m_plan, &plan::PlanTab::orderChanged, m_registerTab, &plan::RegisterTab::setOrder);
    connect(m_registerTab, &plan::RegisterTab::parcelsChanged, m_plan, &plan::PlanTab::reload);
    connect(m_plan, &plan::PlanTab::printRequested, this, [this] {
        printReportForParcel(this, m_db, "plan", currentOrFirstParcel(m_db, *m_currentFarm));
    });
    connect(m_registerTab, &plan::RegisterTab::printRequested, this, [this] {
        printReportForParcel(this, m_db, "Rejestr", currentOrFirstParcel(m_db, *m_currentFarm));
    });
    connect(m_registerTab, &plan::RegisterTab::elementRegisterRequested, this, [this](const QString& name) {
        // Only the four listed menu texts lead to a report, and any other name does nothing. The
        // map is built once, on the first request.
        static const QMap<QString, std::string> reportOf{{QStringLiteral("Rejestr fosforu"), "Rejestr_F"},
                                                         {QStringLiteral("Rejestr potasu"), "Rejestr_P"},
                                                         {QStringLiteral("Rejestr magnezu"), "Rejestr_M"},
                                                         {QStringLiteral("Rejestr wapna"), "Rejestr_W"}};
        if (reportOf.contains(name))
            printReport(this, m_db, reportOf.value(name), m_currentFarm->farmId(), m_currentFarm->yearId());
    });
    // Bulk change is not offered yet; both screens show the not-available notice.
    connect(m_plan, &plan::PlanTab::bulkChangeRequested, this, &MainWindow::notYetAvailable);
    connect(m_registerTab, &plan::RegisterTab::bulkChangeRequested, this, &MainWindow::notYetAvailable);
    connect(m_plan, &plan::PlanTab::importCsvRequested, this, [this] {
        // The plan and the register reload whether the import was accepted or cancelled.
        ParcelImportDialog dialog(m_db, m_currentFarm->farmId(), m_currentFarm->yearId(), this);
        dialog.exec();
        m_plan->reload();
        m_registerTab->reload();
    });
    connect(m_registerTab, &plan::RegisterTab::importPracticeRequested, this, [this] {
        PracticeImportDialog dialog(m_db, m_currentFarm->farmId(), m_currentFarm->yearId(), this);
        dialog.exec();
        m_plan->reload();
        m_registerTab->reload();
        // The practice import also reloads the natural list, in addition to the plan and the
        // register.
        m_naturalList->reload();
    });
}

void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    m_showHiddenAction = file->addAction(QStringLiteral("Pokaż ukrytych klientów"));
    m_showHiddenAction->setObjectName(QStringLiteral("showHiddenFarmsAction"));
    m_showHiddenAction->setCheckable(true);
    // The checked state is passed straight to the register, which then shows or leaves out the
    // farms marked hidden.
    connect(m_showHiddenAction, &QAction::toggled, this, [this](bool on) { m_register->setShowHidden(on); });
    file->addSeparator();
    m_closeAction = file->addAction(QStringLiteral("Zamknij program"));
    m_closeAction->setObjectName(QStringLiteral("closeProgramAction"));
    // closeProgram asks for confirmation first; the close that follows goes through closeEvent,
    // which saves the layouts.
    connect(m_closeAction, &QAction::triggered, this, &MainWindow::closeProgram);

    m_showRegisterAction = menuBar()->addAction(QStringLiteral("Rejestr klientów"));
    m_showRegisterAction->setObjectName(QStringLiteral("showRegisterAction"));
    connect(m_showRegisterAction, &QAction::triggered, this, &MainWindow::showRegisterPanel);

    m_catalogues = menuBar()->addMenu(QStringLiteral("Katalogi"));
    const char* catalogues[][2] = {
        {"naturalCatalogueAction", "Katalog nawozów naturalnych"},
        {"mineralCatalogueAction", "Katalog nawozów mineralnych"},
        {"animalGroupsCatalogueAction", "Katalog grup zwierząt"},
        {"coefficientCatalogueAction", "Katalog współczynników do obliczania nawozów naturalnych"},
        {"plantCatalogueAction", "Katalog roślin"},
    };
    // Only the coefficient catalogue opens a dialog; every other catalogue shows the not-available
    // notice. The object name decides which, so renaming it changes the wiring.
    for (const auto& c : catalogues) {
        QAction* action = m_catalogues->addAction(QString::fromUtf8(c[1]));
        action->setObjectName(QString::fromLatin1(c[0]));
        if (action->objectName() == QLatin1String("coefficientCatalogueAction"))
            connect(action, &QAction::triggered, this, [this] {
                CoefficientCatalogDialog dialog(m_db, this);
                dialog.exec();
            });
        else
            connect(action, &QAction::triggered, this, &MainWindow::notYetAvailable);
    }

    m_printAction = menuBar()->addAction(QStringLiteral("Wydruki"));
    m_printAction->setObjectName(QStringLiteral("printAction"));
    // The farm id is read when the command is triggered, not when the menu is built.
    connect(m_printAction, &QAction::triggered, this,
            [this] { showPrintList(this, m_db, m_currentFarm->farmId()); });

    QMenu* options = menuBar()->addMenu(QStringLiteral("Opcje"));
    m_aboutAction = options->addAction(QStringLiteral("O programie"));
    m_aboutAction->setObjectName(QStringLiteral("aboutAction"));
    connect(m_aboutAction, &QAction::triggered, this, &MainWindow::showAbout);
    QAction* teryt = options->addAction(QStringLiteral("Aktualizacja danych TERYT"));
    teryt->setObjectName(QStringLiteral("terytImportAction"));
    connect(teryt, &QAction::triggered, this, [this] {
        TerytImportDialog dialog(m_db, this);
        dialog.exec();
    });
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // m_shownOnce makes the first-show preparation run once. changeEvent also waits for it before
    // restoring layouts.
    if (!m_shownOnce) {
        m_shownOnce = true;
        prepareOnFirstShow();
    }
}

void MainWindow::prepareOnFirstShow()
{
    m_pages->setCurrentIndex(InfoTab);
    m_showRegisterAction->setText(QStringLiteral("Rejestr klientów"));
    // Tabs and printing stay disabled while the database has no farms; addFarm enables them again.
    updateFarmCount();
    showRegisterPanel();
}

void MainWindow::updateFarmCount()
{
    bool any = false;
    runGuarded(this, [&] {
        // If counting fails, the error box is shown and any stays false, so the tabs remain
        // disabled.
        any = farms::countFarms(m_db) > 0;
    });
    m_pages->setEnabled(any);
    m_printAction->setEnabled(any);
}

void MainWindow::showRegisterPanel()
{
    m_workingArea->show();
    m_register->show();
    m_register->hidePanelButton()->show();
    m_register->grid()->setSearchPlaceholder(QStringLiteral("Wprowadź nazwę klienta"));
}

void MainWindow::setTitle(const std::string& yearLabel)
{
    // The title is the farm's context line with the economic-year caption, shown in upper case.
    const std::string text = farms::titleLine(m_currentFarm->context(), farms::economicYearCaption(yearLabel));
    m_title->setText(QString::fromStdString(text).toUpper());
}

bool MainWindow::askAboutUnsavedInfo()
{
    // Yes saves the info tab and keeps the current context. No throws the edits away and sets the
    // context and the title back from the stored farm row.
    const bool yes = MessageBox::question(
        this, QStringLiteral("Zmieniono dane w zakładce \"Informacje o gospodarstwie\". Zapisać zmiany?"));
    if (yes) {
        m_info->saveUnchanged();
        return true;
    }
    // The year field changes the context at once; going back to the stored row takes it back too.
    m_info->discard();
    const auto stored = m_info->storedFarm();
    m_currentFarm->setContext(farms::contextFor(stored ? &*stored : nullptr));
    setTitle(stored ? stored->year : std::string());
    return false;
}

void MainWindow::selectCurrentFarm()
{
    // The flag, shared with onFarmSaved, makes a nested call return at once while a switch is in
    // progress; an example is a currentFarmChanged signal from the register.
    if (m_switchingFarm)
        return;
    m_switchingFarm = true;
    runGuarded(this, [&] {
        const auto farm = m_register->currentFarm();
        // Unsaved info edits are asked about only when the selection moves to another farm or to
        // none; selecting the same farm again keeps them.
        if (m_info->isEditing() && (!farm || !m_info->storedFarm() || farm->id != m_info->storedFarm()->id))
            askAboutUnsavedInfo();
        if (m_pages->currentIndex() != InfoTab)
            m_pages->setCurrentIndex(InfoTab);
        // The farm is read again from the database by id instead of being taken from the register
        // row. No selection gives an empty context.
        const auto fresh = farm ? farms::findFarm(m_db, farm->id) : std::nullopt;
        farms::FarmContext context = farms::contextFor(fresh ? &*fresh : nullptr);
        // A switched farm starts with no parcel. setContext does not emit parcelChanged, so only
        // the changed signal announces the cleared parcel, and only when the farm or year differs.
        context.idPlanNaw = 0;
        m_currentFarm->setContext(context);
        m_info->load(fresh);
        // Id 0 means no farm, so the year label is looked up only for a real farm; otherwise the
        // title gets an empty year.
        setTitle(context.idClient != 0 ? farms::yearLabel(m_db, context.idYearClient) : std::string());
    });
    // runGuarded catches every exception, so this line is always reached and the flag never stays
    // set.
    m_switchingFarm = false;
}

void MainWindow::onYearChanged(std::int64_t idYear)
{
    farms::FarmContext context = m_currentFarm->context();
    // With no farm selected there is no year to switch, and the context stays as it is.
    if (context.idClient == 0)
        return;
    context.idYearClient = idYear;
    // The parcel belongs to the old year, so it is cleared. A different year makes setContext emit
    // changed, and every farm-owned view re-reads.
    context.idPlanNaw = 0;
    m_currentFarm->setContext(context);
    runGuarded(this, [&] {
        setTitle(farms::yearLabel(m_db, idYear));
    });
}

void MainWindow::onFarmSaved(std::int64_t farmId)
{
    if (m_switchingFarm)
        return;
    // While this runs, a selectCurrentFarm call, for example from the register's
    // currentFarmChanged signal during the reload, returns at once.
    m_switchingFarm = true;
    runGuarded(this, [&] {
        m_register->reload(farmId);
        const auto farm = farms::findFarm(m_db, farmId);
        farms::FarmContext context = farms::contextFor(farm ? &*farm : nullptr);
        // Every farm-owned view re-reads (and recomputes its footer sums).
        m_currentFarm->setContext(context, true);
        setTitle(farm ? farm->year : std::string());
    });
    m_switchingFarm = false;
}

void MainWindow::onTabChanged(int index)
{
    // m_lastTab holds the tab being left, so the unsaved-info question is asked only when the user
    // leaves the info tab.
    const int previous = m_lastTab;
    m_lastTab = index;
    if (previous == InfoTab && index != InfoTab && m_info->isEditing())
        askAboutUnsavedInfo();
    QWidget* page = m_pages->widget(index);
    if (!page)
        return;
    // The register panels could not be sized while their page was hidden. restorePanelSizes then
    // set the pending flag, and the first showing of the page sizes them.
    if (index == RegisterTab && m_registerPanelsPending)
        restorePanelSizes();
    // The fertilizer tab always opens on its first inner page, the natural fertilizers.
    if (index == FertilizersTab)
        if (auto* inner = page->findChild<QTabWidget*>())
            inner->setCurrentIndex(0);
    // Focus goes to a data grid on the page so the user can work with the keyboard at once; the
    // info tab keeps its own focus.
    if (index != InfoTab)
        if (auto* grid = page->findChild<DataGrid*>())
            grid->setFocus();
}

void MainWindow::addFarm()
{
    AddFarmDialog dialog(m_db, this);
    // A cancelled dialog or an id of 0 means no farm was added, and nothing changes.
    if (dialog.exec() != QDialog::Accepted || dialog.addedFarmId() == 0)
        return;
    const std::int64_t id = dialog.addedFarmId();
    m_register->reload();
    // If the register's filter hides the new farm, the filter is cleared and the selection is
    // tried again.
    if (!m_register->selectFarm(id)) {
        m_register->resetFilter();
        m_register->selectFarm(id);
    }
    selectCurrentFarm();
    // A farm now exists, so tabs and printing are enabled without counting again.
    m_printAction->setEnabled(true);
    m_pages->setEnabled(true);
    m_pages->setCurrentIndex(InfoTab);
}

void MainWindow::closeProgram()
{
    if (MessageBox::question(this, QStringLiteral("Czy na pewno chcesz zamknąć program?")))
        close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Layouts are saved on every close, including one from the title bar that skips closeProgram's
    // question; the close is always accepted.
    saveLayouts();
    event->accept();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Layouts are restored each time the window becomes active after its first show, for example
    // on returning from a dialog; m_restoring keeps a restore from starting inside another.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_shownOnce)
        restoreLayouts();
}

// The register tab's lower area: whenever its upper area (Panel3) is resized, the natural-dose list (Panel4)
// takes half of the lower area (Panel6) minus 5 pixels and the mineral-dose list (Panel5) the other half.
void MainWindow::watchPanels()
{
    // Panel6 is watched too: its height settles only after the tab's layout has run.
    for (const char* name : {"Panel3", "Panel6"})
        if (auto* panel = findChild<QWidget*>(QLatin1String(name)))
            panel->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Both watched panels trigger the same split. Example: a Panel6 460 pixels high gives a half
    // of 230, so Panel4 gets 225 and Panel5 gets 230, with their widths unchanged.
    const bool registerPanel =
        watched->objectName() == QLatin1String("Panel3") || watched->objectName() == QLatin1String("Panel6");
    if (event->type() == QEvent::Resize && registerPanel && !m_splittingRegister) {
        // The guard stops recursion: resizing Panel4 and Panel5 can resize the watched panels and
        // enter this filter again.
        m_splittingRegister = true;
        const int half = panelSize(QStringLiteral("Panel6")).height() / 2;
        applyPanelSize(QStringLiteral("Panel4"), QSize(panelSize(QStringLiteral("Panel4")).width(), half - 5));
        applyPanelSize(QStringLiteral("Panel5"), QSize(panelSize(QStringLiteral("Panel5")).width(), half));
        m_splittingRegister = false;
    }
    // The event is never consumed, so the panels still handle their own resize.
    return QMainWindow::eventFilter(watched, event);
}

QSize MainWindow::panelSize(const QString& panel) const
{
    // A visible widget reports its real size. A hidden or missing one gives the last size applied,
    // or the designed size if none was applied.
    if (auto* widget = findChild<QWidget*>(panel); widget && widget->isVisible())
        return widget->size();
    return m_panelSizes.value(panel, designedPanelSize(panel));
}

void MainWindow::applyPanelSize(const QString& panel, QSize size)
{
    // The size is remembered even when the widget does not exist yet, so panelSize can return it
    // later.
    m_panelSizes.insert(panel, size);
    auto* widget = findChild<QWidget*>(panel);
    if (!widget)
        return;
    // Inside a splitter, the panel gets its extent along the splitter's axis and the other panes
    // share the rest equally. Example: sizes 300, 500 and 200 with an extent of 400 for the middle
    // pane give a total of 1000 and a rest of 600, so the result is 300, 400, 300. Integer
    // division can lose a pixel.
    if (auto* splitter = qobject_cast<QSplitter*>(widget->parentWidget())) {
        QList<int> sizes = splitter->sizes();
        const int index = splitter->indexOf(widget);
        const int extent = splitter->orientation() == Qt::Vertical ? size.height() : size.width();
        if (index >= 0 && index < sizes.size()) {
            int total = 0;
            for (int s : sizes)
                total += s;
            // The rest is clamped at 0 when the panel asks for more than the splitter holds, and
            // the other panes then get 0.
            const int rest = std::max(0, total - extent);
            for (int i = 0; i < sizes.size(); ++i)
                if (i != index)
                    sizes[i] = sizes.size() > 1 ? rest / (int(sizes.size()) - 1) : 0;
            sizes[index] = extent;
            splitter->setSizes(sizes);
        }
    } else {
        widget->resize(size);
    }
}

void MainWindow::restoreLayouts()
{
    if (m_restoring)
        return;
    m_restoring = true;
    std::error_code error;
    // exists with an error code returns false on failure. A missing file, or one that cannot be
    // checked, leaves grid layouts as they are, and panel sizes are still restored.
    if (std::filesystem::exists(m_gridIniPath, error)) {
        const app::IniFile gridIni(m_gridIniPath);
        for (const QString& name : layoutGridNames())
            for (DataGrid* grid : findChildren<DataGrid*>(name))
                grid->restoreLayout(gridIni);
    }
    restorePanelSizes();
    m_restoring = false;
}

// Panel sizes: each value is applied as soon as it is read; the first value that is missing or
// not a whole number ends the step. A register page that has not been shown yet has no size of its
// own, so the step is run again the first time that page is shown.
void MainWindow::restorePanelSizes()
{
    QWidget* registerTab = m_pages->widget(RegisterTab);
    // The pending flag is set again on every call and cleared only when the register page is
    // visible now.
    m_registerPanelsPending = !registerTab->isVisible();
    auto readInt = [](const QString& panel, const char* key, int& out) {
        bool ok = false;
        // toInt fails on empty or non-numeric text, and that failure is what ends the loop.
        out = QString::fromStdString(app::readIni(panel.toStdString(), key)).toInt(&ok);
        return ok;
    };
    bool complete = true;
    for (const QString& panel : panelReadOrder()) {
        int width = 0, height = 0;
        if (!readInt(panel, "width", width)) {
            complete = false;
            break;
        }
        // The width is applied before the height is read, so a missing height leaves the panel
        // with the new width and its old height.
        applyPanelSize(panel, QSize(width, panelSize(panel).height()));
        if (!readInt(panel, "height", height)) {
            complete = false;
            break;
        }
        applyPanelSize(panel, QSize(width, height));
    }
    // Only when every panel was read: Panel3 takes half the register page's height, and Panel10
    // half of Panel6's width. Example: a page 700 pixels high gives Panel3 a height of 350.
    if (complete) {
        const QSize panel3 = panelSize(QStringLiteral("Panel3"));
        applyPanelSize(QStringLiteral("Panel3"), QSize(panel3.width(), registerTab->height() / 2));
        const QSize panel10 = panelSize(QStringLiteral("Panel10"));
        applyPanelSize(QStringLiteral("Panel10"), QSize(panelSize(QStringLiteral("Panel6")).width() / 2, panel10.height()));
    }
}

void MainWindow::saveLayouts()
{
    // Grid layouts go to their INI file first. If saving that file fails, no panel sizes are
    // written.
    app::IniFile gridIni(m_gridIniPath);
    for (const QString& name : layoutGridSaveOrder())
        if (DataGrid* grid = findChild<DataGrid*>(name))
            grid->saveLayout(gridIni);
    if (!gridIni.save())
        return;
    for (const QString& panel : panelWriteOrder()) {
        // panelSize gives the live size of a visible panel and the remembered or designed size of
        // a hidden one.
        const QSize size = panelSize(panel);
        // Writing stops at the first failed write; values written before it stay written.
        if (!app::writeIni(panel.toStdString(), "width", std::to_string(size.width())))
            return;
        if (!app::writeIni(panel.toStdString(), "height", std::to_string(size.height())))
            return;
    }
}

QDialog* MainWindow::createAboutDialog()
{
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("aboutDialog"));
    dialog->setWindowTitle(QStringLiteral("O programie"));
    auto* logo = new QLabel(dialog);
    logo->setPixmap(logoPixmap(96));
    auto* title = new QLabel(kCaption, dialog);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    title->setFont(bold);
    std::string version;
    // A failing version query leaves the version empty and the dialog still opens.
    try {
        version = farms::databaseVersion(m_db);
    } catch (const std::exception&) {
    }
    auto* versionLabel = new QLabel(QStringLiteral("Version: ") + QString::fromStdString(version), dialog);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    auto* supportLabel = new QLabel(QStringLiteral("Pomoc techniczna:"), dialog);
    auto* address = new QPushButton(QString::fromLatin1(kSupportAddress), dialog);
    address->setObjectName(QStringLiteral("supportAddress"));
    address->setFlat(true);
    address->setCursor(Qt::PointingHandCursor);
    address->setStyleSheet(QStringLiteral("QPushButton { color: blue; text-decoration: underline; border: none; }"));
    // Clicking the address asks the desktop to open the default mail program with a mailto link.
    connect(address, &QPushButton::clicked, dialog, [] {
        QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + QString::fromLatin1(kSupportAddress)));
    });
    auto* text = new QVBoxLayout;
    text->addWidget(title);
    text->addWidget(versionLabel);
    text->addSpacing(12);
    auto* support = new QHBoxLayout;
    support->addWidget(supportLabel);
    support->addWidget(address);
    support->addStretch();
    text->addLayout(support);
    text->addStretch();
    auto* layout = new QHBoxLayout(dialog);
    layout->addWidget(logo, 0, Qt::AlignTop);
    layout->addLayout(text);
    return dialog;
}

void MainWindow::showAbout()
{
    QDialog* dialog = createAboutDialog();
    dialog->exec();
    // The dialog is parented to the window; deleteLater frees it after the modal exec returns, so
    // it is not kept until the window itself is destroyed.
    dialog->deleteLater();
}

} // namespace azotrix::ui
