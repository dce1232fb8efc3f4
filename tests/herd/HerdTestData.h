#pragma once

#include "db/Database.h"
#include "support/TestDatabase.h"

#include <memory>
#include <string>

// The catalogue database with one farm, and small catalogue rows the tests write themselves so
// that every number in a test is visible in it.
namespace azotrix::test::herd {

// The catalogue database with years 2023 (id 13) and 2024 (id 14) and farm 1.
inline std::unique_ptr<db::Database> herdDatabase()
{
    auto db = catalogueDatabase();
    db->exec("delete from t_year where id in (13, 14)");
    db->exec("insert into t_year (id, year) values (13, '2023'), (14, '2024')");
    db->exec("insert into t_info (id, code_firm, name_firm, id_year, Ob_s_view) values (1, '123456789', 'Farma', 14, 0)");
    return db;
}

inline void addGroup(db::Database& db, int id, int coefRow)
{
    db.exec("insert or replace into t_group_animal (id, name, id_container_volume_coef) values (?1, ?2, ?3)",
            {id, "Grupa " + std::to_string(id), coefRow});
}

inline void addCoefRow(db::Database& db, int id, double po, double zngke, double zngce, double a = 1, double b = 1,
                       double c = 1, double d = 1, double e = 1, double f = 1)
{
    db.exec("insert or replace into t_container_volume_coef (id, coef_PO, coef_ZnGke, coef_ZnGce, coef_ZnGke_drob, "
            "A, B, C, D, E, F) values (?1, ?2, ?3, ?4, 0, ?5, ?6, ?7, ?8, ?9, ?10)",
            {id, po, zngke, zngce, a, b, c, d, e, f});
}

// A type with every housing system allowed and the given DJP coefficient.
inline void addType(db::Database& db, int id, int group, double coefDJP, double coefPlita = 1)
{
    db.exec("insert or replace into t_type_animal (id, id_group_animal, name, coef_DJP, time_p, G_c, P_c, Bz_c, So_c, "
            "war_kon, coef_plita_calc) values (?1, ?2, ?3, ?4, 12, 1, 1, 1, 1, 0, ?5)",
            {id, group, "Typ " + std::to_string(id), coefDJP, coefPlita});
}

inline void addHerd(db::Database& db, int type, double pl, double gl = 0, double bz = 0, double so = 0,
                    int farm = 1, int year = 14)
{
    db.exec("insert into t_obrot_stada (id_info, id_year, id_type_animal, pl_ob_col_sr, gl_ob_col_sr, bz_col_sr, "
            "so_col_sr) values (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
            {farm, year, type, pl, gl, bz, so});
}

} // namespace azotrix::test::herd
