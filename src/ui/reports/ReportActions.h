#pragma once

#include "db/Database.h"

#include <QString>

#include <cstdint>
#include <string>

class QWidget;

// Entry points of the print commands. Each runs the named report through the report runner, shows
// "Błąd żądania" / "Raport jest pusty" or the preview, and shows any error in a message box.
namespace azotrix::ui {

class CurrentFarm;

// open_report with explicit ids (the current farm register row: title, Rejestr_F/P/M/W, Plita).
// For "Rejestr" the plausibility question "Wydruk zawiera błąd. Nadal wydrukować?" is asked first.
// Templates that ask for a report date get the "Ustaw datę wygenerowania raportu" dialog.
// Returns whether a report was shown.
bool printReport(QWidget* parent, db::Database& db, const std::string& name, std::int64_t farmId,
                 std::int64_t yearId);
// plan, Rejestr, Raport_PZS: ids from the current plan parcel row (0 when none).
bool printReportForParcel(QWidget* parent, db::Database& db, const std::string& name, std::int64_t parcelId);
// ObrotStada: ids from the current herd row (0 when none).
bool printReportForHerdRow(QWidget* parent, db::Database& db, std::int64_t herdRowId);
// Contract printing: `Umowa` filtered to one contract. The main window's print button checks the query
// file (checkStatement = true); "Zapisz i otwórz umowę do druku" does not.
bool printContract(QWidget* parent, db::Database& db, std::int64_t contractId, std::int64_t farmId,
                   std::int64_t yearId, bool checkStatement = true);

// The parcel a "current plan parcel" print command takes its ids from: the current parcel, or the
// farm's first parcel of the year when no parcel has been chosen yet (0 when the farm has none).
std::int64_t currentOrFirstParcel(db::Database& db, const CurrentFarm& farm);

// The printout list "Wydruki" (modal) for the farm.
void showPrintList(QWidget* parent, db::Database& db, std::int64_t farmId);

// Asks for the report date ("Ustaw datę wygenerowania raportu"); returns it as dd.MM.yyyy, today when
// the dialog is closed otherwise. In MessageBox test mode it returns today without asking.
QString askReportDate(QWidget* parent);

} // namespace azotrix::ui
