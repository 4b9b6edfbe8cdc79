#pragma once
// The part of the graphics unit that needs no Windows API: colours and the
// graphics exceptions, so that portable image readers raise what TGraphic users catch.
#include <cstdint>

#include "SysUtils.h"

// Class-library colours: 0x00BBGGRR (red in the low byte); values with the top bit
// set name a system colour by its index in the low byte.
using TColor = int32_t;
enum : TColor {
  clBlack = 0x000000,
  clMaroon = 0x000080,
  clGreen = 0x008000,
  clNavy = 0x800000,
  clGray = 0x808080,
  clSilver = 0xC0C0C0,
  clRed = 0x0000FF,
  clLime = 0x00FF00,
  clBlue = 0xFF0000,
  clYellow = 0x00FFFF,
  clWhite = 0xFFFFFF,
  clNone = 0x1FFFFFFF,
  clDefault = 0x20000000,
  clSystemColor = static_cast<TColor>(0x80000000u),
  clBtnFace = static_cast<TColor>(0x8000000Fu),
  clWindow = static_cast<TColor>(0x80000005u),
  clWindowText = static_cast<TColor>(0x80000008u),
  clHighlight = static_cast<TColor>(0x8000000Du),
  clHighlightText = static_cast<TColor>(0x8000000Eu),
};

class EInvalidGraphic : public Exception {
public:
  explicit EInvalidGraphic(const String& Msg) : Exception(Msg) {}
};
class EInvalidGraphicOperation : public Exception {
public:
  explicit EInvalidGraphicOperation(const String& Msg) : Exception(Msg) {}
};
