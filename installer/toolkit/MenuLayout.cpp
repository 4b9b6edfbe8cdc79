#include "MenuLayout.h"

#include <algorithm>

MenuSize ComputeMenuSize(int width, const std::vector<MenuEntryMetrics>& entries) {
  MenuSize size;
  const bool measured = width == 0;
  size.width = measured ? 0 : std::max(width, 50);
  for (const auto& e : entries) {
    if (e.state == 5) continue;
    if (e.kind == 1) {
      size.height += 3;
      continue;
    }
    size.height += 22;
    if (measured) size.width = std::max(size.width, e.textWidth + 50);
    if (e.kind == 2) size.hasSubmenu = true;
  }
  size.height += 16;
  if (size.hasSubmenu) size.width += 15;
  return size;
}

MenuPlace PlaceTopLevelMenu(int x, int y, const MenuSize& size, const MenuArea& work) {
  MenuPlace place{x, y, false};
  if (x + size.width - 5 > work.right) {
    place.x = x - size.width;
    place.toTheLeft = true;
  }
  if (y + size.height > work.bottom) place.y = y - size.height + 5;
  return place;
}

MenuPlace PlaceSubmenu(const MenuArea& parent, int entryY, int entryHeight, const MenuSize& size,
                       const MenuArea& work) {
  MenuPlace place{parent.right - 10, parent.top + entryY - 7, false};
  if (place.x + size.width - 5 > work.right) {
    place.x = parent.left - size.width + 10;
    place.toTheLeft = true;
  }
  if (place.y + size.height > work.bottom) place.y = parent.top + entryY + entryHeight - size.height + 7;
  return place;
}
