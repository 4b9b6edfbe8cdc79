#pragma once
// The toolkit's owner-drawn context menu. The object keeps its entries; each
// showing builds a topmost popup window with a skin, one item element per
// entry, and runs the window's own loop until a command is chosen or the menu
// closes. Sub-menus open beside the entry that holds them and run their loop
// inside the loop of the menu that opened them.
#include <functional>
#include <vector>

#include "MenuLayout.h"
#include "ToolkitGdiplus.h"
#include "ValueForms.h"

class PopupMenu;
class SkinWindow;

enum MenuEntryKind : int { mkCommand = 0, mkSeparator = 1, mkSubmenu = 2 };
// Entry states: msDisabled and msHidden have a meaning of their own, msMarked
// draws the item's mark; any other value is an available entry.
enum MenuEntryState : int { msNormal = 0, msDisabled = -1, msMarked = 4, msHidden = 5 };

struct MenuEntry {
  Text text;        // "&" marks the mnemonic; empty for a separator
  Text secondText;  // shown at the right (a shortcut)
  int state = msNormal;
  int kind = mkCommand;
  // A chosen command: byMessage sends WM_COMMAND with commandId to the
  // menu's owner, else action is called.
  bool byMessage = false;
  int commandId = 0;
  std::function<void()> action;
  PopupMenu* submenu = nullptr;  // what an mkSubmenu entry opens
  ARGB colour = 0xD2000000;      // text colour; black at alpha 210
  ARGB hoverColour = 0;          // text colour under the mouse; 0: the text colour
  int value9 = 0;
  int value10 = 0;  // 0 takes the menu's background value
};

class PopupMenu {
 public:
  PopupMenu() = default;
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  // Appends the entry; gives its 1-based index.
  int AddEntry(MenuEntry entry);
  void RemoveEntry(int index);
  void Clear() { FEntries.clear(); }
  int EntryCount() const { return static_cast<int>(FEntries.size()); }
  bool IsValidIndex(int index) const { return index >= 1 && index <= EntryCount(); }
  // Getters of an invalid index give 0 or empty; setters do nothing.
  const MenuEntry* Entry(int index) const;
  int EntryState(int index) const;
  void SetEntryState(int index, int state);
  Text EntryText(int index) const;
  void SetEntryText(int index, const Text& text);
  Text EntrySecondText(int index) const;
  void SetEntrySecondText(int index, const Text& text);

  int BackgroundValue() const { return FBackgroundValue; }
  // Also the last field of every entry that holds 0 there.
  void SetBackgroundValue(int value);
  int Width() const { return FWidth; }
  void SetWidth(int width) { FWidth = width; }

  // After the menu window is built: (menu window, top level).
  std::function<void(HWND, bool)> OnCreated;
  // Paints the menu's background in place of the toolkit's own painter.
  std::function<void(SkinWindow&, GpGraphics*)> OnBackground;

  // Shows the menu at (x, y) on the screen, at the cursor for (0, 0), and
  // returns when it is gone.
  void Popup(HWND owner, int x = 0, int y = 0);
  // Shows the menu beside the entry that has the focus in the menu window.
  void ShowSubmenu(HWND parentMenu);

  // The size the menu's window gets.
  MenuSize Measure() const;

  // The window the menu shows in while it is up, else null.
  HWND Window() const { return FWindow; }

 private:
  void Show(HWND owner, const MenuPlace& place, const MenuSize& size, bool topLevel, HWND host);

  std::vector<MenuEntry> FEntries;
  int FWidth = 0;
  int FBackgroundValue = 0;
  HWND FWindow = nullptr;
};

// The edit boxes' shared context menu: cut, copy, paste, a separator and
// select all, each sending the letter of its command.
PopupMenu& EditContextMenu();
