/*
 * Checks the report windows on a catalogue database holding the sample farm. It covers the print
 * list dialog's selection, its message for an empty report and its PDF saving, the printReport,
 * printReportForParcel and printContract helpers, and the preview dialog's paging, search, zoom,
 * export and initial fit to width. init makes the source tree the working directory so the report
 * files are found, rebuilds the database, and puts MessageBox and PreviewDialog in test mode. The
 * cases read back those dialogs' counters and the last text or document they were given.
 */
#include "reports/SampleFarm.h"
#include "support/TestDatabase.h"
#include "ui/MessageBox.h"
#include "ui/reports/PreviewDialog.h"
#include "ui/reports/PrintListDialog.h"
#include "ui/reports/ReportActions.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>

using namespace azotrix;

class ReportWindowsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<db::Database> m_db;
    // Id of the sample farm that insertSampleFarm returns, set again by each init.
    std::int64_t m_farm = 0;

private slots:
    void init()
    {
        // The report files come from the source tree, as the program finds them under its working directory.
        QDir::setCurrent(QStringLiteral(AZOTRIX_SOURCE_DIR));
        m_db = test::catalogueDatabase();
        m_farm = test::insertSampleFarm(*m_db);
        ui::MessageBox::setTestMode(true);
        ui::PreviewDialog::setTestMode(true);
    }

    void selectAllLeavesStorageUnticked()
    {
        ui::PrintListDialog dialog(*m_db, reports::readPrintFarm(*m_db, m_farm));
        // selectAll ticks every print item except Storage and leaves the merge option unticked;
        // the loop checks each item from printItems.
        dialog.selectAll();
        for (const auto& info : reports::printItems())
            QCOMPARE(dialog.box(info.item)->isChecked(), info.item != reports::PrintItem::Storage);
        QVERIFY(!dialog.findChild<QCheckBox*>(QStringLiteral("mergeCheckBox"))->isChecked());
    }

    void emptyPlanIsReportedAndOthersAreShown()
    {
        // Emptying the plan table leaves the Plan report with no rows while Herd and Storage still
        // have data. The result is one message for Plan and two previews for the others.
        m_db->exec("delete from t_plan_nawozovy");
        ui::PrintListDialog dialog(*m_db, reports::readPrintFarm(*m_db, m_farm));
        dialog.box(reports::PrintItem::Plan)->setChecked(true);
        dialog.box(reports::PrintItem::Herd)->setChecked(true);
        dialog.box(reports::PrintItem::Storage)->setChecked(true);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("showReportsButton")), Qt::LeftButton);
        QCOMPARE(ui::MessageBox::shownCount(), 1);
        QCOMPARE(ui::MessageBox::lastText(), QStringLiteral("Raport \"Plan nawożenia\" jest pusty."));
        QCOMPARE(ui::PreviewDialog::shownCount(), 2);
    }

    void savingPdfWritesFilesAndOffersTheFolder()
    {
        test::TempDir out;
        ui::PrintListDialog dialog(*m_db, reports::readPrintFarm(*m_db, m_farm));
        // The PDFs go to a temporary folder, where the file is looked for by the name built from
        // farm code, name, year and report title.
        dialog.setExportDirectory(QString::fromStdString(out.path()));
        dialog.box(reports::PrintItem::Contracts)->setChecked(true);
        // After saving, a question follows whose text starts with the folder notice; answering no
        // declines it.
        ui::MessageBox::setNextAnswer(false);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("savePdfButton")), Qt::LeftButton);
        QVERIFY(QFile::exists(QString::fromStdString(out.file("061234567 Jan Kowalski (2024) Umowa Nr12_2024.pdf"))));
        QVERIFY(ui::MessageBox::lastText().startsWith(QStringLiteral("Wybrane raporty zapisywane są w folderze \"Export\"")));
    }

    void registerWithAnErrorAsksBeforePrinting()
    {
        ui::MessageBox::setNextAnswer(false);
        // 14 is the year id of the sample farm's rows, as in the inserts further down. The sample
        // register prints with an error, so a question comes first: answering no returns false and
        // shows nothing, and answering yes shows one preview.
        QVERIFY(!ui::printReport(nullptr, *m_db, "Rejestr", m_farm, 14));
        QCOMPARE(ui::MessageBox::lastText(), QStringLiteral("Wydruk zawiera błąd. Nadal wydrukować?"));
        QCOMPARE(ui::PreviewDialog::shownCount(), 0);
        ui::MessageBox::setNextAnswer(true);
        QVERIFY(ui::printReport(nullptr, *m_db, "Rejestr", m_farm, 14));
        QCOMPARE(ui::PreviewDialog::shownCount(), 1);
    }

    void planWithoutCurrentParcelIsEmpty()
    {
        // Parcel id 0 stands for no current parcel: the report is empty, a message is shown and
        // the call returns false.
        QVERIFY(!ui::printReportForParcel(nullptr, *m_db, "plan", 0));
        QCOMPARE(ui::MessageBox::lastText(), QStringLiteral("Raport jest pusty"));
        const auto parcel = db::toInteger(m_db->scalar("select id from t_plan_nawozovy limit 1"));
        QVERIFY(ui::printReportForParcel(nullptr, *m_db, "plan", parcel));
        QVERIFY(ui::PreviewDialog::lastShown().pages.size() >= 1);
    }

    void contractPrintShowsOnlyThatContract()
    {
        // Takes the id of the sample's contract. contract + 100 matches no contract, so that print
        // is empty.
        const auto contract = db::toInteger(m_db->scalar("select id from t_contract"));
        QVERIFY(ui::printContract(nullptr, *m_db, contract, m_farm, 14));
        QVERIFY(ui::PreviewDialog::lastShown().text().find("12/2024") != std::string::npos);
        QVERIFY(!ui::printContract(nullptr, *m_db, contract + 100, m_farm, 14));
        QCOMPARE(ui::MessageBox::lastText(), QStringLiteral("Raport jest pusty"));
    }

    void previewNavigatesZoomsAndFinds()
    {
        // Keeps parcel A and adds 80 one-hectare parcels Z0 to Z79, so the plan report runs to at
        // least three pages.
        m_db->exec("delete from t_plan_nawozovy where rol_dz <> 'A'");
        for (int i = 0; i < 80; ++i)
            m_db->exec("insert into t_plan_nawozovy (id_info, id_year, rol_dz, nom_dz, pow_h, pow_h_real) "
                       "values (?1, 14, ?2, 'dz', 1, 1)",
                       {m_farm, "Z" + std::to_string(i)});
        const auto opened = reports::openReport(*m_db, "plan", "14", std::to_string(m_farm));
        QVERIFY(opened.document.pages.size() >= 3);
        ui::PreviewDialog preview(opened.document);
        auto* label = preview.findChild<QLabel*>(QStringLiteral("pageLabel"));
        QCOMPARE(label->text(), QStringLiteral(" Strona 1 z %1 ").arg(preview.pageCount()));
        preview.showPage(1);
        QCOMPARE(preview.pageIndex(), 1);
        // A page number past the end shows the last page instead.
        preview.showPage(99);
        QCOMPARE(preview.pageIndex(), preview.pageCount() - 1);
        // The first match of "Z0" is on the first page, so the search moves the preview there.
        QVERIFY(preview.findNext(QStringLiteral("Z0")));
        QCOMPARE(preview.pageIndex(), 0);
        const int width = preview.findChild<QLabel*>(QStringLiteral("pageImageLabel"))->width();
        // At zoom 2 the page image must grow to more than one and a half times its earlier width.
        preview.setZoom(2.0);
        QVERIFY(preview.findChild<QLabel*>(QStringLiteral("pageImageLabel"))->width() > width * 3 / 2);
        test::TempDir dir;
        QVERIFY(preview.exportPdf(QString::fromStdString(dir.file("p.pdf"))));

        // Opened, the preview shows a page as wide as its window allows.
        ui::PreviewDialog fitted(opened.document);
        fitted.resize(1300, 760);
        fitted.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fitted));
        QVERIFY(fitted.fitsPageWidth());
        const int room = fitted.findChild<QScrollArea*>()->viewport()->width();
        const int shown = fitted.findChild<QLabel*>(QStringLiteral("pageImageLabel"))->width();
        // The fitted page may be up to 40 px narrower than the scroll area's viewport, but never
        // wider.
        QVERIFY2(shown <= room && shown >= room - 40, qPrintable(QStringLiteral("%1 of %2").arg(shown).arg(room)));
        // Pictures are saved only when AZOTRIX_SCREENSHOTS names a folder; otherwise the case ends
        // after the checks.
        if (qEnvironmentVariableIsSet("AZOTRIX_SCREENSHOTS")) {
            preview.setZoom(1.0);
            preview.resize(1200, 700);
            preview.grab().save(qEnvironmentVariable("AZOTRIX_SCREENSHOTS") + "/preview.png");
            ui::PrintListDialog list(*m_db, reports::readPrintFarm(*m_db, m_farm));
            list.grab().save(qEnvironmentVariable("AZOTRIX_SCREENSHOTS") + "/printlist.png");
        }
    }
};

QTEST_MAIN(ReportWindowsTest)
#include "ReportWindowsTest.moc"
