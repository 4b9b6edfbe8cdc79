// The adapter's number wheel: a wheel that shows its value with digit glyphs of
// a strip (0..9, minus, blank), right-aligned; the null value shows blank.
#pragma once

#include <vector>

#include "BmpLists.h"
#include "CommonQuickControls.h"

class TDigiWheel : public TCustomWheel {
public:
  explicit TDigiWheel(TComponent* AOwner);

  TDIBmpList* GetDigits() const { return FDigits; }
  void SetDigits(TDIBmpList* Value);
  int32_t GetNullValue() const { return FNullValue; }
  void SetNullValue(int32_t Value);

  // The strip's glyphs that show Value in Cells cells, left to right: 10 is the
  // minus, 11 a blank cell. A value too wide for the cells keeps its last digits.
  static std::vector<int> DigitGlyphs(int32_t Value, int32_t NullValue, int Cells);

  void Paint() override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TDIBmpList* FDigits = nullptr;
  int32_t FNullValue = -100;
};
