#pragma once

#include "fertilizers/MineralFertilizers.h"
#include "fertilizers/NaturalFertilizers.h"
#include "ui/grid/GridModel.h"
#include "ui/plan/PlanGridRows.h"

#include "db/Database.h"

#include <QDialog>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace azotrix::ui {
class CurrentFarm;
class DataGrid;
} // namespace azotrix::ui

namespace azotrix::ui::plan {

// Sub-tab " Nawozy mineralne ": the farm's mineral fertilizers (grid DBGridEh3 by default; the same
// screen serves the directory view DBGridEh_nm when given that grid name) with add, delete, print.
class MineralListTab : public QWidget {
    Q_OBJECT
public:
    MineralListTab(db::Database& db, CurrentFarm& farm, QWidget* parent = nullptr,
                   const QString& gridName = QStringLiteral("DBGridEh3"));

    DataGrid* grid() const { return m_grid; }

public slots:
    void reload();
    void addFertilizer();
    void editFertilizer();
    void deleteFertilizer();

signals:
    void fertilizersChanged();
    void printRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    FarmYear farmYear() const;

    db::Database& m_db;
    CurrentFarm& m_farm;
    DataGrid* m_grid;
};

// "Nawozy mineralne": one mineral fertilizer of the farm (id 0 = new).
class MineralFertilizerForm : public QDialog {
    Q_OBJECT
public:
    MineralFertilizerForm(db::Database& db, FarmYear farmYear, std::int64_t id, QWidget* parent = nullptr);
    std::int64_t fertilizerId() const { return m_id; }

public slots:
    void save();

private:
    void load();
    void catalogueNameChosen();
    void updateSaveButton();

    db::Database& m_db;
    FarmYear m_farmYear;
    std::int64_t m_id;
    bool m_loading = false;
    azotrix::fertilizers::MineralFertilizer m_loaded;

    QComboBox* m_name;
    QLineEdit* m_n;
    QLineEdit* m_k2o;
    QLineEdit* m_mg;
    QLineEdit* m_p2o5;
    QLineEdit* m_cao;
    QLineEdit* m_quantity;
    QLineEdit* m_price;
    QDateEdit* m_dateBought;
    QLineEdit* m_seller;
    QPushButton* m_saveButton;
};

} // namespace azotrix::ui::plan
