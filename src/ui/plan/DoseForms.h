#pragma once

#include "ui/plan/PlanGridRows.h"

#include "db/Database.h"

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace azotrix::ui::plan {

// Shared part of the natural- and mineral-dose forms: term, fertilizer, quantity, date and the two
// flags, the save-button rule and the term -> date-range rule. doseId 0 = a new dose.
class DoseForm : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Natural, Mineral };

    DoseForm(Kind kind, db::Database& db, FarmYear farmYear, std::int64_t parcelId, std::int64_t doseId,
             QWidget* parent = nullptr);

    std::int64_t doseId() const { return m_doseId; }

public slots:
    void save();

private:
    void load();
    void updateSaveButton();
    void termChosen();
    void fertilizerChosen();

    Kind m_kind;
    db::Database& m_db;
    FarmYear m_farmYear;
    std::int64_t m_parcelId;
    std::int64_t m_doseId;
    int m_yearLabel = 0;

    QComboBox* m_term;
    QComboBox* m_fertilizer;
    QLineEdit* m_quantity;
    QDateEdit* m_date;
    QCheckBox* m_fullDate;
    QCheckBox* m_actualDate;
    QPushButton* m_saveButton;
};

// "Dawka nawozu naturalnego na działke rolnej …"
class NaturalDoseForm : public DoseForm {
    Q_OBJECT
public:
    NaturalDoseForm(db::Database& db, FarmYear farmYear, std::int64_t parcelId, std::int64_t doseId,
                    QWidget* parent = nullptr)
        : DoseForm(Kind::Natural, db, farmYear, parcelId, doseId, parent)
    {
    }
};

// "Dawka nawozu mineralnego na działke rolnej …"
class MineralDoseForm : public DoseForm {
    Q_OBJECT
public:
    MineralDoseForm(db::Database& db, FarmYear farmYear, std::int64_t parcelId, std::int64_t doseId,
                    QWidget* parent = nullptr)
        : DoseForm(Kind::Mineral, db, farmYear, parcelId, doseId, parent)
    {
    }
};

} // namespace azotrix::ui::plan
