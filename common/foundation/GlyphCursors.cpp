#include "GlyphCursors.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Controls.h"
#include "DIBBlits.h"
#include "DIBmp.h"
#include "QuickFont.h"
#include "VistaUtil.h"

namespace {

const wchar_t GeneralKey[] = L"Software\\Brightmoor\\Shared\\General";

const int32_t ProgramCodes[14] = {67, 68, 69, 70, 0, 86, 109, 87, 81, 82, 80, 116, 117, 118};  // 200..213
const int32_t StandardCodes[22] = {77, 85, 82, 0, 108, 0, 115, 74, 73, 113, 110,
                                   0,  80, 71, 79, 72, 78, 0, 0, 65, 90, 0};  // -22..-1

// The cursors this unit installed and owns, by id.
std::vector<std::pair<int32_t, HCURSOR>> Installed;
// The shared cursor font, made on first use.
std::unique_ptr<TQuickFont> CursorFont;

int32_t ReadSetting(HKEY Key, const wchar_t* Name, int32_t Default) {
  DWORD Value = 0, Size = sizeof(Value);
  if (!Key || RegQueryValueExW(Key, Name, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return Default;
  DWORD Type = 0;
  if (RegQueryValueExW(Key, Name, nullptr, &Type, reinterpret_cast<BYTE*>(&Value), &Size) != ERROR_SUCCESS ||
      Type != REG_DWORD || Size != sizeof(Value))
    return Default;
  return static_cast<int32_t>(Value);
}

// Nil gives a standard id the system's cursor back and removes a program one.
void SetScreenCursor(int32_t Id, HCURSOR Cursor) {
  if (Id > 0) Screen.SetCursors(Id, Cursor);
  else Screen.ReplaceStandardCursor(Id, Cursor);
}

// A cursor shown now cannot be destroyed: the one in its place is shown first.
void Discard(HCURSOR Old, HCURSOR Successor) {
  if (GetCursor() == Old) SetCursor(Successor);
  DestroyCursor(Old);
}

// An owned cursor in place of the one the id had; the old one is destroyed only
// once nothing refers to it.
void Install(int32_t Id, HCURSOR Cursor) {
  SetScreenCursor(Id, Cursor);
  for (auto& [Owned, Old] : Installed)
    if (Owned == Id) {
      Discard(Old, Cursor);
      Old = Cursor;
      return;
    }
  Installed.emplace_back(Id, Cursor);
}

TQuickFont& SharedCursorFont() {
  if (!CursorFont) {
    CursorFont = std::make_unique<TQuickFont>();
    CursorFont->SetName("KXCursors");  // found in the font folders, the last first
    CursorFont->SetFlags(CursorFont->GetFlags() | QF_FONT_ALLGLYPHS);
    CursorFont->SetAspect(1);
    CursorFont->SetHinting(QFH_Internal);
  }
  // A glyph's em is the cursor's nominal side.
  CursorFont->SetHeight(float(GlyphCursorSize()));
  return *CursorFont;
}

uint32_t ArgbOf(TColor Colour) {
  const COLORREF C = ColorToRGB(Colour == -1 ? GlyphCursorColor : Colour);
  return 0xFF000000u | uint32_t(GetRValue(C)) << 16 | uint32_t(GetGValue(C)) << 8 | GetBValue(C);
}

// The glyph with its origin at (X, Y) of the bitmap.
void DrawGlyphAt(TDIB& B, TQuickFont& Font, const String& Glyph, int32_t X, int32_t Y, uint32_t Argb,
                 int32_t Opacity) {
  IQFFontObject* F = Font.Handle();
  if (!F) return;
  TQFMetrics M{};
  F->GetMetrics(&M);
  const double Top = double(Y) - M.VAnchor;
  double R[4] = {double(X), Top, double(B.GetWidth()) + Font.GetHeight(), Top + 4.0 * Font.GetHeight()};
  DrawQuickText(B, &Font, Glyph, R, QFText::SingleLine | QFText::NoPrefix, Argb, Opacity);
}

int32_t RoundUp16(int32_t V) { return (V + 15) / 16 * 16; }

}  // namespace

void LoadDispSettings() {
  HKEY Key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, GeneralKey, 0, KEY_READ, &Key) != ERROR_SUCCESS) Key = nullptr;
  SetInputDeviceType(ReadSetting(Key, L"Input device type", InputDeviceType), 1);
  ApplyFancyAnimations(ReadSetting(Key, L"Fancy animations", FancyAnimationLevel));
  ApplyAnimationRate(ReadSetting(Key, L"Smoothing factor", AnimationRate));
  const int32_t Main = ReadSetting(Key, L"Main PPI", 0);
  const int32_t Popups = ReadSetting(Key, L"Popups PPI", 0);
  const int32_t Toolbars = ReadSetting(Key, L"Toolbars PPI", 0);
  // A cursor size from outside is bounded like the measured PPI.
  CursorsPPI = ClampSettingPPI(ReadSetting(Key, L"Cursors PPI", 0));
  const int32_t Rounded = ReadSetting(Key, L"Rounded PPI", 0);
  const int32_t True = ReadSetting(Key, L"True PPI", 0);
  PPIFlags = static_cast<uint32_t>(ReadSetting(Key, L"PPI flags", 1));
  if (Key) RegCloseKey(Key);
  ApplyPPI(Main, Popups, Toolbars, Rounded, True);
}

int32_t CursorGlyphCode(int32_t Id) {
  if (Id >= 200 && Id <= 213) return ProgramCodes[Id - 200];
  if (Id >= -22 && Id < 0) return StandardCodes[Id + 22];
  if (Id == 0) return InputDeviceType == 2 ? 117 : 90;
  return 0;
}

HCURSOR FallbackCursor(int32_t Id) {
  static const LPCWSTR Sizes[4] = {IDC_SIZENS, IDC_SIZEWE, IDC_SIZENWSE, IDC_SIZENESW};
  if (Id >= 200 && Id <= 203) return LoadCursorW(nullptr, Sizes[Id - 200]);
  if (Id == 209) return LoadCursorW(nullptr, IDC_HAND);
  if (Id == 213) return LoadCursorW(nullptr, IDC_WAIT);  // the wait glyph: never an arrow while busy
  return LoadCursorW(nullptr, IDC_ARROW);
}

TColor GlyphCursorColor = clWhite;

int32_t GlyphCursorSize() {
  if (CursorsPPI >= 96) return CursorsPPI * 32 / 96;
  const int32_t S = std::max(GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR));
  return S > 0 ? S : 32;
}

bool DrawGlyphCursor(TQuickFont& Font, int32_t Code, TColor Colour, bool Shadow, TGlyphCursorImage& Out) {
  struct TKeep {
    TQuickFont& F;
    float Weight;
    TQFHinting Hinting;
    ~TKeep() { F.SetWeight(Weight), F.SetHinting(Hinting); }
  } Keep{Font, Font.GetWeight(), Font.GetHinting()};
  const String Glyph(1, wchar_t(Code));
  Font.SetWeight(1.25f);  // the outline
  Font.SetHinting(QFH_Internal);
  if (!Font.Handle()) return false;

  // The outline's ink on a scratch bitmap with room for an em on every side of the origin.
  const int32_t Em = int32_t(std::ceil(Font.GetHeight()));
  const int32_t Origin = Em + 4, Scratch = 3 * Em + 8;
  TDIB S(Scratch, Scratch, 32, true);
  FillSurfaceRect(S, S.GetBounds(), 0, 256);
  DrawGlyphAt(S, Font, Glyph, Origin, Origin, 0xFF000000u, 256);
  TRect Ink{Scratch, Scratch, 0, 0};
  for (int32_t Y = 0; Y < Scratch; ++Y)
    for (int32_t X = 0; X < Scratch; ++X)
      if (S.GetPixel(X, Y) >> 24) {
        Ink.Left = std::min(Ink.Left, X), Ink.Right = std::max(Ink.Right, X + 1);
        Ink.Top = std::min(Ink.Top, Y), Ink.Bottom = std::max(Ink.Bottom, Y + 1);
      }
  if (Ink.Left >= Ink.Right) return false;  // the font lacks the glyph

  // The ink and the hotspot, a pixel of margin, and room for the shadow moved by
  // (2, 1) and spread by the blurs (3 + 1).
  const int32_t Spread = Shadow ? 4 : 0;
  const TRect Box{std::min(Ink.Left, Origin) - 1 - Spread, std::min(Ink.Top, Origin) - 1 - Spread,
                  std::max(Ink.Right, Origin + 1) + 1 + (Shadow ? 2 + Spread : 0),
                  std::max(Ink.Bottom, Origin + 2) + 1 + (Shadow ? 1 + Spread : 0)};
  const int32_t Side = RoundUp16(std::max(Box.Right - Box.Left, Box.Bottom - Box.Top));
  const int32_t X = Origin - Box.Left, Y = Origin - Box.Top;

  TDIB B(Side, Side, 32, true);
  FillSurfaceRect(B, B.GetBounds(), 0, 256);
  if (Shadow) {
    DrawGlyphAt(B, Font, Glyph, X, Y, 0xFF000000u, 64);
    DrawGlyphAt(B, Font, Glyph, X + 2, Y + 1, 0xFF000000u, 64);
    BoxBlurRect(B, B.GetBounds(), TSize{7, 7}, TPoint{3, 3});
    BoxBlurRect(B, B.GetBounds(), TSize{3, 3}, TPoint{1, 1});
  }
  DrawGlyphAt(B, Font, Glyph, X, Y, 0xFF000000u, 256);
  Font.SetWeight(0);
  Font.SetHinting(QFH_Light);
  DrawGlyphAt(B, Font, Glyph, X, Y, ArgbOf(Colour), 256);
  // Cursors take straight alpha; the drawing is premultiplied.
  UnpremultiplyRect(B, B.GetBounds());

  Out.Side = Side;
  Out.Hotspot = POINT{X, Y + 1};
  Out.Pixels.resize(size_t(Side) * Side);
  for (int32_t Row = 0; Row < Side; ++Row)
    std::copy_n(reinterpret_cast<const uint32_t*>(B.PixelAddress(0, Row)), Side, &Out.Pixels[size_t(Row) * Side]);
  return true;
}

HCURSOR MakeGlyphCursor(int32_t Code, int32_t Id, TColor Colour, TQuickFont* Font) {
  TQuickFont& F = Font ? *Font : SharedCursorFont();
  BOOL Shadow = FALSE;
  if (!SystemParametersInfoW(SPI_GETCURSORSHADOW, 0, &Shadow, 0)) Shadow = FALSE;
  TGlyphCursorImage Image;
  if (!DrawGlyphCursor(F, Code, Colour, Shadow != FALSE, Image)) return nullptr;
  HCURSOR Cursor = CreateCursorFromBitmap(Image.Pixels.data(), Image.Side, Image.Side, Image.Hotspot);
  if (Cursor && Id != GlyphCursorNoId) Install(Id, Cursor);
  return Cursor;
}

void RebuildCursors() {
  for (int32_t Id = -22; Id <= 213; Id = Id == 0 ? 200 : Id + 1) {
    const int32_t Code = CursorGlyphCode(Id);
    if (Code == 0 || MakeGlyphCursor(Code, Id, -1, nullptr)) continue;
    // Without the glyph: a program id gets its system cursor, a standard one the system's own.
    SetScreenCursor(Id, Id > 0 ? FallbackCursor(Id) : nullptr);
    for (auto It = Installed.begin(); It != Installed.end(); ++It)
      if (It->first == Id) {
        Discard(It->second, Screen.GetCursors(Id));
        Installed.erase(It);
        break;
      }
  }
}

void RestoreCursors() {
  for (int32_t Id = 200; Id <= 213; ++Id) Screen.SetCursors(Id, nullptr);
  for (const auto& [Id, Cursor] : Installed) {
    SetScreenCursor(Id, nullptr);
    Discard(Cursor, Screen.GetCursors(Id));
  }
  Installed.clear();
  CursorFont.reset();
}

HCURSOR CreateCursorFromBitmap(const uint32_t* Image, int32_t Width, int32_t Height, POINT Hotspot) {
  if (!Image || Width <= 0 || Height <= 0) return nullptr;
  BITMAPV5HEADER H{};
  H.bV5Size = sizeof(H);
  H.bV5Width = Width;
  H.bV5Height = -Height;
  H.bV5Planes = 1;
  H.bV5BitCount = 32;
  H.bV5Compression = BI_BITFIELDS;
  H.bV5RedMask = 0x00FF0000;
  H.bV5GreenMask = 0x0000FF00;
  H.bV5BlueMask = 0x000000FF;
  H.bV5AlphaMask = 0xFF000000;
  void* Bits = nullptr;
  HDC DC = GetDC(nullptr);
  HBITMAP Colour = CreateDIBSection(DC, reinterpret_cast<BITMAPINFO*>(&H), DIB_RGB_COLORS, &Bits, nullptr, 0);
  ReleaseDC(nullptr, DC);
  if (!Colour) return nullptr;
  std::copy(Image, Image + static_cast<size_t>(Width) * Height, static_cast<uint32_t*>(Bits));
  HBITMAP Mask = CreateBitmap(Width, Height, 1, 1, nullptr);
  ICONINFO Info{};
  Info.fIcon = FALSE;
  Info.xHotspot = static_cast<DWORD>(Hotspot.x);
  Info.yHotspot = static_cast<DWORD>(Hotspot.y);
  Info.hbmMask = Mask;
  Info.hbmColor = Colour;
  HCURSOR Cursor = CreateIconIndirect(&Info);
  DeleteObject(Mask);
  DeleteObject(Colour);
  return Cursor;
}

void QuickDispMetricsStart() {
  CreateDispMetrics();
  HDC DC = GetDC(nullptr);
  ScreenMetrics.PPI = DC ? GetDeviceCaps(DC, LOGPIXELSY) : 96;
  if (DC) ReleaseDC(nullptr, DC);
  ScreenMetrics.Height = GetSystemMetrics(SM_CYSCREEN);
  ScreenMetrics.MeasuredPPI = 0;
  if (pGetDpiForMonitor) {
    HMONITOR Monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    UINT X = 0, Y = 0;
    if (Monitor && SUCCEEDED(pGetDpiForMonitor(Monitor, 2, &X, &Y)))
      ScreenMetrics.MeasuredPPI = std::clamp(static_cast<int32_t>((X + Y) / 2), int32_t(96), int32_t(400));
  }
  RebuildCursorsHook = RebuildCursors;
  if (!(pIsProcessDPIAware && !pIsProcessDPIAware()))
    ApplyPPI(ScreenMetrics.PPI, ScreenMetrics.PPI, ScreenMetrics.PPI, ScreenMetrics.PPI, ScreenMetrics.PPI);
  LoadDispSettings();
  RebuildCursors();
}

void QuickDispMetricsStop() {
  RestoreCursors();
  RebuildCursorsHook = nullptr;
  FreeDispMetrics();
}
