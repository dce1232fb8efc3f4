/*
 * Checks the red-cell flags of the register. RegisterMarks feeds one ParcelRow per MarkCase to
 * registerMarks. RegisterTest stores two parcels and reads them back through listRegister in
 * insertion order.
 */
#include "plan/Register.h"

#include "PlanFixture.h"

namespace azotrix::plan {
namespace {

struct MarkCase {
    std::optional<double> dawNn, field8, field6, rn;
    bool dawMarked, field8Marked, cropMarked, rnMarked;
};

class RegisterMarks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(RegisterMarks, RedCells)
{
    const MarkCase& c = GetParam();
    ParcelRow row;
    row.Daw_nn_N_all = c.dawNn;
    row.Field_8 = c.field8;
    row.Field_6 = c.field6;
    // All four element shares get the same value, so one expected flag covers them all.
    row.rn_p_P2O5 = row.rn_p_K2O = row.rn_p_Mg = row.rn_p_CaO = c.rn;
    const RegisterRow r = registerMarks(row);
    EXPECT_EQ(r.dawNnMarked, c.dawMarked);
    EXPECT_EQ(r.field8Marked, c.field8Marked);
    EXPECT_EQ(r.cropMarked, c.cropMarked);
    for (bool marked : {r.rnP2O5Marked, r.rnK2OMarked, r.rnMgMarked, r.rnCaOMarked})
        EXPECT_EQ(marked, c.rnMarked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegisterMarks,
    ::testing::Values(MarkCase{170.0, 100.0, 0.0, 100.0, false, false, false, false},
                      MarkCase{170.01, 100.01, 0.0, 100.01, true, true, true, true},
                      MarkCase{200.0, 150.0, 12.0, 60.0, true, true, false, false},
                      MarkCase{std::nullopt, 150.0, std::nullopt, std::nullopt, false, true, false, false},
                      MarkCase{std::nullopt, std::nullopt, 0.0, std::nullopt, false, false, false, false}));

class RegisterTest : public test::PlanFixture {};

TEST_F(RegisterTest, RowsOfTheFarmWithMarks)
{
    parcel({{"rol_dz", "A"}, {"Daw_nn_N_all", 171.0}, {"Field_8", 90.0}});
    // B sits exactly on the 170 limit; with Field_6 at 0 and Field_8 at 101 it gets the crop mark.
    parcel({{"rol_dz", "B"}, {"Daw_nn_N_all", 170.0}, {"Field_8", 101.0}, {"Field_6", 0.0}});
    const auto rows = listRegister(*db, farm, year);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].dawNnMarked);
    EXPECT_FALSE(rows[0].field8Marked);
    EXPECT_FALSE(rows[1].dawNnMarked);
    EXPECT_TRUE(rows[1].cropMarked);
}

} // namespace
} // namespace azotrix::plan
