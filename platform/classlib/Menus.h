#pragma once
// The menus unit of our class library: menu items, popup menus, shortcuts and the
// command ids through which a system menu's choice comes back to its item.
// Windows builds only.
#include "Controls.h"

class TMenu;
class TMenuItem;

// A key with its shift keys: the virtual-key code in the low byte, Shift, Ctrl
// and Alt in the top bits.
// No shortcut is 0 (the name scNone belongs to the caption buttons' commands, which
// units that show menus include beside this one).
using TShortCut = uint16_t;
enum : TShortCut { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000 };

TShortCut ShortCut(WORD Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, WORD& Key, TShiftState& Shift);
// "Ctrl+Del", "Shift+Ctrl+Up", "F2"; an empty text for none.
String ShortCutToText(TShortCut ShortCut);
// The shortcut of such a text (letter case ignored), 0 when it names none.
TShortCut TextToShortCut(const String& Text);

enum TMenuBreak { mbNone, mbBreak, mbBarBreak };
enum TPopupAlignment { paLeft, paRight, paCenter };
enum TTrackButton { tbRightButton, tbLeftButton };

using TOwnerDrawState = uint32_t;
enum : TOwnerDrawState {
  odSelected = 1u << 0,
  odGrayed = 1u << 1,
  odDisabled = 1u << 2,
  odChecked = 1u << 3,
  odFocused = 1u << 4,
  odDefault = 1u << 5,
  odNoAccel = 1u << 8,
};

using TMenuMeasureItemEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height)>;
using TMenuDrawItemEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected)>;
using TAdvancedMenuDrawItemEvent =
    std::function<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State)>;

class TMenuItem : public TComponent {
public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  const String& GetCaption() const { return FCaption; }
  void SetCaption(const String& Value) { FCaption = Value; }
  const String& GetHint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  bool GetChecked() const { return FChecked; }
  // Checking a radio item unchecks the others of its group among its siblings.
  void SetChecked(bool Value);
  bool GetRadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value) { FRadioItem = Value; }
  int GetGroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value) { FGroupIndex = Value; }
  bool GetAutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }
  bool GetDefault() const { return FDefault; }
  void SetDefault(bool Value) { FDefault = Value; }
  TMenuBreak GetBreak() const { return FBreak; }
  void SetBreak(TMenuBreak Value) { FBreak = Value; }
  TShortCut GetShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value) { FShortCut = Value; }
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }
  int GetHelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }
  // The item's id in the command pool, unique in the process while it lives.
  UINT GetCommand() const { return FCommand; }

  // Sub-items: owned by this item (freed with it).
  int GetCount() const { return static_cast<int>(FItems.size()); }
  TMenuItem* GetItems(int Index) const;
  TMenuItem* operator[](int Index) const { return GetItems(Index); }
  void Add(TMenuItem* Item) { Insert(GetCount(), Item); }
  // A new sub-item of that caption, made by the menu's item factory.
  TMenuItem* Add(const String& ACaption);
  void Insert(int Index, TMenuItem* Item);
  void Delete(int Index);
  void Remove(TMenuItem* Item);
  void Clear();
  int IndexOf(const TMenuItem* Item) const;
  TMenuItem* GetParent() const { return FParent; }
  int GetMenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }
  // The menu whose tree holds the item, nil when none.
  TMenu* GetParentMenu() const;
  // The item of that command id below this one (itself included), nil when none.
  TMenuItem* FindByCommand(UINT Command);

  // Runs the item: AutoCheck toggles (a radio item checks), then OnClick.
  virtual void Click();
  // A separator: the caption begins with "-".
  virtual bool IsLine() const { return !FCaption.empty() && FCaption[0] == L'-'; }
  // True when the user can reach the item: it and every parent visible and enabled.
  virtual bool IsReachable() const;
  // Updates the actions of the sub-items before they are shown; nothing here.
  virtual void InitiateAction() {}
  // The item of an enabled shortcut below this one, nil when none.
  TMenuItem* FindShortCut(TShortCut ShortCut);

  TNotifyEvent OnClick;
  TMenuMeasureItemEvent OnMeasureItem;
  TMenuDrawItemEvent OnDrawItem;
  TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;

private:
  friend class TMenu;
  String FCaption, FHint;
  bool FEnabled = true, FVisible = true, FChecked = false, FRadioItem = false, FAutoCheck = false, FDefault = false;
  TMenuBreak FBreak = mbNone;
  TShortCut FShortCut = 0;
  int FImageIndex = -1, FHelpContext = 0, FGroupIndex = 0;
  UINT FCommand = 0;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // set on the root item
  std::vector<TMenuItem*> FItems;
};

class TMenu : public TComponent {
public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;
  TMenuItem* GetItems() const { return FItems; }
  // The item factory: the items that Add(Caption) makes. A menu of its own kind
  // of items replaces it.
  virtual TMenuItem* CreateMenuItem(TComponent* AOwner) { return new TMenuItem(AOwner); }
  // A system menu of the items (made again on each call, the old one freed).
  virtual HMENU GetHandle();
  // Runs the item of an enabled, reachable shortcut; true when there was one.
  virtual bool IsShortCut(WORD Key, TShiftState Shift);

protected:
  // A menu of its own kind of items makes its root one of them (the old root
  // and its sub-items are freed).
  void ReplaceRootItem(TMenuItem* Item);
  TMenuItem* FItems;
  HMENU FHandle = nullptr;
};

class TPopupMenu : public TMenu {
public:
  explicit TPopupMenu(TComponent* AOwner);
  // Shows the menu at a screen point and returns when it closes; a chosen item's
  // click comes after, from the posted command.
  virtual void Popup(int X, int Y);
  TPoint GetPopupPoint() const { return FPopupPoint; }
  TPopupAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }
  TComponent* GetPopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value);
  TTrackButton GetTrackButton() const { return FTrackButton; }
  void SetTrackButton(TTrackButton Value) { FTrackButton = Value; }
  bool GetAutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }
  int GetHelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }
  TNotifyEvent OnPopup;

protected:
  // Before showing: OnPopup, then the items update their actions.
  virtual void DoPopup();
  void Notification(TComponent* AComponent, TOperation Operation) override;
  TPoint FPopupPoint{};

private:
  TPopupAlignment FAlignment = paLeft;
  TComponent* FPopupComponent = nullptr;
  TTrackButton FTrackButton = tbRightButton;
  bool FAutoPopup = true;
  int FHelpContext = 0;
};

// The command pool: ids for the items and the hidden window that runs the item
// of a WM_COMMAND posted to it (an id it does not know does nothing).
namespace MenuCommands {
HWND Window();
// Runs the item of that id; false when no item has it.
bool Dispatch(UINT Command);
}  // namespace MenuCommands

// A key-down of the focused control: the shortcuts of its popup menu and then of
// its parents' menus. True when an item ran.
bool IsMenuKey(TControl* Control, WORD Key, TShiftState Shift);
// The context menu of a control: a popup menu with AutoPopup shows at the point,
// with the control as its popup component.
bool ShowControlPopupMenu(TComponent* Menu, TControl* PopupComponent, TPoint ScreenPos);
