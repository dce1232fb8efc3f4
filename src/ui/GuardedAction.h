#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace azotrix::ui {

// Runs what a screen does on a user's command or on a reload, so that a failure of the logic below
// reaches the user as a Polish message box and never escapes into the event loop. A business rule
// that refuses the input (or a missing row) is a warning; a database, file or unexpected failure is an error, with
// `context` (what was being done, e.g. "Nie udało się wczytać obrotu stada.") before the cause.
// Returns true when the action ran through.
bool runGuarded(QWidget* parent, const std::function<void()>& action, const QString& context = QString());

// The message runGuarded shows for a failure (the current exception inside a catch block).
QString failureText(const std::exception& failure, const QString& context = QString());

} // namespace azotrix::ui
