#pragma once

// Plan parcels (t_plan_nawozovy rows) of a farm and economic year: reading them for the plan and
// register grids, the parcel form's save, deleting, copying from the previous year, the sowing
// summary. Every command runs in one db::Transaction and throws azotrix::Error with the Polish
// message where a rule refuses.

#include "db/Database.h"
#include "plan/Recalculation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace azotrix::plan {

// The columns a user enters for a parcel (parcel form, import, bulk change). An empty optional is
// an empty field (NULL in the row).
struct Parcel {
    std::int64_t id = 0; // 0: a new parcel not yet stored
    std::int64_t id_info = 0;
    std::int64_t id_year = 0;
    std::string rol_dz;
    std::string nom_dz;
    std::optional<double> pow_h_real;
    std::optional<double> pow_h;
    std::optional<std::int64_t> id_uprawa;
    std::optional<double> plon_t;
    std::optional<std::int64_t> id_type_plant;
    std::optional<std::int64_t> id_kat_gleby;
    std::optional<std::int64_t> id_z_P2O5;
    std::optional<std::int64_t> id_z_K2O;
    std::optional<std::int64_t> id_z_Mg;
    std::optional<std::int64_t> id_z_pH;
    std::optional<std::int64_t> id_rod_przed;
    std::optional<std::int64_t> id_ob_przed;
    std::optional<double> col_tn_przed;
    std::string uprawa_file; // "Zasiew rzeczywisty", written by the import only

    bool operator==(const Parcel&) const = default;
};

// A parcel with its looked-up names and computed columns, as the plan and register grids show it.
struct ParcelRow {
    Parcel parcel;
    // Looked-up names (empty when the key has no catalogue row).
    std::string uprawa;        // t_culture.uprawa
    std::string type_plant;    // t_type_plant.name
    std::string kat_gleby;     // t_soil_category.name
    std::string Zaw_P2O5, Zaw_K2O, Zaw_Mg; // t_content_comp.name
    std::string Kwas_pH;       // t_type_acidity.name
    std::string rod_przed;     // t_quantity_n_after_legumes.name
    std::string ob_przed;      // t_list_natural.name of the farm and year
    // Computed columns; empty while never computed.
    std::optional<double> Field_1, Field_2, Field_3, Field_4, Field_5, Field_6, Field_7, Field_8;
    std::optional<double> N_bilans, P2O5_t, K2O_t, MgO_t, CaO_t;
    std::optional<double> Daw_nn_N_st, Daw_nn_N_pl, Daw_nn_N_all, Daw_nm_N_all;
    std::optional<double> N_nm_rosl, N_nn_s_rosl, N_nn_p_rosl;
    std::optional<double> rn_p_P2O5, rn_p_K2O, rn_p_Mg, rn_p_CaO;
};

// The economic year the farm has selected (t_info.id_year); nothing for an unknown farm.
std::optional<std::int64_t> selectedYear(db::Database& db, std::int64_t idInfo);

// Whether `column` orders the plan grid: a column of t_plan_nawozovy (looked-up names are not).
bool isOrderableParcelColumn(std::string_view column);

// The parcels of the farm and year. With an orderable `orderColumn` ordered by id_year, id_info,
// then that column (descending if asked), ties by id; otherwise in the default order (by id).
std::vector<ParcelRow> listParcels(db::Database& db, std::int64_t idInfo, std::int64_t idYear,
                                   std::string_view orderColumn = {}, bool descending = false);

// One parcel with its names and computed columns; nothing when it does not exist.
std::optional<ParcelRow> parcelRow(db::Database& db, std::int64_t idParcel);
std::optional<Parcel> loadParcel(db::Database& db, std::int64_t idParcel);

// Footer sums of the plan grid: pow_h_real, pow_h, col_tn_przed.
struct ParcelTotals {
    double pow_h_real = 0;
    double pow_h = 0;
    double col_tn_przed = 0;
};
ParcelTotals parcelTotals(db::Database& db, std::int64_t idInfo, std::int64_t idYear);

// add_dz_pn: a new parcel of the farm and year (not stored until save_dz_pn).
Parcel add_dz_pn(std::int64_t idInfo, std::int64_t idYear);

// The save-button rule of the parcel form: the twelve required fields are filled (rol_dz, nom_dz,
// both areas, crop, yield, plant type, soil category, pH class and the three content classes).
bool requiredFieldsFilled(const Parcel& parcel);

inline constexpr const char* kAreaTooLargeMessage =
    "Powierzchnia, na której zastosowano nawóz nie może być większa powierzchnia samej działki!!!";

struct ParcelSaveResult {
    std::int64_t id = 0;   // the stored parcel
    bool changed = false;  // false: nothing differed from the stored row, nothing was done
    RecalcReport recalc;   // problems of the parcel recalculation (stored values kept)
};

// save_dz_pn: refuses a fertilized area larger than the parcel area (Error Rule with
// kAreaTooLargeMessage; nothing stored); does nothing when the row is unchanged; otherwise stores
// the row (inserting a new one) and recalculates it. One transaction.
ParcelSaveResult save_dz_pn(db::Database& db, const Parcel& parcel);

// delete_dz_pn: the parcel, its mineral doses, its natural doses; then every balance of the farm.
void delete_dz_pn(db::Database& db, std::int64_t idInfo, std::int64_t idYear, std::int64_t idParcel);

// delete_all_dz_pn: every parcel of the farm and year with its doses; then every balance of the farm.
// Returns the number of parcels deleted.
int delete_all_dz_pn(db::Database& db, std::int64_t idInfo, std::int64_t idYear);

inline constexpr const char* kCopyRefusedMessage =
    "Ładowanie nie jest możliwe. W bieżącym roku sprawozdawczym są już wpisy.";

// copy_pn_from_prev_year: copies the parcels of the economic year labelled Y-1 (user columns only:
// no previous crop, doses or computed values). Error Rule kCopyRefusedMessage when the year
// already has parcels. Returns the number copied; 0 (silently) when year Y-1 does not exist.
int copy_pn_from_prev_year(db::Database& db, std::int64_t idInfo, std::int64_t idYear);

// sowing_summary_pn ("Wyniki siewu"): fertilized area per crop name, in the order of the grouping.
struct SowingLine {
    std::string crop; // "Nie rozmieszczone" for no crop or an empty name
    double area = 0;  // sum of pow_h
};
std::vector<SowingLine> sowing_summary_pn(db::Database& db, std::int64_t idInfo, std::int64_t idYear);
// The message text: per line crop, " - ", area in the shortest form with `decimalSeparator`,
// " (ha)", "\n\r".
std::string sowingSummaryText(const std::vector<SowingLine>& lines, char decimalSeparator = ',');

} // namespace azotrix::plan
