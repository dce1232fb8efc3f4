#include "db/DemoFarm.h"

#include "db/Error.h"
#include "db/Numbers.h"

#include <cmath>
#include <ctime>
#include <string>

namespace azotrix::db {
namespace {

int currentEconomicYear()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int year = local.tm_year + 1900;
    return local.tm_mon >= 6 ? year + 1 : year; // July (month 6) starts the next economic year
}

struct HerdRow {
    int type;
    double months;
    int start, births, reclassIn, purchase, reclassOut, sold, died;
    char housing; // 'g' deep litter, 'p' shallow litter
};

double round2(double value) { return roundHalfAway(value, 2); }

} // namespace

std::int64_t demoYearId(Database& db)
{
    const int wanted = currentEconomicYear();
    const auto row = db.queryRow("SELECT id FROM t_year ORDER BY abs(CAST(year AS INTEGER) - ?1), id DESC LIMIT 1",
                                 {wanted});
    if (!row)
        throw Error::notFound("Brak lat gospodarczych w tabeli t_year");
    return row->integer("id");
}

std::int64_t insertDemoFarm(Database& db)
{
    Transaction transaction(db);
    const std::int64_t year = demoYearId(db);
    const int label = static_cast<int>(toInteger(db.scalar("SELECT CAST(year AS INTEGER) FROM t_year WHERE id = ?1", {year})));
    const std::string autumn = std::to_string(label - 1);
    const std::string spring = std::to_string(label);

    // Address: rural commune Sokoły (TERYT 20 13 08 2), county wysokomazowiecki, voivodeship podlaskie.
    const auto commune = db.queryRow(
        "SELECT id FROM t_Gmina WHERE code_woj = 20 AND code_pow = 13 AND code_gmina = 8 AND code_gmina2 = 2");
    if (!commune)
        throw Error::notFound("Brak gminy Sokoły (TERYT 2013082) w tabeli t_Gmina");
    db.exec("INSERT INTO t_info (code_firm, name_firm, adress_firm, code_post, name_post, phone, email, id_woj, "
            "id_pow, id_place, id_year, chk_visible, Ob_mix, Pomiot_mix, Gnca_mix, Odch_mix, Ob_s_view, "
            "chk_full_data, p_os) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 20, 13, ?8, ?9, 1, 0, 0, 0, 0, 0, 1, 0)",
            {"123456781", "Jan Przykładowy (gospodarstwo przykładowe)", "Kruszewo-Brodowo 15", "18-218", "Sokoły",
             "+48-600-100-200", "jan.przykladowy@example.pl", commune->integer("id"), year});
    const std::int64_t farm = db.lastInsertId();

    // Herd: 40 dairy cows (6-8 thousand litres) on shallow litter, young stock on deep litter.
    const HerdRow herd[] = {
        {3, 12, 40, 0, 8, 0, 0, 7, 1, 'p'},  // cows: 8 heifers joined, 7 culled, 1 died
        {5, 9, 10, 0, 10, 0, 8, 2, 0, 'g'},  // heifers 18-27 months
        {6, 6, 10, 0, 12, 0, 10, 1, 0, 'g'}, // heifers 12-18 months
        {7, 6, 10, 0, 14, 0, 12, 0, 0, 'g'}, // heifers 6-12 months
        {10, 6, 12, 38, 0, 0, 14, 22, 2, 'g'}, // calves: bull calves sold
    };
    for (const auto& h : herd) {
        const int income = h.births + h.reclassIn + h.purchase;
        const int outgoing = h.reclassOut + h.sold + h.died;
        const int end = h.start + income - outgoing;
        const bool wholeYear = std::nearbyint(h.months) == 12;
        const double throughput = round2(wholeYear ? (h.start + end) / 2.0 : outgoing + (end - h.start) / 2.0);
        const double average = round2(wholeYear ? h.start / 2.0 + end / 2.0 : throughput * h.months / 12.0);
        const double coef = toNumber(db.scalar("SELECT coef_DJP FROM t_type_animal WHERE id = ?1", {h.type}));
        const double units = round2(average * coef + 0.001);
        db.exec("INSERT INTO t_obrot_stada (id_info, id_year, id_type_animal, Il_mies_grup, stan_na_pocz, pr_z_ur, "
                "pr_z_przek, pr_z_zakup, pr_razem, roz_przek, roz_sprzed, roz_pad, roz_razem, stan_na_kon, przelotow, "
                "stan_sr, col_DJP, gl_ob_col_sr, pl_ob_col_sr, bz_col_sr, so_col_sr) VALUES (?1, ?2, ?3, ?4, ?5, ?6, "
                "?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, 0, 0)",
                {farm, year, h.type, h.months, h.start, h.births, h.reclassIn, h.purchase, income, h.reclassOut,
                 h.sold, h.died, outgoing, end, throughput, average, units, h.housing == 'g' ? average : 0.0,
                 h.housing == 'p' ? average : 0.0});
    }

    // Natural fertilizers of the farm with the kind codes the list generation gives the herd's streams
    // (11001 deep litter of the young stock, 12001 and 13001 shallow litter of the cows), so the doses
    // and the contract line below keep their fertilizer when the list is generated from the herd.
    // Quantities are what the herd rows above produce in a year, nitrogen and efficiencies as in the
    // catalogue for dairy cattle.
    struct Natural {
        int id;
        const char* name;
        double quantity, nitrogen, p2o5, k2o, mg, cao;
        int kind, group, type;
        double autumn, spring;
    };
    const Natural naturals[] = {
        {11001, "Obornik z obory głębokiej (Bydło mleczne)", 184.8, 5, 2.8, 6.5, 1.5, 4.3, 11, 3, 1, 0.3, 0.5},
        {12001, "Obornik z obory płytkiej (Bydło mleczne)", 400, 5, 2.8, 6.5, 1.5, 4.3, 12, 3, 1, 0.3, 0.5},
        {13001, "Gnojówka z obory płytkiej (Bydło mleczne)", 120, 2.6, 0.3, 8.0, 0.4, 0.6, 13, 5, 2, 0.6, 0.7},
    };
    for (const auto& n : naturals)
        db.exec("INSERT INTO t_list_natural (id, id_info, id_year, name, col_natural, col_azot, col_Azot_tn, J, W, "
                "col_P2O5, col_K2O, col_Mg, col_CaO, id_natural_fert, id_group_ob_przed, id_term, id_type, chk_zakup, "
                "chk_add) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, 2, ?16, 0, 0)",
                {n.id, farm, year, n.name, n.quantity, round2(n.quantity * n.nitrogen), n.nitrogen, n.autumn, n.spring,
                 n.p2o5, n.k2o, n.mg, n.cao, n.kind, n.group, n.type});

    // Mineral fertilizers bought for the year: a little more than the doses below use.
    struct Mineral {
        const char* name;
        double n, p2o5, k2o, mg, cao, kg, price;
        const char* bought;
        const char* seller;
    };
    const Mineral minerals[] = {
        {"Saletra amonowa 34", 34, 0, 0, 0, 0, 8800, 2.1, "03.03.", "Agro-Handel Sp. z o.o."},
        {"Polifoska NPK 6-20-30", 6, 20, 30, 0, 0, 7200, 2.6, "20.08.", "Agro-Handel Sp. z o.o."},
        {"Mocznik 46", 46, 0, 0, 0, 0, 2100, 2.4, "03.03.", "Gminna Spółdzielnia Sokoły"},
    };
    std::int64_t mineralIds[3] = {};
    int m = 0;
    for (const auto& f : minerals) {
        const std::string bought = f.bought + (std::string(f.bought) == "20.08." ? autumn : spring);
        db.exec("INSERT INTO t_list_mineral_nitr_fert (id_info, id_year, Name, N, P2O5, K20, Mg, CaO, col, price, "
                "data_buy, saller_name, Comments) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, '')",
                {farm, year, f.name, f.n, f.p2o5, f.k2o, f.mg, f.cao, f.kg, f.price, bought, f.seller});
        mineralIds[m++] = db.lastInsertId();
    }

    // Parcels: 60 ha of arable land and meadow. The light soils under maize and barley are acid
    // (pH 5.1-5.5) and need lime, so the calcium the manure brings is set against a real recommendation.
    struct Parcel {
        const char* mark;
        const char* cadastral;
        double area;
        int crop;
        double yield;
        int plantKind, soil, p, k, mg, ph, previous;
    };
    const Parcel parcels[] = {
        {"A", "112/3, 113", 15.2, 1, 7.0, 1, 2, 3, 3, 3, 5, 4},   // winter wheat after maize
        {"B", "98/1", 12.5, 70, 45.0, 2, 2, 3, 2, 3, 4, 1},       // maize for silage
        {"C", "140", 10.0, 10, 3.5, 1, 3, 3, 3, 4, 6, 2},         // winter rape
        {"D", "201/2, 202", 14.8, 43, 8.0, 3, 7, 2, 2, 3, 4, 1},  // meadow, three cuts
        {"E", "77", 7.5, 8, 5.0, 2, 2, 3, 3, 3, 4, 3},            // spring barley
    };
    std::int64_t parcelIds[5] = {};
    int p = 0;
    for (const auto& parcel : parcels) {
        db.exec("INSERT INTO t_plan_nawozovy (id_info, id_year, rol_dz, nom_dz, pow_h_real, pow_h, id_uprawa, plon_t, "
                "id_type_plant, id_kat_gleby, id_z_P2O5, id_z_K2O, id_z_Mg, id_z_pH, id_rod_przed) VALUES (?1, ?2, "
                "?3, ?4, ?5, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)",
                {farm, year, parcel.mark, parcel.cadastral, parcel.area, parcel.crop, parcel.yield, parcel.plantKind,
                 parcel.soil, parcel.p, parcel.k, parcel.mg, parcel.ph, parcel.previous});
        parcelIds[p++] = db.lastInsertId();
    }
    // Manure was given to the maize grown before the wheat.
    db.exec("UPDATE t_plan_nawozovy SET id_ob_przed = 12001, col_tn_przed = 30 WHERE id = ?1", {parcelIds[0]});

    // Natural doses: (parcel, kind code, t or m3 per ha, term, date).
    struct NaturalDose {
        int parcel;
        int kind;
        double perHa;
        int term;
        std::string date;
    };
    // Together with the contract they use almost all of each fertilizer the herd produces.
    const NaturalDose naturalDoses[] = {
        {1, 12001, 20, 2, "15.04." + spring}, {4, 12001, 12, 2, "25.03." + spring},
        {2, 11001, 18, 1, "25.08." + autumn}, {3, 13001, 8, 2, "20.03." + spring},
    };
    for (const auto& d : naturalDoses)
        db.exec("INSERT INTO t_plan_nawozovy_natural_detail (id_plan_nawozovy, data_add_natural, id_term, "
                "id_naw_natural, col_naw_natur_tn, chk_full_data, chk_fact_data) VALUES (?1, ?2, ?3, ?4, ?5, 1, 0)",
                {parcelIds[d.parcel], d.date, d.term, d.kind, d.perHa});

    // Mineral doses: (parcel, fertilizer, kg per ha, term, date). With the natural doses they cover
    // at most 100 % of each parcel's nitrogen need, so the register shows no error.
    struct MineralDose {
        int parcel;
        int fertilizer;
        double perHa;
        int term;
        std::string date;
    };
    const MineralDose mineralDoses[] = {
        {0, 1, 200, 1, "25.09." + autumn}, {0, 0, 200, 2, "10.03." + spring}, {0, 2, 80, 2, "15.04." + spring},
        {1, 0, 150, 2, "20.04." + spring}, {2, 1, 250, 1, "20.08." + autumn}, {2, 0, 150, 2, "05.03." + spring},
        {2, 2, 80, 2, "01.04." + spring}, {3, 0, 150, 2, "25.03." + spring}, {4, 1, 200, 2, "25.03." + spring},
    };
    for (const auto& d : mineralDoses)
        db.exec("INSERT INTO t_plan_nawozovy_mineral_detail (id_plan_nawozovy, data_add_mineral, id_naw_mineral, "
                "col_naw_mineral_tn_ga, col_naw_mineral_tn_pow, id_term, chk_full_data, chk_fact_data) VALUES (?1, "
                "?2, ?3, ?4, ?5, ?6, 1, 0)",
                {parcelIds[d.parcel], d.date, mineralIds[d.fertilizer], d.perHa,
                 round2(d.perHa * parcels[d.parcel].area), d.term});

    // A contract passing manure to a neighbouring crop farm.
    db.exec("INSERT INTO t_contract (id_info, id_year, nom_contract, data_contract, ident_saller, ident_client, "
            "name_client, adr_client, way_sale, type_contract, sale) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0, 0)",
            {farm, year, "1/" + spring, "15.02." + spring, "ABC123456", "DEF654321", "Piotr Zieliński",
             "Mojsiki 4, 18-218 Sokoły", "nieodpłatnie"});
    const std::int64_t contract = db.lastInsertId();
    db.exec("INSERT INTO t_contract_detail (id_contract, id_naw, col_naw, col_N, col_naw_j, col_naw_w, sale_data_beg, "
            "sale_data_end) VALUES (?1, 12001, 60, 5, 0, 60, ?2, ?3)",
            {contract, "01.03." + spring, "30.04." + spring});

    // Storage questionnaire: manure on a roofed slab stacked 2 m high, cows kept at higher values.
    db.exec("INSERT INTO t_plita_obornika (id_info, id_year, chk_1, chk_2, chk_3, chk_4, chk_5, chk_6, chk_7, chk_8, "
            "chk_9, chk_10, W, G2, G3, H1, H3, U1, U2, U3) VALUES (?1, ?2, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0, "
            "0, 10, 0, 0)",
            {farm, year});

    transaction.commit();
    return farm;
}

} // namespace azotrix::db
