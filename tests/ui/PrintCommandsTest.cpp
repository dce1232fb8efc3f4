// Every print command of the main window's screens produces its report on the demo farm.
#include "db/Database.h"
#include "farms/FarmRecalculation.h"
#include "farms/Farms.h"
#include "ui/MainWindow.h"
#include "ui/MessageBox.h"
#include "ui/reports/PreviewDialog.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>
#include <QtTest>

using namespace azotrix;
using namespace azotrix::ui;

// Before every data row this builds a whole main window on a new in-memory demo database, and
// afterwards tears it down, so each print button starts from the same data.
class PrintCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        MessageBox::setTestMode(true);
        // In test mode the preview only records what it was given; the cases read it back through
        // shownCount, lastShown and lastSuggestedPdfPath.
        PreviewDialog::setTestMode(true);
        // Report files are looked up in reports/ under the working directory (build/bin).
        QVERIFY(QDir::setCurrent(QStringLiteral(AZOTRIX_BINARY_DIR "/bin")));
        m_db = db::Database::openMemory();
        farms::initializeDemoDatabase(*m_db);
        m_window = std::make_unique<MainWindow>(m_db.get());
        // Column layouts saved by the window go to a file in the temp folder.
        m_window->setGridLayoutFile(QDir::temp().filePath(QStringLiteral("azotrix-print-test.ini")).toStdString());
        m_window->show();
        // Waits until the window is on screen, so the pages are laid out before their buttons are
        // looked up and clicked.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        // The window is destroyed before the database because it was given a raw pointer to it.
        m_window.reset();
        m_db.reset();
        PreviewDialog::setTestMode(false);
    }

    // Each row names a main tab, an inner tab index (-1 when the page has no inner QTabWidget) and
    // the object name of the button to click.
    void everyPrintButtonShowsItsReport_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("innerTab");
        QTest::addColumn<QString>("button");
        QTest::newRow("title page") << int(MainWindow::InfoTab) << -1 << "printTitleButton";
        QTest::newRow("herd production") << int(MainWindow::HerdTab) << -1 << "printButton";
        QTest::newRow("natural fertilizers") << int(MainWindow::FertilizersTab) << 0 << "printButton";
        QTest::newRow("mineral fertilizers") << int(MainWindow::FertilizersTab) << 1 << "printButton";
        QTest::newRow("storage") << int(MainWindow::FertilizersTab) << 2 << "reportButton";
        QTest::newRow("contract") << int(MainWindow::FertilizersTab) << 3 << "printButton";
        QTest::newRow("plan") << int(MainWindow::PlanTab) << -1 << "printButton";
        QTest::newRow("register") << int(MainWindow::RegisterTab) << -1 << "printButton";
    }

    void everyPrintButtonShowsItsReport()
    {
        QFETCH(int, tab);
        QFETCH(int, innerTab);
        QFETCH(QString, button);
        m_window->pageControl()->setCurrentIndex(tab);
        QWidget* page = m_window->pageControl()->widget(tab);
        if (innerTab >= 0) {
            auto* inner = qobject_cast<QTabWidget*>(page);
            QVERIFY(inner);
            inner->setCurrentIndex(innerTab);
            page = inner->widget(innerTab);
        }
        // Lets the tab switches take effect before the page's button is looked up.
        QCoreApplication::processEvents();
        auto* print = page->findChild<QAbstractButton*>(button);
        QVERIFY(print);
        QVERIFY(print->isEnabled());
        // Comparing with the count before the click checks that one click shows exactly one
        // report.
        const int before = PreviewDialog::shownCount();
        print->click();
        QCOMPARE(PreviewDialog::shownCount(), before + 1);
        QVERIFY(!PreviewDialog::lastShown().pages.empty());
        // The PDF export proposes the folder export/ and a name that starts like every "Wydruki" file
        // of this farm: code, name and year.
        const QFileInfo pdf(PreviewDialog::lastSuggestedPdfPath());
        QCOMPARE(pdf.absolutePath(), QDir::current().absoluteFilePath(QStringLiteral("export")));
        // The expected stem comes from the first farm listFarms returns: code, space, name, space,
        // year in parentheses, space.
        const auto farm = farms::listFarms(*m_db).front();
        const QString stem = QString::fromStdString(farm.codeFirm + " " + farm.nameFirm + " (" + farm.year + ") ");
        QVERIFY2(pdf.fileName().startsWith(stem) && pdf.fileName().endsWith(QStringLiteral(".pdf")),
                 qPrintable(pdf.fileName()));
    }

private:
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<MainWindow> m_window;
};

QTEST_MAIN(PrintCommandsTest)
#include "PrintCommandsTest.moc"
