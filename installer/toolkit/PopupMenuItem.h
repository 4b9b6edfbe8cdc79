#pragma once
// One entry of a popup menu window: draws the entry, opens its sub-menu when
// the mouse rests on it, and on a click closes the menu chain and delivers
// the command. Items and menu windows meet through window properties:
// "Lk_SkinUI_Host" (the chain's top-level menu window), "Lk_SkinUI_Event"
// (on the host: what the command's WM_COMMAND carries as lParam),
// "Lk_SkinUI_Act" (the item under the mouse) and "Lk_SkinUI_Sub" (the open
// sub-menu's window).
#include "Element.h"
#include "PopupMenu.h"
#include "StringFormat.h"

class PopupMenuItem : public Element {
 public:
  ~PopupMenuItem() override { Destroy(); }
  PopupMenuItem* Create(HWND window, int x, int y, int width, int height, const MenuEntry& entry,
                        bool visible = true);
  const MenuEntry& Item() const { return FEntry; }
  void SetItem(const MenuEntry& entry);
  // The mouse came onto the item: the previous item lets go and its sub-menu
  // closes; with arm, the item's sub-menu opens after a rest of 300 ms.
  void Hover(bool arm);
  // Drawn as the item under the mouse or keyboard.
  void Highlight(bool hot);
  bool Hot() const { return FHot; }
  // What an activation of the item does: opens the sub-menu, or closes the
  // chain and delivers the command.
  void Choose();

  static constexpr UINT kSubmenuDelay = 300;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
  void OpenSubmenu();

  MenuEntry FEntry;
  StringFormatWrapper FFormat;
  bool FHot = false;
};
