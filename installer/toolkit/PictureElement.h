#pragma once
// The toolkit's image element: a picture given as bytes (any format GDI+
// decodes, animated GIF included) or as an icon, in one of four draw modes
// (DrawMode), over an optional fill and under an optional frame. A
// multi-frame picture plays with a window timer, each frame for its own
// delay. A new picture may cross-fade in from the old one.
#include <vector>

#include "DrawGeometry.h"
#include "Element.h"
#include "ToolkitSystem.h"

struct PictureOptions {
  bool animate = false;       // plays a multi-frame picture; off shows its first frame
  ARGB fill = 0;              // 0 no fill
  bool fixZeroDelays = false;  // a frame delay of 0 counts as 10 hundredths
  int drawMode = dmStretch;
  // The nine-grid margins of dmNineGrid, held as a rectangle: left and top are
  // the left and top margins, right - left and bottom - top the right and
  // bottom ones. An empty rectangle draws the picture as dmNatural.
  RECT margins{};
  int border = 0;             // a DrawFrame style drawn over the picture, 0 none
  bool visible = true;
};

class PictureElement : public Element {
 public:
  ~PictureElement() override;
  PictureElement* CreatePicture(HWND window, int x, int y, int width, int height, const ByteSet& bytes,
                                const PictureOptions& options = {});
  PictureElement* CreatePicture(Element* parent, int x, int y, int width, int height, const ByteSet& bytes,
                                const PictureOptions& options = {});
  // The icon as a still picture; animate, fixZeroDelays and margins are not
  // read.
  PictureElement* CreateIconPicture(HWND window, int x, int y, int width, int height, HICON icon,
                                    const PictureOptions& options = {});

  bool Animate() const { return FAnimate; }
  void SetAnimate(bool animate);
  const ByteSet& Picture() const { return FBytes; }
  // A new picture; with an effect other than -1 and redraw it cross-fades in
  // over frames x interval ms. Without redraw nothing is repainted, and with
  // an effect the animation waits for the next change without one.
  void SetPicture(const ByteSet& bytes, int effect = -1, int frames = 5, int interval = 60, bool redraw = true);
  ARGB FillColour() const { return FFill; }
  void SetFillColour(ARGB colour);

  GpImage* Image() const { return FPicture.image; }
  int FrameCount() const { return FFrameCount; }
  // 1-based number of the frame drawn next; 0 without image.
  int CurrentFrame() const { return FCurrentFrame; }
  // Hundredths of a second per frame.
  const std::vector<int>& FrameDelays() const { return FDelays; }
  int DrawModeOf() const { return FDrawMode; }
  void PaintPicture();

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Load(const ByteSet& bytes, const PictureOptions& options);
  void Take(StreamImage picture);
  void ReadDelays();
  void ReleaseImage();
  void StopTimer();
  PictureElement* CreateIn(HWND window, Element* parent, int x, int y, int width, int height, bool visible);

  ByteSet FBytes;
  StreamImage FPicture;
  bool FAnimate = false;
  int FBorder = 0;
  int FCurrentFrame = 0;
  int FFrameCount = 0;
  ARGB FFill = 0;
  std::vector<int> FDelays;
  int FDrawMode = dmStretch;
  bool FFixZeroDelays = false;
  RECT FMargins{};
  int FEffect = -1;
};

// The icon's picture as a 32-bit ARGB bitmap, its alpha kept; null for no icon.
GpBitmap* IconToImage(HICON icon);
// Frames in the time dimension, 0 when GDI+ cannot tell.
int GetFrameCount(GpImage* image);
bool SelectFrame(GpImage* image, int index);
// The frame delays (hundredths) stored in the picture, empty when it has none
// or they are not readable.
std::vector<int> ReadFrameDelays(GpImage* image);
