#include "PopupMenu.h"

#include <algorithm>
#include <memory>

#include "PopupMenuItem.h"
#include "PopupWindow.h"
#include "SkinWindow.h"
#include "ToolkitSetup.h"
#include "ToolkitUtils.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

static const wchar_t kHost[] = L"Lk_SkinUI_Host", kEvent[] = L"Lk_SkinUI_Event", kAct[] = L"Lk_SkinUI_Act",
                     kSub[] = L"Lk_SkinUI_Sub", kBackground[] = L"Lk_SkinUI_pWnd";

int PopupMenu::AddEntry(MenuEntry entry) {
  if (entry.value10 == 0) entry.value10 = FBackgroundValue;
  FEntries.push_back(std::move(entry));
  return EntryCount();
}

void PopupMenu::RemoveEntry(int index) {
  if (IsValidIndex(index)) FEntries.erase(FEntries.begin() + (index - 1));
}

const MenuEntry* PopupMenu::Entry(int index) const { return IsValidIndex(index) ? &FEntries[index - 1] : nullptr; }

int PopupMenu::EntryState(int index) const { return IsValidIndex(index) ? FEntries[index - 1].state : 0; }

void PopupMenu::SetEntryState(int index, int state) {
  if (IsValidIndex(index)) FEntries[index - 1].state = state;
}

Text PopupMenu::EntryText(int index) const { return IsValidIndex(index) ? FEntries[index - 1].text : Text(); }

void PopupMenu::SetEntryText(int index, const Text& text) {
  if (IsValidIndex(index)) FEntries[index - 1].text = text;
}

Text PopupMenu::EntrySecondText(int index) const {
  return IsValidIndex(index) ? FEntries[index - 1].secondText : Text();
}

void PopupMenu::SetEntrySecondText(int index, const Text& text) {
  if (IsValidIndex(index)) FEntries[index - 1].secondText = text;
}

void PopupMenu::SetBackgroundValue(int value) {
  FBackgroundValue = value;
  for (auto& e : FEntries)
    if (e.value10 == 0) e.value10 = value;
}

MenuSize PopupMenu::Measure() const {
  std::vector<MenuEntryMetrics> metrics;
  HDC screen = GetDC(nullptr);
  for (const auto& e : FEntries) {
    SIZE extent{};
    if (FWidth == 0 && e.kind != mkSeparator && e.state != msHidden && !e.text.empty())
      GetTextExtentPoint32W(screen, e.text.c_str(), static_cast<int>(e.text.size()), &extent);
    metrics.push_back({e.state, e.kind, extent.cx});
  }
  ReleaseDC(nullptr, screen);
  return ComputeMenuSize(FWidth, metrics);
}

static MenuArea WorkArea() {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return {work.left, work.top, work.right, work.bottom};
}

void PopupMenu::Popup(HWND owner, int x, int y) {
  if (x == 0 && y == 0) {
    POINT cursor{};
    GetCursorPos(&cursor);
    x = cursor.x;
    y = cursor.y;
  }
  const MenuSize size = Measure();
  Show(owner, PlaceTopLevelMenu(x, y, size, WorkArea()), size, true, nullptr);
}

void PopupMenu::ShowSubmenu(HWND parentMenu) {
  SkinWindow* parent = SkinWindow::FromWindow(parentMenu);
  Element* entry = parent ? parent->FocusElement() : nullptr;
  if (!entry) return;
  RECT r{};
  GetWindowRect(parentMenu, &r);
  const ElementRect at = entry->Rect();
  const MenuSize size = Measure();
  const MenuPlace place = PlaceSubmenu({r.left, r.top, r.right, r.bottom}, static_cast<int>(at.y),
                                       static_cast<int>(at.height), size, WorkArea());
  Show(parentMenu, place, size, false, static_cast<HWND>(GetPropW(parentMenu, kHost)));
}

// The items of a menu window that can be chosen, in display order.
static std::vector<PopupMenuItem*> Choosable(SkinWindow& skin) {
  std::vector<PopupMenuItem*> items;
  for (Element* e = skin.FirstElement(); e; e = e->NextSibling()) {
    auto* item = dynamic_cast<PopupMenuItem*>(e);
    if (item && item->Visible() && !item->Disabled() && item->Item().kind != mkSeparator) items.push_back(item);
  }
  return items;
}

// Up and Down walk the items, Right opens a sub-menu and Left closes one;
// Enter, Esc, mnemonics and lost activation take the popup windows' way.
static LRESULT MenuMessageHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  SkinWindow* skin = SkinWindow::FromWindow(window);
  if (message == WM_KEYDOWN && skin) {
    auto* focus = dynamic_cast<PopupMenuItem*>(skin->FocusElement());
    const std::vector<PopupMenuItem*> items = Choosable(*skin);
    if ((wParam == VK_UP || wParam == VK_DOWN) && !items.empty()) {
      const auto at = std::find(items.begin(), items.end(), focus);
      size_t i = wParam == VK_DOWN ? 0 : items.size() - 1;
      if (at != items.end()) {
        const size_t n = static_cast<size_t>(at - items.begin());
        i = wParam == VK_DOWN ? (n + 1) % items.size() : (n + items.size() - 1) % items.size();
      }
      for (PopupMenuItem* item : items) item->Highlight(item == items[i]);
      SetPropW(window, kAct, items[i]);
      skin->SetFocusElement(items[i]);
      return 0;
    }
    if (wParam == VK_RIGHT && focus && focus->Item().kind == mkSubmenu) {
      focus->Choose();
      return 0;
    }
    if (wParam == VK_LEFT && GetPropW(window, kHost) != window) {
      SetForegroundWindow(GetWindow(window, GW_OWNER));
      PostMessageW(window, WM_CLOSE, 0, 0);
      return 0;
    }
  }
  return PopupWindowHook(window, message, wParam, lParam);
}

// The toolkit's own menu background: a light rounded panel with a thin edge.
static void PaintMenuBackground(SkinWindow& skin, GpGraphics* g) {
  GdipGraphicsClear(g, 0);
  const SIZE size = skin.WindowSize();
  const REAL w = static_cast<REAL>(size.cx) - 1, h = static_cast<REAL>(size.cy) - 1, d = 8;
  const auto value = static_cast<uint32_t>(WindowValue(skin.Window(), kBackground));
  GpPath* path = nullptr;
  if (GdipCreatePath(FillModeAlternate, &path) != Ok) return;
  GdipAddPathArc(path, 0, 0, d, d, 180, 90);
  GdipAddPathArc(path, w - d, 0, d, d, 270, 90);
  GdipAddPathArc(path, w - d, h - d, d, d, 0, 90);
  GdipAddPathArc(path, 0, h - d, d, d, 90, 90);
  GdipClosePathFigure(path);
  GpSolidFill* brush = nullptr;
  if (GdipCreateSolidFill(RgbToArgb(value ? value : 0xFFFFFF, 0xF5), &brush) == Ok) {
    GdipFillPath(g, brush, path);
    GdipDeleteBrush(brush);
  }
  GpPen* pen = nullptr;
  if (GdipCreatePen1(0x80606060, 1, UnitPixel, &pen) == Ok) {
    GdipDrawPath(g, pen, path);
    GdipDeletePen(pen);
  }
  GdipDeletePath(path);
}

void PopupMenu::Show(HWND owner, const MenuPlace& place, const MenuSize& size, bool topLevel, HWND host) {
  ToolkitWindowOptions o;
  o.parent = owner;
  o.title = L"Lk_SkinUI_Menu";
  o.x = place.x;
  o.y = place.y;
  o.width = size.width;
  o.height = size.height;
  o.style = WS_POPUP;
  o.exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  const HWND window = CreateToolkitWindow(o);
  if (!window) return;

  SetWindowValue(window, L"Lk_Wnd_Flags", pwMenu);
  SetPropW(window, kHost, topLevel ? window : host);
  SetWindowValue(window, kBackground, FBackgroundValue);
  if (topLevel) {
    Element* event = nullptr;
    if (SkinWindow* ownerSkin = SkinWindow::FromWindow(owner)) {
      POINT cursor{};
      GetCursorPos(&cursor);
      ScreenToClient(owner, &cursor);
      event = ownerSkin->HitTest(static_cast<float>(cursor.x), static_cast<float>(cursor.y));
      // What the menu opened on becomes the owner's focus element, so that
      // the command reaches it.
      if (event) SendMessageW(owner, emFocusGained, 0, reinterpret_cast<LPARAM>(event));
    }
    SetPropW(window, kEvent, event);
  } else {
    SetPropW(owner, kSub, window);
  }

  SkinWindow skin;
  skin.OnBackground = OnBackground ? OnBackground : PaintMenuBackground;
  SkinOptions options;
  options.colour = static_cast<uint32_t>(FBackgroundValue);
  options.captionFlags = 0;
  options.alpha = 240;
  options.closeEffectParameter = 1;
  options.initialPresent = false;
  options.resizable = false;
  options.dragByBackground = false;
  skin.AttachSkin(window, options);
  skin.SetCloseEffectKind(topLevel ? 0 : place.toTheLeft ? 3 : 4);
  skin.OnMessage = MenuMessageHook;
  SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) & ~0x804B0);

  std::vector<std::unique_ptr<PopupMenuItem>> items;
  int y = 8;
  for (const auto& e : FEntries) {
    auto item = std::make_unique<PopupMenuItem>();
    const bool hidden = e.state == msHidden;
    if (e.kind == mkSeparator) {
      item->Create(window, 33, y, size.width - 40, 3, e, !hidden);
      if (!hidden) y += 3;
    } else {
      item->Create(window, 8, y, size.width - 16, 22, e, !hidden);
      if (!hidden) y += 22;
    }
    if (e.state == msDisabled) item->SetDisabled(true);
    items.push_back(std::move(item));
  }

  if (OnCreated) OnCreated(window, topLevel);
  const HWND before = FWindow;
  FWindow = window;
  // A sub-menu unfolds from the side it opens to.
  skin.ShowWithEffect(topLevel ? 0 : place.toTheLeft ? 4 : 3, 100);
  if (!IsWindow(window)) {
    FWindow = before;
    return;
  }
  skin.UpdateLayered();
  SetForegroundWindow(window);

  if (!RunModalLoop(window, false) && IsWindow(window)) DestroyWindow(window);
  FWindow = before;
  items.clear();
}

PopupMenu& EditContextMenu() {
  static PopupMenu menu;
  if (menu.EntryCount() == 0) {
    for (const auto& e : kEditMenuEntries) {
      MenuEntry entry;
      entry.text = e.text;
      entry.kind = e.command ? mkCommand : mkSeparator;
      entry.byMessage = true;
      entry.commandId = e.command;
      menu.AddEntry(entry);
    }
  }
  return menu;
}
