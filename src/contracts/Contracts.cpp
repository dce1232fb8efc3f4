/*
 * Reads and writes contracts (t_contract) and their lines (t_contract_detail). Each write runs
 * between constructing a plan::Recalculation and calling its commit, and asks it to recompute the
 * natural-fertilizer balances the change touches. A contract being entered gets a negative
 * temporary id from newTemporaryContractId. Its lines are saved under that id, and saveContract
 * re-links them to the real id once the contract row is inserted. closeContractWindow deletes
 * whatever negative-id lines are left. A line is usually filled through fertilizerChoices and
 * applyChoice before saveLine stores it.
 */
#include "contracts/Contracts.h"

#include "db/Error.h"
#include "plan/Recalculation.h"

#include <cctype>

namespace azotrix::contracts {
namespace {

// Expects a row selected with kContractColumns; every column read here must appear in that select
// list.
Contract contractFromRow(const db::Row& row)
{
    Contract c;
    c.id = row.integer("id");
    c.idInfo = row.integer("id_info");
    c.idYear = row.integer("id_year");
    c.nomContract = row.text("nom_contract");
    c.dataContract = row.text("data_contract");
    c.identSaller = row.text("ident_saller");
    c.nameClient = row.text("name_client");
    c.adrClient = row.text("adr_client");
    c.identClient = row.text("ident_client");
    c.waySale = row.text("way_sale");
    return c;
}

// Callers append their own where clause, so the text must keep ending with the table name.
const char* const kContractColumns = "select id, id_info, id_year, nom_contract, data_contract, ident_saller, "
                                     "name_client, adr_client, ident_client, way_sale from t_contract";

// Reads the fertilizer a stored line points to before saveLine overwrites it. Gives nullopt when
// the line does not exist or its id_naw is NULL.
std::optional<std::int64_t> lineFertilizer(db::Database& db, std::int64_t lineId)
{
    auto row = db.queryRow("select id_naw from t_contract_detail where id = ?1", {lineId});
    if (!row || row->isNull("id_naw"))
        return std::nullopt;
    return row->integer("id_naw");
}

} // namespace

std::vector<Contract> listContracts(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    std::vector<Contract> result;
    for (const auto& row :
         db.query(std::string(kContractColumns) + " where id_info = ?1 and id_year = ?2 order by id", {idInfo, idYear}))
        result.push_back(contractFromRow(row));
    return result;
}

std::optional<Contract> contract(db::Database& db, std::int64_t id)
{
    if (auto row = db.queryRow(std::string(kContractColumns) + " where id = ?1", {id}))
        return contractFromRow(*row);
    return std::nullopt;
}

// The fields stay empty when t_info has no row for idInfo.
Seller seller(db::Database& db, std::int64_t idInfo)
{
    Seller s;
    if (auto row = db.queryRow("select name_firm, adress_firm from t_info where id = ?1", {idInfo})) {
        s.nameFirm = row->text("name_firm");
        s.adressFirm = row->text("adress_firm");
    }
    return s;
}

std::vector<ContractLine> contractLines(db::Database& db, std::int64_t idContract, std::int64_t idInfo,
                                        std::int64_t idYear)
{
    std::vector<ContractLine> lines;
    // The fertilizer name comes from a correlated subquery limited to the farm and year. If the
    // list holds several rows with that id, the one with the lowest id_1 wins; a fertilizer absent
    // from the list gives a NULL naw_name.
    const auto rows = db.query(
        "select d.id, d.id_contract, d.id_naw, d.col_naw, d.col_N, d.sale_data_beg, d.sale_data_end, "
        "(select l.name from t_list_natural l where l.id = d.id_naw and l.id_info = ?2 and l.id_year = ?3 "
        "order by l.id_1 limit 1) as naw_name "
        "from t_contract_detail d where d.id_contract = ?1 order by d.id",
        {idContract, idInfo, idYear});
    for (const auto& row : rows) {
        ContractLine line;
        line.id = row.integer("id");
        line.idContract = row.integer("id_contract");
        // A NULL id_naw leaves idNaw empty rather than zero, so saveLine stores NULL again and
        // recalculates nothing for it.
        if (!row.isNull("id_naw"))
            line.idNaw = row.integer("id_naw");
        line.nawName = row.text("naw_name");
        line.colNaw = row.optNum("col_naw");
        line.colN = row.optNum("col_N");
        line.saleDataBeg = row.text("sale_data_beg");
        line.saleDataEnd = row.text("sale_data_end");
        lines.push_back(std::move(line));
    }
    return lines;
}

std::int64_t newTemporaryContractId(db::Database& db)
{
    // Returns one below the lowest negative id in use: lines under -1 and -3 give -4. When no
    // negative id exists the result is -1. Gaps are never reused.
    const auto lowest = db::toInteger(db.scalar("select min(id_contract) from t_contract_detail where id_contract < 0"));
    return lowest < 0 ? lowest - 1 : -1;
}

ContractLine newLine(db::Database& db, std::int64_t idContract, std::int64_t idYear)
{
    ContractLine line;
    line.idContract = idContract;
    // The year label is trimmed of trailing white space and must then parse as a number in full.
    // "2024 " gives 01.07.2023 to 30.06.2024. "2024/25" stops after four characters, and
    // non-numeric text throws and is caught. Both leave the dates empty.
    std::string year = db::toText(db.scalar("select year from t_year where id = ?1", {idYear}));
    while (!year.empty() && std::isspace(static_cast<unsigned char>(year.back())))
        year.pop_back();
    try {
        size_t used = 0;
        const long number = std::stol(year, &used);
        if (used == year.size()) {
            line.saleDataBeg = "01.07." + std::to_string(number - 1);
            line.saleDataEnd = "30.06." + year;
        }
    } catch (const std::exception&) {
    }
    return line;
}

std::vector<FertilizerChoice> fertilizerChoices(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    std::vector<FertilizerChoice> result;
    // Only rows with a positive saldo are offered, so a fertilizer whose balance is used up cannot
    // be chosen.
    const auto rows = db.query("select id, name, saldo, col_Azot_tn from t_list_natural "
                               "where id_info = ?1 and id_year = ?2 and saldo > 0 order by id_natural_fert, id_1",
                               {idInfo, idYear});
    for (const auto& row : rows)
        result.push_back({row.integer("id"), row.text("name"), row.num("saldo"), row.optNum("col_Azot_tn")});
    return result;
}

void applyChoice(ContractLine& line, const FertilizerChoice& choice)
{
    line.idNaw = choice.id;
    line.nawName = choice.name;
    // The quantity is the whole remaining saldo of the chosen fertilizer.
    line.colNaw = choice.saldo;
    line.colN = choice.colAzotTn;
}

std::int64_t saveLine(db::Database& db, std::int64_t idInfo, std::int64_t idYear, const ContractLine& line)
{
    // Constructed before any write, so the recalculations requested below and the commit happen
    // after the line is stored.
    plan::Recalculation work(db);
    std::int64_t id = line.id;
    std::optional<std::int64_t> previous;
    // An id of 0 marks a line not yet stored; lastInsertId then gives the new row's id.
    if (id == 0) {
        db.exec("insert into t_contract_detail (id_contract, id_naw, col_naw, col_N, sale_data_beg, sale_data_end) "
                "values (?1, ?2, ?3, ?4, ?5, ?6)",
                {line.idContract, line.idNaw, line.colNaw, line.colN, line.saleDataBeg, line.saleDataEnd});
        id = db.lastInsertId();
    } else {
        // The old fertilizer is read before the update, so a line that switches fertilizer has
        // both the old and the new balance recalculated. When they are the same id, it is
        // recalculated twice.
        previous = lineFertilizer(db, id);
        db.exec("update t_contract_detail set id_contract = ?1, id_naw = ?2, col_naw = ?3, col_N = ?4, "
                "sale_data_beg = ?5, sale_data_end = ?6 where id = ?7",
                {line.idContract, line.idNaw, line.colNaw, line.colN, line.saleDataBeg, line.saleDataEnd, id});
    }
    if (line.idNaw)
        work.naturalFertilizer(idInfo, idYear, *line.idNaw);
    if (previous)
        work.naturalFertilizer(idInfo, idYear, *previous);
    work.commit();
    return id;
}

void deleteLine(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t lineId)
{
    plan::Recalculation work(db);
    // The deleted line's fertilizer is not read first, so every fertilizer of the farm and year is
    // recalculated instead.
    db.exec("delete from t_contract_detail where id = ?1", {lineId});
    work.allNaturalFertilizers(idInfo, idYear);
    work.commit();
}

std::int64_t saveContract(db::Database& db, const Contract& c, std::int64_t temporaryId)
{
    plan::Recalculation work(db);
    std::int64_t id = c.id;
    if (id == 0) {
        db.exec("insert into t_contract (id_info, id_year, nom_contract, data_contract, ident_saller, name_client, "
                "adr_client, ident_client, way_sale) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                {c.idInfo, c.idYear, c.nomContract, c.dataContract, c.identSaller, c.nameClient, c.adrClient,
                 c.identClient, c.waySale});
        id = db.lastInsertId();
        // Only a negative temporaryId re-links lines; the default 0 leaves every line as it is.
        if (temporaryId < 0)
            db.exec("update t_contract_detail set id_contract = ?1 where id_contract = ?2", {id, temporaryId});
    } else {
        // idInfo and idYear are not in the update, so a stored contract stays with the farm and
        // year it was inserted under.
        db.exec("update t_contract set nom_contract = ?1, data_contract = ?2, ident_saller = ?3, name_client = ?4, "
                "adr_client = ?5, ident_client = ?6, way_sale = ?7 where id = ?8",
                {c.nomContract, c.dataContract, c.identSaller, c.nameClient, c.adrClient, c.identClient, c.waySale,
                 id});
    }
    work.allNaturalFertilizers(c.idInfo, c.idYear);
    work.commit();
    return id;
}

void closeContractWindow(db::Database& db, std::int64_t idInfo, std::int64_t idYear)
{
    plan::Recalculation work(db);
    // The filter is only id_contract < 0, so this removes the unsaved lines of every farm and
    // year, not just the ones passed in.
    db.exec("DELETE FROM t_contract_detail WHERE id_contract < 0");
    work.allNaturalFertilizers(idInfo, idYear);
    work.commit();
}

void deleteContract(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t id)
{
    plan::Recalculation work(db);
    // The contract row and its lines go in two statements, both before the recalculation that
    // follows.
    db.exec("DELETE FROM t_contract WHERE id = ?1", {id});
    db.exec("DELETE FROM t_contract_detail WHERE id_contract = ?1", {id});
    work.allNaturalFertilizers(idInfo, idYear);
    work.commit();
}

} // namespace azotrix::contracts
