#pragma once
// Unit QuickPopup: owner-drawn popup menus in place of the system's. A
// TQuickPopupMenu is a class-library popup menu whose items are ordinary menu
// items or TQuickMenuItems; it never makes a system menu. Its drawing parameters
// live in a TQuickMenuProp per window, copied from the unit's defaults for the
// root level and from the level below for each submenu. At most one menu is
// open in the process (ActivePopup). Windows builds; the decisions that need
// no window are in QuickPopupRules.
#include <functional>
#include <vector>

#include "Menus.h"
#include "NumB.h"
#include "QuickFont.h"
#include "QuickPopupRules.h"
#include "WPControl.h"

class TQuickPopupMenu;
class TQuickPopupMenuWindow;

class TQuickMenuItem : public TMenuItem {
public:
  explicit TQuickMenuItem(TComponent* AOwner) : TMenuItem(AOwner) {}
  TQuickMenuItemFlags GetFlags() const { return FFlags; }
  void SetFlags(TQuickMenuItemFlags Value) { FFlags = Value; }
  bool HasFlag(TQuickMenuItemFlag F) const { return (FFlags & MenuItemFlag(F)) != 0; }

  // With qmfClickIfInvisible an item runs even while it or a parent is hidden.
  bool IsReachable() const override;
  // A checked radio item stays as it is.
  void Click() override;
  bool IsLine() const override;

private:
  TQuickMenuItemFlags FFlags = 0;
};

// The flags of any menu item: a class-library item has none.
TQuickMenuItemFlags QuickItemFlags(const TMenuItem* Item);

// The drawing parameters of one window: the fonts and the look.
class TQuickMenuProp : public TObject, public TQuickMenuLook {
public:
  TQuickMenuProp();
  ~TQuickMenuProp() override;
  TQuickMenuProp(const TQuickMenuProp&) = delete;
  TQuickMenuProp& operator=(const TQuickMenuProp&) = delete;

  // The fonts are assigned, everything else copied.
  void Assign(const TQuickMenuProp& Source);
  // The default look for the display's scale and the effects level.
  void SetDefaults();
  // The fonts' heights and every metric for a scale (at least 9/11).
  void SetScale(double S);

  TQuickFont* ItemFont;
  TQuickFont* DefaultFont;
  TQuickFont* TitleFont;
  TQuickFont* ShortCutFont;
  TQuickFont* GlyphFont;
};

using TOnOpenWindow = std::function<void(TObject* Sender, TQuickPopupMenuWindow* Window)>;
using TOnSelectItem = std::function<void(TObject* Sender, TMenuItem* Item)>;

class TQuickPopupMenu : public TPopupMenu {
public:
  explicit TQuickPopupMenu(TComponent* AOwner);
  ~TQuickPopupMenu() override;

  TQuickPopupOptions GetOptions() const { return FOptions; }
  void SetOptions(TQuickPopupOptions Value);
  bool HasOption(TQuickPopupOption O) const { return (FOptions & PopupOption(O)) != 0; }
  TPopupAlign GetPopupAlign() const { return FPopupAlign; }
  void SetPopupAlign(TPopupAlign Value) { FPopupAlign = Value; }
  int GetSingleColumnWidth() const { return FSingleColumnWidth; }
  void SetSingleColumnWidth(int Value) { FSingleColumnWidth = Value; }
  bool GetDragged() const { return FDragged; }
  // After a drag out of the menu: the dragged item's picture (owned by the
  // menu) and the grab point inside it.
  TDIB* GetDragBitmap() const { return FDragBitmap; }
  TPoint GetDragOffset() const { return FDragOffset; }

  TMenuItem* CreateMenuItem(TComponent* AOwner) override { return new TQuickMenuItem(AOwner); }
  // Never a system menu.
  HMENU GetHandle() override { return nullptr; }
  // OnPopup first, so that the states are those of the moment; then the
  // enabled, visible item of that shortcut is clicked, submenus included. A
  // disabled or hidden match leaves the key to others.
  bool IsShortCut(WORD Key, TShiftState Shift) override;

  // PopupAt(X, Y, nil, nil).
  void Popup(int X, int Y) override;
  // Shows the menu (Item's children when given) at a screen point and returns
  // when it has closed; the chosen item's click comes after, from the posted
  // command. Any other open menu closes first; a call from this menu's own
  // handlers while it is open is refused.
  void PopupAt(int X, int Y, TComponent* PopupComponent, TMenuItem* Item);
  // Closes Window and every window above it; nil: all of them.
  void CloseWindow(TQuickPopupMenuWindow* Window);
  // The open windows, the root first.
  const std::vector<TQuickPopupMenuWindow*>& Windows() const { return FWindows; }
  TQuickPopupMenuWindow* GetCurrentWindow() const { return FCurrentWindow; }
  bool GetTracking() const { return FTracking; }
  // A key message for the top window (the loop's key handler).
  void HandleKeyMessage(UINT Msg, WPARAM Key);
  // Runs a leaf (posts its command) or opens a submenu.
  void ActivateItem(TMenuItem* Item, bool ByKeyboard, TShiftState Shift);
  void SetCurrentWindow(TQuickPopupMenuWindow* Window);
  // The help context of the moment: the top window's highlighted item's, else
  // the first of its item and that item's parents, else the menu's.
  int HelpContextNow() const;

  TOnOpenWindow OnOpenWindow;
  TOnOpenWindow OnCloseWindow;
  TOnSelectItem OnSelectItem;

protected:
  void DoPopup() override;

private:
  friend class TQuickPopupMenuWindow;
  TQuickPopupMenuWindow* OpenWindow(TMenuItem* Item, int X, int Y, int Level);
  void TrackModal();
  void HandleMouseMessage(const MSG& M, TInputOrigin Origin);
  void PassClosingClick(const MSG& M, TInputOrigin Origin);
  TQuickPopupMenuWindow* WindowAt(POINT P) const;
  TQuickPopupMenuWindow* WindowShowing(const TMenuItem* Parent) const;
  void PostCommand(TMenuItem* Item);
  void StartSubmenuTimer(TMenuItem* Item, bool Restart);
  void StopSubmenuTimer();
  void OnSubmenuTimer();
  void UpdateWindowAlphas();
  void SelectItem(TMenuItem* Item);
  void EndTrackingIfEmpty();
  // OnCloseWindow for a window about to go; then its removal from the list
  // (false when a handler removed it already).
  void AnnounceClose(TQuickPopupMenuWindow* Window);
  bool Unlink(TQuickPopupMenuWindow* Window);
  // A window turned into a click fade leaves the menu: closing the menu does
  // not close it, and the application owns it until it releases itself.
  void DetachWindow(TQuickPopupMenuWindow* Window);
  // The chosen item's fading feedback, with the effects on.
  void StartFeedback(TMenuItem* Item);
  // F1 while the menu is open.
  void ShowHelp();
  static void CALLBACK SubmenuTimerProc(HWND, UINT, UINT_PTR, DWORD);

  TQuickPopupOptions FOptions = DefaultQuickPopupOptions;
  TPopupAlign FPopupAlign = Popup_Normal;
  int FSingleColumnWidth = 0;
  bool FDragged = false;
  TDIB* FDragBitmap = nullptr;
  TPoint FDragOffset{};
  std::vector<TQuickPopupMenuWindow*> FWindows;
  TMenuItem* FPopupItem = nullptr;
  TQuickPopupMenuWindow* FCurrentWindow = nullptr;
  bool FTracking = false, FHeld = false, FCommandPosted = false;
  int FInHandler = 0;  // inside OnOpenWindow, OnCloseWindow or OnSelectItem
  int FMouseDownKind = 0;
  POINT FOpenPos{};
  UINT_PTR FSubmenuTimer = 0;
  TMenuItem* FWaitingItem = nullptr;
};

// One level of an open menu: a borderless form that is never activated, laid
// out in columns inside the work area and painted by itself.
class TQuickPopupMenuWindow : public TCustomWPForm {
public:
  TQuickPopupMenuWindow(TQuickPopupMenu* Menu, TMenuItem* ParentItem, int Level);
  ~TQuickPopupMenuWindow() override;

  TQuickPopupMenu* GetMenu() const { return FMenu; }
  TMenuItem* GetParentItem() const { return FParentItem; }
  int GetLevel() const { return FLevel; }
  TQuickMenuProp* GetProps() const { return FProps; }
  TMenuItem* GetHotItem() const { return FHotItem; }
  TMenuItem* GetOpenedItem() const { return FOpenedItem; }
  const TMenuLayout& GetLayout() const { return FLayout; }
  int GetAlpha() const { return FAlpha; }

  // Measures the items, lays them out and takes the window's place.
  void Layout(int X, int Y, int Alignment);
  int IndexOf(const TMenuItem* Item) const;
  // The item under a client point, nil when none.
  TMenuItem* ItemAt(int X, int Y) const;
  TRect ItemScreenRect(const TMenuItem* Item) const;
  void SetHotItem(TMenuItem* Item, bool ScrollIntoView, bool MakeCurrent);
  // The table the key handler decides on.
  TNavWindow NavModel() const;
  void SetWindowAlpha(int Alpha);
  // Moves the opacity toward A: at once with the effects or the animations
  // off, else faded by the per-frame step.
  void SetTargetAlpha(int A);
  int GetTargetAlpha() const { return FTargetAlpha; }
  // The window's per-frame step on the shared animation timer is registered.
  bool GetAnimating() const { return FAnimRegistered; }
  // An item's submenu-arrow and highlight values, the opening slide.
  float GetArrowValue(int Index) const;
  float GetHighlightValue(int Index) const;
  double GetSlide() const { return FSlide; }
  // The items still animated (indexes into the item table).
  const std::vector<int>& GetAnimatedItems() const { return FAnimated; }
  // The chosen item fades out alone while the menu closes: the window leaves
  // the menu and releases itself at the end. False when no fade runs.
  bool StartClickFade(TMenuItem* Item);
  bool GetClickFading() const { return FFadePicture != nullptr; }
  // Item alone, on the window's background, and its place on the screen.
  TDIB* RenderItemPicture(TMenuItem* Item, TPoint& ScreenPos);
  // The mouse wheel: Down (N > 0) or Up once through the key handler; the
  // cursor follows the new highlight.
  void MoveHighlight(int N);
  void InvalidateItem(const TMenuItem* Item);
  // Item I's rectangle in the client area, where the columns' scroll puts it.
  TRect ItemClientRect(int I) const;
  // The client rectangle inside the border, less the number bar when shown.
  TRect ItemsArea() const;
  // The bottom number bar that scrolls columns wider than the window.
  TNumBar* GetScrollBar() const { return FScrollBar; }
  int GetScrollOffset() const { return FScrollOffset; }
  // Closes the windows above this one and scrolls to the bar's shown value.
  void ScrollBarChange(TObject* Sender);
  void ScrollBarSetKnobWidth(TObject* Sender, int32_t& Width);

  void Paint() override;
  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) override;

private:
  friend class TQuickPopupMenu;
  void MeasureItem(TMenuItem* Item, int& W, int& H);
  void DrawItem(TDIB& D, int Index, const TRect& R);
  void DrawGlyph(TDIB& D, int Glyph, const TRect& R, uint32_t Colour, int Opacity);
  void Closed();
  // The highlighted item's long hint becomes the window's and the application's.
  void UpdateHint();
  // The per-frame step, and an item joining the animated ones (false when the
  // level or the missing registration leave it still).
  static void AnimStep(void* Self);
  void Animate(int Frames);
  bool JoinAnimated(const TMenuItem* Item);
  void RegisterAnimation();

  TQuickPopupMenu* FMenu;
  TMenuItem* FParentItem;
  int FLevel;
  TQuickMenuProp* FProps;
  TMenuItem* FHotItem = nullptr;
  TMenuItem* FOpenedItem = nullptr;
  bool FShowGutter = true, FShowArrows = true;
  TMenuLayout FLayout;
  std::vector<TMenuItem*> FItems;
  int FAlpha = 255;
  TNumBar* FScrollBar = nullptr;
  int FScrollOffset = 0;
  int FPanStart = 0;
  // Per item: the submenu arrow's and the highlight's animation values.
  struct TItemAnim {
    float Arrow = 0, High = 0;
  };
  std::vector<TItemAnim> FAnim;
  std::vector<int> FAnimated;
  TMenuAnimFactors FFactors;
  double FSlide = 0;
  double FCurrentAlpha = 255, FAlphaFactor = 0;
  int FTargetAlpha = 255;
  bool FAnimRegistered = false;
  // The click fade: the item's picture, its client rectangle, the frames run.
  TDIB* FFadePicture = nullptr;
  TRect FFadeRect{};
  int FFadeElapsed = 0;
  double FFadeStart = 0;
};

// A new quick item with that caption and click, inserted at Index of Parent (at
// its end for Index < 0).
TQuickMenuItem* NewQuickMenuItem(TMenuItem* Parent, int Index, const String& Caption, TNotifyEvent OnClick);

// Items from path strings ("Group\Name"): Layout 0 makes each path level a
// submenu, 1 a titled section and then alternating, any other a section.
// Existing submenus and sections of the same name are reused; the items get
// Tag FirstTag + their string's index.
void AddItemsFromStrings(TMenuItem* Root, const TStrings* Strings, int Layout, int FirstTag, TNotifyEvent OnClick,
                         const std::function<void(TQuickMenuItem*)>& OnCreate = nullptr);

namespace QuickPopup {
// The open menu, nil when none.
extern TQuickPopupMenu* ActivePopup;
// 0 with animations off, 1 without composition support, 2 with composition.
extern int EffectsLevel;
// The hover time before a submenu opens, in ms.
extern int SubmenuDelay;
// The item builder's path separator.
extern String PathSeparator;
// The look every root window starts from.
TQuickMenuProp* DefaultProps();

// Closes every window of the open menu; false when none was open.
bool CloseActivePopup();
// The same, only for a menu with poClickAnyOutside.
bool CloseActivePopupIfClickAnyOutside();
bool IsPopupActive();
void UpdateEffectsLevel();
// The workstation's navigation commands for the open menu: 0 when none is
// open or the command is not one of the menu's, else 1.
int32_t ForwardNavigation(int32_t Command, intptr_t Value);
// The plugin interface's name of the same entry.
int32_t ManagerQuery(intptr_t Index, intptr_t Value);
// The windows of closed menus still fading out their chosen item.
int FadingWindowCount();

// The unit's start (the defaults, the effects level, the hooks of the display
// settings and of the controls) and end; each runs once however often called.
void QuickPopupStart();
void QuickPopupStop();
}  // namespace QuickPopup
