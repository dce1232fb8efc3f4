/*
 * Holds the operations behind the plan screens: parcels, natural and mineral doses, and the farm's
 * mineral fertilizers, plus the date helpers the dose forms use. Each write opens a
 * db::Transaction, stores rows through the plan queries, runs the matching recalculations and
 * commits last, so commit is reached only if every step before it returns. The recalculation
 * wrappers call the plan rules only when plan/Requirements.h is available. Otherwise they do
 * nothing and return empty results. Dates are shown and stored as dd.MM.yyyy.
 */
#include "ui/plan/PlanActions.h"

#include "db/Error.h"
#include "plan/PlanScreenQueries.h"

#if __has_include("plan/Requirements.h")
#include "plan/Balances.h"
#include "plan/Requirements.h"
// Defined only when the rules header exists. Without it, no recalculation runs and
// recalcAllParcels returns 0.
#define AZOTRIX_PLAN_RULES 1
#endif

#include <set>

namespace azotrix::ui::plan {

namespace qp = azotrix::plan;

namespace {

// The parcel recalculation after a change of the parcel or its doses; the text of what failed.
std::string recalcParcel(db::Database& db, std::int64_t parcelId)
{
#ifdef AZOTRIX_PLAN_RULES
    // An empty string means success; callers put this text into SaveOutcome::warning.
    const auto report = qp::recalc_dz(db, parcelId);
    return report.ok() ? std::string() : report.text();
#else
    (void)db;
    (void)parcelId;
    return {};
#endif
}

void recalcNatural(db::Database& db, FarmYear fy, std::int64_t id)
{
#ifdef AZOTRIX_PLAN_RULES
    qp::recalc_nn(db, fy.farmId, fy.yearId, id);
#else
    (void)db, (void)fy, (void)id;
#endif
}

void recalcMineral(db::Database& db, FarmYear fy, std::int64_t id)
{
#ifdef AZOTRIX_PLAN_RULES
    qp::recalc_nm(db, fy.farmId, fy.yearId, id);
#else
    (void)db, (void)fy, (void)id;
#endif
}

void recalcAllBalances(db::Database& db, FarmYear fy)
{
#ifdef AZOTRIX_PLAN_RULES
    qp::recalc_saldo_all(db, fy.farmId, fy.yearId);
#else
    (void)db, (void)fy;
#endif
}

void checkPeriod(db::Database& db, FarmYear fy, const DoseInput& input, const char* kindText)
{
    // A missing year label becomes 0, and periods are then built from that value.
    const int year = qp::economicYearLabel(db, fy.yearId).value_or(0);
    // Only terms 1 and 2 have a period; any other term stops the save with the choose-a-term
    // message.
    const auto period = termPeriod(year, input.idTerm);
    if (!period)
        throw Error::rule("Wybierz termin nawożenia");
    // A date lies in the period when start <= date < end + 1 day.
    if (!input.date.isValid() || input.date < period->first || input.date >= period->second.addDays(1))
        throw Error::rule("Wybrana data nie mieści się w okresie od " + shortDate(period->first).toStdString()
                          + " do " + shortDate(period->second).toStdString() + kindText);
}

qp::DoseValues doseValues(const DoseInput& input)
{
    qp::DoseValues v;
    v.idTerm = input.idTerm;
    v.idFertilizer = input.idFertilizer;
    v.quantity = input.quantity;
    // The date is stored as dd.MM.yyyy text; fullDate and actualDate are passed through unchanged.
    v.date = shortDate(input.date).toStdString();
    v.fullDate = input.fullDate;
    v.actualDate = input.actualDate;
    return v;
}

qp::MineralFertilizerValues mineralValues(const MineralFertilizerInput& input)
{
    qp::MineralFertilizerValues v;
    v.name = input.name;
    v.n = input.n;
    v.k2o = input.k2o;
    v.mg = input.mg;
    v.p2o5 = input.p2o5;
    v.cao = input.cao;
    v.quantity = input.quantity;
    v.price = input.price;
    v.dateBought = input.dateBought;
    v.seller = input.seller;
    return v;
}

} // namespace

QString shortDate(const QDate& date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

QDate parseShortDate(const QString& text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
}

// Term 1 runs from 1 July to 30 November of the year before the label; term 2 runs from 1 March to
// 30 June of the label year. Example: label 2024, term 1 gives 01.07.2023 to 30.11.2023.
std::optional<std::pair<QDate, QDate>> termPeriod(int yearLabel, std::int64_t idTerm)
{
    if (idTerm == 1)
        return std::make_pair(QDate(yearLabel - 1, 7, 1), QDate(yearLabel - 1, 11, 30));
    if (idTerm == 2)
        return std::make_pair(QDate(yearLabel, 3, 1), QDate(yearLabel, 6, 30));
    return std::nullopt;
}

// Spans both terms: from 1 July of the previous year to 30 June of the label year.
std::pair<QDate, QDate> pickerRange(int yearLabel)
{
    return {QDate(yearLabel - 1, 7, 1), QDate(yearLabel, 6, 30)};
}

SaveOutcome saveParcel(db::Database& db, FarmYear fy, std::int64_t parcelId, const ParcelInput& input)
{
    // Checked before any database work; equal areas are allowed.
    if (input.powH > input.powHReal)
        throw Error::rule("Powierzchnia, na której zastosowano nawóz nie może być większa powierzchnia samej "
                          "działki!!!");
    qp::ParcelValues v;
    v.rolDz = input.rolDz;
    v.nomDz = input.nomDz;
    v.powHReal = input.powHReal;
    v.powH = input.powH;
    v.idUprawa = input.idUprawa;
    v.plonT = input.plonT;
    v.idTypePlant = input.idTypePlant;
    v.idKatGleby = input.idKatGleby;
    v.idZP2O5 = input.idZP2O5;
    v.idZK2O = input.idZK2O;
    v.idZMg = input.idZMg;
    v.idZPh = input.idZPh;
    v.idRodPrzed = input.idRodPrzed;
    v.idObPrzed = input.idObPrzed;
    v.colTnPrzed = input.colTnPrzed;
    db::Transaction tx(db);
    SaveOutcome out;
    out.id = qp::storeParcelRow(db, fy.farmId, fy.yearId, parcelId, v);
    // A recalculation failure is returned as a warning, not thrown, so the stored parcel is still
    // committed.
    out.warning = recalcParcel(db, out.id);
    tx.commit();
    return out;
}

void deleteParcel(db::Database& db, FarmYear fy, std::int64_t parcelId)
{
    db::Transaction tx(db);
    qp::deleteParcelRows(db, parcelId);
    // After a removal, balances are recalculated for the whole farm and year, not for the one
    // parcel.
    recalcAllBalances(db, fy);
    tx.commit();
}

void deleteAllParcels(db::Database& db, FarmYear fy)
{
    db::Transaction tx(db);
    for (const db::Row& row : qp::listParcels(db, fy.farmId, fy.yearId))
        qp::deleteParcelRows(db, row.integer("id"));
    recalcAllBalances(db, fy);
    tx.commit();
}

CopyResult copyParcelsFromPreviousYear(db::Database& db, FarmYear fy)
{
    // The existing-parcels check comes first, so a year that has parcels reports AlreadyHasParcels
    // even when there is no previous year.
    if (!qp::listParcels(db, fy.farmId, fy.yearId).empty())
        return CopyResult::AlreadyHasParcels;
    const auto previous = qp::previousYearId(db, fy.yearId);
    if (!previous)
        return CopyResult::NoPreviousYear;
    db::Transaction tx(db);
    qp::copyParcelRows(db, fy.farmId, *previous, fy.yearId);
    tx.commit();
    return CopyResult::Copied;
}

std::vector<std::pair<std::string, double>> sowingSummary(db::Database& db, FarmYear fy)
{
    return qp::sowingSummaryRows(db, fy.farmId, fy.yearId);
}

int recalcAllParcels(db::Database& db, FarmYear fy)
{
#ifdef AZOTRIX_PLAN_RULES
    const auto report = qp::recalc_all_rn(db, fy.farmId, fy.yearId);
    // Returns the number of problems found, or 0 when the rules are not built in.
    return static_cast<int>(report.problems.size());
#else
    (void)db, (void)fy;
    return 0;
#endif
}

bool parcelReadyForDoses(db::Database& db, std::int64_t parcelId) { return qp::parcelHasCropAndYield(db, parcelId); }

SaveOutcome saveNaturalDose(db::Database& db, FarmYear fy, std::int64_t parcelId, std::int64_t doseId,
                            const DoseInput& input)
{
    checkPeriod(db, fy, input, " stosowania nawozów naturalnych");
    db::Transaction tx(db);
    std::int64_t oldFertilizer = 0;
    // The old fertilizer is read before the store so that both fertilizers can be recalculated.
    // Example: a dose moved from fertilizer 4 to 7 recalculates 7, then 4. A new dose (doseId 0)
    // recalculates only its own fertilizer.
    if (doseId > 0)
        if (auto old = qp::naturalDoseById(db, doseId))
            oldFertilizer = old->integer("id_naw_natural");
    SaveOutcome out;
    out.id = qp::storeNaturalDoseRow(db, parcelId, doseId, doseValues(input));
    out.warning = recalcParcel(db, parcelId);
    recalcNatural(db, fy, input.idFertilizer);
    if (oldFertilizer != 0 && oldFertilizer != input.idFertilizer)
        recalcNatural(db, fy, oldFertilizer);
    tx.commit();
    return out;
}

SaveOutcome saveMineralDose(db::Database& db, FarmYear fy, std::int64_t parcelId, std::int64_t doseId,
                            const DoseInput& input)
{
    checkPeriod(db, fy, input, " stosowania nawozów mineralnych");
    db::Transaction tx(db);
    std::int64_t oldFertilizer = 0;
    if (doseId > 0)
        if (auto old = qp::mineralDoseById(db, doseId))
            oldFertilizer = old->integer("id_naw_mineral");
    SaveOutcome out;
    out.id = qp::storeMineralDoseRow(db, parcelId, doseId, doseValues(input));
    out.warning = recalcParcel(db, parcelId);
    recalcMineral(db, fy, input.idFertilizer);
    if (oldFertilizer != 0 && oldFertilizer != input.idFertilizer)
        recalcMineral(db, fy, oldFertilizer);
    tx.commit();
    return out;
}

void deleteNaturalDose(db::Database& db, FarmYear fy, std::int64_t doseId)
{
    db::Transaction tx(db);
    const auto [parcel, fertilizer] = qp::deleteNaturalDoseRow(db, doseId);
    // When the returned parcel is not positive, no recalculation runs. The parcel recalculation's
    // warning is dropped here.
    if (parcel > 0) {
        recalcParcel(db, parcel);
        recalcNatural(db, fy, fertilizer);
    }
    tx.commit();
}

void deleteMineralDose(db::Database& db, FarmYear fy, std::int64_t doseId)
{
    db::Transaction tx(db);
    // Same pattern as deleteNaturalDose, using the mineral recalculation.
    const auto [parcel, fertilizer] = qp::deleteMineralDoseRow(db, doseId);
    if (parcel > 0) {
        recalcParcel(db, parcel);
        recalcMineral(db, fy, fertilizer);
    }
    tx.commit();
}

SaveOutcome saveMineralFertilizer(db::Database& db, FarmYear fy, std::int64_t id, const MineralFertilizerInput& input)
{
    db::Transaction tx(db);
    SaveOutcome out;
    out.id = qp::storeMineralFertilizerRow(db, fy.farmId, fy.yearId, id, mineralValues(input));
    // Uses the stored id, so a new fertilizer (id 0) is recalculated under its new id. The warning
    // stays empty.
    recalcMineral(db, fy, out.id);
    tx.commit();
    return out;
}

bool mineralCatalogueHasName(db::Database& db, const std::string& name) { return qp::mineralCatalogueHasName(db, name); }

void addMineralToCatalogue(db::Database& db, const MineralFertilizerInput& input)
{
    // Inserts without a transaction and without checking for an existing name.
    qp::insertMineralCatalogueRow(db, mineralValues(input));
}

void deleteMineralFertilizer(db::Database& db, FarmYear fy, std::int64_t id)
{
    (void)fy;
    // A fertilizer still in use stops the delete with a rule error before any row is removed.
    if (qp::mineralFertilizerInUse(db, id))
        throw Error::rule("Usuwanie jest zabronione, ponieważ część tego nawozu jest rozprowadzana!");
    qp::deleteMineralFertilizerRow(db, id);
}

} // namespace azotrix::ui::plan
