#pragma once
// The toolkit's label: one line of text in its own colour, with the toolkit's
// default font and a string format of its own. So far: the window title.
#include "Element.h"
#include "StringFormat.h"

class TextElement : public Element {
 public:
  ~TextElement() override { Destroy(); }
  // colour 0 is the default, black at alpha 210.
  TextElement* CreateText(HWND window, float x, float y, float width, float height, const Text& text,
                          ARGB colour = 0, bool visible = true);
  ARGB TextColour() const { return FColour; }
  void SetTextColour(ARGB colour);
  const StringFormatWrapper& Format() const { return FFormat; }
  void PaintText();

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void TextChanged() override { PaintText(); }

 private:
  ARGB FColour = 0;
  StringFormatWrapper FFormat;
};
