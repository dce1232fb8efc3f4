#pragma once

#include <QString>
#include <QStringList>

class QPushButton;

namespace azotrix::ui {

// The caption of a required field: marked with " *" (forms carry the legend "* - pola wymagane").
QString requiredCaption(const QString& caption);

// A form's save button: enabled when nothing is missing; otherwise disabled, with a tooltip that
// names the missing fields, so the user sees why it cannot be pressed.
void showMissingFields(QPushButton* save, const QStringList& missing);

} // namespace azotrix::ui
