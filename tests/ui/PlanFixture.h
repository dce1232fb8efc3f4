#pragma once

// Shared data of the plan screen tests: a catalogue database with one farm, its parcels, fertilizers
// and doses, entered through the same row functions the screens use.

#include "db/DemoFarm.h"
#include "plan/PlanScreenQueries.h"
#include "support/TestDatabase.h"
#include "ui/CurrentFarm.h"

#include <memory>
#include <string>

namespace azotrix::test {

struct PlanFixture {
    std::unique_ptr<db::Database> db = catalogueDatabase();
    std::int64_t farm = 0;
    std::int64_t year = 0;
    ui::CurrentFarm current;

    PlanFixture()
    {
        farm = db::insertDemoFarm(*db);
        year = db::demoYearId(*db);
        farms::FarmContext context;
        context.idClient = farm;
        context.idYearClient = year;
        current.setContext(context, true);
    }

    std::int64_t firstId(const std::string& table, const std::string& where = "1 = 1")
    {
        return db::toInteger(db->scalar("select min(id) from " + table + " where " + where));
    }

    // A parcel with every required field; idUprawa 0 or plon 0 leave the crop or yield out.
    std::int64_t addParcel(const std::string& rolDz, double powHReal, double powH, bool withCrop = true,
                           double plon = 6)
    {
        plan::ParcelValues v;
        v.rolDz = rolDz;
        v.nomDz = "12/" + rolDz;
        v.powHReal = powHReal;
        v.powH = powH;
        v.idUprawa = withCrop ? firstId("t_culture", "uprawa like 'Pszenica%'") : 0;
        if (withCrop && v.idUprawa == 0)
            v.idUprawa = firstId("t_culture");
        v.plonT = plon;
        v.idTypePlant = firstId("t_type_plant");
        v.idKatGleby = 2;
        v.idZP2O5 = firstId("t_content_comp");
        v.idZK2O = firstId("t_content_comp");
        v.idZMg = firstId("t_content_comp");
        v.idZPh = firstId("t_type_acidity");
        return plan::storeParcelRow(*db, farm, year, 0, v);
    }

    std::int64_t parcelCount()
    {
        return db::toInteger(db->scalar("select count(*) from t_plan_nawozovy where id_info = ?1", {farm}));
    }

    std::int64_t doseCount()
    {
        return db::toInteger(db->scalar("select (select count(*) from t_plan_nawozovy_natural_detail) + "
                                        "(select count(*) from t_plan_nawozovy_mineral_detail)"));
    }
};

} // namespace azotrix::test
