/*
 * Draws with Windows GDI and manages the objects this takes: fonts, pens, brushes, canvases,
 * bitmaps, and pictures that hold one graphic. A font, pen or brush makes its GDI handle on demand
 * and gives it up when a property changes; the canvas selects the current handles into its device
 * context whenever its GetHandle is called, so drawing goes through that call. A bitmap owns its
 * image and, once a canvas is asked for, a memory DC that holds the image. A picture finds the
 * class to create in lists of factories, owns the graphic made, and passes its change events on.
 */
#include "Graphics.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "PngImage.h"

// A negative colour names a system colour by the index in its low byte, so its value follows the
// user's settings: 0x80000005 asks for GetSysColor(5). Other values are plain RGB, with the top
// byte masked off.
COLORREF ColorToRGB(TColor Color) {
  if (Color < 0) return GetSysColor(Color & 0xFF);
  return COLORREF(Color) & 0xFFFFFF;
}

std::vector<uint8_t> ReadFileBytes(const String& FileName) {
  TFileStream F(FileName, fmOpenRead | fmShareDenyWrite);
  int64_t Size = F.GetSize();
  // ReadBuffer takes a 32-bit count, so a size above 2 GB - 1 is refused before the buffer is
  // allocated. An empty file gives an empty vector without a read.
  if (Size > 0x7FFFFFFF) throw EReadError(L"File too large: " + FileName);
  std::vector<uint8_t> Bytes(static_cast<size_t>(Size));
  if (Size) F.ReadBuffer(Bytes.data(), int32_t(Size));
  return Bytes;
}

// ---------------------------------------------------------------------------
// GDI objects

TGraphicsObject::~TGraphicsObject() { FreeHandle(); }

// Clearing the field makes the next GetHandle build a new object. Unlike Changed, this tells no
// one through OnChange.
void TGraphicsObject::FreeHandle() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}

void TGraphicsObject::Changed() {
  // The handle is made again on its next use. GDI keeps an object that is still
  // selected into a DC (the canvas frees it once it has selected the new one, see
  // DropObject); one that is not is freed here.
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
  if (OnChange) OnChange(this);
}

TFont::TFont() = default;

HFONT TFont::GetHandle() {
  if (!FHandle) {
    LOGFONTW L{};
    // GDI reads a negative height as the character height and a positive one as the cell height,
    // which includes the internal leading. SetSize yields negative heights for positive sizes.
    L.lfHeight = FHeight;
    L.lfWeight = (FStyle & fsBold) ? FW_BOLD : FW_NORMAL;
    L.lfItalic = (FStyle & fsItalic) != 0;
    L.lfUnderline = (FStyle & fsUnderline) != 0;
    L.lfStrikeOut = (FStyle & fsStrikeOut) != 0;
    L.lfCharSet = FCharset;
    L.lfQuality = DEFAULT_QUALITY;
    // The copy is cut to LF_FACESIZE - 1 = 31 characters plus the terminator, so a longer name
    // cannot run past the field.
    lstrcpynW(L.lfFaceName, FName.c_str(), LF_FACESIZE);
    FHandle = CreateFontIndirectW(&L);
  }
  return static_cast<HFONT>(FHandle);
}

void TFont::SetName(const String& Value) {
  // An empty name is ignored and the font keeps the one it has.
  if (Value.empty() || Value == FName) return;
  FName = Value;
  Changed();
}
void TFont::SetHeight(int Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  Changed();
}
// Points and pixels convert through FPixelsPerInch with MulDiv's rounding. At 96 per inch,
// SetSize(10) stores -13 (13.33 rounded), and GetSize turns that into 9.75, rounded to 10. A
// positive height reads back as a negative size.
int TFont::GetSize() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }
void TFont::SetSize(int Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }
void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  // The colour is not part of the GDI font: the handle stays.
  if (OnChange) OnChange(this);
}
void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}
void TFont::SetCharset(uint8_t Value) {
  if (Value == FCharset) return;
  FCharset = Value;
  Changed();
}
// Copies the properties but not the handle: each font owns its GDI object, and a shared one would
// be deleted twice. Changed runs once, after all fields are set, so OnChange sees the complete new
// font.
void TFont::Assign(const TPersistent* Source) {
  if (auto* F = dynamic_cast<const TFont*>(Source)) {
    FName = F->FName;
    FHeight = F->FHeight;
    FColor = F->FColor;
    FStyle = F->FStyle;
    FCharset = F->FCharset;
    FPixelsPerInch = F->FPixelsPerInch;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

HPEN TPen::GetHandle() {
  if (!FHandle) {
    // Indexed by FStyle, so the order must follow TPenStyle. GDI draws the dashed and dotted
    // styles of CreatePen only at width 1 or less; a wider pen comes out solid.
    static const int Styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    FHandle = CreatePen(Styles[FStyle], FWidth, ColorToRGB(FColor));
  }
  return static_cast<HPEN>(FHandle);
}
void TPen::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}
void TPen::SetWidth(int Value) {
  // A negative width is ignored. Zero is allowed and gives a pen one pixel wide.
  if (Value == FWidth || Value < 0) return;
  FWidth = Value;
  Changed();
}
void TPen::SetStyle(TPenStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}
void TPen::Assign(const TPersistent* Source) {
  if (auto* P = dynamic_cast<const TPen*>(Source)) {
    FColor = P->FColor;
    FWidth = P->FWidth;
    FStyle = P->FStyle;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

// A clear brush uses the stock null brush, which paints nothing. It may be passed to DeleteObject
// like an owned handle, since that call leaves stock objects alone.
HBRUSH TBrush::GetHandle() {
  if (!FHandle)
    FHandle = FStyle == bsClear ? GetStockObject(NULL_BRUSH) : CreateSolidBrush(ColorToRGB(FColor));
  return static_cast<HBRUSH>(FHandle);
}
// Choosing a colour also makes the brush solid. That is why the early return tests the style too:
// on a clear brush, setting the colour it already has must still turn it solid.
void TBrush::SetColor(TColor Value) {
  if (Value == FColor && FStyle == bsSolid) return;
  FColor = Value;
  FStyle = bsSolid;
  Changed();
}
void TBrush::SetStyle(TBrushStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}
void TBrush::Assign(const TPersistent* Source) {
  if (auto* B = dynamic_cast<const TBrush*>(Source)) {
    FColor = B->FColor;
    FStyle = B->FStyle;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

// ---------------------------------------------------------------------------
// TCanvas

namespace {

// Objects a canvas selected and no longer names: deleted once deselected.
void DropObject(HGDIOBJ& Selected, HGDIOBJ Current) {
  // Selected equals Current while the font, pen or brush still owns the handle, and then it must
  // survive. GetObjectType returns 0 for a handle that is already deleted, so such a handle is
  // passed over.
  if (Selected && Selected != Current && GetObjectType(Selected) != 0) {
    // Stock objects ignore DeleteObject.
    DeleteObject(Selected);
  }
  Selected = nullptr;
}

}  // namespace

TCanvas::TCanvas() = default;

TCanvas::~TCanvas() { SetHandle(nullptr); }

// Puts back the objects the DC had before this canvas touched it, then frees what is no longer in
// use. The order matters, because GDI does not properly delete an object that is still selected.
// HandleAllocated is asked first so that no new handle is made just for the comparison.
void TCanvas::DeselectHandles() {
  if (!FHandle) return;
  if (FOldFont) SelectObject(FHandle, FOldFont);
  if (FOldPen) SelectObject(FHandle, FOldPen);
  if (FOldBrush) SelectObject(FHandle, FOldBrush);
  FOldFont = FOldPen = FOldBrush = nullptr;
  // Handles that the objects dropped while selected are ours to free now.
  DropObject(FSelFont, FFont.HandleAllocated() ? FFont.GetHandle() : nullptr);
  DropObject(FSelPen, FPen.HandleAllocated() ? FPen.GetHandle() : nullptr);
  DropObject(FSelBrush, FBrush.HandleAllocated() ? FBrush.GetHandle() : nullptr);
}

// The old DC gets its own objects back before the canvas lets go of it. The DC itself is not
// deleted here; that is left to whoever supplied it.
void TCanvas::SetHandle(HDC Value) {
  if (Value == FHandle) return;
  DeselectHandles();
  FHandle = Value;
}

// Call this for each drawing operation instead of keeping the result: RequiredState brings the DC
// up to date with the font, pen and brush properties every time. CreateHandle gets a chance to
// supply a DC first, and the exception comes only if there is still none.
HDC TCanvas::GetHandle() {
  if (!FHandle) CreateHandle();
  if (!FHandle) throw EInvalidOperation(L"Canvas does not allow drawing");
  RequiredState();
  return FHandle;
}

void TCanvas::RequiredState() {
  auto Select = [this](HGDIOBJ Wanted, HGDIOBJ& Sel, HGDIOBJ& Old) {
    if (Sel == Wanted) return;
    HGDIOBJ Prev = SelectObject(FHandle, Wanted);
    // Only the first selection records the previous object, so Old stays the DC's original and not
    // an earlier handle of ours.
    if (!Old) Old = Prev;
    // The former handle is dropped only now that the new one has taken its place in the DC.
    DropObject(Sel, Wanted);
    Sel = Wanted;
  };
  Select(FFont.GetHandle(), FSelFont, FOldFont);
  Select(FPen.GetHandle(), FSelPen, FOldPen);
  Select(FBrush.GetHandle(), FSelBrush, FOldBrush);
  // Colours are set on every call, because a new font colour leaves the font handle unchanged and
  // would not be noticed by Select.
  SetTextColor(FHandle, ColorToRGB(FFont.GetColor()));
  SetBkColor(FHandle, ColorToRGB(FBrush.GetColor()));
  SetBkMode(FHandle, FBrush.GetStyle() == bsClear ? TRANSPARENT : OPAQUE);
}

// Drawing methods run Changing before they touch the DC and Changed after the GDI call, so a
// listener can act on both sides of a change.
void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}
void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

TPoint TCanvas::GetPenPos() {
  POINT P{};
  GetCurrentPositionEx(GetHandle(), &P);
  return {P.x, P.y};
}

// Moves the pen without drawing, so no change events are fired.
void TCanvas::MoveTo(int X, int Y) { MoveToEx(GetHandle(), X, Y, nullptr); }

void TCanvas::LineTo(int X, int Y) {
  Changing();
  ::LineTo(GetHandle(), X, Y);
  Changed();
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  Changing();
  ::Rectangle(GetHandle(), X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  Changing();
  ::RoundRect(GetHandle(), X1, Y1, X2, Y2, X3, Y3);
  Changed();
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  Changing();
  ::Ellipse(GetHandle(), X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::Polygon(const TPoint* Points, int Count) {
  Changing();
  ::Polygon(GetHandle(), reinterpret_cast<const POINT*>(Points), Count);
  Changed();
}

void TCanvas::Polyline(const TPoint* Points, int Count) {
  Changing();
  ::Polyline(GetHandle(), reinterpret_cast<const POINT*>(Points), Count);
  Changed();
}

void TCanvas::FillRect(const TRect& R) {
  Changing();
  ::FillRect(GetHandle(), reinterpret_cast<const RECT*>(&R), FBrush.GetHandle());
  Changed();
}

// Draws a border one unit wide with the brush; the pen plays no part.
void TCanvas::FrameRect(const TRect& R) {
  Changing();
  ::FrameRect(GetHandle(), reinterpret_cast<const RECT*>(&R), FBrush.GetHandle());
  Changed();
}

void TCanvas::TextOut(int X, int Y, const String& Text) {
  Changing();
  ::TextOutW(GetHandle(), X, Y, Text.c_str(), int(Text.size()));
  Changed();
}

// Text is clipped to R. Unless the brush is clear, the whole of R is first filled with the
// background colour, which RequiredState takes from the brush.
void TCanvas::TextRect(const TRect& R, int X, int Y, const String& Text) {
  Changing();
  UINT Options = ETO_CLIPPED | (FBrush.GetStyle() == bsClear ? 0 : ETO_OPAQUE);
  ::ExtTextOutW(GetHandle(), X, Y, Options, reinterpret_cast<const RECT*>(&R), Text.c_str(), UINT(Text.size()),
                nullptr);
  Changed();
}

// Measured with the canvas's current font, which GetHandle selects first.
TSize TCanvas::TextExtent(const String& Text) {
  SIZE S{};
  GetTextExtentPoint32W(GetHandle(), Text.c_str(), int(Text.size()), &S);
  return {S.cx, S.cy};
}

TColor TCanvas::GetPixel(int X, int Y) { return TColor(::GetPixel(GetHandle(), X, Y)); }

void TCanvas::SetPixel(int X, int Y, TColor Color) {
  Changing();
  ::SetPixel(GetHandle(), X, Y, ColorToRGB(Color));
  Changed();
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->GetEmpty()) return;
  StretchDraw(Bounds(X, Y, Graphic->GetWidth(), Graphic->GetHeight()), Graphic);
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
  if (!Graphic) return;
  Changing();
  // Called for its effect: it makes sure there is a DC with the current objects selected, or
  // throws before the graphic starts to draw.
  GetHandle();
  Graphic->Draw(this, R);
  Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Source, const TRect& Src) {
  Changing();
  HDC D = GetHandle();
  // When shrinking, this mode drops surplus rows and columns instead of combining their bits,
  // which would spoil the colours.
  SetStretchBltMode(D, COLORONCOLOR);
  StretchBlt(D, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Source->GetHandle(), Src.Left, Src.Top,
             Src.Width(), Src.Height(), FCopyMode);
  Changed();
}

// ---------------------------------------------------------------------------
// TSharedImage, TGraphic

void TSharedImage::Release() {
  // The last reference deletes the object itself, so a caller must not use it after Release.
  if (--FRefCount <= 0) {
    FreeHandle();
    delete this;
  }
}

void TGraphic::Changed(TObject*) {
  FModified = true;
  if (OnChange) OnChange(this);
}

// Setting true goes through Changed and so also fires OnChange; setting false only clears the
// flag.
void TGraphic::SetModified(bool Value) {
  if (Value)
    Changed(this);
  else
    FModified = false;
}

void TGraphic::LoadFromFile(const String& FileName) {
  TFileStream F(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&F);
}

void TGraphic::SaveToFile(const String& FileName) {
  TFileStream F(FileName, fmCreate);
  SaveToStream(&F);
}

// The default for graphics without clipboard support; a class that has it overrides this and the
// method below.
void TGraphic::LoadFromClipboardFormat(UINT, HANDLE, HPALETTE) {
  throw EInvalidGraphic(L"Unsupported clipboard format");
}

void TGraphic::SaveToClipboardFormat(UINT&, HANDLE&, HPALETTE&) {
  throw EInvalidGraphic(L"Unsupported clipboard format");
}

// ---------------------------------------------------------------------------
// TBitmap

namespace {

int FormatBits(TPixelFormat F) {
  // Indexed by the pixel format, so the order must follow TPixelFormat. The 0 belongs to pfDevice,
  // whose depth is the screen's; callers handle that format before they ask.
  static const int Bits[] = {0, 1, 4, 8, 16, 16, 24, 32};
  return Bits[F];
}

}  // namespace

TBitmap::~TBitmap() {
  delete FCanvas;
  FreeImage();
}

// The order is fixed: the canvas takes its objects out of the DC, the DC gets its original bitmap
// back, and only then can the DC and the image be deleted. The canvas object and the pixel format
// stay, so a canvas pointer handed out earlier remains valid for the next image.
void TBitmap::FreeImage() {
  if (FDC) {
    if (FCanvas) FCanvas->SetHandle(nullptr);
    SelectObject(FDC, FOldBitmap);
    DeleteDC(FDC);
    FDC = nullptr;
  }
  if (FHandle) DeleteObject(FHandle);
  if (FPalette) DeleteObject(FPalette);
  FHandle = nullptr;
  FPalette = nullptr;
  FBits = nullptr;
  FWidth = FHeight = 0;
}

// Does nothing without a canvas or an image, so it may be called in either order of their
// creation.
void TBitmap::AttachCanvas() {
  if (!FCanvas || !FHandle) return;
  FDC = CreateCompatibleDC(nullptr);
  FOldBitmap = SelectObject(FDC, FHandle);
  FCanvas->SetHandle(FDC);
}

void TBitmap::Rebuild(int AWidth, int AHeight, TPixelFormat Format) {
  bool HadCanvas = FDC != nullptr;
  FreeImage();
  // Stored even when the size is empty: a format chosen on an empty bitmap takes effect when
  // SetSize later creates the image.
  FPixelFormat = Format;
  if (AWidth <= 0 || AHeight <= 0) {
    Changed(this);
    return;
  }
  if (Format == pfDevice) {
    HDC Screen = GetDC(nullptr);
    // A device bitmap gives no direct access to its pixels: FBits stays null and GetScanLine
    // throws.
    FHandle = CreateCompatibleBitmap(Screen, AWidth, AHeight);
    ReleaseDC(nullptr, Screen);
  } else {
    struct {
      BITMAPINFOHEADER H;
      // Room for what follows the header: three colour masks or up to 256 palette entries.
      DWORD Extra[256];
    } Info{};
    const int Bits = FormatBits(Format);
    Info.H.biSize = sizeof(BITMAPINFOHEADER);
    Info.H.biWidth = AWidth;
    // A negative height stores the rows top-down, so FBits points at the top row of an image made
    // here.
    Info.H.biHeight = -AHeight;
    Info.H.biPlanes = 1;
    Info.H.biBitCount = WORD(Bits);
    if (Format == pf16bit) {
      // Without masks GDI reads 16-bit pixels as 5-5-5. These masks give 5 bits of red, 6 of green
      // and 5 of blue; the other 16-bit format keeps the default.
      Info.H.biCompression = BI_BITFIELDS;
      Info.Extra[0] = 0xF800;
      Info.Extra[1] = 0x07E0;
      Info.Extra[2] = 0x001F;
    } else if (Bits <= 8) {
      Info.H.biClrUsed = 1u << Bits;
      // A grey ramp until a palette is set.
      for (int i = 0; i < (1 << Bits); ++i) {
        // Spreads the entries evenly from black to white: with 4 bits, entry 1 is 255 / 15 = 17
        // and entry 15 is 255. Equal components also make the differing byte orders of RGB and
        // palette entries irrelevant.
        BYTE v = BYTE(i * 255 / ((1 << Bits) - 1));
        Info.Extra[i] = RGB(v, v, v);
      }
    }
    FHandle = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&Info), DIB_RGB_COLORS, &FBits, nullptr, 0);
    // Rows are padded to whole 32-bit words. At 24 bits, 5 pixels take 120 bits, which rounds up
    // to 4 words or 16 bytes.
    FStride = ((AWidth * Bits + 31) / 32) * 4;
  }
  // Width and height are still 0 here, so a failed creation leaves an empty bitmap.
  if (!FHandle) throw EOutOfMemory(L"Out of system resources");
  FWidth = AWidth;
  FHeight = AHeight;
  // An existing canvas lost its DC in FreeImage and is bound to the new image.
  if (HadCanvas || FCanvas) AttachCanvas();
  Changed(this);
}

void TBitmap::SetSize(int AWidth, int AHeight) {
  if (AWidth == FWidth && AHeight == FHeight && FHandle) return;
  Rebuild(AWidth, AHeight, FPixelFormat);
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == FPixelFormat) return;
  Rebuild(FWidth, FHeight, Value);
}

// Takes ownership of the handle: FreeImage deletes it later, so the caller must not.
void TBitmap::SetHandle(HBITMAP Value) {
  FreeImage();
  FHandle = Value;
  if (!Value) return;
  DIBSECTION D{};
  // GetObject fills the whole DIBSECTION only for a DIB section; for a device bitmap it returns
  // the smaller size of a BITMAP. That part comes first in the structure, so width and height are
  // valid either way.
  int Got = GetObjectW(Value, sizeof(D), &D);
  FWidth = D.dsBm.bmWidth;
  FHeight = D.dsBm.bmHeight;
  if (Got == int(sizeof(DIBSECTION))) {
    FBits = D.dsBm.bmBits;
    FStride = D.dsBm.bmWidthBytes;
    switch (D.dsBm.bmBitsPixel) {
      case 1: FPixelFormat = pf1bit; break;
      case 4: FPixelFormat = pf4bit; break;
      case 8: FPixelFormat = pf8bit; break;
      case 16: FPixelFormat = pf16bit; break;
      case 24: FPixelFormat = pf24bit; break;
      default: FPixelFormat = pf32bit; break;
    }
  } else {
    FPixelFormat = pfDevice;
  }
  if (FCanvas) AttachCanvas();
  Changed(this);
}

// The bitmap owns the palette from here on and deletes it with the image.
void TBitmap::SetPalette(HPALETTE Value) {
  if (FPalette) DeleteObject(FPalette);
  FPalette = Value;
  Changed(this);
}

// The canvas is made on first use and belongs to the bitmap. From then on each new image gets a
// memory DC for it.
TCanvas* TBitmap::GetCanvas() {
  if (!FCanvas) {
    FCanvas = new TCanvas();
    AttachCanvas();
  }
  return FCanvas;
}

void* TBitmap::GetScanLine(int Y) {
  if (!FBits || Y < 0 || Y >= FHeight) throw EInvalidGraphicOperation(L"Scan line index out of range");
  // GDI may still hold drawing calls in a batch; they must reach the pixels before the caller
  // reads or writes memory directly.
  GdiFlush();
  return static_cast<uint8_t*>(FBits) + intptr_t(Y) * FStride;
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& R) {
  if (!FHandle) return;
  HDC Dst = ACanvas->GetHandle();
  // A bitmap is selected into one DC at a time: the canvas's own when it has one.
  HDC Src = FDC ? FDC : CreateCompatibleDC(nullptr);
  // A temporary DC is used when the bitmap has none. Its original bitmap is kept so that ours can
  // be deselected before the DC is deleted.
  HGDIOBJ Old = FDC ? nullptr : SelectObject(Src, FHandle);
  if (FDC) GdiFlush();
  int OldMode = SetStretchBltMode(Dst, COLORONCOLOR);
  StretchBlt(Dst, R.Left, R.Top, R.Width(), R.Height(), Src, 0, 0, FWidth, FHeight, ACanvas->GetCopyMode());
  SetStretchBltMode(Dst, OldMode);
  if (!FDC) {
    SelectObject(Src, Old);
    DeleteDC(Src);
  }
}

void TBitmap::Assign(const TPersistent* Source) {
  if (!Source) {
    Rebuild(0, 0, FPixelFormat);
    return;
  }
  if (auto* G = const_cast<TGraphic*>(dynamic_cast<const TGraphic*>(Source))) {
    // Another bitmap passes on its pixel format; any other kind of graphic is drawn into a device
    // bitmap.
    TPixelFormat F = pfDevice;
    if (auto* B = dynamic_cast<const TBitmap*>(Source)) F = B->FPixelFormat;
    Rebuild(G->GetWidth(), G->GetHeight(), F);
    if (!G->GetEmpty() && FHandle) {
      // Fills the ground with the canvas's brush first, so that transparent parts of the source
      // show that colour. GetCanvas also creates the canvas that the next line uses directly.
      GetCanvas()->FillRect(Rect(0, 0, FWidth, FHeight));
      FCanvas->Draw(0, 0, G);
    }
    return;
  }
  TGraphic::Assign(Source);
}

namespace {

// The bits of a BITMAPINFO block: header, masks, colours, pixels, all inside Size.
HBITMAP BitmapFromInfo(const uint8_t* P, size_t Size) {
  // Checks the header's fields before anything is allocated from them, and raises one exception
  // for every malformed block.
  const String Bad = L"Bitmap image is not valid";
  if (Size < sizeof(BITMAPINFOHEADER)) throw EInvalidGraphic(Bad);
  BITMAPINFOHEADER H;
  std::memcpy(&H, P, sizeof(H));
  if (H.biSize < sizeof(BITMAPINFOHEADER) || H.biSize > Size || H.biWidth <= 0 || H.biHeight == 0 ||
      H.biHeight == INT32_MIN || H.biPlanes != 1)
    throw EInvalidGraphic(Bad);
  const int Bits = H.biBitCount;
  if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 16 && Bits != 24 && Bits != 32) throw EInvalidGraphic(Bad);
  if (H.biCompression != BI_RGB && H.biCompression != BI_BITFIELDS) throw EInvalidGraphic(Bad);
  // A 40-byte header is followed by its three masks, 12 bytes. Longer headers hold the masks
  // inside, so nothing extra is counted.
  size_t Masks = H.biCompression == BI_BITFIELDS && H.biSize == sizeof(BITMAPINFOHEADER) ? 12 : 0;
  size_t Colors = H.biClrUsed ? H.biClrUsed : (Bits <= 8 ? 1u << Bits : 0);
  // At most 256 colours, and no more than the depth can address: the table below has room for
  // exactly 256.
  if (Colors > 256 || (Bits <= 8 && Colors > (1u << Bits))) throw EInvalidGraphic(Bad);
  const int64_t Height = H.biHeight < 0 ? -int64_t(H.biHeight) : H.biHeight;
  const int64_t Stride = ((int64_t(H.biWidth) * Bits + 31) / 32) * 4;
  const int64_t Image = Stride * Height;
  // The pixels are taken to follow the colours directly. An 8-bit image of 10 x 10 with a 40-byte
  // header and a full table has Head = 40 + 1024 = 1064 and Image = 12 * 10 = 120, so the block
  // needs at least 1184 bytes.
  const size_t Head = H.biSize + Masks + Colors * 4;
  if (Image > 0x7FFFFFFF || Head > Size || size_t(Image) > Size - Head) throw EInvalidGraphic(Bad);
  // The block is handed to GDI as a header of 40 bytes, masks and colours.
  std::vector<uint8_t> Info(sizeof(BITMAPINFOHEADER) + 12 + 256 * 4);
  BITMAPINFOHEADER H40 = H;
  H40.biSize = sizeof(BITMAPINFOHEADER);
  H40.biClrUsed = DWORD(Colors);
  std::memcpy(Info.data(), &H40, sizeof(H40));
  // The masks start at offset 40 in both layouts, after a short header or within a long one. A
  // plain 40-byte header without masks copies 0 bytes here.
  std::memcpy(Info.data() + sizeof(H40), P + sizeof(BITMAPINFOHEADER), std::min<size_t>(H.biSize - 40 + Masks, 12));
  // Must come after the mask copy: without BI_BITFIELDS the colours start right behind the header
  // and overwrite whatever a longer header put there.
  std::memcpy(Info.data() + sizeof(H40) + (H.biCompression == BI_BITFIELDS ? 12 : 0), P + H.biSize + Masks,
              Colors * 4);
  void* Bits0 = nullptr;
  HBITMAP B = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(Info.data()), DIB_RGB_COLORS, &Bits0,
                               nullptr, 0);
  if (!B) throw EOutOfMemory(L"Out of system resources");
  // The sign of biHeight was passed on to GDI, so the rows keep the order they have in the block.
  std::memcpy(Bits0, P + Head, size_t(Image));
  return B;
}

// The bitmap as a packed DIB: BITMAPINFOHEADER, masks or colours, bottom-up bits.
std::vector<uint8_t> PackedDIB(HBITMAP Handle, int Width, int Height, TPixelFormat Format) {
  int Bits = Format == pfDevice ? 32 : FormatBits(Format);
  std::vector<uint8_t> Info(sizeof(BITMAPINFOHEADER) + 256 * 4);
  auto* H = reinterpret_cast<BITMAPINFOHEADER*>(Info.data());
  H->biSize = sizeof(BITMAPINFOHEADER);
  H->biWidth = Width;
  // A positive height asks GDI for bottom-up rows, whichever way the bitmap stores them.
  H->biHeight = Height;
  H->biPlanes = 1;
  // 16-bit images go out as 24-bit and device bitmaps as 32-bit, so the block never needs colour
  // masks. Bits is read back on the next line because the sizes depend on the final depth.
  H->biBitCount = WORD(Bits == 16 ? 24 : Bits);
  Bits = H->biBitCount;
  const size_t Colors = Bits <= 8 ? size_t(1) << Bits : 0;
  H->biClrUsed = DWORD(Colors);
  const size_t Stride = ((size_t(Width) * Bits + 31) / 32) * 4;
  H->biSizeImage = DWORD(Stride * Height);
  std::vector<uint8_t> Out(sizeof(BITMAPINFOHEADER) + Colors * 4 + Stride * Height);
  HDC DC = GetDC(nullptr);
  GetDIBits(DC, Handle, 0, Height, Out.data() + sizeof(BITMAPINFOHEADER) + Colors * 4,
            reinterpret_cast<BITMAPINFO*>(Info.data()), DIB_RGB_COLORS);
  ReleaseDC(nullptr, DC);
  // Copied only after GetDIBits, which fills in the colour table behind the header in Info.
  std::memcpy(Out.data(), Info.data(), sizeof(BITMAPINFOHEADER) + Colors * 4);
  return Out;
}

}  // namespace

// Reads the stream to its end, so nothing else can follow a bitmap in the same stream. The least
// size, 14, is that of the file header.
void TBitmap::LoadFromStream(TStream* Stream) {
  int64_t Left = Stream->GetSize() - Stream->GetPosition();
  if (Left < 14 || Left > 0x7FFFFFFF) throw EInvalidGraphic(L"Bitmap image is not valid");
  std::vector<uint8_t> Bytes(static_cast<size_t>(Left));
  Stream->ReadBuffer(Bytes.data(), int32_t(Left));
  if (Bytes[0] != 'B' || Bytes[1] != 'M') throw EInvalidGraphic(L"Bitmap image is not valid");
  // The new image is built completely before SetHandle frees the old one, so invalid data leaves
  // the bitmap as it was.
  SetHandle(BitmapFromInfo(Bytes.data() + 14, Bytes.size() - 14));
}

// An empty bitmap writes nothing at all, not even a header.
void TBitmap::SaveToStream(TStream* Stream) {
  if (!FHandle) return;
  std::vector<uint8_t> Dib = PackedDIB(FHandle, FWidth, FHeight, FPixelFormat);
  BITMAPFILEHEADER F{};
  F.bfType = 0x4D42;
  F.bfSize = DWORD(sizeof(F) + Dib.size());
  auto* H = reinterpret_cast<BITMAPINFOHEADER*>(Dib.data());
  // The offset of the pixels from the start of the file: 14 + 40 = 54 for a 24-bit image, and 14 +
  // 40 + 256 * 4 = 1078 for an 8-bit one.
  F.bfOffBits = DWORD(sizeof(F) + H->biSize + H->biClrUsed * 4);
  Stream->WriteBuffer(&F, sizeof(F));
  Stream->WriteBuffer(Dib.data(), int32_t(Dib.size()));
}

void TBitmap::LoadFromClipboardFormat(UINT Format, HANDLE Data, HPALETTE) {
  if (Format != CF_DIB || !Data) throw EInvalidGraphic(L"Unsupported clipboard format");
  size_t Size = GlobalSize(Data);
  const void* P = GlobalLock(Data);
  if (!P) throw EInvalidGraphic(L"Unsupported clipboard format");
  try {
    // A clipboard DIB has no file header, so the block starts directly with the bitmap header. The
    // lock is released on both paths, and the memory stays with the caller.
    SetHandle(BitmapFromInfo(static_cast<const uint8_t*>(P), Size));
  } catch (...) {
    GlobalUnlock(Data);
    throw;
  }
  GlobalUnlock(Data);
}

// Data stays null for an empty bitmap, so the caller must test it. Otherwise the new block passes
// to the caller; it is movable memory, as the clipboard requires.
void TBitmap::SaveToClipboardFormat(UINT& Format, HANDLE& Data, HPALETTE& Palette) {
  Format = CF_DIB;
  Palette = nullptr;
  Data = nullptr;
  if (!FHandle) return;
  std::vector<uint8_t> Dib = PackedDIB(FHandle, FWidth, FHeight, FPixelFormat);
  Data = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, Dib.size());
  if (!Data) throw EOutOfMemory(L"Out of memory");
  std::memcpy(GlobalLock(Data), Dib.data(), Dib.size());
  GlobalUnlock(Data);
}

// ---------------------------------------------------------------------------
// TPicture

namespace {

struct TFileFormat {
  String Extension, Description;
  // An address that identifies who registered the entry; UnregisterGraphicClass removes entries by
  // it.
  const void* Key;
  TGraphicClass Factory;
};
struct TClipFormat {
  UINT Format;
  const void* Key;
  TGraphicClass Factory;
};

// A dot counts only in the last part of the path: "dir.v2/photo" has no extension, while
// "dir.v2/photo.png" gives "PNG". Upper case makes lookups independent of case.
String ExtensionOf(const String& FileName) {
  size_t Dot = FileName.find_last_of(L'.');
  size_t Sep = FileName.find_last_of(L"\\/:");
  if (Dot == String::npos || (Sep != String::npos && Dot < Sep)) return String();
  return UpperCase(FileName.substr(Dot + 1));
}

// Only its address matters. It is local to this unit, so other units cannot name it to remove the
// built-in formats.
const int BuiltInKey = 0;

// The list is created on the first call, so registrations made while other units initialise find
// it ready.
std::vector<TFileFormat>& FileFormats() {
  // Later registrations come first, so that a unit can take over an extension.
  static std::vector<TFileFormat> List = {
      {L"BMP", L"Bitmaps", &BuiltInKey, [] { return static_cast<TGraphic*>(new TBitmap()); }},
      {L"PNG", L"Portable Network Graphics", &BuiltInKey, [] { return static_cast<TGraphic*>(new TPngImage()); }},
  };
  return List;
}

std::vector<TClipFormat>& ClipFormats() {
  static std::vector<TClipFormat> List = {
      {CF_DIB, &BuiltInKey, [] { return static_cast<TGraphic*>(new TBitmap()); }},
  };
  return List;
}

}  // namespace

void TPicture::RegisterFileFormat(const String& Extension, const String& Description, const void* Key,
                                  TGraphicClass Factory) {
  auto& L = FileFormats();
  // Extension is expected without its dot, since that is the form ExtensionOf looks up.
  L.insert(L.begin(), {UpperCase(Extension), Description, Key, std::move(Factory)});
}

void TPicture::RegisterClipboardFormat(UINT Format, const void* Key, TGraphicClass Factory) {
  auto& L = ClipFormats();
  L.insert(L.begin(), {Format, Key, std::move(Factory)});
}

// Removes all entries with this key from both lists; the others keep their order and so their
// precedence.
void TPicture::UnregisterGraphicClass(const void* Key) {
  auto& F = FileFormats();
  F.erase(std::remove_if(F.begin(), F.end(), [Key](const TFileFormat& E) { return E.Key == Key; }), F.end());
  auto& C = ClipFormats();
  C.erase(std::remove_if(C.begin(), C.end(), [Key](const TClipFormat& E) { return E.Key == Key; }), C.end());
}

bool TPicture::SupportsClipboardFormat(UINT Format) {
  for (const auto& E : ClipFormats())
    if (E.Format == Format) return true;
  return false;
}

// The first match wins, so the latest registration is preferred. An unknown extension gives an
// empty factory, which the caller must test.
TGraphicClass TPicture::FileFormatFactory(const String& FileName) {
  const String Ext = ExtensionOf(FileName);
  for (const auto& E : FileFormats())
    if (E.Extension == Ext) return E.Factory;
  return nullptr;
}

TPicture::~TPicture() { delete FGraphic; }

// Takes ownership of Value and deletes the old graphic first, so Value must not be the graphic
// already held. Its OnChange is overwritten: later changes arrive at the picture's listeners with
// the picture as sender.
void TPicture::Replace(TGraphic* Value) {
  delete FGraphic;
  FGraphic = Value;
  if (FGraphic) FGraphic->OnChange = [this](TObject*) {
      if (OnChange) OnChange(this);
    };
  if (OnChange) OnChange(this);
}

// Stores a copy, so the caller keeps Value. The copy is finished before Replace runs; that allows
// passing the picture's own graphic, and an exception in Assign leaves the old one in place.
void TPicture::SetGraphic(TGraphic* Value) {
  if (!Value) {
    Replace(nullptr);
    return;
  }
  std::unique_ptr<TGraphic> Copy;
  for (const auto& E : FileFormats()) {
    std::unique_ptr<TGraphic> G(E.Factory());
    // Factories reveal their class only by making an object, so each is tried until the exact type
    // matches. A descendant of TBitmap does not match the bitmap entry.
    if (typeid(*G) == typeid(*Value)) {
      Copy = std::move(G);
      break;
    }
  }
  // A class that no factory makes is converted: Assign draws it into a plain bitmap.
  if (!Copy) Copy.reset(new TBitmap());
  Copy->Assign(Value);
  Replace(Copy.release());
}

// The extension alone selects the class; the contents are not examined for it. The graphic is
// loaded before Replace, so a failed load keeps the current picture.
void TPicture::LoadFromFile(const String& FileName) {
  TGraphicClass Factory = FileFormatFactory(FileName);
  if (!Factory) throw EInvalidGraphic(L"Unknown picture file extension (." + ExtensionOf(FileName) + L")");
  std::unique_ptr<TGraphic> G(Factory());
  G->LoadFromFile(FileName);
  Replace(G.release());
}

// Written in the graphic's own format whatever the extension says. An empty picture creates no
// file.
void TPicture::SaveToFile(const String& FileName) {
  if (FGraphic) FGraphic->SaveToFile(FileName);
}

void TPicture::LoadFromClipboardFormat(UINT Format, HANDLE Data, HPALETTE Palette) {
  for (const auto& E : ClipFormats()) {
    if (E.Format != Format) continue;
    std::unique_ptr<TGraphic> G(E.Factory());
    // Only the first entry for the format is tried. If it throws, the exception goes to the caller
    // and the current picture stays.
    G->LoadFromClipboardFormat(Format, Data, Palette);
    Replace(G.release());
    return;
  }
  throw EInvalidGraphic(L"Unsupported clipboard format");
}

void TPicture::Assign(const TPersistent* Source) {
  if (!Source) {
    Replace(nullptr);
  } else if (auto* P = dynamic_cast<const TPicture*>(Source)) {
    // An empty source picture passes null on, which empties this one too.
    SetGraphic(P->FGraphic);
  } else if (auto* G = dynamic_cast<const TGraphic*>(Source)) {
    SetGraphic(const_cast<TGraphic*>(G));
  } else {
    TPersistent::Assign(Source);
  }
}
