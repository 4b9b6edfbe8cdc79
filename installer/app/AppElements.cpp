/*
 * Draws a push button, a progress bar and a picture box with GDI+ on top of the toolkit's Element.
 * Each Create method stores what painting needs before it creates the element, and returns the
 * object itself or null on failure. Messages and setters change a few state fields and then
 * repaint; each Paint redraws the whole control between BeginTransition and StartTransition, and
 * gives up when no graphics object is returned.
 */
#include "AppElements.h"

#include <algorithm>

#include "ToolkitSetup.h"
#include "ToolkitSystem.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

void FillRect(GpGraphics* g, ARGB colour, float x, float y, float w, float h) {
  GpSolidFill* brush = nullptr;
  // The size test comes before the brush is created, so an empty rectangle returns with nothing to
  // delete. The progress bar relies on this at its minimum, where the filled width is 0.
  if (w <= 0 || h <= 0 || GdipCreateSolidFill(colour, &brush) != Ok) return;
  GdipFillRectangle(g, brush, x, y, w, h);
  GdipDeleteBrush(brush);
}

void FrameRect(GpGraphics* g, ARGB colour, float x, float y, float w, float h) {
  GpPen* pen = nullptr;
  if (GdipCreatePen1(colour, 1.0f, UnitPixel, &pen) != Ok) return;
  // A one-pixel outline also covers its right and bottom coordinate, hence the minus one: a width
  // of 100 draws columns 0 to 99.
  GdipDrawRectangle(g, pen, x, y, w - 1, h - 1);
  GdipDeletePen(pen);
}

// A disabled control keeps the mouse: it takes no press, so it is never clicked.
LRESULT MouseDownAnswer(const Element& e) { return e.Disabled() ? 0 : -1; }

}  // namespace

GpFont* ControlFont(float pixels) {
  const Text family = DefaultFont ? FontFamilyName(DefaultFont) : Text(L"Microsoft YaHei");
  return CreateFont(family, pixels, FontStyleRegular, UnitPixel);
}

// Text controls: one line, no prefix letters, vertically centred.

TTextControl::~TTextControl() {
  // Destroy is called here, while the object is still a TTextControl, so that messages it causes
  // still reach this class's HandleMessage. The font goes afterwards, when nothing can draw with
  // it.
  Destroy();
  if (FFont) GdipDeleteFont(FFont);
}

void TTextControl::PrepareText(float fontSize, int alignment) {
  // The font is made once and keeps its first size; a later call with another size changes only
  // the format.
  if (!FFont) FFont = ControlFont(fontSize);
  FFormat.Create(StringFormatFlagsNoWrap, LANG_NEUTRAL);
  FFormat.SetHotkeyPrefix(HotkeyPrefixNone);
  FFormat.SetAlignment(alignment);
  GdipSetStringFormatLineAlign(FFormat.Handle(), StringAlignmentCenter);
}

void TTextControl::DrawLine(GpGraphics* g, const Text& text, ARGB colour, float inset) const {
  GpSolidFill* brush = nullptr;
  if (text.empty() || !FFont || GdipCreateSolidFill(colour, &brush) != Ok) return;
  const ElementRect r = Rect();
  // The inset is taken off both sides: 4 on a control 100 wide leaves 92 for the text.
  const RectF layout(inset, 0, r.width - 2 * inset, r.height);
  GdipDrawString(g, text.c_str(), INT(text.size()), FFont, &layout, FFormat.Handle(), brush);
  GdipDeleteBrush(brush);
}

LRESULT TTextControl::HandleMessage(UINT message, WPARAM, LPARAM) {
  switch (message) {
    case emMouseDown: return MouseDownAnswer(*this);
    case emCanFocus: return 1;
    case WM_DESTROY: FFormat.Delete(); break;
    default: break;
  }
  return -1;
}

// Push button.

TPushButton* TPushButton::CreateButton(HWND window, float x, float y, float width, float height, const Text& text,
                                       float fontSize) {
  // Font and format are set up before the element exists, so a paint during creation already finds
  // them.
  PrepareText(fontSize, 1);
  ElementOptions options;
  options.systemCursor = 32649;  // the hand
  if (!Element::Create(window, {x, y, width, height}, options)) return nullptr;
  SetText(text, true);
  return this;
}

void TPushButton::Paint() {
  GpGraphics* g = BeginTransition();
  if (!g) return;
  const ElementRect r = Rect();
  // Pressed wins over hovered, since the mouse is normally over the button while it is held down.
  const ARGB face = FDown ? 0xFF2F6F95 : FHot ? 0xFF4A9CC9 : 0xFF3A86B4;
  FillRect(g, face, 0, 0, r.width, r.height);
  FrameRect(g, 0xFFFFFFFF, 0, 0, r.width, r.height);
  DrawLine(g, GetText(), 0xFFFFFFFF, 0);
  StartTransition();
}

LRESULT TPushButton::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: Paint(); break;
    case WM_LBUTTONDOWN: FDown = true; Paint(); break;
    case WM_LBUTTONUP: FDown = false; Paint(); break;
    case emMouseEnter: FHot = true; Paint(); break;
    // Leaving also clears the pressed state, so the button is not left drawn as pressed if the
    // release happens elsewhere.
    case emMouseLeave: FHot = false; FDown = false; Paint(); break;
    default: break;
  }
  // The base class sees every message too: it answers the mouse-down and focus queries and deletes
  // the format on WM_DESTROY.
  return TTextControl::HandleMessage(message, wParam, lParam);
}

// Progress bar.

TProgressBar* TProgressBar::CreateProgress(HWND window, float x, float y, float width, float height, int position,
                                           int minimum, int maximum, ARGB frame, ARGB fill, ARGB edge, ARGB track) {
  FMinimum = minimum;
  // Raising the maximum to at least the minimum keeps std::clamp defined, here and in SetPosition,
  // as its lower bound must not exceed its upper one.
  FMaximum = std::max(maximum, minimum);
  FPosition = std::clamp(position, FMinimum, FMaximum);
  FColours[0] = frame;
  FColours[1] = fill;
  FColours[2] = edge;
  FColours[3] = track;
  ElementOptions options;
  options.focusable = false;
  return Element::Create(window, {x, y, width, height}, options) ? this : nullptr;
}

void TProgressBar::SetPosition(int position) {
  position = std::clamp(position, FMinimum, FMaximum);
  // An unchanged position, including one clamped back to the same end, costs no repaint.
  if (position == FPosition) return;
  FPosition = position;
  Repaint();
}

void TProgressBar::Paint() {
  GpGraphics* g = BeginTransition();
  if (!g) return;
  const ElementRect r = Rect();
  FillRect(g, FColours[3], 1, 1, r.width - 2, r.height - 2);
  const float span = float(FMaximum - FMinimum);
  // The one-pixel frame is left out on both sides: at width 202, range 0 to 100 and position 25,
  // the fill is 200 * 25 / 100 = 50 pixels. An empty range shows no fill instead of dividing by
  // zero.
  const float filled = span > 0 ? (r.width - 2) * float(FPosition - FMinimum) / span : 0;
  FillRect(g, FColours[1], 1, 1, filled, r.height - 2);
  FillRect(g, FColours[2], 1, 1, filled, 2);
  FrameRect(g, FColours[0], 0, 0, r.width, r.height);
  StartTransition();
}

LRESULT TProgressBar::HandleMessage(UINT message, WPARAM, LPARAM) {
  if (message == WM_PAINT) Paint();
  return -1;
}

// Picture box.

TPictureBox::~TPictureBox() {
  // The element goes before the image, so no paint can reach an image that is already disposed.
  Destroy();
  Release();
}

TPictureBox* TPictureBox::CreatePicture(HWND window, float x, float y, float width, float height, bool visible) {
  ElementOptions options;
  options.visible = visible;
  options.focusable = false;
  return Element::Create(window, {x, y, width, height}, options) ? this : nullptr;
}

void TPictureBox::Release() {
  if (FImage) GdipDisposeImage(FImage);
  // Clearing the pointer lets Release run again, and makes Paint and HasPicture see an empty box.
  FImage = nullptr;
}

void TPictureBox::SetPicture(ByteView bytes) {
  Release();
  FImage = LoadImageFromBytes(ByteSet(bytes.begin(), bytes.end()));
  Repaint();
}

void TPictureBox::Paint() {
  GpGraphics* g = BeginTransition();
  if (!g) return;
  const ElementRect r = Rect();
  // The image is stretched to the box, without keeping its proportions.
  if (FImage) GdipDrawImageRect(g, FImage, 0, 0, r.width, r.height);
  StartTransition();
}

LRESULT TPictureBox::HandleMessage(UINT message, WPARAM, LPARAM) {
  if (message == WM_PAINT || message == emShown) Paint();
  return -1;
}
