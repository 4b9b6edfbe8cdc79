#include "MenuLayout.h"

#include <gtest/gtest.h>

TEST(ComputeMenuSize, FromTheTextsOrTheGivenWidth) {
  const std::vector<MenuEntryMetrics> two{{0, 0, 40}, {0, 0, 90}};
  const MenuSize measured = ComputeMenuSize(0, two);
  EXPECT_EQ(measured.width, 140);
  EXPECT_EQ(measured.height, 60);
  const MenuSize withSub = ComputeMenuSize(0, {{0, 0, 40}, {0, 2, 90}});
  EXPECT_EQ(withSub.width, 155);
  EXPECT_TRUE(withSub.hasSubmenu);
  EXPECT_EQ(ComputeMenuSize(30, two).width, 50);
  EXPECT_EQ(ComputeMenuSize(200, two).width, 200);
  // A separator adds 3, a hidden entry nothing, however wide its text.
  const MenuSize mixed = ComputeMenuSize(0, {{0, 0, 40}, {0, 1, 0}, {5, 0, 400}});
  EXPECT_EQ(mixed.height, 22 + 3 + 16);
  EXPECT_EQ(mixed.width, 90);
}

TEST(PlaceMenus, OpenToTheLeftAndAboveNearTheEdges) {
  const MenuArea work{0, 0, 1024, 740};
  const MenuSize size{140, 60, false};
  const MenuPlace plain = PlaceTopLevelMenu(300, 200, size, work);
  EXPECT_EQ(plain.x, 300);
  EXPECT_EQ(plain.y, 200);
  const MenuPlace edge = PlaceTopLevelMenu(1004, 700, size, work);  // 20 pixels from the right
  EXPECT_EQ(edge.x, 1004 - 140);
  EXPECT_TRUE(edge.toTheLeft);
  EXPECT_EQ(edge.y, 700 - 60 + 5);

  const MenuArea parent{800, 100, 940, 160};
  const MenuPlace right = PlaceSubmenu(parent, 30, 22, {90, 60, false}, work);
  EXPECT_EQ(right.x, 930);
  EXPECT_EQ(right.y, 123);
  EXPECT_FALSE(right.toTheLeft);
  const MenuPlace left = PlaceSubmenu(parent, 30, 22, {200, 60, false}, work);
  EXPECT_EQ(left.x, 800 - 200 + 10);
  EXPECT_TRUE(left.toTheLeft);
  const MenuPlace up = PlaceSubmenu({800, 700, 940, 740}, 8, 22, {100, 60, false}, work);
  EXPECT_EQ(up.y, 700 + 8 + 22 - 60 + 7);
}
