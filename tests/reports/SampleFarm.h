/*
 * Inserts one farm straight into the tables with SQL, for tests that read these stored values back
 * without running any calculation. Every row is bound to the farm id and the year passed in. The
 * farm row comes first because its id, taken from lastInsertId, is the key for everything after
 * it. The parcel helper returns each parcel's id so that dose rows can be attached to parcel A.
 * The natural-fertilizer row is inserted with the fixed id 11001, which the dose and contract rows
 * then reference.
 */
#pragma once

#include "db/Database.h"

#include <cstdint>
#include <string>

namespace azotrix::test {

// A farm with the values the recalculations would have written: three parcels (parcel "B" has a
// negative permitted nitrogen dose), doses, herd rows, fertilizer lists, a contract "12/2024" and a
// storage row. Returns the farm id.
inline std::int64_t insertSampleFarm(db::Database& db, std::int64_t yearId = 14, int extraParcels = 0)
{
    db.exec("insert into t_info (code_firm, name_firm, adress_firm, code_post, name_post, phone, email, id_year) "
            "values ('061234567', 'Jan Kowalski', 'Zalesie 12', '21-100', 'Lubartów', '+48-601-234-567', "
            "'jan@example.pl', ?1)",
            {yearId});
    // Read at once, before the next insert replaces the last inserted id.
    const std::int64_t farm = db.lastInsertId();
    // Captures db, farm and yearId by reference. The area is bound twice, to pow_h_real and to
    // pow_h. Every parcel gets the same fixed rn_p_* values 70, 55.5, 40 and 0.
    auto parcel = [&](const std::string& rol, const std::string& nom, double area, int crop, double yield, double f2,
                      double f6, double f8, double nn, double nm, double p, double k, double mg, double ca) {
        // The placeholders follow the order of the argument list. N_bilans (?11) is Field_6 minus
        // 5, so parcel A gets 120.25 - 5 = 115.25 and parcel B gets -12 - 5 = -17. The two Daw_*
        // columns take nn and nm, the 9th and 10th arguments of the lambda.
        db.exec("insert into t_plan_nawozovy (id_info, id_year, rol_dz, nom_dz, pow_h_real, pow_h, id_uprawa, plon_t, "
                "Field_2, Field_6, Field_8, N_bilans, P2O5_t, K2O_t, MgO_t, CaO_t, Daw_nn_N_all, Daw_nm_N_all, "
                "rn_p_P2O5, rn_p_K2O, rn_p_Mg, rn_p_CaO) values (?1, ?2, ?3, ?4, ?5, ?5, ?6, ?7, ?8, ?9, ?10, ?11, "
                "?12, ?13, ?14, ?15, ?16, ?17, 70, 55.5, 40, 0)",
                {farm, yearId, rol, nom, area, crop, yield, f2, f6, f8, f6 - 5, p, k, mg, ca, nn, nm});
        // The parcel row's id, kept only for parcel A, the parcel the fertilizer doses point to.
        return db.lastInsertId();
    };
    const auto a = parcel("A", "0612/45, 0612/46", 4.25, 1, 6.5, 175.5, 120.25, 64.2, 85.0, 40.0, 60, 80, 20, 1.5);
    parcel("B", "0612/47", 2.0, 2, 5.0, 140, -12, 108.0, 180.0, 0.0, 40, 50, 10, 0);
    parcel("C", "0612/101/3", 1.5, 1, 7.0, 160, 90, 0, 0, 0, 55, 70, 15, 1.0);
    // Extra parcels cycle their values. For i = 8: row "X8", area 1.0 + 8 % 7 = 2.0, crop 1 + 8 %
    // 5 = 4, Field_6 100 + 8 = 108. Areas run from 1 to 7, crops from 1 to 5 and Field_6 from 100
    // to 129.
    for (int i = 0; i < extraParcels; ++i)
        parcel("X" + std::to_string(i), "0700/" + std::to_string(i), 1.0 + i % 7, 1 + i % 5, 5.5, 150, 100 + i % 30,
               50, 60, 40, 50, 60, 12, 0.5);

    // The explicit id 11001 is the value that the dose row (id_naw_natural) and the contract
    // detail (id_naw) refer to.
    db.exec("insert into t_list_natural (id, id_info, id_year, name, col_natural, col_azot, col_Azot_tn, col_inv, col_p, "
            "saldo, Proc_saldo, id_group_ob_przed, col_P2O5, col_K2O, col_Mg, col_CaO) "
            "values (11001, ?1, ?2, 'Obornik bydlęcy', 400, 2000, 5, 250, 30, 120, 70, 3, 3, 7, 1.5, 4)",
            {farm, yearId});
    // The mineral fertilizer gets an automatic id, read on the next line for the dose row.
    db.exec("insert into t_list_mineral_nitr_fert (id_info, id_year, Name, N, P2O5, K20, Mg, CaO, col, col_inv, saldo, "
            "Proc_saldo, saller_name) values (?1, ?2, 'Saletra amonowa 34', 34, 0, 0, 0, 0, 2000, 1200, 800, 60, 'Agro-Hurt')",
            {farm, yearId});
    const auto mineral = db.lastInsertId();
    // Manure dose on parcel A. The date is stored as dd.mm.yyyy text, like the other dates here.
    db.exec("insert into t_plan_nawozovy_natural_detail (id_plan_nawozovy, data_add_natural, id_term, id_naw_natural, "
            "col_naw_natur_tn) values (?1, '15.03.2024', 2, 11001, 20)",
            {a});
    db.exec("insert into t_plan_nawozovy_mineral_detail (id_plan_nawozovy, data_add_mineral, id_naw_mineral, "
            "col_naw_mineral_tn_ga, id_term) values (?1, '10.04.2024', ?2, 150, 2)",
            {a, mineral});

    // One herd row for animal type 2, with 20 head at both the start and the end of the year.
    db.exec("insert into t_obrot_stada (id_info, id_year, id_type_animal, stan_na_pocz, pr_z_ur, pr_z_przek, pr_z_zakup, "
            "pr_razem, roz_przek, roz_sprzed, roz_pad, roz_razem, stan_na_kon, Il_mies_grup, stan_sr, col_DJP, "
            "gl_ob_prod_og, gl_ob_og_v_naw, pl_ob_g_prod_og, pl_ob_g_og_v_naw) "
            "values (?1, ?2, 2, 20, 0, 2, 1, 3, 0, 2, 1, 3, 20, 12, 20, 20, 240, 1200, 60, 156)",
            {farm, yearId});

    db.exec("insert into t_contract (id_info, id_year, nom_contract, data_contract, ident_saller, ident_client, "
            "name_client, adr_client, way_sale) values (?1, ?2, '12/2024', '01.09.2023', 'ABC123456', 'XYZ654321', "
            "'PIOTR NOWAK', 'Wola 3, 21-100 Lubartów', 'gotówka')",
            {farm, yearId});
    // Contract id for the detail row below.
    const auto contract = db.lastInsertId();
    // The contract sells the natural fertilizer 11001.
    db.exec("insert into t_contract_detail (id_contract, id_naw, col_naw, col_N, sale_data_beg, sale_data_end) "
            "values (?1, 11001, 30, 5, '01.07.2023', '30.06.2024')",
            {contract});

    // Storage row with height W = 2 and the results already filled in.
    db.exec("insert into t_plita_obornika (id_info, id_year, W, X1_1, X1_2, X1_3, X1_4, X1_5, X1_6, X1_7, X1_8, X1_9, "
            "X1_10, X1_11, X1_12, X1_13, X1_14, X1_15, X_16, X_17, X_18) values (?1, ?2, 2, 20, 20, 0, 3.5, 3, 10, 70, "
            "60, 0, 120, 66, 0, 110, 60, 0, 45.83, 30, 0)",
            {farm, yearId});
    return farm;
}

} // namespace azotrix::test
