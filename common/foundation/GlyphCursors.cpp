#include "GlyphCursors.h"

#include <algorithm>
#include <vector>

#include "Controls.h"
#include "VistaUtil.h"

namespace {

const wchar_t GeneralKey[] = L"Software\\Brightmoor\\Shared\\General";

const int32_t ProgramCodes[14] = {67, 68, 69, 70, 0, 86, 109, 87, 81, 82, 80, 116, 117, 118};  // 200..213
const int32_t StandardCodes[22] = {77, 85, 82, 0, 108, 0, 115, 74, 73, 113, 110,
                                   0,  80, 71, 79, 72, 78, 0, 0, 65, 90, 0};  // -22..-1

// The cursors this unit installed and owns, by id.
std::vector<std::pair<int32_t, HCURSOR>> Installed;

int32_t ReadSetting(HKEY Key, const wchar_t* Name, int32_t Default) {
  DWORD Value = 0, Size = sizeof(Value);
  if (!Key || RegQueryValueExW(Key, Name, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return Default;
  DWORD Type = 0;
  if (RegQueryValueExW(Key, Name, nullptr, &Type, reinterpret_cast<BYTE*>(&Value), &Size) != ERROR_SUCCESS ||
      Type != REG_DWORD || Size != sizeof(Value))
    return Default;
  return static_cast<int32_t>(Value);
}

void Install(int32_t Id, HCURSOR Cursor, bool Owned) {
  Screen.SetCursors(Id, Cursor);
  if (Owned) Installed.emplace_back(Id, Cursor);
}

}  // namespace

void LoadDispSettings() {
  HKEY Key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, GeneralKey, 0, KEY_READ, &Key) != ERROR_SUCCESS) Key = nullptr;
  SetInputDeviceType(ReadSetting(Key, L"Input device type", InputDeviceType), 1);
  SetFancyAnimations(ReadSetting(Key, L"Fancy animations", FancyAnimationLevel));
  SetAnimationRate(ReadSetting(Key, L"Smoothing factor", AnimationRate));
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
  return LoadCursorW(nullptr, IDC_ARROW);
}

void RebuildCursors() {
  RestoreCursors();
  // The cursor font is not drawn yet: every program id with a glyph gets its system
  // cursor, and the standard ids keep the system's own.
  for (int32_t Id = 200; Id <= 213; ++Id)
    if (CursorGlyphCode(Id) != 0) Install(Id, FallbackCursor(Id), false);
}

void RestoreCursors() {
  for (int32_t Id = 200; Id <= 213; ++Id) Screen.SetCursors(Id, nullptr);
  for (const auto& [Id, Cursor] : Installed) DestroyCursor(Cursor);
  Installed.clear();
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
