/*
 * Implements a panel that scrolls its content with up to two owned bars, draws a caption tab and a
 * frame outside its bounds, and can collapse to its caption. A scroll request goes through
 * ScrollAxis to a bar, whose change event reaches ScrollerChange; there FPos is updated and the
 * pixels, and by option the children, are moved. Caption, bars and padding depend on each other,
 * so the caption rectangle is refreshed before the bars are laid out from its bottom edge.
 * Collapse and focus are levels from 0 to 1 that timer callbacks advance and the painting reads.
 * Layout of the bars needs a window handle and is repeated once one exists.
 */
#include "VectorPanel.h"

#include <algorithm>
#include <cmath>

#include "BaseUtils.h"
#include "DIBBlits.h"
#include "DIBFills.h"
#include "Forms.h"
#include "QuickFont.h"
#include "UIHelpers.h"
#include "VectorRenderer.h"
#include "WPVectorForm.h"

namespace {

// As FGradColor it selects a flat fill in the background colour; as FFocusColor it switches the
// focus glow off.
constexpr TColor NoColor = TColor(0x1FFFFFFF);
// Goes to both MeasureText and DrawQuickText, so the tab is sized with the same flags the text is
// drawn with.
constexpr uint32_t CaptionTextFlags = 0x8018;

// Half to even, as the rest of the drawing code rounds.
int32_t RoundEven(double V) { return int32_t(std::nearbyint(V)); }

// Turns a TColorRef into the drawing code's ARGB order, with alpha at full.
uint32_t Opaque(TColorRef C) { return SwapRedBlue(C) | 0xFF000000u; }

// Inverted rectangles count as empty too.
bool EmptyRect(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
bool SameRect(const TRect& A, const TRect& B) {
  return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}

// Colour C moved by its luminance times Amount / 2^24 on every channel.
TColorRef AddLuminance(TColorRef C, int32_t Amount) {
  // The product is formed in 64 bits and comes to luminance x Amount / 256. If ColorLuminance
  // gives 128, Amount 192 yields D = 96, and a channel of 64 becomes 160. A negative Amount
  // darkens; the clamp keeps a channel from spilling into its neighbour.
  const int64_t D = int64_t(ColorLuminance(C)) * 65536 * Amount >> 24;
  auto Ch = [&](int Shift) { return uint32_t(std::clamp<int64_t>((C >> Shift & 0xFF) + D, 0, 255)) << Shift; };
  return Ch(0) | Ch(8) | Ch(16);
}

// W runs from 0, which returns A, to 256, which returns B. Channels 100 and 200 with W = 64 give
// (100 x 192 + 200 x 64) >> 8 = 125.
TColorRef Blend(TColorRef A, TColorRef B, int32_t W) {
  auto Ch = [&](int S) { return uint32_t(((A >> S & 0xFF) * (256 - W) + (B >> S & 0xFF) * W) >> 8) << S; };
  return Ch(0) | Ch(8) | Ch(16);
}

}  // namespace

// ---------------------------------------------------------------------------

TQuickScrollBoxScroller::TQuickScrollBoxScroller(TComponent* AOwner) : TNumBar(AOwner) {
  GetTouch()->SetParentTabletOptions(false);
  GetTouch()->SetTabletOptions(toTouchUIForceOff | toFlickFallbackKeys);
}

// Swallows the context menu request, so TNumBar never sees it.
void TQuickScrollBoxScroller::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_CONTEXTMENU) return;
  TNumBar::Dispatch(Message);
}

// ---------------------------------------------------------------------------

TCustomVectorPanel::TCustomVectorPanel(TComponent* AOwner) : TExtraQuickCustomControl(AOwner) {
  SetControlStyle(GetControlStyle() | csAcceptsControls);
  SetQuickOptions(GetQuickOptions() | qoNoCanvasHandle | qoNoFlicker);
  FScrollerColor = GetColor();
  UpdateBorderWidth();
  UpdateColors();
}

// The bars have this panel as their owner and outlive this body. Their handlers capture `this`, so
// they are cleared before a late change could call into a half-destroyed panel; the timer
// callbacks go for the same reason.
TCustomVectorPanel::~TCustomVectorPanel() {
  AnimTimers::Remove(this);
  for (auto*& B : FBars)
    if (B) B->OnChange = nullptr;
}

// Width of a hairline at the current display metrics, never below 1, and 1 while there is no
// canvas or no metrics. Frame, caption and collapse arithmetic all build on it.
int32_t TCustomVectorPanel::ThinLine() {
  auto* C = QuickControls::QuickCanvasOf(this);
  return C && C->GetDispMetrics() ? std::max(1, C->GetDispMetrics()->LW) : 1;
}

// --- bars

void TCustomVectorPanel::SetScrollMax(int Axis, int32_t Value) {
  // A negative maximum means that the axis has no bar; 0 still keeps one, with nothing to scroll.
  // Other values create the bar on first use or just change its range.
  Axis &= 1;
  // UpdateAutoMax comes here after every alignment of the children, so an unchanged maximum has to
  // end here and not lay out the bars again.
  if (Value == FMax[Axis]) return;
  FMax[Axis] = Value;
  TQuickScrollBoxScroller*& B = FBars[Axis];
  if (Value < 0) {
    if (B) {
      // Returns the content to the origin while OnChange is still attached, so that ScrollerChange
      // can bring FPos and the children back before the bar goes.
      B->ScrollTo(0, true, 0);
      B->FinishAnimation(true);
      // The other bar must not keep a link to the one about to be deleted.
      if (FBars[1 - Axis]) FBars[1 - Axis]->SetLinkedScroller(nullptr);
      TQuickScrollBoxScroller* Old = B;
      // Cleared before the delete, because messages sent while the bar leaves the panel run loops
      // over FBars.
      B = nullptr;
      delete Old;
    }
  } else if (!B) {
    B = new TQuickScrollBoxScroller(this);
    uint32_t Q = B->GetQuickOptions() | qoNoScroll;
    if (GetTransparent()) Q |= qoTransparent | qoSolid;
    B->SetQuickOptions(Q);
    B->SetOptions((B->GetOptions() & ~NbBit(nbHideArrows)) | NbBit(nb1To1KnobWidth));
    B->SetSmoothingTime(350);
    B->MoveSpeed = 2.0f;
    if (Axis == 1) B->SetOrientation(TTrackBarOrientation::trVertical);
    B->SetParent(this);
    B->BringToFront();
    B->SetRange(0, Value, 0);
    // The position is taken over without animation and before OnChange is set, so creating a bar
    // does not count as scrolling.
    B->ScrollTo(FPos[Axis], false, 0);
    StyleScroller(Axis);
    B->OnChange = [this](TObject* S) { ScrollerChange(S); };
  } else {
    B->SetRange(0, Value, 0);
  }
  UpdateScrollers();
  LinkScrollers();
}

// A bar is linked to its partner only while the partner is visible; otherwise the link is dropped.
void TCustomVectorPanel::LinkScrollers() {
  for (int A = 0; A < 2; ++A)
    if (FBars[A]) FBars[A]->SetLinkedScroller(IsScrollerShowing(1 - A) ? FBars[1 - A] : nullptr);
}

void TCustomVectorPanel::SetScrollPos(int Axis, int32_t Value) {
  ScrollAxis(Axis, Value, 1);
}

// Without a bar the request is ignored. The target is clamped to the bar's range, which lets
// callers such as the panning code pass positions beyond either end.
void TCustomVectorPanel::ScrollAxis(int Axis, int32_t Value, uint8_t Flags) {
  TQuickScrollBoxScroller* B = FBars[Axis & 1];
  if (!B) return;
  // While a form loads, these flag bits are removed and the position is set without them.
  if (GetComponentState() & csLoading) Flags &= uint8_t(~(1 | 2 | 8));
  B->ScrollTo(std::clamp(Value, B->GetMin(), B->GetMax()), true, Flags);
}

// Takes R in content coordinates and scrolls as little as needed on each axis that can move. An
// axis where R already fits stays as it is.
void TCustomVectorPanel::ScrollInView(const TRect& R) {
  TRect V;
  GetVisibleRect(V);
  // Shifts the visible part of the panel into content coordinates, to compare it with R.
  V = Rect(V.Left + FPos[0], V.Top + FPos[1], V.Right + FPos[0], V.Bottom + FPos[1]);
  const int32_t S[2][2] = {{R.Left, R.Right}, {R.Top, R.Bottom}}, W[2][2] = {{V.Left, V.Right}, {V.Top, V.Bottom}};
  for (int A = 0; A < 2; ++A) {
    if (!IsScrollerActive(A)) continue;
    int32_t P = FPos[A];
    // The near edge is tested first, so it wins if R sticks out on both sides. Past the far edge,
    // the smaller of two positions is taken. With a visible band of 20..100 and FPos 50, W is
    // 70..150; R at 180..200 gives min(120, 180) - 20 = 100. R at 180..300 gives min(220, 180) -
    // 20 = 160, which shows its start rather than its end.
    if (S[A][0] < W[A][0])
      P = S[A][0] - (W[A][0] - FPos[A]);
    else if (S[A][1] > W[A][1])
      P = std::min(S[A][1] - (W[A][1] - W[A][0]), S[A][0]) - (W[A][0] - FPos[A]);
    else
      continue;
    ScrollAxis(A, P, sfAnimate | sfMoveRange);
  }
}

bool TCustomVectorPanel::IsScrollerShowing(int Axis) const {
  const auto* B = FBars[Axis & 1];
  return B && B->GetVisible();
}

// Differs from IsScrollerShowing: what counts is a range to move in, not whether the bar can be
// seen.
bool TCustomVectorPanel::IsScrollerActive(int Axis) const {
  const auto* B = FBars[Axis & 1];
  return B && B->GetMoveMax() > B->GetMoveMin();
}

void TCustomVectorPanel::FinishScrollers() {
  for (auto* B : FBars)
    if (B) B->FinishAnimation(true);
}

// Does nothing unless the inertia option is on, since UpdateScrollers otherwise gives the bars an
// inertia time of 0.
void TCustomVectorPanel::StopScrollersInertia() {
  if (!Has(sbInertia)) return;
  for (auto* B : FBars)
    if (B) B->StopInertia();
}

void TCustomVectorPanel::StyleScroller(int Axis) {
  TQuickScrollBoxScroller* B = FBars[Axis & 1];
  if (!B) return;
  const int32_t Other = FBarSize[1 - (Axis & 1)];
  // The arrow length follows the thickness of the other bar, at least 4, and falls back to this
  // bar's own when the other has none. Sizes {16, 2} give the horizontal bar 4; {16, 0} give it
  // 16.
  const int32_t T = Other >= 1 ? std::max(Other, 4) : FBarSize[Axis & 1];
  B->SetArrowsWidth(T);
  B->SetBtnStyle(FScrollerBtnStyle);
  B->SetStyle(FScrollerStyle);
  // Reads the style back from the bar. The flat style gets no pressed look and a colour moved by
  // its own luminance, the others the plain scroller colour.
  const bool Flat = B->GetBtnStyle() == FS_GolFlat2;
  B->SetOptions(Flat ? B->GetOptions() | NbBit(nbNotPressed) : B->GetOptions() & ~NbBit(nbNotPressed));
  TColorRef C = ColorToRGB(FScrollerColor);
  if (Flat) C = AddLuminance(C, 192);
  B->SetColor(TColor(C));
}

// Lays out both bars from the panel's size, the caption and the maxima. Without a handle it
// returns at once; Dispatch calls it again on WM_CREATE and CM_SHOWINGCHANGED.
void TCustomVectorPanel::UpdateScrollers() {
  if (!HandleAllocated()) return;
  TPanelScrollInput In{};
  In.Client = Rect(0, 0, GetWidth(), GetHeight());
  In.CaptionBottom = CaptionBottom();
  In.HasCaption = !EmptyRect(FCaptionRect);
  In.HScrollerSize = FBarSize[0], In.VScrollerSize = FBarSize[1];
  In.HMax = FMax[0], In.VMax = FMax[1];
  const bool Clear = FScrollerBtnStyle == FS_VectorTransparent || FScrollerBtnStyle == FS_Transparent;
  // Keeps the bars one hairline off a visible border, except for the transparent button styles,
  // which may touch it.
  In.Inset = FBorderStyle != TQuickBorderStyle::bsNone && !Clear ? ThinLine() : 0;
  const TPanelScrollLayout L = LayoutPanelScrollers(In);
  const TPanelBar* Bars[2] = {&L.H, &L.V};
  for (int A = 0; A < 2; ++A) {
    TQuickScrollBoxScroller* B = FBars[A];
    if (!B) continue;
    const TPanelBar& P = *Bars[A];
    TNumBarOptions O = B->GetOptions() & ~(NbBit(nbElastic) | NbBit(nbAutoElastic));
    if (Has(sbElastic)) O |= NbBit(nbElastic) | NbBit(nbAutoElastic);
    B->SetOptions(O);
    B->SetRange(0, P.Range, 0);
    B->SetBounds(P.Left, P.Top, P.Width, P.Height);
    B->SetVisible(P.Visible);
    B->SetInertiaTime(Has(sbInertia) ? 1500 : 0);
    // Size is the bar's thickness and Length its extent along the scrolling direction, whichever
    // axis it serves.
    const int32_t Size = A == 0 ? P.Height : P.Width, Length = A == 0 ? P.Width : P.Height;
    if (Has(sbPages)) {
      O = B->GetOptions() | NbBit(nbPages);
      O = Has(sbEndless) ? O | NbBit(nbEndless) : O & ~NbBit(nbEndless);
      B->SetOptions(O);
      // In page mode a line step and a page step both equal the bar's client length, so it is read
      // after SetBounds.
      const TRect C = B->GetClientRect();
      B->SetLineSize(A == 0 ? C.Width() : C.Height());
      B->SetPageSize(B->GetLineSize());
    } else {
      B->SetOptions(B->GetOptions() & ~NbBit(nbPages));
      // Limits the arrows to half the bar so that two of them fit: a thickness of 16 on a length
      // of 20 gives arrows of 10.
      B->SetArrowsWidth(std::min(std::max(Size, 4), Length / 2));
      B->SetLineSize(32);
      B->SetPageSize(128);
    }
    // Runs after the settings above, so the handler can override them until the next layout.
    if (OnAdjustScroller) OnAdjustScroller(this, B);
  }
  if (Has(sbAutoPadding)) {
    TPadding* Pad = GetPadding();
    // The padding reaches from the bar's near edge to the panel's edge: a width of 300 with the
    // vertical bar at 284 gives 16. For an axis without a bar the padding stays as it was.
    const int32_t Bottom = FBars[0] ? GetHeight() - L.H.Top : Pad->GetBottom();
    const int32_t Right = FBars[1] ? GetWidth() - L.V.Left : Pad->GetRight();
    Pad->SetBounds(Pad->GetLeft(), Pad->GetTop(), Right, Bottom);
  }
  LinkScrollers();
}

// Works from the shown value, so it follows an animated scroll step by step. Only the axis of the
// sending bar changes.
void TCustomVectorPanel::ScrollerChange(TObject* Sender) {
  int32_t New[2] = {FPos[0], FPos[1]};
  for (int A = 0; A < 2; ++A)
    if (Sender == FBars[A]) New[A] = FBars[A]->GetShownValue();
  // Old minus new: scrolling from 40 to 50 gives -10, which moves the content up or left by 10.
  const int32_t DX = FPos[0] - New[0], DY = FPos[1] - New[1];
  // Stored before anything moves, so code called from the scrolling below already reads the new
  // position.
  FPos[0] = New[0], FPos[1] = New[1];
  if (DX == 0 && DY == 0) return;
  const int Bars = (FBars[0] ? 1 : 0) + (FBars[1] ? 1 : 0);
  // Children that stay in place while the content scrolls would have their image dragged along by
  // a plain copy of pixels, so the area is then repainted. The bars are children too and are left
  // out of the count.
  const bool Repaint = Has(sbInvalidate) || (!Has(sbScrollChildren) && GetControlCount() > Bars);
  TRect R;
  GetContentRect(R);
  // Transparent bars have the content showing through. The copy is therefore limited to the part
  // they do not cover, and they are repainted over the moved background.
  const bool ClearBars = !Repaint && ScrollerStyleTransparent(FScrollerStyle);
  if (ClearBars) GetVisibleRect(R);
  if (HandleAllocated()) ScrollArea(R, DX, DY, (Repaint ? 2u : 0u) | 8u);
  if (Has(sbScrollChildren)) QuickControls::ScrollChildren(this, DX, DY, 0);
  if (ClearBars)
    for (auto* B : FBars)
      if (B) B->Invalidate();
  RefreshCursorPos();
}

// The area below the caption. Bars of the opaque styles cut into it, while under the other styles
// the content runs on beneath them.
void TCustomVectorPanel::GetContentRect(TRect& R) {
  R = Rect(0, CaptionBottom(), GetWidth(), GetHeight());
  const TQuickScrollerStyle S = FScrollerStyle;
  if (S == TQuickScrollerStyle::ssDefault || S == TQuickScrollerStyle::ssSimpleOpaque ||
      S == TQuickScrollerStyle::ssSoberOpaque) {
    if (IsScrollerShowing(0)) R.Bottom = std::min(R.Bottom, FBars[0]->GetTop());
    if (IsScrollerShowing(1)) R.Right = std::min(R.Right, FBars[1]->GetLeft());
  }
}

// Like GetContentRect, but without the strips under visible bars of any style.
void TCustomVectorPanel::GetVisibleRect(TRect& R) {
  GetContentRect(R);
  if (IsScrollerShowing(0)) R.Bottom = std::min(R.Bottom, FBars[0]->GetTop());
  if (IsScrollerShowing(1)) R.Right = std::min(R.Right, FBars[1]->GetLeft());
}

void TCustomVectorPanel::InvalidateContent() {
  if (!HandleAllocated()) return;
  TRect R;
  GetContentRect(R);
  InvalidateClientRect(R);
}

// Derives the maxima from the right and bottom edges of the visible children, bars excluded. Those
// edges are the current ones, so FPos is passed along with them. Any tells AutoScrollMax whether a
// child was found; if not, the edges still hold INT32_MIN.
void TCustomVectorPanel::UpdateAutoMax() {
  if (!Has(sbAutoHMax) && !Has(sbAutoVMax)) return;
  TRect R;
  bool Any = false;
  R = Rect(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
  for (int I = 0; I < GetControlCount(); ++I) {
    TControl* C = GetControls(I);
    if (C == FBars[0] || C == FBars[1] || !C->GetVisible()) continue;
    Any = true;
    R.Right = std::max(R.Right, C->GetLeft() + C->GetWidth());
    R.Bottom = std::max(R.Bottom, C->GetTop() + C->GetHeight());
  }
  TPadding* Pad = GetPadding();
  if (Has(sbAutoHMax)) SetScrollMax(0, AutoScrollMax(Any, R.Right, FPos[0], Pad->GetRight()));
  if (Has(sbAutoVMax)) SetScrollMax(1, AutoScrollMax(Any, R.Bottom, FPos[1], Pad->GetBottom()));
}

// The base class places the children first, because UpdateAutoMax measures their final positions.
void TCustomVectorPanel::AlignControls(TControl* AControl, TRect& Rect) {
  TExtraQuickCustomControl::AlignControls(AControl, Rect);
  UpdateAutoMax();
}

// --- setters

void TCustomVectorPanel::SetScrollerSizes(int Which, int32_t Value) {
  // Which is a bit mask: 1 sets the horizontal bar's thickness, 2 the vertical bar's, 3 both.
  if (Which & 1) FBarSize[0] = Value;
  if (Which & 2) FBarSize[1] = Value;
  // Outside page mode both UpdateScrollers and StyleScroller set the arrow width, so the one
  // called last decides.
  UpdateScrollers();
  StyleScroller(0);
  StyleScroller(1);
}

void TCustomVectorPanel::SetScrollerColor(TColor V) {
  FScrollerColor = V;
  StyleScroller(0);
  StyleScroller(1);
}

void TCustomVectorPanel::SetScrollerBtnStyle(TBtnFrameStyle V) {
  FScrollerBtnStyle = V;
  StyleScroller(0);
  StyleScroller(1);
  UpdateScrollers();
}

void TCustomVectorPanel::SetScrollerStyle(TQuickScrollerStyle V) {
  if (V == FScrollerStyle) return;
  FScrollerStyle = V;
  StyleScroller(0);
  StyleScroller(1);
  UpdateScrollers();
}

void TCustomVectorPanel::SetScrollOptions(TQuickScrollBoxOptions V) {
  if (V == FScrollOptions) return;
  FScrollOptions = V;
  UpdateColors();
  UpdateCaptionRect();
  UpdateScrollers();
  UpdateAutoMax();
  Invalidate();
}

void TCustomVectorPanel::UpdateBorderWidth() {
  int32_t W = PanelBorderLines(FBorderStyle) * ThinLine();
  if (FStyle == TVectorPanelStyle::psSoberFocus) {
    auto* C = QuickControls::QuickCanvasOf(this);
    const int32_t S2 = C && C->GetDispMetrics() ? C->GetDispMetrics()->ScaleRound(2) : 2;
    // The focus style reserves room for its glow even if the border is thinner: one border line at
    // a hairline of 1 and a scale of 1 gives max(1, 1 + 2) = 3.
    W = std::max(W, ThinLine() + S2);
  }
  if (W == FBorderWidth) return;
  FBorderWidth = W;
  // GetPaintRect extends beyond the bounds by FBorderWidth, so paint pending for the old extent is
  // dropped.
  QuickControls::ClearPendingPaint(this);
  Invalidate();
}

void TCustomVectorPanel::SetBorderStyle(TQuickBorderStyle V) {
  FBorderStyle = V;
  UpdateBorderWidth();
  UpdateScrollers();
  Invalidate();
}

void TCustomVectorPanel::SetStyle(TVectorPanelStyle V) {
  FStyle = V;
  SetOptionBit(qoNoSelfPaint, V == TVectorPanelStyle::psNoPaint);
  UpdateBorderWidth();
  Invalidate();
}

void TCustomVectorPanel::SetTextLeft(int32_t V) {
  FTextLeft = V;
  UpdateCaptionRect();
}

void TCustomVectorPanel::SetCaptionHeight(int32_t V) {
  if (V == FCaptionHeight) return;
  FCaptionHeight = V;
  UpdateCaptionRect();
}

void TCustomVectorPanel::SetAlpha(int32_t V) {
  V = std::clamp(V, 0, 256);
  // Alpha runs from 0 to 256, and only crossing between opaque and translucent changes the
  // control's transparency. With sbParentAlphaAlt that flag stays off, as UpdateColors works the
  // alpha into the background colours.
  if ((V < 256) != (FAlpha < 256)) {
    SetOptionBit(qoTransparent, V < 256 && !Has(sbParentAlphaAlt));
    QuickControls::ClearPendingPaint(this);
  }
  FAlpha = V;
  UpdateColors();
  Invalidate();
}

void TCustomVectorPanel::SetGradColor(TColor V) {
  FGradColor = V;
  UpdateColors();
  Invalidate();
}

void TCustomVectorPanel::SetCaptionDarken(int32_t V) {
  FCaptionDarken = V;
  UpdateColors();
  Invalidate();
}

void TCustomVectorPanel::SetBorderDarken(int32_t V) {
  FBorderDarken = V;
  Invalidate();
}

// Recomputes the background, gradient and caption colours from the panel, its parent and the fade
// level. Paint calls it each time, so it invalidates only when the background really changed.
void TCustomVectorPanel::UpdateColors() {
  // White stands in when there is no parent. A vector form found as painting parent takes
  // precedence, unless it is this very control.
  TColorRef Parent = GetParent() ? ColorToRGB(GetParent()->GetColor()) : 0xFFFFFF;
  int32_t ParentAlpha = 256;
  if (auto* VF = dynamic_cast<TVectorForm*>(QuickControls::GetPaintingParent(this));
      VF && static_cast<TControl*>(VF) != this) {
    Parent = ColorToRGB(VF->GetColor());
    // The form's own fill opacity: below 256 while its border is glass.
    ParentAlpha = VectorFillOpacity((VF->GetGlassFlags() & 1) != 0, VF->GetFocusLevel());
  }
  FParentColor = Parent;
  TColorRef Back = ColorToRGB(GetColor());
  TColorRef Back2 = FGradColor == NoColor ? Back : ColorToRGB(FGradColor);
  const float Fade = std::max(FFadeLevel, 0.f);
  if (Fade > 0) {
    // The fade is squared and so starts gently: level 0.5 gives W = 64, a quarter of the way to
    // the parent's colour.
    const int32_t W = RoundEven(double(Fade) * Fade * 256);
    Back = Blend(Back, Parent, W), Back2 = Blend(Back2, Parent, W);
  }
  const TColorRef Caption = Has(sbCaptionParentCol) ? Parent : AddLuminance(Back, FCaptionDarken);
  const uint32_t Old = FBackColor;
  FBackColor = Opaque(Back), FBackColor2 = Opaque(Back2), FCaptionColor = Opaque(Caption);
  // If both options are set, sbParentAlpha wins. For the alternative, a form opacity of 128 with
  // FAlpha 128 and no fade gives 128 + 128 x 0.5 = 192.
  if ((Has(sbParentAlpha) || Has(sbParentAlphaAlt)) && ParentAlpha < 256) {
    // The panel is as see-through as the form it sits on; the alternative keeps
    // its own Alpha of what the form lets through.
    const int32_t A =
        Has(sbParentAlpha)
            ? ParentAlpha
            : ParentAlpha + RoundEven((256 - ParentAlpha) * (FAlpha / 256.0) * (1.0 - Fade));
    FBackColor = ColorMultiply(FBackColor, uint16_t(A)), FBackColor2 = ColorMultiply(FBackColor2, uint16_t(A));
    if (Has(sbCaptionParentCol)) FCaptionColor = ColorMultiply(FCaptionColor, uint16_t(ParentAlpha));
  }
  // Children that follow the parent's colour must hear of the change. While Old is 0 the new
  // colour is stored without telling them.
  if (Old != FBackColor && Old != 0) {
    for (int I = 0; I < GetControlCount(); ++I) GetControls(I)->Perform(CM_PARENTCOLORCHANGED, 1, 0);
    Invalidate();
  }
}

// --- caption and collapse

void TCustomVectorPanel::UpdateCaptionRect() {
  const TRect Old = FCaptionRect;
  const String Text = GetCaption();
  TRect R{0, 0, 0, 0};
  // A height, a text or the collapse option is enough for a caption; with none of them the
  // rectangle is empty and CaptionBottom and the bars follow from that.
  if (FCaptionHeight >= 1 || !Text.empty() || Has(sbCollapsible)) {
    const int32_t L = ThinLine();
    double H = FCaptionHeight;
    int32_t W = GetWidth();
    if (TQuickFont* F = EnsureQuickFont()) {
      int32_t TW = 0, TH = 0;
      if (!Text.empty()) F->MeasureText(Text, TW, TH, CaptionTextFlags);
      // A caption height below 1 means automatic: 1.3 times the line height of the font.
      if (FCaptionHeight < 1) H = F->LineHeightF() * 1.3;
      H += 2 * L;
      if (Has(sbFullCaption)) {
        W = GetWidth() + 2 * L;
      } else {
        const int32_t Base = FTextLeft + TW + RoundEven(0.65 * H);
        // The tab widens with the collapse level and is full at about 0.71. With a width of 300,
        // Base 100 and a hairline of 1, level 0.5 gives Grow 0.7 and W = 100 + 141 = 241.
        const double Grow = std::min(1.0, 1.4 * FCollapseLevel);
        W = Base + RoundEven((GetWidth() - Base + 2 * L) * Grow);
      }
    }
    // Starts one hairline outside the bounds, so the tab's outline falls on the frame line.
    R = Rect(-L, -L, W - L, RoundEven(H) - L);
  }
  if (SameRect(R, Old) && !AnimTimers::IsRegistered({this, &CollapseTick})) return;
  if (R.Top != Old.Top) QuickControls::ClearPendingPaint(this);
  FCaptionRect = R;
  // The top padding follows the caption's bottom edge, which makes aligned children start below
  // it.
  if (R.Bottom != Old.Bottom && Has(sbAutoPadding)) {
    TPadding* P = GetPadding();
    P->SetBounds(P->GetLeft(), R.Bottom, P->GetRight(), P->GetBottom());
  }
  Invalidate();
}

void TCustomVectorPanel::SetCollapsed(bool Value) {
  if (Value == FCollapsed) return;
  FCollapsed = Value;
  // Collapsing takes the focus away from a control inside the panel; expanding passes it to a
  // child again.
  if (Value) {
    if (TCustomForm* F = GetParentForm(this); F && F->GetActiveControl() && ContainsControl(F->GetActiveControl()))
      F->SetFocusedControl(nullptr);
  } else if (HandleAllocated() && GetVisible()) {
    SelectNext(nullptr, true, true);
  }
  // During loading only the flag is kept; Loaded replays the collapse once sizes and children are
  // there.
  if (GetComponentState() & csLoading) return;
  // The height is remembered only when fully expanded. Reversing the animation halfway would
  // otherwise store an intermediate height.
  if (FCollapseLevel == 0) FExpandedHeight = GetHeight();
  if (GetVisible() && HandleAllocated() && FancyAnimationLevel > 1) {
    AnimTimers::Add({this, &CollapseTick}, true);
  } else {
    const float Prev = FCollapseLevel;
    FCollapseLevel = Value ? 1.f : 0.f;
    ApplyCollapse(Prev);
  }
}

// Timer callback. The level before the step is kept because ApplyCollapse moves the children by
// the difference between the two levels.
void TCustomVectorPanel::CollapseTick(void* Panel) {
  auto* P = static_cast<TCustomVectorPanel*>(Panel);
  const float Prev = P->FCollapseLevel;
  const bool Done = CollapseLevelStep(P->FCollapseLevel, P->FCollapsed, AnimTimers::DecayPerFrame(300),
                                      AnimTimers::DecayPerFrame(200));
  P->ApplyCollapse(Prev);
  if (Done) AnimTimers::RemoveCallback({Panel, &CollapseTick});
}

void TCustomVectorPanel::ApplyCollapse(float Prev) {
  // SetBounds below leads to Resize and possibly back here; the flag stops that recursion and
  // tells Resize to leave the caption alone.
  if (FApplying) return;
  FApplying = true;
  if (int32_t Bottom; GetAutoSize() && GetAlign() != alClient && ChildrenBottom(Bottom)) FExpandedHeight = Bottom;
  QuickControls::BeginAlignUpdate(this);
  const int32_t L = ThinLine();
  // Has to come before CaptionBottom is read, since the collapsed height and the children's shift
  // are measured from it.
  UpdateCaptionRect();
  const int32_t CB = CaptionBottom();
  const int32_t H = CollapsedHeight(FExpandedHeight, CB, L, FCollapseLevel);
  const bool Move = !Has(sbCollapseNoMoveChildren);
  const int32_t S = Move ? RoundEven(FCollapseLevel * (CB - L)) : 0;
  if (Has(sbAutoPadding)) {
    TPadding* P = GetPadding();
    // Makes up for the shrinking height: with an expanded height of 200, H = 100 and S = 12 the
    // bottom padding is -112, so the alignment area ends at 212 and not at 100.
    P->SetBounds(P->GetLeft(), P->GetTop(), P->GetRight(), H - FExpandedHeight - S);
  }
  SetBounds(GetLeft(), GetTop(), GetWidth(), H);
  if (Move) {
    // Both offsets are rounded as totals and then subtracted, so rounding errors do not add up.
    // For CB - L = 25 the levels 0, 0.5 and 1 give 0, 12 and 25, hence moves of 12 and 13.
    const int32_t D = S - RoundEven(Prev * (CB - L));
    if (D != 0) QuickControls::ScrollChildren(this, 0, -D, 0);
  }
  QuickControls::EndAlignUpdate(this);
  Invalidate();
  FApplying = false;
}

// Moves the level towards 1 or 0 by a constant factor per frame: with K = 0.5 it goes 0, 0.5,
// 0.75. Such a curve hardly reaches its end, so the last 1/256 is snapped and the timer removed.
void TCustomVectorPanel::FocusTick(void* Panel) {
  auto* P = static_cast<TCustomVectorPanel*>(Panel);
  const double K = AnimTimers::DecayPerFrame(300);
  bool Done;
  if (P->Focused()) {
    P->FFocusLevel = float((P->FFocusLevel - 1) * K + 1);
    Done = P->FFocusLevel >= 255.f / 256;
    if (Done) P->FFocusLevel = 1;
  } else {
    P->FFocusLevel = float(P->FFocusLevel * K);
    Done = P->FFocusLevel <= 1.f / 256;
    if (Done) P->FFocusLevel = 0;
  }
  P->Invalidate();
  if (Done) AnimTimers::RemoveCallback({Panel, &FocusTick});
}

// --- mouse

bool TCustomVectorPanel::OnArrow(int X, int Y) {
  return Has(sbCollapsible) && InCollapseArrow(X, Y, GetWidth(), CaptionBottom(), ThinLine(), FCollapsed,
                                               Has(sbCollapseArrowOnly));
}

bool TCustomVectorPanel::OnGrip(int X, int Y) {
  if (!Has(sbFormSizer)) return false;
  auto* C = QuickControls::QuickCanvasOf(this);
  const int32_t S = C && C->GetDispMetrics() ? C->GetDispMetrics()->ScaleRound2(16) : 16;
  return InSizerGrip(X, Y, GetWidth(), GetHeight(), S);
}

void TCustomVectorPanel::SetHoverCursor(TCursor C) {
  // The cursor is saved only on first taking it over. Moving straight from the arrow to the grip
  // would otherwise save a hover cursor as the panel's own.
  if (!FCursorOwned) FSavedCursor = GetCursor();
  FCursorOwned = true;
  SetCursor(C);
}

void TCustomVectorPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A press halts a running glide before anything else. Clicks on the arrow or the grip end here
  // and do not reach the inherited handler.
  StopScrollersInertia();
  if (Button == mbLeft && !FPanning) {
    if (OnArrow(X, Y)) {
      SetCollapsed(!FCollapsed);
      return;
    }
    if (OnGrip(X, Y)) {
      // The vector form sizes itself, from its bottom right corner (right 2 + bottom 6).
      if (auto* F = dynamic_cast<TVectorForm*>(GetParentForm(this))) F->BeginDrag(this, Shift, X, Y, 8);
      return;
    }
  }
  TExtraQuickCustomControl::MouseDown(Button, Shift, X, Y);
  if (!Has(sbPan) || !(IsScrollerActive(0) || IsScrollerActive(1))) return;
  if (Button == mbX1 || Button == mbX2) {
    // The extra buttons prefer the vertical axis; Alt, or a vertical bar that cannot move, selects
    // the horizontal one.
    const int A = IsScrollerActive(1) && !(Shift & ssAlt) ? 1 : 0;
    if (IsScrollerActive(A)) {
      // The extra buttons step the bar by lines.
      TQuickScrollBoxScroller* B = FBars[A];
      const double Step = Button == mbX1 ? -B->LineSize : B->LineSize;
      B->ScrollTo(B->GetPosition() + Step, true, sfAnimate);
    }
  } else if (Button == mbMiddle) {
    StopScrollersInertia();
    FPanning = true;
    // The anchor is the content point under the mouse, so the position while panning is anchor
    // minus mouse. Pressing at 100 with FPos 40 gives 140, and moving to 90 scrolls to 50.
    FPanAnchor = TPoint{X + FPos[0], Y + FPos[1]};
    QuickControls::SetCaptureControl(this);
    const bool H = IsScrollerActive(0), V = IsScrollerActive(1);
    SetHoverCursor(H && V ? TCursor(-22) : H ? crSizeWE : crSizeNS);
  }
}

void TCustomVectorPanel::MouseMove(TShiftState Shift, int X, int Y) {
  TExtraQuickCustomControl::MouseMove(Shift, X, Y);
  if (FPanning) {
    if (IsScrollerActive(0)) ScrollAxis(0, FPanAnchor.X - X, sfAnimate | sfInertiaSample);
    if (IsScrollerActive(1)) ScrollAxis(1, FPanAnchor.Y - Y, sfAnimate | sfInertiaSample);
    // While panning, the cursor set in MouseDown stays, whatever the mouse passes over.
    return;
  }
  if (OnArrow(X, Y))
    SetHoverCursor(TCursor(207));
  else if (OnGrip(X, Y))
    SetHoverCursor(crSizeNWSE);
  else if (FCursorOwned) {
    FCursorOwned = false;
    SetCursor(FSavedCursor);
  }
}

// Releasing any button ends the pan: the bars that can move are released, then the capture and the
// saved cursor are given back.
void TCustomVectorPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TExtraQuickCustomControl::MouseUp(Button, Shift, X, Y);
  if (!FPanning) return;
  FPanning = false;
  for (int A = 0; A < 2; ++A)
    if (IsScrollerActive(A)) FBars[A]->Release();
  QuickControls::ReleaseCaptureIfOwner(this);
  if (FCursorOwned) {
    FCursorOwned = false;
    SetCursor(FSavedCursor);
  }
}

bool TCustomVectorPanel::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TExtraQuickCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (FMax[0] < 0 && FMax[1] < 0) return false;
  // An axis without a bar goes in as -1 and must not come back as the choice, since FBars[A] is
  // used directly.
  const int A = WheelScrollAxis(FBars[1] ? FBars[1]->GetMax() : -1, FBars[0] ? FBars[0]->GetMax() : -1,
                                (Shift & ssAlt) != 0, (Shift & ssDouble) != 0);
  if (A < 0) return false;
  // Alt and ssDouble have served to choose the axis and are removed, so the bar treats the turn as
  // a plain one.
  return FBars[A]->Wheel(Shift & ~(ssAlt | ssDouble), WheelDelta);
}

bool TCustomVectorPanel::TouchProximityRect(TRect& R) {
  // A finger finds the panel itself only by its caption, unless it is a solid
  // touch target as a whole; its children are found as everywhere.
  if (TExtraQuickCustomControl::TouchProximityRect(R)) return true;
  R = FCaptionRect;
  return !EmptyRect(R);
}

bool TCustomVectorPanel::ChildrenBottom(int32_t& Bottom) {
  // The bars stay in place and follow the panel: they are not content.
  bool Any = false;
  Bottom = 0;
  for (int I = 0; I < GetControlCount(); ++I) {
    TControl* C = GetControls(I);
    if (!C->GetVisible() || C == FBars[0] || C == FBars[1]) continue;
    Bottom = std::max(Bottom, C->GetTop() + C->GetHeight());
    Any = true;
  }
  return Any;
}

// Fits only the height, to the lowest visible child. It declines while collapsed or in between,
// when ApplyCollapse sets the height, and for alClient, where the parent does.
bool TCustomVectorPanel::CanAutoSize(int& NewWidth, int& NewHeight) {
  (void)NewWidth;
  if (FCollapseLevel != 0 || FCollapsed || GetAlign() == alClient) return false;
  int32_t Bottom;
  if (!ChildrenBottom(Bottom)) return false;
  NewHeight = Bottom;
  return true;
}

// --- life cycle and messages

void TCustomVectorPanel::Resize() {
  UpdateScrollers();
  // During a collapse step ApplyCollapse has already updated the caption before its SetBounds
  // arrives here.
  if (!FApplying && FCollapseLevel == 0) UpdateCaptionRect();
  if (OnResize) OnResize(this);
}

void TCustomVectorPanel::Loaded() {
  TExtraQuickCustomControl::Loaded();
  UpdateCaptionRect();
  UpdateScrollers();
  if (FCollapsed) {
    // SetCollapsed ignores an unchanged value, so the loaded flag is reset first. The inherited
    // Loaded has to run before, or the call would stop at the csLoading test.
    FCollapsed = false;
    SetCollapsed(true);
  }
}

void TCustomVectorPanel::ChangeScale(int M, int D) {
  if (M == D) return TExtraQuickCustomControl::ChangeScale(M, D);
  if (Has(sbScrollChildren)) {
    // Children moved by scrolling are brought back to their unscrolled places before scaling, and
    // the animation is finished at once so that none is left halfway.
    SetScrollPos(0, 0), SetScrollPos(1, 0);
    FinishScrollers();
  }
  // Negative values are markers, such as a maximum of -1 for no bar, and pass unscaled; 10 at 3:2
  // becomes 15.
  auto Sc = [&](int32_t V) { return V < 0 ? V : MulDiv(V, M, D); };
  FBarSize[0] = Sc(FBarSize[0]), FBarSize[1] = Sc(FBarSize[1]);
  // Read before the inherited scaling, which may lay the panel out again, and applied after it.
  const int32_t H = Sc(FMax[0]), V = Sc(FMax[1]), HP = Sc(FPos[0]), VP = Sc(FPos[1]);
  FTextLeft = Sc(FTextLeft), FCaptionHeight = Sc(FCaptionHeight), FExpandedHeight = Sc(FExpandedHeight);
  TExtraQuickCustomControl::ChangeScale(M, D);
  UpdateBorderWidth();
  UpdateCaptionRect();
  SetScrollMax(0, H), SetScrollMax(1, V);
  SetScrollPos(0, HP), SetScrollPos(1, VP);
  // Passing the current level as the previous one sets the scaled height without shifting the
  // children again.
  if (FCollapsed) ApplyCollapse(FCollapseLevel);
}

void TCustomVectorPanel::Dispatch(TMessage& Message) {
  const UINT Msg = Message.Msg;
  // The class library's key notifications: the parent may take them first.
  if (Msg >= CN_KEYDOWN && Msg <= CN_KEYDOWN + 9 && Has(sbForwardKeys) && GetParent() &&
      GetParent()->HandleAllocated()) {
    Message.Result = SendMessageW(GetParent()->GetHandle(), Msg, Message.WParam, Message.LParam);
    if (Message.Result != 0) return;
  }
  switch (Msg) {
    case WM_SETFOCUS:
      if (Has(sbForwardKeys)) {
        // A panel that forwards its keys does not keep the focus; the inherited handler is
        // skipped.
        KillFocusToParent();
        return;
      }
      [[fallthrough]];
    case WM_KILLFOCUS:
      TExtraQuickCustomControl::Dispatch(Message);
      // Started for gaining and losing focus alike, as FocusTick asks Focused() for the direction.
      AnimTimers::Add({this, &FocusTick}, false);
      return;
    case CM_CONTROLCHANGE:
      TExtraQuickCustomControl::Dispatch(Message);
      // Keeps the bars above a newly added child. The bar that is itself the subject of the
      // message is left out.
      for (auto* B : FBars)
        if (B && reinterpret_cast<TControl*>(Message.WParam) != B) B->BringToFront();
      AdjustSize();
      return;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      TExtraQuickCustomControl::Dispatch(Message);
      UpdateCaptionRect();
      if (Msg == CM_TEXTCHANGED) InvalidateClientRect(FCaptionRect);
      return;
    case CM_COLORCHANGED:
    case CM_PARENTCOLORCHANGED:
      TExtraQuickCustomControl::Dispatch(Message);
      UpdateColors();
      Invalidate();
      return;
    case WM_GESTURENOTIFY:
      for (auto* B : FBars)
        if (B) B->Release();
      break;
  }
  TExtraQuickCustomControl::Dispatch(Message);
  // A handle exists or the visibility has changed, so the layout skipped earlier can now be done.
  if (Msg == WM_CREATE || Msg == CM_SHOWINGCHANGED) {
    UpdateCaptionRect();
    UpdateScrollers();
  }
}

// --- painting

bool TCustomVectorPanel::PaintsFrame() const {
  return (FStyle == TVectorPanelStyle::psSober || FStyle == TVectorPanelStyle::psSoberFocus) && FBorderWidth > 0;
}

TRect TCustomVectorPanel::GetPaintRect() {
  // The frame lies around the bounds, the focus glow as wide as the border.
  const int32_t B = FBorderWidth;
  return Rect(-B, -B, GetWidth() + B, GetHeight() + B);
}

TRect TCustomVectorPanel::GetOpaqueRect() {
  TRect R = TExtraQuickCustomControl::GetOpaqueRect();
  if (R.Right <= R.Left || R.Bottom <= R.Top || !PaintsFrame()) return R;
  // The frame line just outside the bounds is drawn opaque too.
  const int32_t L = ThinLine();
  return Rect(R.Left - L, R.Top - L, R.Right + L, R.Bottom + L);
}

void TCustomVectorPanel::Paint() {
  auto* Canvas = QuickControls::QuickCanvasOf(this);
  TDIB* S = Canvas ? Canvas->GetDIB() : nullptr;
  if (!S) return;
  UpdateColors();
  const TRect Client = Rect(0, 0, GetWidth(), GetHeight());
  // With sbParentAlphaAlt the alpha is already part of the background colours and must not be
  // applied twice.
  const int32_t A = Has(sbParentAlphaAlt) ? 256 : FAlpha;
  if (FGradColor == NoColor)
    FillSurfaceRect(*S, Client, FBackColor, A);
  else
    FillVerticalGradient(*S, Client, FBackColor, FBackColor2, A, 0);
  if (FStyle != TVectorPanelStyle::psSober && FStyle != TVectorPanelStyle::psSoberFocus) return;
  // Frame and caption lie outside this area, so a paint confined to the content below the caption
  // can stop here.
  if (RectCoversClip(*S, Rect(0, CaptionBottom(), GetWidth(), GetHeight()))) return;
  const float F = FStyle == TVectorPanelStyle::psSoberFocus ? FFocusLevel : 0.f;
  // The frame colour: the background shaded towards the parent's.
  TColorRef One = ColorToRGB(GetColor()), Two = FParentColor;
  if (FBorderStyle == TQuickBorderStyle::bsOpaqueSingle) std::swap(One, Two);
  // Focus weakens the shading and reverses the last argument: with FBorderDarken 90, level 0
  // passes 90 and 50, level 1 passes 30 and -50.
  const uint32_t Frame = Opaque(DarkenForContrast(One, Two, RoundEven(FBorderDarken * (1 - 2 * F / 3)),
                                            RoundEven((1 - 2 * F) * 50)));
  PaintFrame(*S, F, Frame);
  PaintCaption(*S, Frame);
}

void TCustomVectorPanel::PaintFrame(TDIB& S, float F, uint32_t Frame) {
  if (FBorderStyle == TQuickBorderStyle::bsNone) return;
  const int32_t L = ThinLine(), W = GetWidth(), H = GetHeight();
  auto Around = [&](int32_t K) { return Rect(-K, -K, W + K, H + K); };
  // Drawn from the outside in: a faint double-width line at 64 of 256, then the solid hairline
  // over its inner half, then the glow, whose strength follows the focus level.
  if (PanelBorderLines(FBorderStyle) >= 2) DrawSoftFrame(S, Around(2 * L), 2 * L, 0, Frame, 64);
  if (PanelBorderLines(FBorderStyle) >= 1) DrawSoftFrame(S, Around(L), L, 0, Frame, 256);
  if (F > 0 && FFocusColor != NoColor && FBorderWidth > 0)
    DrawSoftFrame(S, Around(FBorderWidth), FBorderWidth, 0, Opaque(ColorToRGB(FFocusColor)),
                  RoundEven(F * 256));
}

void TCustomVectorPanel::PaintCaption(TDIB& S, uint32_t Frame) {
  if (EmptyRect(FCaptionRect) || !SurfaceRectVisible(S, FCaptionRect)) return;
  const int32_t L = ThinLine();
  const TRect& R = FCaptionRect;
  if (FBorderStyle != TQuickBorderStyle::bsNone) {
    // The clip is narrowed to the caption for the outline and restored in either case, before the
    // text and the arrow are drawn.
    const TRect Saved = SurfaceGetClip(S);
    if (SurfaceIntersectClip(S, R, 1)) {
      const TCaptionTab Tab = CaptionTabShape(R.Left, R.Top, R.Right, R.Bottom, L, Has(sbSolidBorder),
                                              Has(sbFullCaption), FCollapseLevel);
      IVectorRenderer* Rn = SurfaceRenderer(S);
      Rn->ResetPath();
      Rn->MoveTo(Tab.Left, Tab.Top);
      Rn->LineTo(Tab.SlantStart, Tab.Top);
      if (Tab.SlantStart < Tab.Right)
        Rn->CubicTo(Tab.Control1, Tab.Top, Tab.Control2, Tab.Bottom, Tab.Right, Tab.Bottom);
      else
        Rn->LineTo(Tab.Right, Tab.Bottom);
      Rn->LineTo(Tab.Left, Tab.Bottom);
      Rn->ClosePath();
      // The renderer takes the class library's colour order.
      auto Order = [](uint32_t Argb) { return (Argb & 0xFF000000u) | SwapRedBlue(Argb & 0xFFFFFF); };
      Rn->SetFillColor(Order(FCaptionColor));
      Rn->SetLineColor(Order(Frame));
      Rn->SetLineWidth(L + 0.70710678118);
      Rn->DrawPath(vdFillOutline);
    }
    SurfaceSetClip(S, Saved, 1);
  }
  TQuickFont* Font = EnsureQuickFont();
  const TColorRef TextColor = Font->GetColor() == TColor(-1) ? 0 : ColorToRGB(Font->GetColor());
  String Text = GetCaption();
  // Dots are added to the drawn text as the panel collapses; UpdateCaptionRect measures without
  // them.
  Text.append(size_t(CollapseDots(FCollapseLevel)), u'.');
  if (!Text.empty()) {
    double T[4] = {double(FTextLeft), double(std::max(R.Top, 0)), double(R.Right), double(R.Bottom - L)};
    DrawQuickText(S, Font, Text, T, CaptionTextFlags, Opaque(TextColor), 256);
  }
  if (Has(sbCollapsible)) {
    // Half the caption's height position serves as distance from the right edge too: Top -1 and
    // Bottom 25 put the arrow's centre 12 from the top and 12 from the right.
    const float M = (FCaptionRect.Top + FCaptionRect.Bottom) / 2.f;
    const uint32_t Alpha = uint32_t(80 + RoundEven(175 * FCollapseLevel));
    // The arrow makes half a turn, from 0.5 pi expanded to 1.5 pi collapsed, while its alpha rises
    // from 80 to 255 and its line gets thicker.
    DrawArrowGlyph(S, float(GetWidth()) - M, M, 0.9f * M, 1, L * (4.f / 3 + FCollapseLevel / 3),
                   float((FCollapseLevel + 0.5) * 3.14159265358979), (TextColor & 0xFFFFFF) | Alpha << 24, 1);
  }
}
