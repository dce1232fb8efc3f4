// The recalculation binds the numbers it writes back; this checks on random farms that every stored
// value is bit-for-bit the one the statements give with the numbers written into their text.
#include "plan/Balances.h"
#include "plan/Recalculation.h"
#include "plan/StatementRunner.h"

#include "db/Numbers.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <random>

namespace azotrix::plan {
namespace {

// Writes every bound value into the statement text: `CAST(?n AS REAL)` becomes the number's text as
// a literal, any other ?n its literal (ids as digits).
std::string spliceLiterally(const std::string& sql, const std::vector<db::Param>& params)
{
    // Params are 0-based while placeholders are 1-based, hence the −1 below; text goes in
    // unquoted, and a null param becomes NULL.
    auto text = [&](size_t index) {
        const db::Value& v = params.at(index).value();
        if (auto n = std::get_if<std::int64_t>(&v))
            return std::to_string(*n);
        if (auto s = std::get_if<std::string>(&v))
            return *s; // numbers only in these statements
        if (auto d = std::get_if<double>(&v))
            return db::formatPlain(*d);
        return std::string("NULL");
    };
    std::string out;
    const std::string cast = "CAST(?";
    for (size_t i = 0; i < sql.size();) {
        // The CAST prefix is tested before a lone '?', so a cast placeholder loses its cast and
        // becomes a bare literal.
        const bool isCast = sql.compare(i, cast.size(), cast) == 0;
        if (isCast || sql[i] == '?') {
            size_t start = i + (isCast ? cast.size() : 1);
            size_t end = start;
            while (end < sql.size() && std::isdigit(static_cast<unsigned char>(sql[end])))
                ++end;
            // Every placeholder must be followed by digits, since std::stoul throws on an empty
            // number.
            out += text(std::stoul(sql.substr(start, end - start)) - 1);
            i = end;
            if (isCast) {
                const std::string tail = " AS REAL)";
                // A cast placeholder must be closed exactly by " AS REAL)"; otherwise the
                // expectation fails and prints the statement.
                EXPECT_EQ(sql.compare(i, tail.size(), tail), 0) << sql;
                i += tail.size();
            }
            continue;
        }
        out += sql[i++];
    }
    return out;
}

// One random farm in its own catalogue database, with the ids needed to recalculate it.
struct Farm {
    std::unique_ptr<db::Database> db;
    std::int64_t farm = 0;
    std::int64_t year = 0;
};

// A farm of random parcels on the catalogue: some inputs missing, odd areas and yields, doses of
// solid and liquid natural fertilizers (some missing from the list) and mineral fertilizers.
Farm randomFarm(unsigned seed)
{
    Farm f;
    f.db = test::catalogueDatabase();
    db::Database& db = *f.db;
    // All draws come from one mt19937 with a fixed seed, and braced argument lists evaluate left
    // to right, so the same seed builds the same farm in two databases.
    std::mt19937 rng(seed);
    // pick takes a random element of a list, which must not be empty.
    auto pick = [&](const std::vector<std::int64_t>& list) { return list[rng() % list.size()]; };
    auto real = [&](double lo, double hi) {
        // Drawn values are rounded to 3 decimals, half away from zero, before they are stored.
        return db::roundHalfAway(std::uniform_real_distribution<double>(lo, hi)(rng), 3);
    };
    // About one parameter in twelve is replaced by a null Param, leaving that input missing.
    auto maybe = [&](db::Param p) { return rng() % 12 == 0 ? db::Param() : p; };
    auto ids = [&](const char* table) {
        std::vector<std::int64_t> list;
        for (const db::Row& r : db.query(std::string("select id from ") + table))
            list.push_back(r.integer("id"));
        return list;
    };
    // The catalogue's year row for 2025, used for every row the farm gets.
    f.year = db::toInteger(db.scalar("select id from t_year where year = '2025'"));
    db.exec("insert into t_info (name_firm, id_year) values ('Losowe', ?1)", {f.year});
    f.farm = db.lastInsertId();
    const auto crops = ids("t_culture"), plants = ids("t_type_plant"), contents = ids("t_content_comp"),
               acidity = ids("t_type_acidity"), previous = ids("t_quantity_n_after_legumes");
    const std::vector<std::int64_t> naturals{1103, 1204, 1405, 1501, 20001};
    // groups pairs with naturals by index; the fourth fertilizer, 1501, gets a zero quantity,
    // which reaches the zero-stock balance case.
    const std::vector<std::int64_t> groups{3, 5, 4, 1, 3};
    for (size_t i = 0; i < naturals.size(); ++i)
        db.exec("insert into t_list_natural (id, id_info, id_year, name, col_natural, col_Azot_tn, J, W, col_P2O5, "
                "col_K2O, col_Mg, col_CaO, id_group_ob_przed) values (?1, ?2, ?3, 'N', ?4, ?5, ?6, ?7, ?8, ?9, ?10, "
                "?11, ?12)",
                {naturals[i], f.farm, f.year, i == 3 ? 0.0 : real(0, 900), real(0.5, 9), real(0, 1), real(0, 1),
                 real(0, 5), real(0, 9), real(0, 2), real(0, 6), groups[i]});
    std::vector<std::int64_t> minerals;
    for (int i = 0; i < 3; ++i) {
        db.exec("insert into t_list_mineral_nitr_fert (id_info, id_year, Name, N, P2O5, K20, Mg, CaO, col) values "
                "(?1, ?2, 'M', ?3, ?4, ?5, ?6, ?7, ?8)",
                {f.farm, f.year, real(0, 46), real(0, 46), real(0, 60), real(0, 10), real(0, 50), real(0, 5000)});
        minerals.push_back(db.lastInsertId());
    }
    db.exec("insert into t_contract (id_info, id_year) values (?1, ?2)", {f.farm, f.year});
    const auto contract = db.lastInsertId();
    db.exec("insert into t_contract_detail (id_contract, id_naw, col_naw) values (?1, 1103, ?2), (?1, 1204, ?3)",
            {contract, real(0, 50), real(0, 50)});
    for (int i = 0; i < 40; ++i) {
        // pow_h, the area the doses use, is 0 for every seventh parcel unless maybe drops it,
        // while pow_h_real keeps the drawn area.
        const double area = real(0, 12);
        db.exec("insert into t_plan_nawozovy (id_info, id_year, rol_dz, pow_h_real, pow_h, id_uprawa, plon_t, "
                "id_type_plant, id_kat_gleby, id_z_P2O5, id_z_K2O, id_z_Mg, id_z_pH, id_rod_przed, id_ob_przed, "
                "col_tn_przed) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)",
                {f.farm, f.year, "P" + std::to_string(i), area, maybe(i % 7 == 0 ? 0.0 : area), maybe(pick(crops)),
                 maybe(real(0.5, 60)), maybe(pick(plants)), maybe(static_cast<std::int64_t>(1 + rng() % 16)),
                 maybe(pick(contents)), maybe(pick(contents)), maybe(pick(contents)), maybe(pick(acidity)),
                 maybe(pick(previous)), maybe(pick(naturals)), maybe(real(0, 40))});
        const auto parcel = db.lastInsertId();
        // The bound rng() % 4 is drawn afresh on each check, so the dose count follows the draws
        // but is still fixed by the seed. About one natural dose in nine names fertilizer 4242,
        // which is not in the list.
        for (int k = 0; k < static_cast<int>(rng() % 4); ++k)
            db.exec("insert into t_plan_nawozovy_natural_detail (id_plan_nawozovy, id_term, id_naw_natural, "
                    "col_naw_natur_tn) values (?1, ?2, ?3, ?4)",
                    {parcel, static_cast<std::int64_t>(1 + rng() % 2), rng() % 9 == 0 ? 4242 : pick(naturals),
                     real(0, 40)});
        // Mineral doses are all in term 2 and use one of the three list fertilizers.
        for (int k = 0; k < static_cast<int>(rng() % 3); ++k)
            db.exec("insert into t_plan_nawozovy_mineral_detail (id_plan_nawozovy, id_term, id_naw_mineral, "
                    "col_naw_mineral_tn_ga) values (?1, 2, ?2, ?3)",
                    {parcel, pick(minerals), real(0, 400)});
    }
    return f;
}

void recalcEverything(Farm& f)
{
    // Parcels are recalculated before the balances.
    recalculateAllParcels(*f.db, f.farm, f.year);
    recalculateBalances(*f.db, f.farm, f.year);
}

void expectSameTable(db::Database& a, db::Database& b, const std::string& table, const std::string& key)
{
    // Rows are ordered by the key, so the two databases line up row by row.
    const std::string sql = "select * from " + table + " order by " + key;
    const db::Rows ra = a.query(sql), rb = b.query(sql);
    ASSERT_EQ(ra.size(), rb.size()) << table;
    for (size_t r = 0; r < ra.size(); ++r)
        for (size_t c = 0; c < ra[r].size(); ++c) {
            const db::Value& va = ra[r].at(c);
            const db::Value& vb = rb[r].at(c);
            // The variant index must match, so both values must hold the same alternative before
            // they are compared.
            ASSERT_EQ(va.index(), vb.index()) << table << " row " << r << " column " << ra[r].columns()[c];
            // Doubles are compared by their bytes, so 0.0 against −0.0 or any last-bit difference
            // fails where == would accept the first.
            if (auto da = std::get_if<double>(&va))
                EXPECT_EQ(std::memcmp(da, std::get_if<double>(&vb), sizeof(double)), 0)
                    << table << " row " << r << " column " << ra[r].columns()[c] << ": " << *da << " vs "
                    << *std::get_if<double>(&vb);
            else
                EXPECT_EQ(va, vb) << table << " row " << r << " column " << ra[r].columns()[c];
        }
}

class ExactnessTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(ExactnessTest, BoundValuesStoreWhatLiteralsWould)
{
    // Both farms come from the same seed, so they start identical; only the way parameters reach
    // the statements differs.
    Farm bound = randomFarm(GetParam());
    Farm literal = randomFarm(GetParam());
    recalcEverything(bound);
    // From here on, every statement the recalculation runs goes through this runner, which splices
    // the params into the text and runs it with nothing bound.
    setStatementRunner([](db::Database& db, const std::string& sql, const std::vector<db::Param>& params) {
        return db.query(spliceLiterally(sql, params));
    });
    recalcEverything(literal);
    // An empty runner restores normal binding before the comparisons, so later tests run as usual.
    setStatementRunner({});
    expectSameTable(*bound.db, *literal.db, "t_plan_nawozovy", "id");
    // t_list_natural is ordered by id_1 rather than by the fertilizer id.
    expectSameTable(*bound.db, *literal.db, "t_list_natural", "id_1");
    expectSameTable(*bound.db, *literal.db, "t_list_mineral_nitr_fert", "id");
    // The farm really exercised the rules.
    EXPECT_GT(db::toInteger(bound.db->scalar("select count(*) from t_plan_nawozovy where Field_8 > 0")), 5);
    EXPECT_GT(db::toInteger(bound.db->scalar("select count(*) from t_plan_nawozovy where K2O_t is not null")), 10);
}

// Five seeds give five different random farms.
INSTANTIATE_TEST_SUITE_P(Seeds, ExactnessTest, ::testing::Values(1u, 2u, 3u, 4u, 5u));

} // namespace
} // namespace azotrix::plan
