#pragma once

#include "plan/Recalculation.h"

class QWidget;

namespace azotrix::ui {

// Shows the problems of a recalculation (one line per parcel step that could not be computed) in
// one warning; nothing when there were none. Every screen that recalculates reports through here.
void showRecalcProblems(QWidget* parent, const azotrix::plan::RecalcReport& report);

} // namespace azotrix::ui
