#pragma once
// The toolkit's image element. So far it shows an icon (the caption's window
// icon), stretched over the element or at its natural size.
#include "Element.h"

class PictureElement : public Element {
 public:
  ~PictureElement() override { Destroy(); }
  // drawMode 0 natural size at the top-left, 1 stretched; fill 0 is none.
  PictureElement* CreateIconPicture(HWND window, int x, int y, int width, int height, HICON icon,
                                    ARGB fill = 0, int drawMode = 1, bool visible = true);
  GpImage* Image() const { return FImage; }
  ARGB FillColour() const { return FFill; }
  void SetFillColour(ARGB colour);
  void PaintPicture();

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ReleaseImage();
  GpImage* FImage = nullptr;
  ARGB FFill = 0;
  int FDrawMode = 1;
};
