/*
 * Paints wallpaper on controls and forms and gives them a border of their own in place of the
 * system's frame. A TWallPaperTile carries bitmap, stretch border and offsets to the painting
 * functions, which serve the client area and the non-client border alike, so that both show one
 * continuous picture. For forms, size limits and restore sizes are kept as inner sizes without the
 * border, while FNCBorder holds the border in force. WM_WINDOWPOSCHANGING picks that border before
 * WM_NCCALCSIZE reads it. The last active form and the mouse hook are shared by all forms of the
 * module.
 */
#include "WPControl.h"

#include <windowsx.h>

#include <algorithm>

#include "BaseUtils.h"
#include "DIBFills.h"
#include "Foundation.h"
#include "QuickFrames.h"
#include "TouchInput.h"

// While this is true, SnapChildren leaves the children alone, and a form's WMWindowPosChanging
// neither constrains the position nor switches the border.
bool WPSnapSuppressed = false;

namespace {

// Keep-on-screen: bit 0 top-level forms, bit 1 docked forms.
uint32_t KeepOnScreen = 3;
// A plain pointer that owns nothing. Hiding and destroying the form clear it, so that
// LastActiveForm does not hand out a deleted form.
TCustomWPForm* LastActive = nullptr;
// Null means that no hook is installed; InstallMouseHook and RemoveMouseHook both rely on this.
HHOOK MouseHook = nullptr;

inline bool RectEmpty(const TRect& R) { return R.Left >= R.Right || R.Top >= R.Bottom; }
// Tests for a missing border, where the four fields are widths and not corners. RectEmpty would
// not do: a border of 4 on each side has Left equal to Right and would count as empty.
inline bool RectZero(const TRect& R) { return !R.Left && !R.Top && !R.Right && !R.Bottom; }
inline RECT ToRECT(const TRect& R) { return {R.Left, R.Top, R.Right, R.Bottom}; }
inline TRect FromRECT(const RECT& R) { return {R.left, R.top, R.right, R.bottom}; }
// Multiplies before dividing and drops the fraction: 7 scaled by 120/96 gives 8. D must not be
// zero; both ChangeScale methods check it first.
inline TRect ScaleRect(const TRect& R, int M, int D) {
  return {R.Left * M / D, R.Top * M / D, R.Right * M / D, R.Bottom * M / D};
}

// The window-update lock is the system's one per desktop: whoever took it gives it back.
struct TUpdateLock {
  bool Held = false;
  void Take(HWND W) {
    // The call fails while another window holds the lock. Held then stays false and the destructor
    // leaves the other holder's lock in place.
    if (!Held && W) Held = LockWindowUpdate(W) != FALSE;
  }
  ~TUpdateLock() {
    if (Held) LockWindowUpdate(nullptr);
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Tiling

void SetTileBorder(TWallPaperTile& Tile, const TRect& Border) {
  Tile.Border = Border;
  // HasBorder is derived from the rectangle, so set the two together through this function. An
  // empty rectangle {} gives false, since 0 < 0 fails.
  Tile.HasBorder = Border.Left < Border.Right && Border.Top < Border.Bottom;
}

// Paints within the clip box of the DC. Without a bitmap the box is filled with the owner's
// colour, and without an owner as well nothing is drawn.
void PaintWallPaperDC(const TWallPaperTile& Tile, HDC DC, int32_t Width, int32_t Height) {
  RECT Box;
  if (GetClipBox(DC, &Box) == ERROR) return;
  if (!Tile.Bitmap || Tile.Bitmap->GetEmpty()) {
    if (!Tile.Owner) return;
    HBRUSH Brush = CreateSolidBrush(ColorToRGB(Tile.Owner->GetColor()));
    FillRect(DC, &Box, Brush);
    DeleteObject(Brush);
    return;
  }
  TDIBmp* B = Tile.Bitmap;
  ForEachWallPaperCell(B->GetWidth(), B->GetHeight(), Tile.Border, Tile.OffsetX, Tile.OffsetY, Width, Height,
                       FromRECT(Box), [&](const TRect& Src, int32_t X, int32_t Y) { BlitDIBToDC(B, DC, X, Y, Src); });
}

void PaintWallPaperDIB(const TWallPaperTile& Tile, TDIB* DIB, int32_t Width, int32_t Height, int32_t Alpha) {
  const TRect Clip = SurfaceGetClip(*DIB);
  if (!Tile.Bitmap || Tile.Bitmap->GetEmpty()) {
    if (!Tile.Owner || Alpha < 1) return;
    // The surface wants red and blue the other way round from a GDI colour, and the top byte set
    // to opaque. Alpha acts on this plain fill; the bitmap cells below are drawn without it.
    FillSurfaceRect(*DIB, Clip, SwapRedBlue(ColorToRGB(Tile.Owner->GetColor())) | 0xFF000000u, Alpha);
    return;
  }
  TDIBmp* B = Tile.Bitmap;
  ForEachWallPaperCell(B->GetWidth(), B->GetHeight(), Tile.Border, Tile.OffsetX, Tile.OffsetY, Width, Height, Clip,
                       [&](const TRect& Src, int32_t X, int32_t Y) {
                         DrawDIBToSurfaceWH(*B, *DIB, X, Y, Bounds(Src.Left, Src.Top, Src.Width(), Src.Height()));
                       });
}

// Draws the area between the window's edge and its client area, either with the wallpaper or with
// black frames, a bevel and a plain fill. UpdateRegion is in screen coordinates and stays the
// caller's; null stands for the whole border.
void PaintWindowBorder(TWinControl* Control, HRGN UpdateRegion, const TWallPaperTile& Tile, int32_t FrameCount,
                       TColor BaseColour) {
  HWND W = Control->GetHandle();
  RECT WR, CR;
  GetWindowRect(W, &WR);
  GetClientRect(W, &CR);
  POINT O{0, 0};
  ClientToScreen(W, &O);
  // Brings the client rectangle into window coordinates, which the window DC uses. A window at
  // (100, 100) with its client origin at (104, 130) gets an offset of (4, 30).
  OffsetRect(&CR, O.x - WR.left, O.y - WR.top);
  HDC DC = GetWindowDC(W);
  if (!DC) return;
  if (UpdateRegion) {
    HRGN R = CreateRectRgn(0, 0, 0, 0);
    // Works on a copy, because the region comes from the WM_NCPAINT message and must not be
    // shifted or deleted here.
    CombineRgn(R, UpdateRegion, nullptr, RGN_COPY);
    OffsetRgn(R, -WR.left, -WR.top);
    HRGN C = CreateRectRgnIndirect(&CR);
    // Taking the client area out keeps the border painting off the contents. If nothing is left,
    // the update lies wholly inside the client area and the DC can go back at once.
    const int Kind = CombineRgn(R, R, C, RGN_DIFF);
    DeleteObject(C);
    if (Kind == NULLREGION || Kind == ERROR) {
      DeleteObject(R);
      ReleaseDC(W, DC);
      return;
    }
    // SelectClipRgn takes a copy of the region, so the handle can be deleted right after it.
    SelectClipRgn(DC, R);
    DeleteObject(R);
  } else {
    ExcludeClipRect(DC, CR.left, CR.top, CR.right, CR.bottom);
  }
  const int32_t Ww = WR.right - WR.left, Wh = WR.bottom - WR.top;
  if (Tile.Bitmap && !Tile.Bitmap->GetEmpty()) {
    // The bitmap starts at the window's corner, under the border.
    TWallPaperTile T = Tile;
    T.OffsetX = T.OffsetY = 0;
    PaintWallPaperDC(T, DC, Ww, Wh);
  } else {
    TRect R{0, 0, Ww, Wh};
    // Each pass draws a frame one pixel wide and shrinks R, so FrameCount is the thickness in
    // pixels. A small window stops the loop when R runs empty.
    for (int32_t I = 0; I < FrameCount && !RectEmpty(R); ++I) {
      const RECT Rc = ToRECT(R);
      FrameRect(DC, &Rc, HBRUSH(GetStockObject(BLACK_BRUSH)));
      InflateRectBy(R, -1);
    }
    // The bevel and the fill need a border on the left to be worth drawing. The fill may cover all
    // of R, as the clipping set above holds the client area out.
    if (CR.left > 0 && !RectEmpty(R)) {
      const uint32_t Base = ColorToRGB(BaseColour);
      ColorShade S;
      ColorShade::Init(S, Base, 86);
      DrawBevelLines(DC, R, S.Lighter, S.Darker);
      InflateRectBy(R, -1);
      if (!RectEmpty(R)) FillRectColor(DC, R, Base);
    }
  }
  ReleaseDC(W, DC);
}

// ---------------------------------------------------------------------------
// TWPControl

TWPControl::TWPControl(TComponent* AOwner) : TExtraQuickCustomControl(AOwner) {
  FControlStyle |= csAcceptsControls | csOpaque;
  FWallPaper = new TDIBmp();
  FWallPaper->OnChange = [this](TObject*) { Invalidate(); };
  FTile.Owner = this;
  // The tile refers to the bitmap that the control owns. The object stays the same for the
  // control's whole life, so SetWallPaper changes its contents and the tile needs no update.
  FTile.Bitmap = FWallPaper;
  SetTileBorder(FTile, {});
  FColor = clBtnFace;
  FParentColor = true;
  SetParentShowHint(false);
  SetShowHint(true);
}

TWPControl::~TWPControl() {
  // Base destructors run after this body. With the pointer cleared the tile takes the plain colour
  // path instead of reaching a deleted bitmap.
  FTile.Bitmap = nullptr;
  delete FWallPaper;
}

void TWPControl::SetWallPaper(const TDIBmp* Value) { FWallPaper->Assign(Value); }

void TWPControl::SetBorder(const TRect& Value) {
  SetTileBorder(FTile, Value);
  Invalidate();
}

// Records the widths and shifts the tile back by them. With a left border of 4, OffsetX is -4, so
// the client area continues the picture that PaintWindowBorder starts at the window's corner. The
// border takes effect with the next WM_NCCALCSIZE.
void TWPControl::SetWindowBorder(const TRect& Value) {
  FWindowBorder = Value;
  FTile.OffsetX = -Value.Left;
  FTile.OffsetY = -Value.Top;
}

// Moves a control from a parent control to a bare parent window. WindowOwner wins over
// ParentHandle when both are given, and the old parent is let go first so that the window handle
// can take its place.
void TWPControl::SetDockParent(TWinControl* Control, HWND ParentHandle, TWinControl* WindowOwner) {
  Control->SetParent(nullptr);
  Control->SetParentWindow(WindowOwner ? WindowOwner->GetHandle() : ParentHandle);
}

void TWPControl::CreateParams(TCreateParams& Params) {
  TExtraQuickCustomControl::CreateParams(Params);
  // With these class styles Windows would invalidate the whole client area on each change of width
  // or height, which shows as flicker while sizing.
  Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

void TWPControl::Paint() {
  // A handler replaces the wallpaper altogether. TWPForm::Paint differs: it draws its background
  // first and calls the handler afterwards.
  if (OnPaint) return OnPaint(this);
  auto* Q = QuickControls::QuickCanvasOf(this);
  if (TDIB* D = Q ? Q->GetDIB() : nullptr)
    PaintWallPaperDIB(FTile, D, FWidth, FHeight, FFillAlpha);
  else if (FCanvas)
    PaintWallPaperDC(FTile, FCanvas->GetHandle(), FWidth, FHeight);
}

void TWPControl::ChangeScale(int M, int D) {
  // The stretch border and the offsets are scaled along with the bitmap, so without a bitmap they
  // stay as they are. The inherited scaling below runs in either case.
  if (M != D && D != 0 && !FWallPaper->GetEmpty()) {
    if (TDispMetrics* Dm = QuickControls::QuickCanvasOf(this) ? QuickControls::QuickCanvasOf(this)->GetDispMetrics()
                                                              : nullptr)
      FWallPaper->SetPixelsPerInch(Dm->PPI, 1);
    SetTileBorder(FTile, ScaleRect(FTile.Border, M, D));
    FTile.OffsetX = FTile.OffsetX * M / D;
    FTile.OffsetY = FTile.OffsetY * M / D;
  }
  TExtraQuickCustomControl::ChangeScale(M, D);
}

// Lets docked forms follow the edges of this control. It runs while the new size is still a
// proposal, so FWidth and FHeight are the old size and Pos holds the new one.
void TWPControl::SnapChildren(const WINDOWPOS& Pos) {
  if (!(FOptions & wpSnapChildren) || WPSnapSuppressed || (Pos.flags & SWP_NOSIZE)) return;
  if (Pos.cx == FWidth && Pos.cy == FHeight) return;
  // Children live in the client area: its old and new sizes.
  const int BH = FWindowBorder.Left + FWindowBorder.Right, BV = FWindowBorder.Top + FWindowBorder.Bottom;
  const int OldW = FWidth - BH, OldH = FHeight - BV, NewW = Pos.cx - BH, NewH = Pos.cy - BV;
  TUpdateLock Lock;
  // A copy of the list, since setting bounds runs foreign handlers that may change the children
  // during the loop.
  const std::vector<TWinControl*> Children = GetWinControls();
  for (auto It = Children.rbegin(); It != Children.rend(); ++It) {
    auto* F = dynamic_cast<TCustomWPForm*>(*It);
    // Skipped are children that are not wallpaper forms, do not take part in snapping, are placed
    // by alignment or are maximised.
    if (!F || !F->GetScreenSnap() || F->GetAlign() != alNone || F->GetMaximized()) continue;
    const TRect Old = F->GetBoundsRect();
    TRect R = Old;
    // A form rolled up to its caption keeps its size, so it may move with an edge but not stretch.
    const bool Resizable = !F->GetCaptionized();
    // One axis: a child on both edges stretches (when allowed), one on the far edge
    // follows it, sized first by its own snap for the near edge when it may stretch.
    auto Follow = [&](int32_t TRect::*Lo, int32_t TRect::*Hi, int OldSize, int NewSize, bool Stretch, int Edge) {
      // A child from 0 to 800 in a client area that grows from 800 to 900 ends at 900.
      if (R.*Lo == 0 && Resizable && Stretch) {
        R.*Hi += NewSize - OldSize;
      } else if (R.*Hi == OldSize) {
        if (Resizable && Stretch) {
          R.*Hi = NewSize;
          F->ApplySizingSnap(Edge, R);
        }
        // A child from 600 to 800 that may not stretch keeps its size of 200 and moves to
        // 700..900. One that may stretch has first been widened to 600..900 and snapped at its
        // near edge; the size that results is then set against the far edge.
        const int Size = R.*Hi - R.*Lo;
        R.*Hi = NewSize;
        R.*Lo = NewSize - Size;
      }
    };
    // The edge numbers 1 and 3 are the left and top codes of WM_SIZING, the same set that WMSizing
    // passes to ApplySizingSnap.
    Follow(&TRect::Left, &TRect::Right, OldW, NewW, FOptions & wpSnapHResize, 1);
    Follow(&TRect::Top, &TRect::Bottom, OldH, NewH, FOptions & wpSnapVResize, 3);
    if (R.Left == Old.Left && R.Top == Old.Top && R.Right == Old.Right && R.Bottom == Old.Bottom) continue;
    // The first child that asks for it locks this control's window; further calls do nothing. Lock
    // gives it back when the function returns, after the last child has moved.
    if (F->GetOptions() & wpNoFlickerSizing) Lock.Take(FHandle);
    const TRect& B = F->GetNCBorder();
    // The snap grid and limits apply to the inner size. With borders of 4 and 4, a width of 208 is
    // snapped as 200 and then gets its 8 back.
    const int W = F->SnapWidth(R.Width() - B.Left - B.Right) + B.Left + B.Right;
    const int H = F->SnapHeight(R.Height() - B.Top - B.Bottom) + B.Top + B.Bottom;
    F->SetBounds(R.Left, R.Top, W, H);
  }
}

void TWPControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
    // Reports the background as erased, because Paint covers the area itself and an erase before
    // it would flicker.
    case WM_ERASEBKGND: M.Result = 1; return;
    case WM_MOVE:
      TExtraQuickCustomControl::Dispatch(M);
      if (OnMove) OnMove(this);
      return;
    case WM_WINDOWPOSCHANGING:
      // The inherited handling comes first, as it may still alter the proposed size that the
      // children are fitted to.
      TExtraQuickCustomControl::Dispatch(M);
      if (auto* P = reinterpret_cast<WINDOWPOS*>(M.LParam)) SnapChildren(*P);
      return;
    case WM_NCCALCSIZE: {
      // With WParam set, LParam points to a parameter block whose first rectangle is the new
      // window rectangle; otherwise it points to a single rectangle. Either way the rectangle is
      // turned from window to client area in place.
      RECT* R = M.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(M.LParam)->rgrc[0] : reinterpret_cast<RECT*>(M.LParam);
      R->left += FWindowBorder.Left;
      R->top += FWindowBorder.Top;
      R->right -= FWindowBorder.Right;
      R->bottom -= FWindowBorder.Bottom;
      // A window smaller than its border gets an empty client area instead of one with its sides
      // crossed.
      if (R->right < R->left) R->right = R->left;
      if (R->bottom < R->top) R->bottom = R->top;
      M.Result = 0;
      return;
    }
    case WM_NCPAINT:
      if (RectZero(FWindowBorder)) return TExtraQuickCustomControl::Dispatch(M);
      // A WParam of 1 stands for the whole frame and is not a region handle, so it is passed on as
      // null.
      PaintWindowBorder(this, M.WParam == 1 ? nullptr : reinterpret_cast<HRGN>(M.WParam), FTile, 1, FColor);
      M.Result = 0;
      return;
  }
  TExtraQuickCustomControl::Dispatch(M);
}

// ---------------------------------------------------------------------------
// TWPControlForm

TWPControlForm::TWPControlForm(TComponent* AOwner) : TWPControl(AOwner) { QuickControls::SetPaintsItself(this, true); }

void TWPControlForm::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
      // Keeps the message as it arrived, since the inherited handling may change M, for example
      // clear the key, before the host window gets its copy.
      const TMessage Original = M;
      TWPControl::Dispatch(M);
      // The host window gets the keys too, so that its shortcuts work over the panel.
      if (Original.WParam != 0 && FHandle)
        if (HWND P = ::GetParent(FHandle)) SendMessageW(P, Original.Msg, Original.WParam, Original.LParam);
      return;
    }
    case CN_KEYDOWN:
    case CN_KEYUP: {
      TWPControl::Dispatch(M);
      auto& Event = M.Msg == CN_KEYDOWN ? OnKeyDown : OnKeyUp;
      // The event fires for keys that nothing before it has handled. The result is then 1 whatever
      // the handler does, so such a key counts as used.
      if (M.Result == 0 && Event) {
        WORD Key = WORD(M.WParam);
        Event(this, Key, KeyboardShiftState(M.LParam));
        M.Result = 1;
      }
      return;
    }
    case CM_MOUSEWHEEL: {
      if (M.Result != 0 || FInWheel) return;
      // While the mouse is captured, as during a drag, the wheel is swallowed so that nothing
      // scrolls underneath.
      if (GetCapture()) {
        M.Result = 1;
        return;
      }
      // A re-entry guard: the forwarded notification can come back here.
      FInWheel = true;
      // The control under the pointer gets the wheel first, and this form's own handling follows
      // if the result is still 0. The message counts as handled in either case.
      QuickControls::ForwardMouseWheel(this, M, true);
      if (M.Result == 0)
        DoMouseWheel(MouseShiftState(GET_KEYSTATE_WPARAM(M.WParam), 0), GET_WHEEL_DELTA_WPARAM(M.WParam),
                     {GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)});
      FInWheel = false;
      M.Result = 1;
      return;
    }
  }
  TWPControl::Dispatch(M);
}

void TWPControlForm::MouseWheelHandler(TMessage& M) {
  if (GetCapture()) {
    M.Result = 1;
    return;
  }
  QuickControls::ForwardMouseWheel(this, M, false);
  if (M.Result == 0) TWPControl::MouseWheelHandler(M);
}

// ---------------------------------------------------------------------------
// TCustomWPForm

namespace {

// Tells by its result whether C is a wallpaper form; for other controls Value stays untouched. The
// form's constructor installs this pair as the hooks for reading and writing options.
bool GetFormOptions(TControl* C, uint32_t& Value) {
  auto* F = dynamic_cast<TCustomWPForm*>(C);
  if (F) Value = F->GetQuickOptions();
  return F != nullptr;
}
bool SetFormOptions(TControl* C, uint32_t Value) {
  auto* F = dynamic_cast<TCustomWPForm*>(C);
  if (F) F->SetQuickOptions(Value);
  return F != nullptr;
}

bool WindowPlacement(HWND W, WINDOWPLACEMENT& P) {
  P = {};
  // GetWindowPlacement requires the length to be filled in beforehand. A null handle gives false
  // with P zeroed.
  P.length = sizeof(P);
  return W && GetWindowPlacement(W, &P);
}

// The client size of whatever a docked form sits in.
TRect ParentClientArea(TWinControl* Parent, HWND ParentWindow) {
  // The parent control goes before the bare window handle. With neither, the area is an empty
  // rectangle.
  if (Parent) return Rect(0, 0, Parent->GetClientWidth(), Parent->GetClientHeight());
  RECT R{};
  if (ParentWindow) GetClientRect(ParentWindow, &R);
  return FromRECT(R);
}

}  // namespace

TCustomWPForm::TCustomWPForm(TComponent* AOwner) : TCustomForm(AOwner) {
  FormQuickOptionsGetter = GetFormOptions;
  FormQuickOptionsSetter = SetFormOptions;
  // No system frame: the form draws its own border.
  SetBorderStyle(bsNone);
  // The canvas must be in place before SetQuickOptions, which passes the options on to it.
  SetCanvas(new TQuickControlCanvasEx(this));
  SetQuickOptions(FQuickOptions);
  QuickControls::SetPaintsItself(this, true);
  GetTouch()->SetInteractiveGestures(igPressAndTap);
  GetTouch()->SetInteractiveGestureOptions(igoParentPassthrough);
  SetSnapBuffer(8);
}

TCustomWPForm::~TCustomWPForm() {
  // Without this, LastActiveForm would return a pointer to the deleted form.
  if (LastActive == this) LastActive = nullptr;
  // A form that goes while its sizing lock is taken gives it back.
  if (FHoldsUpdateLock) LockWindowUpdate(nullptr);
  FHoldsUpdateLock = false;
}

void TCustomWPForm::SetQuickOptions(uint32_t Value) {
  FQuickOptions = Value;
  if (auto* Q = QuickControls::QuickCanvasOf(this)) Q->SetOptions(Value);
  UpdateWindowStyle();
}

void TCustomWPForm::CreateWnd() {
  TCustomForm::CreateWnd();
  // A new window starts without the styles that depend on the options, and options set before the
  // handle existed have not reached any window yet.
  UpdateWindowStyle();
}

void TCustomWPForm::UpdateWindowStyle() {
  if (!FHandle) return;
  const LONG_PTR Ex = GetWindowLongPtrW(FHandle, GWL_EXSTYLE);
  // A form that is not solid gets WS_EX_TRANSPARENT, so that siblings beneath it are painted
  // before it and can show through.
  const LONG_PTR NewEx = GetSolid() ? Ex & ~LONG_PTR(WS_EX_TRANSPARENT) : Ex | WS_EX_TRANSPARENT;
  if (NewEx != Ex) SetWindowLongPtrW(FHandle, GWL_EXSTYLE, NewEx);
  const LONG_PTR St = GetWindowLongPtrW(FHandle, GWL_STYLE);
  // A form that paints itself must be able to draw in the areas of its children, so the clipping
  // of children is taken off. Styles are written when they differ from the present ones.
  const LONG_PTR NewSt = (FQuickOptions & qoPaintsItself) ? St & ~LONG_PTR(WS_CLIPCHILDREN) : St | WS_CLIPCHILDREN;
  if (NewSt != St) SetWindowLongPtrW(FHandle, GWL_STYLE, NewSt);
  // Touch hit testing where the system offers it (the entry point is bound).
  if (RegisterTouchHitTestingWindowProc) RegisterTouchHitTestingWindowProc(FHandle, 1);
}

bool TCustomWPForm::GetSolid() { return FQuickOptions & qoSolid; }
bool TCustomWPForm::IsShownForActivation() { return FVisible && FHandle && IsWindowVisible(FHandle); }

// Makes Windows ask for the client area again through WM_NCCALCSIZE, without moving, resizing or
// activating the form.
void TCustomWPForm::RecalcFrame() {
  if (FHandle)
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

// FNCBorder is the border in force and comes from one of two stored borders. After a change to
// either of them this must run again, even with the same Value, or FNCBorder keeps the old widths.
void TCustomWPForm::SetBorderShown(bool Value) {
  FBorderShown = Value;
  FNCBorder = Value ? FWindowBorder : FMaximizedBorder;
}

// Changes the border of the normal state. A maximised form keeps its window rectangle and has its
// maximised position set anew; a normal form is resized by the difference between the old and new
// border in force.
void TCustomWPForm::SetWindowBorder(const TRect& Value) {
  const TRect Old = FNCBorder;
  FWindowBorder = Value;
  SetBorderShown(FBorderShown);
  RecalcFrame();
  if (GetMaximized()) {
    WINDOWPLACEMENT P;
    if (WindowPlacement(FHandle, P)) {
      P.ptMaxPosition = {1 - GetSystemMetrics(SM_CXSIZEFRAME), 1 - GetSystemMetrics(SM_CYSIZEFRAME)};
      SetWindowPlacement(FHandle, &P);
    }
    return;
  }
  // The client keeps its size and its centre.
  const int DX = (FNCBorder.Left + FNCBorder.Right) - (Old.Left + Old.Right);
  const int DY = (FNCBorder.Top + FNCBorder.Bottom) - (Old.Top + Old.Bottom);
  // If the left and right borders grow from 4 to 10 each, DX is 12: the form moves 6 to the left
  // and becomes 12 wider, which leaves the client area where it was.
  if (DX || DY) SetBounds(FLeft - DX / 2, FTop - DY / 2, FWidth + DX, FHeight + DY);
}

// The inner area counted from the window's corner; GetInnerBounds gives the same area in the
// coordinates of FLeft and FTop.
void TCustomWPForm::GetInnerRect(TRect& R) {
  R = {FNCBorder.Left, FNCBorder.Top, FWidth - FNCBorder.Right, FHeight - FNCBorder.Bottom};
}

void TCustomWPForm::RememberRestoreSize() {
  // While rolled up, the current size is that of the caption. Skipping it keeps the last full size
  // for unrolling.
  if (GetCaptionized()) return;
  TRect R;
  GetInnerRect(R);
  FRestoreSize = {R.Width(), R.Height()};
}

void TCustomWPForm::GetInnerBounds(TRect& R) {
  const TRect& B = FNCBorder;
  R = Bounds(FLeft + B.Left, FTop + B.Top, FWidth - B.Left - B.Right, FHeight - B.Top - B.Bottom);
}

void TCustomWPForm::SetInnerBounds(int X, int Y, int W, int H) {
  const TRect& B = FNCBorder;
  // The largest int as X or Y means that this coordinate stays as it is. It is compared before the
  // border is subtracted, so it does not take part in the arithmetic.
  const int L = X == 2147483647 ? FLeft : X - B.Left, T = Y == 2147483647 ? FTop : Y - B.Top;
  SetBounds(L, T, W + B.Left + B.Right, H + B.Top + B.Bottom);
}

// Gives the inner bounds the form has when neither maximised nor rolled up. The result is 2 for a
// maximised form, otherwise 0.
int TCustomWPForm::GetNormalInnerBounds(TRect& R) {
  WINDOWPLACEMENT P;
  if (GetMaximized() && WindowPlacement(FHandle, P)) {
    // The normal rectangle includes the normal border, so FWindowBorder is taken off here;
    // FNCBorder may be the maximised one at this point.
    const TRect& B = FWindowBorder;
    const TRect N = FromRECT(P.rcNormalPosition);
    R = Bounds(N.Left + B.Left, N.Top + B.Top, N.Width() - B.Left - B.Right, N.Height() - B.Top - B.Bottom);
    return 2;
  }
  GetInnerBounds(R);
  if (GetCaptionized()) R = Bounds(R.Left, R.Top, FRestoreSize.X, FRestoreSize.Y);
  return 0;
}

void TCustomWPForm::SetNormalInnerBounds(int X, int Y, int W, int H) {
  WINDOWPLACEMENT P;
  if (GetMaximized() && WindowPlacement(FHandle, P)) {
    const TRect& B = FWindowBorder;
    RECT& N = P.rcNormalPosition;
    const int L = X == 2147483647 ? N.left : X - B.Left, T = Y == 2147483647 ? N.top : Y - B.Top;
    N = {L, T, L + W + B.Left + B.Right, T + H + B.Top + B.Bottom};
    // SetWindowPlacement also applies a show command. SW_SHOWNA leaves a visible form in its
    // present state without activating it, and a hidden one stays hidden.
    P.showCmd = IsWindowVisible(FHandle) ? SW_SHOWNA : SW_HIDE;
    SetWindowPlacement(FHandle, &P);
    return;
  }
  if (GetCaptionized()) {
    // A rolled-up form stores the new size for later and keeps its present size; just the position
    // changes now.
    FRestoreSize = {W, H};
    TRect I;
    GetInnerBounds(I);
    W = I.Width(), H = I.Height();
  }
  SetInnerBounds(X, Y, W, H);
}

// The four fields are limits of the inner size: least width, least height, greatest width,
// greatest height.
void TCustomWPForm::ResetSizeLimits(TCustomWPForm* Form) { Form->FMinMax = {0, 0, 8192, 8192}; }

void TCustomWPForm::FixSizeLimitsToCurrent(TCustomWPForm* Form) {
  TRect I;
  Form->GetInnerBounds(I);
  // Equal least and greatest values are how the hit tests recognise an axis that cannot be sized,
  // so this fixes both axes.
  Form->FMinMax = {I.Width(), I.Height(), I.Width(), I.Height()};
}

void TCustomWPForm::SetMinMax(const TRect& Value) {
  FMinMax = {Value.Left, Value.Top, std::min(Value.Right, 8192), std::min(Value.Bottom, 8192)};
  // Also resets the caption size to the least size, which means that the form cannot roll up. A
  // smaller caption height has to be set after this call.
  FCaptionSize = {FMinMax.Left, FMinMax.Top};
}

// There is no stored flag: the state follows from the height. With a caption height of 24 and a
// least height of 100, an inner height of 24 counts as rolled up and one of 100 does not.
bool TCustomWPForm::GetCaptionized() {
  TRect I;
  GetInnerBounds(I);
  return FCaptionSize.Y < FMinMax.Top && I.Height() <= FCaptionSize.Y;
}

void TCustomWPForm::SetCaptionizedEx(bool Value, bool KeepRight) {
  if (Value == GetCaptionized()) return;
  // A maximised form goes back to normal first, so that the bounds read next are those of the
  // normal state.
  if (GetMaximized()) SetMaximized(false);
  TRect I;
  GetInnerBounds(I);
  TPoint Size = FRestoreSize;
  if (Value) {
    // The full size must be saved before the form shrinks. When unrolling, Size already holds that
    // saved value.
    RememberRestoreSize();
    Size = FCaptionSize;
  }
  // With KeepRight the right edge stays in place: an inner right edge at 500 and a new width of
  // 120 give a left edge at 380.
  SetInnerBounds(KeepRight ? I.Right - Size.X : I.Left, I.Top, Size.X, Size.Y);
}

bool TCustomWPForm::GetMaximized() {
  // An existing window is asked directly; before there is one, the state intended for it counts.
  if (FHandle) return IsZoomed(FHandle) != FALSE;
  return GetWindowState() == wsMaximized;
}

void TCustomWPForm::SetMaximized(bool Value) {
  if (Value == GetMaximized()) return;
  // The change of state sends WM_WINDOWPOSCHANGED, where RememberRestoreSize would store the
  // maximised size. The value is put back at the end.
  const TPoint Keep = FRestoreSize;
  HWND Parent = FParent && FParent->HandleAllocated() ? FParent->GetHandle() : FParentWindow;
  const bool Quiet = IsDocked() && FVisible && Parent;
  // Holds back the parent's drawing during the switch so that the steps in between do not show.
  // Turning drawing on again repaints nothing by itself, hence the RedrawWindow afterwards.
  if (Quiet) SendMessageW(Parent, WM_SETREDRAW, FALSE, 0);
  if (IsDocked() && FHandle && FVisible)
    ShowWindow(FHandle, Value ? SW_MAXIMIZE : SW_RESTORE);
  else
    SetWindowState(Value ? wsMaximized : wsNormal);
  if (Quiet) {
    SendMessageW(Parent, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(Parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
  }
  FRestoreSize = Keep;
}

void TCustomWPForm::ConstrainPosition(int& X, int& Y, int Width) {
  if (IsDocked()) {
    // Docked forms are kept in view under bit 1, except in a dock site, which places its clients
    // itself.
    if (!(KeepOnScreen & 2) || (FParent && FParent->GetDockSite())) return;
    ConstrainFormPosition(X, Y, Width, ParentClientArea(FParent, FParentWindow));
  } else if (KeepOnScreen & 1) {
    ConstrainFormPosition(X, Y, Width, Screen.GetDesktopRect());
  }
}

void TCustomWPForm::NoteActivation() { LastActive = this; }

TFormSizing TCustomWPForm::Sizing() { return {FMinMax, FCaptionSize, FSizingSnap, FNCBorder}; }

// The area to snap to and to fill when maximised. For a docked form it is in the parent's client
// coordinates, otherwise in screen coordinates: the work area of the monitor that holds R, or the
// screen's general one if no monitor is found.
TRect TCustomWPForm::ReferenceArea(const TRect& R) {
  if (IsDocked()) return ParentClientArea(FParent, FParentWindow);
  const TMonitor* M = Screen.MonitorFromRect(R);
  return M ? M->WorkareaRect : Screen.GetWorkAreaRect();
}

int TCustomWPForm::SnapWidth(int W) { return SnapToGrid(W, FMinMax.Left, FMinMax.Right, FSizingSnap.X); }
int TCustomWPForm::SnapHeight(int H) { return SnapToGrid(H, FMinMax.Top, FMinMax.Bottom, FSizingSnap.Y); }

void TCustomWPForm::ApplySizingSnap(int Edge, TRect& R) {
  // Holding Alt turns snapping off for as long as the key is down.
  const bool Snap = GetScreenSnap() && !(GetKeyState(VK_MENU) & 0x8000);
  std::vector<TRect> Others;
  if (Snap) {
    for (int I = 0; I < Screen.GetFormCount(); ++I) {
      auto* F = dynamic_cast<TCustomWPForm*>(Screen.GetForms(I));
      if (!F || F == this || !F->GetVisible() || F->GetOwner() != &Application) continue;
      // Forms with another parent are left out because their bounds are in different coordinates
      // and could not be compared with R.
      if (F->GetParent() != FParent || F->GetParentWindow() != FParentWindow) continue;
      if (F->GetMaximized() || !F->GetScreenSnap()) continue;
      Others.push_back(F->GetBoundsRect());
    }
  }
  ApplyFormSizingSnap(Edge, R, Sizing(), Snap, Others, ReferenceArea(R), GetSnapBuffer());
}

TPoint TCustomWPForm::SnapPosition(TPoint P) {
  TRect R = Bounds(P.X, P.Y, FWidth, FHeight);
  // Edge 0 stands for a move, where no single edge is dragged.
  ApplySizingSnap(0, R);
  return {R.Left, R.Top};
}

void TCustomWPForm::ShowNoActivate() {
  // The flag must be set first, because making the form visible leads to ShowingChanged, which
  // reads it.
  FNoActivateOnShow = true;
  SetVisible(true);
}

// Adjusts the proposed size to the limits in place and then agrees, so a size out of range is
// corrected and not refused.
bool TCustomWPForm::CanResize(int& NewWidth, int& NewHeight) {
  LimitFormSize(Sizing(), NewWidth, NewHeight);
  return true;
}

void TCustomWPForm::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomForm::AlignControls(AControl, Rect);
  QuickControls::ClearPendingPaint(this);
}

void TCustomWPForm::WMNCHitTest(TMessage& M) {
  // Without its normal border, or when placed by alignment, the form offers no sizing edges, so
  // each point counts as client area.
  if (!FBorderShown || FAlign != alNone) {
    M.Result = HTCLIENT;
    return;
  }
  const TPoint P = ScreenToClient({GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)});
  // Adding the border turns client into window coordinates, which FWidth and FHeight refer to.
  // With a left border of 4, a point at client x = -2 becomes 2, inside the border.
  M.Result = FormHitTest(P.X + FNCBorder.Left, P.Y + FNCBorder.Top, FWidth, FHeight, FNCBorder,
                         FMinMax.Left == FMinMax.Right, FMinMax.Top == FMinMax.Bottom);
}

void TCustomWPForm::WMNCCalcSize(TMessage& M) {
  M.Result = 0;
  // A form docked as a dock client keeps no border of its own.
  if (FBorderShown && IsDocked() && GetDragKind() == dkDock) return;
  RECT* R = M.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(M.LParam)->rgrc[0] : reinterpret_cast<RECT*>(M.LParam);
  R->left += FNCBorder.Left;
  R->top += FNCBorder.Top;
  // The left side has already moved, so the comparison keeps a form narrower than its border at an
  // empty width.
  R->right = std::max(R->left, R->right - FNCBorder.Right);
  R->bottom = std::max(R->top, R->bottom - FNCBorder.Bottom);
}

void TCustomWPForm::WMGetMinMaxInfo(TMessage& M) {
  TCustomForm::WMGetMinMaxInfo(M);
  auto* I = reinterpret_cast<MINMAXINFO*>(M.LParam);
  if (!I) return;
  const int BH = FNCBorder.Left + FNCBorder.Right, BV = FNCBorder.Top + FNCBorder.Bottom;
  // The least size offered to Windows is the caption size, not FMinMax, or a rolled-up form would
  // be forced open. The border is added because tracking sizes are those of the whole window.
  I->ptMinTrackSize = {FCaptionSize.X + BH, FCaptionSize.Y + BV};
  I->ptMaxTrackSize = {FMinMax.Right + BH, FMinMax.Bottom + BV};
}

// Locks drawing in the parent of a docked form while it is sized. The flag stops a second lock,
// and the posted message releases it once the message loop gets to it, after the current sizing
// step.
void TCustomWPForm::BeginNoFlickerSizing() {
  if (!(FOptions & wpNoFlickerSizing) || !IsDocked() || FHoldsUpdateLock || !FHandle) return;
  HWND Parent = FParent ? FParent->GetHandle() : FParentWindow;
  if (Parent && LockWindowUpdate(Parent)) {
    FHoldsUpdateLock = true;
    PostMessageW(FHandle, WM_WPSIZINGDONE, 0, 0);
  }
}

void TCustomWPForm::WMSizing(TMessage& M) {
  auto* Rc = reinterpret_cast<RECT*>(M.LParam);
  if (!Rc) return TCustomForm::WMSizing(M);
  TRect R = FromRECT(*Rc);
  // The WParam of WM_SIZING is the edge code, and the adjusted rectangle goes back to Windows
  // through the same pointer.
  ApplySizingSnap(int(M.WParam), R);
  *Rc = ToRECT(R);
  if (R.Width() != FWidth || R.Height() != FHeight) BeginNoFlickerSizing();
  M.Result = -1;
}

// Settles a proposed position before it takes effect: it fills in missing fields, keeps the form
// in view, picks the border for the coming state and then lets the inherited handler see the
// result.
void TCustomWPForm::WMWindowPosChanging(TMessage& M) {
  auto* P = reinterpret_cast<WINDOWPOS*>(M.LParam);
  if (!P) return TCustomForm::WMWindowPosChanging(M);
  // With these flags the matching fields of the structure carry no meaning. Filling in the present
  // values lets the code below compare and constrain a complete rectangle.
  if (P->flags & SWP_NOMOVE) P->x = FLeft, P->y = FTop;
  if (P->flags & SWP_NOSIZE) P->cx = FWidth, P->cy = FHeight;
  if (!WPSnapSuppressed) {
    ConstrainPosition(P->x, P->y, P->cx);
    bool Shown = true;
    WINDOWPLACEMENT Wp;
    if (WindowPlacement(FHandle, Wp)) {
      if (Wp.showCmd == SW_SHOWMINIMIZED || IsIconic(FHandle)) {
        Shown = false;
      } else if (Wp.showCmd == SW_SHOWMAXIMIZED || IsZoomed(FHandle)) {
        Shown = false;
        // The system proposes the maximised rectangle on the form's own display: the
        // normal rectangle names that display as well.
        const TRect A = ReferenceArea(FromRECT(Wp.rcNormalPosition));
        // A maximised form takes the whole reference area, which for a docked form is the parent's
        // client area.
        P->x = A.Left, P->y = A.Top, P->cx = A.Width(), P->cy = A.Height();
      }
    }
    if (Shown != FBorderShown) {
      // The border must change before Windows computes the client area. SWP_FRAMECHANGED forces
      // that computation, and SWP_NOCOPYBITS drops the old picture, which would no longer fit the
      // shifted client area.
      SetBorderShown(Shown);
      P->flags |= SWP_NOCOPYBITS | SWP_FRAMECHANGED;
    }
  }
  // Windows ignores the coordinates while the flag is set, so a position altered above would have
  // no effect unless the flag is cleared. The size is treated in the same way.
  if (P->x != FLeft || P->y != FTop) P->flags &= ~UINT(SWP_NOMOVE);
  if (P->cx != FWidth || P->cy != FHeight) P->flags &= ~UINT(SWP_NOSIZE);
  // The class library's own screen snapping is ours to do here.
  const bool Snap = GetScreenSnap();
  // Switched off just for the inherited call and then put back.
  SetScreenSnap(false);
  TCustomForm::WMWindowPosChanging(M);
  SetScreenSnap(Snap);
}

void TCustomWPForm::WMSetCursor(TMessage& M) {
  // HTERROR is negative. Without the cast to short the low word would be 65534 and would not
  // compare equal to -2.
  if (short(LOWORD(M.LParam)) == HTERROR && (HWND(M.WParam) == FHandle || Screen.GetCursorCount() > 0)) {
    DefaultHandler(M);
    ::SetCursor(Screen.GetCursors(crArrow));
    M.Result = 1;
    return;
  }
  TCustomForm::WMSetCursor(M);
}

void TCustomWPForm::ShowingChanged(TMessage& M) {
  // TWPForm::WMNCPaint picks this up at the next frame paint and redraws the whole window once.
  if (FVisible && FBorderShown && !RectZero(FWindowBorder) && !IsDocked()) FRedrawFramePending = true;
  // The system's minimise animation would play on showing the main form.
  ANIMATIONINFO Anim{sizeof(Anim), 0};
  const bool Main = GetBorderStyle() != bsNone && Application.GetMainForm() == this;
  const bool Animates =
      Main && SystemParametersInfoW(SPI_GETANIMATION, sizeof(Anim), &Anim, 0) && Anim.iMinAnimate != 0;
  if (Animates) {
    // This setting belongs to the whole system, so it must be turned back on after the form is
    // shown. That happens in the branch below under the same condition.
    Anim.iMinAnimate = 0;
    SystemParametersInfoW(SPI_SETANIMATION, sizeof(Anim), &Anim, 0);
  }
  if (FVisible && FNoActivateOnShow && !IsDocked()) {
    // This path bypasses the inherited showing, so it creates the handle and calls DoShow itself
    // before the window appears.
    HandleNeeded();
    DoShow();
    const TWindowState S = GetWindowState();
    ShowWindow(FHandle, S == wsMinimized ? SW_SHOWMINNOACTIVE : S == wsMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNOACTIVATE);
  } else {
    TCustomForm::Dispatch(M);
  }
  if (Animates) {
    Anim.iMinAnimate = 1;
    SystemParametersInfoW(SPI_SETANIMATION, sizeof(Anim), &Anim, 0);
  }
}

void TCustomWPForm::SetZOrder(bool TopMost) {
  if (IsDocked() || !FHandle)
    TCustomForm::SetZOrder(TopMost);
  else
    SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | (FNoActivateOnShow ? SWP_NOACTIVATE : 0));
  // What lies in front of what has changed.
  QuickControls::ClearPendingPaint(this);
}

void TCustomWPForm::MouseWheel(TMessage& M) {
  if (M.Result != 0) return;
  HWND Capture = GetCapture();
  // A wheel message during another window's capture is swallowed unless the option allows it.
  // Capture by the form itself does not stop it.
  if (Capture && Capture != FHandle && !(FOptions & wpWheelOnCapture)) {
    M.Result = 1;
    return;
  }
  QuickControls::ForwardMouseWheel(this, M, true);
  if (M.Result == 0) TCustomForm::MouseWheelHandler(M);
}

// Tells Windows how well a finger contact fits this form, so that the touch can go to the best
// target near it. Forms that are neither touch targets nor sizeable, and systems without the
// functions, use the inherited handling.
void TCustomWPForm::TouchHitTest(TMessage& M) {
  const auto* Input = reinterpret_cast<const TTouchHitTestingInput*>(M.LParam);
  const bool Target = (FQuickOptions & (qoSolid | qoTouchTarget)) == (qoSolid | qoTouchTarget);
  const bool FixedW = FMinMax.Left == FMinMax.Right, FixedH = FMinMax.Top == FMinMax.Bottom;
  const bool Sizeable = !GetMaximized() && !(FixedW && FixedH) && !RectZero(FNCBorder);
  if (!Input || !FHandle || !EvaluateProximityToRectProc || !PackTouchHitTestingProximityEvaluationProc ||
      !(Sizeable || Target))
    return TCustomForm::Dispatch(M);
  TTouchHitTestingProximityEvaluation Best{};
  // Starts with the worst score. Lower is better, and on a tie the later rectangle wins, so a
  // graphic control evaluated at the end beats the border with an equal score.
  Best.score = 4095;
  Best.adjustedPoint = Input->point;
  auto Evaluate = [&](const RECT& R) {
    TTouchHitTestingProximityEvaluation E{};
    if (R.left < R.right && R.top < R.bottom && EvaluateProximityToRectProc(&R, Input, &E) && E.score <= Best.score)
      Best = E;
  };
  RECT W;
  GetWindowRect(FHandle, &W);
  if (Target) {
    Evaluate(W);
  } else {
    const TRect& B = FNCBorder;
    // Just the strips along axes that can be sized are offered; a form of fixed height has no top
    // and bottom strips.
    if (!FixedH) {
      Evaluate({W.left, W.top, W.right, W.top + B.Top});
      Evaluate({W.left, W.bottom - B.Bottom, W.right, W.bottom});
    }
    if (!FixedW) {
      Evaluate({W.left, W.top, W.left + B.Left, W.bottom});
      Evaluate({W.right - B.Right, W.top, W.right, W.bottom});
    }
  }
  for (TControl* C : GetGraphicControls()) {
    if (!QuickControls::IsHitTestable(C)) continue;
    const TPoint O = C->GetClientOrigin();
    const TRect R = C->GetClientRect();
    Evaluate({R.Left + O.X, R.Top + O.Y, R.Right + O.X, R.Bottom + O.Y});
  }
  M.Result = PackTouchHitTestingProximityEvaluationProc(Input, &Best);
}

void TCustomWPForm::ChangeScale(int M, int D) {
  // A zero divisor would fail in the scaling below.
  if (D == 0) return TCustomForm::ChangeScale(M, D);
  DisableAlign();
  FControlState |= csPaintCopy;  // marks the scaling for the handlers it sets off
  const int L = FLeft, T = FTop;
  TCustomForm::ChangeScale(M, D);
  // Puts the form back where it was, since the inherited scaling may have moved it as well as
  // resized it.
  SetBounds(L, T, FWidth, FHeight);
  // Computed in advance because SetMinMax overwrites FCaptionSize with the least size; the scaled
  // caption size is put back after it.
  const TPoint Caption{FCaptionSize.X * M / D, FCaptionSize.Y * M / D};
  SetMinMax(ScaleRect(FMinMax, M, D));
  SetWindowBorder(ScaleRect(FWindowBorder, M, D));
  FCaptionSize = Caption;
  SetSnapBuffer(GetSnapBuffer() * M / D);
  SetBorderShown(FBorderShown);
  FControlState &= ~csPaintCopy;
  EnableAlign();
}

void TCustomWPForm::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_ERASEBKGND: M.Result = 1; return;
    case WM_PAINT:
      QuickControls::PaintWindowTree(this, reinterpret_cast<HDC>(M.WParam), nullptr);
      M.Result = 0;
      return;
    case WM_WPSIZINGDONE:
      if (FHoldsUpdateLock) {
        // The lock must be released before the parent is updated, or that painting would not reach
        // the screen.
        LockWindowUpdate(nullptr);
        FHoldsUpdateLock = false;
      }
      if (IsDocked()) {
        HWND Parent = FParent ? FParent->GetHandle() : FParentWindow;
        if (Parent) UpdateWindow(Parent);
      }
      return;
    case WM_WINDOWPOSCHANGED:
      TCustomForm::Dispatch(M);
      // Runs after the inherited handling, when FWidth and FHeight hold the new size.
      RememberRestoreSize();
      return;
    case CM_VISIBLECHANGED: return ShowingChanged(M);
    case WM_GESTURENOTIFY:
      if (PopupBlocksGestures && PopupBlocksGestures(this)) {
        // An ID of 0 with nothing wanted and a block value of 1 turns off all gestures for this
        // window while the popup asks for it.
        GESTURECONFIG Config{0, 0, 1};
        SetGestureConfig(FHandle, 0, 1, &Config, sizeof(Config));
        M.Result = 0;
        return;
      }
      break;
    case WM_TOUCH:
      TouchEngine().ProcessTouch(this, M);
      return TCustomForm::Dispatch(M);
    case WM_TOUCHHITTESTING: return TouchHitTest(M);
    case CM_MOUSEWHEEL:
      // The class library's wheel notification reaches the form: the control under
      // the point first.
      MouseWheel(M);
      if (M.Result == 0) TCustomForm::Dispatch(M);
      return;
  }
  TCustomForm::Dispatch(M);
}

// ---------------------------------------------------------------------------
// TUnpaintedWPForm

namespace {

LRESULT CALLBACK FormMouseHook(int Code, WPARAM WParam, LPARAM LParam) {
  // A right press anywhere outside the client areas cancels the modal form.
  if (Code >= 0 && WParam == WM_NCRBUTTONDOWN)
    if (TCustomForm* F = Screen.GetActiveForm()) F->SetModalResult(mrCancel);
  return CallNextHookEx(MouseHook, Code, WParam, LParam);
}

void InstallMouseHook() {
  // Activation can come again while the hook is in place; a second hook would lose the handle of
  // the first.
  if (MouseHook) return;
  MouseHook = SetWindowsHookExW(WH_MOUSE, FormMouseHook, nullptr, GetCurrentThreadId());
  // No hook may outlive the library's code.
  if (MouseHook) FoundationAtStop(WPControl::RemoveMouseHook);
}

}  // namespace

TUnpaintedWPForm::TUnpaintedWPForm(TComponent* AOwner) : TCustomWPForm(AOwner) {}

TUnpaintedWPForm::~TUnpaintedWPForm() {
  // The hook belongs to the active form: the form going takes it along.
  if (Screen.GetActiveForm() == this || GetActive()) WPControl::RemoveMouseHook();
}

void TUnpaintedWPForm::NoteActivation() { LastActive = this; }

void TUnpaintedWPForm::DoShow() {
  TCustomWPForm::DoShow();
  // A docked form is a child window that Windows does not activate on showing, so it takes the
  // focus itself and tells the parent form about it.
  if (!IsDocked() || (FQuickOptions & 0x4000) || !FVisible) return;
  if (FHandle) ::SetFocus(FHandle);
  if (TCustomForm* P = FParent ? GetParentForm(FParent) : nullptr) P->SetFocusedControl(this);
}

void TUnpaintedWPForm::DoHide() {
  TCustomWPForm::DoHide();
  if (LastActive == this) LastActive = nullptr;
  if (!IsDocked() || !FParent) return;
  // Focus passes to the last visible sibling in the list that can take it. The loop ends right
  // after SetFocus, so a change to the list caused by it does no harm to the iteration.
  const std::vector<TWinControl*>& Siblings = FParent->GetWinControls();
  for (auto It = Siblings.rbegin(); It != Siblings.rend(); ++It)
    if (*It != this && (*It)->GetVisible() && (*It)->CanFocus()) {
      (*It)->SetFocus();
      return;
    }
}

void TUnpaintedWPForm::Activate() {
  TCustomWPForm::Activate();
  // The hook is wanted at the first modal level; Deactivate takes it away again.
  if (Application.GetModalLevel() == 1) InstallMouseHook();
}

void TUnpaintedWPForm::Deactivate() {
  TCustomWPForm::Deactivate();
  // A form that loses activation because it is hidden is not recorded, which keeps what DoHide has
  // cleared.
  if (FVisible) LastActive = this;
  WPControl::RemoveMouseHook();
}

void TUnpaintedWPForm::SetFocus() {
  if (!GetActive() && IsDocked() && FHandle) ::SetFocus(FHandle);
  TCustomWPForm::SetFocus();
}

void TUnpaintedWPForm::GetTabOrderList(std::vector<TWinControl*>& List) {
  // The active docked form keeps its tab order to itself: Tab in the parent does not enter it.
  if (IsDocked() && Screen.GetActiveForm() == this) return;
  TCustomWPForm::GetTabOrderList(List);
}

TModalResult TUnpaintedWPForm::ShowModal() {
  // The style is changed before the modal loop starts and is not set back afterwards.
  if (GetFormStyle() == fsStayOnTop) SetFormStyle(fsNormal);
  return TCustomWPForm::ShowModal();
}

void TUnpaintedWPForm::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_MOUSEACTIVATE:
      // A click on a docked form does not activate it as it would a top-level window, so the focus
      // is moved here before the click is handled.
      if (IsDocked() && !GetActive()) SetFocus();
      break;
    case CM_TEXTCHANGED:
      // The inherited handling goes first, then the caption gets the new text.
      TCustomWPForm::Dispatch(M);
      if (FCaption) FCaption->CaptionTextChanged(GetText());
      return;
  }
  TCustomWPForm::Dispatch(M);
}

// ---------------------------------------------------------------------------
// TWPForm

TWPForm::TWPForm(TComponent* AOwner) : TUnpaintedWPForm(AOwner) {
  FTile.Owner = this;
  SetTileBorder(FTile, {});
}

void TWPForm::SetBmp(TDIBmp* Value) {
  // Stores the pointer itself, so the bitmap must exist for as long as it is set here. With null
  // the form is painted in its plain colour.
  FTile.Bitmap = Value;
  Invalidate();
}

void TWPForm::SetWindowBorder(const TRect& Value) {
  TUnpaintedWPForm::SetWindowBorder(Value);
  FTile.OffsetX = -Value.Left;
  FTile.OffsetY = -Value.Top;
}

void TWPForm::Paint() {
  auto* Q = QuickControls::QuickCanvasOf(this);
  TDIB* D = Q ? Q->GetDIB() : nullptr;
  if (D) {
    if (SurfaceClipEmpty(*D)) return;
    if (FOptions & wpPlainBackground) {
      FillSurfaceRect(*D, SurfaceGetClip(*D), SwapRedBlue(ColorToRGB(FColor)) | 0xFF000000u, 256);
    } else {
      // The whole window in window coordinates, its bands the border in force.
      TWallPaperTile T = FTile;
      SetTileBorder(T, FNCBorder);
      T.OffsetX = T.OffsetY = 0;
      // Shifts the origin so that window coordinates can be used: with borders of 4, the point (4,
      // 4) falls on the client's corner. The shift is undone below, before OnPaint draws in client
      // coordinates.
      SurfaceMoveOrigin(*D, -FNCBorder.Left, -FNCBorder.Top, 1);
      PaintWallPaperDIB(T, D, FWidth, FHeight, 256);
      SurfaceMoveOrigin(*D, FNCBorder.Left, FNCBorder.Top, 1);
    }
  } else if (FCanvas) {
    HDC DC = FCanvas->GetHandle();
    if (FOptions & wpPlainBackground) {
      RECT Box;
      if (GetClipBox(DC, &Box) != NULLREGION) FillRectColor(DC, FromRECT(Box), ColorToRGB(FColor));
    } else {
      TWallPaperTile T = FTile;
      SetTileBorder(T, FNCBorder);
      POINT Old;
      // The same shift for a device context; the old origin is kept and set back after painting.
      OffsetWindowOrgEx(DC, FNCBorder.Left, FNCBorder.Top, &Old);
      T.OffsetX = T.OffsetY = 0;
      PaintWallPaperDC(T, DC, FWidth, FHeight);
      SetWindowOrgEx(DC, Old.x, Old.y, nullptr);
    }
  }
  if (OnPaint) OnPaint(this);
}

void TWPForm::WMNCPaint(TMessage& M) {
  if (FRedrawFramePending) {
    // Cleared before the redraw, which itself causes another WM_NCPAINT and would otherwise repeat
    // without end.
    FRedrawFramePending = false;
    RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  if (!RectZero(FNCBorder))
    PaintWindowBorder(this, M.WParam == 1 ? nullptr : reinterpret_cast<HRGN>(M.WParam), FTile, FFrameCount,
                      FCaption ? FCaption->GetCaptionColor() : FColor);
  M.Result = 0;
}

void TWPForm::WMNCActivate(TMessage& M) {
  if (FCaption) FCaption->SetFocusLevel(M.WParam ? 1 : 0);
  // The frame is ours: nothing of the system's is drawn.
  M.Result = 1;
}

void TWPForm::Dispatch(TMessage& M) { TUnpaintedWPForm::Dispatch(M); }

// ---------------------------------------------------------------------------

namespace WPControl {
TCustomWPForm* LastActiveForm() { return LastActive; }
void RemoveMouseHook() {
  // May be called when no hook is installed. Deactivation, the form's destructor and the stop of
  // the library all come here, in whatever order.
  if (MouseHook) UnhookWindowsHookEx(MouseHook);
  MouseHook = nullptr;
}
bool MouseHookInstalled() { return MouseHook != nullptr; }
}  // namespace WPControl
