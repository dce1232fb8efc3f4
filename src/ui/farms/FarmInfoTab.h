#pragma once

#include "farms/Farms.h"

#include <QWidget>

#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace azotrix::db {
class Database;
}

namespace azotrix::ui {

class AddressCascade;

// The tab "Informacje o gospodarstwie": master data, address, options and economic year of the
// current farm. Any change puts the tab into editing (the save button becomes enabled) until it is
// saved or discarded.
class FarmInfoTab : public QWidget {
    Q_OBJECT
public:
    FarmInfoTab(db::Database& db, QWidget* parent = nullptr);

    // Shows a farm (nothing for none) and leaves editing.
    void load(const std::optional<farms::Farm>& farm);
    const std::optional<farms::Farm>& storedFarm() const { return m_stored; }
    // The farm as the fields show it.
    farms::Farm edited() const;
    bool isEditing() const { return m_editing; }

    // "Zapisz informacje": warns about a short number, stores the row. Returns false when storing
    // failed (the message has been shown).
    bool save();
    // Stores the fields without the length warning (the question when leaving the tab).
    bool saveUnchanged();
    // Drops the changes and shows the stored row again.
    void discard();

    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* printTitleButton() const { return m_printTitleButton; }
    QComboBox* yearCombo() const { return m_year; }
    QLabel* periodLabel() const { return m_periodLabel; }

signals:
    // The economic year field got another year (not saved yet).
    void yearChanged(std::int64_t idYear);
    // The row has been stored.
    void saved(std::int64_t farmId);

private:
    void markEdited();
    void updatePeriod();
    QString yearLabel() const;
    bool store(bool warn);

    db::Database& m_db;
    std::optional<farms::Farm> m_stored;
    bool m_editing = false;
    bool m_loading = false;
    QLineEdit* m_code;
    QLineEdit* m_name;
    QLineEdit* m_adress;
    QLineEdit* m_codePost;
    QLineEdit* m_namePost;
    QComboBox* m_woj;
    QComboBox* m_pow;
    QComboBox* m_gmina;
    QLineEdit* m_phone;
    QLineEdit* m_email;
    QComboBox* m_year;
    QRadioButton* m_july;
    QRadioButton* m_march;
    QLabel* m_periodLabel;
    QCheckBox* m_obMix;
    QCheckBox* m_pomiotMix;
    QCheckBox* m_gncaMix;
    QCheckBox* m_odchMix;
    QCheckBox* m_obSView;
    QCheckBox* m_fullData;
    QPushButton* m_saveButton;
    QPushButton* m_printTitleButton;
    AddressCascade* m_cascade;
};

} // namespace azotrix::ui
