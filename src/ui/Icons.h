#pragma once

#include <QIcon>
#include <QString>

class QToolBar;
class QToolButton;
class QWidget;

namespace azotrix::ui {

// The commands of the program's tool bars, each with the picture that says what it does.
enum class Icon {
    Save,          // store changes
    Add,           // add a row
    Delete,        // delete a row
    Print,         // report preview / printing
    PreviousYear,  // copy the previous year's rows ("Pobierz z archiwum")
    ImportFile,    // load a CSV file
    Generate,      // build a list from other data
    Catalogue,     // open a catalogue window
    Coefficients,  // farm-specific coefficients
    Calculate,     // recalculate
    BulkChange,    // change many rows at once
    Results,       // results / summaries
    Search,
    Refresh,
    Cancel,
    Confirm,
    First,
    Previous,
    Next,
    Last,
    ExportPdf,
    FitWidth,
    AddFarm,
    Farms,
    Properties,
};

QIcon icon(Icon which);

// A tool button in the program's one tool-bar style: icon with the text beside it, the tooltip
// saying the same or more.
QToolButton* toolButton(QWidget* parent, const QString& objectName, const QString& text, Icon which,
                        const QString& tip = {});

// A button of a record navigator (first, previous, next, last, ...): icon only, the tooltip names it;
// the navigator reads as one compact group beside the commands.
QToolButton* navigatorButton(QWidget* parent, const QString& objectName, const QString& tip, Icon which);

// Puts a tool bar into that style.
void styleToolBar(QToolBar* toolBar);

} // namespace azotrix::ui
