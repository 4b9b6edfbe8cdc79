// The memo layout's engine in the control: the quick font's own layout.
#pragma once
#include "MemoLayout.h"
#include "QuickFont.h"

class TQuickFontLayoutEngine : public ITextLayoutEngine {
public:
  explicit TQuickFontLayoutEngine(TQuickFont* Font) : FFont(Font) {}
  void LayoutCharPositions(const String& Text, TQFCharPos* CharPos, double (&Rect)[4], uint32_t Flags) override {
    if (FFont) FFont->LayoutCharPositions(Text, CharPos, Rect, Flags);
  }

private:
  TQuickFont* FFont;
};
