// The buffered painting of the quick controls: the paint list, painting a window
// tree into one DIB, translucent items, invalidation through the list, the paint
// locks and the scrolling of children and areas.
#include <algorithm>
#include <memory>

#include "QuickControls.h"
#include "QuickControlsGeometry.h"

namespace {

// Calls the protected PaintWindow of any windowed control.
struct TPaintWindowAccess : TWinControl {
  // The member pointer is named through the derived struct because C++ grants access to a
  // protected member that way; its type is still a member of TWinControl, so W need not be a
  // TPaintWindowAccess. The call stays virtual and reaches the override of W's own class.
  static void Call(TWinControl* W, HDC DC) { (W->*(&TPaintWindowAccess::PaintWindow))(DC); }
};

bool Destroying(TControl* C) { return C->GetComponentState() & csDestroying; }

// Moves what is drawn next by (DX, DY) by shifting the window origin the opposite way. With origin
// (0, 0), MoveWindowOrg(DC, -100, -50) sets it to (100, 50), so the logical point (100, 50) lands
// on pixel (0, 0).
void MoveWindowOrg(HDC DC, int DX, int DY) {
  POINT Org;
  GetWindowOrgEx(DC, &Org);
  SetWindowOrgEx(DC, Org.x - DX, Org.y - DY, nullptr);
}

// The caller owns the copy and must delete it.
HRGN CopyRegion(HRGN R) {
  HRGN C = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(C, R, nullptr, RGN_COPY);
  return C;
}

HRGN RectRegion(const TRect& R) { return CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom); }

// The box comes back in logical units, so it follows the window origin set at that moment. A
// failed query counts as empty, which makes the callers skip painting.
TRect ClipBoxOf(HDC DC) {
  RECT R{};
  if (GetClipBox(DC, &R) == ERROR) return {0, 0, 0, 0};
  return {R.left, R.top, R.right, R.bottom};
}

// The constant mix of a translucent item: every byte of Dst moves toward Src by
// Weight / 256.
void MixSurface(const TDIBSurface& Src, TDIBSurface& Dst, int X, int Y, int W, int H, int Weight) {
  TRect SrcRect{0, 0, W, H};
  if (!ClipBlit(Dst, X, Y, SrcRect, &Src)) return;
  for (int Row = 0; Row < SrcRect.Height(); ++Row) {
    const uint8_t* S = Src.PixelAddress(SrcRect.Left, SrcRect.Top + Row);
    uint8_t* D = Dst.PixelAddress(X, Y + Row);
    // With Weight 128, a destination byte of 200 and a source byte of 100 give 200 + (-100 * 128
    // >> 8) = 150. PaintItem passes weights from 1 to 255, so the sum stays between the two bytes
    // and fits uint8_t.
    for (int I = 0; I < SrcRect.Width() * 4; ++I) D[I] = uint8_t(D[I] + ((int(S[I]) - int(D[I])) * Weight >> 8));
  }
}

// The canvas of a quick control attached to a DC and a DIB while it paints.
class TCanvasBinding {
public:
  // The old handle is freed before the new target is set. The destructor leaves the canvas unbound
  // instead of restoring an earlier binding, so code that swaps targets inside a binding, as
  // PaintItem does, has to save and put back the values itself.
  TCanvasBinding(TQuickControlCanvasEx* C, TDIB* S, HDC DC) : FCanvas(C) {
    FCanvas->FreeHandle();
    FCanvas->SetDIB(S);
    if (DC && !(FCanvas->GetOptions() & qoNoCanvasHandle)) FCanvas->SetHandle(DC);
  }
  ~TCanvasBinding() {
    FCanvas->SetHandle(nullptr);
    FCanvas->SetDIB(nullptr);
  }

private:
  TQuickControlCanvasEx* FCanvas;
};

}  // namespace

// ---------------------------------------------------------------------------
// TQuickPaintList

TQuickPaintList::TQuickPaintList() : TBufList(sizeof(TQuickPaintItem), true) {}

TQuickPaintList::~TQuickPaintList() { ClearItems(); }

void TQuickPaintList::ClearItems() {
  // The entries hold raw region handles, so these must be deleted before the count drops to 0.
  // State and LockCount stay as they are; the caller decides whether the emptied list counts as
  // valid.
  for (int I = 0; I < GetCount(); ++I)
    if (Items(I)->Region) DeleteObject(Items(I)->Region);
  SetCount(0);
  if (ClipRegion) DeleteObject(ClipRegion);
  ClipRegion = nullptr;
}

void TQuickPaintList::AddItem(TControl* Control, TPoint Offset, const TRect& R, HRGN Remaining, HRGN Scratch,
                              uint32_t Flags) {
  RECT W{R.Left, R.Top, R.Right, R.Bottom};
  // A cheap rejection: nothing of R is left in Remaining, so no region is created and the control
  // gets no item.
  if (RectIsEmpty(R) || !RectInRegion(Remaining, &W)) return;
  HRGN Region = RectRegion(R);
  const int Kind = CombineRgn(Region, Remaining, Region, RGN_AND);
  if (Kind == NULLREGION || Kind == ERROR) {
    DeleteObject(Region);
    return;
  }
  auto* Item = static_cast<TQuickPaintItem*>(Add());
  RECT Box;
  GetRgnBox(Region, &Box);
  *Item = {Control, Offset.X, Offset.Y, {Box.left, Box.top, Box.right, Box.bottom}, Region, Flags};
  // When the visible part is one rectangle, the box already describes it exactly. A null Region
  // therefore means that Rect is the precise shape, not an approximation.
  if (Kind == SIMPLEREGION) {
    DeleteObject(Region);
    Item->Region = nullptr;
  }
  // A windowed child takes its opaque area out of Remaining itself, when BuildPaintList descends
  // into it and adds its owner item.
  if (Flags & (pifWindowed | pifNoOcclusion)) return;
  // Controls behind get what is left. If a control at (20, 10) reports the opaque rectangle (0, 0,
  // 50, 30), then (20, 10, 70, 40) leaves Remaining, and an item added later has a hole there. The
  // rectangle is clipped to R first, since outside R this control paints nothing.
  TRect O = OffsetRectOf(Control->GetOpaqueRect(), Offset.X, Offset.Y);
  if (!IntersectRectOf(O, O, R)) return;
  SetRectRgn(Scratch, O.Left, O.Top, O.Right, O.Bottom);
  CombineRgn(Remaining, Remaining, Scratch, RGN_DIFF);
}

int TQuickPaintList::IndexOfControl(const TControl* Control) const {
  int Found = -1;
  for (int I = 0; I < GetCount(); ++I)
    if (Items(I)->Control == Control) {
      // The overlay pass covers more than the control's own item: that one counts.
      if (!(Items(I)->Flags & pifOverlay)) return I;
      // BuildPaintList adds the overlay item ahead of the others, so the search has to go on; the
      // overlay is the answer when the control has no item of its own.
      Found = I;
    }
  return Found;
}

int TQuickPaintList::ClipToItem(TControl* Control, TRect& R, HRGN* Region) {
  const int I = IndexOfControl(Control);
  if (I < 0) return 0;
  const TQuickPaintItem* Item = Items(I);
  // Without a region to return, the result is cut to the bounding box and may be larger than the
  // part that really shows.
  if (!Item->Region || !Region) {
    IntersectRectOf(R, R, Item->Rect);
    return 1;
  }
  HRGN Result = RectRegion(R);
  // ERROR is 0 and NULLREGION is 1, so this one test covers both failure and an empty result.
  if (CombineRgn(Result, Result, Item->Region, RGN_AND) <= NULLREGION) {
    DeleteObject(Result);
    R = {R.Left, R.Top, R.Left, R.Top};
    return 1;
  }
  RECT Box;
  GetRgnBox(Result, &Box);
  R = {Box.left, Box.top, Box.right, Box.bottom};
  *Region = Result;
  return 2;
}

namespace QuickControls {

// ---------------------------------------------------------------------------
// Painting parents and the list's state

TWinControl* GetPaintingParent(TControl* Control, TPoint* Offset) {
  TPoint O{0, 0};
  // The test comes before the addition, so the painting parent's own position is not part of the
  // offset. A button at (5, 5) in a plain panel at (20, 10) inside the root gives (25, 15).
  for (TControl* C = Control; C; C = C->GetParent()) {
    auto* Q = QuickCanvasOf(C);
    if (Q && (Q->GetOptions() & qoPaintsItself))
      if (auto* W = dynamic_cast<TWinControl*>(C)) {
        if (Offset) *Offset = O;
        return W;
      }
    O.X += C->GetLeft();
    O.Y += C->GetTop();
  }
  // No ancestor paints itself: the control stands for itself with a zero offset, and the result is
  // null if it is windowless.
  if (Offset) *Offset = {0, 0};
  return dynamic_cast<TWinControl*>(Control);
}

namespace {
TQuickPaintList* ListOf(TControl* C) {
  auto* Q = QuickCanvasOf(C);
  return Q ? Q->GetPaintList() : nullptr;
}
}  // namespace

void ClearPendingPaint(TControl* Control) {
  if (TQuickPaintList* L = ListOf(GetPaintingParent(Control))) L->State = 0;
}

void RebuildPaintList(TWinControl* Control) {
  // Without a window the state remains stale, so the rebuild is tried again at a later use.
  if (!Control->HandleAllocated()) return;
  const TRect R = Control->GetPaintRect();
  HRGN Remaining = RectRegion(R);
  // Passing no clip region tells BuildPaintList that this is the top of the tree, so a painting
  // root creates its own. Remaining starts as the whole paint rectangle and is eaten up as opaque
  // items are added.
  BuildPaintList(Control, nullptr, Remaining, R);
  DeleteObject(Remaining);
}

void EnsurePaintList(TWinControl* Control) {
  auto* Q = QuickCanvasOf(Control);
  if (Q && Q->HasPaintList() && Q->GetPaintList()->State == 0) RebuildPaintList(Control);
}

bool CanUsePaintList(TWinControl* Control) {
  auto* Q = QuickCanvasOf(Control);
  // While the list is locked its items may not match the controls' positions. The caller then
  // falls back to plain rectangles, which may repaint too much but miss nothing.
  if (!Q || !Q->HasPaintList() || Q->GetPaintList()->LockCount > 0) return false;
  if (Q->GetPaintList()->State == 0) RebuildPaintList(Control);
  return true;
}

void BeginAlignUpdate(TWinControl* Control) {
  // Counted, so calls may nest; each needs its EndAlignUpdate.
  if (TQuickPaintList* L = ListOf(GetPaintingParent(Control))) ++L->LockCount;
  Control->DisableAlign();
}

void EndAlignUpdate(TWinControl* Control) {
  // Alignment is enabled before the lock is dropped, so that anything it invalidates still
  // bypasses the old list. The list is then marked stale, because the controls may have moved
  // meanwhile.
  Control->EnableAlign();
  if (TQuickPaintList* L = ListOf(GetPaintingParent(Control))) {
    if (L->LockCount > 0) --L->LockCount;
    L->State = 0;
  }
}

// ---------------------------------------------------------------------------
// Building the list

void BuildPaintList(TWinControl* C, HRGN ClipRgn, HRGN Remaining, const TRect& Rect) {
  // Works front to back in C's coordinates: overlay, windowed children, windowless children, then
  // C itself. Each addition sees in Remaining what the ones in front have left uncovered. Buffered
  // children get lists of their own by recursion, and Remaining comes back to the caller reduced
  // by what this subtree hides.
  auto* Q = QuickCanvasOf(C);
  if (!Q || Destroying(C)) return;
  TQuickPaintList* L = Q->GetPaintList();
  L->ClearItems();
  // Set before the children are visited, so that every return below leaves the list valid, even
  // when it is empty.
  L->State = 1;
  // A hidden control shows nothing, so its list and those of its buffered children are emptied but
  // count as valid. Otherwise items from before it was hidden would remain in them.
  if (!C->GetVisible()) {
    for (TWinControl* W : C->GetWinControls())
      if (IsBuffered(W)) {
        ListOf(W)->ClearItems();
        ListOf(W)->State = 1;
      }
    return;
  }
  HRGN Scratch = CreateRectRgn(0, 0, 0, 0);
  const uint32_t O = Q->GetOptions();
  // Created once at the root and owned by its list; nested calls receive the same handle and cut
  // their foreign windows out of it too.
  if (!ClipRgn && (O & qoPaintsItself)) ClipRgn = L->ClipRegion = C->CreatePaintRegion();
  const TRect Area = IntersectOf(::Rect(0, 0, C->GetWidth(), C->GetHeight()), Rect);
  if (O & qoOverlayPaint)
    L->AddItem(C, {0, 0}, IntersectOf(C->GetPaintRect(), Rect), Remaining, Scratch, pifOverlay | pifNoOcclusion | pifOwner);
  const auto& Windows = C->GetWinControls();
  // Reverse order, because the last child is the frontmost one and must take its share of
  // Remaining first.
  for (auto It = Windows.rbegin(); It != Windows.rend(); ++It) {
    TWinControl* W = *It;
    const TPoint P{W->GetLeft(), W->GetTop()};
    const TRect R = IntersectOf(OffsetRectOf(W->GetPaintRect(), P.X, P.Y), Area);
    if (IsBuffered(W)) {
      // The descent below happens even when no item is added, so that the list of a hidden child
      // is cleared as well.
      if (W->HandleAllocated() && W->GetVisible()) L->AddItem(W, P, R, Remaining, Scratch, pifWindowed);
      // A translucent child hides nothing behind it.
      HRGN Work = W->GetOpacity() >= 256 ? Remaining : CopyRegion(Remaining);
      // The nested call expects the child's coordinates: for a child at (30, 20) the point (35,
      // 25) becomes (5, 5). Both regions are shared with this level, so they must be shifted back
      // after the call, or later siblings would be clipped in the wrong place.
      OffsetRgn(Work, -P.X, -P.Y);
      if (ClipRgn) OffsetRgn(ClipRgn, -P.X, -P.Y);
      BuildPaintList(W, ClipRgn, Work, OffsetRectOf(R, -P.X, -P.Y));
      OffsetRgn(Work, P.X, P.Y);
      if (ClipRgn) OffsetRgn(ClipRgn, P.X, P.Y);
      if (Work != Remaining) DeleteObject(Work);
    } else if (W->GetVisible() && ClipRgn) {
      // That window paints itself: the root must not draw over it.
      const TRect B = IntersectOf(W->GetBoundsRect(), Area);
      // Taken from both regions: Remaining keeps the items behind from being painted there, and
      // ClipRgn keeps the finished buffer from being copied over that window.
      SetRectRgn(Scratch, B.Left, B.Top, B.Right, B.Bottom);
      CombineRgn(Remaining, Remaining, Scratch, RGN_DIFF);
      CombineRgn(ClipRgn, ClipRgn, Scratch, RGN_DIFF);
    }
  }
  const auto& Graphics = C->GetGraphicControls();
  for (auto It = Graphics.rbegin(); It != Graphics.rend(); ++It) {
    TControl* G = *It;
    if (!G->GetVisible() || (GetQuickOptions(G) & qoNoSelfPaint)) continue;
    const TPoint P{G->GetLeft(), G->GetTop()};
    L->AddItem(G, P, IntersectOf(OffsetRectOf(G->GetPaintRect(), P.X, P.Y), Area), Remaining, Scratch, 0);
  }
  // Added last, so the control's own Paint is limited to what its children leave uncovered.
  if (!(O & qoNoSelfPaint)) L->AddItem(C, {0, 0}, IntersectOf(C->GetPaintRect(), Rect), Remaining, Scratch, pifOwner);
  // True just in the call that created the region. If nothing was cut out, it is dropped, and a
  // null ClipRegion spares the painter the extra clipping.
  if (ClipRgn && ClipRgn == L->ClipRegion) {
    HRGN Whole = RectRegion(Rect);
    if (EqualRgn(ClipRgn, Whole)) {
      DeleteObject(L->ClipRegion);
      L->ClipRegion = nullptr;
    }
    DeleteObject(Whole);
  }
  DeleteObject(Scratch);
}

// ---------------------------------------------------------------------------
// Painting

void PaintItem(TControl* Control, uint32_t Flags) {
  auto* Q = QuickCanvasOf(Control);
  TDIB* S = Q ? Q->GetDIB() : nullptr;
  // The canvas must have been bound to a DIB beforehand, as PaintListItems does.
  if (!S) return;
  auto* W = dynamic_cast<TWinControl*>(Control);
  // The owner's item is exempt because a translucent child already gets its opacity when the
  // parent paints it as a windowed item; applying it again would fade it twice.
  if (Control->GetOpacity() < 256 && !(Flags & pifOwner)) {
    if (Control->GetOpacity() < 1) return;
    const TRect R = SurfaceGetClip(*S);
    if (RectIsEmpty(R)) return;
    TDIB* T = BeginSurface(R.Width(), R.Height(), false);
    const int32_t OldX = T->OriginX, OldY = T->OriginY;
    SurfaceMoveOrigin(*T, -OldX, -OldY, 1);
    ResetClip(*T);
    // The copy starts with what lies behind, and the control paints on top of it. Mixing it back
    // then leaves pixels the control did not touch unchanged, so transparent parts need no mask.
    DrawDIBToSurface(*S, *T, 0, 0, R);
    HDC TDC = T->GetDC();
    SelectClipRgn(TDC, nullptr);
    POINT OldOrg;
    // The DC and the surface origin shift together, so Paint keeps using the control's
    // coordinates. With R starting at (10, 5), the point (10, 5) falls on pixel (0, 0) of the
    // copy.
    SetWindowOrgEx(TDC, R.Left, R.Top, &OldOrg);
    SurfaceMoveOrigin(*T, -R.Left, -R.Top, 1);
    // The canvas is already bound to S, so its handle is kept and put back after painting. Left on
    // the copy, later drawing would go to a surface that has been given back.
    HDC Held = Q->HandleAllocated() ? Q->GetHandle() : nullptr;
    Q->SetDIB(T);
    if (!(Q->GetOptions() & qoNoCanvasHandle)) Q->SetHandle(TDC);
    if (W && (Flags & pifWindowed)) PaintWindowTree(W, TDC, T);
    else Control->Paint();
    SetWindowOrgEx(TDC, OldOrg.x, OldOrg.y, nullptr);
    SurfaceMoveOrigin(*T, R.Left, R.Top, 1);
    Q->SetHandle(Held);
    Q->SetDIB(S);
    MixSurface(*T, *S, R.Left, R.Top, R.Width(), R.Height(), Control->GetOpacity());
    // The surface goes back with the origin it came with.
    SurfaceMoveOrigin(*T, OldX, OldY, 1);
    EndSurface(T);
    return;
  }
  if (W && (Flags & pifWindowed)) PaintWindowTree(W, S->GetDC(), S);
  else if (Flags & pifOverlay) {
    // Bit 1 is how Paint can tell the overlay pass from the ordinary one; it is cleared again so
    // that the next ordinary pass does not see it.
    Q->SetOverlayFlags(Q->GetOverlayFlags() | 1);
    Control->Paint();
    Q->SetOverlayFlags(Q->GetOverlayFlags() & ~1);
  } else {
    Control->Paint();
  }
}

namespace {

// Paints the items of the list that meet P into PDC and S (step 5 of the tree painter).
void PaintListItems(TQuickPaintList* L, HDC PDC, TDIB* S, const TRect& P, POINT Org, HRGN Saved) {
  // The list runs front to back, so walking it from the end paints the rearmost item first.
  for (int I = L->GetCount() - 1; I >= 0; --I) {
    if (I >= L->GetCount()) continue;  // a painted control may change the tree
    // Copied by value, because painting may rebuild the list and move or remove the entry.
    const TQuickPaintItem Item = *L->Items(I);
    TRect Meet;
    if (!IntersectRectOf(Meet, Item.Rect, P)) continue;
    SetWindowOrgEx(PDC, Org.x - Item.OffsetX, Org.y - Item.OffsetY, nullptr);
    if (Item.Region) {
      HRGN R = CopyRegion(Item.Region);
      // Clip regions are in device units while the item's region is in owner coordinates. With Org
      // (40, 30), the owner's point (50, 30) is pixel (10, 0). The plain rectangle below goes
      // through the DC's mapping instead, so it is shifted by the item's offset.
      OffsetRgn(R, -Org.x, -Org.y);
      ExtSelectClipRgn(PDC, R, RGN_AND);
      DeleteObject(R);
    } else {
      IntersectClipRect(PDC, Item.Rect.Left - Item.OffsetX, Item.Rect.Top - Item.OffsetY,
                        Item.Rect.Right - Item.OffsetX, Item.Rect.Bottom - Item.OffsetY);
    }
    const TRect Box = ClipBoxOf(PDC);
    auto* Q = QuickCanvasOf(Item.Control);
    if (!RectIsEmpty(Box) && Q && S) {
      SurfaceMoveOrigin(*S, Item.OffsetX, Item.OffsetY, 1);
      const TRect SavedClip = SurfaceGetClip(*S);
      SurfaceIntersectClip(*S, Box, 1);
      {
        TCanvasBinding Bind(Q, S, PDC);
        if (!SurfaceClipEmpty(*S)) {
          // Painting by rectangles suits a control's own Paint; a windowed item goes through the
          // tree painter once, which clips its own items.
          if (!(Q->GetOptions() & qoClipRects) || (Item.Flags & pifWindowed)) {
            PaintItem(Item.Control, Item.Flags);
          } else if (HRGN Clip = GetClipRegionOfDC(PDC, {0, 0}, false)) {
            if (RGNDATA* D = GetRegionRects(Clip)) {
              const RECT* Rects = reinterpret_cast<const RECT*>(D->Buffer);
              for (DWORD K = 0; K < D->rdh.nCount; ++K) {
                // Starts again from the saved clip for every rectangle; intersecting on top of the
                // previous one would leave nothing from the second disjoint rectangle on.
                SurfaceSetClip(*S, SavedClip, 1);
                if (SurfaceIntersectClip(*S, {Rects[K].left, Rects[K].top, Rects[K].right, Rects[K].bottom}, 1))
                  PaintItem(Item.Control, 0);
              }
              delete[] reinterpret_cast<uint8_t*>(D);
            }
            DeleteObject(Clip);
          } else {
            PaintItem(Item.Control, 0);
          }
        }
      }
      SurfaceSetClip(*S, SavedClip, 1);
      SurfaceMoveOrigin(*S, -Item.OffsetX, -Item.OffsetY, 1);
    }
    // A null Saved means there was no clip region before, and selecting null removes the item's
    // clipping again.
    SelectClipRgn(PDC, Saved);
  }
  SetWindowOrgEx(PDC, Org.x, Org.y, nullptr);
}

// Paints C and its windowless children without a list (step 6 of the tree painter).
void PaintWithoutList(TWinControl* C, HDC PDC, TDIB* S, const TRect& P, POINT Org, HRGN Saved) {
  // Collected first, so that the passes below do not walk the control's own child list while child
  // code runs.
  std::vector<TControl*> Children;
  for (TControl* G : C->GetGraphicControls()) {
    TRect Meet;
    if (G->GetVisible() && IntersectRectOf(Meet, G->GetBoundsRect(), P)) Children.push_back(G);
  }
  for (TControl* G : Children)
    if ((G->GetControlStyle() & csOpaque) || (!S && (G->GetControlStyle() & csSeeThrough))) {
      const TRect B = G->GetBoundsRect();
      // Keeps the parent from drawing under children that cover their area themselves. The clip is
      // restored before the children are painted, or they would be cut out as well.
      ExcludeClipRect(PDC, B.Left, B.Top, B.Right, B.Bottom);
    }
  if (!RectIsEmpty(ClipBoxOf(PDC))) TPaintWindowAccess::Call(C, PDC);
  SelectClipRgn(PDC, Saved);
  for (TControl* G : Children) {
    SetWindowOrgEx(PDC, Org.x - G->GetLeft(), Org.y - G->GetTop(), nullptr);
    IntersectClipRect(PDC, 0, 0, G->GetWidth(), G->GetHeight());
    if (!RectIsEmpty(ClipBoxOf(PDC))) {
      if (S) SurfaceMoveOrigin(*S, G->GetLeft(), G->GetTop(), 1);
      if (auto* QG = dynamic_cast<TQuickGraphicControl*>(G)) QG->PaintMessage(PDC, S);
      else G->Perform(WM_PAINT, reinterpret_cast<WPARAM>(PDC), 0);
      if (S) SurfaceMoveOrigin(*S, -G->GetLeft(), -G->GetTop(), 1);
    }
    SelectClipRgn(PDC, Saved);
  }
  SetWindowOrgEx(PDC, Org.x, Org.y, nullptr);
}

}  // namespace

void PaintWindowTree(TWinControl* C, HDC DC, TDIB* Target) {
  auto* Q = QuickCanvasOf(C);
  const bool Buffered = (GetQuickOptions(C) & qoNoFlicker) || (Q && Q->HasPaintList());
  HRGN Update = nullptr;
  PAINTSTRUCT PS{};
  bool Began = false;
  TRect P{};
  // Must run before BeginPaint, which validates the window and so empties its update region.
  auto TakeUpdate = [&] {
    if (!Buffered || !C->HandleAllocated()) return;
    Update = CreateRectRgn(0, 0, 0, 0);
    if (GetUpdateRgn(C->GetHandle(), Update, FALSE) <= NULLREGION) {
      DeleteObject(Update);
      Update = nullptr;
    }
  };
  if (!DC) {
    if (!C->HandleAllocated()) return;
    if (GetPaintingParent(C) != C) {
      // Without validating, Windows would keep sending paint messages for an area this window does
      // not paint itself.
      ValidateRect(C->GetHandle(), nullptr);  // its root paints it
      return;
    }
    TakeUpdate();
    DC = BeginPaint(C->GetHandle(), &PS);
    Began = true;
    P = {PS.rcPaint.left, PS.rcPaint.top, PS.rcPaint.right, PS.rcPaint.bottom};
  } else if (Target) {
    P = SurfaceGetClip(*Target);
  } else {
    TakeUpdate();
    P = ClipBoxOf(DC);
  }
  // Shared by the exits from here on, so that a BeginPaint is matched by its EndPaint even when
  // nothing is painted.
  auto Finish = [&] {
    if (Update) DeleteObject(Update);
    if (Began) EndPaint(C->GetHandle(), &PS);
  };
  if (RectIsEmpty(P) || Destroying(C) || !DC) return Finish();
  // A stale list is rebuilt at its next use, whoever paints.
  if (Q && Q->HasPaintList() && Q->GetPaintList()->State == 0) RebuildPaintList(C);

  TDIB* S = nullptr;
  HDC PDC = DC;
  bool Temporary = false;
  if (Target) {
    S = Target;
    PDC = Target->GetDC();
  } else if (Buffered) {
    // Clips the target DC, not the buffer, so the final copy leaves foreign child windows alone.
    if (Q && Q->HasPaintList() && Q->GetPaintList()->ClipRegion) ExtSelectClipRgn(DC, Q->GetPaintList()->ClipRegion, RGN_AND);
    S = BeginSurface(P.Width(), P.Height(), false);
    Temporary = true;
    SurfaceMoveOrigin(*S, -S->OriginX, -S->OriginY, 1);
    ResetClip(*S);
    PDC = S->GetDC();
    SetWindowOrgEx(PDC, 0, 0, nullptr);
    if (Update) {
      // The update region is in client coordinates, the buffer covers just P. For P = (100, 50,
      // 180, 90) the buffer is 80 by 40, and the client point (100, 50) becomes pixel (0, 0).
      OffsetRgn(Update, -P.Left, -P.Top);
      SelectClipRgn(PDC, Update);
    } else {
      SelectClipRgn(PDC, nullptr);
    }
    MoveWindowOrg(PDC, -P.Left, -P.Top);
    SurfaceMoveOrigin(*S, -P.Left, -P.Top, 1);
  }
  if (!PDC) {
    if (Temporary) EndSurface(S);
    return Finish();
  }
  if (S && Q) Q->SetDIB(S);

  HRGN Saved = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn answers 1 when a region is set; in the other cases Saved becomes null, which the
  // painters pass on as no clipping.
  if (GetClipRgn(PDC, Saved) != 1) {
    DeleteObject(Saved);
    Saved = nullptr;
  }
  POINT Org;
  GetWindowOrgEx(PDC, &Org);
  if (Q && Q->HasPaintList() && !(C->GetControlState() & csPaintCopy))
    PaintListItems(Q->GetPaintList(), PDC, S, P, Org, Saved);
  else PaintWithoutList(C, PDC, S, P, Org, Saved);

  SetWindowOrgEx(PDC, Org.x, Org.y, nullptr);
  if (Saved) DeleteObject(Saved);
  if (S && Q) Q->SetDIB(nullptr);
  if (Temporary) {
    // The origins go back first, so that the copy reads the buffer from its pixel (0, 0) and the
    // surface is returned unshifted.
    SelectClipRgn(PDC, nullptr);
    MoveWindowOrg(PDC, P.Left, P.Top);
    SurfaceMoveOrigin(*S, P.Left, P.Top, 1);
    BlitDIBToDC(S, DC, P.Left, P.Top, {0, 0, P.Width(), P.Height()});
    EndSurface(S);
  }
  Finish();
}

void PaintControlToDIB(TControl* Control, TDIB* DIB, int X, int Y) {
  auto* Q = QuickCanvasOf(Control);
  if (!Q || !DIB) return;
  HDC DC = DIB->GetDC();
  TCanvasBinding Bind(Q, DIB, DC);
  SurfaceMoveOrigin(*DIB, X, Y, 1);
  POINT OldOrg{};
  if (DC) SetWindowOrgEx(DC, -X, -Y, &OldOrg);
  const TRect SavedClip = SurfaceGetClip(*DIB);
  SurfaceIntersectClip(*DIB, Control->GetPaintRect(), 1);
  const TControlState State = Control->GetControlState();
  // Marks painting into a foreign bitmap: while the flag is set, PaintWindowTree goes without the
  // list and InvalidateControlRect does not clip by it.
  Control->SetControlState(State | csPaintCopy);
  Control->Paint();
  // Puts back just this one bit, so other state bits that Paint changed are kept, and a nested
  // call does not clear the flag of the outer one.
  Control->SetControlState((Control->GetControlState() & ~csPaintCopy) | (State & csPaintCopy));
  SurfaceSetClip(*DIB, SavedClip, 1);
  if (DC) SetWindowOrgEx(DC, OldOrg.x, OldOrg.y, nullptr);
  SurfaceMoveOrigin(*DIB, -X, -Y, 1);
}

void PaintParentBackground(TControl* Control, TDIB* DIB, int X, int Y) {
  if (!DIB) return;
  TPoint Off{0, 0};
  TControl* Start = dynamic_cast<TWinControl*>(Control) ? Control : Control->GetParent();
  if (!Start) return;
  TWinControl* PP = GetPaintingParent(Start, &Off);
  if (!PP || !QuickCanvasOf(PP) || !(GetQuickOptions(PP) & qoPaintsItself)) return;
  if (Start != Control) {
    Off.X += Control->GetLeft();
    Off.Y += Control->GetTop();
  }
  // The painting parent's point that falls on the DIB's origin. For a control at (60, 40) in that
  // parent and X = Y = 10, O is (50, 30), so the DIB shows the parent's (60, 40) at (10, 10).
  const TPoint O{Off.X - X, Off.Y - Y};
  CanUsePaintList(PP);
  HDC DC = DIB->GetDC();
  if (!DC) return;
  SurfaceMoveOrigin(*DIB, -O.X, -O.Y, 1);
  POINT OldOrg;
  SetWindowOrgEx(DC, O.X, O.Y, &OldOrg);
  // The tree painter takes the surface's clip as the area to paint, so the caller's clip bounds
  // the work.
  const TRect SavedClip = SurfaceGetClip(*DIB);
  PaintWindowTree(PP, DC, DIB);
  SurfaceSetClip(*DIB, SavedClip, 1);
  SetWindowOrgEx(DC, OldOrg.x, OldOrg.y, nullptr);
  SurfaceMoveOrigin(*DIB, O.X, O.Y, 1);
}

// ---------------------------------------------------------------------------
// Invalidation

namespace {
bool ShowsWindow(TWinControl* W) { return W && W->HandleAllocated() && W->GetVisible(); }

void InvalidateWindowRect(TWinControl* W, const TRect& R) {
  if (RectIsEmpty(R)) return;
  RECT X{R.Left, R.Top, R.Right, R.Bottom};
  // Windowed children are left out; buffered ones are painted by this root anyway.
  RedrawWindow(W->GetHandle(), &X, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
}
}  // namespace

void InvalidateInPaintingParent(TControl* C) {
  TWinControl* Parent = C->GetParent();
  if (!Parent) return;
  TPoint Off;
  TWinControl* PP = GetPaintingParent(Parent, &Off);
  if (!ShowsWindow(PP)) return;
  InvalidateWindowRect(PP, OffsetRectOf(C->GetPaintRect(), Off.X + C->GetLeft(), Off.Y + C->GetTop()));
}

void InvalidateControlRect(TWinControl* Parent, TControl* C, TRect R) {
  if (!Parent) return;
  TPoint Off;
  TWinControl* PP = GetPaintingParent(Parent, &Off);
  if (!ShowsWindow(PP)) return;
  auto* Q = QuickCanvasOf(Parent);
  // R is in Parent's coordinates, so Parent's own list clips it, while the check on the root
  // refreshes the lists of the whole tree. An unlocked list is required, otherwise the full
  // rectangle is invalidated.
  if (!(PP->GetControlState() & csPaintCopy) && Q && Q->HasPaintList() && CanUsePaintList(PP)) {
    HRGN Region = nullptr;
    switch (Q->GetPaintList()->ClipToItem(C, R, &Region)) {
      case 0: return;  // nothing of it shows
      // Result 1 has no case: R was cut to the item and goes on to the plain call below, which
      // drops it when empty.
      case 2:
        OffsetRgn(Region, Off.X, Off.Y);
        RedrawWindow(PP->GetHandle(), nullptr, Region, RDW_INVALIDATE | RDW_NOCHILDREN);
        DeleteObject(Region);
        return;
    }
  }
  InvalidateWindowRect(PP, OffsetRectOf(R, Off.X, Off.Y));
}

void InvalidateRectInParent(TQuickWinControl* C, TRect R) {
  if (!C->HandleAllocated()) return;
  if (!IntersectRectOf(R, R, C->GetPaintRect())) return;
  // A buffered child is drawn by its painting parent, so the request goes up in the parent's
  // coordinates; another control invalidates its own window.
  if (IsBuffered(C) && C->GetParent())
    InvalidateControlRect(C->GetParent(), C, OffsetRectOf(R, C->GetLeft(), C->GetTop()));
  else InvalidateWindowRect(C, R);
}

void ClipRectToPaintItem(TControl* C, TRect& R) {
  TWinControl* Parent = C->GetParent();
  auto* Q = QuickCanvasOf(Parent);
  if (!Q || !Q->HasPaintList()) return;
  TWinControl* PP = GetPaintingParent(C);
  if (PP == C || !PP || !CanUsePaintList(PP)) return;
  // Items are stored in the parent's coordinates, so R is moved there and back. Without an item
  // for C, R returns unchanged.
  R = OffsetRectOf(R, C->GetLeft(), C->GetTop());
  Q->GetPaintList()->ClipToItem(C, R, nullptr);
  R = OffsetRectOf(R, -C->GetLeft(), -C->GetTop());
}

// ---------------------------------------------------------------------------
// Scrolling

void ScrollChildren(TWinControl* Parent, int DX, int DY, uint32_t Flags) {
  if (DX == 0 && DY == 0) return;
  bool Moved = false;
  // Left and Top change directly: no bounds change, no alignment.
  struct TMove : TControl {
    static void Set(TControl* C, int L, int T) {
      C->*(&TMove::FLeft) = L;
      C->*(&TMove::FTop) = T;
    }
  };
  for (TControl* G : Parent->GetGraphicControls())
    if (CanScrollChild(G)) {
      TMove::Set(G, G->GetLeft() + DX, G->GetTop() + DY);
      Moved = true;
    }
  const auto& Windows = Parent->GetWinControls();
  HDWP Batch = Windows.empty() ? nullptr : BeginDeferWindowPos(int(Windows.size()));
  for (TWinControl* W : Windows) {
    if (!CanScrollChild(W)) continue;
    Moved = true;
    // Without a window or a batch, the new position is stored directly in the control.
    if (!W->HandleAllocated() || !Batch) {
      TMove::Set(W, W->GetLeft() + DX, W->GetTop() + DY);
      continue;
    }
    // A buffered child is moved without redrawing, since its painting parent draws it.
    const UINT F = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | Flags | (IsBuffered(W) ? SWP_NOREDRAW : 0);
    // The returned handle may differ from the one passed in and must be used for the next call.
    Batch = DeferWindowPos(Batch, W->GetHandle(), nullptr, W->GetLeft() + DX, W->GetTop() + DY, 0, 0, F);
  }
  if (Batch) EndDeferWindowPos(Batch);
  if (!Moved) return;
  // Anchors are recomputed from the new positions, or the next alignment would work from the
  // places before the scroll.
  for (int I = 0; I < Parent->GetControlCount(); ++I) Parent->GetControls(I)->UpdateAnchorRules();
  // The items hold the old offsets.
  if (TQuickPaintList* L = ListOf(Parent)) L->State = 0;
}

}  // namespace QuickControls

void TQuickWinControl::ScrollArea(TRect R, int DX, int DY, uint32_t Flags) {
  if (!FHandle || (DX == 0 && DY == 0) || !FVisible || !IsWindowVisible(FHandle)) return;
  TPoint Off;
  TWinControl* PP = QuickControls::GetPaintingParent(this, &Off);
  if (!PP || !PP->HandleAllocated()) return;
  const TRect Given = R;
  if (!(Flags & 4)) QuickControls::ClipRectToPaintItem(this, R);
  // The window that is scrolled is the painting parent's, so the area is moved into its
  // coordinates.
  R = OffsetRectOf(R, Off.X, Off.Y);
  const HWND W = PP->GetHandle();
  HRGN Update = nullptr;
  if ((Flags & 3) == 1) {
    Update = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(W, Update, FALSE);
    HRGN Rest = CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
    // An empty difference means no valid pixel is left to move, and the pending repaint will draw
    // the new content anyway.
    const int Kind = CombineRgn(Rest, Rest, Update, RGN_DIFF);
    DeleteObject(Rest);
    if (Kind == NULLREGION) {  // all of it is due for repaint already
      DeleteObject(Update);
      return;
    }
    // The pending part travels with the pixels: with DY = -20, a stale strip from 50 to 60 is due
    // at 30 to 40 after the scroll. The old place is validated here, and the moved part is
    // invalidated once the pixels have been scrolled.
    OffsetRgn(Update, DX, DY);
    HRGN Area = CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
    CombineRgn(Update, Update, Area, RGN_AND);
    DeleteObject(Area);
    const RECT V{R.Left, R.Top, R.Right, R.Bottom};
    ValidateRect(W, &V);
  }
  if (!(Flags & 2)) {
    const RECT Clip{R.Left, R.Top, R.Right, R.Bottom};
    if (Update) {
      HRGN Uncovered = CreateRectRgn(0, 0, 0, 0);
      // With flags 0 the scroll reports the uncovered area without invalidating it, so it can be
      // joined with the moved pending part in one request.
      ScrollWindowEx(W, DX, DY, &Clip, &Clip, Uncovered, nullptr, 0);
      CombineRgn(Uncovered, Uncovered, Update, RGN_OR);
      RedrawWindow(W, nullptr, Uncovered, RDW_INVALIDATE | RDW_NOCHILDREN);
      DeleteObject(Uncovered);
    } else {
      ScrollWindowEx(W, DX, DY, &Clip, &Clip, nullptr, nullptr, SW_INVALIDATE);
    }
  } else {
    // Takes the rectangle as given, since this call does its own clipping and shifting.
    QuickControls::InvalidateRectInParent(this, Given);
  }
  if (Update) DeleteObject(Update);
}

namespace QuickControls {

HRGN GetClipRegionOfDC(HDC DC, TPoint Origin, bool SystemRegion) {
  POINT O{Origin.X, Origin.Y};
  // Clip regions are in device units, so Origin is converted and subtracted; the result is
  // relative to it. With the window origin at (10, 0) and Origin (0, 0), O.x is -10 and the region
  // moves right by 10.
  LPtoDP(DC, &O, 1);
  HRGN R = CreateRectRgn(0, 0, 0, 0);
  int Result;
  if (SystemRegion) {
    Result = GetRandomRgn(DC, R, SYSRGN);
    POINT Screen{0, 0};
    GetDCOrgEx(DC, &Screen);
    // The system region is in screen coordinates, so the DC's own screen position comes off as
    // well.
    if (Result == 1) OffsetRgn(R, -(O.x + Screen.x), -(O.y + Screen.y));
  } else {
    Result = GetClipRgn(DC, R);
    if (Result == 1) OffsetRgn(R, -O.x, -O.y);
  }
  if (Result != 1) {
    DeleteObject(R);
    return nullptr;
  }
  return R;
}

RGNDATA* GetRegionRects(HRGN Region) {
  if (!Region) return nullptr;
  // The first call asks for the size, the second fills the block. Since it is allocated as
  // uint8_t[], it must be deleted through that type.
  const DWORD Size = GetRegionData(Region, 0, nullptr);
  if (Size == 0) return nullptr;
  auto* Block = new uint8_t[Size];
  if (GetRegionData(Region, Size, reinterpret_cast<RGNDATA*>(Block)) != Size) {
    delete[] Block;
    return nullptr;
  }
  return reinterpret_cast<RGNDATA*>(Block);
}

}  // namespace QuickControls

// ---------------------------------------------------------------------------
// The windowless paint message

void TQuickGraphicControl::PaintMessage(HDC DC, TDIB* Target) {
  if (!DC || (FComponentState & csDestroying)) return;
  auto* Q = dynamic_cast<TQuickControlCanvasEx*>(FCanvas);
  if (!Q) return;
  if (!(FQuickOptions & qoNoFlicker)) {
    Q->FreeHandle();
    Q->SetHandle(DC);
    Paint();
    Q->SetHandle(nullptr);
    return;
  }
  TRect R;
  TDIB* S;
  if (Target) {
    R = {0, 0, FWidth, FHeight};
    S = Target;
  } else {
    // The buffer covers just the part of the control that the DC would show.
    if (!IntersectRectOf(R, ClipBoxOf(DC), Rect(0, 0, FWidth, FHeight))) return;
    S = BeginSurface(R.Width(), R.Height(), false);
    SurfaceMoveOrigin(*S, -S->OriginX, -S->OriginY, 1);
    ResetClip(*S);
    SelectClipRgn(S->GetDC(), nullptr);
    SetWindowOrgEx(S->GetDC(), 0, 0, nullptr);
  }
  HDC SDC = S->GetDC();
  if (!SDC) {
    if (!Target) EndSurface(S);
    return;
  }
  POINT Org;
  GetWindowOrgEx(SDC, &Org);
  // The parent first draws its background into the buffer, shifted to its own coordinates: for a
  // control at (30, 20) with R.Left 5, the parent's x = 35 falls on pixel 0. With a Target this is
  // skipped.
  if ((FQuickOptions & qoTransparent) && !Target && FParent) {
    SetWindowOrgEx(SDC, Org.x + R.Left + FLeft, Org.y + R.Top + FTop, nullptr);
    TPaintWindowAccess::Call(FParent, SDC);
  }
  SetWindowOrgEx(SDC, Org.x + R.Left, Org.y + R.Top, nullptr);
  SurfaceMoveOrigin(*S, -R.Left, -R.Top, 1);
  const TRect SavedClip = SurfaceGetClip(*S);
  if (SurfaceIntersectClip(*S, R, 1)) {
    TCanvasBinding Bind(Q, S, SDC);
    // For a window's DC the system region is taken, which leaves out covered parts; a DIB's
    // context has just its selected clip region.
    HRGN Clip = (FQuickOptions & qoClipRects) ? QuickControls::GetClipRegionOfDC(DC, {0, 0}, !Target) : nullptr;
    RGNDATA* D = Clip ? QuickControls::GetRegionRects(Clip) : nullptr;
    if (D) {
      const RECT* Rects = reinterpret_cast<const RECT*>(D->Buffer);
      for (DWORD K = 0; K < D->rdh.nCount; ++K) {
        SurfaceSetClip(*S, SavedClip, 1);
        if (SurfaceIntersectClip(*S, IntersectOf({Rects[K].left, Rects[K].top, Rects[K].right, Rects[K].bottom}, R), 1))
          Paint();
      }
      delete[] reinterpret_cast<uint8_t*>(D);
    } else {
      Paint();
    }
    if (Clip) DeleteObject(Clip);
  }
  SurfaceSetClip(*S, SavedClip, 1);
  // With a Target, R starts at (0, 0), so the shifts above were by zero and the restored clip is
  // all there is to undo.
  if (Target) return;
  SetWindowOrgEx(SDC, Org.x, Org.y, nullptr);
  SurfaceMoveOrigin(*S, R.Left, R.Top, 1);
  BlitDIBToDC(S, DC, R.Left, R.Top, {0, 0, R.Width(), R.Height()});
  EndSurface(S);
}
