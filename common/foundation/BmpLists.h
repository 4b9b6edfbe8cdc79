// The design-time holder of one image strip: its glyph and the size of one image.
#pragma once
#include "DIBmp.h"

class TDIBmpList : public TComponent {
public:
  explicit TDIBmpList(TComponent* AOwner);
  ~TDIBmpList() override;
  TDIBmp* GetGlyph() const { return FGlyph; }
  // Assigns (copies) the strip.
  void SetGlyph(const TDIBmp* Value) { FGlyph->Assign(Value); }
  int32_t GetDefaultWidth() const { return FDefaultWidth; }
  int32_t GetDefaultHeight() const { return FDefaultHeight; }
  void SetDefaultWidth(int32_t V) { FDefaultWidth = V; }
  void SetDefaultHeight(int32_t V) { FDefaultHeight = V; }

private:
  // Follows the glyph's image size; an emptied glyph leaves the sizes.
  void GlyphChanged(TObject* Sender);
  TDIBmp* FGlyph;
  int32_t FDefaultWidth = 0, FDefaultHeight = 0;
};
