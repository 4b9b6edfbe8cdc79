/*
 * Takes the bitmap class TDIB and its strip form TDIBmp through sharing, conversion, drawing and
 * files. Small helpers move bytes between a bitmap, a memory stream and a temporary file, so file
 * contents can be built or cut by hand and loaded back. GDI results are read from a device
 * context's bitmap with ReadBack. A global test environment starts the unit before the first test
 * and stops it after the last, so the tests share its state, such as the scratch surfaces and the
 * palette manager.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "BmpLists.h"
#include "DIBmp.h"
#include "PngImage.h"
#include "support/RecordingRenderer.h"
#include "TestPaths.h"

namespace {

// The unit is started once for the whole program, as FoundationStart does.
class TDIBmpEnvironment : public ::testing::Environment {
public:
  void SetUp() override { DIBmpStart(); }
  void TearDown() override { DIBmpStop(); }
};
// The initialiser registers the environment before main starts the tests. GoogleTest owns the
// object and deletes it.
const auto* const Env = ::testing::AddGlobalTestEnvironment(new TDIBmpEnvironment());

// The colours of a DC's bitmap as top-down 32-bit pixels, read back with GetDIBits.
std::vector<uint32_t> ReadBack(HDC DC, HBITMAP B, int W, int H) {
  BITMAPINFO I{};
  // The negative height asks for rows from the top down. Rows of 32-bit pixels need no padding, so
  // W * H values hold them all.
  I.bmiHeader = {sizeof(BITMAPINFOHEADER), W, -H, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<uint32_t> Px(size_t(W) * H);
  GetDIBits(DC, B, 0, UINT(H), Px.data(), &I, DIB_RGB_COLORS);
  // GDI gives no meaning to the fourth byte, so only the colour is compared.
  for (auto& p : Px) p &= 0xFFFFFF;
  return Px;
}

std::vector<uint8_t> Saved(TDIB& B) {
  TMemoryStream S;
  B.SaveToStream(&S);
  auto* P = static_cast<uint8_t*>(S.Memory());
  // Copied out, because the stream's memory goes when S does.
  return std::vector<uint8_t>(P, P + S.GetSize());
}

// The top byte is widened first; shifted as an int, a value from 0x80 up would run into the sign
// bit.
uint32_t Le32(const uint8_t* P) { return P[0] | (P[1] << 8) | (P[2] << 16) | (uint32_t(P[3]) << 24); }

void LoadBytes(TDIB& B, const std::vector<uint8_t>& Bytes) {
  TMemoryStream S;
  if (!Bytes.empty()) S.WriteBuffer(Bytes.data(), int32_t(Bytes.size()));
  // Writing leaves the position at the end, and the load reads from the current position.
  S.SetPosition(0);
  B.LoadFromStream(&S);
}

void PutFile(const std::wstring& Name, const std::vector<uint8_t>& Bytes) {
  // The stream is closed when the function returns, so the file can be opened by name right after.
  TFileStream F(Name, fmCreate);
  if (!Bytes.empty()) F.WriteBuffer(Bytes.data(), int32_t(Bytes.size()));
}

}  // namespace

TEST(TDIB, CopyOnWriteAndSizeRules) {
  TDIB A(4, 4, 32, true), B;
  A.SetPixel(1, 1, 0x11223344);
  // Assign shares the image rather than copying pixels; both bitmaps return the same pointer until
  // one is written to.
  B.Assign(&A);
  EXPECT_EQ(B.GetImage(), A.GetImage());
  B.SetPixel(1, 1, 0xAABBCCDD);  // writes make the image B's own first
  EXPECT_NE(B.GetImage(), A.GetImage());
  EXPECT_EQ(A.GetPixel(1, 1), 0x11223344u);
  EXPECT_EQ(B.GetPixel(1, 1), 0xAABBCCDDu);

  B.SetWidth(0);
  EXPECT_TRUE(B.GetEmpty());
  // Setting one side of an empty bitmap fills in the rest: width becomes 1 and the bit count 8.
  B.SetHeight(5);
  EXPECT_EQ(B.GetBitCount(), 8);
  EXPECT_EQ(B.GetWidth(), 1);
  EXPECT_EQ(B.GetHeight(), 5);
  TDIB C(0, 0, 32, false);
  EXPECT_EQ(C.GetWidth(), 1);
  // Stride × Height past 2^31 − 1, and bit counts no DIB has.
  EXPECT_THROW(TDIB(40000, 40000, 32, true), EInvalidGraphic);
  EXPECT_THROW(TDIB(4, 4, 12, true), EInvalidGraphic);
  // Reallocate does not keep the pixels but keeps memory-only.
  A.Reallocate(8, 2, 32);
  EXPECT_TRUE(A.GetImage()->MemoryOnly);
  EXPECT_EQ(A.GetWidth(), 8);
}

TEST(TDIB, ConversionsAndPaletteSharing) {
  TDIB A(4, 1, 32, false);
  A.SetPixel(0, 0, 0xFFFF0000);
  A.SetPixel(1, 0, 0xFF00FF00);
  A.SetPixel(2, 0, 0xFF0000FF);
  A.SetPixel(3, 0, 0xFFFFFFFF);
  A.SetBitCount(8);
  ASSERT_EQ(A.GetBitCount(), 8);
  uint32_t Std[256];
  StandardPalette(8, Std);
  EXPECT_EQ(0, std::memcmp(A.GetImage()->Colors, Std, sizeof(Std)));
  const uint8_t* Row = A.GetImage()->Bits;
  // The standard 8-bit palette is indexed by 3 bits of red, 3 of green and 2 of blue: pure red is
  // 0xE0, green 0x1C, blue 0x03 and white 0xFF.
  EXPECT_EQ(Row[0], 0xE0);
  EXPECT_EQ(Row[1], 0x1C);
  EXPECT_EQ(Row[2], 0x03);
  EXPECT_EQ(Row[3], 0xFF);

  A.SetBitCount(32);
  // The palette carries no alpha to restore, so going back to 32 bits makes the pixels opaque.
  for (int x = 0; x < 4; ++x) EXPECT_EQ(A.GetPixel(x, 0) >> 24, 0xFFu);
  EXPECT_EQ(A.GetPixel(1, 0), 0xFF00FF00u);

  // Equal colours, one palette.
  TDIB P(2, 2, 8, true), Q(3, 3, 8, false);
  P.GetImage()->SetColors(Std);
  Q.GetImage()->SetColors(Std);
  // Counted first, as the manager serves the whole program. Two requests for equal colours may add
  // one item, not two.
  const int Before = PaletteManager().ItemCount();
  HPALETTE H1 = P.GetPalette(), H2 = Q.GetPalette();
  EXPECT_NE(H1, nullptr);
  EXPECT_EQ(H1, H2);
  EXPECT_EQ(PaletteManager().ItemCount(), Before + 1);
}

TEST(TDIB, ScratchPoolReuse) {
  // A size of zero still gets a usable surface, at least one pixel wide.
  TDIB* A = BeginSurface(0, 0, true);
  EXPECT_GE(A->GetWidth(), 1);
  EndSurface(A);
  TDIB* B = BeginSurface(40, 40, true);
  EXPECT_EQ(B, A);  // the free one is grown
  EXPECT_EQ(B->GetWidth(), 40);
  // B is still lent out here, so the pool has to supply another surface.
  TDIB* Busy = BeginSurface(10, 10, true);
  EXPECT_NE(Busy, B);
  EndSurface(B);
  TDIB* C = BeginSurface(20, 20, true);
  EXPECT_EQ(C, B);
  // The surface is really 40 by 40, but Clip follows the size asked for, so drawing stays within
  // the 20 by 20 requested.
  EXPECT_EQ(C->Clip.Right, 20);
  EXPECT_EQ(C->Clip.Bottom, 20);
  ASSERT_NE(C->Pixels, nullptr);
  FillSurfaceRect(*C, {0, 0, 20, 20}, 0xFF000000, 256);
  EndSurface(C);
  EndSurface(Busy);
  // A DIB section is not lent from a memory-only one.
  TDIB* D = BeginSurface(4, 4, false);
  EXPECT_FALSE(D->GetImage()->MemoryOnly);
  EXPECT_NE(D->GetDC(), nullptr);
  EndSurface(D);
}

TEST(TDIB, BlitToDCAndDrawReadBack) {
  HDC Screen = ::GetDC(nullptr);
  HDC DC = CreateCompatibleDC(Screen);
  HBITMAP Target = CreateCompatibleBitmap(Screen, 6, 4);
  HGDIOBJ Old = SelectObject(DC, Target);
  // A memory-only bitmap and a DIB section must give the same pixels on the device context.
  for (bool MemoryOnly : {true, false}) {
    TDIB S(4, 3, 32, MemoryOnly);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) S.SetPixel(x, y, 0xFF000000u | uint32_t(y * 0x40 + x * 0x10));
    RECT All{0, 0, 6, 4};
    // Cleared to black, so a pixel the blit must not touch reads 0.
    FillRect(DC, &All, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Pixels (1, 1)–(3, 3) of the bitmap, with the origin moved so they are (0, 0).
    SurfaceMoveOrigin(S, 1, 1, 0);
    BlitDIBToDC(&S, DC, 2, 1, {0, 0, 2, 2});
    auto Px = ReadBack(DC, Target, 6, 4);
    // Target (2,1) shows bitmap pixel (1,1) and target (3,2) shows (2,2). The last two checks are
    // just left of and just below the 2 by 2 area.
    EXPECT_EQ(Px[1 * 6 + 2], 0x50u) << MemoryOnly;
    EXPECT_EQ(Px[2 * 6 + 3], 0xA0u) << MemoryOnly;
    EXPECT_EQ(Px[1 * 6 + 1], 0u) << MemoryOnly;
    EXPECT_EQ(Px[3 * 6 + 2], 0u) << MemoryOnly;

    TCanvas C;
    C.SetHandle(DC);
    // Draw takes the whole bitmap and is not shifted by the moved origin: (3,2) lands on (3,2).
    S.Draw(&C, {0, 0, 4, 3});
    Px = ReadBack(DC, Target, 6, 4);
    EXPECT_EQ(Px[2 * 6 + 3], 0x80u + 0x30u) << MemoryOnly;
    // The canvas gives up the handle here, since the test deletes the device context itself.
    C.SetHandle(nullptr);
  }
  // A bitmap cannot be deleted while it is selected, so the old one goes back first.
  SelectObject(DC, Old);
  DeleteObject(Target);
  DeleteDC(DC);
  ::ReleaseDC(nullptr, Screen);
}

TEST(TDIB, TrimAndMargins) {
  TDIB B(32, 32, 32, true);
  FillSurfaceRect(B, {0, 0, 32, 32}, 0, 256);
  // Black with alpha 1: a pixel counts as content by its alpha alone. TrimX and TrimY then tell
  // how much was cut on the left and at the top.
  B.SetPixel(3, 4, 0x01000000);
  Trim(&B);
  EXPECT_EQ(B.GetWidth(), 1);
  EXPECT_EQ(B.GetHeight(), 1);
  EXPECT_EQ(B.TrimX, 3);
  EXPECT_EQ(B.TrimY, 4);
  EXPECT_EQ(B.GetPixel(0, 0), 0x01000000u);
  TDIB Z(5, 5, 32, true);
  FillSurfaceRect(Z, {0, 0, 5, 5}, 0, 256);
  Trim(&Z);
  EXPECT_TRUE(Z.GetEmpty());

  TDIB M(2, 2, 32, true);
  FillSurfaceRect(M, {0, 0, 2, 2}, 0xFF0000FF, 256);
  // Left 1, top 2, right -1, bottom 0; a negative margin cuts. Width is 2 + 1 - 1 = 2 and height 2
  // + 2 + 0 = 4, and the old pixel (0,0) is now at (1,2).
  ExpandByMargins(&M, {1, 2, -1, 0}, 0, 0xFF00FF00);
  EXPECT_EQ(M.GetWidth(), 2);
  EXPECT_EQ(M.GetHeight(), 4);
  EXPECT_EQ(M.GetPixel(0, 0), 0xFF00FF00u);
  EXPECT_EQ(M.GetPixel(0, 3), 0xFF00FF00u);
  EXPECT_EQ(M.GetPixel(1, 2), 0xFF0000FFu);
}

TEST(TDIB, BmpFilesWrittenAndRead) {
  TDIB B(2, 2, 32, true);
  B.SetPixel(0, 0, 0x01020304);
  B.SetPixel(1, 1, 0xFFFEFDFC);
  auto Bytes = Saved(B);
  // 14 bytes of file header, 40 of info header and 2 * 2 * 4 of pixels. The pixels start at 54,
  // and the height of -2 marks rows stored from the top down.
  ASSERT_EQ(Bytes.size(), 70u);
  EXPECT_EQ(Bytes[0], 'B');
  EXPECT_EQ(Le32(&Bytes[2]), 70u);
  EXPECT_EQ(Le32(&Bytes[10]), 54u);
  EXPECT_EQ(int32_t(Le32(&Bytes[14 + 8])), -2);
  TDIB R;
  LoadBytes(R, Bytes);
  EXPECT_EQ(R.GetWidth(), 2);
  EXPECT_EQ(R.GetPixel(0, 0), 0x01020304u);
  EXPECT_EQ(R.GetPixel(1, 1), 0xFFFEFDFCu);

  // An RLE8 file stays compressed until written to, and is saved bottom-up.
  std::vector<uint8_t> Rle = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  auto Put32 = [&Rle](uint32_t V) { for (int i = 0; i < 4; ++i) Rle.push_back(uint8_t(V >> (8 * i))); };
  Put32(40), Put32(3), Put32(2), Rle.push_back(1), Rle.push_back(0), Rle.push_back(8), Rle.push_back(0);
  // Compression 1 is RLE8, followed by 8 data bytes and 2 palette colours.
  Put32(1), Put32(8), Put32(0), Put32(0), Put32(2), Put32(0);
  Put32(0x000000FF), Put32(0x00FF0000);
  // The bytes mean 3 pixels of index 1, end of line, then a move by (1,1). There is no
  // end-of-bitmap code, so the decoder must stop at the end of the data.
  Rle.insert(Rle.end(), {3, 1, 0, 0, 0, 2, 1, 1});  // bottom row blue, then a move, nothing more
  TDIB C;
  LoadBytes(C, Rle);
  EXPECT_TRUE(C.GetImage()->Compressed);
  auto Again = Saved(C);
  EXPECT_EQ(int32_t(Le32(&Again[14 + 8])), 2);
  EXPECT_EQ(Le32(&Again[14 + 20]), 8u);
  // Asking for an image of its own unpacks the data. Rows then run from the top down, so the
  // bottom row starts at Stride, and pixels the data did not reach are 0.
  C.MakeUnique();
  EXPECT_FALSE(C.GetImage()->Compressed);
  EXPECT_EQ(C.GetImage()->Bits[C.GetImage()->Stride + 2], 1);  // bottom row, last pixel
  EXPECT_EQ(C.GetImage()->Bits[0], 0);

  TDIB E;
  // An empty stream is not an error and gives an empty bitmap, while a started but incomplete
  // header raises.
  EXPECT_NO_THROW(LoadBytes(E, {}));
  EXPECT_TRUE(E.GetEmpty());
  try {
    LoadBytes(E, {'B', 'M', 0, 0, 0});
    ADD_FAILURE();
  } catch (const EInvalidGraphic& X) {
    EXPECT_EQ(X.Message(), L"DIB is invalid");
  }
  auto Cut = Bytes;
  // The headers are whole, but only 6 of the 16 pixel bytes are left.
  Cut.resize(60);
  EXPECT_THROW(LoadBytes(E, Cut), EInvalidGraphic);
}

TEST(TDIB, PngAndTgaFiles) {
  TTempFolder Dir;
  // RGBA PNG at 144 pixels per inch: premultiplied, PPI taken over.
  TPngData D;
  D.Width = 2;
  D.Height = 1;
  D.HasAlpha = true;
  D.HasPhys = true;
  // PNG counts pixels per metre: 5669 * 0.0254 is 143.99, which rounds to 144.
  D.PhysX = D.PhysY = 5669;
  D.PhysUnit = 1;
  D.Rgba = {255, 0, 0, 128, 10, 20, 30, 255};
  std::vector<uint8_t> Png;
  std::string Error;
  ASSERT_TRUE(PngEncode(D, Png, Error));
  PutFile(Dir.Path() + L"a.png", Png);
  TDIB B;
  B.LoadFromFile(Dir.Path() + L"a.png");
  ASSERT_EQ(B.GetBitCount(), 32);
  EXPECT_EQ(B.PixelsPerInch, 144);
  EXPECT_TRUE(B.GetImage()->MemoryOnly);
  // Red 255 at alpha 128 becomes 128, so the pixel is 0x80800000. The opaque one beside it keeps
  // its colour.
  EXPECT_EQ(B.GetPixel(0, 0), 0x80800000u);
  EXPECT_EQ(B.GetPixel(1, 0), 0xFF0A141Eu);
  B.SaveToFile(Dir.Path() + L"b.png");
  TDIB C;
  C.LoadFromFile(Dir.Path() + L"b.png");
  EXPECT_EQ(C.PixelsPerInch, 144);
  EXPECT_EQ(C.GetPixel(1, 0) & 0xFFFFFF, 0x0A141Eu);
  // Truncated and hostile PNG files raise; the bitmap is untouched.
  for (size_t Cut : {size_t(20), Png.size() - 6}) {
    PutFile(Dir.Path() + L"c.png", std::vector<uint8_t>(Png.begin(), Png.begin() + ptrdiff_t(Cut)));
    EXPECT_THROW(C.LoadFromFile(Dir.Path() + L"c.png"), EInvalidGraphic);
    EXPECT_EQ(C.GetWidth(), 2);
  }

  // TGA type 10: a blank bitmap of the stated size; cut short: refused, bitmap empty.
  std::vector<uint8_t> Tga(18, 0);
  // Header fields: type at byte 2, width at 12, height at 14 and bits per pixel at 16.
  Tga[2] = 10, Tga[12] = 3, Tga[14] = 2, Tga[16] = 32;
  Tga.insert(Tga.end(), {0x82, 1, 2, 3, 4});
  PutFile(Dir.Path() + L"d.tga", Tga);
  B.LoadFromFile(Dir.Path() + L"d.tga");
  EXPECT_EQ(B.GetWidth(), 3);
  EXPECT_EQ(B.GetHeight(), 2);
  EXPECT_EQ(B.GetPixel(2, 1), 0u);
  // Type 2 is uncompressed and needs 3 * 2 * 4 = 24 bytes, but 5 follow. Unlike a failed PNG load,
  // this one leaves the bitmap empty.
  Tga[2] = 2;
  PutFile(Dir.Path() + L"e.tga", Tga);
  EXPECT_THROW(B.LoadFromFile(Dir.Path() + L"e.tga"), EInvalidGraphic);
  EXPECT_TRUE(B.GetEmpty());
}

TEST(TDIBmp, StripsPictureRegistrationAndDrawModes) {
  // The capitals show that the extension is matched without regard to case. The factory returns a
  // new object, which the caller must delete.
  auto F = TPicture::FileFormatFactory(L"x.DIB");
  ASSERT_TRUE(F != nullptr);
  std::unique_ptr<TGraphic> G(F());
  EXPECT_NE(dynamic_cast<TDIBmp*>(G.get()), nullptr);
  EXPECT_TRUE(TPicture::SupportsClipboardFormat(CF_DIB));

  TDIBmp S(2, 1, 32, true);
  S.SetPixel(0, 0, 0x80400000);
  S.SetPixel(1, 0, 0xFF112233);
  S.SetDrawMode(dmAlphaBlend);
  TDIB D(2, 1, 32, true), K(2, 1, 32, true);
  FillSurfaceRect(D, {0, 0, 2, 1}, 0xFFFFFFFF, 256);
  FillSurfaceRect(K, {0, 0, 2, 1}, 0xFFFFFFFF, 256);
  DrawDIBmpToSurface(&S, &D, 0, 0, {0, 0, 2, 1});
  // K is the yardstick: a strip in alpha mode must blend exactly as BlendDIB does at full
  // strength.
  BlendDIB(S, K, 0, 0, {0, 0, 2, 1}, 256);
  EXPECT_EQ(D.GetPixel(0, 0), K.GetPixel(0, 0));
  EXPECT_EQ(D.GetPixel(1, 0), 0xFF112233u);
  // The other modes copy the pixel as it is, alpha included, whatever D held before.
  for (TDIBmpDrawMode M : {dmNormal, dmTransparent, dmBlend}) {
    S.SetDrawMode(M);
    DrawDIBmpToSurface(&S, &D, 0, 0, {0, 0, 2, 1});
    EXPECT_EQ(D.GetPixel(0, 0), 0x80400000u);
  }
  // Onto 24 bits the strip goes through GDI's AlphaBlend.
  S.SetDrawMode(dmAlphaBlend);
  TDIB T(2, 1, 24, false);
  FillSurfaceRect(T, {0, 0, 2, 1}, 0x00FFFFFF, 256);
  DrawDIBmpToSurface(&S, &T, 0, 0, {0, 0, 2, 1});
  EXPECT_EQ(T.GetPixel(1, 0), 0x112233u);
  EXPECT_NE(T.GetPixel(0, 0), 0xFFFFFFu);

  TDIBmp Copy;
  S.SetILCount(-1);
  // Assign carries the strip's own settings, image count and draw mode, and not just the pixels.
  Copy.Assign(&S);
  EXPECT_EQ(Copy.GetILCount(), -1);
  EXPECT_EQ(Copy.GetDrawMode(), dmAlphaBlend);

  TDIBmpList L(nullptr);
  TDIBmp Strip(64, 16, 32, true);
  // Four images in 64 pixels make each 16 wide. Clearing the glyph afterwards leaves that default
  // width standing.
  Strip.SetILCount(4);
  L.SetGlyph(&Strip);
  EXPECT_EQ(L.GetDefaultWidth(), 16);
  EXPECT_EQ(L.GetDefaultHeight(), 16);
  L.GetGlyph()->Clear();
  EXPECT_EQ(L.GetDefaultWidth(), 16);
}

TEST(TDIB, RendererFollowsTheImage) {
  TRecordingRenderer::Install();
  TDIB B(4, 4, 32, true);
  // Install has to come before this first request, or the renderer would be of another class than
  // the cast assumes.
  auto* R = static_cast<TRecordingRenderer*>(B.GetRenderer());
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->Bitmap, &B);
  R->Calls.clear();
  // New pixels mean a new address and size, so the same renderer must be attached again and its
  // clip set to 8 by 2, once each.
  B.Reallocate(8, 2, 32);
  EXPECT_EQ(R->Matching("Attach"), std::vector<std::string>{"Attach(bits,8,2,32)"});
  EXPECT_EQ(R->Matching("SetClip"), std::vector<std::string>{"SetClip(0,0,8,2)"});
  TRecordingRenderer::Uninstall();
}
