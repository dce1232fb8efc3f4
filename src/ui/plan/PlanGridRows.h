#pragma once

// Conversions between the plan logic's values and what the plan screens show: grid rows of
// parcels, doses and fertilizers, dates, and numbers typed in fields.

#include "plan/Doses.h"
#include "fertilizers/MineralFertilizers.h"
#include "plan/Parcels.h"
#include "plan/Register.h"
#include "ui/grid/GridModel.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace azotrix::ui::plan {

// The farm and economic year a screen works on.
struct FarmYear {
    std::int64_t farmId = 0;
    std::int64_t yearId = 0;
};

QVariant toVariant(const std::optional<double>& value);
QVariant toVariant(const std::optional<std::int64_t>& value);

QDate toQDate(const azotrix::plan::Date& date);
azotrix::plan::Date toDate(const QDate& date);

// Parcel row: the parcel's columns under their column names, the looked-up names (uprawa,
// rodz_rosliny, kat_gleby, Zaw_P2O5, Zaw_K2O, Zaw_Mg, Kwas_pH, rod_przed, ob_przed), the computed
// columns. Register rows add "mark_<field>" = true for the marked cells.
GridRow parcelGridRow(const azotrix::plan::ParcelRow& row);
GridRow registerGridRow(const azotrix::plan::RegisterRow& row);
GridRow naturalDoseGridRow(const azotrix::plan::NaturalDose& dose);
GridRow mineralDoseGridRow(const azotrix::plan::MineralDose& dose);
GridRow mineralFertilizerGridRow(const azotrix::fertilizers::MineralFertilizer& fertilizer);

// Colours of the balance cells of both fertilizer list grids (fields `saldo` and `Proc_saldo`):
// red / green, bold, as the balance rules say. Other fields get the default look.
CellStyle balanceCellStyle(const QString& field, const GridRow& row);

// Number typed in a field, comma or point; nothing for empty or malformed text.
std::optional<double> fieldNumber(const QString& text);
// A number in the user's form (shortest decimal, the locale's decimal separator); empty for none.
QString numberText(const std::optional<double>& value);

// The message for a field text that is not a number.
QString notANumberMessage(const QString& text);

} // namespace azotrix::ui::plan
