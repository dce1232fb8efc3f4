#pragma once

// The plan screens' one door to the plan rules: every write a screen makes goes through here, so
// the widgets hold no knowledge of which logic function does what. All functions throw
// azotrix::Error with the user's message when a rule refuses.

#include "db/Database.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace azotrix::ui::plan {

struct FarmYear {
    std::int64_t farmId = 0;
    std::int64_t yearId = 0;
};

// What the parcel form edits.
struct ParcelInput {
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

// Result of a save that stores a row and then recalculates: the row's id, and the message of a
// recalculation that failed after the row was stored (empty when all went well).
struct SaveOutcome {
    std::int64_t id = 0;
    std::string warning;
};

// Stores a new (parcelId 0) or existing parcel and recalculates it. Throws (nothing stored) when
// the fertilized area is larger than the parcel area.
SaveOutcome saveParcel(db::Database& db, FarmYear fy, std::int64_t parcelId, const ParcelInput& input);
void deleteParcel(db::Database& db, FarmYear fy, std::int64_t parcelId);
void deleteAllParcels(db::Database& db, FarmYear fy);

enum class CopyResult { Copied, AlreadyHasParcels, NoPreviousYear };
CopyResult copyParcelsFromPreviousYear(db::Database& db, FarmYear fy);

// Lines of "Wyniki siewu": crop name (empty = none) and summed fertilized area.
std::vector<std::pair<std::string, double>> sowingSummary(db::Database& db, FarmYear fy);

// "Przelicz wszystkie działki": returns the number of steps that failed.
int recalcAllParcels(db::Database& db, FarmYear fy);

// True when the parcel has a crop and a planned yield above 0 (doses may be added).
bool parcelReadyForDoses(db::Database& db, std::int64_t parcelId);

struct DoseInput {
    std::int64_t idTerm = 0;
    std::int64_t idFertilizer = 0;
    double quantity = 0;
    QDate date;
    bool fullDate = false;
    bool actualDate = false;
};

// The period of a term in the economic year labelled `yearLabel` (inclusive dates); nothing for
// an unknown term.
std::optional<std::pair<QDate, QDate>> termPeriod(int yearLabel, std::int64_t idTerm);
// First and last date the dose forms' date pickers accept.
std::pair<QDate, QDate> pickerRange(int yearLabel);

// Store a dose (doseId 0 = new) after the period check (throws the period message, nothing
// stored), then recalculate the parcel and the fertilizer's balance.
SaveOutcome saveNaturalDose(db::Database& db, FarmYear fy, std::int64_t parcelId, std::int64_t doseId,
                             const DoseInput& input);
SaveOutcome saveMineralDose(db::Database& db, FarmYear fy, std::int64_t parcelId, std::int64_t doseId,
                             const DoseInput& input);
void deleteNaturalDose(db::Database& db, FarmYear fy, std::int64_t doseId);
void deleteMineralDose(db::Database& db, FarmYear fy, std::int64_t doseId);

struct MineralFertilizerInput {
    std::string name;
    std::optional<double> n, k2o, mg, p2o5, cao;
    double quantity = 0;
    std::optional<double> price;
    std::string dateBought;
    std::string seller;
};

// Stores a mineral fertilizer (id 0 = new) and recalculates its balance; returns its id.
SaveOutcome saveMineralFertilizer(db::Database& db, FarmYear fy, std::int64_t id,
                                   const MineralFertilizerInput& input);
// True when the mineral catalogue has a fertilizer of that name.
bool mineralCatalogueHasName(db::Database& db, const std::string& name);
void addMineralToCatalogue(db::Database& db, const MineralFertilizerInput& input);
// Refused with "Usuwanie jest zabronione, ponieważ część tego nawozu jest rozprowadzana!" when used.
void deleteMineralFertilizer(db::Database& db, FarmYear fy, std::int64_t id);

QString shortDate(const QDate& date);       // dd.MM.yyyy
QDate parseShortDate(const QString& text);  // invalid when not a date

} // namespace azotrix::ui::plan
