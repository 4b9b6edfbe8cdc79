/*
 * Lays a row of quick buttons out as tabs and switches the pages bound to them. Setting a page's
 * selector lists the page, creates its tab and runs Arrange, which measures the tabs, has
 * ArrangeTabs compute their places, applies these and lets UpdateTabButton set state, colours and
 * stacking. A click, the wheel or an index leads to SetActiveSheet, which hides the old page, asks
 * OnChanging, shows the new page and fires OnChange. A sliding vector page hands its picture to
 * its successor while AnimTimers moves both. Page and selector point at each other, so whichever
 * dies first has to undo the link.
 */
#include "QuickTabSelector.h"

#include <algorithm>
#include <cmath>

#include "AnimTimers.h"
#include "BaseUtils.h"
#include "DIBBlits.h"

namespace {

// A TColorRef keeps red in its low byte while the surface wants blue there, with alpha on top:
// 0x00332211 becomes 0xFF112233.
uint32_t Opaque(TColorRef C) { return SwapRedBlue(C) | 0xFF000000u; }

// Falls back from the canvas's metrics to DefaultDispMetrics and then to a static default, so
// callers get a valid reference even when the control has no canvas.
const TDispMetrics& MetricsOf(TControl* C) {
  auto* Canvas = QuickControls::QuickCanvasOf(C);
  if (Canvas && Canvas->GetDispMetrics()) return *Canvas->GetDispMetrics();
  static const TDispMetrics Plain;
  return DefaultDispMetrics ? *DefaultDispMetrics : Plain;
}

bool IsLoading(TComponent* C) { return (C->GetComponentState() & csLoading) != 0; }

// Shows a page or hides it; a page of ours chooses how.
void ShowPage(TQuickCustomControl* Page, TQuickCustomControl* Previous, int Dir) {
  if (TSheetPage* P = SheetPageOf(Page))
    P->ShowSheet(Previous, Dir);
  else
    Page->SetVisible(Dir == 2 || Dir == -2);
}

// What both page classes do after the class library's own handling: the tab
// follows the caption, and a disabled page leaves the screen.
void PageNotification(TControl* Page, TSheetLink& L, UINT Msg) {
  // Hiding comes before Arrange, which then finds an active page disabled and moves on to an
  // enabled one.
  if (Msg == CM_ENABLEDCHANGED && !Page->GetEnabled()) Page->SetVisible(false);
  if ((Msg == CM_TEXTCHANGED || Msg == CM_ENABLEDCHANGED) && L.Selector) L.Selector->Arrange();
}

}  // namespace

TSheetPage* SheetPageOf(TControl* Control) { return dynamic_cast<TSheetPage*>(Control); }

// ---------------------------------------------------------------------------
// TQuickCustomTabSelector

TQuickCustomTabSelector::TQuickCustomTabSelector(TComponent* AOwner) : TQuickBorderedControl(AOwner) {
  EnsureQuickFont();
  SetNoFlicker(true);
}

TQuickCustomTabSelector::~TQuickCustomTabSelector() = default;

int32_t TQuickCustomTabSelector::LineWidth() { return std::max(1, MetricsOf(this).LW); }

void TQuickCustomTabSelector::SetTextSpacing(int32_t Value) {
  FTextSpacing = Value;
  Arrange();
}

void TQuickCustomTabSelector::SetBtnGap(int32_t Value) {
  FBtnGap = Value;
  Arrange();
}

void TQuickCustomTabSelector::SetMaxWidth(int32_t Value) {
  FMaxWidth = Value;
  Arrange();
}

void TQuickCustomTabSelector::SetStyle(TTabSelectorStyle Value) {
  FStyle = Value;
  Arrange();
}

void TQuickCustomTabSelector::SetOptions(TTabSelectorOptions Value) {
  FOptions = Value;
  Arrange();
}

void TQuickCustomTabSelector::SetBtnStyle(TBtnFrameStyle Value) {
  if (Value == FBtnStyle) return;
  FBtnStyle = Value;
  Arrange();
  SetTransparent(IsVectorBtnStyle());
}

void TQuickCustomTabSelector::TabClick(TObject* Sender) {
  // With tsStayDown alone the pressed state marks the active tab, so a click must leave it.
  // Otherwise the button is released here; under tsActiveUp being up is the mark of the active
  // tab.
  if (HasOption(tsStayDown) && !HasOption(tsActiveUp)) return;
  if (auto* B = dynamic_cast<TCustomQuickBtn*>(Sender)) B->SetDown(false);
}

TQuickBtn* TQuickCustomTabSelector::CreateTabButton(TComponent* Owner, const String& Caption) {
  auto* B = new TQuickBtn(Owner);
  B->SetQuickFont(GetQuickFont());
  B->SetQuickOptions(B->GetQuickOptions() | qoDesignGrip);
  B->SetLeft(-1000);
  B->SetParent(this);
  B->SetHeight(GetClientHeight());
  B->SetStyle(FBtnStyle);
  B->SetCaption(Caption);
  TTransBtnOptions O = B->GetOptions() | BtnOption(tbDirectClick) | BtnOption(tbNoRelease) | BtnOption(tbNoLostFocus);
  if (HasOption(tsActiveUp)) O &= ~BtnOption(tbNoRelease);
  if (HasOption(tsShowPressed)) O |= BtnOption(tbShowPressed);
  B->SetOptions2(HasOption(tsStayDown) ? 1u << tbStayDown : 0);
  B->SetBorderStyle(FBtnBorderStyle);
  if (FBtnBorderStyle != TQuickBorderStyle::bsNone) O |= BtnOption(tbBorder);
  B->SetOptions(O);
  // After the options, which settle the button's own transparency from its style.
  B->SetTransparent(IsVectorBtnStyle());
  if (HasOption(tsLeftAlign) || HasOption(tsRightAlign)) {
    // ArrangeTabs adds the whole FTextSpacing to the tab's width, so half of it belongs to each
    // side of the text: 10 gives 5.
    B->SetSpacing(FTextSpacing / 2);
    B->SetTextAlign(HasOption(tsLeftAlign) ? ttaLeft : ttaRight);
  } else {
    B->SetSpacing(0);
  }
  // The handler reaches the virtual TabClick through a raw this, so a tab must not outlive its
  // selector.
  B->OnClick = [this](TObject* S) { TabClick(S); };
  return B;
}

void TQuickCustomTabSelector::Arrange() {
  TTabArrangeInput In;
  In.Style = FStyle;
  In.Options = FOptions;
  In.VectorStyle = IsVectorBtnStyle();
  In.BtnBorderWidth = QuickBorderWidth(FBtnBorderStyle);
  In.BtnGap = FBtnGap;
  In.TextSpacing = FTextSpacing;
  In.MaxWidth = FMaxWidth;
  const TRect Client = GetClientRect();
  In.ClientWidth = Client.Right, In.ClientHeight = Client.Bottom;
  In.LineWidth = LineWidth();
  In.Scale = MetricsOf(this).Scale;

  std::vector<TTabMeasure> Tabs;
  std::vector<TCustomQuickBtn*> Btns;
  // The first null from GetBtn ends the list. Btns and Tabs grow together, so A.Tabs[I] below
  // belongs to Btns[I].
  for (int I = 0;; ++I) {
    TCustomQuickBtn* B = GetBtn(I);
    if (!B) break;
    Btns.push_back(B);
    TTabMeasure M;
    M.Visible = B->GetVisible();
    M.TextWidth = B->GetTextWidth();
    M.BorderLines = B->HasOption(tbBorder) ? BorderLineCount(B->GetBorderStyleEx()) : 0;
    Tabs.push_back(M);
  }
  const TTabArrangement A = ArrangeTabs(In, Tabs);
  // With no visible tab the strip keeps its size and OnArrange is not fired.
  if (A.VisibleCount == 0) return;
  for (size_t I = 0; I < Btns.size(); ++I) {
    const TTabPlace& P = A.Tabs[I];
    if (!P.Placed) continue;
    TCustomQuickBtn* B = Btns[I];
    for (int C = 0; C < 4; ++C) B->SetCorner(C, TBtnCornerStyle(P.Corners.Corner[C]));
    B->SetBounds(P.Left, 0, std::max(0, P.Width), P.Height);
    B->SetPreciseHitTest(P.PreciseHitTest);
  }
  const int Active = GetActiveIndex();
  // This has to follow the placing loop: UpdateTabButton keeps the left and width just assigned
  // but replaces top and height.
  for (size_t I = 0; I < Btns.size(); ++I) UpdateTabButton(Btns[I], int(I) == Active);
  if (OnArrange) OnArrange(this);
  const TAlign Al = GetAlign();
  // EndX includes the gap after the last tab, so that is taken off: tabs of 50 and 60 with a gap
  // of 1 end at 112 and need 111 plus borders. A strip filling its own client width is left out,
  // because its width is the input of the layout. In the other cases the tab widths don't depend
  // on the strip's width, so the WM_SIZE raised here leads to the same result and settles.
  if ((Al == alNone || Al == alLeft || Al == alRight || Al == alCustom) &&
      !(FMaxWidth < 1 && HasOption(tsFillWidth)) && A.EndX >= 1)
    SetBounds(GetLeft(), GetTop(), A.EndX - A.Gap + 2 * QuickBorderWidth(FBorderStyle), GetHeight());
}

void TQuickCustomTabSelector::UpdateTabButton(TCustomQuickBtn* Btn, bool Active) {
  if (!Btn) return;
  // Normally the active tab is down and the rest are up; tsActiveUp swaps the two.
  if (HasOption(tsStayDown)) Btn->SetDown(Active != HasOption(tsActiveUp));
  const int32_t LW = LineWidth();
  const bool Vector = IsVectorBtnStyle();
  const TColorRef Back = ColorToRGB(GetColor());
  const TColor Font = GetQuickFont()->GetColor();
  if (!Active) {
    // Either no-border option changes the border in one state, so the other state has to put
    // FBtnBorderStyle back when a tab changes roles.
    if (HasOption(tsInactiveNoBorder)) Btn->SetBorderStyle(TQuickBorderStyle::bsRoomSingle);
    else if (HasOption(tsActiveNoBorder)) Btn->SetBorderStyle(FBtnBorderStyle);
    // A negative FBtnColor, such as the default -1, means the selector's own colour.
    Btn->SetColor(int32_t(FBtnColor) >= 0 ? FBtnColor : GetColor());
    Btn->GetQuickFont()->SetColor(Font);
    // Inactive tabs start two line widths lower and are shorter by as much, which makes the active
    // one stand out without changing its own height.
    if (HasOption(tsEnlargeActive))
      Btn->SetBounds(Btn->GetLeft(), 2 * LW, Btn->GetWidth(), GetHeight() - 2 * LW);
    else
      Btn->SetBounds(Btn->GetLeft(), 0, Btn->GetWidth(), GetHeight());
    int Index = 0, Count = 0;
    for (;; ++Count) {
      TCustomQuickBtn* B = GetBtn(Count);
      if (!B) break;
      if (B == Btn) Index = Count;
    }
    // By default the order is reversed: of four tabs, tab 0 gets position 3 and tab 3 gets
    // position 0. With tsAltZOrder position and index agree.
    SetChildOrder(Btn, HasOption(tsAltZOrder) ? Index : Count - Index - 1);
  } else {
    if (HasOption(tsActiveNoBorder)) Btn->SetBorderStyle(TQuickBorderStyle::bsRoomSingle);
    else if (HasOption(tsInactiveNoBorder)) Btn->SetBorderStyle(FBtnBorderStyle);
    // A pressed colour of -1 means that the colour is derived from the selector's; a set colour
    // wins over every style.
    if (FBtnPressedColor != TColor(-1)) Btn->SetColor(FBtnPressedColor);
    else if (FBtnStyle == FS_Plain) Btn->SetColor(TColor(ColorAddSaturate(Back, -32)));
    else if (Vector) Btn->SetColor(TColor(ColorAddSaturate(Back, -8)));
    else Btn->SetColor(GetColor());
    if (FTextPressedColor != TColor(-1)) Btn->GetQuickFont()->SetColor(FTextPressedColor);
    else if (Vector) Btn->GetQuickFont()->SetColor(TColor(ColorAddSaturate(ColorToRGB(Font == TColor(-1) ? clBlack : Font), 24)));
    else Btn->GetQuickFont()->SetColor(Font);
    // The extra line matches the height ArrangeTabs uses for tsConnectToPanel. Inactive tabs lose
    // it again in the branch above.
    Btn->SetBounds(Btn->GetLeft(), 0, Btn->GetWidth(), GetHeight() + (HasOption(tsConnectToPanel) ? LW : 0));
    Btn->BringToFront();
  }
}

void TQuickCustomTabSelector::Paint() {
  if (GetTransparent()) return;
  auto* Canvas = QuickControls::QuickCanvasOf(this);
  TDIB* S = Canvas ? Canvas->GetDIB() : nullptr;
  if (!S) return;
  const uint32_t Fill = IsVectorBtnStyle() ? Opaque(ColorToRGB(GetColor())) : 0xFF000000u;
  FillSurfaceRect(*S, Rect(0, 0, GetWidth(), GetHeight()), Fill, 256);
}

TColor TQuickCustomTabSelector::GetBackgroundColor() {
  // A transparent strip shows its parent, so the question goes up until a control answers with its
  // own colour.
  if (GetTransparent() && GetParent()) return GetParent()->GetBackgroundColor();
  return GetColor();
}

// The products are formed in 64 bits and truncated: a spacing of 10 at 144/96 becomes 15. The
// fields are scaled before the base class runs, so a layout it sets off already sees the new
// values.
void TQuickCustomTabSelector::ChangeScale(int M, int D) {
  if (M != D && D != 0) {
    auto Sc = [&](int32_t V) { return int32_t(int64_t(V) * M / D); };
    FTextSpacing = Sc(FTextSpacing), FMaxWidth = Sc(FMaxWidth), FBtnGap = Sc(FBtnGap);
  }
  TQuickBorderedControl::ChangeScale(M, D);
}

bool TQuickCustomTabSelector::DoMouseWheel(TShiftState, int WheelDelta, TPoint) {
  // Wheel up goes to the tab before.
  if (WheelDelta != 0) SelectNext(WheelDelta > 0 ? -1 : 1);
  // The wheel counts as handled even when no other page could be selected.
  return true;
}

void TQuickCustomTabSelector::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      TQuickBorderedControl::Dispatch(Message);
      // The base class goes first so that the client size is current. During loading the layout is
      // skipped, as properties and pages are still arriving.
      if (!IsLoading(this)) Arrange();
      return;
    // The coordinates are signed 16-bit screen positions; without the casts a point on a monitor
    // left of the main one would go wrong, 0xFFF6 being -10.
    case WM_NCHITTEST: {
      // The strip between and beside the tabs lets the mouse through to what lies
      // under it; the tabs themselves take it.
      TPoint P{int16_t(LOWORD(Message.LParam)), int16_t(HIWORD(Message.LParam))};
      P = ScreenToClient(P);
      TControl* C = ControlAtPos(P, false);
      Message.Result = dynamic_cast<TCustomQuickBtn*>(C) ? HTCLIENT : HTTRANSPARENT;
      return;
    }
    default:
      break;
  }
  TQuickBorderedControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------
// TQuickSheetSelector

TQuickSheetSelector::TQuickSheetSelector(TComponent* AOwner) : TQuickCustomTabSelector(AOwner) {}

TQuickSheetSelector::~TQuickSheetSelector() {
  // The pages outlive the selector; their tabs are its children and go with it.
  for (int I = 0; I < FButtons.GetCount(); ++I)
    if (TSheetPage* P = SheetPageOf(GetSheet(I))) {
      // With the link cleared, the page's own SetSelector(nullptr) later returns at once instead
      // of calling into a destroyed selector.
      P->SheetLink().Selector = nullptr;
      P->SheetLink().Button = nullptr;
    }
  FButtons.Clear();
  FActiveSheet = nullptr;
}

TQuickCustomControl* TQuickSheetSelector::GetSheet(int Index) const {
  if (Index < 0 || Index >= FButtons.GetCount()) return nullptr;
  // The cast relies on the list holding TQuickCustomControl pointers, which is what RegisterSheet
  // inserts.
  return static_cast<TQuickCustomControl*>(FButtons.Get(Index));
}

TCustomQuickBtn* TQuickSheetSelector::GetBtn(int Index) {
  TSheetPage* P = SheetPageOf(GetSheet(Index));
  return P ? P->SheetLink().Button : nullptr;
}

int TQuickSheetSelector::GetActiveIndex() { return FActiveSheet ? FButtons.IndexOf(FActiveSheet) : -1; }

// An index out of range gives a null page, which hides the current one and leaves none active.
void TQuickSheetSelector::SetActiveIndex(int Index) { SetActiveSheet(GetSheet(Index)); }

namespace {
std::vector<bool> EnabledPages(const TQuickSheetSelector& S) {
  std::vector<bool> E(size_t(S.GetSheetCount()));
  for (int I = 0; I < S.GetSheetCount(); ++I) E[size_t(I)] = S.GetSheet(I)->GetEnabled();
  return E;
}
}  // namespace

void TQuickSheetSelector::SelectNext(int Delta) {
  const int32_t P = NextEnabledPage(EnabledPages(*this), GetActiveIndex(), Delta);
  if (P >= 0) SetActiveSheet(GetSheet(P));
}

void TQuickSheetSelector::SelectSheet(int Index) {
  const int32_t P = FirstEnabledPageFrom(EnabledPages(*this), Index);
  if (P >= 0) SetActiveSheet(GetSheet(P));
}

void TQuickSheetSelector::TabClick(TObject* Sender) {
  TQuickCustomTabSelector::TabClick(Sender);
  auto* B = dynamic_cast<TComponent*>(Sender);
  if (!B) return;
  // RegisterSheet creates a tab with its page as owner, so the owner leads from the clicked button
  // back to the page.
  auto* Page = dynamic_cast<TQuickCustomControl*>(B->GetOwner());
  if (!Page) return;
  SetActiveSheet(Page);
  // OnChanging may have chosen another page: the clicked tab then shows as inactive.
  if (Page != FActiveSheet) UpdateTabButton(SheetPageOf(Page) ? SheetPageOf(Page)->SheetLink().Button : nullptr, false);
}

void TQuickSheetSelector::SetActiveSheet(TQuickCustomControl* Value) {
  if (Value == FActiveSheet) return;
  int Direction = 1;
  TQuickCustomControl* Old = FActiveSheet;
  if (Old) {
    if (TSheetPage* P = SheetPageOf(Old)) UpdateTabButton(P->SheetLink().Button, false);
    const int Current = GetActiveIndex();
    int NewPos = FButtons.IndexOf(Value);
    if (NewPos < 0) NewPos = Current;
    // The two pages get opposite signs. Going from tab 0 to tab 2 gives Direction 1: the old page
    // receives +1 and the new one -2, so it starts at slide position -1 and both positions rise. A
    // page not in the list, or null, counts as the current position and gives -1.
    Direction = NewPos > Current ? 1 : -1;
    ShowPage(Old, nullptr, Direction);
  }
  // Value is passed by reference and may come back as another page, as null or as the old page.
  // The old page is already hidden by now, while FActiveSheet still names it.
  if (OnChanging) OnChanging(this, Value);
  if (Value) {
    ShowPage(Value, Old, -2 * Direction);
    if (TSheetPage* P = SheetPageOf(Value)) UpdateTabButton(P->SheetLink().Button, true);
  }
  // Set before OnChange, so that a handler reading the active page gets the new one.
  FActiveSheet = Value;
  if (OnChange) OnChange(this);
}

void TQuickSheetSelector::Arrange() {
  // Read once before the loop, so every enabled page is activated in its turn: with pages 0 and 2
  // enabled, both are switched to and 2 stays.
  const bool Missing = !FActiveSheet || !FActiveSheet->GetEnabled();
  for (int I = 0; I < FButtons.GetCount(); ++I) {
    TQuickCustomControl* Page = GetSheet(I);
    if (TSheetPage* P = SheetPageOf(Page); P && P->SheetLink().Button) {
      // A disabled page's tab is hidden, and ArrangeTabs gives hidden tabs no room.
      P->SheetLink().Button->SetVisible(Page->GetEnabled());
      P->SheetLink().Button->SetCaption(Page->GetCaption());
    }
    // Of several enabled pages the last one ends active.
    if (Page->GetEnabled() && Missing) SetActiveSheet(Page);
  }
  TQuickCustomTabSelector::Arrange();
}

void TQuickSheetSelector::Loaded() {
  TQuickCustomTabSelector::Loaded();
  TQuickCustomControl* Stored = FActiveSheet;
  // Clearing the field gets the stored page past the equality test in SetActiveSheet, so it is
  // really shown, its tab marked and both events fired.
  FActiveSheet = nullptr;
  SetActiveSheet(Stored);
}

void TQuickSheetSelector::RegisterSheet(TQuickCustomControl* Sheet, bool Remove) {
  TSheetPage* Page = SheetPageOf(Sheet);
  if (!Page) return;
  TSheetLink& L = Page->SheetLink();
  // The page to show afterwards: the first one when the active page left, else
  // the one active after the layout.
  bool ChoseFirst = false;
  if (Remove) {
    const int Pos = FButtons.IndexOf(Sheet);
    if (Pos < 0) return;
    // The page leaves the list before its button is deleted, so GetBtn can't return the dead
    // button during the layout.
    FButtons.Delete(Pos);
    delete L.Button;
    L.Button = nullptr;
    if (Sheet == FActiveSheet) {
      ChoseFirst = true;
      // The page may be inside its destructor here, so it is dropped without ShowPage or events.
      FActiveSheet = nullptr;
    }
  } else {
    if (FButtons.IndexOf(Sheet) >= 0) return;
    std::vector<int32_t> Indexes;
    for (int I = 0; I < FButtons.GetCount(); ++I) Indexes.push_back(SheetPageOf(GetSheet(I))->SheetLink().SheetIndex);
    FButtons.Insert(SheetInsertPosition(Indexes, L.SheetIndex), Sheet);
    L.Button = CreateTabButton(Sheet, Sheet->GetCaption());
    L.Button->SetHint(L.BtnHint);
    // The page must be listed and L.Button set by now, because UpdateTabButton looks the tab up
    // through GetBtn to find its stacking position.
    UpdateTabButton(L.Button, false);
    // Only the active page shows; this one shows when it becomes active.
    if (Sheet != FActiveSheet) Sheet->SetVisible(false);
  }
  if (GetComponentState() & csDestroying) return;
  Arrange();
  // Arrange has already activated an enabled page in place of the one that left; this then moves
  // to page 0. With an empty list GetSheet returns null and nothing changes.
  if (ChoseFirst) SetActiveSheet(GetSheet(0));
}

void TSheetPage::SetSelector(TQuickSheetSelector* Value) {
  if (FLink.Selector == Value) return;
  auto* Page = dynamic_cast<TQuickCustomControl*>(this);
  if (!Page) return;
  // The link has room for one button, so the old selector must delete its tab before the new one
  // creates another.
  if (TQuickSheetSelector* Old = FLink.Selector) Old->RegisterSheet(Page, true);
  FLink.Selector = Value;
  if (Value) Value->RegisterSheet(Page, false);
}

// ---------------------------------------------------------------------------
// TQuickSheet

TQuickSheet::TQuickSheet(TComponent* AOwner) : TQuickBorderedControl(AOwner) {
  SetControlStyle(GetControlStyle() | csAcceptsControls);
  SetBorderStyle(TQuickBorderStyle::bsDouble);
}

// This can't move to the destructor of TSheetPage: by then the object is no longer a
// TQuickCustomControl, the dynamic_cast in SetSelector would fail and the selector would keep a
// dangling page.
TQuickSheet::~TQuickSheet() { SetSelector(nullptr); }

void TQuickSheet::ShowSheet(TQuickCustomControl*, int Dir) { SetVisible(Dir == 2 || Dir == -2); }

void TQuickSheet::Paint() {
  const TRect R = Rect(0, 0, GetWidth(), GetHeight());
  auto* Canvas = QuickControls::QuickCanvasOf(this);
  if (Canvas && Canvas->GetDIB()) {
    FillSurfaceRect(*Canvas->GetDIB(), R, Opaque(ColorToRGB(GetColor())), 256);
  } else if (Canvas) {
    Canvas->GetBrush()->SetColor(GetColor());
    Canvas->FillRect(R);
  }
}

void TQuickSheet::Dispatch(TMessage& Message) {
  // Copied first, since the base class receives Message by reference and may change it.
  const UINT Msg = Message.Msg;
  TQuickBorderedControl::Dispatch(Message);
  PageNotification(this, FLink, Msg);
}

// ---------------------------------------------------------------------------
// TVectorSheet

TVectorSheet::TVectorSheet(TComponent* AOwner) : TVectorPanel(AOwner) {
  SetControlStyle(GetControlStyle() | csAcceptsControls);
  SetBorderStyle(TQuickBorderStyle::bsDouble);
}

TVectorSheet::~TVectorSheet() {
  SetSelector(nullptr);
  FreeSnapshot();
  // The timer holds a raw pointer to this page and must not tick after its destruction.
  AnimTimers::Remove(this);
}

void TVectorSheet::FreeSnapshot() {
  delete FSnapshot;
  FSnapshot = nullptr;
}

// The registered callback is itself the sliding state; there is no separate flag to keep in step.
bool TVectorSheet::IsSliding() { return AnimTimers::IsRegistered({this, &SlideTick}); }

void TVectorSheet::UpdateCaptionRect() {
  // The tab shows the caption; the page draws none.
  FCaptionRect = Rect(0, 0, 0, 0);
  Invalidate();
}

void TVectorSheet::ShowSheet(TQuickCustomControl* Previous, int Dir) {
  const bool Show = Dir == 2 || Dir == -2;
  TWinControl* P = GetParent();
  // Loading, a missing selector, tsFadeAnim off, a low animation level or an invisible parent all
  // lead to a plain switch.
  const bool Slide = !IsLoading(this) && FLink.Selector && FLink.Selector->HasOption(tsFadeAnim) &&
                     FancyAnimationLevel > 1 && P && P->HandleAllocated() && IsWindowVisible(P->GetHandle());
  if (!Slide) {
    SetVisible(Show);
    return;
  }
  if (Show) {
    // Previous is this page when OnChanging put the old page back; it then keeps its own picture.
    if (Previous && Previous != this) {
      // The old page's picture fades out above this one; a picture this page kept
      // from its own leaving is stale by now.
      FreeSnapshot();
      if (auto* Old = dynamic_cast<TVectorSheet*>(Previous)) {
        FSnapshot = Old->FSnapshot;
        // The picture changes owner, so the old page must forget it or both would delete it.
        Old->FSnapshot = nullptr;
      }
      SetQuickOptions(GetQuickOptions() | qoOverlayPaint);
      QuickControls::MoveChildNear(this, Previous, true);
    }
    // A page caught in mid-slide goes on from where it is; one at rest starts a full distance
    // away.
    if (FSlidePos == 0) FSlidePos = Dir > 0 ? 1.f : -1.f;
    SetVisible(true);
    FSlideDir = 0;
  } else {
    FreeSnapshot();
    // The picture is made while the page is still visible, and waits here for the next page to
    // take it in ShowSheet.
    FSnapshot = new TDIB(GetWidth(), GetHeight(), 32, false);
    FillSurfaceRect(*FSnapshot, Rect(0, 0, GetWidth(), GetHeight()), 0xFF00FF00u, 256);
    QuickControls::PaintParentBackground(this, FSnapshot, 0, 0);
    FSnapshot->MakeUnique();
    FSlideDir = Dir;
    SetVisible(false);
  }
  // Without a timer the first frame ran and no other will: the switch ends at once
  // rather than leaving the page shifted under the old picture.
  if (!AnimTimers::Add({this, &SlideTick}, true)) EndSlide();
}

void TVectorSheet::EndSlide() {
  AnimTimers::RemoveCallback({this, &SlideTick});
  FreeSnapshot();
  FSnapshotAlpha = 0;
  // The position goes to zero first, because MoveSlideOffset derives from it the shift that brings
  // padding and children back.
  FSlidePos = 0;
  MoveSlideOffset();
  QuickControls::InvalidateInPaintingParent(this);
}

void TVectorSheet::SlideTick(void* Sheet) { static_cast<TVectorSheet*>(Sheet)->SlideStep(); }

void TVectorSheet::SlideStep() {
  const float S = SlideFrameStep(AnimTimers::FramePeriod());
  if (FSlideDir == 0) {
    if (SlideInStep(FSlidePos, S)) {
      AnimTimers::RemoveCallback({this, &SlideTick});
      FreeSnapshot();
    }
    FSnapshotAlpha = SlideSnapshotAlpha(FSlidePos);
    QuickControls::InvalidateInPaintingParent(this);
  } else if (SlideOutStep(FSlidePos, S, FSlideDir)) {
    AnimTimers::RemoveCallback({this, &SlideTick});
  }
  // Runs after the last step too, when the position has become 0, and so returns the children to
  // their places even on a page that is already hidden.
  MoveSlideOffset();
}

void TVectorSheet::MoveSlideOffset() {
  const int32_t Distance = MetricsOf(this).ScaleRound(12.0);
  const int32_t Offset = int32_t(std::nearbyint(Distance * double(FSlidePos)));
  // Just the change since the last call is applied, so children moved in the meantime keep that
  // move. At scale 1, going from position 1 to 0.5 takes the offset from 12 to 6 and shifts
  // everything by -6; the whole-number steps add up to zero at the end.
  const int32_t D = Offset - FSlideOffset;
  if (D != 0) {
    Invalidate();
    TPadding* Pad = GetPadding();
    Pad->SetBounds(Pad->GetLeft() + D, Pad->GetTop(), Pad->GetRight() - D, Pad->GetBottom());
    // The aligned children follow the padding; the others move themselves. The
    // panel's own bars stay where they are.
    for (int I = 0; I < GetControlCount(); ++I) {
      TControl* C = GetControls(I);
      if (C == GetScroller(0) || C == GetScroller(1) || C->GetAlign() != alNone) continue;
      C->SetLeft(C->GetLeft() + D);
    }
  }
  FSlideOffset = Offset;
  // The old picture's shift is the part of the way already covered: with a distance of 12, offset
  // 12 gives 0, 3 gives 9 and -3 gives -9.
  FSlideDistance = Distance * (Offset > 0 ? 1 : Offset < 0 ? -1 : 0) - Offset;
}

void TVectorSheet::Paint() {
  auto* Canvas = QuickControls::QuickCanvasOf(this);
  // The ordinary pass draws the panel; the overlay pass adds nothing but the old picture.
  if (!Canvas || !(Canvas->GetOverlayFlags() & 1)) {
    TVectorPanel::Paint();
    return;
  }
  TDIB* S = Canvas->GetDIB();
  if (!S || !FSnapshot) return;
  // The old picture, clipped to the page.
  const int32_t X = FSlideDistance;
  // Clips on both sides. For a page and picture 100 wide, a shift of -9 copies columns 9 to 100 to
  // the left edge, and a shift of 9 copies columns 0 to 91 to column 9.
  const TRect Src = Rect(std::max(0, -X), 0, std::min(FSnapshot->GetWidth(), GetWidth() - X),
                         std::min(FSnapshot->GetHeight(), GetHeight()));
  if (Src.Right <= Src.Left || Src.Bottom <= Src.Top) return;
  BlendDIB(*FSnapshot, *S, X + Src.Left, 0, Src, -FSnapshotAlpha);
}

void TVectorSheet::Dispatch(TMessage& Message) {
  const UINT Msg = Message.Msg;
  TVectorPanel::Dispatch(Message);
  PageNotification(this, FLink, Msg);
  // The class library tells a control that it was shown or hidden by CM_VISIBLECHANGED.
  if (Msg == CM_VISIBLECHANGED && OnVisibleChanged) OnVisibleChanged(this);
}
