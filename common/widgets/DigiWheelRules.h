#pragma once
// The digital wheel's rules that need no window: its text, its steps, the typed
// digits, the text flags, where the arrows and the text go, the pressed
// background and the dots of "no value". Every build.
#include <cstdint>

#include "BaseUtils.h"
#include "QuickFrames.h"
#include "SysUtils.h"

enum TVectorDigiWheelStyle : uint8_t { VDWS_Default, VDWS_Simple, VDWS_Transparent };
enum TVectorDigiWheelArrowStyle : uint8_t { VDWA_None, VDWA_Default, VDWA_Hollow };
// TVectorDigiOption: member n is bit n of TVectorDigiOptions.
enum TVectorDigiOption { vdVCenterUpper };
using TVectorDigiOptions = uint8_t;
constexpr TVectorDigiOptions VectorDigiOption(TVectorDigiOption O) { return TVectorDigiOptions(1u << O); }

// What the wheel shows for "no value": the midline horizontal ellipsis.
constexpr wchar_t DigiNullChar = L'\u22EF';
// The digits typed while pressed are kept to this many.
constexpr size_t MaxTypedDigits = 10;

// The ellipsis for NullValue, else the decimal value.
String DigiWheelText(int32_t Value, int32_t NullValue);
// Value moved by D step requests (8 per mouse-wheel notch): at least one, in the
// direction of D.
int32_t DigiStepTarget(int32_t Value, int32_t D);
// Typed with the digit C added, while fewer than MaxTypedDigits are there.
String AddTypedDigit(const String& Typed, wchar_t C);
// The typed number, or DefaultValue when it is none or beyond 32 bits.
int32_t TypedValue(const String& Typed, int32_t DefaultValue);

// DrawQuickText's flags for the wheel's text.
uint32_t DigiTextFlags(TTextAlign Align, TVectorDigiOptions Options);
// The background while pressed: lighter behind a darker text, else darker.
TColorRef DigiPressedBack(TColorRef Back, TColorRef Text);

// Where the text and the arrow column go in the box B. Lw is the metrics' line
// width, Pad the scaled 3-pixel margin.
struct TDigiLayout {
  TFloatRect Text;
  TFloatRect Column;  // empty without arrows
};
TDigiLayout DigiWheelLayout(const TRect& B, TVectorDigiWheelArrowStyle Arrows, TTextAlign Align, int32_t Gutter,
                            int32_t Lw, int32_t Pad);
// How far the arrows sit from the column's ends at highlight H (0..1).
double DigiArrowOffset(double ColumnHeight, double H);
// The left edges of the three dots of "no value", right to left, for a text
// rectangle ending at Right and a font of Height pixels; Q is each dot's half-size.
struct TDigiDots {
  double Q;
  double Left[3];
};
TDigiDots DigiNullDots(double Right, double FontHeight);
