#pragma once

#include <initializer_list>

class QWidget;

namespace azotrix::ui {

// Makes Enter in the input fields under `root` (line edits, combo boxes, spin and date boxes, check
// boxes, radio buttons) move the focus to the next such field of the tab chain instead of being passed
// on; the key is consumed. Push buttons and grids keep their own Enter and are passed over. Call again
// after adding fields; a field is registered once.
void installEnterNavigation(QWidget* root);

// Puts the widgets into the tab chain (and so the Enter order) in the order given: the order in which
// the form shows them, whatever order they were created in.
void setFieldOrder(std::initializer_list<QWidget*> fields);

} // namespace azotrix::ui
