#pragma once
// The size and place of a popup menu window. No Windows API here.
#include <vector>

struct MenuEntryMetrics {
  int state;      // 5: hidden
  int kind;       // 0 command, 1 separator, 2 opens a sub-menu
  int textWidth;  // measured, for the width of a menu that sets none
};

struct MenuSize {
  int width = 0, height = 0;
  bool hasSubmenu = false;
};
// width 0 is computed from the texts; any other below 50 becomes 50.
MenuSize ComputeMenuSize(int width, const std::vector<MenuEntryMetrics>& entries);

struct MenuArea {
  int left = 0, top = 0, right = 0, bottom = 0;
};
struct MenuPlace {
  int x = 0, y = 0;
  bool toTheLeft = false;
};
// A top-level menu at (x, y), moved to the left of the point and above it
// when it would leave the work area there.
MenuPlace PlaceTopLevelMenu(int x, int y, const MenuSize& size, const MenuArea& work);
// A sub-menu beside its parent menu window, next to the entry that opens it
// (entryY, entryHeight in the parent's coordinates): to the right, or to the
// left when there is no room; above the entry when there is none below.
MenuPlace PlaceSubmenu(const MenuArea& parent, int entryY, int entryHeight, const MenuSize& size,
                       const MenuArea& work);
