#pragma once

// Balances of the farm's fertilizers: how much the doses on all parcels use, how much leaves under
// contracts, what remains and the percentage used.
//
// These procedures issue their statements on `db` without opening a transaction of their own;
// commands run them through a plan::Recalculation, which also decides when the list-wide updates run. idInfo/idYear are the farm (t_info.id) and economic
// year (t_year.id) whose lists are balanced. Every function throws azotrix::Error on a failing
// statement.

#include "db/Database.h"

#include <cstdint>

namespace azotrix::plan {

// Balance of the natural fertilizer with kind code `idNatural` (t_list_natural.id, part of
// recalc_nn): col_inv = sum over its doses on the farm's parcels of round(t/ha x pow_h, 2), col_p =
// sum of the farm's contract lines for it, saldo. Reads no saldo column of the list, so the list-wide
// update below may run once after many balances.
void computeNaturalBalance(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t idNatural);

// update_saldo_nn: saldo = round(col_natural - col_inv - col_p, 2) and Proc_saldo = round((col_inv +
// col_p) / col_natural x 100, 1) for every natural fertilizer of the farm and year (no percentage,
// NULL, when col_natural is 0).
void updateNaturalSaldo(db::Database& db, std::int64_t idInfo, std::int64_t idYear);

// Balance of the mineral fertilizer `idMineral` (t_list_mineral_nitr_fert.id, part of recalc_nm):
// col_inv = sum over its doses of round(kg/ha x pow_h, 2), saldo. Doses count only while the farm's
// selected economic year (t_info.id_year) is the fertilizer's year, as in the register screens.
void computeMineralBalance(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t idMineral);

// update_saldo_nm: saldo = round(col - col_inv, 2), Proc_saldo = round(col_inv / col x 100, 1) for
// every mineral fertilizer of the farm and year.
void updateMineralSaldo(db::Database& db, std::int64_t idInfo, std::int64_t idYear);

// Colour of a balance cell in the fertilizer list grids.
enum class BalanceColour { Normal, Red, Green };
// `saldo` below 0 is red, otherwise normal.
BalanceColour saldoColour(const db::Value& saldo);
// `Proc_saldo` below 95 (empty counts as 0) or above 105 red, 95..105 inclusive green.
BalanceColour procSaldoColour(const db::Value& procSaldo);

} // namespace azotrix::plan
