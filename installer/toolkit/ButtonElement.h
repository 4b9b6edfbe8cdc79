#pragma once
// The toolkit's push buttons. A button draws a rounded face whose look follows
// its visual state (normal, hot, pressed, focused, disabled), cross-fading
// between looks through the element transition; its caption may carry a
// mnemonic ("&S"). ButtonElement shows the focus by a glow that marches round
// the face; PlainButtonElement (the message box's) shows it by its focused
// look and runs no timer.
#include "DrawGeometry.h"
#include "Element.h"
#include "StringFormat.h"

// Visual states; the disabled look replaces any of them on a disabled button.
enum ButtonState : int { bsNormal = 0, bsHot = 1, bsPressed = 2, bsFocused = 3, bsDisabled = -1 };

// What the painter reads besides the state.
struct ButtonLook {
  int border = 1;        // the face sits this many pixels inside the element
  int halo = 0;          // a halo of this width behind the caption (DrawTextShadowed)
  bool glow = false;     // a soft glow behind the caption (DrawTextGlow)
  int pressedShift = 1;  // how far the caption moves down and right while pressed
};

struct ButtonOptions {
  Text fontName;             // empty: the default font's family
  float fontSize = 12;
  int fontStyle = 0;
  ARGB textColour = 0xDC000000;
  ARGB themeColour = 0;      // the face's gradient; 0: the window's background colour
  float cornerDiameter = 3;
  ButtonLook look;
  bool visible = true;
  int transitionInterval = 30;  // milliseconds per cross-fade frame
};

// One colour scheme of the face: six (RGB, alpha) entries.
struct ButtonScheme {
  uint32_t rgb[6];
  uint8_t alpha[6];
};
const ButtonScheme& SchemeOf(int state);

class ButtonElement : public Element {
 public:
  ButtonElement() = default;
  ~ButtonElement() override;
  ButtonElement* Create(HWND window, float x, float y, float width, float height, const Text& caption,
                        const ButtonOptions& options = {});
  ButtonElement* Create(Element* parent, float x, float y, float width, float height, const Text& caption,
                        const ButtonOptions& options = {});

  const Text& Caption() const { return GetText(); }
  // Registers the new caption's mnemonic with the window and repaints.
  void SetCaption(const Text& caption);
  // The character after the first "&", 0 when there is none.
  static wchar_t MnemonicOf(const Text& caption);

  ARGB TextColour() const { return FTextColour; }
  void SetTextColour(ARGB colour);
  ARGB ThemeColour() const { return FThemeColour; }
  void SetThemeColour(ARGB colour);
  // The font made anew with the changed properties.
  void SetFont(const Text& name, float size, int style);
  GpFont* Font() const { return FFont; }
  const ButtonLook& Look() const { return FLook; }
  void SetLook(const ButtonLook& look);

  int State() const { return FState; }
  bool Focused() const { return FFocused; }
  MarchPoint March() const { return FMarch; }
  // The face: the element's rectangle (canvas coordinates) inside the border.
  ElementRect InnerRect() const;
  // Redraws the canvas in the state (the disabled look when disabled).
  void Paint(int state);

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Sees every message first; anything but -1 is the answer.
  virtual LRESULT FocusAnimation(UINT message, WPARAM wParam, LPARAM lParam);
  virtual void DrawMarch(GpGraphics* graphics, const ElementRect& face);
  virtual bool Animated() const { return true; }

 private:
  ButtonElement* Setup(const ButtonOptions& options);
  void DrawFace(GpGraphics* graphics, int state);
  // The theme colour, or the window's background colour when none is set.
  ARGB ThemeArgb() const;
  void RegisterMnemonic();
  void DeleteFont();
  void StartMarch();

  int FState = bsNormal;
  GpFont* FFont = nullptr;
  ARGB FTextColour = 0;
  ARGB FThemeColour = 0;
  float FCorner = 3;
  StringFormatWrapper FFormat;
  ButtonLook FLook;
  bool FFocused = false;
  MarchPoint FMarch;
};

class PlainButtonElement : public ButtonElement {
 public:
  ~PlainButtonElement() override { Destroy(); }

 protected:
  LRESULT FocusAnimation(UINT, WPARAM, LPARAM) override { return -1; }
  void DrawMarch(GpGraphics*, const ElementRect&) override {}
  bool Animated() const override { return false; }
};

// Ids the buttons are created with: the animated button's is passed to the
// window's hooks as 23; a plain button (2) also follows the background.
constexpr int kPlainButtonId = 2, kAnimatedButtonId = 23;
