// Unit QuickFont: the library's binding, TQuickFont over a mock font object,
// font folders and presets over copies of the test fonts, text drawn into bitmaps
// through the stand-in, and the picture of the presets (fonts-presets.png).
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DIBBlits.h"
#include "DIBmp.h"
#include "KXLibrary.h"
#include "QuickFont.h"
#include "TestPaths.h"
#include "support/ArtifactPath.h"

namespace {

const wchar_t* const TestFont = L"Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf";
const wchar_t* const TestMono = L"Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSansMono.ttf";

AnsiString A(const std::wstring& W) { return AnsiString(W.begin(), W.end()); }

// A font object that answers fixed metrics and keeps the last request.
struct TMockFont final : IQFFontObject {
  static inline int Acquired = 0, Released = 0;
  static inline TQFRequest Last{};
  static inline TQFParams LastParams{};
  static inline double Right = 41.25;
  void VX_FONTCACHE_CALL Release() override {
    ++Released;
    delete this;
  }
  void VX_FONTCACHE_CALL Reserved1() override {}
  void VX_FONTCACHE_CALL Reserved2() override {}
  void VX_FONTCACHE_CALL TextRequest(TQFRequest* R) override {
    Last = *R;
    R->Left = 1, R->Top = 2, R->Right = Right, R->Bottom = 16;
  }
  void VX_FONTCACHE_CALL GetMetrics(TQFMetrics* M) override {
    M->VAnchor = 12, M->LineHeight = 15.5f, M->BodyHeight = 10, M->SlantHeight = 8;
  }
  static IQFFontObject* VX_FONTCACHE_CALL Acquire(const char*, const TQFParams* P) {
    ++Acquired;
    LastParams = *P;
    return new TMockFont;
  }
};

// Each test starts with the mock as the cache and no folders or presets of its own.
class QuickFontTest : public ::testing::Test {
protected:
  void SetUp() override {
    Saved = Glyphhold::AcquireFont;
    Glyphhold::AcquireFont = &TMockFont::Acquire;
    TMockFont::Acquired = TMockFont::Released = 0;
  }
  void TearDown() override {
    Glyphhold::AcquireFont = Saved;
    FreePresets();
    FontFolders.clear();
  }
  // The folders: 0 "system fonts", 1 "Artwork\Fonts", filled with test fonts under these names.
  void Folders(std::initializer_list<const wchar_t*> Sys, std::initializer_list<const wchar_t*> Art = {}) {
    FontFolders.clear();
    AddFontFolder(A(SysDir.Path()));
    AddFontFolder(A(ArtDir.Path()));
    for (const wchar_t* N : Sys) CopyFileW(TestFont, (SysDir.Path() + N).c_str(), FALSE);
    for (const wchar_t* N : Art) CopyFileW(TestFont, (ArtDir.Path() + N).c_str(), FALSE);
    BuildPresets();
  }
  TFontCacheAcquireFont Saved = nullptr;
  TTempFolder SysDir, ArtDir;
};

}  // namespace

TEST(QuickFontBinding, MissingLibraryReportsOnceAndFontsStayEmpty) {
  UnloadGlyphhold();
  const std::wstring SavedFolder = SharedDllFolder;
  // Off the search path too: the stand-in is on it for the other tests.
  wchar_t Path[32768];
  const DWORD N = GetEnvironmentVariableW(L"PATH", Path, 32768);
  SetEnvironmentVariableW(L"PATH", L"C:\\windows\\system32");
  TTempFolder Empty;
  SharedDllFolder = Empty.Path();
  int Reports = 0;
  std::wstring Text, Caption;
  auto SavedReporter = GlyphholdReporter;
  GlyphholdReporter = [&](const wchar_t* T, const wchar_t* C) { ++Reports, Text = T, Caption = C; };
  EXPECT_FALSE(LoadGlyphhold());
  EXPECT_EQ(Reports, 1);
  EXPECT_EQ(Text, L"Glyphhold.DLL not found!");
  EXPECT_EQ(Caption, L"Failed to load Glyphhold");
  EXPECT_FALSE(Glyphhold::AcquireFont || Glyphhold::CleanUp || Glyphhold::GetStats ||
               Glyphhold::AcquireSharedThreadBank || Glyphhold::AcquireSharedAnimTimer);
  {
    TQuickFont F;
    double W = 5, H = 5;
    F.TextExtentF(L"Text", W, H, 0, 0);
    EXPECT_EQ(W, 0);
    EXPECT_EQ(H, 0);
    EXPECT_EQ(F.LineHeightF(), 0);
    TDIB B(40, 20, 32, true);
    FillSurfaceRect(B, {0, 0, 40, 20}, 0, 256);
    double R[4] = {0, 0, 40, 20};
    DrawQuickText(B, &F, L"Text", R, 0x100000, 0xFF000000, 256);
    EXPECT_EQ(R[2], 0);
    for (int Y = 0; Y < 20; ++Y)
      for (int X = 0; X < 40; ++X) ASSERT_EQ(B.GetPixel(X, Y), 0u);
  }
  // From the shared-library folder: the five entries.
  SharedDllFolder = TestDir(VX_GLYPHHOLD_DIR);
  EXPECT_TRUE(LoadGlyphhold());
  EXPECT_EQ(Reports, 1);
  EXPECT_TRUE(Glyphhold::AcquireFont && Glyphhold::CleanUp && Glyphhold::GetStats &&
              Glyphhold::AcquireSharedThreadBank && Glyphhold::AcquireSharedAnimTimer);
  UnloadGlyphhold();
  SharedDllFolder = SavedFolder;
  SetEnvironmentVariableW(L"PATH", N ? Path : nullptr);
  GlyphholdReporter = SavedReporter;
}

TEST_F(QuickFontTest, ParametersStalenessAndClamps) {
  TQuickFont F;
  int Changes = 0;
  F.OnChange = [&](TObject*) { ++Changes; };
  EXPECT_FLOAT_EQ(F.GetHeight(), 16);
  EXPECT_EQ(F.GetName(), "arial");
  F.LineHeightF();
  EXPECT_EQ(TMockFont::Acquired, 1);
  F.SetWeight(0.5f);
  EXPECT_EQ(Changes, 1);
  F.SetWeight(0.5f);  // the same value: nothing
  EXPECT_EQ(Changes, 1);
  F.XSpacing = 3;  // sent with requests, never stale
  F.SetColor(0x123456);
  EXPECT_EQ(Changes, 2);
  F.LineHeightF();
  F.LineHeightF();
  EXPECT_EQ(TMockFont::Acquired, 2);
  EXPECT_EQ(TMockFont::Released, 1);
  EXPECT_FLOAT_EQ(TMockFont::LastParams.Weight, 0.5f);
  F.SetColor(0x654321);
  F.LineHeightF();
  EXPECT_EQ(TMockFont::Acquired, 2);  // a colour is not a parameter
  struct {
    float Set, Height;
  } Heights[] = {{-20, 20}, {0.5f, 1}, {5000, 1000}, {NAN, 1}};
  for (auto H : Heights) {
    F.SetHeight(H.Set);
    EXPECT_FLOAT_EQ(F.GetHeight(), H.Height) << H.Set;
  }
  F.SetSize(1000);
  EXPECT_FLOAT_EQ(F.GetHeight(), 1000);
  F.SetSize(9);
  EXPECT_FLOAT_EQ(F.GetHeight(), 12);
  F.SetWeightAspect(-2);
  EXPECT_FLOAT_EQ(F.GetWeightAspect(), 0);
}

TEST_F(QuickFontTest, MeasurementsAndTheirRequests) {
  TQuickFont F;
  F.XSpacing = 1.5, F.YSpacing = 2, F.MaxXSpacing = 7;
  EXPECT_EQ(F.TextHeight(0.4f), 11);  // 10 + ((10 - 10) or 1)
  EXPECT_EQ(F.TextHeight(1), 10 + ((25 - 10) | 1));
  EXPECT_EQ(F.TextOffsetY(), 2 * 12 - 10 - 1);
  EXPECT_EQ(F.LineStep(), 31);
  EXPECT_FLOAT_EQ(F.ItalicOffset(), 0);
  F.SetItalic(0.5f);
  EXPECT_NEAR(F.ItalicOffset(), 8 * std::tan(0.5) * -0.15915494309189535, 1e-6);
  struct {
    uint32_t In, Sent;
  } Flags[] = {{0, 0x180000}, {0x8058, 0x188000}, {0x200001, 0x280000}, {0x100802, 0x180000}};
  for (auto C : Flags) {
    double W, H;
    F.TextExtentF(L"Text", W, H, C.In, 0);
    EXPECT_EQ(TMockFont::Last.Flags, C.Sent) << std::hex << C.In;
    EXPECT_DOUBLE_EQ(W, 40.25);
    EXPECT_DOUBLE_EQ(H, 14);
  }
  double W, H;
  F.TextExtentF(L"Text", W, H, 0, 1);
  EXPECT_DOUBLE_EQ(W, 41.25);  // Options bit 0: the right edge
  EXPECT_EQ(TMockFont::Last.Right, 1048576);
  EXPECT_EQ(TMockFont::Last.XSpacing, 1.5);
  EXPECT_EQ(TMockFont::Last.MaxXSpacing, 7);
  int32_t IW, IH;
  F.MeasureText(L"Text", IW, IH, 0);
  EXPECT_EQ(IW, 42);
  EXPECT_EQ(IH, 16);
  // Whole widths stay as they are, odd or even; any fraction rounds up.
  for (auto [Right, Want] : {std::pair{33.0, 33}, {34.0, 34}, {33.5, 34}, {32.000001, 33}}) {
    TMockFont::Right = Right;
    F.MeasureText(L"Text", IW, IH, 0);
    EXPECT_EQ(IW, Want) << Right;
  }
  TMockFont::Right = 41.25;
  TQFCharPos Pos[5];
  double R[4] = {3, 4, 100, 50};
  F.LayoutText(L"Text", Pos, R, 0x800);
  EXPECT_EQ(TMockFont::Last.Flags, 0x8080800u);
  EXPECT_EQ(TMockFont::Last.CharPos, Pos);
  EXPECT_EQ(R[2], 41.25);
}

TEST_F(QuickFontTest, DrawQuickTextRequest) {
  TQuickFont F;
  F.YOffset = 2;
  TDIB B(100, 60, 32, true);
  SurfaceSetClip(B, {10, 20, 90, 50}, 3);
  double R[4] = {15, 25, 80, 45};
  DrawQuickText(B, &F, L"Hi", R, 0x2, 0xFF112233, 272);
  const TQFRequest& Q = TMockFont::Last;
  EXPECT_EQ(Q.Dest, B.PixelAddress(10, 20));  // the clip's corner
  EXPECT_EQ(Q.ClipWidth, 80u);
  EXPECT_EQ(Q.ClipHeight, 30u);
  EXPECT_EQ(Q.Left, 5);
  EXPECT_EQ(Q.Top, 7);  // 25 - (20 - YOffset)
  EXPECT_EQ(Q.Opacity, 256);  // 272 counts as 256
  EXPECT_EQ(Q.Color, 0xFF112233u);
  EXPECT_EQ(R[0], 15);  // not measuring: the rectangle stays
  // Measuring at opacity 0 still measures; the box comes back by the clip's corner.
  DrawQuickText(B, &F, L"Hi", R, 0x100000, 0xFF000000, 0);
  EXPECT_EQ(R[0], 11);
  EXPECT_EQ(R[1], 20);  // 2 + 20 - YOffset
  double R2[4] = {15, 25, 80, 45};
  DrawQuickText(B, &F, L"Hi", R2, 0x200000, 0xFF000000, 0);
  EXPECT_EQ(R2[1], 22);  // without the offset
  // Not measuring at opacity 0: no request.
  TMockFont::Last = {};
  DrawQuickText(B, &F, L"Hi", R, 0, 0xFF000000, 0);
  EXPECT_EQ(TMockFont::Last.Text, nullptr);
  // 0x40000: cut to the rectangle while drawing, the clip restored after.
  double R3[4] = {30, 30, 60, 40};
  DrawQuickText(B, &F, L"Hi", R3, 0x40000, 0xFF000000, 256);
  EXPECT_EQ(TMockFont::Last.Dest, B.PixelAddress(30, 30));
  EXPECT_EQ(TMockFont::Last.ClipWidth, 30u);
  const TRect C = SurfaceGetClip(B);
  EXPECT_EQ(C.Left, 10);
  EXPECT_EQ(C.Right, 90);
  // Integer rectangle: written back rounded when measuring.
  TRect IR{0, 0, 50, 50};
  DrawQuickTextInt(B, &F, L"Hi", IR, 0x100000, 0xFF000000, 256);
  EXPECT_EQ(IR.Right, 51);  // 41.25 + 10, rounded
}

TEST_F(QuickFontTest, NamesFilesAndClassLibraryFonts) {
  Folders({L"arial.ttf", L"tahoma.ttf"}, {L"KXGlyphsEx.ttf"});
  TQuickFont F;
  F.SetName("p_normal");
  EXPECT_EQ(F.GetName(), "P_Normal");
  EXPECT_FALSE(F.IsNotPreset());
  F.SetName("verdana");
  EXPECT_EQ(F.GetFileName(), FontFolders[0] + "verdana.ttf");
  EXPECT_TRUE(F.IsNotPreset());
  F.SetName("KXGlyphsEx");  // only in the second folder
  EXPECT_EQ(F.GetFileName(), FontFolders[1] + "KXGlyphsEx.ttf");
  const AnsiString Full = FontFolders[1] + "KXGlyphsEx.ttf";
  F.SetName(Full);
  EXPECT_EQ(F.GetFileName(), Full);
  struct {
    const wchar_t* Face;
    int Height;
    TFontStyles Style;
    const char* Name;
    float ResultHeight;
  } Cases[] = {
      {L"Tahoma", 11, 0, "P_Normal", 11},       {L"Tahoma", 9, fsBold, "P_SmallBold", 9},
      {L"Tahoma", 10, 0, "P_Small", 9},         {L"Tahoma", 14, 0, "Tahoma", 14},
      {L"MS Sans Serif", 13, 0, "P_Normal", 11}, {L"Arial", 12, fsBold, "P_NormalBold", 11},
      {L"Segoe UI", 12, 0, "segoeui", 13},      {L"Verdana", 10, 0, "Verdana", 9},
  };
  for (auto C : Cases) {
    TFont V;
    V.SetName(C.Face);
    V.SetHeight(-C.Height);
    V.SetStyle(C.Style);
    V.SetColor(0x0000FF);
    TQuickFont Q;
    Q.AssignVCLFont(&V);
    EXPECT_EQ(Q.GetName(), C.Name) << A(C.Face) << C.Height;
    EXPECT_FLOAT_EQ(Q.GetHeight(), C.ResultHeight) << A(C.Face) << C.Height;
    EXPECT_EQ(Q.GetColor(), 0x0000FF);
  }
  TFont V;
  V.SetName(L"Verdana");
  V.SetStyle(fsBold | fsItalic);
  TQuickFont Q;
  Q.AssignVCLFont(&V);
  EXPECT_FLOAT_EQ(Q.GetWeight(), 0.33333334f);
  EXPECT_EQ(Q.XSpacing, double(0.33333334f));
  EXPECT_FLOAT_EQ(Q.GetItalic(), 0.5f);
  // UpdateFromVCLFont: a named font takes only the colour, and only when it has none.
  TQuickFont* U = TQuickFont::CreateUnnamed(nullptr);
  U->SetName("P_Normal");
  U->UpdateFromVCLFont(&V);
  EXPECT_EQ(U->GetName(), "P_Normal");
  EXPECT_EQ(U->GetColor(), V.GetColor());
  delete U;
}

TEST_F(QuickFontTest, PresetsFollowTheFolders) {
  Folders({L"arial.ttf", L"tahoma.ttf"}, {L"KXGlyphsEx.ttf"});
  EXPECT_EQ(PresetCount(), 14);
  EXPECT_FALSE(SegoeAvailable);
  TQuickFont* N = PresetAt(FindPreset("P_Normal"));
  EXPECT_EQ(N->GetFileName(), FontFolders[0] + "arial.ttf");
  EXPECT_EQ(N->GetWeight(), -0.075f);
  EXPECT_EQ(double(N->GetWeight()), double(-0.0750000030f));
  EXPECT_FLOAT_EQ(N->GetAspect(), 0.96f);
  TQuickFont* L = PresetAt(FindPreset("P_Large"));
  EXPECT_EQ(L->GetFileName(), N->GetFileName());
  EXPECT_FLOAT_EQ(L->GetHeight(), 13);
  TQuickFont* Light = PresetAt(FindPreset("p_normallight"));
  EXPECT_FLOAT_EQ(Light->GetWeight(), -0.2f);
  EXPECT_EQ(Light->XSpacing, double(-0.2f));
  TQuickFont* SB = PresetAt(FindPreset("P_SmallBold"));
  EXPECT_EQ(double(SB->GetWeight()), double(0.9f));
  EXPECT_EQ(SB->XSpacing, 1.5);
  EXPECT_EQ(PresetAt(FindPreset("P_Tiny"))->GetFileName(), FontFolders[0] + "tahoma.ttf");
  EXPECT_FLOAT_EQ(PresetAt(FindPreset("P_Tiny2"))->GetAspect(), 0.9f);
  TQuickFont* K = PresetAt(FindPreset("P_KXGlyphs"));
  EXPECT_EQ(K->GetFileName(), FontFolders[1] + "KXGlyphsEx.ttf");
  EXPECT_EQ(K->GetFlags() & QF_FONT_ALLGLYPHS, QF_FONT_ALLGLYPHS);
  EXPECT_EQ(K->GetHinting(), QFH_Internal);
  EXPECT_EQ(FindPreset("P_\xC4nderung"), -1);
  EXPECT_EQ(TMockFont::Acquired, 0);  // templates acquire nothing

  // With Segoe UI (and its light face) in the system folder; the glyph font there first.
  Folders({L"segoeui.ttf", L"segoeuisl.ttf", L"KXGlyphsEx.ttf"}, {L"KXGlyphsEx.ttf"});
  EXPECT_TRUE(SegoeAvailable);
  N = PresetAt(FindPreset("P_Normal"));
  EXPECT_EQ(N->GetFileName(), FontFolders[0] + "segoeui.ttf");
  EXPECT_EQ(N->GetWeight(), 0);
  EXPECT_EQ(PresetAt(FindPreset("P_NormalLight"))->GetFileName(), FontFolders[0] + "segoeuisl.ttf");
  SB = PresetAt(FindPreset("P_SmallBold"));
  EXPECT_EQ(double(SB->GetWeight()), double(0.65f));
  EXPECT_EQ(SB->XSpacing, double(0.65f));
  EXPECT_EQ(PresetAt(FindPreset("P_KXGlyphs"))->GetFileName(), FontFolders[0] + "KXGlyphsEx.ttf");

  // Registering under a taken name frees the old one and keeps its index.
  const int I = FindPreset("P_Small");
  struct TWatched : TQuickFont {
    bool* Gone;
    explicit TWatched(bool* G) : Gone(G) {}
    ~TWatched() override { *Gone = true; }
  };
  bool Gone = false;
  auto* W = new TWatched(&Gone);
  W->SetName("X");
  RegisterPreset(W);
  const int WI = FindPreset("X");
  auto* W2 = new TQuickFont;
  W2->SetName("x");
  RegisterPreset(W2);
  EXPECT_TRUE(Gone);
  EXPECT_EQ(PresetAt(WI), W2);
  EXPECT_EQ(FindPreset("P_Small"), I);
}

// Through the stand-in: real text into bitmaps, and the picture of every preset.
TEST_F(QuickFontTest, RealTextAndThePresetPicture) {
  Glyphhold::AcquireFont = nullptr;
  const std::wstring SavedFolder = SharedDllFolder;
  SharedDllFolder = TestDir(VX_GLYPHHOLD_DIR);
  ASSERT_TRUE(LoadGlyphhold());
  Folders({L"arial.ttf", L"tahoma.ttf", L"OpenSans-CondLight.ttf", L"lucon.ttf"}, {L"KXGlyphsEx.ttf"});
  CopyFileW(TestMono, (SysDir.Path() + L"lucon.ttf").c_str(), FALSE);
  {
    TQuickFont F;
    F.SetName("P_Normal");
    TDIB B(160, 40, 32, true);
    FillSurfaceRect(B, {0, 0, 160, 40}, 0, 256);
    double R[4] = {10, 5, 150, 35};
    DrawQuickText(B, &F, L"Ink inside", R, 0x18, 0xFF000000, 256);
    int Ink = 0;
    for (int Y = 0; Y < 40; ++Y)
      for (int X = 0; X < 160; ++X)
        if (B.GetPixel(X, Y) >> 24) {
          ++Ink;
          EXPECT_TRUE(X >= 9 && X < 150 && Y >= 5 && Y < 35) << X << "," << Y;
        }
    EXPECT_GT(Ink, 40);
    double W, H;
    F.TextExtentF(L"Ink inside", W, H, 0, 0);
    EXPECT_GT(W, 40);
    EXPECT_LT(W, 90);
    EXPECT_GT(F.TextHeight(1), 10);
  }
  TDIB B(300, 24 * PresetCount() + 8, 32, true);
  FillSurfaceRect(B, {0, 0, 300, B.GetHeight()}, 0xFFF6F4EE, 256);
  for (int I = 0; I < PresetCount(); ++I) {
    TQuickFont F;
    F.SetName(PresetAt(I)->GetName());
    const AnsiString& Name = F.GetName();
    String Text(Name.begin(), Name.end());
    if (Name == "P_KXGlyphs") Text += L" \uE401 (every character a glyph)";
    double R[4] = {8, 4.0 + 24 * I, 292, 4.0 + 24 * I + 24};
    DrawQuickText(B, &F, Text + L" \u2013 Loomwave 0123", R, 0x18 | 0x40, 0xFF1E2A36, 256);
  }
  SetOpaqueAlpha(B, {0, 0, 300, B.GetHeight()});
  const std::wstring Out = ArtifactPath(L"fonts-presets.png");
  if (!Out.empty()) SaveDIBAsPNG(&B, Out);
  FreePresets();
  UnloadGlyphhold();
  SharedDllFolder = SavedFolder;
}
