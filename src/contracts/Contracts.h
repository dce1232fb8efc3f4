#pragma once

#include "db/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Contracts under which a farm passes natural fertilizer to another holder, with their lines.
// Every change recomputes the balances of the farm's natural fertilizers (col_p and saldo).
namespace azotrix::contracts {

inline constexpr const char* kDeleteQuestion = "Czy na pewno chcesz usunąć rekord z tabeli?";

struct Contract {
    std::int64_t id = 0; // 0 while the contract is not stored
    std::int64_t idInfo = 0;
    std::int64_t idYear = 0;
    std::string nomContract;
    std::string dataContract;
    std::string identSaller;
    std::string nameClient;
    std::string adrClient;
    std::string identClient;
    std::string waySale;
};

struct ContractLine {
    std::int64_t id = 0; // 0 for a line not stored yet
    std::int64_t idContract = 0; // negative: the temporary id of a contract not stored yet
    std::optional<std::int64_t> idNaw;
    std::string nawName; // looked up in the farm's natural list
    std::optional<double> colNaw;
    std::optional<double> colN;
    std::string saleDataBeg;
    std::string saleDataEnd;
};

// The seller is the farm itself: its name and address from t_info.
struct Seller {
    std::string nameFirm;
    std::string adressFirm;
};

// A natural fertilizer offered for a line: the farm's entries with a positive balance.
struct FertilizerChoice {
    std::int64_t id = 0;
    std::string name;
    double saldo = 0;
    std::optional<double> colAzotTn;
};

std::vector<Contract> listContracts(db::Database& db, std::int64_t idInfo, std::int64_t idYear);
std::optional<Contract> contract(db::Database& db, std::int64_t id);
Seller seller(db::Database& db, std::int64_t idInfo);

// Lines of contract `idContract` (a real or temporary id), in entry order. Fertilizer names are
// looked up in the natural list of the farm and year.
std::vector<ContractLine> contractLines(db::Database& db, std::int64_t idContract, std::int64_t idInfo,
                                        std::int64_t idYear);

// A free temporary id for the lines of a contract that is being entered: -1, -2, ...
std::int64_t newTemporaryContractId(db::Database& db);

// A new line with its default delivery period 01.07.(Y-1) to 30.06.Y, Y the label of the
// economic year `idYear`; empty dates when the year has no numeric label.
ContractLine newLine(db::Database& db, std::int64_t idContract, std::int64_t idYear);

// Fertilizers with saldo > 0 of the farm and year, in list order.
std::vector<FertilizerChoice> fertilizerChoices(db::Database& db, std::int64_t idInfo, std::int64_t idYear);

// Fills a line from a chosen fertilizer: its id, the whole remaining balance as the quantity and
// its nitrogen content.
void applyChoice(ContractLine& line, const FertilizerChoice& choice);

// Stores a line (insert when id is 0, update otherwise) and recalculates the balance of its
// fertilizer (and of the fertilizer it had before). Returns the line's id.
std::int64_t saveLine(db::Database& db, std::int64_t idInfo, std::int64_t idYear, const ContractLine& line);

// Deletes line `lineId` and recalculates every natural fertilizer of the farm and year.
void deleteLine(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t lineId);

// Stores a contract. A new one (id 0) is inserted and the lines carrying `temporaryId` are
// re-linked to it. Then every natural fertilizer is recalculated. Returns the contract's id.
std::int64_t saveContract(db::Database& db, const Contract& contract, std::int64_t temporaryId = 0);

// The contract window closes: lines still carrying a negative contract id are deleted and every
// natural fertilizer is recalculated.
void closeContractWindow(db::Database& db, std::int64_t idInfo, std::int64_t idYear);

// Deletes a contract with its lines and recalculates every natural fertilizer.
void deleteContract(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t id);

} // namespace azotrix::contracts
