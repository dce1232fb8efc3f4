#pragma once

// Read-only queries behind the plan, register and fertilizer-list screens: the rows a grid shows
// (with their looked-up display names), the choice lists of the forms and a few small facts the
// forms need (economic-year label, crop and yield of a parcel). Every function takes the farm and
// year explicitly; none of them writes.

#include "db/Database.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace azotrix::plan {

// One entry of a choice list (combo boxes of the forms).
struct Choice {
    std::int64_t id = 0;
    std::string name;
    double extra = 0;        // saldo for fertilizer choices, 0 otherwise
    std::int64_t group = 0;  // id_group_ob_przed for natural fertilizers, 0 otherwise
};

// Sort request of the plan grid: a column of t_plan_nawozovy and a direction.
struct ParcelOrder {
    std::string column; // empty: the default order
    bool descending = false;
};

// Parcels of the farm and year with the computed columns and these display columns:
// uprawa, rodz_rosliny, kat_gleby, Zaw_P2O5, Zaw_K2O, Zaw_Mg, Kwas_pH, rod_przed, ob_przed.
// `order` is applied within the farm and year when it names a stored column of t_plan_nawozovy;
// a looked-up or unknown column gives the default order (by id). `appliedOrder`, when given,
// receives whether the requested order was used.
db::Rows listParcels(db::Database& db, std::int64_t farmId, std::int64_t yearId,
                     const ParcelOrder& order = {}, bool* appliedOrder = nullptr);

// True when `column` is a stored column of t_plan_nawozovy by which the plan grid can be ordered.
bool isSortableParcelColumn(const std::string& column);

// One parcel with the same columns as listParcels, or nothing.
std::optional<db::Row> parcelById(db::Database& db, std::int64_t parcelId);

// Natural doses of a parcel: id, id_plan_nawozovy, data_add_natural, id_term, name_term,
// id_naw_natural, naw_natural (name), col_naw_natur_tn, chk_full_data, chk_fact_data.
db::Rows listNaturalDoses(db::Database& db, std::int64_t parcelId);
// Mineral doses of a parcel: id, id_plan_nawozovy, data_add_mineral, id_term, name_term,
// id_naw_mineral, naw_mineral (name), col_naw_mineral_tn_ga, col_naw_mineral_tn_pow,
// chk_full_data, chk_fact_data.
db::Rows listMineralDoses(db::Database& db, std::int64_t parcelId);
std::optional<db::Row> naturalDoseById(db::Database& db, std::int64_t doseId);
std::optional<db::Row> mineralDoseById(db::Database& db, std::int64_t doseId);

// The farm's mineral fertilizers (every column of t_list_mineral_nitr_fert), by id.
db::Rows listMineralFertilizers(db::Database& db, std::int64_t farmId, std::int64_t yearId);
std::optional<db::Row> mineralFertilizerById(db::Database& db, std::int64_t id);
// The farm's natural fertilizers (every column of t_list_natural plus group_ob_przed name), by id.
db::Rows listNaturalFertilizers(db::Database& db, std::int64_t farmId, std::int64_t yearId);

// Choice lists of the parcel form.
std::vector<Choice> cropChoices(db::Database& db);          // by crop group, then name
std::vector<Choice> plantTypeChoices(db::Database& db);
std::vector<Choice> soilCategoryChoices(db::Database& db);
std::vector<Choice> contentClassChoices(db::Database& db);
std::vector<Choice> acidityChoices(db::Database& db);
std::vector<Choice> previousCropChoices(db::Database& db);
// The farm's natural fertilizers; manureOnly keeps the rows with id_group_ob_przed = 3.
std::vector<Choice> naturalFertilizerChoices(db::Database& db, std::int64_t farmId, std::int64_t yearId,
                                             bool manureOnly = false);
std::vector<Choice> mineralFertilizerChoices(db::Database& db, std::int64_t farmId, std::int64_t yearId);
std::vector<Choice> termChoices(db::Database& db);
// Mineral catalogue t_list_mineral_sprav by name, and one row of it.
std::vector<Choice> mineralCatalogueChoices(db::Database& db);
std::optional<db::Row> mineralCatalogueRow(db::Database& db, std::int64_t id);

// The label Y (year in which the economic year ends) of a t_year row; nothing when unknown.
std::optional<int> economicYearLabel(db::Database& db, std::int64_t yearId);

} // namespace azotrix::plan

// ---------------------------------------------------------------------------------------------
// Plain row writes the plan screens need. They store what a form collected and nothing more: the
// recalculations and balances that follow are the caller's (see Requirements.h, Balances.h).
namespace azotrix::plan {

struct ParcelValues {
    std::string rolDz;
    std::string nomDz;
    double powHReal = 0;
    double powH = 0;
    std::int64_t idUprawa = 0;
    double plonT = 0;
    std::int64_t idTypePlant = 0;
    std::int64_t idKatGleby = 0;
    std::int64_t idZP2O5 = 0;
    std::int64_t idZK2O = 0;
    std::int64_t idZMg = 0;
    std::int64_t idZPh = 0;
    std::optional<std::int64_t> idRodPrzed;
    std::optional<std::int64_t> idObPrzed;
    std::optional<double> colTnPrzed;
};

// Inserts (parcelId 0) or updates the parcel's user columns; returns its id.
std::int64_t storeParcelRow(db::Database& db, std::int64_t farmId, std::int64_t yearId, std::int64_t parcelId,
                            const ParcelValues& values);
// The parcel row and its dose rows.
void deleteParcelRows(db::Database& db, std::int64_t parcelId);

// True when the parcel has a crop (id_uprawa not 0 or empty) and a planned yield above 0.
bool parcelHasCropAndYield(db::Database& db, std::int64_t parcelId);

// Sums of the fertilized area per crop name (empty name: no crop), in the order SQLite groups them.
std::vector<std::pair<std::string, double>> sowingSummaryRows(db::Database& db, std::int64_t farmId,
                                                              std::int64_t yearId);

struct DoseValues {
    std::int64_t idTerm = 0;
    std::int64_t idFertilizer = 0;
    double quantity = 0;
    std::string date; // dd.mm.yyyy
    bool fullDate = false;
    bool actualDate = false;
};
// Inserts (doseId 0) or updates a dose of the parcel; returns its id. The mineral dose also gets
// col_naw_mineral_tn_pow = round(pow_h x kg/ha + 0.0001, 1) with the parcel's current area.
std::int64_t storeNaturalDoseRow(db::Database& db, std::int64_t parcelId, std::int64_t doseId, const DoseValues& v);
std::int64_t storeMineralDoseRow(db::Database& db, std::int64_t parcelId, std::int64_t doseId, const DoseValues& v);
// Deletes a dose; returns its parcel and fertilizer ids (0, 0 when there was no such dose).
std::pair<std::int64_t, std::int64_t> deleteNaturalDoseRow(db::Database& db, std::int64_t doseId);
std::pair<std::int64_t, std::int64_t> deleteMineralDoseRow(db::Database& db, std::int64_t doseId);
// Fertilizer ids a parcel's doses use (for the balances after the parcel is deleted).
std::vector<std::int64_t> naturalFertilizersOfParcel(db::Database& db, std::int64_t parcelId);
std::vector<std::int64_t> mineralFertilizersOfParcel(db::Database& db, std::int64_t parcelId);

struct MineralFertilizerValues {
    std::string name;
    std::optional<double> n, k2o, mg, p2o5, cao;
    double quantity = 0;
    std::optional<double> price;
    std::string dateBought;
    std::string seller;
};
// Inserts (id 0: saldo = quantity, col_inv = 0) or updates a mineral fertilizer of the farm; returns its id.
std::int64_t storeMineralFertilizerRow(db::Database& db, std::int64_t farmId, std::int64_t yearId, std::int64_t id,
                                       const MineralFertilizerValues& v);
bool mineralCatalogueHasName(db::Database& db, const std::string& name);
// Adds the fertilizer's name and contents to t_list_mineral_sprav (empty contents stored as 0).
void insertMineralCatalogueRow(db::Database& db, const MineralFertilizerValues& v);
// True when a dose of the farm's current-year plan uses the mineral fertilizer.
bool mineralFertilizerInUse(db::Database& db, std::int64_t id);
void deleteMineralFertilizerRow(db::Database& db, std::int64_t id);

// The t_year row whose label is one less than that of `yearId`.
std::optional<std::int64_t> previousYearId(db::Database& db, std::int64_t yearId);
// Copies the parcels of the farm in `fromYearId` into `toYearId`: marking, numbers, areas, soil, crop,
// yield and uprawa_file; no previous crop, doses or computed values.
void copyParcelRows(db::Database& db, std::int64_t farmId, std::int64_t fromYearId, std::int64_t toYearId);

} // namespace azotrix::plan

