#pragma once

#include "herd/HerdTurnover.h"

#include <QDialog>
#include <QMap>
#include <QVector>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace azotrix::db {
class Database;
}

namespace azotrix::ui {

// The row form "Obrót stada": edits one herd row. Every change recomputes the row at once; "Zapisz i
// zamknij" stores it, any other way of closing discards what was not stored.
class HerdRowForm : public QDialog {
    Q_OBJECT
public:
    HerdRowForm(db::Database& db, const herd::HerdRow& row, bool simplified, QWidget* parent = nullptr);

    const herd::HerdRow& row() const { return m_row; }
    // Chooses the animal type as the user does in the type list.
    void chooseType(std::int64_t typeId);
    // Sets a field as if typed (empty text = empty value).
    void typeField(herd::HerdField field, const QString& text);
    QLineEdit* fieldEdit(herd::HerdField field) const { return m_edits.value(field); }
    // The row form's save: stores the row and closes with Accepted.
    void saveAndClose();

signals:
    void rowSaved(std::int64_t rowId);

private:
    void build();
    void refresh();
    void setHousingAccess();
    const herd::AnimalType* currentType() const;

    db::Database& m_db;
    herd::HerdRow m_row;
    bool m_simplified;
    QVector<herd::AnimalType> m_types;
    QComboBox* m_typeCombo = nullptr;
    QLineEdit* m_coefEdit = nullptr;
    QLineEdit* m_djpEdit = nullptr;
    QLineEdit* m_incomesEdit = nullptr;
    QLineEdit* m_outgoingsEdit = nullptr;
    QLineEdit* m_throughputEdit = nullptr;
    QLineEdit* m_averageEdit = nullptr;
    QPushButton* m_saveButton = nullptr;
    QMap<herd::HerdField, QLineEdit*> m_edits;
    bool m_refreshing = false;
    bool m_dirty = false;
};

} // namespace azotrix::ui
