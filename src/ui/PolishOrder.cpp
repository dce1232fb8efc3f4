/*
 * Builds the collator behind Polish name ordering: case is ignored, and digit runs compare by
 * numeric value.
 */
#include "ui/PolishOrder.h"

#include <QLocale>

namespace azotrix::ui {

QCollator polishCollator()
{
    QCollator collator{QLocale(QLocale::Polish, QLocale::Poland)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

} // namespace azotrix::ui
