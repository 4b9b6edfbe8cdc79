/*
 * Draws a push button on a skin window and turns its messages into visual states. Create stores
 * the options through Setup before the element exists; from then on HandleMessage picks a state
 * and Paint draws it as a transition, with DrawFace doing the actual drawing. Messages go through
 * FocusAnimation first, which runs a glow over the focused button by a timer and may end a message
 * there. FState, FFocused and FMarch carry the look between messages, so a repaint needs no other
 * input. The font and text format belong to the button; the glow picture is shared by the process.
 */
#include "ButtonElement.h"

#include <algorithm>
#include <cmath>

#include "SkinWindow.h"
#include "ToolkitDrawing.h"
#include "ToolkitSetup.h"
#include "ToolkitSystem.h"
#include "ToolkitUtils.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

extern const unsigned char kButtonGlowBytes[];
extern const size_t kButtonGlowSize;

namespace {

// Entries: 0 the face, 1 and 2 the top and bottom of the theme gradient,
// 3 the outline, 4 the inner highlight, 5 the inner shade.
const ButtonScheme kSchemes[] = {
    {{0xECECEC, 0x000000, 0x000000, 0x000000, 0xFFFFFF, 0x000000}, {0xCC, 0x00, 0x66, 0x50, 0x33, 0x19}},
    {{0xECECEC, 0x000000, 0x000000, 0x000000, 0xFFFFFF, 0x000000}, {0xCC, 0x15, 0x99, 0x46, 0x33, 0x1E}},
    {{0xECECEC, 0x000000, 0xECECEC, 0x000000, 0xFFFFFF, 0x000000}, {0xCC, 0x99, 0x15, 0x46, 0x33, 0x0A}},
    {{0xECECEC, 0x000000, 0x000000, 0x000000, 0xFFFFFF, 0x000000}, {0xCC, 0x33, 0x99, 0x50, 0x3D, 0x19}},
    {{0xFFFFFF, 0x000000, 0x000000, 0x000000, 0xFFFFFF, 0x000000}, {0x33, 0x33, 0x33, 0x23, 0x1E, 0x00}},
};

// Puts the alpha into the top byte: face entry 0 of the first scheme becomes 0xCCECECEC. The cast
// comes before the shift because 0xCC << 24 does not fit a signed int.
ARGB Entry(const ButtonScheme& s, int i) { return (static_cast<ARGB>(s.alpha[i]) << 24) | s.rgb[i]; }

// Shrinks the rectangle on all four sides. Sizes stop at 0: a width of 3 inset by 2 gives 0, not
// -1.
ElementRect Inset(const ElementRect& r, float by) {
  return {r.x + by, r.y + by, std::max(r.width - 2 * by, 0.0f), std::max(r.height - 2 * by, 0.0f)};
}

// One glow for every button of the process, made on first use.
GpBitmap* GlowImage() {
  // The static keeps whatever the first call gave, a null included, so a failed load is not tried
  // again and callers have to test for it. No button may dispose of the picture.
  static GpBitmap* glow = LoadImageFromBytes(ByteSet(kButtonGlowBytes, kButtonGlowBytes + kButtonGlowSize));
  return glow;
}

// Milliseconds between two steps of the focus highlight.
constexpr UINT kMarchInterval = 100;

}  // namespace

// The state is the row number in kSchemes, so bsNormal to bsFocused have to stay within 0 to 4. A
// value outside that range gets the last row.
const ButtonScheme& SchemeOf(int state) {
  if (state < bsNormal || state > bsFocused) return kSchemes[4];
  return kSchemes[state];
}

ButtonElement::~ButtonElement() {
  Destroy();
  DeleteFont();
}

// Has to run before Element::Create, so that the font and format are ready when the first messages
// arrive. It frees an earlier font and may therefore run again for a button that is created anew.
ButtonElement* ButtonElement::Setup(const ButtonOptions& options) {
  DeleteFont();
  FFont = CreateFontWithFallback(options.fontName.empty() ? FontFamilyName(DefaultFont) : options.fontName,
                                 options.fontSize, options.fontStyle);
  FTextColour = options.textColour;
  FThemeColour = options.themeColour;
  FCorner = options.cornerDiameter;
  FLook = options.look;
  FState = bsNormal;
  FFocused = false;
  FMarch = {};
  FFormat.Create(StringFormatFlagsNoWrap, LANG_NEUTRAL);
  FFormat.SetAlignment(StringAlignmentCenter);
  // Draws the letter after "&" underlined and hides the "&", in step with MnemonicOf.
  FFormat.SetHotkeyPrefix(HotkeyPrefixShow);
  if (FFormat.Handle()) GdipSetStringFormatLineAlign(FFormat.Handle(), StringAlignmentCenter);
  return this;
}

static ElementOptions ButtonElementOptions(const ButtonOptions& options, bool animated, const Text& caption) {
  ElementOptions o;
  o.text = caption;
  // The id tells the two kinds of button apart later, when the background changes.
  o.id = animated ? kAnimatedButtonId : kPlainButtonId;
  o.visible = options.visible;
  o.transitionInterval = options.transitionInterval;
  return o;
}

ButtonElement* ButtonElement::Create(HWND window, float x, float y, float width, float height, const Text& caption,
                                     const ButtonOptions& options) {
  // An existing button is returned as it stands, and the new caption, place and options are
  // ignored. Null means that Element::Create failed.
  if (IsCreated()) return this;
  Setup(options);
  return Element::Create(window, {x, y, width, height}, ButtonElementOptions(options, Animated(), caption)) ? this : nullptr;
}

ButtonElement* ButtonElement::Create(Element* parent, float x, float y, float width, float height,
                                     const Text& caption, const ButtonOptions& options) {
  if (IsCreated()) return this;
  Setup(options);
  return Element::Create(parent, {x, y, width, height}, ButtonElementOptions(options, Animated(), caption)) ? this : nullptr;
}

// Clears the pointer as well, so it can run after WM_DESTROY and again in the destructor without
// freeing the font twice.
void ButtonElement::DeleteFont() {
  if (FFont) GdipDeleteFont(FFont);
  FFont = nullptr;
}

// Gives the character after the first "&": "Save &As" gives A. No "&", or one at the very end,
// gives 0, and then nothing is registered.
wchar_t ButtonElement::MnemonicOf(const Text& caption) {
  const size_t at = caption.find(L'&');
  return at == Text::npos || at + 1 >= caption.size() ? 0 : caption[at + 1];
}

void ButtonElement::RegisterMnemonic() {
  if (const wchar_t key = MnemonicOf(GetText()))
    SendMessageW(Window(), emRegisterMnemonic, key, reinterpret_cast<LPARAM>(this));
}

// Before creation only the text is stored; WM_CREATE registers the mnemonic then. The text has to
// be set first, because RegisterMnemonic reads it back.
void ButtonElement::SetCaption(const Text& caption) {
  SetText(caption);
  if (!IsCreated()) return;
  RegisterMnemonic();
  Paint(FState);
}

void ButtonElement::SetTextColour(ARGB colour) {
  FTextColour = colour;
  Paint(FState);
}

void ButtonElement::SetThemeColour(ARGB colour) {
  FThemeColour = colour;
  Paint(FState);
}

void ButtonElement::SetFont(const Text& name, float size, int style) {
  DeleteFont();
  FFont = CreateFontWithFallback(name, size, style);
  Paint(FState);
}

void ButtonElement::SetLook(const ButtonLook& look) {
  FLook = look;
  Paint(FState);
}

// A theme colour of 0 means none of its own: the background colour of the skin is used, or 0
// without a skin. Because it is asked at each drawing, a changed skin colour shows at the next
// paint.
ARGB ButtonElement::ThemeArgb() const {
  if (FThemeColour) return FThemeColour;
  return RgbToArgb(Skin() ? Skin()->BackgroundColour() : 0);
}

// Coordinates start at the element's own corner, not the window's: a 100 by 30 button with a
// border of 2 gives 2, 2, 96, 26. A negative border counts as 0.
ElementRect ButtonElement::InnerRect() const {
  const ElementRect r = Rect();
  return Inset({0, 0, r.width, r.height}, static_cast<float>(std::max(FLook.border, 0)));
}

// Keeps the state even before creation, so setters may call this early and the first WM_PAINT
// shows the result.
void ButtonElement::Paint(int state) {
  FState = state;
  if (!IsCreated()) return;
  GpGraphics* g = BeginTransition();
  if (g) DrawFace(g, state);
  StartTransition();
}

void ButtonElement::DrawFace(GpGraphics* g, int state) {
  const ElementRect face = InnerRect();
  // Being disabled overrides the colours of the state passed in, whatever that state is.
  const ButtonScheme& scheme = SchemeOf(Disabled() ? bsDisabled : state);
  GpPath* clip = CreateRoundRectPath(face, FCorner);
  // Keeps the gradient, which fills a plain rectangle, inside the rounded corners. The clip is
  // lifted before the outlines are drawn.
  ClipToPath(g, clip);
  FillRoundRect(g, face, FCorner, Entry(scheme, 0));
  // Colour and strength come from different places: the theme gives the RGB part, the scheme the
  // alpha. In the first scheme the gradient runs from alpha 0x00 at the top to 0x66 at the bottom.
  const ARGB theme = ThemeArgb() & 0xFFFFFF;
  FillGradientRect(g, {face.x, face.y, face.width + 1, face.height + 1}, theme | (Entry(scheme, 1) & 0xFF000000),
                   theme | (Entry(scheme, 2) & 0xFF000000), LinearGradientModeVertical);
  GdipResetClip(g);
  DrawRoundRect(g, face, FCorner, Entry(scheme, 3));
  DrawRoundRect(g, Inset(face, 1), FCorner, Entry(scheme, 4));
  DrawRoundRect(g, Inset(face, 2), FCorner, Entry(scheme, 5));

  const Text& caption = GetText();
  if (FFont && !caption.empty()) {
    // A copy, so that pressing moves the caption but not the face.
    ElementRect box = face;
    if (state == bsPressed) {
      box.x += static_cast<float>(FLook.pressedShift);
      box.y += static_cast<float>(FLook.pressedShift);
    }
    if (FLook.glow) DrawTextGlow(g, caption, FFont, box, 0xC8FFFFFF, FFormat.Handle());
    DrawTextShadowed(g, caption, FFont, box, FTextColour, FFormat.Handle(), FLook.halo);
  }
  // Drawn last, over the caption, and clipped by the same path, which is why the path is freed
  // only after this.
  if (FFocused) {
    ClipToPath(g, clip);
    DrawMarch(g, face);
    GdipResetClip(g);
  }
  if (clip) GdipDeletePath(clip);
}

void ButtonElement::DrawMarch(GpGraphics* g, const ElementRect& face) {
  GpBitmap* glow = GlowImage();
  if (!glow) return;
  // The clamp keeps the centre of the glow on the face even if the button has shrunk since the
  // last step; the glow itself may reach over the edge, where the clip cuts it.
  const float x = face.x + std::clamp(FMarch.x, 0.0f, face.width);
  const float y = face.y + std::clamp(FMarch.y, 0.0f, face.height);
  const float w = static_cast<float>(GetImageWidth(glow)), h = static_cast<float>(GetImageHeight(glow));
  // The glow takes the theme colour: a white one would not show on the light face.
  const ColourParts theme = SplitColour(ThemeArgb());
  // Multiplies each channel of the picture by the theme's share and leaves alpha alone. With theme
  // 0x336699 red is scaled by 0.2, so a white pixel takes on exactly the theme colour.
  ColorMatrix tint{};
  tint.m[0][0] = theme.r / 255.0f;
  tint.m[1][1] = theme.g / 255.0f;
  tint.m[2][2] = theme.b / 255.0f;
  tint.m[3][3] = tint.m[4][4] = 1.0f;
  GpImageAttributes* attributes = nullptr;
  if (GdipCreateImageAttributes(&attributes) == Ok)
    GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeDefault, TRUE, &tint, nullptr,
                                      ColorMatrixFlagsDefault);
  GdipDrawImageRectRect(g, glow, x - w / 2, y - h / 2, w, h, 0, 0, w, h, UnitPixel, attributes, nullptr, nullptr);
  if (attributes) GdipDisposeImageAttributes(attributes);
}

// The object's address is the timer id, so buttons in one window do not disturb each other.
// Starting again under the same id replaces the timer instead of adding one.
void ButtonElement::StartMarch() { SetTimer(Window(), reinterpret_cast<UINT_PTR>(this), kMarchInterval, nullptr); }

// Returns -1 to let HandleMessage go on with the message, or another value to end it here.
LRESULT ButtonElement::FocusAnimation(UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      GlowImage();
      FMarch = {};
      return -1;
    case emFocusGained:
      FFocused = true;
      FMarch = {};
      StartMarch();
      return 0;
    case emFocusLost:
      FFocused = false;
      KillTimer(Window(), reinterpret_cast<UINT_PTR>(this));
      Paint(FState);
      return 0;
    case WM_TIMER:
      // KillTimer does not take back a WM_TIMER already queued, so a late tick can arrive after
      // the focus has gone.
      if (!FFocused) {
        KillTimer(Window(), reinterpret_cast<UINT_PTR>(this));
        return 0;
      }
      FMarch = MarchStep(FMarch, InnerRect().width, InnerRect().height);
      Paint(FState);
      return 0;
    case emTransitionPaint:
      // The new look of a running cross-fade carries the highlight where it
      // stands now.
      if (FFocused && lParam) {
        const auto* info = reinterpret_cast<const ElementPaintInfo*>(lParam);
        // The surface is wiped first, because the face is partly transparent and would otherwise
        // add up with what was drawn before.
        GdipGraphicsClear(info->graphics, 0);
        DrawFace(info->graphics, FState);
      }
      return -1;
    case emTransitionStart:
      // Ticks rest during a transition, because each one calls Paint, which begins a transition
      // itself. emTransitionEnd starts them again if the button still has the focus.
      if (FFocused) KillTimer(Window(), reinterpret_cast<UINT_PTR>(this));
      return -1;
    case emTransitionEnd:
      if (FFocused) StartMarch();
      return -1;
    default:
      return -1;
  }
}

LRESULT ButtonElement::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT animated = FocusAnimation(message, wParam, lParam);
  if (animated != -1) return animated;
  switch (message) {
    case WM_CREATE: RegisterMnemonic(); break;
    case WM_DESTROY:
      // Has to happen while the window still exists. Clearing FFocused keeps a late end of a
      // transition from starting the timer again.
      KillTimer(Window(), reinterpret_cast<UINT_PTR>(this));
      FFocused = false;
      FFormat.Delete();
      DeleteFont();
      break;
    case WM_PAINT: Paint(FState); break;
    // The frame count is set before Paint, which starts the transition, and goes back to 0 when a
    // transition ends.
    case emMouseEnter: SetTransitionFrames(4); Paint(bsHot); break;
    case emMouseLeave: SetTransitionFrames(4); Paint(bsNormal); break;
    case WM_LBUTTONDOWN:
      if (Focusable()) Paint(bsPressed);
      break;
    case WM_LBUTTONUP:
      if (Focusable()) Paint(bsHot);
      break;
    case emFocusLost: SetTransitionFrames(4); Paint(bsNormal); break;
    case emFocusGained: Paint(bsFocused); break;
    case emBackgroundChanged:
      if (Id() == kPlainButtonId) Paint(FState);
      break;
    case emTransitionEnd: SetTransitionFrames(0); break;
    default: break;
  }
  return -1;
}
