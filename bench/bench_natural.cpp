// Regeneration of a farm's natural-fertilizer list (generate-natural) for a farm with 60 herd rows
// over 25 animal groups, with every mix flag off (arg 0) and on (arg 1).
#include "db/Numbers.h"
#include "db/Schema.h"
#include "fertilizers/NaturalFertilizers.h"
#include "herd/NaturalList.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace azotrix;

namespace {

// Ids are fixed and inserted explicitly, so the rows can refer to each other without reading back
// generated keys.
constexpr std::int64_t kFarm = 1;
constexpr std::int64_t kYear = 10;

std::unique_ptr<db::Database> farmDatabase(bool mixed)
{
    auto db = db::Database::openMemory();
    db::createSchema(*db);
    db::Transaction transaction(*db);
    // The same flag is written to all four mix columns of the farm: 0 turns every one off and 1
    // turns every one on.
    const int flag = mixed ? 1 : 0;
    db->exec("insert into t_year (id, year) values (?1, '2024')", {kYear});
    db->exec("insert into t_info (id, name_firm, id_year, Ob_mix, Gnca_mix, Pomiot_mix, Odch_mix) "
             "values (?1, 'Farma', ?2, ?3, ?3, ?3, ?3)",
             {kFarm, kYear, flag});
    // Two term rows, ids 1 and 2. Groups use id_term_s = 1 + group % 2, so both rows are
    // referenced.
    db->exec("insert into t_nitr_fert_by_time (id, term_autumn_Ob, term_spring_Ob, term_autumn_Gn, term_spring_Gn, "
             "term_autumn_G_P_Od, term_spring_G_P_Od) values (1, 0.3, 0.4, 0.5, 0.6, 0.55, 0.65), "
             "(2, 0.5, 0.7, 0.45, 0.55, 0.6, 0.7)");
    // The generator is seeded afresh on every call, so both arguments receive the same sequence of
    // quantities and contents.
    std::mt19937 random(4816);
    std::uniform_real_distribution<double> quantity(1, 400);
    std::uniform_real_distribution<double> content(2, 12);
    for (int group = 1; group <= 25; ++group) {
        // For example, group 5 has kind 1: chk_pom_odch 1, od_type 3, term 2. Group 4 has kind 0:
        // chk_pom_odch 0, od_type -1.
        const int kind = group % 4; // 0 slurry, 1 droppings, 2 excrement (od_type 1), 3 excrement (od_type 2)
        db->exec("insert into t_group_animal (id, name, chk_pom_odch, od_type, id_term_s) values (?1, ?2, ?3, ?4, ?5)",
                 {group, "Grupa " + std::to_string(group), kind == 0 ? 0 : 1, kind == 1 ? 3 : kind - 1,
                  1 + group % 2});
        // The catalogue id is "1100" followed by the group number, giving 11001 for group 1 and
        // 110025 for group 25.
        db->exec("insert into t_list_natural_sprav (id, name, N, P, K2O, MgO, Ca) values (?1, 'kat', 5, 3, 4, 1, 2)",
                 {std::stoll("1100" + std::to_string(group))});
    }
    for (int type = 1; type <= 60; ++type) {
        // The 60 types wrap over the 25 groups. Type 26 maps to group 1, and type 60 maps to 1 +
        // 59 % 25 = 10.
        const int group = 1 + (type - 1) % 25;
        db->exec("insert into t_type_animal (id, id_group_animal, name) values (?1, ?2, 'typ')", {type, group});
        // Parameters ?1 to ?3 are the farm, year and type. The loop below appends five
        // quantity/value pairs for ?4 to ?13.
        std::vector<db::Param> values{kFarm, kYear, type};
        for (int stream = 0; stream < 5; ++stream) {
            // A stream is empty when (type + stream) % 3 == 0; for example, type 1 has stream 2 at
            // zero. A content value is still drawn for it, so the random sequence stays the same.
            const double q = (type + stream) % 3 == 0 ? 0.0 : quantity(random);
            values.emplace_back(db::roundHalfAway(q, 2));
            values.emplace_back(db::roundHalfAway(q * content(random), 2));
        }
        db->exec("insert into t_obrot_stada (id_info, id_year, id_type_animal, gl_ob_prod_og, gl_ob_og_v_naw, "
                 "pl_ob_prod_og, pl_ob_og_v_naw, pl_ob_g_prod_og, pl_ob_g_og_v_naw, bz_prod_og, bz_og_v_naw, "
                 "so_prod_og, so_og_v_naw) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)",
                 values);
    }
    // Creates twenty 2.5 ha parcels, each with one 10 t natural dose in term 1. Without mixing,
    // parcel p doses catalogue id 1100p (for example, 11003); with mixing, every parcel doses the
    // mixed-manure id.
    for (int parcel = 1; parcel <= 20; ++parcel) {
        db->exec("insert into t_plan_nawozovy (id, id_info, id_year, pow_h) values (?1, ?2, ?3, 2.5)",
                 {parcel, kFarm, kYear});
        db->exec("insert into t_plan_nawozovy_natural_detail (id_plan_nawozovy, id_naw_natural, col_naw_natur_tn, "
                 "id_term) values (?1, ?2, 10, 1)",
                 {parcel, mixed ? fertilizers::kMixedManure : std::stoll("1100" + std::to_string(parcel))});
    }
    transaction.commit();
    return db;
}

void BM_GenerateNatural(benchmark::State& state)
{
    // The database is built once per argument, outside the timed loop.
    auto db = farmDatabase(state.range(0) == 1);
    int entries = 0;
    for (auto _ : state) {
        entries = herd::generateNatural(*db, kFarm, kYear).entries;
        benchmark::DoNotOptimize(entries);
    }
    // The counter reports the entry count from the last iteration.
    state.counters["entries"] = entries;
}

} // namespace

BENCHMARK(BM_GenerateNatural)->Arg(0)->Arg(1)->ArgNames({"mixed"})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
