#pragma once
// The graphics unit of our class library: GDI objects made on demand (fonts, pens,
// brushes), the canvas over a device context, the graphic base class with its
// shared image, the GDI bitmap and the picture that picks a graphic class by file
// extension or clipboard format. Windows builds only; colours and the graphics
// exceptions are in GraphicsBase.h.
#include <windows.h>

#include <functional>
#include <vector>

#include "Classes.h"
#include "GraphicsBase.h"
#include "Streams.h"
#include "Types.h"

class TCanvas;
class TGraphic;

// The RGB value of a colour, system colours resolved.
COLORREF ColorToRGB(TColor Color);

// Base of the GDI objects a canvas selects: a change tells OnChange, and the handle
// is made again on its next use.
class TGraphicsObject : public TPersistent {
public:
  TNotifyEvent OnChange;
  ~TGraphicsObject() override;
  bool HandleAllocated() const { return FHandle != nullptr; }

protected:
  virtual void Changed();
  void FreeHandle();
  HGDIOBJ FHandle = nullptr;
};

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

class TFont : public TGraphicsObject {
public:
  TFont();
  HFONT GetHandle();
  const String& GetName() const { return FName; }
  void SetName(const String& Value);
  // Height in pixels (negative: character height without internal leading, as
  // LOGFONT has it); Size in points at PixelsPerInch.
  int GetHeight() const { return FHeight; }
  void SetHeight(int Value);
  int GetSize() const;
  void SetSize(int Value);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  TFontStyles GetStyle() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  uint8_t GetCharset() const { return FCharset; }
  void SetCharset(uint8_t Value);
  int GetPixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }
  void Assign(const TPersistent* Source) override;

private:
  String FName = L"Tahoma";
  int FHeight = -11;
  TColor FColor = clWindowText;
  TFontStyles FStyle = 0;
  uint8_t FCharset = DEFAULT_CHARSET;
  int FPixelsPerInch = 96;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

class TPen : public TGraphicsObject {
public:
  HPEN GetHandle();
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  int GetWidth() const { return FWidth; }
  void SetWidth(int Value);
  TPenStyle GetStyle() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  void Assign(const TPersistent* Source) override;

private:
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
};

enum TBrushStyle { bsSolid, bsClear };

class TBrush : public TGraphicsObject {
public:
  HBRUSH GetHandle();
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  TBrushStyle GetStyle() const { return FStyle; }
  void SetStyle(TBrushStyle Value);
  void Assign(const TPersistent* Source) override;

private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};

// Drawing on a device context. The canvas selects its font, pen and brush into the
// DC when it draws and takes them out again when the DC is taken away (SetHandle
// with another DC or 0), so the DC's owner can delete it safely. Every drawing
// call runs OnChanging before and OnChange after.
class TCanvas : public TPersistent {
public:
  TCanvas();
  ~TCanvas() override;

  // The DC; a canvas without one asks CreateHandle, and raises
  // EInvalidOperation "Canvas does not allow drawing" when there is still none.
  HDC GetHandle();
  void SetHandle(HDC Value);
  bool HandleAllocated() const { return FHandle != nullptr; }

  TFont* GetFont() { return &FFont; }
  TPen* GetPen() { return &FPen; }
  TBrush* GetBrush() { return &FBrush; }
  void SetFont(const TFont* Value) { FFont.Assign(Value); }
  void SetPen(const TPen* Value) { FPen.Assign(Value); }
  void SetBrush(const TBrush* Value) { FBrush.Assign(Value); }
  // The raster operation of Draw, StretchDraw and CopyRect (SRCCOPY by default).
  DWORD GetCopyMode() const { return FCopyMode; }
  void SetCopyMode(DWORD Value) { FCopyMode = Value; }
  TPoint GetPenPos();
  void SetPenPos(TPoint Value) { MoveTo(Value.X, Value.Y); }

  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
  void Polygon(const TPoint* Points, int Count);
  void Polyline(const TPoint* Points, int Count);
  // With the brush; FrameRect draws a one-pixel border with it.
  void FillRect(const TRect& R);
  void FrameRect(const TRect& R);
  void TextOut(int X, int Y, const String& Text);
  // Text at X, Y clipped to R (opaque over R unless the brush is clear).
  void TextRect(const TRect& R, int X, int Y, const String& Text);
  TSize TextExtent(const String& Text);
  int TextWidth(const String& Text) { return TextExtent(Text).cx; }
  int TextHeight(const String& Text) { return TextExtent(Text).cy; }
  TColor GetPixel(int X, int Y);
  void SetPixel(int X, int Y, TColor Color);

  void Draw(int X, int Y, TGraphic* Graphic);
  void StretchDraw(const TRect& R, TGraphic* Graphic);
  void CopyRect(const TRect& Dest, TCanvas* Source, const TRect& Src);

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;
  virtual void Changing();
  virtual void Changed();

protected:
  virtual void CreateHandle() {}
  // Makes sure the DC holds the current font, pen and brush.
  void RequiredState();

private:
  void DeselectHandles();

  HDC FHandle = nullptr;
  TFont FFont;
  TPen FPen;
  TBrush FBrush;
  DWORD FCopyMode = SRCCOPY;
  HGDIOBJ FOldFont = nullptr, FOldPen = nullptr, FOldBrush = nullptr;
  HGDIOBJ FSelFont = nullptr, FSelPen = nullptr, FSelBrush = nullptr;
};

// A reference-counted image that several graphics share until one of them writes.
class TSharedImage : public TObject {
public:
  int GetRefCount() const { return FRefCount; }
  void Reference() { ++FRefCount; }
  // Drops one reference; the image frees itself at 0.
  void Release();

protected:
  virtual void FreeHandle() {}
  int FRefCount = 0;
};

// The abstract graphic: a picture that can be drawn on a canvas, sized, and moved
// through streams, files and the clipboard.
class TGraphic : public TPersistent {
public:
  virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;
  virtual bool GetEmpty() const = 0;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual void SetWidth(int Value) = 0;
  virtual void SetHeight(int Value) = 0;
  virtual HPALETTE GetPalette() { return nullptr; }
  virtual void SetPalette(HPALETTE) {}
  virtual void LoadFromStream(TStream* Stream) = 0;
  virtual void SaveToStream(TStream* Stream) = 0;
  virtual void LoadFromFile(const String& FileName);
  virtual void SaveToFile(const String& FileName);
  // The base answers EInvalidGraphic "Unsupported clipboard format".
  virtual void LoadFromClipboardFormat(UINT Format, HANDLE Data, HPALETTE Palette);
  virtual void SaveToClipboardFormat(UINT& Format, HANDLE& Data, HPALETTE& Palette);
  // The graphic's data without a file header; the base reads and writes as the file.
  virtual void ReadData(TStream* Stream) { LoadFromStream(Stream); }
  virtual void WriteData(TStream* Stream) { SaveToStream(Stream); }
  bool GetModified() const { return FModified; }
  void SetModified(bool Value);
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; }

  TNotifyEvent OnChange;

protected:
  virtual void Changed(TObject* Sender);

private:
  bool FModified = false;
  bool FTransparent = false;
};

using TGraphicClass = std::function<TGraphic*()>;

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

// A GDI bitmap: a device-dependent one (pfDevice, the default) or a DIB section,
// with a canvas over a memory DC of its own.
class TBitmap : public TGraphic {
public:
  TBitmap() = default;
  ~TBitmap() override;

  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  bool GetEmpty() const override { return !FHandle; }
  int GetWidth() const override { return FWidth; }
  int GetHeight() const override { return FHeight; }
  void SetWidth(int Value) override { SetSize(Value, FHeight); }
  void SetHeight(int Value) override { SetSize(FWidth, Value); }
  void SetSize(int AWidth, int AHeight);
  TPixelFormat GetPixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat Value);
  HBITMAP GetHandle() const { return FHandle; }
  // Takes ownership of the bitmap.
  void SetHandle(HBITMAP Value);
  HPALETTE GetPalette() override { return FPalette; }
  void SetPalette(HPALETTE Value) override;
  TCanvas* GetCanvas();
  // Row Y of a DIB section (nil for a device-dependent bitmap).
  void* GetScanLine(int Y);
  void Assign(const TPersistent* Source) override;
  // BMP files: a BITMAPFILEHEADER, an info header of 40 bytes or more, the colours
  // and the bits, each bounded by what the stream holds.
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void LoadFromClipboardFormat(UINT Format, HANDLE Data, HPALETTE Palette) override;
  void SaveToClipboardFormat(UINT& Format, HANDLE& Data, HPALETTE& Palette) override;

private:
  void Rebuild(int AWidth, int AHeight, TPixelFormat Format);
  void FreeImage();
  void AttachCanvas();

  HBITMAP FHandle = nullptr;
  HPALETTE FPalette = nullptr;
  int FWidth = 0, FHeight = 0;
  TPixelFormat FPixelFormat = pfDevice;
  void* FBits = nullptr;
  int FStride = 0;
  HDC FDC = nullptr;
  HGDIOBJ FOldBitmap = nullptr;
  TCanvas* FCanvas = nullptr;
};

// A picture holds one graphic of whatever class its file or clipboard format
// names. Classes register by extension (without the dot, letter case ignored) and
// by clipboard format; the first registrations are the built-in BMP and PNG.
class TPicture : public TPersistent {
public:
  TPicture() = default;
  ~TPicture() override;
  TGraphic* GetGraphic() const { return FGraphic; }
  // Takes a copy of Value (nil empties the picture).
  void SetGraphic(TGraphic* Value);
  int GetWidth() const { return FGraphic ? FGraphic->GetWidth() : 0; }
  int GetHeight() const { return FGraphic ? FGraphic->GetHeight() : 0; }
  // EInvalidGraphic "Unknown picture file extension (.xyz)" for an unregistered one.
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName);
  void LoadFromClipboardFormat(UINT Format, HANDLE Data, HPALETTE Palette);
  void Assign(const TPersistent* Source) override;

  // Key is the id that UnregisterGraphicClass takes back.
  static void RegisterFileFormat(const String& Extension, const String& Description, const void* Key,
                                 TGraphicClass Factory);
  static void RegisterClipboardFormat(UINT Format, const void* Key, TGraphicClass Factory);
  static void UnregisterGraphicClass(const void* Key);
  static bool SupportsClipboardFormat(UINT Format);
  // The registration for a file name's extension, empty when there is none.
  static TGraphicClass FileFormatFactory(const String& FileName);

  TNotifyEvent OnChange;

private:
  void Replace(TGraphic* Value);
  TGraphic* FGraphic = nullptr;
};

// Reads a whole file into memory (EFOpenError when it cannot be opened).
std::vector<uint8_t> ReadFileBytes(const String& FileName);
