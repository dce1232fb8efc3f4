#pragma once

#include "storage/StorageCapacity.h"

#include <QMap>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace azotrix::db {
class Database;
}

namespace azotrix::ui {

class CurrentFarm;

// The tab "Składowanie nawozów naturalnych": the storage questionnaire of the current farm and year,
// "Zapisz i przelicz" and the required slab area and tank volumes.
class StorageTab : public QWidget {
    Q_OBJECT
public:
    StorageTab(db::Database& db, CurrentFarm& farm, QWidget* parent = nullptr);

    // Rereads the farm's storage row (no row: empty questionnaire and zero results).
    void reload();
    // "Zapisz i przelicz". Returns false when the height was refused or storing failed.
    bool saveAndRecalculate();
    bool isEditing() const { return m_editing; }
    QPushButton* saveButton() const { return m_saveButton; }
    QLineEdit* inputEdit(const QString& column) const { return m_inputs.value(column); }
    QLineEdit* resultEdit(const QString& column) const { return m_results.value(column); }
    QCheckBox* checkBox(const QString& column) const { return m_checks.value(column); }

public slots:
    // A herd row was stored: the results may be out of date.
    void herdChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void startEditing();
    void showRow();
    storage::StorageRow rowFromFields() const;

    db::Database& m_db;
    CurrentFarm& m_farm;
    storage::StorageRow m_row;
    bool m_editing = false;
    bool m_loading = false;
    QMap<QString, QCheckBox*> m_checks;
    QMap<QString, QLineEdit*> m_inputs;
    QMap<QString, QLineEdit*> m_results;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_reportButton = nullptr;
};

} // namespace azotrix::ui
