/*
 * Exercises the main window against a catalogue or demo database, with a fresh temporary directory
 * made current so Options.ini and grids.ini are written there. `init` and `cleanup` bracket every
 * test, and `open` builds, shows and activates the window. Modal dialogs are driven by
 * `whenModalOpens`, which queues its body before the triggering call blocks in exec(). The tests
 * cover the farm register and its hide/restore and search, the information tab's address cascade,
 * year switch, save and leave prompts, Polish sort order, Enter navigation, and layout files for
 * grids and panels. Menus, tabs, the about box and a screenshot of the demo farm are checked as
 * well.
 */
#include "app/Ini.h"
#include "farms/Farms.h"
#include "support/TestDatabase.h"
#include "ui/CurrentFarm.h"
#include "ui/MainWindow.h"
#include "ui/MessageBox.h"
#include "ui/farms/FarmDialogs.h"
#include "ui/farms/FarmInfoTab.h"
#include "ui/farms/FarmRegisterPanel.h"
#include "ui/grid/DataGrid.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <fstream>
#include <functional>

using namespace azotrix;
using namespace azotrix::ui;

namespace {

// Runs `body` on the modal dialog once it is open (exec() blocks the test until it closes).
void whenModalOpens(std::function<void(QDialog*)> body)
{
    // A zero-delay timer fires on the next event-loop pass, which the modal exec() provides. Until
    // a modal dialog is active, the lambda re-arms itself, so the body runs as soon as one opens.
    QTimer::singleShot(0, [body] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            whenModalOpens(body);
            return;
        }
        body(dialog);
    });
}

void pickFirst(QComboBox* combo)
{
    // The combo must already have been filled before its first entry is chosen.
    QVERIFY(combo->count() > 0);
    combo->setCurrentIndex(0);
}

void writeFile(const QString& path, const char* text)
{
    // trunc replaces whatever an earlier test wrote.
    std::ofstream out(path.toStdString(), std::ios::trunc);
    out << text;
}

// A complete panel section set; `panel6Width` replaces the width of Panel6.
std::string panelIni(const char* panel6Width = "900", const char* heightKey = "height")
{
    std::string s;
    auto add = [&](const char* name, const char* w, const char* h) {
        s += std::string("[") + name + "]\nwidth=" + w + "\n" + heightKey + "=" + h + "\n";
    };
    add("Panel1", "1000", "300");
    add("Panel3", "1001", "301");
    add("Panel4", "1002", "150");
    add("Panel5", "1003", "160");
    add("Panel6", panel6Width, "380");
    add("Panel10", "1005", "370");
    return s;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test. The new temporary directory becomes current, so every ini file the
    // window writes lands there.
    void init()
    {
        MessageBox::setTestMode(true);
        dir = std::make_unique<test::TempDir>();
        QVERIFY(QDir::setCurrent(QString::fromStdString(dir->path())));
        db = test::catalogueDatabase();
        yearIds.clear();
        for (const auto& y : farms::years(*db))
            yearIds.push_back(y.id);
        // The year-switching tests need two distinct year ids.
        QVERIFY(yearIds.size() >= 2);
    }
    // The window is reset first because it holds the raw database pointer passed in `open`. The
    // current directory is moved out of the temporary one before that directory is removed.
    void cleanup()
    {
        window.reset();
        db.reset();
        QDir::setCurrent(QDir::tempPath());
        dir.reset();
    }

    void emptyRegisterThenAddingTheFirstFarm()
    {
        open();
        QVERIFY(window->registerPanel()->isVisible());
        QVERIFY(!window->pageControl()->isEnabled());
        QVERIFY(!window->printAction()->isEnabled());
        QCOMPARE(window->currentFarm().farmId(), std::int64_t(0));
        QCOMPARE(window->titleLine()->text(), QString());

        // Set only at the end of the dialog body, so 432 proves the queued body actually ran.
        bool checked = false;
        whenModalOpens([&](QDialog* d) {
            auto* dialog = qobject_cast<AddFarmDialog*>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Dodaj nowego klienta"));
            QPushButton* add = dialog->addButton();
            QVERIFY(!add->isEnabled());
            // The edit keeps only the first 9 characters of the 13 typed.
            QTest::keyClicks(dialog->codeEdit(), "1234567801234"); // at most 9 characters
            QCOMPARE(dialog->codeEdit()->text(), QStringLiteral("123456780"));
            QTest::keyClicks(dialog->nameEdit(), "Jan Kowalski");
            pickFirst(dialog->yearCombo());
            // A name and a year are not enough: adding waits for voivodeship, county and commune.
            QVERIFY(!add->isEnabled());
            pickFirst(dialog->wojCombo());
            // The commune list stays empty until a county is chosen.
            QCOMPARE(dialog->gminaCombo()->count(), 0);
            pickFirst(dialog->powCombo());
            QVERIFY(!add->isEnabled());
            pickFirst(dialog->gminaCombo());
            QVERIFY(add->isEnabled());
            // Another voivodeship clears county and commune.
            dialog->wojCombo()->setCurrentIndex(1);
            QCOMPARE(dialog->powCombo()->currentIndex(), -1);
            QVERIFY(!add->isEnabled());
            pickFirst(dialog->powCombo());
            pickFirst(dialog->gminaCombo());
            QVERIFY(add->isEnabled());

            QTest::mouseClick(add, Qt::LeftButton);
            // 123456780 passes the length check but is rejected as a number; the dialog stays open
            // for another try.
            QCOMPARE(MessageBox::lastText(), QStringLiteral("Numer identyfikacyjny gospodarstwa jest nieprawidłowy!"));
            QVERIFY(dialog->isVisible());
            dialog->codeEdit()->setText("pl1234567");
            QTest::mouseClick(add, Qt::LeftButton);
            QVERIFY(MessageBox::lastText().contains("nie jest prawidłową liczbą całkowitą"));
            QVERIFY(dialog->isVisible());
            dialog->codeEdit()->setText("123456781");
            QTest::mouseClick(add, Qt::LeftButton);
            checked = true;
        });
        // Returns only after the dialog closes; the body queued above has run by then.
        window->registerPanel()->addFarmAction()->trigger();
        QVERIFY(checked);
        QCOMPARE(farms::countFarms(*db), std::int64_t(1));
        const auto farm = farms::listFarms(*db).front();
        QCOMPARE(window->currentFarm().farmId(), farm.id);
        QCOMPARE(window->currentFarm().yearId(), farm.idYear);
        QVERIFY(window->pageControl()->isEnabled());
        QVERIFY(window->printAction()->isEnabled());
        QCOMPARE(window->pageControl()->currentIndex(), 0);
        // The title shows the name in capitals after the code in parentheses.
        QCOMPARE(window->titleLine()->text(),
                 QStringLiteral("ROK GOSPODARCZY: %1  (123456781) JAN KOWALSKI")
                     .arg(QString::fromStdString(farms::economicYearCaption(farm.year))));
    }

    void firstVisibleFarmIsCurrentAtStart()
    {
        const auto a = addFarm("123456781", "Anna Nowak");
        const auto b = addFarm("000000001", "Bogdan Zieliński");
        // A is hidden, so B is the first visible farm and becomes current at start.
        farms::hideFarm(*db, a);
        open();
        QVERIFY(window->pageControl()->isEnabled());
        QCOMPARE(window->currentFarm().farmId(), b);
        QCOMPARE(window->registerPanel()->grid()->visibleRowCount(), 1);
        QCOMPARE(window->registerPanel()->grid()->searchEdit()->placeholderText(),
                 QStringLiteral("Wprowadź nazwę klienta"));
    }

    void searchFindsHiddenFarmAndResetRestoresTheRegister()
    {
        const auto hidden = addFarm("123456781", "Anna Nowak");
        addFarm("000000001", "Bogdan Zieliński");
        addFarm("DE1234567", "Hans Nowakowski");
        farms::hideFarm(*db, hidden);
        open();
        DataGrid* grid = window->registerPanel()->grid();
        QCOMPARE(grid->visibleRowCount(), 2);

        whenModalOpens([](QDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Wyszukaj klienta"));
            auto* text = dialog->findChild<QLineEdit*>("searchText");
            QTest::keyClicks(text, "nowak");
            QTest::keyClick(text, Qt::Key_Return); // Enter searches like "Szukaj"
        });
        // Ctrl+F opens the search dialog queued above. "nowak" matches Anna Nowak, who is hidden,
        // and Hans Nowakowski, so the hidden farm can be selected.
        QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(grid->visibleRowCount(), 2);
        QVERIFY(window->registerPanel()->selectFarm(hidden));
        QCOMPARE(window->currentFarm().farmId(), hidden);
        QCOMPARE(window->farmInfoTab()->findChild<QLineEdit*>("nameEdit")->text(), QStringLiteral("Anna Nowak"));

        // Incremental search inside the result.
        grid->searchEdit()->setText("hans");
        QCOMPARE(grid->visibleRowCount(), 1);
        QVERIFY(window->currentFarm().farmId() != hidden);

        window->registerPanel()->resetAction()->trigger();
        QCOMPARE(grid->visibleRowCount(), 2);
        QCOMPARE(grid->searchEdit()->text(), QString());
        // After reset, hidden farms are out of the grid again, so selecting A fails.
        QVERIFY(!window->registerPanel()->selectFarm(hidden));
    }

    void hidingAndRestoringFarms()
    {
        const auto a = addFarm("123456781", "Anna Nowak");
        const auto b = addFarm("000000001", "Bogdan Zieliński");
        open();
        FarmRegisterPanel* panel = window->registerPanel();
        QVERIFY(panel->selectFarm(a));
        // Emitting aboutToShow directly refreshes which menu actions are enabled.
        panel->popupMenu()->aboutToShow();
        QVERIFY(panel->hideFarmAction()->isEnabled());
        QVERIFY(!panel->restoreFarmAction()->isEnabled());
        MessageBox::setNextAnswer(false);
        panel->hideFarmAction()->trigger();
        // Declining the question keeps both rows.
        QCOMPARE(panel->grid()->visibleRowCount(), 2);
        MessageBox::setNextAnswer(true);
        panel->hideFarmAction()->trigger();
        QCOMPARE(MessageBox::lastText(), QStringLiteral("Czy na pewno chcesz usunąć klienta z bazy danych?"));
        QCOMPARE(panel->grid()->visibleRowCount(), 1);
        // Hiding the current farm moves the selection to the remaining one.
        QCOMPARE(window->currentFarm().farmId(), b);

        // Showing hidden farms brings A back; for it, only restore is enabled.
        window->showHiddenFarmsAction()->setChecked(true);
        QCOMPARE(panel->grid()->visibleRowCount(), 2);
        QVERIFY(panel->selectFarm(a));
        panel->popupMenu()->aboutToShow();
        QVERIFY(!panel->hideFarmAction()->isEnabled());
        QVERIFY(panel->restoreFarmAction()->isEnabled());
        panel->restoreFarmAction()->trigger();
        window->showHiddenFarmsAction()->setChecked(false);
        QCOMPARE(panel->grid()->visibleRowCount(), 2);
        // After restore, A stays in the list even with hidden farms filtered out.
        QVERIFY(farms::findFarm(*db, a)->visible);
    }

    void yearSwitchThereAndBackKeepsTheFirstYear()
    {
        const std::int64_t yearA = yearIds[0], yearB = yearIds[1];
        const auto id = farms::addFarm(*db, {"123456781", "Jan Kowalski", yearA, 0, 0, 0, 0});
        // A herd row in year A, used to prove switching away and back loses nothing.
        db->exec("insert into t_obrot_stada (id_info, id_year, stan_na_pocz) values (?1, ?2, 12)", {id, yearA});
        open();
        QSignalSpy changed(&window->currentFarm(), &CurrentFarm::changed);
        FarmInfoTab* info = window->farmInfoTab();
        QComboBox* year = info->yearCombo();
        const QString labelA = year->currentText();
        const QString periodA = info->periodLabel()->text();
        QVERIFY(periodA.startsWith(QStringLiteral("Okres raportowania dla \u043Ebrotu stada od ")));

        // Picking another year changes the current farm's year at once and enables saving, before
        // anything is stored.
        year->setCurrentIndex(year->findData(QVariant::fromValue<qlonglong>(yearB)));
        QCOMPARE(window->currentFarm().yearId(), yearB);
        QVERIFY(info->saveButton()->isEnabled());
        QVERIFY(window->titleLine()->text().contains(year->currentText()));
        QVERIFY(info->periodLabel()->text() != periodA);
        QTest::mouseClick(info->saveButton(), Qt::LeftButton);
        QCOMPARE(farms::findFarm(*db, id)->idYear, yearB);
        QVERIFY(!info->saveButton()->isEnabled());

        // Switching back and saving again restores the label, period, name and herd value of year
        // A.
        year->setCurrentIndex(year->findData(QVariant::fromValue<qlonglong>(yearA)));
        QTest::mouseClick(info->saveButton(), Qt::LeftButton);
        QCOMPARE(window->currentFarm().yearId(), yearA);
        QCOMPARE(year->currentText(), labelA);
        QCOMPARE(info->periodLabel()->text(), periodA);
        QCOMPARE(info->findChild<QLineEdit*>("nameEdit")->text(), QStringLiteral("Jan Kowalski"));
        QCOMPARE(db::toInteger(db->scalar("select stan_na_pocz from t_obrot_stada where id_info = ?1 and id_year = ?2",
                                          {id, yearA})),
                 std::int64_t(12));
        // At least one change signal is expected for each of the two switches.
        QVERIFY(changed.count() >= 2);
    }

    void savingTheInformationTab()
    {
        const auto id = addFarm("123456781", "Jan Kowalski");
        open();
        FarmInfoTab* info = window->farmInfoTab();
        auto* code = info->findChild<QLineEdit*>("codeEdit");
        auto* post = info->findChild<QLineEdit*>("codePostEdit");
        auto* phone = info->findChild<QLineEdit*>("phoneEdit");
        QVERIFY(!info->saveButton()->isEnabled());
        code->clear();
        QTest::keyClicks(code, "12345");
        QVERIFY(info->saveButton()->isEnabled());
        // home(false) puts the cursor at the start of the masked field, so the digits fill it from
        // the first position: 59700 becomes 59-700.
        post->setFocus();
        post->home(false);
        QTest::keyClicks(post, "59700");
        QCOMPARE(post->text(), QStringLiteral("59-700"));
        phone->home(false);
        QTest::keyClicks(phone, "601234567");
        QCOMPARE(phone->text(), QStringLiteral("+48-601-234-567"));
        info->findChild<QRadioButton*>("marchRadio")->setChecked(true);
        QTest::mouseClick(info->saveButton(), Qt::LeftButton);
        // The short-code message is shown, yet the code 12345 is still stored below, so this
        // message does not stop saving.
        QCOMPARE(MessageBox::lastText(),
                 QStringLiteral("Numer identyfikacyjny gospodarstwa nie może być krótsza niż 9 znaków!"));
        const auto farm = *farms::findFarm(*db, id);
        QCOMPARE(farm.codeFirm, std::string("12345"));
        QCOMPARE(farm.codePost, std::string("59-700"));
        QCOMPARE(farm.phone, std::string("+48-601-234-567"));
        // The March radio is stored as pOs 1.
        QCOMPARE(farm.pOs, 1);
        QVERIFY(!info->saveButton()->isEnabled());
        // Title and context follow the saved code at once.
        QVERIFY(window->titleLine()->text().contains(QStringLiteral("(12345) JAN KOWALSKI")));
        QCOMPARE(window->currentFarm().context().codeClient, std::string("12345"));
    }

    void namesAreInPolishOrder()
    {
        for (const char* name : {"ŻAK ADAM", "ŁUKASZ NOWAK", "LUDWIK ZIELIŃSKI", "MAZUR JAN", "MAŁEK ANNA", "ZIĘBA EWA"})
            addFarm("123456781", name);
        open();
        DataGrid* grid = window->registerPanel()->grid();
        QStringList names;
        for (int row = 0; row < grid->rowCount(); ++row)
            names << grid->model()->value(row, "name_firm").toString();
        // Polish order puts Ł between L and M and Ż after Z: ŁUKASZ sorts after LUDWIK, and MAŁEK
        // before MAZUR.
        QCOMPARE(names, QStringList({"LUDWIK ZIELIŃSKI", "ŁUKASZ NOWAK", "MAŁEK ANNA", "MAZUR JAN", "ZIĘBA EWA",
                                     "ŻAK ADAM"}));

        auto* woj = window->farmInfoTab()->findChild<QComboBox*>("wojCombo");
        QStringList voivodeships;
        for (int i = 0; i < woj->count(); ++i)
            voivodeships << woj->itemText(i);
        const int lubuskie = voivodeships.indexOf("LUBUSKIE");
        QVERIFY(lubuskie >= 0);
        // The voivodeship combo follows the same order, e.g. ŁÓDZKIE between LUBUSKIE and
        // MAŁOPOLSKIE.
        QCOMPARE(voivodeships.mid(lubuskie, 4), QStringList({"LUBUSKIE", "ŁÓDZKIE", "MAŁOPOLSKIE", "MAZOWIECKIE"}));
        QCOMPARE(voivodeships.last(), QStringLiteral("ZACHODNIOPOMORSKIE"));
    }

    void addressCascadeOnTheInformationTab()
    {
        const auto woj = farms::voivodeships(*db);
        const auto pow = farms::counties(*db, woj[0].code);
        const auto gmina = farms::communes(*db, woj[0].code, pow[0].code);
        // The fourth to sixth fields carry the voivodeship, county and commune codes, so the tab
        // opens with all three selected.
        const auto id = farms::addFarm(*db, {"123456781", "Jan", yearIds[0], woj[0].code, pow[0].code, gmina[0].code, 0});
        open();
        FarmInfoTab* info = window->farmInfoTab();
        auto* wojCombo = info->findChild<QComboBox*>("wojCombo");
        auto* powCombo = info->findChild<QComboBox*>("powCombo");
        auto* gminaCombo = info->findChild<QComboBox*>("gminaCombo");
        QCOMPARE(wojCombo->currentText(), QString::fromStdString(woj[0].name));
        QCOMPARE(powCombo->count(), int(pow.size()));
        QCOMPARE(gminaCombo->currentText(), QString::fromStdString(gmina[0].name));
        QVERIFY(!info->saveButton()->isEnabled());

        // A new voivodeship clears the county, empties the communes and marks the tab changed.
        wojCombo->setCurrentIndex(wojCombo->findText(QString::fromStdString(woj[1].name)));
        QCOMPARE(powCombo->currentIndex(), -1);
        QCOMPARE(gminaCombo->count(), 0);
        QVERIFY(info->saveButton()->isEnabled());
        const auto pow2 = farms::counties(*db, woj[1].code);
        QCOMPARE(powCombo->count(), int(pow2.size()));
        powCombo->setCurrentIndex(powCombo->findData(QVariant::fromValue<qlonglong>(pow2[0].code)));
        // Choosing a county fills the communes of that county only.
        QCOMPARE(gminaCombo->count(), int(farms::communes(*db, woj[1].code, pow2[0].code).size()));
        gminaCombo->setCurrentIndex(0);
        QTest::mouseClick(info->saveButton(), Qt::LeftButton);
        const auto farm = *farms::findFarm(*db, id);
        QCOMPARE(farm.idWoj, woj[1].code);
        QCOMPARE(farm.idPow, pow2[0].code);
        QCOMPARE(farm.gminaName, gminaCombo->currentText().toStdString());
    }

    void enterMovesToTheNextField()
    {
        addFarm("123456781", "Jan Kowalski");
        open();
        FarmInfoTab* info = window->farmInfoTab();
        auto* code = info->findChild<QLineEdit*>("codeEdit");
        code->setFocus();
        QTRY_VERIFY(code->hasFocus());
        // Return moves focus to the next field, and so does keypad Enter.
        QTest::keyClick(code, Qt::Key_Return);
        QVERIFY(info->findChild<QLineEdit*>("nameEdit")->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(info->findChild<QLineEdit*>("adressEdit")->hasFocus());
        // On through every field in the order the tab shows them.
        QStringList walked;
        // Nine presses walk from the address edit to the July radio.
        for (int i = 0; i < 9; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            walked << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(walked, QStringList({"codePostEdit", "namePostEdit", "wojCombo", "powCombo", "gminaCombo",
                                      "phoneEdit", "emailEdit", "yearCombo", "julyRadio"}));
    }

    void leavingTheInformationTabAsks()
    {
        const std::int64_t yearA = yearIds[0], yearB = yearIds[1];
        const auto id = farms::addFarm(*db, {"123456781", "Jan Kowalski", yearA, 0, 0, 0, 0});
        open();
        FarmInfoTab* info = window->farmInfoTab();
        auto* name = info->findChild<QLineEdit*>("nameEdit");
        // keyClicks appends at the cursor, giving "Jan Kowalski senior" before the change is
        // declined.
        QTest::keyClicks(name, " senior");
        info->yearCombo()->setCurrentIndex(info->yearCombo()->findData(QVariant::fromValue<qlonglong>(yearB)));
        MessageBox::setNextAnswer(false);
        // Leaving the tab with unsaved edits asks first. Declining discards them: the name, the
        // save button and even the year context revert to the stored row.
        window->pageControl()->setCurrentIndex(MainWindow::HerdTab);
        QCOMPARE(MessageBox::lastText(),
                 QStringLiteral("Zmieniono dane w zakładce \"Informacje o gospodarstwie\". Zapisać zmiany?"));
        QVERIFY(!info->saveButton()->isEnabled());
        QCOMPARE(name->text(), QStringLiteral("Jan Kowalski"));
        QCOMPARE(window->currentFarm().yearId(), yearA); // the context follows the stored row again

        window->pageControl()->setCurrentIndex(MainWindow::InfoTab);
        QTest::keyClicks(name, " junior");
        MessageBox::setNextAnswer(true);
        // Accepting saves before switching. The declined " senior" is gone, so the stored name is
        // "Jan Kowalski junior".
        window->pageControl()->setCurrentIndex(MainWindow::PlanTab);
        QCOMPARE(farms::findFarm(*db, id)->nameFirm, std::string("Jan Kowalski junior"));
        QVERIFY(!info->saveButton()->isEnabled());
    }

    void closeProgramAsksFirst()
    {
        open();
        MessageBox::setNextAnswer(false);
        // Declining keeps the window visible; accepting hides it.
        window->closeAction()->trigger();
        QCOMPARE(MessageBox::lastText(), QStringLiteral("Czy na pewno chcesz zamknąć program?"));
        QVERIFY(window->isVisible());
        MessageBox::setNextAnswer(true);
        window->closeAction()->trigger();
        QVERIFY(!window->isVisible());
        QVERIFY(QFile::exists(QDir::current().filePath("Options.ini"))); // created on close
    }

    void gridLayoutSavedAtCloseIsRestoredAtNextStart()
    {
        const QString gridIni = QDir::current().filePath("grids.ini");
        {
            // The grid starts with columns name, amount, price. Moving price to 0 gives price,
            // name, amount, and closing writes that with the 251 width into grids.ini.
            open(gridIni, true);
            DataGrid* grid = window->findChild<DataGrid*>("DBGridEh_nm");
            QVERIFY(grid);
            grid->moveColumn("price", 0);
            grid->setColumnWidth("name", 251);
            window->close();
            window.reset();
        }
        app::IniFile ini(gridIni.toStdString());
        QVERIFY(ini.has("DBGridEh_nm", "Columns"));

        open(gridIni, true);
        DataGrid* grid = window->findChild<DataGrid*>("DBGridEh_nm");
        // QTRY waits for the order, which may be applied only after pending events run.
        QTRY_COMPARE(grid->columnOrder(), QStringList({"price", "name", "amount"}));
        QCOMPARE(grid->columnWidth("name"), 251);

        // Columns rearranged while working come back from the file on the next activation.
        grid->moveColumn("amount", 0);
        // restoreLayouts reads the file again and undoes the unsaved move of amount.
        window->restoreLayouts();
        QCOMPARE(grid->columnOrder(), QStringList({"price", "name", "amount"}));
    }

    void panelSizesAreReadWithoutRegardToKeyCase()
    {
        // The height keys are written as "Height".
        writeFile(QDir::current().filePath("Options.ini"), panelIni("900", "Height").c_str());
        open();
        window->restoreLayouts();
        QCOMPARE(window->panelSize("Panel1"), QSize(1000, 300));
        QCOMPARE(window->panelSize("Panel4"), QSize(1002, 150));
        // The two half-size rules follow the panel sizes.
        QCOMPARE(window->panelSize("Panel10").width(), 900 / 2);
        QCOMPARE(window->panelSize("Panel3").height(),
                 window->pageControl()->widget(MainWindow::RegisterTab)->height() / 2);
    }

    void nonNumericPanel6WidthStopsThePanelRestore()
    {
        // Panel1 still gets its file size, while the panels listed below keep their designed
        // sizes.
        writeFile(QDir::current().filePath("Options.ini"), panelIni("wide").c_str());
        open();
        window->restoreLayouts();
        QCOMPARE(window->panelSize("Panel1"), QSize(1000, 300));
        for (const char* panel : {"Panel6", "Panel4", "Panel5", "Panel10", "Panel3"})
            QCOMPARE(window->panelSize(panel), MainWindow::designedPanelSize(panel));
    }

    void registerTabPanelsFollowTheFile()
    {
        writeFile(QDir::current().filePath("Options.ini"), panelIni().c_str());
        open();
        // The register tab's upper area and the two dose lists below it.
        auto* panel3 = window->findChild<QWidget*>("Panel3");
        auto* panel6 = window->findChild<QWidget*>("Panel6");
        auto* panel10 = window->findChild<QWidget*>("Panel10");
        auto* panel4 = window->findChild<QWidget*>("Panel4");
        auto* panel5 = window->findChild<QWidget*>("Panel5");
        QVERIFY(panel3 && panel6 && panel10 && panel4 && panel5);
        auto* tab = qobject_cast<QSplitter*>(panel3->parentWidget());
        auto* doseSplitter = qobject_cast<QSplitter*>(panel4->parentWidget());
        QVERIFY(tab && doseSplitter);
        // The tab is shown and events processed before and after the restore, so the heights
        // measured below are laid out ones.
        window->pageControl()->setCurrentIndex(MainWindow::RegisterTab);
        QCoreApplication::processEvents();
        window->restoreLayouts();
        QCoreApplication::processEvents();
        // Panel3 takes half of the tab; the dose lists share the lower area.
        const int page = window->pageControl()->widget(MainWindow::RegisterTab)->height();
        QVERIFY2(qAbs(panel3->height() - page / 2) <= tab->handleWidth(),
                 qPrintable(QStringLiteral("Panel3 %1, page %2").arg(panel3->height()).arg(page)));
        // The dose lists share the lower area, the mineral one (Panel5) taking the lower half.
        const QString sizes = QStringLiteral("Panel4 %1, Panel5 %2, Panel6 %3")
                                  .arg(panel4->height()).arg(panel5->height()).arg(panel6->height());
        // Panel5 is expected to be about 5 px taller than Panel4, within one splitter handle plus
        // a pixel, and the two together fit inside Panel6.
        QVERIFY2(qAbs(panel5->height() - panel4->height() - 5) <= doseSplitter->handleWidth() + 1, qPrintable(sizes));
        QVERIFY2(panel4->height() + panel5->height() <= panel6->height(), qPrintable(sizes));
    }

    void registerTabPanelsFollowTheFileBeforeTheTabIsFirstShown()
    {
        writeFile(QDir::current().filePath("Options.ini"), panelIni().c_str());
        open();
        window->resize(1300, 800);
        QCoreApplication::processEvents();
        // Restoring while the register tab has never been shown must still give Panel3 half of the
        // page once the tab appears, within a handle plus a pixel.
        window->restoreLayouts(); // the register tab has never been shown
        window->pageControl()->setCurrentIndex(MainWindow::RegisterTab);
        QCoreApplication::processEvents();
        auto* panel3 = window->findChild<QWidget*>("Panel3");
        auto* tab = qobject_cast<QSplitter*>(panel3->parentWidget());
        const int page = window->pageControl()->widget(MainWindow::RegisterTab)->height();
        QVERIFY2(qAbs(panel3->height() - page / 2) <= tab->handleWidth() + 1,
                 qPrintable(QStringLiteral("Panel3 %1, page %2").arg(panel3->height()).arg(page)));
    }

    void panelSizesAreWrittenAtClose()
    {
        // No Options.ini exists yet, so closing writes the panels' current sizes.
        open();
        window->close();
        app::IniFile ini(QDir::current().filePath("Options.ini").toStdString());
        QCOMPARE(ini.value("Panel6", "height"), std::string("415"));
        QCOMPARE(ini.value("Panel1", "width"), std::string("1098"));
        // Each section's first key is width, written before height.
        QCOMPARE(ini.entries("Panel5").front().first, std::string("width"));
    }

    void aboutBoxShowsTheDatabaseVersion()
    {
        open();
        // The unique_ptr owns the dialog and deletes it at the end of the test.
        std::unique_ptr<QDialog> about(window->createAboutDialog());
        QCOMPARE(about->windowTitle(), QStringLiteral("O programie"));
        QCOMPARE(about->findChild<QLabel*>("versionLabel")->text(), QStringLiteral("Version: 1.8.14"));
        QCOMPARE(about->findChild<QPushButton*>("supportAddress")->text(), QString::fromLatin1(kSupportAddress));
    }

    void menusAndTabsInOrder()
    {
        open();
        QTabWidget* pages = window->pageControl();
        QCOMPARE(pages->count(), 5);
        const QStringList tabs{"Informacje o gospodarstwie", "Obrót stada", "Nawozy w gospodarstwie",
                               "Plan nawożenia", "Rejestr nawożenia"};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(pages->tabText(i), tabs[i]);
        QStringList menus;
        // Top-level menus are the menu bar's actions, in order.
        for (QAction* a : window->menuBar()->actions())
            menus << a->text();
        QCOMPARE(menus, QStringList({"File", "Rejestr klientów", "Katalogi", "Wydruki", "Opcje"}));
        QCOMPARE(window->windowTitle(), QStringLiteral("Plan nawozowy i rejestr nawożenia azotem"));

        // "Ukryj rejestr klientów" hides the panel, the menu entry shows it again.
        QTest::mouseClick(window->registerPanel()->hidePanelButton(), Qt::LeftButton);
        QVERIFY(!window->registerPanel()->isVisible());
        window->showRegisterAction()->trigger();
        QVERIFY(window->registerPanel()->isVisible());

        // Commands of screens still to come say so instead of doing nothing.
        MessageBox::setTestMode(true);
        window->findChild<QAction*>("plantCatalogueAction")->trigger();
        QCOMPARE(MessageBox::shownCount(), 1);
    }

    void screenshotOnTheDemoFarm()
    {
        // The demo database replaces the catalogue one before the window is built.
        db = test::demoDatabase();
        open();
        window->resize(1280, 760);
        // Processing events lays the window out at 1280 × 760 before the grab.
        QCoreApplication::processEvents();
        const QPixmap shot = window->grab();
        QVERIFY(!shot.isNull());
        QVERIFY(window->currentFarm().farmId() > 0);
        const QByteArray target = qgetenv("AZOTRIX_SCREENSHOT");
        // The image is saved only when AZOTRIX_SCREENSHOT names a target file.
        if (!target.isEmpty())
            QVERIFY(shot.save(QString::fromLocal8Bit(target)));
    }

private:
    std::int64_t addFarm(const char* code, const char* name)
    {
        // Adds a farm in the first year, with the address codes and the last field zero.
        return farms::addFarm(*db, {code, name, yearIds[0], 0, 0, 0, 0});
    }

    void open(const QString& gridIni = {}, bool withGrid = false)
    {
        window = std::make_unique<MainWindow>(db.get());
        // Without an explicit file, grid layouts go to Options.ini in the current temporary
        // directory.
        window->setGridLayoutFile((gridIni.isEmpty() ? QDir::current().filePath("Options.ini") : gridIni).toStdString());
        if (withGrid) {
            // A three-column grid, named as the layout section in grids.ini, placed on the
            // fertilizers tab so its layout can be saved and restored.
            auto* grid = new DataGrid;
            grid->setObjectName("DBGridEh_nm");
            grid->setColumns({GridColumn::text("name", "Nawóz", 120), GridColumn::number("amount", "Ilość"),
                              GridColumn::number("price", "Cena")});
            window->setTabWidget(MainWindow::FertilizersTab, grid);
        }
        window->show();
        // Waiting for exposure and activating the window lets key clicks such as Ctrl+F reach it.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
        QCoreApplication::processEvents();
    }

    // Held by pointer so each `init` creates a new directory and `cleanup` removes it.
    std::unique_ptr<test::TempDir> dir;
    std::unique_ptr<db::Database> db;
    std::unique_ptr<MainWindow> window;
    // Year ids in the order farms::years returns them; tests use the first two.
    std::vector<std::int64_t> yearIds;
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
