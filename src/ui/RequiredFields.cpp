/*
 * Marks a required caption with a trailing star, and enables a save button only when no field is
 * missing, naming the missing ones in its tooltip.
 */
#include "ui/RequiredFields.h"

#include <QPushButton>

namespace azotrix::ui {

QString requiredCaption(const QString& caption) { return caption.trimmed() + QStringLiteral(" *"); }

void showMissingFields(QPushButton* save, const QStringList& missing)
{
    save->setEnabled(missing.isEmpty());
    save->setToolTip(missing.isEmpty() ? QString()
                                       : QStringLiteral("Aby zapisać, uzupełnij: ") + missing.join(QStringLiteral(", ")));
}

} // namespace azotrix::ui
