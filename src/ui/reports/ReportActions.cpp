/*
 * Opens reports for the print commands. Each public entry point works out the farm, year and any
 * parcel, herd-row or contract ids, then passes them to the file-local show. show asks for a
 * report date when the template wants one and runs the report. It shows the runner's message when
 * the status is not Ready, and otherwise opens PreviewDialog with a suggested PDF path. Errors
 * from id lookups, the runner or the database end in a message box and a false return, so callers
 * only learn whether a preview appeared.
 */
#include "ui/reports/ReportActions.h"

#include "contracts/Contracts.h"
#include "db/Error.h"
#include "plan/Recalculation.h"
#include "reports/PrintList.h"
#include "reports/Runner.h"
#include "ui/CurrentFarm.h"
#include "ui/GuardedAction.h"
#include "ui/MessageBox.h"
#include "ui/reports/PreviewDialog.h"
#include "ui/reports/PrintListDialog.h"

#include <QDate>
#include <optional>
#include <QDateEdit>
#include <QDir>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace azotrix::ui {
namespace {

// Reads the template's askDate flag. A template that cannot be loaded counts as not asking, so
// show goes on to open the report.
bool askDateFor(const std::string& name)
{
    try {
        return reports::loadReportTemplate(reports::reportsDirectory(), name)->askDate;
    } catch (const Error&) {
        return false; // the runner reports the missing template itself
    }
}

// Where the preview's PDF export proposes to write: the folder `export` with the file name "Wydruki"
// gives the same report, so one farm's file never takes another's name. Empty when the farm is unknown.
QString suggestedPdfPath(db::Database& db, const std::string& name, const reports::ReportIds& ids,
                         std::optional<std::int64_t> contractId, const std::string& title)
{
    // std::stoll throws on a farm id that is not a number or is out of range; the catch below
    // turns that, and any lookup failure, into an empty path.
    try {
        const reports::PrintFarm farm = reports::readPrintFarm(db, std::stoll(ids.farmId));
        std::string file;
        // A contract id that matches no contract still gets a file name, built from an empty
        // contract number.
        if (contractId) {
            const auto contract = contracts::contract(db, *contractId);
            file = reports::contractPdfFileName(farm, contract ? contract->nomContract : std::string());
        } else {
            file = reports::reportPdfFileName(farm, name, title);
        }
        return QDir(QString::fromStdString(reports::exportDirectory().string())).filePath(QString::fromStdString(file));
    } catch (const std::exception&) {
        return {};
    }
}

// checkStatement only matters on the contract path. For contracts, name still decides whether a
// date is asked and is not used for the PDF name.
bool show(QWidget* parent, db::Database& db, const std::string& name, const reports::ReportIds& ids,
          std::optional<std::int64_t> contractId = std::nullopt, bool checkStatement = true)
{
    try {
        reports::PrepareOptions options;
        if (askDateFor(name))
            options.reportDate = askReportDate(parent).toStdString();
        // openContractReport is not given name, so for contracts the template is chosen from the
        // contract id and year/farm ids alone.
        const auto opened = contractId
                                ? reports::openContractReport(db, *contractId, ids.yearId, ids.farmId, checkStatement, options)
                                : reports::openReport(db, name, ids.yearId, ids.farmId, options);
        // Any status other than Ready, for example an empty report, shows the runner's own text as
        // information, not as an error.
        if (opened.status != reports::ReportStatus::Ready) {
            MessageBox::information(parent, QString::fromStdString(opened.message));
            return false;
        }
        // The path is worked out after opening so the document's title can feed the file name of a
        // non-contract report.
        PreviewDialog::showPreview(opened.document, parent,
                                   suggestedPdfPath(db, name, ids, contractId, opened.document.title));
        return true;
    } catch (const std::exception& e) {
        MessageBox::critical(parent, QString::fromStdString(e.what()));
        return false;
    }
}

} // namespace

QString askReportDate(QWidget* parent)
{
    // Both the test-mode answer and the cancelled-dialog answer are today's date, in the same
    // dd.MM.yyyy form as a chosen date.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (PreviewDialog::testMode())
        return today;
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("reportDateDialog"));
    dialog.setWindowTitle(QStringLiteral("Data raportu"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* caption = new QLabel(QStringLiteral("<b>Ustaw datę wygenerowania raportu</b>"), &dialog);
    auto* date = new QDateEdit(QDate::currentDate(), &dialog);
    date->setObjectName(QStringLiteral("reportDateEdit"));
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    auto* button = new QPushButton(QStringLiteral("Ustaw datę"), &dialog);
    button->setObjectName(QStringLiteral("setDateButton"));
    // Only the button accepts. Escape or the title-bar close reject, and the check below then
    // falls back to today.
    QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(caption);
    layout->addWidget(date);
    layout->addWidget(button);
    if (dialog.exec() != QDialog::Accepted)
        return today;
    return date->date().toString(QStringLiteral("dd.MM.yyyy"));
}

bool printReport(QWidget* parent, db::Database& db, const std::string& name, std::int64_t farmId, std::int64_t yearId)
{
    try {
        // The register check runs only for "Rejestr" and the question only when errors were found.
        // Declining returns false before any report is run.
        if (name == "Rejestr" && reports::registerHasErrors(db, farmId, yearId)
            && !MessageBox::question(parent, QString::fromUtf8(reports::kRegisterQuestion)))
            return false;
    } catch (const std::exception& e) {
        MessageBox::critical(parent, QString::fromStdString(e.what()));
        return false;
    }
    return show(parent, db, name, reports::idsOfFarm(farmId, yearId));
}

bool printReportForParcel(QWidget* parent, db::Database& db, const std::string& name, std::int64_t parcelId)
{
    reports::ReportIds ids;
    // On a failed id lookup nothing is run and the caller gets false.
    if (!runGuarded(parent, [&] {
        ids = reports::idsOfParcel(db, parcelId);
    }))
        return false;
    // The ids come back as strings. Converting them lets a parcel's "Rejestr" go through
    // printReport, so the register error question is asked there too.
    if (name == "Rejestr")
        return printReport(parent, db, name, std::stoll(ids.farmId), std::stoll(ids.yearId));
    return show(parent, db, name, ids);
}

bool printReportForHerdRow(QWidget* parent, db::Database& db, std::int64_t herdRowId)
{
    reports::ReportIds ids;
    if (!runGuarded(parent, [&] {
        ids = reports::idsOfHerdRow(db, herdRowId);
    }))
        return false;
    return show(parent, db, "ObrotStada", ids);
}

bool printContract(QWidget* parent, db::Database& db, std::int64_t contractId, std::int64_t farmId,
                   std::int64_t yearId, bool checkStatement)
{
    // The name "Umowa" is passed only for the date question; the contract id selects the contract
    // path in show.
    return show(parent, db, "Umowa", reports::idsOfFarm(farmId, yearId), contractId, checkStatement);
}

void showPrintList(QWidget* parent, db::Database& db, std::int64_t farmId)
{
    try {
        // readPrintFarm can throw before the dialog exists; that error ends in the same message
        // box as a failure inside the modal dialog.
        PrintListDialog dialog(db, reports::readPrintFarm(db, farmId), parent);
        dialog.exec();
    } catch (const std::exception& e) {
        MessageBox::critical(parent, QString::fromStdString(e.what()));
    }
}

// Returns a chosen parcel (id > 0) first. Without a valid farm and year context, an empty plan or
// a failed lookup, it returns 0.
std::int64_t currentOrFirstParcel(db::Database& db, const CurrentFarm& farm)
{
    if (farm.parcelId() > 0)
        return farm.parcelId();
    if (!farm.context().valid())
        return 0;
    try {
        const auto ids = azotrix::plan::parcelIds(db, farm.farmId(), farm.yearId());
        return ids.empty() ? 0 : ids.front();
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace azotrix::ui
