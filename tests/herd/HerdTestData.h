#pragma once

#include "db/Database.h"

#include <memory>
#include <string>

// Tables of the herd and storage calculations, created when missing, and small catalogue rows the
// tests write themselves so that every number in a test is visible in it.
namespace azotrix::test::herd {

inline void createHerdTables(db::Database& db)
{
    db.execScript(R"(
create table if not exists t_year (id integer primary key autoincrement, year text);
create table if not exists t_info (id integer primary key autoincrement, code_firm text, name_firm text,
  id_year integer, chk_visible integer default 1, Ob_s_view integer);
create table if not exists t_group_animal (id integer primary key autoincrement, name text,
  id_container_volume_coef integer, chk_pom_odch integer, od_type integer, id_term_s integer);
create table if not exists t_type_animal (id integer primary key autoincrement, id_group_animal integer, name text,
  coef_DJP real, time_p real, gl_ob_prod_sz real, gl_ob_zaw real, pl_ob_prod_sz real, pl_ob_zaw real,
  pl_ob_g_prod_sz real, pl_ob_g_zaw real, bz_gpo_sz real, bz_gpo_zaw real, So_od_prod_sz real, So_od_zaw real,
  G_c integer, P_c integer, Bz_c integer, So_c integer, war_kon real, w_og integer default 0,
  w_op integer default 0, w_opg integer default 0, w_bz integer default 0, w_so integer default 0,
  coef_plita_calc real default 1);
create table if not exists t_container_volume_coef (id integer primary key autoincrement, coef_PO real,
  coef_ZnGke real, coef_ZnGce real, coef_ZnGke_drob real, A real, B real, C real, D real, E real, F real);
create table if not exists t_obrot_stada (id integer primary key autoincrement, id_info integer, id_year integer,
  id_type_animal integer, stan_na_pocz integer, pr_z_ur integer, pr_z_przek integer, pr_z_zakup integer,
  pr_razem integer, roz_przek integer, roz_sprzed integer, roz_pad integer, roz_razem integer,
  stan_na_kon integer, przelotow real, Il_mies_grup real, stan_sr real, col_DJP real,
  gl_ob_col_sr real, pl_ob_col_sr real, bz_col_sr real, so_col_sr real,
  gl_ob_prod_og real, gl_ob_og_v_naw real, gl_ob_sr_zaw real, pl_ob_prod_og real, pl_ob_og_v_naw real,
  pl_ob_sr_zaw real, pl_ob_g_prod_og real, pl_ob_g_og_v_naw real, pl_ob_g_sr_zaw real,
  bz_prod_og real, bz_og_v_naw real, bz_sr_zaw real, so_prod_og real, so_og_v_naw real, so_sr_zaw real,
  w_og integer default 0, w_op integer default 0, w_opg integer default 0, w_bz integer default 0,
  w_so integer default 0);
create table if not exists t_plita_obornika (id integer not null primary key autoincrement,
  chk_1 integer, chk_2 integer, chk_3 integer, chk_4 integer, chk_5 integer, chk_6 integer, chk_7 integer,
  chk_8 integer, chk_9 integer, chk_10 integer, G1 real, G2 real, G3 real, H1 real, H2 real, H3 real,
  U1 real, U2 real, U3 real, W real, T_1 text, T_2 text, T_3 text, T_4 text, T_5 text,
  id_info integer, id_year integer, R_1 real, R_2 real, R_3 real, R_4 real, R_5 real,
  X1_1 real default 0.00, X1_2 real default 0.00, X1_3 real default 0.00, X1_4 real default 0.00,
  X1_5 real default 0.00, X1_6 real default 0.00, X1_7 real default 0.00, X1_8 real default 0.00,
  X1_9 real default 0.00, X1_10 real default 0.00, X1_11 real default 0.00, X1_12 real default 0.00,
  X1_13 real default 0.00, X1_14 real default 0.00, X1_15 real default 0.00,
  X_16 real default 0.0, X_17 real default 0.0, X_18 real default 0.0);
)");
}

// An in-memory database with the tables, years 2023 (id 13) and 2024 (id 14) and farm 1.
inline std::unique_ptr<db::Database> herdDatabase()
{
    auto db = db::Database::openMemory();
    createHerdTables(*db);
    db->exec("delete from t_year");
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
