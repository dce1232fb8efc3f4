/*
 * Fills a database with one deliberately extreme farm and returns the values the printout tests
 * search for. The farm row is written first and its id is read back with lastInsertId. Every later
 * row is keyed by that id and the year. Dose rows are keyed in turn by the parcel and fertiliser
 * ids read back the same way, so the inserts must run in this order on one connection. The
 * returned LargeFarm holds the exact name, code and addresses, so tests can look for them in the
 * printed text.
 */
#pragma once

#include "db/Database.h"

#include <cstdint>
#include <string>

namespace azotrix::test {

// What an inspector's hardest case looks like: 120 parcels (3 816 ha in all) with 120-character names
// of Polish letters, long addresses, up to 20 cadastral numbers per parcel and one parcel with 600 (a
// row taller than a page), three doses per parcel entered out of date order, doses above 170 kg N/ha
// (one at 170,004), a negative permitted dose, an 8-line contract and a field operation. Year id 14.
struct LargeFarm {
    // Set from lastInsertId once the farm row is inserted; it stays 0 until then.
    std::int64_t farm = 0;
    // Bound as id_year in every row, and the tests pass it as the report's year argument.
    std::int64_t year = 14;
    std::string name;
    // Bound into the farm row; the tests look for it on every printed page.
    std::string code = "067654321";
    std::string address;
    // Bound only into the contract row, where the contract test looks for it.
    std::string buyerAddress;
};

inline LargeFarm insertLargeFarm(db::Database& db)
{
    LargeFarm f;
    f.name = "Gospodarstwo Rolne „Złote Łąki” Żaneta Wróblewska-Kościuszko i Grzegorz Świętochowski s.c. z Łęczycy nad Bzurą";
    // size() counts bytes, so with multi-byte letters the name can pass 120 with fewer characters;
    // each pass appends a space and one letter.
    while (f.name.size() < 120)
        f.name += " ż";
    f.address = "ul. Świętego Józefa Sebastiana Pelczara 123/45, 99-100 Chrząszczyżewoszyce Wielkie, gmina Łękołody, "
                "powiat łęczycki, województwo łódzkie";
    f.buyerAddress = "Źrebięcin Dolny 77, 99-120 Pęczniew-Ślężański, gmina Żółkiewka-Świętokrzyska, powiat zgierski";
    // ?4 binds the year; the postal code, town, phone and email are fixed literals.
    db.exec("insert into t_info (code_firm, name_firm, adress_firm, code_post, name_post, phone, email, id_year) "
            "values (?1, ?2, ?3, '99-100', 'Łęczyca', '+48-601-234-567', 'zlote.laki@example.pl', ?4)",
            {f.code, f.name, f.address, f.year});
    // Every following row's id_info is this value.
    f.farm = db.lastInsertId();

    // The fixed ids 11001 and 12001 are used by the natural dose rows and the contract lines;
    // 40001 is all zeros and no row here refers to it. The last four columns are the contents the
    // register test multiplies by each dose.
    db.exec("insert into t_list_natural (id, id_info, id_year, name, col_natural, col_azot, col_Azot_tn, col_inv, col_p, "
            "saldo, Proc_saldo, id_group_ob_przed, col_P2O5, col_K2O, col_Mg, col_CaO) values "
            "(11001, ?1, ?2, 'Obornik bydlęcy z obory głębokiej (bydło mleczne, krowy o wydajności powyżej 8 tys. l)', "
            "125000, 625000, 5, 118000, 240, 6760, 94.6, 3, 3.1, 7.3, 1.45, 4.05), "
            "(12001, ?1, ?2, 'Gnojowica świńska', 48000, 192000, 4, 46000, 0, 2000, 95.8, 4, 1.7, 2.9, 0.6, 1.2), "
            "(40001, ?1, ?2, 'Przyoranie słomy', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)",
            {f.farm, f.year});
    db.exec("insert into t_list_mineral_nitr_fert (id_info, id_year, Name, N, P2O5, K20, Mg, CaO, col, col_inv, saldo, "
            "Proc_saldo, saller_name) values (?1, ?2, 'Polifoska 6 (NPK 6-20-30)', 6, 20, 30, 0, 0, 250000, 240000, 10000, "
            "96, 'Przedsiębiorstwo Handlowo-Usługowe „Agro-Chem” sp. z o.o.')",
            {f.farm, f.year});
    // Odd parcels get this fertiliser's mineral dose, even parcels get the one inserted next.
    const auto polifoska = db.lastInsertId();
    db.exec("insert into t_list_mineral_nitr_fert (id_info, id_year, Name, N, P2O5, K20, Mg, CaO, col, col_inv, saldo, "
            "Proc_saldo, saller_name) values (?1, ?2, 'Saletrzak 27 z magnezem i wapniem', 27, 0, 0, 4, 6, 400000, 380000, "
            "20000, 95, 'Agro-Hurt')",
            {f.farm, f.year});
    const auto saletrzak = db.lastInsertId();

    for (int i = 0; i < 120; ++i) {
        std::string numbers;
        // Parcel 120 (i = 119) gets 600 cadastral numbers; the rest cycle from 1 to 20, so i = 2
        // gives "1202/10, 1202/11, 1202/12".
        const int count = i == 119 ? 600 : 1 + i % 20;
        for (int k = 0; k < count; ++k)
            numbers += (k ? ", " : "") + std::to_string(1200 + i) + "/" + std::to_string(10 + k);
        // 60 parcels of 33,3 ha plus 60 of 30,3 ha: 1 998 + 1 818 = 3 816 ha.
        const double area = i % 2 ? 33.3 : 30.3; // 120 parcels: 3 816 ha
        // Every i divisible by 9 (0, 9, … 117, so 14 parcels) gets 175,5; i = 7 gets 170,004; the
        // others get 95 to 134.
        const double natural = i % 9 == 0 ? 175.5 : (i == 7 ? 170.004 : 95.0 + i % 40);
        // Only i = 3 is negative; N_bilans is bound to this value less 5, so that parcel gets -17.
        const double permitted = i == 3 ? -12.0 : 120.0 + i % 30;
        // Names are zero-padded to three digits: i = 0 gives D001, i = 9 gives D010, i = 99 gives
        // D100. ?5 fills both area columns, and ?11 carries the natural N dose.
        db.exec("insert into t_plan_nawozovy (id_info, id_year, rol_dz, nom_dz, pow_h_real, pow_h, id_uprawa, plon_t, "
                "Field_2, Field_6, Field_8, N_bilans, P2O5_t, K2O_t, MgO_t, CaO_t, Daw_nn_N_all, Daw_nm_N_all, "
                "rn_p_P2O5, rn_p_K2O, rn_p_Mg, rn_p_CaO) values (?1, ?2, ?3, ?4, ?5, ?5, ?6, 6.5, 175.5, ?7, ?8, ?9, "
                "?10, 80, 20, 1.5, ?11, 40, 70, 55.5, 40, 0)",
                {f.farm, f.year, "D" + std::string(i < 9 ? "00" : (i < 99 ? "0" : "")) + std::to_string(i + 1), numbers,
                 area, 1 + i % 5, permitted, i % 11 == 0 ? 104.5 : 80.0, permitted - 5, i % 13 == 0 ? 0.0 : 60.0, natural});
        const auto parcel = db.lastInsertId();
        // Entered out of date order: spring natural, autumn natural, then spring mineral.
        db.exec("insert into t_plan_nawozovy_natural_detail (id_plan_nawozovy, data_add_natural, id_term, id_naw_natural, "
                "col_naw_natur_tn, chk_full_data, chk_fact_data) values (?1, '15.04.2024', 2, 12001, 25, 1, 0), "
                "(?1, '25.09.2023', 1, 11001, 20, 1, 1)",
                {parcel});
        // The quantity is 150 + i, so the mineral dose differs on every parcel.
        db.exec("insert into t_plan_nawozovy_mineral_detail (id_plan_nawozovy, data_add_mineral, id_naw_mineral, "
                "col_naw_mineral_tn_ga, id_term, chk_full_data, chk_fact_data) values (?1, '10.03.2024', ?2, ?3, 2, 1, 1)",
                {parcel, i % 2 ? polifoska : saletrzak, 150.0 + i});
    }

    // Start and end stock are both 1200, with 30 in (20 + 10) and 30 out (20 + 10), so the row
    // balances.
    db.exec("insert into t_obrot_stada (id_info, id_year, id_type_animal, stan_na_pocz, pr_z_ur, pr_z_przek, pr_z_zakup, "
            "pr_razem, roz_przek, roz_sprzed, roz_pad, roz_razem, stan_na_kon, Il_mies_grup, stan_sr, col_DJP, "
            "gl_ob_prod_og, gl_ob_og_v_naw) values (?1, ?2, 2, 1200, 0, 20, 10, 30, 0, 20, 10, 30, 1200, 12, 1200, 1200, "
            "14400, 72000)",
            {f.farm, f.year});
    // ?3 puts buyerAddress into adr_client; the way_sale text ends with the phrase the contract
    // test looks for.
    db.exec("insert into t_contract (id_info, id_year, nom_contract, data_contract, ident_saller, ident_client, "
            "name_client, adr_client, way_sale) values (?1, ?2, 'UZN/17/2024/ŁĘCZYCA', '01.09.2023', 'ABC123456', "
            "'XYZ654321', 'PRZEDSIĘBIORSTWO ROLNE „ŻYZNE POLA” BOGUMIŁA ŚWIĄTKIEWICZ-GRZYBOWSKA SPÓŁKA KOMANDYTOWA', ?3, "
            "'przelew na rachunek bankowy zbywającego w terminie 14 dni od dostawy, według cennika z dnia podpisania umowy')",
            {f.farm, f.year, f.buyerAddress});
    const auto contract = db.lastInsertId();
    // Eight lines alternate between 11001 and 12001, with quantities 30, 60, … 240; col_N is 5 or
    // 4, the same as col_Azot_tn of the matching natural fertiliser.
    for (int line = 0; line < 8; ++line)
        db.exec("insert into t_contract_detail (id_contract, id_naw, col_naw, col_N, sale_data_beg, sale_data_end) "
                "values (?1, ?2, ?3, ?4, '01.07.2023', '30.06.2024')",
                {contract, line % 2 ? 12001 : 11001, 30.0 * (line + 1), line % 2 ? 4.0 : 5.0});
    db.exec("insert into t_plita_obornika (id_info, id_year, W, X1_1, X1_2, X1_3, X1_4, X1_5, X1_6, X1_7, X1_8, X1_9, "
            "X1_10, X1_11, X1_12, X1_13, X1_14, X1_15, X_16, X_17, X_18) values (?1, ?2, 2, 1200, 20, 0, 3.5, 3, 10, 70, "
            "60, 0, 120, 66, 0, 110, 60, 0, 2745.83, 1830, 480)",
            {f.farm, f.year});
    return f;
}

} // namespace azotrix::test
