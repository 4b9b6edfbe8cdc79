#include "ToolkitSystem.h"

#include <objidl.h>

#include <cstring>
#include <stdexcept>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

GpFont* CreateFont(const Text& family, float size, int style, int unit) {
  GpFontFamily* fam = nullptr;
  if (GdipCreateFontFamilyFromName(family.c_str(), nullptr, &fam) != Ok) return nullptr;
  GpFont* font = nullptr;
  if (GdipCreateFont(fam, size, style, static_cast<Unit>(unit), &font) != Ok) font = nullptr;
  GdipDeleteFontFamily(fam);
  return font;
}

Text FontFamilyName(GpFont* font) {
  if (!font) return {};
  GpFontFamily* fam = nullptr;
  if (GdipGetFamily(font, &fam) != Ok) return {};
  WCHAR name[LF_FACESIZE] = {};
  GdipGetFamilyName(fam, name, LANG_NEUTRAL);
  GdipDeleteFontFamily(fam);
  name[LF_FACESIZE - 1] = 0;
  return name;
}

Text SystemFontFace(int kind) {
  if (kind < 1 || kind > 4) throw std::out_of_range("system font kind");
  // The structure without iPaddedBorderWidth: every system version fills it.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return L"宋体";
  const LOGFONTW* fonts[] = {&metrics.lfCaptionFont, &metrics.lfSmCaptionFont, &metrics.lfMenuFont,
                             &metrics.lfMessageFont};
  WCHAR face[LF_FACESIZE];
  std::memcpy(face, fonts[kind - 1]->lfFaceName, sizeof face);
  face[LF_FACESIZE - 1] = 0;
  if (Text(face) == L"Tahoma") return L"宋体";
  return face;
}

GpFont* CreateDefaultFont() { return CreateFont(SystemFontFace(4), 12.0f, FontStyleRegular, UnitPixel); }

HCURSOR LoadSystemCursor(int id) { return LoadCursorW(nullptr, MAKEINTRESOURCEW(id)); }

StreamImage LoadStreamImage(const ByteSet& bytes, bool prependPngSignature) {
  static const uint8_t kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  const size_t head = prependPngSignature ? sizeof kPngSignature : 0;
  if (bytes.empty()) return {};
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, head + bytes.size());
  if (!block) return {};
  auto* p = static_cast<uint8_t*>(GlobalLock(block));
  if (!p) {
    GlobalFree(block);
    return {};
  }
  std::memcpy(p, kPngSignature, head);
  std::memcpy(p + head, bytes.data(), bytes.size());
  GlobalUnlock(block);

  StreamImage picture;
  if (CreateStreamOnHGlobal(block, TRUE, &picture.stream) != S_OK) {
    GlobalFree(block);
    return {};
  }
  if (GdipLoadImageFromStream(picture.stream, &picture.image) != Ok) {
    picture.image = nullptr;
    ReleaseStreamImage(picture);
  }
  return picture;
}

void ReleaseStreamImage(StreamImage& picture) {
  if (picture.image) GdipDisposeImage(picture.image);
  if (picture.stream) picture.stream->Release();  // frees the block as well
  picture = {};
}

GpBitmap* LoadImageFromBytes(const ByteSet& bytes, bool prependPngSignature) {
  StreamImage picture = LoadStreamImage(bytes, prependPngSignature);
  GpBitmap* copy = nullptr;
  if (picture.image) {
    UINT w = 0, h = 0;
    GdipGetImageWidth(picture.image, &w);
    GdipGetImageHeight(picture.image, &h);
    GpGraphics* g = nullptr;
    if (w && h && GdipCreateBitmapFromScan0(w, h, 0, PixelFormat32bppARGB, nullptr, &copy) == Ok &&
        GdipGetImageGraphicsContext(copy, &g) == Ok) {
      GdipDrawImageRectI(g, picture.image, 0, 0, w, h);
      GdipDeleteGraphics(g);
    }
  }
  ReleaseStreamImage(picture);
  return copy;
}

unsigned GetImageWidth(GpImage* image) {
  UINT w = 0;
  if (image) GdipGetImageWidth(image, &w);
  return w;
}

unsigned GetImageHeight(GpImage* image) {
  UINT h = 0;
  if (image) GdipGetImageHeight(image, &h);
  return h;
}

int OsMajorVersion() {
  // Read once: it cannot change while the process runs.
  static const int major = [] {
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    const auto get = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    return get && get(&info) == 0 ? static_cast<int>(info.dwMajorVersion) : 0;
  }();
  return major;
}

LRESULT CALLBACK DefaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}
