#include "QuickPopup.h"

#include <algorithm>
#include <cwctype>

#include <windowsx.h>

#include <climits>
#include <cmath>

#include "AnimTimers.h"
#include "DIBBlits.h"
#include "Forms.h"
#include "QuickControls.h"
#include "QuickDispMetrics.h"
#include "QuickFrames.h"
#include "Threads.h"
#include "UIHelpers.h"
#include "VistaUtil.h"

// ---------------------------------------------------------------------------
// Items

bool TQuickMenuItem::IsReachable() const { return HasFlag(qmfClickIfInvisible) || TMenuItem::IsReachable(); }

void TQuickMenuItem::Click() {
  if (GetRadioItem() && GetChecked()) return;
  TMenuItem::Click();
}

bool TQuickMenuItem::IsLine() const { return !HasFlag(qmfNormalCaption) && TMenuItem::IsLine(); }

TQuickMenuItemFlags QuickItemFlags(const TMenuItem* Item) {
  const auto* Q = dynamic_cast<const TQuickMenuItem*>(Item);
  return Q ? Q->GetFlags() : 0;
}

TQuickMenuItem* NewQuickMenuItem(TMenuItem* Parent, int Index, const String& Caption, TNotifyEvent OnClick) {
  auto* Item = new TQuickMenuItem(nullptr);
  Item->SetCaption(Caption);
  Item->OnClick = std::move(OnClick);
  if (Parent) Parent->Insert(Index < 0 || Index > Parent->GetCount() ? Parent->GetCount() : Index, Item);
  return Item;
}

namespace {

String Trimmed(const String& S) {
  size_t B = 0, E = S.size();
  while (B < E && std::iswspace(S[B])) ++B;
  while (E > B && std::iswspace(S[E - 1])) --E;
  return S.substr(B, E - B);
}

String Upper(String S) {
  for (wchar_t& C : S) C = wchar_t(std::towupper(C));
  return S;
}

// The insertion point for the items of one path: the parent and the index.
struct TInsertPoint {
  TMenuItem* Parent;
  int Index;
};

TInsertPoint FindPathParent(TMenuItem* Root, const String& Path, int Layout) {
  TInsertPoint P{Root, 0};
  bool Submenu = true;
  size_t Start = 0;
  const String& Sep = QuickPopup::PathSeparator;
  for (int Depth = 0;; ++Depth) {
    const size_t End = Sep.empty() ? String::npos : Path.find(Sep, Start);
    if (End == String::npos) break;
    const String Name = Path.substr(Start, End - Start);
    Start = End + Sep.size();
    Submenu = MenuPathLevelIsSubmenu(Layout, Depth);
    if (Submenu) {
      TMenuItem* Found = nullptr;
      for (int I = 0; I < P.Parent->GetCount() && !Found; ++I) {
        TMenuItem* C = P.Parent->GetItems(I);
        if (C->GetCount() > 0 && C->GetCaption() == Name) Found = C;
      }
      if (!Found) {
        // After the run of submenus that starts at the running index.
        int At = std::min(P.Index, P.Parent->GetCount());
        while (At < P.Parent->GetCount() && P.Parent->GetItems(At)->GetCount() > 0) ++At;
        Found = NewQuickMenuItem(P.Parent, At, Name, nullptr);
        static_cast<TQuickMenuItem*>(Found)->SetFlags(MenuItemFlag(qmfNormalCaption));
      }
      P = {Found, 0};
    } else {
      const String Title = L"-" + Name;
      int Found = -1;
      for (int I = 0; I < P.Parent->GetCount() && Found < 0; ++I) {
        TMenuItem* C = P.Parent->GetItems(I);
        if (C->IsLine() && C->GetCaption() == Title) Found = I;
      }
      if (Found < 0) {
        NewQuickMenuItem(P.Parent, -1, Title, nullptr);
        Found = P.Parent->GetCount() - 1;
      }
      P.Index = Found + 1;
    }
  }
  // The end of the last level: a submenu's end, or the next section's start.
  if (Submenu) {
    P.Index = P.Parent->GetCount();
  } else {
    int At = std::min(P.Index, P.Parent->GetCount());
    while (At < P.Parent->GetCount() && !P.Parent->GetItems(At)->IsLine()) ++At;
    P.Index = At;
  }
  return P;
}

}  // namespace

void AddItemsFromStrings(TMenuItem* Root, const TStrings* Strings, int Layout, int FirstTag, TNotifyEvent OnClick,
                         const std::function<void(TQuickMenuItem*)>& OnCreate) {
  if (!Root || !Strings) return;
  TInsertPoint At{Root, Root->GetCount()};
  String LastPath;
  bool First = true;
  for (int I = 0; I < Strings->GetCount(); ++I) {
    String Path, Name;
    SplitMenuPath(Strings->Get(I), QuickPopup::PathSeparator, Path, Name);
    auto* Item = new TQuickMenuItem(nullptr);
    Item->SetCaption(Name);
    if (Upper(Trimmed(Name)) == L"DEFAULT") Item->SetDefault(true);
    if (!Item->IsLine()) Item->SetFlags(MenuItemFlag(qmfNormalCaption));
    Item->SetTag(FirstTag + I);
    Item->OnClick = OnClick;
    if (OnCreate) OnCreate(Item);
    if (First || Path != LastPath) At = FindPathParent(Root, Path, Layout);
    First = false;
    LastPath = Path;
    At.Index = std::min(At.Index, At.Parent->GetCount());
    At.Parent->Insert(At.Index++, Item);
  }
}

// ---------------------------------------------------------------------------
// Drawing parameters

TQuickMenuProp::TQuickMenuProp()
    : ItemFont(TQuickFont::CreatePreset(this)),
      DefaultFont(TQuickFont::CreatePreset(this)),
      TitleFont(TQuickFont::CreatePreset(this)),
      ShortCutFont(TQuickFont::CreatePreset(this)),
      GlyphFont(TQuickFont::CreatePreset(this)) {}

TQuickMenuProp::~TQuickMenuProp() {
  for (TQuickFont* F : {ItemFont, DefaultFont, TitleFont, ShortCutFont, GlyphFont}) delete F;
}

void TQuickMenuProp::Assign(const TQuickMenuProp& Source) {
  if (&Source == this) return;
  ItemFont->AssignFont(Source.ItemFont);
  DefaultFont->AssignFont(Source.DefaultFont);
  TitleFont->AssignFont(Source.TitleFont);
  ShortCutFont->AssignFont(Source.ShortCutFont);
  GlyphFont->AssignFont(Source.GlyphFont);
  static_cast<TQuickMenuLook&>(*this) = Source;
}

namespace {
double DisplayScale() { return DefaultDispMetrics ? DefaultDispMetrics->Scale : 1.0; }
}  // namespace

void TQuickMenuProp::SetDefaults() {
  ItemFont->SetName(DisplayScale() >= 2 ? "P_NormalLight" : "P_Normal");
  DefaultFont->AssignFont(ItemFont);
  DefaultFont->SetWeight(0.5f);
  TitleFont->AssignFont(ItemFont);
  // 0.3 bolder than the items: 0.2 on the presets' -0.1.
  TitleFont->SetWeight(ItemFont->GetWeight() + 0.3f);
  TitleFont->XSpacing = 0.5;
  ShortCutFont->AssignFont(ItemFont);
  ShortCutFont->SetItalic(0.75f);
  ShortCutFont->SetAspect(0.97f);
  ShortCutFont->SetWeight(0.25f);
  GlyphFont->SetName("P_KXGlyphs");
  SetColors(13091513, 7695454, 1);
  Alpha = QuickPopup::EffectsLevel > 0 ? 251 : 255;
  AlphaStep = 40;
  MinWidth = 0;
  TextPadding = 0;
  SetScale(DisplayScale());
}

void TQuickMenuProp::SetScale(double S) {
  const TMenuFontHeights H = SetScaleMetrics(S);
  ItemFont->SetHeight(H.Item);
  DefaultFont->SetHeight(H.Item);
  ShortCutFont->SetHeight(H.ShortCut);
  TitleFont->SetHeight(H.Title);
  GlyphFont->SetHeight(H.Glyph);
  GutterWidth = ArrowWidth = int(GlyphFont->GetHeight());
  ItemHeight = ItemFont->TextHeight(1.25f);
  TitleHeight = TitleFont->TextHeight(1.25f);
}

// ---------------------------------------------------------------------------
// The menu

TQuickPopupMenu::TQuickPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner) {
  ReplaceRootItem(new TQuickMenuItem(nullptr));
}

TQuickPopupMenu::~TQuickPopupMenu() {
  CloseWindow(nullptr);
  delete FDragBitmap;
  StopSubmenuTimer();
  if (QuickPopup::ActivePopup == this) QuickPopup::ActivePopup = nullptr;
}

void TQuickPopupMenu::SetOptions(TQuickPopupOptions Value) {
  FOptions = Value;
  UpdateWindowAlphas();
}

void TQuickPopupMenu::DoPopup() {
  FDragged = false;
  TPopupMenu::DoPopup();
}

namespace {
TMenuItem* FindUsableShortCut(TMenuItem* Parent, TShortCut S) {
  for (int I = 0; I < Parent->GetCount(); ++I) {
    TMenuItem* C = Parent->GetItems(I);
    if (C->GetShortCut() == S && C->IsReachable()) return C;
    if (C->IsReachable())
      if (TMenuItem* F = FindUsableShortCut(C, S)) return F;
  }
  return nullptr;
}
}  // namespace

bool TQuickPopupMenu::IsShortCut(WORD Key, TShiftState Shift) {
  const TShortCut S = ShortCut(Key, Shift & (ssShift | ssCtrl | ssAlt));
  if (!S) return false;
  DoPopup();
  TMenuItem* Item = FindUsableShortCut(FItems, S);
  if (!Item) return false;
  Item->Click();
  return true;
}

// ---------------------------------------------------------------------------
// The unit

namespace {
// Click fades outlive their menus; at unit end (a library being unloaded) the
// ones still running go with it, so no window is left whose code is gone.
std::vector<TQuickPopupMenuWindow*>& FadingWindows() {
  static std::vector<TQuickPopupMenuWindow*> List;
  return List;
}
void ReleaseFadingWindows() {
  while (!FadingWindows().empty()) delete FadingWindows().back();
}
}  // namespace

namespace QuickPopup {
TQuickPopupMenu* ActivePopup = nullptr;
int EffectsLevel = 0;
int SubmenuDelay = 300;
String PathSeparator = L"\\";

namespace {
TQuickMenuProp* Defaults = nullptr;
int StartCount = 0;

void ReapplyLook() {
  if (Defaults) Defaults->SetDefaults();
}
void FadeModeChanged(int32_t) { UpdateEffectsLevel(); }
bool BlocksGestures(TCustomForm* Form) {
  if (!ActivePopup) return false;
  for (TQuickPopupMenuWindow* W : ActivePopup->Windows())
    if (W == Form) return false;
  return !CloseActivePopupIfClickAnyOutside();
}
}  // namespace

TQuickMenuProp* DefaultProps() { return Defaults; }

bool IsPopupActive() { return ActivePopup != nullptr; }

bool CloseActivePopup() {
  if (!ActivePopup) return false;
  ActivePopup->CloseWindow(nullptr);
  return true;
}

bool CloseActivePopupIfClickAnyOutside() {
  return ActivePopup && ActivePopup->HasOption(poClickAnyOutside) && CloseActivePopup();
}

void UpdateEffectsLevel() { EffectsLevel = EffectsLevelFor(FancyAnimationLevel, DwmBound(), IsDwmCompositionEnabled()); }

int32_t ForwardNavigation(int32_t Command, intptr_t Value) {
  uint16_t Key = 0;
  if (!ActivePopup || !NavigationKey(Command, Value, Key)) return 0;
  if (Key) ActivePopup->HandleKeyMessage(WM_KEYDOWN, Key);
  return 1;
}

int32_t ManagerQuery(intptr_t Index, intptr_t Value) { return ForwardNavigation(int32_t(Index), Value); }

int FadingWindowCount() { return int(FadingWindows().size()); }

void QuickPopupStart() {
  if (StartCount++ > 0) return;
  UpdateEffectsLevel();
  Defaults = new TQuickMenuProp;
  Defaults->SetDefaults();
  PopupMenuLookHook = ReapplyLook;
  PopupMenuFadeHook = FadeModeChanged;
  PopupBlocksGestures = BlocksGestures;
}

void QuickPopupStop() {
  if (StartCount == 0 || --StartCount > 0) return;
  CloseActivePopup();
  ReleaseFadingWindows();
  PopupMenuLookHook = nullptr;
  PopupMenuFadeHook = nullptr;
  PopupBlocksGestures = nullptr;
  delete Defaults;
  Defaults = nullptr;
  PathSeparator = L"\\";
}
}  // namespace QuickPopup

// ---------------------------------------------------------------------------
// Opening, closing and tracking

namespace {

// The system's message for the help key.
constexpr UINT KeyF1Message = 0x4D;

HWND PreviousActive = nullptr;
POINT LastMousePos{INT_MAX, INT_MAX};
HHOOK CallWndHook = nullptr, MouseHook = nullptr;

bool Selectable(const TMenuItem* I) { return I && I->GetVisible() && I->GetEnabled() && !I->IsLine(); }

bool HasVisibleChild(const TMenuItem* I) {
  for (int K = 0; K < I->GetCount(); ++K)
    if (I->GetItems(K)->GetVisible()) return true;
  return false;
}

// The item's accelerator, upper case; 0 for none and for plain captions.
wchar_t CaptionAccel(const TMenuItem* I) {
  if (QuickItemFlags(I) & MenuItemFlag(qmfNormalCaption)) return 0;
  const String& C = I->GetCaption();
  for (size_t K = 0; K + 1 < C.size(); ++K) {
    if (C[K] != L'&') continue;
    if (C[K + 1] == L'&') {
      ++K;
      continue;
    }
    return wchar_t(std::towupper(C[K + 1]));
  }
  return 0;
}

// The caption as drawn: "&&" a single ampersand, the accelerator's mark gone.
String ShownCaption(const TMenuItem* I) {
  const String& C = I->GetCaption();
  if (QuickItemFlags(I) & MenuItemFlag(qmfNormalCaption)) return C;
  String S;
  for (size_t K = 0; K < C.size(); ++K) {
    if (C[K] == L'&' && K + 1 < C.size()) ++K;
    S += C[K];
  }
  return S;
}

LRESULT CALLBACK CallWndProc(int Code, WPARAM W, LPARAM L) {
  try {
    if (Code == HC_ACTION && QuickPopup::ActivePopup) {
      const auto* C = reinterpret_cast<const CWPSTRUCT*>(L);
      if (C->message == WM_ACTIVATEAPP) QuickPopup::ActivePopup->CloseWindow(nullptr);
    }
  } catch (...) {
    // A handler's exception stops here: none crosses the system's hook call.
  }
  return CallNextHookEx(CallWndHook, Code, W, L);
}

LRESULT CALLBACK MouseProc(int Code, WPARAM W, LPARAM L) {
  try {
    if (Code == HC_ACTION && QuickPopup::ActivePopup &&
        (W == WM_NCLBUTTONDOWN || W == WM_NCRBUTTONDOWN || W == WM_NCMBUTTONDOWN))
      QuickPopup::ActivePopup->CloseWindow(nullptr);
  } catch (...) {
  }
  return CallNextHookEx(MouseHook, Code, W, L);
}

void RemoveHooks() {
  if (CallWndHook) UnhookWindowsHookEx(CallWndHook);
  if (MouseHook) UnhookWindowsHookEx(MouseHook);
  CallWndHook = MouseHook = nullptr;
}

// Touch and pen presses carry a signature in the message's extra information.
TInputOrigin OriginOf(LPARAM Extra) {
  if ((uint32_t(Extra) & 0xFFFFFF00u) != 0xFF515700u) return ioMouse;
  return (Extra & 0x80) ? ioTouch : ioPen;
}

// Runs an event handler of the menu; it may not open another popup of the menu.
struct THandlerScope {
  int& Depth;
  explicit THandlerScope(int& D) : Depth(D) { ++Depth; }
  ~THandlerScope() { --Depth; }
};

}  // namespace

void TQuickPopupMenu::Popup(int X, int Y) { PopupAt(X, Y, nullptr, nullptr); }

void TQuickPopupMenu::SelectItem(TMenuItem* Item) {
  if (!OnSelectItem) return;
  THandlerScope Scope(FInHandler);
  OnSelectItem(this, Item);
}

void TQuickPopupMenu::PopupAt(int X, int Y, TComponent* Component, TMenuItem* Item) {
  // A handler of the open menu must not replace it under its own feet.
  if (FInHandler > 0 && !FWindows.empty()) return;
  QuickPopup::CloseActivePopup();
  if (!FWindows.empty()) return;
  if (Component) SetPopupComponent(Component);
  FHeld = false;
  FCommandPosted = false;
  FPopupPoint = {X, Y};
  if (Item) {
    FPopupItem = Item;
    if (auto* M = dynamic_cast<TQuickPopupMenu*>(Item->GetParentMenu()); M && M != this) {
      M->SetPopupComponent(GetPopupComponent());
      M->DoPopup();
    }
    if (!Item->GetEnabled()) {
      FPopupItem = nullptr;
      return;
    }
    SelectItem(Item);
  } else {
    FPopupItem = FItems;
    DoPopup();
  }
  PreviousActive = GetActiveWindow();
  LastMousePos = {INT_MAX, INT_MAX};
  QuickPopup::ActivePopup = this;
  if (TQuickPopupMenuWindow* Root = OpenWindow(FPopupItem, X, Y, 0)) {
    if (GetCapture()) SetCapture(Root->GetHandle());
    FMouseDownKind = 0;
    SetDragStartPoint(INT_MAX, INT_MAX);
    CallWndHook = SetWindowsHookExW(WH_CALLWNDPROC, CallWndProc, nullptr, GetCurrentThreadId());
    MouseHook = SetWindowsHookExW(WH_MOUSE, MouseProc, nullptr, GetCurrentThreadId());
    TrackModal();
    StopSubmenuTimer();
  }
  RemoveHooks();
  FPopupItem = nullptr;
  if (QuickPopup::ActivePopup == this) QuickPopup::ActivePopup = nullptr;
}

TQuickPopupMenuWindow* TQuickPopupMenu::OpenWindow(TMenuItem* Item, int X, int Y, int Level) {
  // A submenu item may fill its children when clicked.
  if (Item != FItems) Item->Click();
  Item->InitiateAction();
  if (!HasVisibleChild(Item)) return nullptr;
  auto* W = new TQuickPopupMenuWindow(this, Item, Level);
  FWindows.push_back(W);
  const TQuickMenuProp* From = Level == 0 || FWindows.size() < 2 ? QuickPopup::DefaultProps()
                                                                  : FWindows[FWindows.size() - 2]->GetProps();
  if (From) W->GetProps()->Assign(*From);
  if (OnOpenWindow) {
    THandlerScope Scope(FInHandler);
    OnOpenWindow(this, W);
  }
  // The handler may have closed the menu.
  if (std::find(FWindows.begin(), FWindows.end(), W) == FWindows.end()) return nullptr;
  const TQuickMenuProp* P = W->GetProps();
  W->SetColor(TColor(P->Color));
  W->GetScrollBar()->SetColor(TColor(BlendColors(P->LineColor, P->Color, 128)));
  W->GetScrollBar()->GetQuickFont()->SetColor(TColor(P->HotColor));
  W->Layout(X, Y, Level == 0 ? int(GetAlignment()) : 0);
  W->SetWindowAlpha(W->GetProps()->Alpha);
  UpdateWindowAlphas();
  W->ShowNoActivate();
  GetCursorPos(&FOpenPos);
  if (!FHeld) {
    const int BW = W->GetProps()->BorderWidth;
    const TRect B = W->GetBoundsRect();
    const bool Inside = FOpenPos.x >= B.Left + BW && FOpenPos.x < B.Right - BW && FOpenPos.y >= B.Top + BW &&
                        FOpenPos.y < B.Bottom - BW;
    FHeld = (GetKeyState(VK_RBUTTON) < 0) || ((GetKeyState(VK_LBUTTON) < 0) && Inside);
  }
  if (TQuickPopupMenuWindow* Below = WindowShowing(Item->GetParent())) Below->FOpenedItem = Item;
  // The initial highlight's submenu opens at once.
  if (TMenuItem* Hot = W->GetHotItem(); Hot && Hot->GetCount() > 0 && Selectable(Hot)) ActivateItem(Hot, true, 0);
  return W;
}

void TQuickPopupMenu::CloseWindow(TQuickPopupMenuWindow* Window) {
  if (FWindows.empty()) return;
  if (!Window) Window = FWindows.front();
  if (std::find(FWindows.begin(), FWindows.end(), Window) == FWindows.end()) return;
  AnnounceClose(Window);
  while (!FWindows.empty() && FWindows.back() != Window) CloseWindow(FWindows.back());
  if (!Unlink(Window)) return;
  Window->Closed();
  EndTrackingIfEmpty();
}

void TQuickPopupMenu::AnnounceClose(TQuickPopupMenuWindow* Window) {
  if (!OnCloseWindow) return;
  THandlerScope Scope(FInHandler);
  OnCloseWindow(this, Window);
}

bool TQuickPopupMenu::Unlink(TQuickPopupMenuWindow* Window) {
  // A handler may have closed it already.
  const auto At = std::find(FWindows.begin(), FWindows.end(), Window);
  if (At == FWindows.end()) return false;
  FWindows.erase(At);
  for (TQuickPopupMenuWindow* W : FWindows)
    if (W->FOpenedItem == Window->GetParentItem()) W->FOpenedItem = nullptr;
  if (FWaitingItem && Window->IndexOf(FWaitingItem) >= 0) StopSubmenuTimer();
  return true;
}

void TQuickPopupMenu::EndTrackingIfEmpty() {
  if (!FWindows.empty() || !FTracking) return;
  SelectItem(nullptr);
  StopSubmenuTimer();
  RemoveHooks();
  FTracking = false;
}

void TQuickPopupMenu::DetachWindow(TQuickPopupMenuWindow* Window) {
  if (std::find(FWindows.begin(), FWindows.end(), Window) == FWindows.end()) return;
  AnnounceClose(Window);
  if (!Unlink(Window)) return;
  if (FCurrentWindow == Window) FCurrentWindow = nullptr;
  if (!FCurrentWindow && !FWindows.empty()) SetCurrentWindow(FWindows.back());
  if (Window->HandleAllocated() && GetCapture() == Window->GetHandle()) ReleaseCapture();
  RemoveComponent(Window);
  Application.InsertComponent(Window);
  EndTrackingIfEmpty();
}

TQuickPopupMenuWindow* TQuickPopupMenu::WindowShowing(const TMenuItem* Parent) const {
  for (TQuickPopupMenuWindow* W : FWindows)
    if (W->GetParentItem() == Parent) return W;
  return nullptr;
}

TQuickPopupMenuWindow* TQuickPopupMenu::WindowAt(POINT P) const {
  for (auto It = FWindows.rbegin(); It != FWindows.rend(); ++It) {
    const TRect B = (*It)->GetBoundsRect();
    if (P.x >= B.Left && P.x < B.Right && P.y >= B.Top && P.y < B.Bottom) return *It;
  }
  return nullptr;
}

void TQuickPopupMenu::TrackModal() {
  if (FTracking) return;
  FTracking = true;
  HideCaret(nullptr);
  bool Quit = false;
  WPARAM QuitCode = 0;
  // The same ending whether the loop ends or a handler throws.
  const auto End = [this] {
    CloseWindow(nullptr);
    RemoveHooks();
    FTracking = false;
    ShowCaret(nullptr);
  };
  try {
    while (FTracking) {
      MSG M;
      if (!PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) {
        bool Done = true;
        if (Application.OnIdle) Application.OnIdle(&Application, Done);
        if (GetCurrentThreadId() == MainThreadID() && TThread::CheckSynchronize()) Done = false;
        if (Done && FTracking) WaitMessage();
        continue;
      }
      const TInputOrigin Origin = OriginOf(GetMessageExtraInfo());
      if (Application.OnMessage) {
        bool Handled = false;
        Application.OnMessage(M, Handled);
        if (Handled) continue;
      }
      if (M.message == KeyF1Message) {
        ShowHelp();
      } else if (M.message == WM_QUIT) {
        // The program still ends: the loop outside gets the message again.
        Quit = true;
        QuitCode = M.wParam;
        CloseWindow(nullptr);
      } else if (M.message >= WM_KEYFIRST && M.message <= 0x109) {
        HandleKeyMessage(M.message, M.wParam);
      } else if (M.message >= WM_MOUSEFIRST && M.message <= 0x20E) {
        HandleMouseMessage(M, Origin);
      } else if (M.message == WM_CLOSE || M.message == WM_NCLBUTTONDOWN || M.message == WM_NCRBUTTONDOWN ||
                 M.message == WM_NCMBUTTONDOWN) {
        CloseWindow(nullptr);
        TranslateMessage(&M);
        DispatchMessageW(&M);
      } else {
        TranslateMessage(&M);
        DispatchMessageW(&M);
      }
    }
  } catch (...) {
    End();
    throw;
  }
  End();
  if (Quit) PostQuitMessage(int(QuitCode));
}

int TQuickPopupMenu::HelpContextNow() const {
  if (FWindows.empty()) return 0;
  const TQuickPopupMenuWindow* Top = FWindows.back();
  if (Top->GetHotItem() && Top->GetHotItem()->GetHelpContext()) return Top->GetHotItem()->GetHelpContext();
  for (const TMenuItem* I = Top->GetParentItem(); I; I = I->GetParent())
    if (I->GetHelpContext()) return I->GetHelpContext();
  return GetHelpContext();
}

void TQuickPopupMenu::ShowHelp() {
  if (FWindows.empty()) return;
  // Help for the plain key only: a modifier or a held button means something else.
  for (int K : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LBUTTON, VK_RBUTTON, VK_MBUTTON})
    if (GetKeyState(K) < 0) return;
  if (const int C = HelpContextNow()) Application.HelpContext(C);
}

void TQuickPopupMenu::HandleKeyMessage(UINT Msg, WPARAM Key) {
  StopSubmenuTimer();
  if (FWindows.empty()) return;
  TQuickPopupMenuWindow* Top = FWindows.back();
  const TKeyAction A = DecideKey(Top->NavModel(), Msg, uint16_t(Key));
  TMenuItem* Item = A.Index >= 0 && A.Index < int(Top->FItems.size()) ? Top->FItems[A.Index] : nullptr;
  switch (A.Kind) {
    case kaCloseAll: CloseWindow(nullptr); break;
    case kaCloseTop: CloseWindow(Top); break;
    case kaActivate: ActivateItem(Item, true, 0); break;
    case kaHighlight: Top->SetHotItem(Item, true, true); break;
    case kaHighlightActivate:
      Top->SetHotItem(Item, true, true);
      ActivateItem(Item, true, 0);
      break;
    case kaNone: break;
  }
}

void TQuickPopupMenu::HandleMouseMessage(const MSG& M, TInputOrigin Origin) {
  const UINT Msg = M.message;
  POINT P{GET_X_LPARAM(M.lParam), GET_Y_LPARAM(M.lParam)};
  // The number bar of a window takes its own input.
  if (M.hwnd)
    for (TQuickPopupMenuWindow* W : FWindows)
      if (W->HandleAllocated() && IsChild(W->GetHandle(), M.hwnd)) {
        DispatchMessageW(&M);
        return;
      }
  if (Msg == WM_MOUSEWHEEL || Msg == WM_MOUSEHWHEEL) {
    if (HasOption(poScrollOnMouseWheel) && !FWindows.empty()) {
      TNumBar* Bar = FWindows.back()->GetScrollBar();
      const int Delta = int(short(HIWORD(M.wParam)));
      const int N = -Delta / 120;
      if (Bar->GetVisible())
        Bar->Wheel(0, Delta);
      else
        FWindows.back()->MoveHighlight(N);
    }
    return;
  }
  if (M.hwnd) ClientToScreen(M.hwnd, &P);
  if ((Msg == WM_LBUTTONUP || Msg == WM_RBUTTONUP)) {
    ReleaseCapture();
    if (FHeld) {
      FHeld = false;
      return;
    }
  }
  TQuickPopupMenuWindow* W = WindowAt(P);
  switch (Msg) {
    case WM_MOUSEMOVE: {
      if (MovedBeyond({P.x, P.y}, {FOpenPos.x, FOpenPos.y}, 16)) FHeld = false;
      if (!W || (P.x == LastMousePos.x && P.y == LastMousePos.y)) break;
      const POINT Drag = TakeDragStartPoint();
      if (Drag.x == INT_MAX) {
        SetCurrentWindow(W);
        const TPoint C = W->ScreenToClient(TPoint{P.x, P.y});
        TMenuItem* Item = W->ItemAt(C.X, C.Y);
        if (Item && Item != W->GetHotItem()) {
          W->SetHotItem(Item, false, false);
          const bool Opened = W->GetOpenedItem() && W->GetOpenedItem() != Item;
          const int V = SubmenuTimerVote(Item->GetCount() > 0, Opened, FWaitingItem != nullptr,
                                         FWaitingItem && FWaitingItem != Item,
                                         FWaitingItem && FWaitingItem->GetCount() > 0);
          if (V > 0) StopSubmenuTimer();
          if (V != 0) StartSubmenuTimer(Item, V > 0);
        }
      } else if (MovedBeyond({P.x, P.y}, {Drag.x, Drag.y}, 8)) {
        TMenuItem* Hot = W->GetHotItem();
        if (Hot && (QuickItemFlags(Hot) & MenuItemFlag(qmfDraggable)) && Selectable(Hot)) {
          // The picture the caller drags on, and where the pointer holds it.
          TPoint At;
          delete FDragBitmap;
          FDragBitmap = W->RenderItemPicture(Hot, At);
          FDragOffset = {P.x - At.X + 1, P.y - At.Y + 1};
          FDragged = true;
          ActivateItem(Hot, true, 0);
        }
      } else {
        SetDragStartPoint(Drag.x, Drag.y);  // not yet far enough
      }
      LastMousePos = P;
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      if (!W) {
        CloseWindow(nullptr);
        PassClosingClick(M, Origin);
        break;
      }
      W->GetScrollBar()->StopInertia();
      FMouseDownKind = Msg == WM_LBUTTONDOWN ? 1 : 2;
      if (Msg == WM_LBUTTONDOWN)
        if (TMenuItem* Hot = W->GetHotItem(); Hot && (QuickItemFlags(Hot) & MenuItemFlag(qmfDraggable)))
          SetDragStartPoint(P.x, P.y);
      break;
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
      if (!W) {
        CloseWindow(nullptr);
        PassClosingClick(M, Origin);
      }
      break;
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: {
      SetDragStartPoint(INT_MAX, INT_MAX);
      const bool Double = Msg == WM_LBUTTONDBLCLK || Msg == WM_RBUTTONDBLCLK;
      if (!W) {
        if (FMouseDownKind != 0 || Double) {
          StopSubmenuTimer();
          CloseWindow(nullptr);
        }
        break;
      }
      const TPoint C = W->ScreenToClient(TPoint{P.x, P.y});
      TMenuItem* Item = W->ItemAt(C.X, C.Y);
      if (!Item || (QuickItemFlags(Item) & MenuItemFlag(qmfNoClick))) break;
      TShiftState Shift = (Msg == WM_RBUTTONUP || Msg == WM_RBUTTONDBLCLK) ? ssRight : ssLeft;
      if (Double) Shift |= ssDouble;
      if (Origin == ioTouch) Shift |= ssTouch;
      if (Origin == ioPen || Origin == ioPenSecond) Shift |= ssPen;
      ActivateItem(Item, false, Shift);
      break;
    }
    default:
      break;
  }
}

void TQuickPopupMenu::PassClosingClick(const MSG& M, TInputOrigin Origin) {
  POINT P{GET_X_LPARAM(M.lParam), GET_Y_LPARAM(M.lParam)};
  if (M.hwnd) ClientToScreen(M.hwnd, &P);
  bool OnComponent = false;
  if (auto* C = dynamic_cast<TWinControl*>(GetPopupComponent()); C && C->HandleAllocated()) {
    RECT R;
    GetWindowRect(C->GetHandle(), &R);
    OnComponent = PtInRect(&R, P) != 0;
  } else if (auto* G = dynamic_cast<TControl*>(GetPopupComponent()); G && G->GetParent()) {
    const TPoint C0 = G->ClientToScreen(TPoint{0, 0});
    OnComponent = P.x >= C0.X && P.x < C0.X + G->GetWidth() && P.y >= C0.Y && P.y < C0.Y + G->GetHeight();
  }
  const TClosingClick C = ClosingClick(uint32_t(M.wParam), Origin, !FTracking, FOptions, OnComponent);
  if (!C.Pass || !M.hwnd) return;
  PostMessageW(M.hwnd, WM_MOUSEMOVE, C.WParam, M.lParam);
  PostMessageW(M.hwnd, M.message, C.WParam, M.lParam);
}

void TQuickPopupMenu::PostCommand(TMenuItem* Item) {
  // The command pool's window runs every menu's items (our windowed controls
  // pass a menu's WM_COMMAND on to nobody), whoever owns the menu.
  PostMessageW(MenuCommands::Window(), WM_COMMAND, Item->GetCommand(), 0);
}

void TQuickPopupMenu::ActivateItem(TMenuItem* Item, bool, TShiftState Shift) {
  if (!Selectable(Item)) return;
  if (Item->GetCount() == 0) {
    const bool KeepOpen = (QuickItemFlags(Item) & MenuItemFlag(qmfNoClose)) && (Shift & (ssRight | ssTouch | ssPen));
    const TLeafRun R = LeafRun(KeepOpen, (Shift & ssDouble) != 0, FCommandPosted);
    if (R.Fade) StartFeedback(Item);
    if (R.Post) {
      PostCommand(Item);
      FCommandPosted = true;
    }
    if (R.CloseAll) CloseWindow(nullptr);
    if (R.Repaint)
      if (TQuickPopupMenuWindow* W = WindowShowing(Item->GetParent())) {
        W->Invalidate();
        // A right click runs the item again: its highlight comes up anew.
        if (!(Shift & (ssTouch | ssPen)) && W->JoinAnimated(Item)) W->FAnim[W->IndexOf(Item)].High = 0;
      }
    return;
  }
  if (Shift & ssDouble) {
    for (int K = 0; K < Item->GetCount(); ++K) {
      TMenuItem* C = Item->GetItems(K);
      if (!C->GetDefault()) continue;
      if (Selectable(C) && !FCommandPosted) {
        StartFeedback(C);
        PostCommand(C);
        FCommandPosted = true;
        CloseWindow(nullptr);
      }
      break;
    }
  } else if (!WindowShowing(Item)) {
    if (TQuickPopupMenuWindow* W = WindowShowing(Item->GetParent())) {
      while (FWindows.back() != W) CloseWindow(FWindows.back());
      const TRect R = W->ItemScreenRect(Item);
      const TQuickMenuProp* P = W->GetProps();
      OpenWindow(Item, R.Right + P->Margins.Right, R.Top - (P->BorderWidth + P->Margins.Top), W->GetLevel() + 1);
      if (W->JoinAnimated(Item)) W->FAnim[W->IndexOf(Item)].Arrow = 1;
      for (TQuickPopupMenuWindow* O : FWindows) DiscardMouseMoves(O->GetHandle());
    }
  }
  if (PreviousActive && IsWindow(PreviousActive)) SetActiveWindow(PreviousActive);
}

void TQuickPopupMenu::StartFeedback(TMenuItem* Item) {
  if (FancyAnimationLevel <= 0) return;
  if (TQuickPopupMenuWindow* W = WindowShowing(Item->GetParent())) W->StartClickFade(Item);
}

void TQuickPopupMenu::SetCurrentWindow(TQuickPopupMenuWindow* Window) {
  if (Window == FCurrentWindow) return;
  FCurrentWindow = Window;
  if (FWaitingItem && (!Window || Window->IndexOf(FWaitingItem) < 0)) StopSubmenuTimer();
  for (TQuickPopupMenuWindow* W : FWindows) {
    if (!Window || W->GetLevel() >= Window->GetLevel()) break;
    if (W->GetOpenedItem() && W->GetHotItem() != W->GetOpenedItem()) W->SetHotItem(W->GetOpenedItem(), false, false);
  }
  UpdateWindowAlphas();
}

void TQuickPopupMenu::UpdateWindowAlphas() {
  bool Fading = false;
  int Previous = 255;
  for (auto It = FWindows.rbegin(); It != FWindows.rend(); ++It) {
    TQuickPopupMenuWindow* W = *It;
    const TQuickMenuProp* P = W->GetProps();
    int A = P->Alpha;
    if (Fading) A = std::max(Previous - P->AlphaStep, P->AlphaStep);
    W->SetTargetAlpha(A);
    Previous = A;
    if (W == FCurrentWindow && QuickPopup::EffectsLevel > 0 && HasOption(poMultiAlphaBlend)) Fading = true;
  }
}

void CALLBACK TQuickPopupMenu::SubmenuTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  if (QuickPopup::ActivePopup) QuickPopup::ActivePopup->OnSubmenuTimer();
}

void TQuickPopupMenu::StartSubmenuTimer(TMenuItem* Item, bool Restart) {
  const int Delay = Item && Item->GetCount() > 0 ? QuickPopup::SubmenuDelay : QuickPopup::SubmenuDelay * 3 / 2;
  // A plain item that follows another keeps the time already running.
  const bool Keep = !Restart && FSubmenuTimer && FWaitingItem && FWaitingItem->GetCount() == 0 &&
                    Item && Item->GetCount() == 0;
  FWaitingItem = Item;
  if (Keep) return;
  if (FSubmenuTimer) KillTimer(nullptr, FSubmenuTimer);
  FSubmenuTimer = SetTimer(nullptr, 0, UINT(std::max(1, Delay)), SubmenuTimerProc);
}

void TQuickPopupMenu::StopSubmenuTimer() {
  if (FSubmenuTimer) KillTimer(nullptr, FSubmenuTimer);
  FSubmenuTimer = 0;
  FWaitingItem = nullptr;
}

void TQuickPopupMenu::OnSubmenuTimer() {
  TMenuItem* Item = FWaitingItem;
  StopSubmenuTimer();
  if (!Item) return;
  if (Item->GetCount() > 0) {
    ActivateItem(Item, true, 0);
  } else if (TQuickPopupMenuWindow* W = WindowShowing(Item->GetParent())) {
    while (!FWindows.empty() && FWindows.back() != W) CloseWindow(FWindows.back());
  }
}

// ---------------------------------------------------------------------------
// The window

namespace {
uint32_t Opaque(TColorRef C) { return SwapRedBlue(C) | 0xFF000000u; }
}  // namespace

TQuickPopupMenuWindow::TQuickPopupMenuWindow(TQuickPopupMenu* Menu, TMenuItem* ParentItem, int Level)
    : TCustomWPForm(Menu), FMenu(Menu), FParentItem(ParentItem), FLevel(Level), FProps(new TQuickMenuProp) {
  QuickControls::SetPaintsItself(this, true);
  if (DefaultDispMetrics) QuickControls::SetDispMetrics(this, DefaultDispMetrics);
  SetFormStyle(fsStayOnTop);
  SetPosition(poDesigned);
  GetTouch()->SetTabletOptions(toTouchUIForceOff);
  GetTouch()->SetInteractiveGestures(0);
  // Hidden until the columns are wider than the window.
  auto* B = new TNumBar(this);
  B->SetVisible(false);
  B->SetParent(this);
  B->SetOrientation(TTrackBarOrientation::trHorizontal);
  B->SetMin(0);
  B->SetMax(100);
  B->SetLineSize(50);
  B->SetPageSize(100);
  B->SetMoveMin(0);
  B->SetMoveMax(5);
  B->MoveSpeed = 32;
  B->SetSmoothingTime(350);
  B->SetInertiaTime(1500);
  B->SetArrowsWidth(23);
  B->SetOptions(NbBit(nbInteger) | NbBit(nbElastic) | NbBit(nbAutoElastic) | NbBit(nbSlideKnob) |
                NbBit(nbUpdateOnChange) | NbBit(nbPaint_Arrows) | NbBit(nbPaint_Handle));
  B->SetStyle(TQuickScrollerStyle::ssSimpleOpaque);
  B->SetBtnStyle(FS_VectorTransparent);
  B->GetTouch()->SetTabletOptions(toTouchUIForceOff | toFlickFallbackKeys);
  B->OnChange = [this](TObject* Sender) { ScrollBarChange(Sender); };
  B->OnSetKnobWidth = [this](TObject* Sender, int32_t& W) { ScrollBarSetKnobWidth(Sender, W); };
  FScrollBar = B;
  FFactors = MenuAnimFactors(AnimationInterval);
  FSlide = FancyAnimationLevel > 2 ? 1 : 0;
  RegisterAnimation();
}

TQuickPopupMenuWindow::~TQuickPopupMenuWindow() {
  AnimTimers::Remove(this);
  auto& Fading = FadingWindows();
  Fading.erase(std::remove(Fading.begin(), Fading.end(), this), Fading.end());
  delete FFadePicture;
  delete FProps;
}

void TQuickPopupMenuWindow::RegisterAnimation() {
  // Registered from the start, so that the first highlight rises as later ones do.
  FAnimRegistered = AnimTimers::Add(TAnimCallback{this, AnimStep}, false);
  // Without frames the opening slide would never end.
  if (!FAnimRegistered) FSlide = 0;
}

void TQuickPopupMenuWindow::AnimStep(void* Self) {
  // Without a timer, registering runs the step once at once: nothing moves then.
  if (!AnimTimers::HasTimer()) return;
  static_cast<TQuickPopupMenuWindow*>(Self)->Animate(AnimTimers::PendingFrames());
}

void TQuickPopupMenuWindow::Animate(int Frames) {
  if (Frames < 1) return;
  if (FFadePicture) {
    FFadeElapsed += Frames;
    const int A = ClickFadeAlpha(FFadeElapsed, AnimationInterval, FFadeStart);
    if (A < 1) {
      AnimTimers::Remove(this);
      FAnimRegistered = false;
      Hide();
      Release();
    } else if (FFadeElapsed % 2 == 0) {
      SetWindowAlpha(A);
    }
    return;
  }
  const double Target = FProps->Scale * 1.75;
  for (int K = int(FAnimated.size()) - 1; K >= 0; --K) {
    const int I = FAnimated[K];
    if (I < 0 || I >= int(FAnim.size()) || I >= int(FItems.size())) {
      FAnimated.erase(FAnimated.begin() + K);
      continue;
    }
    TMenuItem* Item = FItems[I];
    const bool Hot = Item == FHotItem && Item->GetEnabled();
    if (!StepMenuItemAnim(FAnim[I].Arrow, FAnim[I].High, Hot, Target, FFactors, Frames))
      FAnimated.erase(FAnimated.begin() + K);
    InvalidateItem(Item);
  }
  if (FSlide > 0) {
    FSlide = StepMenuSlide(FSlide, FFactors.F200, Frames);
    if (HandleAllocated()) {
      const TRect A = ItemsArea();
      const RECT R{A.Left, A.Top, A.Right, A.Bottom};
      InvalidateRect(GetHandle(), &R, FALSE);
    }
  }
  if (FCurrentAlpha != FTargetAlpha) {
    FCurrentAlpha = StepMenuAlpha(FCurrentAlpha, FTargetAlpha, FAlphaFactor, Frames);
    SetWindowAlpha(int(std::lrint(FCurrentAlpha)));
    if (FAlpha == FTargetAlpha) FCurrentAlpha = FTargetAlpha;
  }
}

bool TQuickPopupMenuWindow::JoinAnimated(const TMenuItem* Item) {
  if (FancyAnimationLevel < 2 || !FAnimRegistered) return false;
  const int I = IndexOf(Item);
  if (I < 0 || I >= int(FAnim.size())) return false;
  if (std::find(FAnimated.begin(), FAnimated.end(), I) == FAnimated.end()) FAnimated.push_back(I);
  return true;
}

float TQuickPopupMenuWindow::GetArrowValue(int Index) const {
  return Index >= 0 && Index < int(FAnim.size()) ? FAnim[Index].Arrow : 0;
}

float TQuickPopupMenuWindow::GetHighlightValue(int Index) const {
  return Index >= 0 && Index < int(FAnim.size()) ? FAnim[Index].High : 0;
}

void TQuickPopupMenuWindow::SetTargetAlpha(int A) {
  A = std::clamp(A, 0, 255);
  FCurrentAlpha = FAlpha;
  FTargetAlpha = A;
  // Fades belong to the effects of level 2 and up.
  if (QuickPopup::EffectsLevel < 2 || FancyAnimationLevel < 2 || !FAnimRegistered) {
    SetWindowAlpha(A);
    FCurrentAlpha = A;
  } else {
    FAlphaFactor = MenuAlphaFactor(AnimationInterval, A, FCurrentAlpha);
  }
}

TRect TQuickPopupMenuWindow::ItemsArea() const {
  const int BW = FProps->BorderWidth;
  const int Bar = FScrollBar && FScrollBar->GetVisible() ? FScrollBar->GetHeight() : 0;
  return {BW, BW, FLayout.Bounds.Width() - BW, FLayout.Bounds.Height() - BW - Bar};
}

void TQuickPopupMenuWindow::InvalidateItem(const TMenuItem* Item) {
  const int I = IndexOf(Item);
  if (I < 0 || I >= int(FLayout.ItemRects.size()) || !HandleAllocated()) return;
  const TRect L = ItemClientRect(I);
  const RECT R{L.Left, L.Top, L.Right, L.Bottom};
  InvalidateRect(GetHandle(), &R, FALSE);
}

TRect TQuickPopupMenuWindow::ItemClientRect(int I) const {
  const TRect& L = FLayout.ItemRects[I];
  return {L.Left - FScrollOffset, L.Top, L.Right - FScrollOffset, L.Bottom};
}

TDIB* TQuickPopupMenuWindow::RenderItemPicture(TMenuItem* Item, TPoint& ScreenPos) {
  const int I = IndexOf(Item);
  if (I < 0 || I >= int(FLayout.ItemRects.size())) return nullptr;
  const TRect& L = FLayout.ItemRects[I];
  auto* Picture = new TDIB(L.Width(), L.Height(), 32, false);
  const TRect R{0, 0, L.Width(), L.Height()};
  FillSurfaceRect(*Picture, R, Opaque(FProps->Color), 256);
  DrawItem(*Picture, I, R);
  const TRect S = ItemScreenRect(Item);
  ScreenPos = {S.Left, S.Top};
  return Picture;
}

bool TQuickPopupMenuWindow::StartClickFade(TMenuItem* Item) {
  if (!pUpdateLayeredWindow || !FAnimRegistered || FFadePicture || !HandleAllocated()) return false;
  if ((QuickItemFlags(Item) & MenuItemFlag(qmfNoAnim)) || FMenu->GetDragged()) return false;
  const int I = IndexOf(Item);
  if (I < 0 || I >= int(FLayout.ItemRects.size())) return false;
  const HWND H = GetHandle();
  const LONG Ex = GetWindowLongW(H, GWL_EXSTYLE);
  FFadeStart = (Ex & WS_EX_LAYERED) ? FAlpha / 5000.0 : 0.051;
  FSlide = 0;
  TPoint At;
  FFadePicture = RenderItemPicture(Item, At);
  FFadeRect = ItemClientRect(I);
  FFadeElapsed = 0;
  FAnimated.clear();
  FScrollBar->SetVisible(false);
  // Cut to the item where it stands; clicks go through to what lies beneath.
  SetBounds(GetLeft(), GetTop(), FFadeRect.Right, FFadeRect.Bottom);
  SetWindowRgn(H, CreateRectRgn(FFadeRect.Left, FFadeRect.Top, FFadeRect.Right, FFadeRect.Bottom), TRUE);
  SetWindowLongW(H, GWL_EXSTYLE, Ex | WS_EX_LAYERED | WS_EX_TRANSPARENT);
  SetLayeredWindowAttributes(H, 0, BYTE(FAlpha), LWA_ALPHA);
  FadingWindows().push_back(this);
  FMenu->DetachWindow(this);
  Invalidate();
  return true;
}

void TQuickPopupMenuWindow::MoveHighlight(int N) {
  if (N == 0) return;
  FMenu->HandleKeyMessage(WM_KEYDOWN, N > 0 ? VK_DOWN : VK_UP);
  if (!FHotItem || !HandleAllocated() || !GetVisible()) return;
  // The cursor follows the highlight, so that the next move starts from it.
  const TRect R = ItemScreenRect(FHotItem);
  POINT C{};
  GetCursorPos(&C);
  if (C.x < R.Left + 4 || C.x >= R.Right - 5) C.x = R.Left + R.Width() * 3 / 4;
  C.y = (R.Top + R.Bottom) / 2;
  MoveCursorTo(GetHandle(), C);
}

void TQuickPopupMenuWindow::CreateParams(TCreateParams& Params) {
  TCustomWPForm::CreateParams(Params);
  Params.Style = WS_POPUP;
  Params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
}

void TQuickPopupMenuWindow::Dispatch(TMessage& M) {
  try {
    if (M.Msg == WM_MOUSEACTIVATE) {
      M.Result = MA_NOACTIVATE;
      return;
    }
    TCustomWPForm::Dispatch(M);
  } catch (...) {
    // No exception crosses the window procedure.
  }
}

void TQuickPopupMenuWindow::Closed() {
  if (FMenu->FCurrentWindow == this)
    FMenu->FCurrentWindow = nullptr;
  if (FMenu->FCurrentWindow == nullptr && !FMenu->FWindows.empty()) FMenu->SetCurrentWindow(FMenu->FWindows.back());
  if (GetCapture() && GetCapture() == GetHandle()) ReleaseCapture();
  Hide();
  Release();
}

int TQuickPopupMenuWindow::IndexOf(const TMenuItem* Item) const {
  const auto It = std::find(FItems.begin(), FItems.end(), Item);
  return It == FItems.end() ? -1 : int(It - FItems.begin());
}

void TQuickPopupMenuWindow::MeasureItem(TMenuItem* Item, int& W, int& H) {
  const TQuickMenuProp& P = *FProps;
  const TQuickMenuItemFlags F = QuickItemFlags(Item);
  const TMenuLineKind K = CaptionLineKind(Item->GetCaption(), F);
  int TW = 0, TH = 0;
  if (K == lkLine) {
    W = 0;
    H = P.LineThickness + 2 * P.LinePadding;
  } else if (K == lkTitle) {
    H = P.TitleHeight;
    if (F & (MenuItemFlag(qmfStartEllipsis) | MenuItemFlag(qmfEndEllipsis))) {
      W = 0;
    } else {
      P.TitleFont->MeasureText(Item->GetCaption().substr(1), TW, TH, 0x8000);
      W = TW + 2 * P.TextPadding + 1 - (FShowArrows ? P.ArrowWidth : P.NoArrowWidth) +
          (P.TitleIndent >= 1 ? 2 * P.TitleIndent - (FShowGutter ? P.GutterWidth : P.NoGutterWidth) : P.TextPadding);
    }
  } else {
    TQuickFont* Font = Item->GetDefault() ? P.DefaultFont : P.ItemFont;
    Font->MeasureText(Item->GetCaption(), TW, TH, (F & MenuItemFlag(qmfNormalCaption)) ? 0x8000 : 0);
    if ((uint32_t(Item->GetImageIndex()) >> 16) != 0xFFFF) {
      int GW = 0, GH = 0;
      P.GlyphFont->MeasureText(String(1, wchar_t(uint32_t(Item->GetImageIndex()) >> 16)), GW, GH, 0x8000);
      FProps->GlyphColumnWidth = std::max(FProps->GlyphColumnWidth, GW + P.GlyphPadding);
    }
    if (Item->GetShortCut()) {
      int SW = 0, SH = 0;
      P.ShortCutFont->MeasureText(ShortCutToText(Item->GetShortCut()), SW, SH, 0x8000);
      TW += SW + P.ShortCutGap;
    }
    W = TW + 2 * P.TextPadding + 1;
    H = P.ItemHeight;
  }
  if (Item->OnMeasureItem) Item->OnMeasureItem(Item, GetCanvas(), W, H);
}

void TQuickPopupMenuWindow::Layout(int X, int Y, int Alignment) {
  TQuickMenuProp& P = *FProps;
  FShowGutter = !FMenu->HasOption(poHideGutter);
  FShowArrows = !FMenu->HasOption(poHideSubArrows);
  P.GlyphColumnWidth = 0;
  FItems.clear();
  for (int K = 0; K < FParentItem->GetCount(); ++K) FItems.push_back(FParentItem->GetItems(K));
  FAnim.assign(FItems.size(), TItemAnim{});
  FAnimated.clear();
  for (TMenuItem* I : FItems) {
    if (!FShowGutter && (I->GetChecked() || I->GetRadioItem() || I->GetAutoCheck() ||
                         (I->GetImageIndex() & 0xFFFF) != 0xFFFF))
      FShowGutter = true;
    if (!FShowArrows && I->GetCount() > 0) FShowArrows = true;
  }
  std::vector<TMenuLayoutItem> Items;
  for (TMenuItem* I : FItems) {
    if (QuickItemFlags(I) & MenuItemFlag(qmfHideIfChild)) I->SetVisible(FLevel == 0);
    TMenuLayoutItem L;
    L.Visible = I->GetVisible();
    L.Selectable = Selectable(I);
    L.Default = I->GetDefault();
    L.Radio = I->GetRadioItem();
    L.Checked = I->GetChecked();
    L.Break = int(I->GetBreak());
    if (L.Visible) MeasureItem(I, L.W, L.H);
    Items.push_back(L);
  }
  TMenuLayoutInput In;
  In.Look = &P;
  In.Options = FMenu->GetOptions();
  In.ShowGutter = FShowGutter;
  In.ShowArrows = FShowArrows;
  In.Level = FLevel;
  In.SingleColumnWidth = FMenu->GetSingleColumnWidth();
  const TPoint At = FMenu->GetPopupPoint();
  POINT Probe{At.X + P.BorderWidth, At.Y + P.BorderWidth};
  MONITORINFO MI{sizeof(MI)};
  GetMonitorInfoW(MonitorFromPoint(Probe, MONITOR_DEFAULTTOPRIMARY), &MI);
  In.WorkArea = {MI.rcWork.left, MI.rcWork.top, MI.rcWork.right, MI.rcWork.bottom};
  In.At = {X, Y};
  In.Alignment = Alignment;
  In.PopupAlign = FMenu->GetPopupAlign();
  FLayout = LayoutMenu(In, Items);
  SetBoundsRect(FLayout.Bounds);
  FScrollOffset = 0;
  TNumBar* B = FScrollBar;
  B->SetVisible(false);
  B->SetArrowsWidth(FLayout.ScrollBarArrows);
  B->SetPosition(0);
  if (FLayout.ScrollBarShown) {
    B->SetMax(FLayout.ScrollMax);
    B->SetLineSize(FLayout.LineSize);
    B->SetPageSize(FLayout.PageSize);
    const TRect& R = FLayout.ScrollBarRect;
    B->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    B->SetVisible(true);
  }
  GetTouch()->SetInteractiveGestures(FLayout.ScrollBarShown ? TInteractiveGestures(igPan) : TInteractiveGestures(0));
  if (FLayout.HotIndex >= 0) SetHotItem(FItems[FLayout.HotIndex], true, false);
}

TMenuItem* TQuickPopupMenuWindow::ItemAt(int X, int Y) const {
  const int I = ::ItemAt(FLayout, *FProps, X, Y, FScrollOffset, FLayout.Bounds.Width());
  return I >= 0 && I < int(FItems.size()) ? FItems[I] : nullptr;
}

TRect TQuickPopupMenuWindow::ItemScreenRect(const TMenuItem* Item) const {
  const int I = IndexOf(Item);
  if (I < 0) return {};
  const TRect R = ItemClientRect(I);
  const int X = FLayout.Bounds.Left, Y = FLayout.Bounds.Top;
  return {R.Left + X, R.Top + Y, R.Right + X, R.Bottom + Y};
}

void TQuickPopupMenuWindow::ScrollBarChange(TObject*) {
  const auto& Ws = FMenu->Windows();
  const auto It = std::find(Ws.begin(), Ws.end(), this);
  if (It != Ws.end() && It + 1 != Ws.end()) FMenu->CloseWindow(*(It + 1));
  // The shown value, rubber band included: the columns follow the elastic ends.
  FScrollOffset = FScrollBar->GetShownValue();
  if (HandleAllocated()) {
    const int BW = FProps->BorderWidth;
    const RECT R{BW, BW, FLayout.Bounds.Width() - BW, FLayout.ScrollBarRect.Top};
    InvalidateRect(GetHandle(), &R, FALSE);
  }
}

void TQuickPopupMenuWindow::ScrollBarSetKnobWidth(TObject*, int32_t& Width) {
  Width = std::min(FScrollBar->GetLayout().TrackLength / 4 + 2, 128);
}

void TQuickPopupMenuWindow::DoGesture(const TGestureEventInfo& E, bool& Handled) {
  if (E.GestureID != igiPan || !FScrollBar->GetVisible()) return TCustomWPForm::DoGesture(E, Handled);
  if (E.Flags & gfBegin)
    FPanStart = FScrollBar->GetPosition() + E.Location.X;
  else
    FScrollBar->ScrollTo(FPanStart - E.Location.X, true, (E.Flags & gfEnd) ? 11 : 3);
  Handled = true;
}

TNavWindow TQuickPopupMenuWindow::NavModel() const {
  TNavWindow N;
  N.ColumnCount = int(FLayout.Columns.size());
  N.Level = FLevel;
  N.Hot = IndexOf(FHotItem);
  for (size_t K = 0; K < FItems.size(); ++K) {
    const TMenuItem* I = FItems[K];
    TNavItem It;
    It.Selectable = Selectable(I);
    It.Enabled = I->GetEnabled();
    It.Visible = I->GetVisible();
    It.HasChildren = I->GetCount() > 0;
    It.Flags = QuickItemFlags(I);
    It.Accel = CaptionAccel(I);
    const String Shown = ShownCaption(I);
    It.FirstChar = Shown.empty() ? 0 : wchar_t(std::towupper(Shown[0]));
    It.R = K < FLayout.ItemRects.size() ? FLayout.ItemRects[K] : TRect{};
    It.Column = K < FLayout.ItemColumns.size() ? FLayout.ItemColumns[K] : 0;
    N.Items.push_back(It);
  }
  return N;
}

void TQuickPopupMenuWindow::UpdateHint() {
  if (!FHotItem || FHotItem->GetHint() == GetHint()) return;
  SetHint(GetLongHint(FHotItem->GetHint()));
  if (GetVisible()) Application.SetHint(GetHint());
}

void TQuickPopupMenuWindow::SetHotItem(TMenuItem* Item, bool ScrollIntoView, bool MakeCurrent) {
  if (Item == FHotItem) return UpdateHint();
  SetDragStartPoint(INT_MAX, INT_MAX);
  if (FHotItem) {
    JoinAnimated(FHotItem);
    InvalidateItem(FHotItem);
  }
  FHotItem = Item;
  InvalidateItem(Item);
  const int I = IndexOf(Item);
  if (ScrollIntoView && FScrollBar->GetVisible() && I >= 0) {
    const TQuickMenuProp& P = *FProps;
    const TRect& R = FLayout.ItemRects[I];
    const int L = R.Left + P.Margins.Left - P.BorderWidth, Rt = R.Right + 2 * P.Margins.Left - P.BorderWidth;
    const int V = FLayout.Bounds.Width() - 2 * P.BorderWidth;
    if (L <= FScrollOffset || FScrollOffset + V <= Rt) {
      // Within the real range: the elastic ends are only for the user's pull.
      FScrollBar->SetPosition(std::clamp(FScrollOffset < L ? Rt - V : L, 0, FLayout.ScrollMax));
      ScrollBarChange(FScrollBar);
    }
  }
  if (MakeCurrent) FMenu->SetCurrentWindow(this);
  if (HandleAllocated()) Update();
  FMenu->SelectItem(FHotItem);
  if (FHotItem) JoinAnimated(FHotItem);
  UpdateHint();
}

void TQuickPopupMenuWindow::SetWindowAlpha(int Alpha) {
  Alpha = std::clamp(Alpha, 0, 255);
  if (Alpha == FAlpha && HandleAllocated()) return;
  FAlpha = Alpha;
  const HWND H = GetHandle();
  LONG Ex = GetWindowLongW(H, GWL_EXSTYLE);
  if (Alpha < 255) {
    SetWindowLongW(H, GWL_EXSTYLE, Ex | WS_EX_LAYERED);
    SetLayeredWindowAttributes(H, 0, BYTE(Alpha), LWA_ALPHA);
  } else if (Ex & WS_EX_LAYERED) {
    SetWindowLongW(H, GWL_EXSTYLE, Ex & ~WS_EX_LAYERED);
  }
}

void TQuickPopupMenuWindow::DrawGlyph(TDIB& D, int Glyph, const TRect& R, uint32_t Colour, int Opacity) {
  DrawMenuGlyph(D, Glyph, R, float(FProps->Scale), Opaque(Colour), Opacity);
}

void TQuickPopupMenuWindow::DrawItem(TDIB& D, int Index, const TRect& R) {
  const TQuickMenuProp& P = *FProps;
  TMenuItem* Item = FItems[Index];
  const TQuickMenuItemFlags F = QuickItemFlags(Item);
  const TMenuLineKind K = CaptionLineKind(Item->GetCaption(), F);
  const float Arrow = Index < int(FAnim.size()) ? FAnim[Index].Arrow : 0;
  const float High = Index < int(FAnim.size()) ? FAnim[Index].High : 0;
  const TMenuItemMotion M = MenuItemMotion(Arrow, High, FSlide, P.Scale, R.Bottom, FLayout.Bounds.Height(),
                                           FancyAnimationLevel);
  TColorRef Text = P.TextColor, Back = P.Color;
  if (Item == FHotItem && Selectable(Item)) {
    Text = P.HotTextColor;
    Back = FancyAnimationLevel > 2 ? BlendColors(P.HotColor, P.Color, M.HotWeight) : P.HotColor;
  }
  if (!Item->GetEnabled()) Text = P.DisabledTextColor;
  if (K == lkTitle) {
    Text = P.TitleTextColor;
    Back = P.LineColor;
  }
  if (Back != P.Color) FillSurfaceRect(D, R, Opaque(Back), 256);
  const int GutterW = FShowGutter ? P.GutterWidth : P.NoGutterWidth;
  const int ArrowW = FShowArrows ? P.ArrowWidth : P.NoArrowWidth;
  const TRect TextR{R.Left + GutterW, R.Top, R.Right - ArrowW, R.Bottom};
  if (K == lkLine) {
    FillSurfaceRect(D, TRect{R.Left, R.Top + P.LinePadding, R.Right, R.Top + P.LinePadding + P.LineThickness},
                    Opaque(P.LineColor), 256);
    return;
  }
  if (K == lkTitle) {
    const int X = P.TitleIndent < 0 ? TextR.Left + P.TextPadding : R.Left + P.TitleIndent;
    double Box[4] = {double(X), double(R.Top), double(R.Right), double(R.Bottom)};
    uint32_t Flags = 0x18 | ((F & MenuItemFlag(qmfNormalCaption)) ? 0x8000 : 0);
    if (F & MenuItemFlag(qmfStartEllipsis)) Flags |= 0x100;
    if (F & MenuItemFlag(qmfEndEllipsis)) Flags |= 0x40;
    DrawQuickText(D, P.TitleFont, Item->GetCaption().substr(1), Box, Flags, Opaque(Text), 256);
    return;
  }
  if (Item->OnAdvancedDrawItem || Item->OnDrawItem) {
    TOwnerDrawState State = (Item == FHotItem ? odSelected : 0) | (Item->GetDefault() ? odDefault : 0) |
                            (Item->GetEnabled() ? 0 : odDisabled);
    if (Item->OnAdvancedDrawItem)
      Item->OnAdvancedDrawItem(Item, GetCanvas(), TextR, State);
    else
      Item->OnDrawItem(Item, GetCanvas(), TextR, Item == FHotItem);
    return;
  }
  const double X = TextR.Left + P.TextPadding + M.TextDX;
  if ((uint32_t(Item->GetImageIndex()) >> 16) != 0xFFFF) {
    double Box[4] = {X - P.GlyphPadding, double(R.Top), X + P.GlyphColumnWidth, double(R.Bottom)};
    DrawQuickText(D, P.GlyphFont, String(1, wchar_t(uint32_t(Item->GetImageIndex()) >> 16)), Box, 0x18 | 2 | 0x8000,
                  Opaque(Text), M.GlyphOpacity);
  }
  double Box[4] = {X + P.GlyphColumnWidth, double(R.Top), TextR.Right + M.TextDX, double(R.Bottom)};
  DrawQuickText(D, Item->GetDefault() ? P.DefaultFont : P.ItemFont, Item->GetCaption(), Box,
                0x18 | ((F & MenuItemFlag(qmfNormalCaption)) ? 0x8000 : 0), Opaque(Text), M.TextOpacity);
  if (Item->GetShortCut()) {
    double SBox[4] = {X + P.GlyphColumnWidth, double(R.Top), double(TextR.Right - P.TextPadding), double(R.Bottom)};
    DrawQuickText(D, P.ShortCutFont, ShortCutToText(Item->GetShortCut()), SBox, 0x18 | 1 | 0x8000, Opaque(Text),
                  188);
  }
  if (FShowGutter) {
    const int Shift = int(std::lrint(M.GutterDX));
    const TRect G{R.Left - 1 - Shift, R.Top, TextR.Left - Shift, R.Bottom};
    const int Glyph = GutterGlyph(Item->GetImageIndex(), F, Item->GetChecked(), Item->GetAutoCheck(),
                                  Item->GetRadioItem());
    const bool Checked = Item->GetChecked();
    if (Glyph == 1 && !Checked) {
      if (Item->GetEnabled()) DrawGlyph(D, 2, G, Text, 72);
    } else if (Glyph == 9) {
      if (Checked || Item->GetEnabled()) DrawGlyph(D, 9, G, Text, Checked ? 256 : 72);
      if (Checked) DrawGlyph(D, 11, G, Text, 256);
    } else if (Glyph >= 0) {
      DrawGlyph(D, Glyph, G, Text, 256);
    }
  }
  if (FShowArrows && Item->GetCount() > 0)
    DrawGlyph(D, 0, TRect{TextR.Right - int(std::lrint(M.ArrowDX)), R.Top, R.Right, R.Bottom}, Text, 256);
}

void TQuickPopupMenuWindow::Paint() {
  auto* Q = QuickControls::QuickCanvasOf(this);
  TDIB* D = Q ? Q->GetDIB() : nullptr;
  if (!D || SurfaceClipEmpty(*D)) return;
  if (FFadePicture) {
    DrawDIBToSurface(*FFadePicture, *D, FFadeRect.Left, FFadeRect.Top,
                     TRect{0, 0, FFadePicture->GetWidth(), FFadePicture->GetHeight()});
    return;
  }
  const TQuickMenuProp& P = *FProps;
  const int W = FLayout.Bounds.Width(), H = FLayout.Bounds.Height(), BW = P.BorderWidth;
  const TRect Saved = SurfaceGetClip(*D);
  FillSurfaceRect(*D, TRect{0, 0, W, H}, Opaque(P.FrameColor), 256);
  const int BarH = FLayout.ScrollBarShown ? FLayout.ScrollBarHeight - 1 : 0;
  const TRect Inner{BW, BW, W - BW, H - BW - BarH};
  if (!SurfaceSetClipIntersection(*D, Saved, Inner, 1)) {
    SurfaceSetClip(*D, Saved, 1);
    return;
  }
  FillSurfaceRect(*D, Inner, Opaque(P.Color), 256);
  const int Off = FScrollOffset;
  for (size_t C = 0, X = BW + P.Margins.Left; C + 1 < FLayout.Columns.size(); ++C) {
    const int Right = int(X) + FLayout.Columns[C].Width - Off;
    if (Right > Inner.Right) break;
    X += FLayout.Columns[C].Width + FLayout.Columns[C].Gap;
    FillSurfaceRect(*D, TRect{Right + P.Margins.Right, BW, Right + FLayout.Columns[C].Gap - P.Margins.Left, Inner.Bottom},
                    Opaque(P.FrameColor), 256);
  }
  for (size_t I = 0; I < FItems.size() && I < FLayout.ItemRects.size(); ++I) {
    if (!FItems[I]->GetVisible()) continue;
    const TRect& L = FLayout.ItemRects[I];
    if (L.Left - Off >= Inner.Right) break;
    const TRect R{L.Left - Off, L.Top, L.Right - Off, L.Bottom};
    if (SurfaceRectVisible(*D, R)) DrawItem(*D, int(I), R);
  }
  SurfaceSetClip(*D, Saved, 1);
}
