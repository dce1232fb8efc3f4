#pragma once

#include "plan/PlanScreenQueries.h"
#include "ui/Icons.h"

#include <QColor>
#include <QComboBox>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;
class QToolBar;
class QToolButton;

namespace azotrix::ui::plan {

// A tool button named `name` (the object name tests find it by) showing `icon` and `text`, added to the
// tool bar.
QToolButton* addToolButton(QToolBar* toolBar, const char* name, const QString& text, Icon icon);
// A line edit named `name`.
QLineEdit* namedLineEdit(const char* name, QWidget* parent);
// The "Zapisz i zamknij" button of the edit forms (`saveButton`); it is no auto-default button, so
// Enter moves between the fields instead of saving.
QPushButton* saveAndCloseButton(QWidget* parent);

// Fills a combo box with choices (item data = id). With `withEmpty` the first item is an empty
// entry meaning "none". Selects `current` when given and present, otherwise no item (or the empty one).
void fillCombo(QComboBox* combo, const std::vector<azotrix::plan::Choice>& choices,
               std::optional<std::int64_t> current, bool withEmpty = false);
// The id of the chosen item; nothing for no item or the empty one.
std::optional<std::int64_t> comboId(const QComboBox* combo);
// Selects the item with that id (or no item).
void selectComboId(QComboBox* combo, std::optional<std::int64_t> id);

// A combo box that tells when its list is about to drop down.
class PopupComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void aboutToShowPopup();
};

// The green of the date of a dose whose date is the actual date of application.
inline const QColor kActualDateGreen(39, 115, 11);

} // namespace azotrix::ui::plan
