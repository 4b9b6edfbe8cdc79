#include "QuickPopup.h"

#include <algorithm>
#include <cwctype>

#include "AnimTimers.h"
#include "QuickControls.h"
#include "QuickDispMetrics.h"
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
  if (QuickPopup::ActivePopup == this) QuickPopup::ActivePopup = nullptr;
}

void TQuickPopupMenu::SetOptions(TQuickPopupOptions Value) { FOptions = Value; }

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
bool BlocksGestures(TCustomForm*) {
  return IsPopupActive() && !CloseActivePopupIfClickAnyOutside();
}
}  // namespace

TQuickMenuProp* DefaultProps() { return Defaults; }

bool IsPopupActive() { return ActivePopup != nullptr; }

bool CloseActivePopup() {
  if (!ActivePopup) return false;
  ActivePopup = nullptr;
  return true;
}

bool CloseActivePopupIfClickAnyOutside() {
  return ActivePopup && ActivePopup->HasOption(poClickAnyOutside) && CloseActivePopup();
}

void UpdateEffectsLevel() { EffectsLevel = EffectsLevelFor(FancyAnimationLevel, DwmBound(), IsDwmCompositionEnabled()); }

int32_t ForwardNavigation(int32_t Command, intptr_t Value) {
  uint16_t Key = 0;
  if (!ActivePopup || !NavigationKey(Command, Value, Key)) return 0;
  return 1;
}

int32_t ManagerQuery(intptr_t Index, intptr_t Value) { return ForwardNavigation(int32_t(Index), Value); }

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
  PopupMenuLookHook = nullptr;
  PopupMenuFadeHook = nullptr;
  PopupBlocksGestures = nullptr;
  delete Defaults;
  Defaults = nullptr;
  PathSeparator = L"\\";
}
}  // namespace QuickPopup
