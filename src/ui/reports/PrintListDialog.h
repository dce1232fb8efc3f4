#pragma once

#include "db/Database.h"
#include "reports/PrintList.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QPushButton;

namespace azotrix::ui {

// "Wydruki": ticks reports of the farm and year and shows them one after another ("Zobacz raporty") or
// saves them as PDF files in the folder `export` ("Zapisz w formacie PDF"), optionally merged.
class PrintListDialog : public QDialog {
    Q_OBJECT
public:
    PrintListDialog(db::Database& db, reports::PrintFarm farm, QWidget* parent = nullptr);

    QCheckBox* box(reports::PrintItem item) const { return m_boxes[static_cast<size_t>(item)]; }
    reports::PrintSelection selection() const;
    // "Wybierz wszystko" of the check-box panel's popup menu.
    void selectAll();
    void showReports();
    void saveAsPdf();

    // Test seam: the folder the PDF files go to (default: export under the current directory), and
    // whether the final question may open it.
    void setExportDirectory(const QString& path) { m_exportDir = path; }

private:
    db::Database& m_db;
    reports::PrintFarm m_farm;
    std::array<QCheckBox*, reports::kPrintItemCount> m_boxes{};
    QCheckBox* m_mergeBox = nullptr;
    QString m_exportDir;
};

} // namespace azotrix::ui
