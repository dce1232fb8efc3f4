#pragma once

#include "reports/Template.h"

// The fonts the report templates name are part of the program: a printout must look the same on
// every machine, so a family is registered from its installed font files and never silently
// replaced by another one.
namespace azotrix::reports {

// Makes every font family `report` names available to text layout (needs the Qt application
// object). Throws azotrix::Error (NotFound) naming the family and the package that provides it
// when its files are not installed.
void requireFonts(const Template& report);

} // namespace azotrix::reports
