#pragma once
// The toolkit's label: one text in its own font and string format, over an
// optional gradient background and under an optional frame, with an optional
// halo, and optionally in black or white by the window's background under it.
#include <optional>

#include "Element.h"
#include "StringFormat.h"

struct TextOptions {
  ARGB colour = 0;          // 0: black at alpha 210
  int backgroundMode = -1;  // -1 none, else the gradient mode of FillGradientRect
  ARGB background1 = 0, background2 = 0;
  bool wordWrap = false;
  bool autoColour = false;  // black or white by the background under the label
  // None of the three given: the toolkit's default font, shared.
  std::optional<Text> fontName;
  std::optional<float> fontSize;  // 12 when only the others are given
  std::optional<int> fontStyle;
  std::optional<int> alignment;  // 0 near, 1 centre, 2 far
  std::optional<int> trimming;
  int halo = 0, secondHalo = 0;  // passed to DrawTextShadowed
  int border = 0;                // a DrawFrame style, 0 none
  bool visible = true;
};

// String format flags of a single line and of wrapping text.
constexpr int kSingleLineFlags = 0x1000, kWrappingFlags = 0x6C00;

class TextElement : public Element {
 public:
  ~TextElement() override;
  TextElement* CreateText(HWND window, float x, float y, float width, float height, const Text& text,
                          const TextOptions& options = {});
  TextElement* CreateText(Element* parent, float x, float y, float width, float height, const Text& text,
                          const TextOptions& options = {});

  // With an effect the change cross-fades over frames x interval ms and is
  // stored whatever it is; without one an unchanged text is neither laid out
  // nor repainted.
  void ChangeText(const Text& text, std::optional<int> effect = {}, int frames = 5, int interval = 60);

  ARGB TextColour() const { return FColour; }
  void SetTextColour(ARGB colour);
  void SetBackground(int mode, ARGB colour1, ARGB colour2);
  int BackgroundMode() const { return FBackgroundMode; }
  GpFont* Font() const { return FFont; }
  bool OwnsFont() const { return FOwnsFont; }
  // The font made anew with the changed property (a missing family falls back
  // to a face the system has), then laid out and repainted.
  void SetFontName(const Text& name);
  void SetFontSize(float size);
  void SetFontStyle(int style);
  // Takes a font that the caller keeps and frees.
  void SetFontHandle(GpFont* font);
  void DeleteFont();
  const StringFormatWrapper& Format() const { return FFormat; }
  void SetTrimming(int trimming);
  void SetFormatFlags(int flags);
  void SetAlignment(int alignment);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool wrap);
  int VerticalAlignment() const { return FVerticalAlignment; }
  void SetVerticalAlignment(int alignment);
  void SetHalo(int halo, int secondHalo);
  void SetBorder(int style);
  bool AutoColour() const { return FAutoColour; }
  void SetAutoColour(bool on);
  // The colour the text is drawn in now: the text colour, or with automatic
  // colour white over a dark background and black over a light one.
  ARGB DrawnColour() const;

  int MeasuredWidth() const { return FMeasuredWidth; }
  int MeasuredHeight() const { return FMeasuredHeight; }
  void LayoutText();
  void PaintText();

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void TextChanged() override;
  // Class hooks: just before the text is drawn; first look at every message
  // (anything but -1 is the answer); after creation.
  virtual void BeforeDrawText() {}
  virtual LRESULT TextMessageHook(UINT, WPARAM, LPARAM) { return -1; }
  virtual void TextCreated() {}

 private:
  void Setup(const TextOptions& options);
  void ReplaceFont(const Text& name, float size, int style);
  float FontHeight() const;

  GpFont* FFont = nullptr;
  bool FOwnsFont = false;
  ARGB FColour = 0;
  int FBackgroundMode = -1;
  ARGB FBackground1 = 0, FBackground2 = 0;
  bool FWordWrap = false;
  int FVerticalAlignment = 1;
  int FHalo = 0, FSecondHalo = 0;
  int FBorder = 0;
  bool FAutoColour = false;
  StringFormatWrapper FFormat;
  int FMeasuredWidth = 0, FMeasuredHeight = 0;
  bool FChangePending = false;
  int FChangeInterval = 0, FChangeFrames = 0;
};
