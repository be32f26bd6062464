// The lookup tables: their content for enlarging and reducing zooms, the
// snapped origin, the windows, when they are rebuilt and when there are none.
#include "view/core/coordinate_tables.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ox::TOXAxisTables;
using V = std::vector<int32_t>;

TEST(CoordinateTables, EnlargingMapsEachImageColumnToItsFirstScreenColumn) {
  TOXAxisTables t;
  // Image 3 wide at 200 %: zoomed 6, destination 2 -> W = 8.
  t.Build(200, 6, 2, 3);
  ASSERT_TRUE(t.Present());
  // At 200 %, screen columns 2i and 2i + 1 show image column i; entries past the image repeat its
  // last column.
  EXPECT_EQ(t.ScrToBmp(), (V{0, 0, 1, 1, 2, 2, 2, 2, 2}));  // clamped to the last column
  // Image column i starts at screen column 2i, including the one-past-the-end entry 3 -> 6.
  EXPECT_EQ(t.BmpToScr(), (V{0, 2, 4, 6, 8}));
}

TEST(CoordinateTables, ReducingShowsTheFirstImageColumnOfEachScreenColumn) {
  TOXAxisTables t;
  // Image 4 wide at 50 %: zoomed 2, destination 2 -> W = 4, K = 10.
  t.Build(50, 2, 2, 4);
  ASSERT_TRUE(t.Present());
  // At 50 %, image column i maps to screen column i / 2, rounded down.
  EXPECT_EQ(t.BmpToScr(), (V{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5}));
  // Screen column j shows image column 2j; from j = 2 on, the image ends and entries clamp to
  // column 3.
  EXPECT_EQ(t.ScrToBmp(), (V{0, 2, 3, 3, 3, 3}));
}

TEST(CoordinateTables, IdentityAtZoom100) {
  TOXAxisTables t;
  t.Build(100, 5, 5, 5);
  EXPECT_EQ(t.ScrToBmp(), (V{0, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4}));
  EXPECT_EQ(t.BmpToScr(), (V{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(CoordinateTables, ThirdZoomTakesTheFirstOfThreeColumns) {
  TOXAxisTables t;
  t.Build(300, 30, 9, 10);
  const V& s = t.ScrToBmp();
  // At 300 %, each screen column j shows image column j / 3.
  for (int j = 0; j < 30; ++j) EXPECT_EQ(s[size_t(j)], j / 3) << j;
  EXPECT_EQ(t.SnappedOrigin(0), 0);
  EXPECT_EQ(t.SnappedOrigin(1), 0);
  EXPECT_EQ(t.SnappedOrigin(2), 0);
  EXPECT_EQ(t.SnappedOrigin(3), 3);
  // The origin is rounded down to the first screen column of its zoomed pixel: 8 -> 6, 3 -> 3.
  EXPECT_EQ(t.SnappedOrigin(8), 6);
}

TEST(CoordinateTables, SnappedOriginWithoutOrBeyondTables) {
  TOXAxisTables t;
  // With no tables built, the origin passes through unchanged.
  EXPECT_EQ(t.SnappedOrigin(17), 17);
  t.Build(200, 6, 2, 3);
  // At 200 %, 3 is snapped to 2, the start of image column 1.
  EXPECT_EQ(t.SnappedOrigin(3), 2);
  // Values outside the table, above or below, are returned as given.
  EXPECT_EQ(t.SnappedOrigin(100), 100);
  EXPECT_EQ(t.SnappedOrigin(-1), -1);
}

TEST(CoordinateTables, WindowsStartAtTheSnappedOrigin) {
  TOXAxisTables t;
  t.Build(300, 30, 9, 10);
  t.SetWindows(6, 2);
  // The screen window begins at the given start and runs to the table's end.
  EXPECT_EQ(t.ScrWindowStart(), 6);
  EXPECT_EQ(t.ScrWindowLength(), int32_t(t.ScrToBmp().size()) - 6);
  EXPECT_EQ(t.ScrWindow()[0], 2);
  // The bitmap window starts at the first image column of the screen window minus the second
  // argument.
  EXPECT_EQ(t.BmpWindowStart(), 0);  // max(0, 2 - 2)
  t.SetWindows(6, 1);
  EXPECT_EQ(t.BmpWindowStart(), 1);
  t.SetWindows(6, 5);
  EXPECT_EQ(t.BmpWindowStart(), 0);  // never negative
  t.SetWindows(1000, 0);
  // A start beyond the table gives an empty window with a null pointer, not an out-of-range
  // pointer.
  EXPECT_EQ(t.ScrWindowLength(), 0);
  EXPECT_EQ(t.ScrWindow(), nullptr);
}

TEST(CoordinateTables, RebuiltOnlyWhenZoomDestinationOrImageChange) {
  TOXAxisTables t;
  EXPECT_TRUE(t.Ensure(200, 6, 2, 3));
  // Ensure returns true only when it rebuilt. A repeat with identical arguments keeps the tables.
  EXPECT_FALSE(t.Ensure(200, 6, 2, 3));
  EXPECT_TRUE(t.Ensure(200, 6, 3, 3));
  EXPECT_FALSE(t.Ensure(200, 6, 3, 3));
  // Changing the zoom or the image size rebuilds as well as changing the destination.
  EXPECT_TRUE(t.Ensure(150, 5, 3, 3));
  EXPECT_TRUE(t.Ensure(150, 6, 3, 4));
}

TEST(CoordinateTables, NoTablesForEmptySizes) {
  TOXAxisTables t;
  t.Build(100, 0, 0, 0);
  // A zero zoomed size or a zero destination leaves no tables, whatever the other arguments are.
  EXPECT_FALSE(t.Present());
  t.Build(100, 10, 0, 10);
  EXPECT_FALSE(t.Present());
  t.Build(100, 0, 10, 0);
  EXPECT_FALSE(t.Present());
}

TEST(CoordinateTables, AbsurdZoomBuildsNoTables) {
  TOXAxisTables t;
  // 100000 columns at 100000 %: 10^8 screen columns.
  t.Build(100000, 100000000, 800, 100000);
  // An oversized result is refused rather than allocated, and snapping then passes values through
  // as if there were no tables.
  EXPECT_FALSE(t.Present());
  EXPECT_EQ(t.SnappedOrigin(12345), 12345);
}

}  // namespace
