#pragma once

#include "plan/Requirements.h"

class QWidget;

namespace azotrix::ui {

// Tells the user which parcels a recalculation could not complete and what each one lacks, in one
// message (the same lines azotrix-cli prints); nothing when every step ran.
void showRecalcProblems(QWidget* parent, const azotrix::plan::RecalcReport& report);

} // namespace azotrix::ui
