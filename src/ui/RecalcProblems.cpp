#include "ui/RecalcProblems.h"

#include "ui/MessageBox.h"

namespace azotrix::ui {

void showRecalcProblems(QWidget* parent, const azotrix::plan::RecalcReport& report)
{
    if (report.ok())
        return;
    MessageBox::warning(parent, QStringLiteral("Przeliczono działek: %1, pominiętych kroków: %2.\n\n%3")
                                    .arg(report.parcels)
                                    .arg(report.problems.size())
                                    .arg(QString::fromStdString(report.text()).trimmed()));
}

} // namespace azotrix::ui
