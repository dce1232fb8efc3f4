#pragma once

#include "farms/Farms.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace azotrix::db {
class Database;
}

namespace azotrix::ui {

// Fills the county and commune lists from the chosen voivodeship and county. Used by the add dialog
// and the farm information tab. The combo boxes hold the stored codes as item data.
class AddressCascade : public QObject {
    Q_OBJECT
public:
    AddressCascade(db::Database& db, QComboBox* woj, QComboBox* pow, QComboBox* gmina, QObject* parent);
    // Shows the given codes (0 = none); does not emit `changed`.
    void set(std::int64_t idWoj, std::int64_t idPow, std::int64_t idPlace);
    std::int64_t woj() const;
    std::int64_t pow() const;
    std::int64_t gmina() const;

signals:
    // The user picked another unit (lower units have been cleared).
    void changed();

private:
    void fillCounties();
    void fillCommunes();
    db::Database& m_db;
    QComboBox* m_woj;
    QComboBox* m_pow;
    QComboBox* m_gmina;
    bool m_loading = false;
};

// "Dodaj nowego klienta": the fields of a new farm; "Dodaj" is enabled only while all six required
// fields are given, checks the identification number and stores the farm.
class AddFarmDialog : public QDialog {
    Q_OBJECT
public:
    AddFarmDialog(db::Database& db, QWidget* parent = nullptr);

    // t_info.id of the stored farm, 0 while none.
    std::int64_t addedFarmId() const { return m_addedId; }
    farms::NewFarm fields() const;

    QLineEdit* codeEdit() const { return m_code; }
    QLineEdit* nameEdit() const { return m_name; }
    QComboBox* yearCombo() const { return m_year; }
    QComboBox* wojCombo() const { return m_woj; }
    QComboBox* powCombo() const { return m_pow; }
    QComboBox* gminaCombo() const { return m_gmina; }
    QPushButton* addButton() const { return m_add; }

private:
    void updateAddButton();
    void add();

    db::Database& m_db;
    QLineEdit* m_code;
    QLineEdit* m_name;
    QComboBox* m_year;
    QComboBox* m_woj;
    QComboBox* m_pow;
    QComboBox* m_gmina;
    QRadioButton* m_july;
    QRadioButton* m_march;
    QPushButton* m_add;
    AddressCascade* m_cascade;
    std::int64_t m_addedId = 0;
};

// "Wyszukaj klienta": the text to look for in the number and name of every farm.
class FindFarmDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindFarmDialog(QWidget* parent = nullptr);
    QString text() const;
    QLineEdit* textEdit() const { return m_text; }
    QPushButton* searchButton() const { return m_search; }

private:
    QLineEdit* m_text;
    QPushButton* m_search;
};

} // namespace azotrix::ui
