// The font-cache stand-in: its exports, font objects over the test fonts, text
// drawn into a bitmap, and a picture of it (fonts-text.png in the artifacts).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DIBBlits.h"
#include "DIBmp.h"
#include "QuickFont_Def.h"
#include "TestPaths.h"
#include "support/ArtifactPath.h"

namespace {

const char* const TestFont = "Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf";

struct TGlyphhold {
  HMODULE Lib = nullptr;
  TFontCacheAcquireFont Acquire = nullptr;
  TGlyphhold() {
    const std::wstring Name = std::wstring(VX_GLYPHHOLD_DIR) + (sizeof(void*) == 8 ? L"\\Glyphhold_x64.dll" : L"\\Glyphhold.dll");
    Lib = LoadLibraryW(Name.c_str());
    if (Lib) Acquire = reinterpret_cast<TFontCacheAcquireFont>(reinterpret_cast<void*>(GetProcAddress(Lib, "FontCache_AcquireFont")));
  }
  ~TGlyphhold() {
    if (Lib) FreeLibrary(Lib);
  }
};

TQFParams Params(float Height, float Weight = 0, float Italic = 0, float Aspect = 1) {
  return {0, Height, Aspect, Weight, 0, Italic, 1, QFF_Default, QFH_Default, 0};
}

// Draws Text into B's rectangle R (the whole bitmap is the clip); answers the measured box.
TQFRequest Draw(IQFFontObject* F, TDIB& B, const char16_t* Text, TRect R, uint32_t Flags, uint32_t Color = 0xFF000000) {
  TQFRequest Q{};
  Q.Dest = B.PixelAddress(0, 0);
  Q.Stride = uint32_t(B.Stride);
  Q.ClipWidth = B.GetWidth(), Q.ClipHeight = B.GetHeight();
  Q.Left = R.Left, Q.Top = R.Top, Q.Right = R.Right, Q.Bottom = R.Bottom;
  Q.Text = Text;
  Q.Color = Color, Q.Opacity = 256, Q.Flags = Flags | QFText::BoundsF;
  Q.YSpacing = 1, Q.MaxXSpacing = 8;
  F->TextRequest(&Q);
  return Q;
}

}  // namespace

TEST(Glyphhold, ExportsFontObjectsAndRefusals) {
  TGlyphhold G;
  ASSERT_TRUE(G.Lib);
  for (const char* Name : {"FontCache_AcquireFont", "FontCache_CleanUp", "FontCache_GetStats", "AcquireSharedThreadBank"})
    EXPECT_TRUE(GetProcAddress(G.Lib, Name)) << Name;
  ASSERT_TRUE(G.Acquire);
  const TQFParams P = Params(16);
  EXPECT_EQ(G.Acquire("Z:\\no\\such\\font.ttf", &P), nullptr);
  EXPECT_EQ(G.Acquire(nullptr, &P), nullptr);
  // A file cut short (its tables past the end) gives no object.
  {
    TTempFolder T;
    std::vector<char> Head(3000);
    HANDLE H = CreateFileA(TestFont, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD Got = 0;
    ASSERT_TRUE(ReadFile(H, Head.data(), DWORD(Head.size()), &Got, nullptr));
    CloseHandle(H);
    const std::wstring Cut = T.Write(L"cut.ttf", Head.data(), Got);
    EXPECT_EQ(G.Acquire(std::string(Cut.begin(), Cut.end()).c_str(), &P), nullptr);
  }
  IQFFontObject* F = G.Acquire(TestFont, &P);
  ASSERT_TRUE(F);
  TQFMetrics M{};
  F->GetMetrics(&M);
  EXPECT_EQ(M.VAnchor, 15);
  EXPECT_GT(M.LineHeight, 16);
  // Ink only inside the rectangle's clip, in the bitmap's B, G, R order.
  TDIB B(120, 40, 32, true);
  FillSurfaceRect(B, {0, 0, 120, 40}, 0, 256);
  const TQFRequest Q = Draw(F, B, u"Hello", {10, 5, 110, 35}, 0, 0xFFFF0000);
  EXPECT_NEAR(Q.Left, 10, 1e-9);
  EXPECT_GT(Q.Right, 40);
  int Ink = 0;
  for (int Y = 0; Y < 40; ++Y)
    for (int X = 0; X < 120; ++X) {
      const uint32_t C = B.GetPixel(X, Y);
      if (!(C >> 24)) continue;
      ++Ink;
      EXPECT_TRUE(X >= 9 && X < 110 && Y >= 5 && Y < 35) << X << "," << Y;
      EXPECT_EQ(C & 0xFFFF, 0u) << std::hex << C;  // pure red
    }
  EXPECT_GT(Ink, 50);
  F->Release();
}

TEST(Glyphhold, TextPicture) {
  TGlyphhold G;
  ASSERT_TRUE(G.Acquire);
  TDIB B(420, 260, 32, true);
  FillSurfaceRect(B, {0, 0, 420, 260}, 0xFFF4F1EA, 256);
  struct TLine {
    TQFParams P;
    const char16_t* Text;
    uint32_t Flags;
  } Lines[] = {
      {Params(11), u"P_Normal: the quick brown fox (11 px)", 0},
      {Params(11, 0.5f), u"Weight 0.5: the quick brown fox", 0},
      {Params(13, 0, 0.5f), u"Italic 0.5 at 13 px: jumps over", 0},
      {Params(16, 0, 0, 0.8f), u"Aspect 0.8 at 16 px: 0123456789", 0},
      {Params(9), u"9 px: Loomwave Vexo Wrapper \u00C4\u00D6\u00DC", 0},
      {Params(24), u"Centred, 24 px", QFText::HCenter},
      {Params(12), u"An ellipsis cuts this line where it no longer fits the width", QFText::EndEllipsis},
      {Params(12), u"Right aligned \u2192", QFText::Right},
  };
  int Y = 6;
  for (const TLine& L : Lines) {
    IQFFontObject* F = G.Acquire(TestFont, &L.P);
    ASSERT_TRUE(F);
    const TQFRequest Q = Draw(F, B, L.Text, {8, Y, L.Flags & QFText::EndEllipsis ? 260 : 412, Y + 40}, L.Flags, 0xFF202830);
    Y = int(Q.Bottom) + 4;
    F->Release();
  }
  SetOpaqueAlpha(B, {0, 0, 420, 260});
  const std::wstring Out = ArtifactPath(L"fonts-text.png");
  if (!Out.empty()) SaveDIBAsPNG(&B, Out);
}
