#pragma once

#include "contracts/Contracts.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace azotrix::db {
class Database;
}

namespace azotrix::ui {

class CurrentFarm;
class DataGrid;

// The contract window "Umowa", laid out as the contract text with its line grid. A new contract
// (contractId 0) keeps its lines on a temporary negative contract id until it is saved; closing the
// window deletes lines still carrying such an id. Every change recalculates the farm's natural
// fertilizer balances.
class ContractDialog : public QDialog {
    Q_OBJECT
public:
    ContractDialog(db::Database& db, CurrentFarm& farm, std::int64_t contractId, QWidget* parent = nullptr);

    std::int64_t contractId() const { return m_contract.id; }
    std::int64_t lineContractId() const { return m_contract.id != 0 ? m_contract.id : m_temporaryId; }
    DataGrid* lineGrid() const { return m_lineGrid; }

    void addLine();
    void deleteCurrentLine();
    // "Zapisz i zamknij"
    void saveAndClose();
    bool saveContract();

    void done(int result) override;

private:
    void reloadLines();
    bool commitLineValue(int row, const QString& field, const QVariant& value);
    contracts::Contract contractFromFields() const;

    db::Database& m_db;
    CurrentFarm& m_farm;
    contracts::Contract m_contract;
    std::int64_t m_temporaryId = 0;
    std::vector<fertilizers::FertilizerChoice> m_choices;
    bool m_closed = false;

    QLineEdit* m_numberEdit;
    QLineEdit* m_dateEdit;
    QLabel* m_sellerNameLabel;
    QLabel* m_sellerAddressLabel;
    QLineEdit* m_sellerIdentEdit;
    QLineEdit* m_buyerNameEdit;
    QLineEdit* m_buyerAddressEdit;
    QLineEdit* m_buyerIdentEdit;
    QLineEdit* m_waySaleEdit;
    DataGrid* m_lineGrid;
    QPushButton* m_saveButton;
    QPushButton* m_savePrintButton;
};

} // namespace azotrix::ui
