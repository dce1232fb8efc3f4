/*
 * Lets the user tick which of the farm's reports to produce and then either preview them or save
 * them as PDF files. The check boxes are built from reports::printItems() and stored by each
 * item's enum value, and selection() reads them back, with the merge box, into a PrintSelection.
 * Both actions pass that selection to reports::runPrintList() with a sink: its message callback
 * shows informational texts and its output callback receives each finished document. Previewing
 * opens each document in PreviewDialog; saving writes it to the export directory, either as its
 * own file or into one merged file.
 */
#include "ui/reports/PrintListDialog.h"

#include "ui/GuardedAction.h"
#include "ui/MessageBox.h"
#include "ui/reports/PreviewDialog.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace azotrix::ui {

PrintListDialog::PrintListDialog(db::Database& db, reports::PrintFarm farm, QWidget* parent)
    : QDialog(parent), m_db(db), m_farm(std::move(farm))
{
    setObjectName(QStringLiteral("printListDialog"));
    setWindowTitle(QStringLiteral("Wydruki"));
    auto* layout = new QVBoxLayout(this);
    auto* farmLabel = new QLabel(QStringLiteral("<b>%1</b> %2").arg(QString::fromStdString(m_farm.code),
                                                                     QString::fromStdString(m_farm.name)), this);
    farmLabel->setObjectName(QStringLiteral("farmLabel"));
    layout->addWidget(farmLabel);
    layout->addWidget(new QLabel(QStringLiteral("Wybierz raporty, które chcesz wyświetlić lub zapisać..."), this));

    auto* panel = new QGroupBox(this);
    panel->setObjectName(QStringLiteral("reportsPanel"));
    auto* boxes = new QVBoxLayout(panel);
    // Indexed by the item's enum value, so this order must follow the enum's values.
    static const char* names[] = {"titleCheckBox",     "herdCheckBox",     "planCheckBox",   "registerCheckBox",
                                  "contractsCheckBox", "turnoverCheckBox", "storageCheckBox"};
    for (const auto& info : reports::printItems()) {
        auto* box = new QCheckBox(QString::fromUtf8(info.caption), panel);
        box->setObjectName(QString::fromLatin1(names[static_cast<size_t>(info.item)]));
        boxes->addWidget(box);
        // The slot comes from the enum value, not from the order printItems() lists the items in;
        // selection() reads every slot.
        m_boxes[static_cast<size_t>(info.item)] = box;
    }
    panel->setContextMenuPolicy(Qt::CustomContextMenu);
    // Right-clicking the panel offers to tick all report boxes.
    connect(panel, &QWidget::customContextMenuRequested, this, [this, panel](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Wybierz wszystko"), this, [this] { selectAll(); });
        menu.exec(panel->mapToGlobal(at));
    });
    layout->addWidget(panel);

    m_mergeBox = new QCheckBox(QStringLiteral("Połącz w jeden raport"), this);
    m_mergeBox->setObjectName(QStringLiteral("mergeCheckBox"));
    layout->addWidget(m_mergeBox);

    auto* buttons = new QHBoxLayout;
    auto* pdf = new QPushButton(QStringLiteral("Zapisz w formacie PDF"), this);
    pdf->setObjectName(QStringLiteral("savePdfButton"));
    auto* view = new QPushButton(QStringLiteral("Zobacz raporty"), this);
    view->setObjectName(QStringLiteral("showReportsButton"));
    buttons->addWidget(pdf);
    buttons->addWidget(view);
    layout->addLayout(buttons);
    connect(pdf, &QPushButton::clicked, this, [this] { saveAsPdf(); });
    connect(view, &QPushButton::clicked, this, [this] { showReports(); });
    // Resolved once here; previewing and saving both write into it.
    m_exportDir = QString::fromStdString(reports::exportDirectory().string());
}

reports::PrintSelection PrintListDialog::selection() const
{
    reports::PrintSelection result;
    for (size_t i = 0; i < m_boxes.size(); ++i)
        result.ticked[i] = m_boxes[i]->isChecked();
    result.merge = m_mergeBox->isChecked();
    return result;
}

void PrintListDialog::selectAll()
{
    // Starts from the current state and lets PrintSelection::selectAll() decide which boxes get
    // ticked; the merge box keeps its state.
    reports::PrintSelection s = selection();
    s.selectAll();
    for (size_t i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setChecked(s.ticked[i]);
}

void PrintListDialog::showReports()
{
    const auto chosen = selection();
    reports::PrintListSink sink;
    sink.message = [this](const std::string& text) { MessageBox::information(this, QString::fromStdString(text)); };
    sink.output = [this](const reports::Document& document, const std::string&) {
        // showPreview() is modal, so outside test mode each report waits until the previous
        // preview is closed.
        PreviewDialog::showPreview(document, this);
    };
    try {
        const reports::Document all = reports::runPrintList(m_db, m_farm, chosen, sink);
        // When merging, the combined document is also saved as one file in the export directory;
        // nothing is written when it has no pages.
        if (chosen.merge && !all.empty()) {
            QDir().mkpath(m_exportDir);
            reports::writePdf(all, (std::filesystem::path(m_exportDir.toStdString()) / reports::mergedPdfFileName(m_farm)).string());
        }
    } catch (const std::exception& e) {
        MessageBox::critical(this, QString::fromStdString(e.what()));
    }
}

void PrintListDialog::saveAsPdf()
{
    const auto chosen = selection();
    const std::filesystem::path dir = m_exportDir.toStdString();
    reports::PrintListSink sink;
    // Empty-report messages come in their place in the list; each report is written as soon as it is ready.
    sink.message = [this](const std::string& text) { MessageBox::information(this, QString::fromStdString(text)); };
    // Merged: every report's pages go straight into the one file as they are prepared.
    std::unique_ptr<reports::PdfFile> merged;
    // Turned off because saving ignores runPrintList()'s return value; the output callback writes
    // the pages instead.
    sink.collectPages = false;
    sink.output = [&](const reports::Document& document, const std::string& name) {
        if (!chosen.merge) {
            reports::writePdf(document, (dir / name).string());
            return;
        }
        // The merged file is opened only when the first document arrives, so nothing is written
        // when every report is empty.
        if (!merged)
            merged = std::make_unique<reports::PdfFile>((dir / reports::mergedPdfFileName(m_farm)).string(),
                                                        reports::mergedPdfFileName(m_farm));
        merged->add(document);
    };
    // runGuarded() returns false on failure, and then the folder question is skipped; the merged
    // file is finished only after every report has been added.
    if (!runGuarded(this, [&] {
        std::filesystem::create_directories(dir);
        reports::runPrintList(m_db, m_farm, chosen, sink);
        if (merged)
            merged->finish();
    }))
        return;
    // In test mode the question is still asked, but the folder is not opened.
    if (MessageBox::question(this, QStringLiteral("Wybrane raporty zapisywane są w folderze \"Export\" w katalogu "
                                                  "programu. Otworzyć folder z raportami?"))
        && !PreviewDialog::testMode())
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_exportDir));
}

} // namespace azotrix::ui
