#include "ui/plan/FormHelpers.h"

#include "db/Numbers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLocale>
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
class EnterFilter : public QObject {
public:
    using QObject::QObject;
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
        QWidget* next = widget->nextInFocusChain();
        while (next && next != widget
               && !(next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)))
            next = next->nextInFocusChain();
        if (next)
            next->setFocus(Qt::TabFocusReason);
        return true;
    }
};
} // namespace

void installEnterMovesFocus(QWidget* form)
{
    auto* filter = new EnterFilter(form);
    for (QWidget* child : form->findChildren<QWidget*>())
        child->installEventFilter(filter);
}

std::optional<double> fieldNumber(const QString& text)
{
    return db::parseDecimal(text.trimmed().toStdString());
}

QString numberText(std::optional<double> value)
{
    if (!value)
        return {};
    QString text = QString::fromStdString(db::formatPlain(*value));
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

GridRow toGridRow(const db::Row& row)
{
    GridRow out;
    const auto& columns = row.columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        const db::Value& v = row.at(i);
        QVariant value;
        if (std::holds_alternative<std::int64_t>(v))
            value = QVariant::fromValue<qlonglong>(std::get<std::int64_t>(v));
        else if (std::holds_alternative<double>(v))
            value = std::get<double>(v);
        else if (std::holds_alternative<std::string>(v))
            value = QString::fromStdString(std::get<std::string>(v));
        out.insert(QString::fromStdString(columns[i]), value);
    }
    return out;
}

QVector<GridRow> toGridRows(const db::Rows& rows)
{
    QVector<GridRow> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (const db::Row& row : rows)
        out.push_back(toGridRow(row));
    return out;
}

} // namespace azotrix::ui::plan
