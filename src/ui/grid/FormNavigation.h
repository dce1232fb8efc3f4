#pragma once

class QWidget;

namespace azotrix::ui {

// Makes Enter in the input fields under `root` (line edits, combo boxes, spin and date boxes, check
// boxes, radio buttons) move the focus to the next control of the tab chain instead of being passed
// on; the key is consumed. Push buttons and grids keep their own Enter. Call again after adding
// fields; a field is registered once.
void installEnterNavigation(QWidget* root);

} // namespace azotrix::ui
