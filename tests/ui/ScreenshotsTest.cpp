// Pictures of every screen at 1366×768 for docs/screenshots. Runs only when AZOTRIX_SCREENSHOTS names
// the folder to write to (scripts/screenshots does that); otherwise every case is skipped.
#include "db/Database.h"
#include "db/Numbers.h"
#include "farms/FarmRecalculation.h"
#include "herd/HerdTurnoverStore.h"
#include "reports/Runner.h"
#include "ui/CurrentFarm.h"
#include "ui/MainWindow.h"
#include "ui/MessageBox.h"
#include "ui/contracts/ContractDialog.h"
#include "ui/herd/CoefficientCatalogDialog.h"
#include "ui/herd/HerdRowForm.h"
#include "ui/plan/ParcelForm.h"
#include "ui/reports/PreviewDialog.h"

#include <QDir>
#include <QTabWidget>
#include <QtTest>

using namespace azotrix;
using namespace azotrix::ui;

namespace {
// The client area of a maximised window on a 1366×768 screen (title bar and task bar taken off).
constexpr int kWidth = 1366;
constexpr int kHeight = 728;
} // namespace

// Each case starts from a new main window on an in-memory demo database, sized to the client area
// below. tabs takes a picture of every screen, and dialogs takes pictures of the forms and the
// report preview.
class ScreenshotsTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // An empty variable makes QSKIP in init skip every case.
        m_folder = qEnvironmentVariable("AZOTRIX_SCREENSHOTS");
        if (m_folder.isEmpty())
            QSKIP("AZOTRIX_SCREENSHOTS is not set");
        QVERIFY(QDir().mkpath(m_folder));
        // Message boxes run in test mode, as in the other UI tests.
        MessageBox::setTestMode(true, true);
        // build/bin becomes the working directory so the program finds its report files there.
        QVERIFY(QDir::setCurrent(QStringLiteral(AZOTRIX_BINARY_DIR "/bin")));
        m_db = db::Database::openMemory();
        farms::initializeDemoDatabase(*m_db);
        m_window = std::make_unique<MainWindow>(m_db.get());
        // Column layouts saved by the window go to a file in the temp folder.
        m_window->setGridLayoutFile(QDir::temp().filePath(QStringLiteral("azotrix-shots.ini")).toStdString());
        m_window->resize(kWidth, kHeight);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        m_window.reset();
        m_db.reset();
    }

    void tabs()
    {
        // A main tab, an inner tab index (-1 for none) and the picture's file name without
        // extension.
        struct Shot {
            int tab, inner;
            const char* file;
        };
        for (const Shot& s : {Shot{MainWindow::InfoTab, -1, "main-window"}, Shot{MainWindow::HerdTab, -1, "herd-tab"},
                              Shot{MainWindow::FertilizersTab, 0, "natural-fertilizers-tab"},
                              Shot{MainWindow::FertilizersTab, 1, "mineral-fertilizers-tab"},
                              Shot{MainWindow::FertilizersTab, 2, "storage-tab"},
                              Shot{MainWindow::FertilizersTab, 3, "contracts-tab"},
                              Shot{MainWindow::PlanTab, -1, "plan-tab"},
                              Shot{MainWindow::RegisterTab, -1, "register-tab"}}) {
            m_window->pageControl()->setCurrentIndex(s.tab);
            if (s.inner >= 0)
                qobject_cast<QTabWidget*>(m_window->pageControl()->widget(s.tab))->setCurrentIndex(s.inner);
            settle();
            save(m_window.get(), s.file);
        }
    }

    void dialogs()
    {
        CurrentFarm& farm = m_window->currentFarm();
        // Each form opens on the lowest-id row of the window's current farm and year, so the same
        // record is pictured on every run.
        const auto herdRow = db::toInteger(m_db->scalar(
            "select min(id) from t_obrot_stada where id_info = ?1 and id_year = ?2", {farm.farmId(), farm.yearId()}));
        HerdRowForm herd(*m_db, *herd::loadHerdRow(*m_db, herdRow), false, m_window.get());
        show(&herd, "herd-row-form");

        const auto parcel = db::toInteger(m_db->scalar(
            "select min(id) from t_plan_nawozovy where id_info = ?1 and id_year = ?2", {farm.farmId(), farm.yearId()}));
        ui::plan::ParcelForm parcelForm(*m_db, {farm.farmId(), farm.yearId()}, parcel, m_window.get());
        show(&parcelForm, "parcel-form");

        const auto contract = db::toInteger(m_db->scalar(
            "select min(id) from t_contract where id_info = ?1 and id_year = ?2", {farm.farmId(), farm.yearId()}));
        ContractDialog contractDialog(*m_db, farm, contract, m_window.get());
        show(&contractDialog, "contract-window");
        contractDialog.reject();

        CoefficientCatalogDialog catalogue(*m_db, m_window.get());
        show(&catalogue, "coefficient-catalogue");

        // The preview shows the plan report of the current farm and year, which must have at least
        // one page.
        const auto opened =
            reports::openReport(*m_db, "plan", std::to_string(farm.yearId()), std::to_string(farm.farmId()));
        QVERIFY(!opened.document.pages.empty());
        PreviewDialog preview(opened.document, m_window.get());
        preview.resize(kWidth, kHeight); // as maximised
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        settle();
        save(&preview, QStringLiteral("report-preview"));
    }

private:
    // Runs five rounds of pending events so that the layout and repaints queued by a show or a tab
    // switch are done before grabbing. It is a fixed count, not a wait for some condition.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // A dialog as it opens: its own size, which must fit the screen.
    void show(QWidget* dialog, const QString& file)
    {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        settle();
        // A dialog larger than the 1366×728 client area fails the case, and the message gives its
        // size.
        QVERIFY2(dialog->width() <= kWidth && dialog->height() <= kHeight,
                 qPrintable(QStringLiteral("%1: %2×%3").arg(file).arg(dialog->width()).arg(dialog->height())));
        save(dialog, file);
        dialog->hide();
    }

    void save(QWidget* widget, const QString& file)
    {
        // The picture is written as folder/file.png; if grab().save fails, the case fails.
        QVERIFY(widget->grab().save(m_folder + QLatin1Char('/') + file + QStringLiteral(".png")));
    }

    QString m_folder;
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<MainWindow> m_window;
};

QTEST_MAIN(ScreenshotsTest)
#include "ScreenshotsTest.moc"
