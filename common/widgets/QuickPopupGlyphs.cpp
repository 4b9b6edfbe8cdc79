// The popup menu's gutter and arrow glyphs, drawn as shapes of our own.
#include "DIBBlits.h"
#include "DIBShapes.h"
#include "QuickFrames.h"
#include "QuickPopupRules.h"

#include <algorithm>
#include <cmath>

void DrawMenuGlyph(TDIBSurface& D, int Glyph, const TRect& R, float S, uint32_t Colour, int Opacity) {
  const float Cx = (R.Left + R.Right) / 2.0f, Cy = (R.Top + R.Bottom) / 2.0f;
  const float Op = std::clamp(Opacity, 0, 256) / 256.0f;
  const uint32_t C = Colour | 0xFF000000u;
  switch (Glyph) {
    case 0:  // submenu arrow; the arrow takes a control colour with the opacity on top
      DrawArrowGlyph(D, Cx, Cy, 7 * S, 1.0f, 0.0f, 0.0f,
                     SwapRedBlue(C & 0x00FFFFFFu) | (uint32_t(std::clamp(Opacity, 0, 255)) << 24), 2);
      break;
    case 1:  // check mark
      DrawLineAA(D, Cx - 4 * S, Cy, Cx - 1.5f * S, Cy + 3 * S, 1.6f * S, C, 0, Op);
      DrawLineAA(D, Cx - 1.5f * S, Cy + 3 * S, Cx + 4 * S, Cy - 3.5f * S, 1.6f * S, C, 0, Op);
      break;
    case 2: {  // empty box
      const int H = int(std::lrint(4.5f * S));
      DrawRoundFrame(D, TRect{int(Cx) - H, int(Cy) - H, int(Cx) + H, int(Cy) + H}, 0, std::max(1, int(S)), C,
                     std::clamp(Opacity, 0, 256));
      break;
    }
    case 3:  // drag handle: three bars
      for (int K = -1; K <= 1; ++K) DrawLineAA(D, Cx - 4 * S, Cy + K * 3 * S, Cx + 4 * S, Cy + K * 3 * S, S, C, 0, Op);
      break;
    case 9:  // radio ring
      FillRingAA(D, Cx, Cy, 3.5f * S, 4.5f * S, C, Op);
      break;
    case 11:  // radio dot
      FillRingAA(D, Cx, Cy, 0, 2.2f * S, C, Op);
      break;
    default:  // the others: a small square
      if (Glyph < 0) break;
      FillSurfaceRect(D, TRect{int(Cx - 2 * S), int(Cy - 2 * S), int(Cx + 2 * S), int(Cy + 2 * S)}, C,
                      std::clamp(Opacity, 0, 256));
      break;
  }
}
