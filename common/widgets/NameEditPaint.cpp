// The name editor's chooser items, drawn into the menu window's surface.
#include <algorithm>
#include <cmath>

#include "DIBBlits.h"
#include "DIBShapes.h"
#include "NameEditRules.h"
#include "QuickFont.h"
#include "QuickFrames.h"

namespace {
// Masking drops whatever stands above the three colour bytes before the top byte is set to FF.
uint32_t Opaque(TColorRef C) { return SwapRedBlue(C & 0xFFFFFFu) | 0xFF000000u; }
}  // namespace

// Tag carries both the kind and the colour: a negative one draws the plus with -Tag, and 0 takes
// the swatch path as black. R is filled with Frame first, so the strips that the later fills leave
// out show as gaps.
void PaintColorItem(TDIBSurface& D, const TRect& R, intptr_t Tag, bool Selected, TColorRef Frame, int Cell) {
  FillSurfaceRect(D, R, Opaque(Frame), 256);
  if (Tag < 0) {
    // More colors: a plus sign on the colour it starts from.
    const TColorRef Face = Selected ? TColorRef(-Tag) : Frame;
    const TColorRef Sign = Selected ? Frame : TColorRef(-Tag);
    const TRect Box{R.Left, R.Top, R.Right, R.Bottom - 2};
    FillSurfaceRect(D, Box, Opaque(Face), 256);
    // With R 18 wide, Cx is 9 and Arm 4: a bar from 5 to 13, two pixels thick.
    const int Cx = (Box.Left + Box.Right) / 2, Cy = (Box.Top + Box.Bottom) / 2, Arm = Box.Width() / 4;
    FillSurfaceRect(D, TRect{Cx - Arm, Cy - 1, Cx + Arm, Cy + 1}, Opaque(Sign), 256);
    FillSurfaceRect(D, TRect{Cx - 1, Cy - Arm, Cx + 1, Cy + Arm}, Opaque(Sign), 256);
    return;
  }
  TRect Swatch = R;
  if (Swatch.Width() != Cell) {
    Swatch.Right -= 2;
    Swatch.Top += 2;
  }
  FillSurfaceRect(D, Swatch, Opaque(TColorRef(Tag)), 256);
  if (!Selected) return;
  const float Half = std::min(Swatch.Width(), Swatch.Height()) / 2.0f;
  // On a 14 pixel swatch Half is 7, 0.8 of it rounds to 6, and the ring runs from about 5.12 to
  // 6.45.
  const float Outer = float(std::lrint(0.8f * Half)) + 0.45f;
  FillRingAA(D, (Swatch.Left + Swatch.Right) / 2.0f, (Swatch.Top + Swatch.Bottom) / 2.0f, Outer - 1.3333f, Outer,
             0xFF000000u, 2.0f / 3);
}

void PaintIconPlaceholder(TDIBSurface& D, const TRect& R, int32_t Id, TQuickFont* TextFont, uint32_t Colour,
                          float Scale) {
  const int Side = std::min(R.Width(), R.Height()) * 3 / 4;
  const int X = (R.Left + R.Right - Side) / 2, Y = (R.Top + R.Bottom - Side) / 2;
  DrawRoundFrame(D, TRect{X, Y, X + Side, Y + Side}, Side / 5, std::max(1, int(std::lrint(Scale))), Colour, 248);
  if (!TextFont) return;
  double Box[4] = {double(R.Left), double(R.Top), double(R.Right), double(R.Bottom)};
  // The number is centred in all of R, not in the square.
  DrawQuickText(D, TextFont, std::to_wstring(Id), Box, 0x18 | 2 | 0x8000, Colour, 248);
}
