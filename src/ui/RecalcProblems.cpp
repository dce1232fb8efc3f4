/*
 * Turns a recalculation report into at most one warning box, shown only when the report is not ok.
 */
#include "ui/RecalcProblems.h"

#include "ui/MessageBox.h"

namespace azotrix::ui {

void showRecalcProblems(QWidget* parent, const azotrix::plan::RecalcReport& report)
{
    if (!report.ok())
        MessageBox::warning(parent, QString::fromStdString(report.text()));
}

} // namespace azotrix::ui
