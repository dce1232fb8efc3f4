#pragma once

#include "ui/plan/PlanGridRows.h"

#include "plan/Parcels.h"

#include <QDialog>
#include <QPair>
#include <QStringList>
#include <QVector>

#include <cstdint>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace azotrix::ui::plan {

class PopupComboBox;

// "Informacje o działce rolnej": edits one parcel (parcelId 0 = a new parcel). The parcel is stored
// only by "Zapisz i zamknij"; closing the form any other way keeps the database as it was.
class ParcelForm : public QDialog {
    Q_OBJECT
public:
    ParcelForm(db::Database& db, FarmYear farmYear, std::int64_t parcelId, QWidget* parent = nullptr);

    std::int64_t parcelId() const { return m_parcelId; }
    bool saved() const { return m_saved; }

public slots:
    // The save button's action (public so tests can drive it without a click).
    void save();

private:
    void load();
    void fieldChanged(bool required);
    QStringList missingFields() const;
    void restrictManureList();

    db::Database& m_db;
    FarmYear m_farmYear;
    std::int64_t m_parcelId;
    bool m_loading = false;
    bool m_dirty = false;
    bool m_saved = false;
    azotrix::plan::Parcel m_loaded;

    QLineEdit* m_rolDz;
    QLineEdit* m_nomDz;
    QLineEdit* m_powHReal;
    QLineEdit* m_powH;
    QComboBox* m_crop;
    QLineEdit* m_plon;
    QComboBox* m_plantType;
    QComboBox* m_soilCategory;
    QComboBox* m_acidity;
    QComboBox* m_p2o5;
    QComboBox* m_k2o;
    QComboBox* m_mg;
    QComboBox* m_previousCrop;
    PopupComboBox* m_manure;
    QLineEdit* m_manureDose;
    QPushButton* m_saveButton;
    QVector<QPair<QWidget*, QString>> m_required; // required fields with their captions
};

} // namespace azotrix::ui::plan
