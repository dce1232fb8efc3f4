#pragma once

#include "plan/Fertilizers.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace azotrix::db {
class Database;
}

namespace azotrix::ui {

class CurrentFarm;

// The form "Nawozy naturalne do dyspozycji": a purchased or hand-entered natural fertilizer of the
// farm. Opened on a new entry (rowId 0) or on an entry of the list; saving stores it and
// recalculates its balance; closing otherwise discards the changes.
class NaturalFertilizerDialog : public QDialog {
    Q_OBJECT
public:
    NaturalFertilizerDialog(db::Database& db, CurrentFarm& farm, std::int64_t rowId, QWidget* parent = nullptr);

    std::int64_t savedRowId() const { return m_savedRowId; }
    // True when an existing entry was saved (the caller offers to recalculate the register).
    bool wasEdited() const { return m_edited; }
    std::int64_t savedId() const { return m_savedId; }
    azotrix::plan::NaturalFertilizer form() const;

private:
    void showForm(const azotrix::plan::NaturalFertilizer& form);
    void catalogueChosen(int index);
    void updateSaveButton();
    void save();
    bool eventFilter(QObject* watched, QEvent* event) override;

    db::Database& m_db;
    CurrentFarm& m_farm;
    azotrix::plan::NaturalFertilizer m_form;
    std::int64_t m_savedRowId = 0;
    std::int64_t m_savedId = 0;
    bool m_edited = false;
    bool m_filling = false;

    QComboBox* m_catalogueCombo;
    QLineEdit* m_quantityEdit;
    QLineEdit* m_nitrogenEdit;
    QLineEdit* m_potassiumEdit;
    QLineEdit* m_magnesiumEdit;
    QLineEdit* m_phosphorusEdit;
    QLineEdit* m_calciumEdit;
    QCheckBox* m_purchasedCheck;
    QComboBox* m_termCombo;
    QComboBox* m_typeCombo;
    QComboBox* m_kindCombo;
    QComboBox* m_sourceCombo;
    QLabel* m_nitrogenHint;
    QPushButton* m_saveButton;
};

} // namespace azotrix::ui
