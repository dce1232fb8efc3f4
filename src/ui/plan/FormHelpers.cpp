#include "ui/plan/FormHelpers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QWidget>

namespace azotrix::ui::plan {

void fillCombo(QComboBox* combo, const std::vector<azotrix::plan::Choice>& choices,
               std::optional<std::int64_t> current, bool withEmpty)
{
    const QSignalBlocker blocker(combo);
    combo->clear();
    if (withEmpty)
        combo->addItem(QString(), QVariant());
    for (const auto& c : choices)
        combo->addItem(QString::fromStdString(c.name), QVariant::fromValue<qlonglong>(c.id));
    selectComboId(combo, current);
}

std::optional<std::int64_t> comboId(const QComboBox* combo)
{
    const QVariant data = combo->currentData();
    if (combo->currentIndex() < 0 || !data.isValid())
        return std::nullopt;
    return data.toLongLong();
}

void selectComboId(QComboBox* combo, std::optional<std::int64_t> id)
{
    int index = -1;
    if (id)
        index = combo->findData(QVariant::fromValue<qlonglong>(*id));
    if (index < 0 && combo->count() > 0 && !combo->itemData(0).isValid())
        index = 0; // the empty entry
    combo->setCurrentIndex(index);
}

void PopupComboBox::showPopup()
{
    emit aboutToShowPopup();
    QComboBox::showPopup();
}

namespace {
class EnterMovesFocus : public QObject {
public:
    explicit EnterMovesFocus(QWidget* form) : QObject(form), m_form(form) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || qobject_cast<QAbstractButton*>(widget))
            return false;
        if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->view() && combo->view()->isVisible())
            return false;
        for (QWidget* next = widget->nextInFocusChain(); next && next != widget; next = next->nextInFocusChain()) {
            if (m_form->isAncestorOf(next) && next->isVisible() && next->isEnabled()
                && (next->focusPolicy() & Qt::TabFocus) && !next->focusProxy()) {
                next->setFocus(Qt::TabFocusReason);
                break;
            }
        }
        return true;
    }

private:
    QWidget* m_form;
};
} // namespace

void installEnterMovesFocus(QWidget* form)
{
    auto* filter = new EnterMovesFocus(form);
    for (QWidget* child : form->findChildren<QWidget*>())
        if (!qobject_cast<QAbstractButton*>(child))
            child->installEventFilter(filter);
}

} // namespace azotrix::ui::plan
