#include "PictureElement.h"

#include <algorithm>
#include <cstring>

#include "SkinWindow.h"
#include "ToolkitDrawing.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {
// The GDI+ frame dimension "time".
constexpr GUID kFrameDimensionTime = {0x6AEDBD6D, 0x3FB5, 0x418A, {0x83, 0xA6, 0x7F, 0x45, 0x22, 0x9D, 0xC8, 0x72}};
constexpr PROPID kFrameDelayTag = 0x5100;
constexpr int kDefaultDelay = 10;  // hundredths
}  // namespace

int GetFrameCount(GpImage* image) {
  UINT count = 0;
  if (!image || GdipImageGetFrameCount(image, &kFrameDimensionTime, &count) != Ok) return 0;
  return static_cast<int>(std::min<UINT>(count, 0x7FFFFFFF));
}

bool SelectFrame(GpImage* image, int index) {
  return image && GdipImageSelectActiveFrame(image, &kFrameDimensionTime, static_cast<UINT>(index)) == Ok;
}

std::vector<int> ReadFrameDelays(GpImage* image) {
  std::vector<int> delays;
  UINT size = 0;
  if (!image || GdipGetPropertyItemSize(image, kFrameDelayTag, &size) != Ok || size < sizeof(PropertyItem))
    return delays;
  // The item comes from the picture's bytes: its value is read only within
  // the block that GDI+ filled.
  std::vector<uint8_t> block(size);
  auto* item = reinterpret_cast<PropertyItem*>(block.data());
  if (GdipGetPropertyItem(image, kFrameDelayTag, size, item) != Ok) return delays;
  if ((item->type != PropertyTagTypeLong && item->type != PropertyTagTypeSLONG) || item->length < 1 || !item->value)
    return delays;
  const auto* begin = block.data(), *end = block.data() + block.size();
  const auto* value = static_cast<const uint8_t*>(item->value);
  if (value < begin || value > end || item->length > static_cast<ULONG>(end - value)) return delays;
  delays.resize(item->length / 4);
  for (size_t i = 0; i < delays.size(); ++i) {
    int32_t v;
    std::memcpy(&v, value + i * 4, 4);
    delays[i] = v;
  }
  return delays;
}

GpBitmap* IconToImage(HICON icon) {
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return nullptr;
  GpBitmap* made = nullptr;
  std::vector<uint32_t> pixels;
  BITMAP bm{};
  if (info.hbmColor && GetObjectW(info.hbmColor, sizeof bm, &bm) == sizeof bm && bm.bmBitsPixel == 32 &&
      bm.bmWidth > 0 && bm.bmHeight > 0 && bm.bmWidth <= 1024 && bm.bmHeight <= 1024) {
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    pixels.resize(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
    HDC dc = GetDC(nullptr);
    const int rows = GetDIBits(dc, info.hbmColor, 0, bm.bmHeight, pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    // Only a bitmap that uses its alpha is taken as it is; any other has its
    // transparency in the mask, which GDI+ reads from the icon itself.
    const bool hasAlpha = rows == bm.bmHeight && std::any_of(pixels.begin(), pixels.end(),
                                                             [](uint32_t p) { return (p >> 24) != 0; });
    if (hasAlpha && GdipCreateBitmapFromScan0(bm.bmWidth, bm.bmHeight, bm.bmWidth * 4, PixelFormat32bppARGB,
                                              reinterpret_cast<BYTE*>(pixels.data()), &made) != Ok)
      made = nullptr;
  }
  if (!made && GdipCreateBitmapFromHICON(icon, &made) != Ok) made = nullptr;
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (!made) return nullptr;

  // A copy of its own: the first bitmap may still point at the pixels above.
  UINT w = 0, h = 0;
  GdipGetImageWidth(made, &w);
  GdipGetImageHeight(made, &h);
  GpBitmap* copy = nullptr;
  GpGraphics* g = nullptr;
  if (w && h && GdipCreateBitmapFromScan0(w, h, 0, PixelFormat32bppARGB, nullptr, &copy) == Ok &&
      GdipGetImageGraphicsContext(copy, &g) == Ok) {
    GdipSetInterpolationMode(g, InterpolationModeHighQualityBilinear);
    GdipDrawImageI(g, made, 0, 0);
    GdipDeleteGraphics(g);
  }
  GdipDisposeImage(made);
  return copy;
}

PictureElement::~PictureElement() {
  Destroy();
  ReleaseImage();
}

void PictureElement::ReleaseImage() { ReleaseStreamImage(FPicture); }

void PictureElement::StopTimer() {
  if (Window()) KillTimer(Window(), reinterpret_cast<UINT_PTR>(this));
}

void PictureElement::Take(StreamImage picture) {
  ReleaseImage();
  FPicture = picture;
  FFrameCount = GetFrameCount(FPicture.image);
  if (FPicture.image && FFrameCount == 0) FFrameCount = 1;
  FCurrentFrame = FFrameCount > 0 ? 1 : 0;
}

void PictureElement::ReadDelays() {
  // Only a multi-frame picture has delays worth reading.
  FDelays = FFrameCount > 1 ? ReadFrameDelays(FPicture.image) : std::vector<int>{};
  if (FDelays.empty() && FPicture.image) FDelays = {kDefaultDelay};
  if (FFixZeroDelays) std::replace(FDelays.begin(), FDelays.end(), 0, kDefaultDelay);
}

PictureElement* PictureElement::CreateIn(HWND window, Element* parent, int x, int y, int width, int height,
                                         bool visible) {
  ElementOptions o;
  o.id = 4;
  o.visible = visible;
  o.focusable = true;
  const ElementRect r = RectOf(x, y, width, height);
  return (parent ? Element::Create(parent, r, o) : Element::Create(window, r, o)) ? this : nullptr;
}

void PictureElement::Load(const ByteSet& bytes, const PictureOptions& options) {
  FBytes = bytes;
  Take(LoadStreamImage(FBytes));
  FAnimate = options.animate;
  FBorder = options.border;
  FDrawMode = options.drawMode;
  FFill = options.fill;
  FFixZeroDelays = options.fixZeroDelays;
  FMargins = options.margins;
  FEffect = -1;
  ReadDelays();
}

PictureElement* PictureElement::CreatePicture(HWND window, int x, int y, int width, int height, const ByteSet& bytes,
                                              const PictureOptions& options) {
  if (IsCreated()) return this;
  Load(bytes, options);
  return CreateIn(window, nullptr, x, y, width, height, options.visible);
}

PictureElement* PictureElement::CreatePicture(Element* parent, int x, int y, int width, int height,
                                              const ByteSet& bytes, const PictureOptions& options) {
  if (IsCreated()) return this;
  Load(bytes, options);
  return CreateIn(nullptr, parent, x, y, width, height, options.visible);
}

PictureElement* PictureElement::CreateIconPicture(HWND window, int x, int y, int width, int height, HICON icon,
                                                  const PictureOptions& options) {
  if (IsCreated()) return this;
  FBytes.clear();
  ReleaseImage();
  FPicture.image = IconToImage(icon);
  FFrameCount = FPicture.image ? 1 : 0;
  FCurrentFrame = FFrameCount;
  FAnimate = false;
  FBorder = options.border;
  FDrawMode = options.drawMode;
  FFill = options.fill;
  FFixZeroDelays = false;
  FMargins = {};
  FEffect = -1;
  FDelays = {kDefaultDelay};
  return CreateIn(window, nullptr, x, y, width, height, options.visible);
}

void PictureElement::SetAnimate(bool animate) {
  FCurrentFrame = FFrameCount > 0 ? 1 : 0;
  FAnimate = animate;
  Repaint();
}

void PictureElement::SetPicture(const ByteSet& bytes, int effect, int frames, int interval, bool redraw) {
  FEffect = effect;
  SetStyle(effect);
  FBytes = bytes;
  Take(LoadStreamImage(FBytes));
  ReadDelays();
  if (!redraw) return;
  if (effect != -1) SetTransitionFrames(frames, interval);
  Repaint();
}

void PictureElement::SetFillColour(ARGB colour) {
  FFill = colour;
  Repaint();
}

static void FillCanvas(GpGraphics* g, const ElementRect& r, ARGB colour) {
  GpSolidFill* brush = CreateArgbBrush(colour);
  if (brush) GdipFillRectangle(g, brush, r.x, r.y, r.width, r.height);
  if (brush) GdipDeleteBrush(brush);
}

void PictureElement::PaintPicture() {
  if (!IsCreated()) return;
  if (Disabled()) {
    // A disabled picture keeps its last look.
    ++FCurrentFrame;
    return;
  }
  if ((FCurrentFrame != 0 && FCurrentFrame > FFrameCount) || !FAnimate) FCurrentFrame = 1;
  const int shown = FCurrentFrame;
  GpGraphics* g = BeginTransition();
  const ElementRect r = Rect();
  const ElementRect canvas{0, 0, r.width, r.height};
  if (g && FFill) FillCanvas(g, canvas, FFill);
  GpImage* image = FPicture.image;
  if (g && image) {
    if (FFrameCount > 1) SelectFrame(image, shown - 1);  // a failed selection draws the frame last made active
    const float iw = static_cast<float>(GetImageWidth(image)), ih = static_cast<float>(GetImageHeight(image));
    const bool nineGrid = FDrawMode == dmNineGrid && !IsRectEmpty(&FMargins);
    const int mode = FDrawMode == dmNineGrid && !nineGrid ? dmNatural : FDrawMode;
    if (const auto place = PicturePlacement(mode, canvas.width, canvas.height, iw, ih)) {
      if (nineGrid)
        DrawNineGrid(g, image, *place, FMargins.left, FMargins.top, FMargins.right - FMargins.left,
                     FMargins.bottom - FMargins.top);
      else
        GdipDrawImageRect(g, image, place->x, place->y, place->width, place->height);
    }
  }
  if (g && FBorder) DrawFrame(g, canvas, FBorder);
  // The element the mouse last went down on carries a faint mark.
  if (g && Skin()->PressedElement() == this) DrawFrame(g, canvas, 4);
  StartTransition();

  if (FFrameCount > 1) {
    StopTimer();
    FCurrentFrame = FCurrentFrame + 1 > FFrameCount || !FAnimate ? 1 : FCurrentFrame + 1;
    // The frame just drawn stays for its own delay; one missing from the
    // list counts as 10 hundredths.
    const size_t at = static_cast<size_t>(shown - 1);
    const int delay = at < FDelays.size() ? std::max(FDelays[at], 0) : kDefaultDelay;
    SetTimer(Window(), reinterpret_cast<UINT_PTR>(this), static_cast<UINT>(delay) * 10, nullptr);
  } else {
    // A still picture needs no timer, even where an animated one ran before.
    StopTimer();
    ++FCurrentFrame;
  }
}

LRESULT PictureElement::HandleMessage(UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_PAINT:
    case emShown: PaintPicture(); break;
    case WM_DESTROY:
      StopTimer();
      FCurrentFrame = FFrameCount = 0;
      FAnimate = false;
      ReleaseImage();
      FDelays.clear();
      FBytes.clear();
      break;
    case WM_TIMER:
      if (FEffect != -1) break;  // a change cross-fades first
      if (FAnimate && FFrameCount >= 1) PaintPicture();
      else StopTimer();
      break;
    case emTransitionEnd:
      SetTransitionFrames(0);
      FEffect = -1;
      break;
    default: break;
  }
  return -1;
}
