#pragma once
// The controls of Lochset's window that the toolkit does not offer (yet): a
// push button, a one-line edit field, a progress bar and a picture made from
// bytes. Each is a plain toolkit element and is driven on the window's thread.
#include "Element.h"
#include "StringFormat.h"

// The toolkit's default face at a pixel size of the control's own; the caller
// deletes it.
GpFont* ControlFont(float pixels);

// A control that draws one line of its own text in a font of its own size.
class TTextControl : public Element {
 public:
  ~TTextControl() override;

 protected:
  // alignment 0 near, 1 centre.
  void PrepareText(float fontSize, int alignment);
  void DrawLine(GpGraphics* g, const Text& text, ARGB colour, float inset) const;
  void TextChanged() override { Repaint(); }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  StringFormatWrapper FFormat;

 private:
  GpFont* FFont = nullptr;
};

class TPushButton : public TTextControl {
 public:
  ~TPushButton() override { Destroy(); }
  TPushButton* CreateButton(HWND window, float x, float y, float width, float height, const Text& text,
                            float fontSize);

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
  bool FHot = false, FDown = false;
};

class TProgressBar : public Element {
 public:
  ~TProgressBar() override { Destroy(); }
  // Colours: frame, filled part, the filled part's upper edge, track.
  TProgressBar* CreateProgress(HWND window, float x, float y, float width, float height, int position, int minimum,
                               int maximum, ARGB frame, ARGB fill, ARGB edge, ARGB track);
  int Position() const { return FPosition; }
  void SetPosition(int position);

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
  int FPosition = 0, FMinimum = 0, FMaximum = 100;
  ARGB FColours[4]{};
};

class TPictureBox : public Element {
 public:
  ~TPictureBox() override;
  TPictureBox* CreatePicture(HWND window, float x, float y, float width, float height, bool visible = true);
  // Bytes of a picture file (PNG, JPEG, BMP, GIF); bytes that are no picture
  // leave the box empty.
  void SetPicture(ByteView bytes);
  bool HasPicture() const { return FImage != nullptr; }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
  void Release();
  GpImage* FImage = nullptr;
};
