/*
 * Gives the plan forms small widget builders and combo box helpers. fillCombo, comboId and
 * selectComboId share one convention: the item data holds the id, and an optional first item with
 * invalid data stands for "none".
 */
#include "ui/plan/FormHelpers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace azotrix::ui::plan {

QToolButton* addToolButton(QToolBar* toolBar, const char* name, const QString& text, Icon icon)
{
    QToolButton* b = toolButton(toolBar, QString::fromLatin1(name), text, icon);
    toolBar->addWidget(b);
    return b;
}

QLineEdit* namedLineEdit(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QPushButton* saveAndCloseButton(QWidget* parent)
{
    auto* b = new QPushButton(QStringLiteral("Zapisz i zamknij"), parent);
    b->setObjectName(QStringLiteral("saveButton"));
    b->setAutoDefault(false);
    return b;
}

void fillCombo(QComboBox* combo, const std::vector<azotrix::plan::Choice>& choices,
               std::optional<std::int64_t> current, bool withEmpty)
{
    // The blocker keeps the clear, the refill and the reselection from firing currentIndexChanged
    // handlers of the form.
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
    // An unknown or missing id falls back to index 0 only when that item is the empty entry.
    // Otherwise the combo is left with no selection (index -1).
    if (index < 0 && combo->count() > 0 && !combo->itemData(0).isValid())
        index = 0; // the empty entry
    combo->setCurrentIndex(index);
}

void PopupComboBox::showPopup()
{
    // The signal is sent before the list opens, so a listener can refill the items that are about
    // to be shown.
    emit aboutToShowPopup();
    QComboBox::showPopup();
}

} // namespace azotrix::ui::plan
