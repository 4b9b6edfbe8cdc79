#include "PopupMenuItem.h"

#include <cwctype>

#include "SkinWindow.h"
#include "ToolkitSetup.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

static const wchar_t kHost[] = L"Lk_SkinUI_Host", kEvent[] = L"Lk_SkinUI_Event", kAct[] = L"Lk_SkinUI_Act",
                     kSub[] = L"Lk_SkinUI_Sub";

static HWND WindowProp(HWND window, const wchar_t* name) { return static_cast<HWND>(GetPropW(window, name)); }

PopupMenuItem* PopupMenuItem::Create(HWND window, int x, int y, int width, int height, const MenuEntry& entry,
                                     bool visible) {
  FEntry = entry;
  FFormat.Create(StringFormatFlagsNoWrap, LANG_NEUTRAL);
  FFormat.SetAlignment(StringAlignmentNear);
  FFormat.SetTrimming(StringTrimmingEllipsisCharacter);
  FFormat.SetHotkeyPrefix(HotkeyPrefixShow);
  ElementOptions options;
  options.id = 20;
  options.visible = visible;
  return Element::Create(window, RectOf(x, y, width, height), options) ? this : nullptr;
}

void PopupMenuItem::SetItem(const MenuEntry& entry) {
  FEntry = entry;
  Repaint();
}

void PopupMenuItem::Highlight(bool hot) {
  if (hot == FHot) return;
  FHot = hot;
  Paint();
}

void PopupMenuItem::Hover(bool arm) {
  const HWND window = Window();
  const HWND sub = WindowProp(window, kSub);
  POINT cursor{};
  GetCursorPos(&cursor);
  // On the way into the open sub-menu: it stays.
  if (IsWindow(sub) && WindowFromPoint(cursor) == sub) return;
  SkinWindow* skin = Skin();
  Element* act = skin ? skin->LiveElement(reinterpret_cast<uintptr_t>(GetPropW(window, kAct))) : nullptr;
  if (act && act != this) {
    DispatchElementMessage(act, emMouseLeave, 0, 0);
    if (IsWindow(sub)) {
      SetForegroundWindow(window);
      SetPropW(window, kSub, nullptr);
      PostMessageW(sub, WM_CLOSE, 0, 0);
    }
  }
  if (!arm) return;
  Highlight(true);
  SetTimer(window, reinterpret_cast<UINT_PTR>(this), kSubmenuDelay, nullptr);
  SetPropW(window, kAct, this);
  // ShowSubmenu opens beside the window's focus element.
  if (skin) skin->SetFocusElement(this);
}

void PopupMenuItem::OpenSubmenu() {
  if (Disabled() || FEntry.kind != mkSubmenu || !FEntry.submenu) return;
  const HWND window = Window();
  if (IsWindow(WindowProp(window, kSub))) return;  // already open
  if (SkinWindow* skin = Skin()) skin->SetFocusElement(this);
  FEntry.submenu->ShowSubmenu(window);
}

void PopupMenuItem::Choose() {
  if (Disabled() || FEntry.kind == mkSeparator) return;
  if (FEntry.kind == mkSubmenu) {
    OpenSubmenu();
    return;
  }
  const HWND window = Window();
  // A hidden menu has had its command already: queued clicks fire nothing.
  if (!IsWindowVisible(window)) return;
  ShowWindow(window, SW_HIDE);
  const HWND host = WindowProp(window, kHost);
  const HWND owner = GetParent(host);
  const LPARAM event = reinterpret_cast<LPARAM>(GetPropW(host, kEvent));
  if (owner) SetForegroundWindow(owner);
  PostMessageW(host, WM_CLOSE, 0, 0);
  // The item may be gone once the command ran: everything is read before.
  if (FEntry.byMessage) {
    if (owner) SendMessageW(owner, WM_COMMAND, static_cast<WPARAM>(FEntry.commandId), event);
  } else if (FEntry.action) {
    const auto action = FEntry.action;
    action();
  }
}

void PopupMenuItem::Paint() {
  GpGraphics* g = BeginTransition();
  if (!g) return;
  const ElementRect r = Rect();
  GpSolidFill* brush = nullptr;
  if (FEntry.kind == mkSeparator) {
    if (GdipCreateSolidFill(0x40000000, &brush) == Ok) {
      GdipFillRectangle(g, brush, 0, r.height / 2 - 0.5f, r.width, 1);
      GdipDeleteBrush(brush);
    }
    StartTransition();
    return;
  }
  const bool hot = FHot && !Disabled();
  if (hot && GdipCreateSolidFill(0x28000000, &brush) == Ok) {
    GdipFillRectangle(g, brush, 0, 0, r.width, r.height);
    GdipDeleteBrush(brush);
  }
  ARGB colour = Disabled() ? 0x60000000 : FEntry.colour;
  if (hot && FEntry.hoverColour) colour = FEntry.hoverColour;
  if (DefaultFont && GdipCreateSolidFill(colour, &brush) == Ok) {
    REAL lineHeight = 0;
    GdipGetFontHeight(DefaultFont, g, &lineHeight);
    const RectF text(22, (r.height - lineHeight) / 2, r.width - 40, lineHeight + 2);
    GdipDrawString(g, FEntry.text.c_str(), static_cast<INT>(FEntry.text.size()), DefaultFont, &text, FFormat.Handle(),
                   brush);
    if (!FEntry.secondText.empty()) {
      StringFormatWrapper right;
      right.Create(StringFormatFlagsNoWrap, LANG_NEUTRAL);
      right.SetAlignment(StringAlignmentFar);
      GdipDrawString(g, FEntry.secondText.c_str(), static_cast<INT>(FEntry.secondText.size()), DefaultFont, &text,
                     right.Handle(), brush);
    }
    if (FEntry.kind == mkSubmenu) {
      const float x = r.width - 12, y = r.height / 2;
      const PointF arrow[] = {{x, y - 4}, {x + 4, y}, {x, y + 4}};
      GdipFillPolygon(g, brush, arrow, 3, FillModeAlternate);
    }
    GdipDeleteBrush(brush);
  }
  if (FEntry.state == msMarked) {
    GpPen* pen = nullptr;
    if (GdipCreatePen1(colour, 1.5f, UnitPixel, &pen) == Ok) {
      const PointF check[] = {{6, r.height / 2}, {9, r.height / 2 + 3}, {15, r.height / 2 - 4}};
      GdipDrawLines(g, pen, check, 3);
      GdipDeletePen(pen);
    }
  }
  StartTransition();
}

LRESULT PopupMenuItem::HandleMessage(UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_CREATE: {
      SetText(FEntry.text);
      // The letter after "&" chooses the item from the keyboard.
      const size_t amp = FEntry.text.find(L'&');
      if (FEntry.kind != mkSeparator && amp != Text::npos && amp + 1 < FEntry.text.size())
        SendMessageW(Window(), emRegisterMnemonic, static_cast<WPARAM>(std::towupper(FEntry.text[amp + 1])),
                     reinterpret_cast<LPARAM>(this));
      return -1;
    }
    case WM_DESTROY:
      KillTimer(Window(), reinterpret_cast<UINT_PTR>(this));
      FEntry = MenuEntry{};
      FFormat.Delete();
      FHot = false;
      return -1;
    case WM_PAINT:
      Paint();
      return -1;
    case emMouseEnter:
      Hover(true);
      return -1;
    case emMouseLeave:
      Highlight(false);
      return -1;
    case emMouseDown:
      return Disabled() ? 0 : -1;
    case WM_TIMER:
      KillTimer(Window(), reinterpret_cast<UINT_PTR>(this));
      Hover(false);
      OpenSubmenu();
      return -1;
    case emClick:
      Choose();
      return -1;
    default:
      return -1;
  }
}
