#pragma once
// The toolkit's routines over the system: fonts, images, cursors, the system
// version and the default window procedure.
#include <cstdint>

#include "ToolkitGdiplus.h"
#include "ValueForms.h"

// A GDI+ font of the family, or null when the family is not installed. Unit 2
// is pixels. (With UNICODE the system's CreateFont macro renames this to an
// overload of CreateFontW; calls read the same either way.)
GpFont* CreateFont(const Text& family, float size, int style, int unit);
Text FontFamilyName(GpFont* font);

// The face of one of the system's non-client fonts: 1 caption, 2 small
// caption, 3 menu, 4 message. "Tahoma" is answered as "宋体", the face the
// Chinese texts are laid out for. Any other kind throws std::out_of_range.
Text SystemFontFace(int kind);
// The toolkit's default font: the message font's face, 12 pixels, regular.
GpFont* CreateDefaultFont();

HCURSOR LoadSystemCursor(int id);

// Decodes an image held in bytes into a new 32-bit ARGB bitmap of the same
// size, or null when GDI+ cannot decode it. With prependPngSignature the bytes
// are a PNG stream stored without its 8-byte signature.
GpBitmap* LoadImageFromBytes(const ByteSet& bytes, bool prependPngSignature = false);
// A GDI+ image that reads from a stream over its own copy of the bytes. The
// stream lives as long as the image: a multi-frame picture selects its frames
// from it. Nothing is kept when GDI+ cannot decode the bytes.
struct StreamImage {
  GpImage* image = nullptr;
  IStream* stream = nullptr;  // owns the memory block that holds the bytes
};
StreamImage LoadStreamImage(const ByteSet& bytes, bool prependPngSignature = false);
void ReleaseStreamImage(StreamImage& picture);
unsigned GetImageWidth(GpImage* image);
unsigned GetImageHeight(GpImage* image);

// The major version of the running system as the system itself reports it
// (no compatibility shim in between).
int OsMajorVersion();

LRESULT CALLBACK DefaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
