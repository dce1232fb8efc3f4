/*
 * Makes plain Enter in a form's input fields jump to the next input field instead of reaching the
 * widget. installEnterNavigation marks each qualifying field under root with a dynamic property
 * and installs one EnterFilter, owned by root, on it. The filter walks the focus chain from the
 * field that got the key to the next marked, visible, enabled field under the same root.
 * setFieldOrder sets that chain, so calling it before or after installEnterNavigation both shape
 * the Enter order.
 */
#include "ui/grid/FormNavigation.h"

#include "ui/grid/DataGrid.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

namespace azotrix::ui {
namespace {

// Dynamic property set on every registered field; it stops a second registration and is how the
// filter recognises a target.
const char* const kRegistered = "azotrixEnterNavigation";

class EnterFilter : public QObject {
public:
    // Parenting to root ties the filter's lifetime to root and lets installEnterNavigation find it
    // again among root's children.
    explicit EnterFilter(QWidget* root) : QObject(root), m_root(root) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // Only the keypad modifier is tolerated, since the keypad Enter key carries it;
        // Shift+Enter, Ctrl+Enter and the like reach the widget untouched.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        // Because the key is consumed below, QLineEdit never sees it, so its own Return handling
        // does not run; the signal is raised here before the focus moves.
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            emit line->editingFinished();
        // The next input field of the tab chain: buttons and grids are passed over, and after the last
        // field the chain comes round to the first.
        QWidget* next = widget->nextInFocusChain();
        // Stops once the chain comes back to the starting widget; if no other field qualifies, the
        // focus stays put.
        while (next && next != widget) {
            if (isNavigable(next)) {
                next->setFocus(Qt::TabFocusReason);
                return true;
            }
            next = next->nextInFocusChain();
        }
        // The key is swallowed even when no next field was found.
        return true;
    }

private:
    bool isNavigable(QWidget* w) const
    {
        // The root check keeps a field registered under another root from being chosen, though it
        // lies in the same focus chain.
        return w->property(kRegistered).toBool() && m_root->isAncestorOf(w) && w->isVisible() && w->isEnabled()
               && (w->focusPolicy() & Qt::TabFocus);
    }

    QWidget* m_root;
};

} // namespace

void installEnterNavigation(QWidget* root)
{
    EnterFilter* filter = nullptr;
    // dynamic_cast is used because EnterFilter has no Q_OBJECT, so qobject_cast cannot identify
    // it; the existing filter is reused on repeated calls.
    for (QObject* child : root->children())
        if (auto* existing = dynamic_cast<EnterFilter*>(child))
            filter = existing;
    if (!filter)
        filter = new EnterFilter(root);
    // findChildren searches recursively, so fields inside nested containers are included.
    const auto fields = root->findChildren<QWidget*>();
    for (QWidget* w : fields) {
        const bool field = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)
                           || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QCheckBox*>(w)
                           || qobject_cast<QRadioButton*>(w);
        if (!field || w->property(kRegistered).toBool())
            continue;
        // A line edit inside a combo box or spin box is reached through its owner.
        if (qobject_cast<QLineEdit*>(w) && (qobject_cast<QComboBox*>(w->parentWidget())
                                            || qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
            continue;
        bool inGrid = false;
        // Walks up only to root: a DataGrid anywhere between the field and root excludes it.
        for (QWidget* p = w->parentWidget(); p && p != root && !inGrid; p = p->parentWidget())
            inGrid = qobject_cast<DataGrid*>(p) != nullptr;
        if (inGrid)
            continue;
        w->setProperty(kRegistered, true);
        w->installEventFilter(filter);
    }
}

// Links consecutive pairs: for a, b, c it calls setTabOrder(a, b) then setTabOrder(b, c); an empty
// or one-element list changes nothing.
void setFieldOrder(std::initializer_list<QWidget*> fields)
{
    QWidget* previous = nullptr;
    for (QWidget* field : fields) {
        if (previous)
            QWidget::setTabOrder(previous, field);
        previous = field;
    }
}

} // namespace azotrix::ui
