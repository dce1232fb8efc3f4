/*
 * Builds a small, self-contained register database for the farm tests: t_options at version
 * 1.8.14, three years, two voivodeships with their counties and four communes. t_Woj and t_Pow
 * take their ids from AUTOINCREMENT, while communes are given explicit ids. Lookups link the units
 * by code_woj and code_pow, not by those ids.
 */
#pragma once

#include "db/Database.h"

#include <memory>

namespace azotrix::test {

// An in-memory database with the farm register tables, three economic years and a few territorial
// units: voivodeship 2 (counties 1, 2), voivodeship 30 (county 1); communes 101 (2/1), 102 (2/1),
// 201 (2/2), 301 (30/1).
inline std::unique_ptr<db::Database> farmRegisterDatabase()
{
    auto db = db::Database::openMemory();
    // chk_visible defaults to 1 and p_os defaults to 0, so a row inserted without them counts as a
    // visible farm with period start 0.
    db->execScript(R"(
CREATE TABLE t_options (prog_ver TEXT);
INSERT INTO t_options (prog_ver) VALUES ('1.8.14');
CREATE TABLE t_year (id INTEGER PRIMARY KEY AUTOINCREMENT, year TEXT);
INSERT INTO t_year (id, year) VALUES (1, '2023'), (2, '2024'), (3, '2025');
CREATE TABLE t_info (id INTEGER PRIMARY KEY AUTOINCREMENT, code_firm TEXT, name_firm TEXT, adress_firm TEXT,
  code_post TEXT, name_post TEXT, phone TEXT, email TEXT, id_woj INTEGER, id_pow INTEGER, id_place INTEGER,
  id_year INTEGER, chk_visible INTEGER DEFAULT 1, Ob_mix INTEGER, Pomiot_mix INTEGER, Gnca_mix INTEGER,
  Odch_mix INTEGER, Ob_s_view INTEGER, chk_full_data INTEGER, p_os INTEGER DEFAULT 0);
CREATE TABLE t_Woj (id INTEGER PRIMARY KEY AUTOINCREMENT, name_woj TEXT, code_woj INTEGER);
INSERT INTO t_Woj (name_woj, code_woj) VALUES ('DOLNOŚLĄSKIE', 2), ('WIELKOPOLSKIE', 30);
CREATE TABLE t_Pow (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, code_woj INTEGER, code_pow INTEGER);
INSERT INTO t_Pow (name, code_woj, code_pow) VALUES ('bolesławiecki', 2, 1), ('dzierżoniowski', 2, 2),
  ('chodzieski', 30, 1);
CREATE TABLE t_Gmina (id INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, code_woj INTEGER, code_pow INTEGER,
  code_gmina INTEGER, code_gmina2 INTEGER, date_beg TEXT, date_end TEXT);
INSERT INTO t_Gmina (id, Name, code_woj, code_pow) VALUES (101, 'Bolesławiec', 2, 1), (102, 'Gromadka', 2, 1),
  (201, 'Bielawa', 2, 2), (301, 'Chodzież', 30, 1);
)");
    return db;
}

} // namespace azotrix::test
