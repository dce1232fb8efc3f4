#pragma once

// Shared data of the plan screen tests: a catalogue database with one farm, its parcels, fertilizers
// and doses, entered through the same row functions the screens use.

#include "plan/Doses.h"
#include "plan/Parcels.h"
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
        // An empty farm working on the economic year 2025 (July 2024 .. June 2025).
        year = db::toInteger(db->scalar("select id from t_year where year = '2025'"));
        db->exec("insert into t_info (code_firm, name_firm, id_year) values ('111', 'Gospodarstwo testowe', ?1)",
                 {year});
        farm = db->lastInsertId();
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
        plan::Parcel p = plan::newParcel(farm, year);
        p.rol_dz = rolDz;
        p.nom_dz = "12/" + rolDz;
        p.pow_h_real = powHReal;
        p.pow_h = powH;
        if (withCrop) {
            p.id_uprawa = firstId("t_culture", "uprawa like 'Pszenica%'");
            if (*p.id_uprawa == 0)
                p.id_uprawa = firstId("t_culture");
        }
        p.plon_t = plon;
        p.id_type_plant = firstId("t_type_plant");
        p.id_kat_gleby = 2;
        p.id_z_P2O5 = firstId("t_content_comp");
        p.id_z_K2O = firstId("t_content_comp");
        p.id_z_Mg = firstId("t_content_comp");
        p.id_z_pH = firstId("t_type_acidity");
        return plan::saveParcel(*db, p).id;
    }

    // A mineral dose of `kgPerHa` in spring (1 April of the demo year).
    std::int64_t addMineralDose(std::int64_t parcel, std::int64_t fertilizer, double kgPerHa)
    {
        plan::MineralDose d;
        d.id_plan_nawozovy = parcel;
        d.id_term = plan::kTermSpring;
        d.id_naw_mineral = fertilizer;
        d.col_naw_mineral_tn_ga = kgPerHa;
        d.date = plan::Date{std::chrono::year(2025), std::chrono::April, std::chrono::day(1)};
        return plan::saveMineralDose(*db, d).id;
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
