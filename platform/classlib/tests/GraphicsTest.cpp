/*
 * Draws on bitmaps through their canvases, sends bitmaps and PNG images through streams, memory
 * and the clipboard, and compares the results with exact pixel values. The bitmap tests pair each
 * round trip with input that must raise, and the PNG tests do the same with damaged files. Streams
 * are rewound between saving and loading, because both work from the current position. Colours
 * passed to a canvas have red in the low byte, while scan lines hold blue first, so expected
 * values change form with the way they are read.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Graphics.h"
#include "PngImage.h"

namespace {

// Steps through the row in 32-bit units, so the bitmap must be pf32bit and X must lie within its
// width. The mask drops the fourth byte, which holds no colour.
uint32_t PixelAt(TBitmap& B, int X, int Y) { return static_cast<uint32_t*>(B.GetScanLine(Y))[X] & 0xFFFFFF; }

// The caller owns the returned stream, which is already rewound for loading.
TMemoryStream* PngStream(TPngImage& P) {
  auto* S = new TMemoryStream();
  P.SaveToStream(S);
  S->SetPosition(0);
  return S;
}

}  // namespace

TEST(TCanvas, DrawsWithObjectsMadeOnDemandAndReselectedAfterChange) {
  TBitmap B;
  B.SetPixelFormat(pf32bit);
  B.SetSize(8, 4);
  TCanvas* C = B.GetCanvas();
  int Changing = 0, Changed = 0;
  C->OnChanging = [&](TObject*) { ++Changing; };
  C->OnChange = [&](TObject*) { ++Changed; };
  C->GetBrush()->SetColor(clRed);
  C->FillRect(Rect(0, 0, 4, 4));
  // The red brush has already been used by the canvas here, so the next fill comes out blue only
  // if the canvas notices the change and selects a new brush.
  C->GetBrush()->SetColor(clBlue);
  C->FillRect(Rect(4, 0, 8, 4));
  C->GetPen()->SetColor(clLime);
  C->MoveTo(0, 3);
  // GDI leaves out the end point of a line, so x = 8 is needed to paint pixels 0 to 7.
  C->LineTo(8, 3);
  EXPECT_EQ(PixelAt(B, 1, 1), 0xFF0000u);  // red: B, G, R in memory
  EXPECT_EQ(PixelAt(B, 5, 1), 0x0000FFu);
  EXPECT_EQ(PixelAt(B, 6, 3), 0x00FF00u);
  // Totals for the whole sequence above, so a canvas call that starts or stops raising these
  // events shows up here.
  EXPECT_EQ(Changing, 3);
  EXPECT_EQ(Changed, 3);
  EXPECT_EQ(C->GetPixel(5, 1), clBlue);
  EXPECT_GT(C->TextHeight(L"Ag"), 0);
}

TEST(TCanvas, ReplacedHandlesAreFreed) {
  // Not selected anywhere: freed at the change.
  TBrush Loose;
  HBRUSH H = Loose.GetHandle();
  Loose.SetColor(clRed);
  // GetObjectType gives 0 for a handle that no longer names a GDI object.
  EXPECT_EQ(GetObjectType(H), 0u);
  // Selected into the canvas's DC: freed once the canvas has selected the new one.
  TBitmap B;
  B.SetPixelFormat(pf32bit);
  B.SetSize(2, 2);
  TCanvas* C = B.GetCanvas();
  C->GetBrush()->SetColor(clBlue);
  C->FillRect(Rect(0, 0, 2, 2));
  // Taken after a fill, so this is the brush the DC currently holds.
  HBRUSH Old = C->GetBrush()->GetHandle();
  C->GetBrush()->SetColor(clLime);
  // Drawing again makes the canvas select the lime brush, which releases the old one. It covers
  // only pixel (0, 0), so (1, 1) must still show blue.
  C->FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(GetObjectType(Old), 0u);
  EXPECT_EQ(C->GetPixel(1, 1), clBlue);
  EXPECT_EQ(C->GetPixel(0, 0), clLime);
}

TEST(TCanvas, WithoutHandleRefusesToDraw) {
  TCanvas C;
  EXPECT_THROW(C.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
}

TEST(TBitmap, GetObjectTellsDibSectionFromDeviceBitmap) {
  TBitmap Dib, Dev;
  Dib.SetPixelFormat(pf24bit);
  Dib.SetSize(3, 2);
  Dev.SetSize(3, 2);
  DIBSECTION D;
  EXPECT_EQ(GetObjectW(Dib.GetHandle(), sizeof(D), &D), int(sizeof(DIBSECTION)));
  // GetObjectW returns the number of bytes it filled in: the full DIBSECTION for a DIB section,
  // only a BITMAP for a device bitmap.
  EXPECT_EQ(GetObjectW(Dev.GetHandle(), sizeof(D), &D), int(sizeof(BITMAP)));
  // BITMAP is the first member of DIBSECTION, so this width comes from the second call, for Dev.
  EXPECT_EQ(D.dsBm.bmWidth, 3);
}

TEST(TBitmap, BmpStreamRoundTripAndHostileFilesRefused) {
  TBitmap B;
  B.SetPixelFormat(pf32bit);
  B.SetSize(5, 3);
  B.GetCanvas()->GetBrush()->SetColor(0x123456);
  B.GetCanvas()->FillRect(Rect(0, 0, 5, 3));
  // One odd pixel in the last column of the last row shows up flipped rows or a wrong row stride,
  // which a plain fill would hide.
  B.GetCanvas()->SetPixel(4, 2, clWhite);
  TMemoryStream S;
  B.SaveToStream(&S);
  S.SetPosition(0);
  TBitmap C;
  C.LoadFromStream(&S);
  ASSERT_EQ(C.GetWidth(), 5);
  ASSERT_EQ(C.GetHeight(), 3);
  EXPECT_EQ(C.GetCanvas()->GetPixel(0, 0), 0x123456);
  EXPECT_EQ(C.GetCanvas()->GetPixel(4, 2), clWhite);

  // Cut short, a bit count GDI has no use for, and a colour count past 256.
  std::vector<uint8_t> Bytes(static_cast<uint8_t*>(S.Memory()), static_cast<uint8_t*>(S.Memory()) + S.GetSize());
  // Takes a copy of the bytes and loads them into a new bitmap, which must raise and still be
  // empty afterwards.
  auto Refused = [](std::vector<uint8_t> V) {
    TMemoryStream M;
    M.WriteBuffer(V.data(), int32_t(V.size()));
    M.SetPosition(0);
    TBitmap X;
    EXPECT_THROW(X.LoadFromStream(&M), EInvalidGraphic);
    EXPECT_TRUE(X.GetEmpty());
  };
  Refused(std::vector<uint8_t>(Bytes.begin(), Bytes.end() - 1));
  auto Bad = Bytes;
  // The file header takes 14 bytes, and biBitCount lies 14 bytes into the info header that
  // follows.
  Bad[14 + 14] = 7;
  Refused(Bad);
  Bad = Bytes;
  // A valid 8-bit depth gets past the bit count check, so the colour count is what must be
  // refused.
  Bad[14 + 14] = 8;
  Bad[14 + 32] = 0x01;
  Bad[14 + 33] = 0x10;  // biClrUsed 4097
  Refused(Bad);
}

TEST(TBitmap, ClipboardFormatRoundTrip) {
  TBitmap B;
  B.SetPixelFormat(pf24bit);
  B.SetSize(2, 2);
  B.GetCanvas()->GetBrush()->SetColor(clYellow);
  B.GetCanvas()->FillRect(Rect(0, 0, 2, 2));
  UINT Format = 0;
  HANDLE Data = nullptr;
  HPALETTE Pal = nullptr;
  B.SaveToClipboardFormat(Format, Data, Pal);
  ASSERT_EQ(Format, UINT(CF_DIB));
  TPicture P;
  P.LoadFromClipboardFormat(Format, Data, Pal);
  // The picture is examined after the memory is freed, so loading must have copied the pixels and
  // left ownership of Data with the caller.
  GlobalFree(Data);
  ASSERT_NE(P.GetGraphic(), nullptr);
  EXPECT_EQ(P.GetWidth(), 2);
  auto* C = dynamic_cast<TBitmap*>(P.GetGraphic());
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->GetCanvas()->GetPixel(1, 1), clYellow);
  EXPECT_THROW(P.LoadFromClipboardFormat(CF_TEXT, nullptr, nullptr), EInvalidGraphic);
}

TEST(TPicture, FormatsByExtensionRegisteredAndTakenBack) {
  EXPECT_TRUE(TPicture::FileFormatFactory(L"c:\\x\\a.PNG") != nullptr);
  // The dot belongs to a directory name and must not be taken for the start of an extension.
  EXPECT_TRUE(TPicture::FileFormatFactory(L"c:\\x.y\\noext") == nullptr);
  static const int Key = 0;
  int Made = 0;
  // The address of Key identifies the registration, and the same address takes it back below.
  TPicture::RegisterFileFormat(L"zzq", L"Test", &Key, [&Made] {
    ++Made;
    return static_cast<TGraphic*>(new TBitmap());
  });
  TGraphicClass F = TPicture::FileFormatFactory(L"a.ZZQ");
  ASSERT_TRUE(F != nullptr);
  // The factory hands over a new object that the caller must delete. Made is 1 after this, so the
  // lookup itself creates nothing.
  delete F();
  EXPECT_EQ(Made, 1);
  // Has to happen before the test ends, since the registered lambda refers to the local Made.
  TPicture::UnregisterGraphicClass(&Key);
  EXPECT_TRUE(TPicture::FileFormatFactory(L"a.zzq") == nullptr);
  TPicture P;
  EXPECT_THROW(P.LoadFromFile(L"nothing.zzq"), EInvalidGraphic);
}

TEST(TPngImage, RgbaWithPhysicalSizeRoundTrips) {
  // A 3 × 2 RGBA image, made through the codec directly.
  TPngData D;
  D.Width = 3;
  D.Height = 2;
  D.HasAlpha = true;
  D.HasPhys = true;
  D.PhysX = D.PhysY = 5669;  // 144 pixels per inch
  D.PhysUnit = 1;
  // Pixel i gets red 10i, green 200, blue 255 - i and alpha 40i, so pixel 5 is 50, 200, 250, 200.
  for (int i = 0; i < 6; ++i) D.Rgba.insert(D.Rgba.end(), {uint8_t(10 * i), 200, uint8_t(255 - i), uint8_t(40 * i)});
  std::vector<uint8_t> Bytes;
  std::string Error;
  ASSERT_TRUE(PngEncode(D, Bytes, Error)) << Error;
  TPngImage P;
  P.LoadFromMemory(Bytes.data(), Bytes.size());
  EXPECT_EQ(P.GetHeader().ColorType, COLOR_RGBALPHA);
  EXPECT_EQ(P.GetHeader().BitDepth, 8);
  ASSERT_EQ(P.GetWidth(), 3);
  // With three pixels to a row, row 1 begins at pixel 3, whose red is 30 and blue 252.
  EXPECT_EQ(P.GetScanline(1)[0], 255 - 3);  // pixel 3: blue first
  EXPECT_EQ(P.GetScanline(1)[2], 30);
  // Alpha is kept apart from the colours, one byte per pixel: entry 2 of row 1 is pixel 5, 40 * 5
  // = 200.
  EXPECT_EQ(P.GetAlphaScanline(1)[2], 200);
  uint32_t X, Y;
  uint8_t U;
  P.GetPixelInformation(X, Y, U);
  EXPECT_EQ(X, 5669u);
  EXPECT_EQ(U, 1);

  std::unique_ptr<TMemoryStream> S(PngStream(P));
  TPngImage Q;
  Q.LoadFromStream(S.get());
  EXPECT_EQ(0, std::memcmp(Q.GetAlphaScanline(0), P.GetAlphaScanline(0), 3));
  EXPECT_EQ(0, std::memcmp(Q.GetScanline(1), P.GetScanline(1), 9));
}

TEST(TPngImage, BrokenFilesRaiseAndLeaveItEmpty) {
  TPngData D;
  D.Width = 16;
  D.Height = 16;
  D.Rgba.assign(16 * 16 * 4, 0x55);
  std::vector<uint8_t> Bytes;
  std::string Error;
  ASSERT_TRUE(PngEncode(D, Bytes, Error));
  TPngImage P;
  // The cuts leave nothing, one byte less than the 8-byte signature, the signature and 25-byte
  // IHDR chunk alone, half the file, and a file lacking the 12-byte IEND chunk and the byte before
  // it.
  for (size_t Cut : {size_t(0), size_t(7), size_t(33), Bytes.size() / 2, Bytes.size() - 13}) {
    EXPECT_THROW(P.LoadFromMemory(Bytes.data(), Cut), EInvalidGraphic) << Cut;
    EXPECT_TRUE(P.GetEmpty());
  }
  // A header that claims 2^20 × 2^20 pixels is refused before the pixels are made.
  auto Huge = Bytes;
  // Width and height are big-endian at bytes 16 and 20, after the signature, chunk length and
  // chunk type; 00 10 00 00 is 1048576.
  Huge[16] = 0x00, Huge[17] = 0x10, Huge[18] = 0, Huge[19] = 0;
  Huge[20] = 0x00, Huge[21] = 0x10, Huge[22] = 0, Huge[23] = 0;
  EXPECT_THROW(P.LoadFromMemory(Huge.data(), Huge.size()), EInvalidGraphic);
  auto Flipped = Bytes;
  // The length stays the same, so only the content can give the damage away.
  Flipped[Flipped.size() / 2] ^= 0xFF;
  EXPECT_THROW(P.LoadFromMemory(Flipped.data(), Flipped.size()), EInvalidGraphic);
}

TEST(TPngImage, AssignFromBitmapTakesItsColours) {
  TBitmap B;
  B.SetPixelFormat(pf32bit);
  B.SetSize(2, 1);
  B.GetCanvas()->SetPixel(1, 0, 0x0A0B0C);
  TPngImage P;
  P.Assign(&B);
  ASSERT_EQ(P.GetWidth(), 2);
  // Three bytes per pixel put pixel 1 at offsets 3 to 5.
  EXPECT_EQ(P.GetScanline(0)[3], 0x0A);  // blue of pixel 1
  EXPECT_EQ(P.GetScanline(0)[5], 0x0C);
  // The fourth byte of a pf32bit pixel is not taken over as alpha.
  EXPECT_EQ(P.GetAlphaScanline(0), nullptr);
}
