/*
 * Shows a wheel's value as a row of bitmap digits. Paint fits as many cells as the width allows,
 * asks DigitGlyphs for one strip index per cell and draws those glyphs on the canvas surface. The
 * digit list is not owned: free notification clears the pointer when the list goes.
 */
#include "DigiWheel.h"

#include <algorithm>

#include "QuickControls.h"

namespace {
constexpr int kMinus = 10, kBlank = 11;
}

TDigiWheel::TDigiWheel(TComponent* AOwner) : TCustomWheel(AOwner) {
  // The size is the form's; the wheel does not size itself to a knob.
  SetOptions(0);
  // Only the digits are drawn: the panel shows between them.
  SetTransparent(true);
}

void TDigiWheel::SetDigits(TDIBmpList* Value) {
  if (FDigits == Value) return;
  if (FDigits) FDigits->RemoveFreeNotification(this);
  FDigits = Value;
  if (FDigits) FDigits->FreeNotification(this);
  RefreshWheel();
}

void TDigiWheel::SetNullValue(int32_t Value) {
  if (FNullValue == Value) return;
  FNullValue = Value;
  RefreshWheel();
}

void TDigiWheel::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomWheel::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDigits) FDigits = nullptr;
}

// Fills the cells from the right: -5 in three cells gives 11, 10, 5. The minus needs a cell left
// over, so -123 in three cells gives 1, 2, 3.
std::vector<int> TDigiWheel::DigitGlyphs(int32_t Value, int32_t NullValue, int Cells) {
  std::vector<int> G(size_t(std::max(Cells, 0)), kBlank);
  if (Value == NullValue || G.empty()) return G;
  // Widened first, because negating INT32_MIN would overflow 32 bits.
  int64_t V = Value < 0 ? -int64_t(Value) : int64_t(Value);
  int I = Cells - 1;
  // Runs at least once, so zero shows a 0.
  do {
    G[size_t(I--)] = int(V % 10);
    V /= 10;
  } while (V > 0 && I >= 0);
  if (Value < 0 && I >= 0) G[size_t(I)] = kMinus;
  return G;
}

void TDigiWheel::Paint() {
  auto* Canvas = QuickControls::QuickCanvasOf(this);
  TDIB* Surface = Canvas ? Canvas->GetDIB() : nullptr;
  TDIBmp* Strip = FDigits ? FDigits->GetGlyph() : nullptr;
  if (!Surface || !Strip || Strip->GetEmpty()) return;
  const int32_t W = FDigits->GetDefaultWidth(), H = FDigits->GetDefaultHeight();
  if (W <= 0 || H <= 0) return;
  const int Cells = std::max(1, (GetWidth() - 2) / W);
  const int X0 = GetWidth() - 2 - Cells * W, Y0 = (GetHeight() - H) / 2;
  const std::vector<int> G = DigitGlyphs(GetValue(), FNullValue, Cells);
  for (size_t I = 0; I < G.size(); ++I)
    DrawDIBmpToSurface(Strip, Surface, X0 + int(I) * W, Y0, Strip->GetImageRect(G[I]));
}
