// TQuickLabel over a font object whose text has a known size: auto sizing by
// alignment, the text rectangle, painting and scaling; and real text through the
// font-cache stand-in.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "BaseUtils.h"
#include "DIBBlits.h"
#include "QuickLabel.h"
#include "RealFontScope.h"
#include "support/ArtifactPath.h"

inline bool operator==(const TRect& A, const TRect& B) {
  return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}

namespace {

// Characters of half the font height and a tenth, lines of 0.875 x the height
// (8.1 and 14 pixels at 16), placed in the request's rectangle by its alignment bits and
// vertical mode. A drawing request fills the text's box with its colour.
struct TBoxFont final : IQFFontObject {
  struct TCall {
    uint32_t Flags, Color;
    int32_t Opacity;
    double Left, Top, Right, Bottom;
  };
  static inline std::vector<TCall> Calls;
  float Height;
  explicit TBoxFont(float H) : Height(H) {}
  void VX_FONTCACHE_CALL Release() override { delete this; }
  void VX_FONTCACHE_CALL Reserved1() override {}
  void VX_FONTCACHE_CALL Reserved2() override {}
  void VX_FONTCACHE_CALL GetMetrics(TQFMetrics* M) override { M->LineHeight = Height * 0.875f; }
  void VX_FONTCACHE_CALL TextRequest(TQFRequest* R) override {
    size_t N = 0;
    while (R->Text[N]) ++N;
    const double W = N * (Height * 0.5 + 0.1), H = Height * 0.875;
    double L = R->Left, T = R->Top;
    if (R->Flags & 1) L = R->Right - W;
    else if (R->Flags & 2) L = (R->Left + R->Right - W) / 2;
    const uint32_t V = R->Flags & 0x38;
    if (V == 0x10) T = R->Bottom - H;
    else if (V) T = (R->Top + R->Bottom - H) / 2;
    R->Left = L, R->Top = T, R->Right = L + W, R->Bottom = T + H;
    if (R->Dest) {
      for (int Y = std::max(0, int(std::lround(T))); Y < std::min(int(R->ClipHeight), int(std::lround(T + H))); ++Y)
        for (int X = std::max(0, int(std::lround(L))); X < std::min(int(R->ClipWidth), int(std::lround(L + W))); ++X)
          reinterpret_cast<uint32_t*>(R->Dest + Y * R->Stride)[X] = R->Color;
    }
    Calls.push_back({R->Flags, R->Color, R->Opacity, R->Left, R->Top, R->Right, R->Bottom});
  }
  static IQFFontObject* VX_FONTCACHE_CALL Acquire(const char*, const TQFParams* P) { return new TBoxFont(P->Height); }
};

class QuickLabelTest : public ::testing::Test {
protected:
  void SetUp() override {
    Saved = Glyphhold::AcquireFont;
    Glyphhold::AcquireFont = &TBoxFont::Acquire;
    TBoxFont::Calls.clear();
    auto* Boxes = new TQuickFont;
    Boxes->SetName("P_Boxes");
    Boxes->SetHeight(16);
    RegisterPreset(Boxes);
  }
  void TearDown() override {
    Glyphhold::AcquireFont = Saved;
    FreePresets();
  }
  // A label with the preset's face of 16 pixels at (100, 10).
  std::unique_ptr<TQuickLabel> NewLabel(TQuickLabelOptions Options, TAlignment Alignment = taLeftJustify) {
    auto L = std::make_unique<TQuickLabel>(nullptr);
    L->SetBounds(100, 10, 64, 16);
    L->SetAlignment(Alignment);
    L->SetOptions(Options);
    L->GetQuickFont()->SetName("P_Boxes");
    return L;
  }
  TFontCacheAcquireFont Saved = nullptr;
};

TEST_F(QuickLabelTest, NewLabel) {
  TQuickLabel L(nullptr);
  EXPECT_EQ(L.GetWidth(), 64);
  EXPECT_EQ(L.GetHeight(), 16);
  EXPECT_EQ(L.GetOptions(), LabelOption(loAutoSize));
  EXPECT_EQ(L.GetTextFlags(), 0x8000u);
  EXPECT_EQ(L.GetTextAlpha(), 272);
  EXPECT_EQ(L.GetAlignment(), taLeftJustify);
  EXPECT_EQ(L.GetLayout(), tlTop);
  EXPECT_EQ(L.GetColor(), TColor(-16777211));
  EXPECT_TRUE(L.HasQuickFont());
  EXPECT_TRUE(L.GetNoFlicker());
  EXPECT_TRUE(L.GetSolid());
  EXPECT_FALSE(L.GetTransparent());
  // Without a face nothing is measured: a caption leaves the size alone.
  L.SetCaption(L"Gain");
  EXPECT_EQ(L.GetWidth(), 64);

  L.SetOptions(LabelOption(loTransparent) | LabelOption(loNoClicks) | LabelOption(loHCenter));
  EXPECT_TRUE(L.GetTransparent());
  EXPECT_FALSE(L.GetSolid());
  EXPECT_EQ(L.GetAlignment(), taCenter);
  EXPECT_EQ(L.GetTextFlags(), 0x8002u);
  L.SetOptions(0);
  EXPECT_FALSE(L.GetTransparent());
  EXPECT_TRUE(L.GetSolid());
  EXPECT_TRUE(L.GetNoFlicker()) << "the label always paints off-screen";
  L.SetAlignment(taRightJustify);
  EXPECT_EQ(L.GetTextFlags(), 0x8001u);
}

TEST_F(QuickLabelTest, AutoSizeKeepsTheAlignedEdge) {
  // "Gain" is 32.4 x 14 at 16 pixels, "Gain Gain" 72.9 x 14.
  for (TAlignment A : {taLeftJustify, taRightJustify, taCenter}) {
    auto L = NewLabel(LabelOption(loAutoSize), A);
    L->SetCaption(L"Gain");
    const TRect Short = L->GetBoundsRect();
    EXPECT_EQ(Short.Width(), 33);
    EXPECT_EQ(Short.Height(), 14);
    L->SetCaption(L"Gain Gain");
    const TRect Long = L->GetBoundsRect();
    EXPECT_EQ(Long.Width(), 73);
    EXPECT_EQ(Long.Top, 10);
    const int Kept[] = {Long.Left - Short.Left, Long.Right - Short.Right, Long.Left - (Short.Left - 20)};
    EXPECT_EQ(Kept[A], 0) << "alignment " << A;
  }
  auto L = NewLabel(LabelOption(loAutoSize));
  L->SetCaption(L"Gain");
  L->SetCaption(L"Gain L");  // 48.6 wide: rounded up
  EXPECT_EQ(L->GetBoundsRect(), Bounds(100, 10, 49, 14));
  L->GetQuickFont()->SetHeight(32);  // a font change sizes again
  EXPECT_EQ(L->GetBoundsRect(), Bounds(100, 10, 97, 28));
}

TEST_F(QuickLabelTest, AutoWidthAndTheEngravedRow) {
  auto W = NewLabel(LabelOption(loAutoWidth) | LabelOption(loShowDisabled));
  W->SetCaption(L"Gain");
  EXPECT_EQ(W->GetBoundsRect(), Bounds(100, 10, 33, 16)) << "the height stays";
  W->SetCaption(L"Gains");
  W->GetQuickFont()->SetItalic(0.1f);
  EXPECT_EQ(W->GetHeight(), 16) << "a kept height does not grow with each adjustment";

  auto S = NewLabel(LabelOption(loAutoSize) | LabelOption(loShowDisabled));
  S->SetCaption(L"Gain");
  EXPECT_EQ(S->GetBoundsRect(), Bounds(100, 10, 33, 15)) << "one row more for the shadow";
  S->SetCaption(L"Gains");
  EXPECT_EQ(S->GetHeight(), 15);
}

TEST_F(QuickLabelTest, TextRect) {
  // No caption: sized to nothing, and the text rectangle is the bounds and a
  // pixel on either side.
  auto E = NewLabel(LabelOption(loAutoSize));
  EXPECT_EQ(E->GetBoundsRect(), Bounds(100, 10, 0, 14));
  EXPECT_EQ(E->GetTextRect(), Rect(-1, 0, 1, 14));
  EXPECT_EQ(E->GetPaintRect(), E->GetTextRect());
  auto N = NewLabel(0);
  N->SetCaption(L"Gain");
  EXPECT_EQ(N->GetTextRect(), Rect(-1, 0, 65, 16));

  // A transparent centred label of fixed height: the text's own extent, rounded
  // outwards, narrower and lower than the bounds.
  auto T = NewLabel(LabelOption(loAutoWidth) | LabelOption(loTransparent) | LabelOption(loVCenter), taCenter);
  T->SetHeight(30);
  T->SetCaption(L"Vol");  // 24.3 wide in a 25 pixel label
  EXPECT_EQ(T->GetWidth(), 25);
  EXPECT_EQ(T->GetTextRect(), Rect(0, 8, 25, 22));
  ASSERT_FALSE(TBoxFont::Calls.empty());
  EXPECT_EQ(TBoxFont::Calls.back().Flags, 0x801Au | 0x8080000 | 0x200000);

  // Opaque: the bounds are always covered; the engraved row is added below.
  auto O = NewLabel(LabelOption(loAutoWidth) | LabelOption(loShowDisabled));
  O->SetHeight(8);
  O->SetCaption(L"Vol");
  EXPECT_EQ(O->GetTextRect(), Rect(0, 0, 25, 15));
  // Resizing lays the caption out again.
  O->SetBounds(100, 10, 40, 20);
  EXPECT_EQ(O->GetTextRect(), Rect(0, 0, 40, 20));
}

// Paints the label into a surface of its own size.
class TPaintedLabel {
public:
  explicit TPaintedLabel(TQuickLabel& L) : Label(L), DIB(L.GetWidth(), L.GetHeight(), 32, true) {
    FillSurfaceRect(DIB, Rect(0, 0, L.GetWidth(), L.GetHeight()), 0x11223344, 256);
    QuickControls::QuickCanvasOf(&L)->SetDIB(&DIB);
    TBoxFont::Calls.clear();
    L.Paint();
    QuickControls::QuickCanvasOf(&L)->SetDIB(nullptr);
  }
  uint32_t At(int X, int Y) { return DIB.GetPixel(X, Y); }
  TQuickLabel& Label;
  TDIB DIB;
};

TEST_F(QuickLabelTest, PaintBackgroundTextAndEngravedLook) {
  auto L = NewLabel(0);
  L->SetBounds(0, 0, 40, 20);
  L->SetColor(TColor(0x00302010));  // blue 0x30, green 0x20, red 0x10
  L->GetQuickFont()->SetColor(TColor(0x000000FF));
  L->SetCaption(L"Vol");
  {
    TPaintedLabel P(*L);
    ASSERT_EQ(TBoxFont::Calls.size(), 1u);
    EXPECT_EQ(TBoxFont::Calls[0].Flags, 0x8000u);
    EXPECT_EQ(TBoxFont::Calls[0].Color, 0xFFFF0000u) << "red, in the surface's order";
    EXPECT_EQ(TBoxFont::Calls[0].Opacity, 256) << "272 is drawn as full";
    EXPECT_EQ(TBoxFont::Calls[0].Top, -1) << "moved up a pixel";
    EXPECT_EQ(P.At(39, 19), 0xFF102030u) << "background in the surface's order";
    EXPECT_EQ(P.At(5, 5), 0xFFFF0000u);
  }
  L->SetOptions(LabelOption(loNoMoveUp) | LabelOption(loShowDisabled));
  {
    TPaintedLabel P(*L);
    ASSERT_EQ(TBoxFont::Calls.size(), 2u);
    TColorRef Dark, Light;
    ColorShadePairEx(0x00302010, Dark, Light, 86, 60);
    const auto& Shadow = TBoxFont::Calls[0];
    const auto& Text = TBoxFont::Calls[1];
    EXPECT_NEAR(Shadow.Left, 2.0 / 3, 1e-9);
    EXPECT_EQ(Shadow.Top, 1);
    EXPECT_EQ(Text.Left, 0);
    EXPECT_EQ(Text.Top, 0);
    auto Surface = [](TColorRef C) { return 0xFF000000u | (C & 0xFF) << 16 | (C & 0xFF00) | (C >> 16 & 0xFF); };
    EXPECT_EQ(Shadow.Color, Surface(Light));
    EXPECT_EQ(Text.Color, Surface(Dark));
    EXPECT_NE(Light, Dark);
    // The light shadow shows below the dark text's last row.
    EXPECT_EQ(P.At(5, 14), Surface(Light));
    EXPECT_EQ(P.At(5, 13), Surface(Dark));
  }
  L->SetOptions(LabelOption(loTransparent));
  {
    TPaintedLabel P(*L);
    EXPECT_EQ(P.At(39, 19), 0x11223344u) << "no background";
  }
}

TEST_F(QuickLabelTest, ScalingSizesToTheScaledText) {
  auto L = NewLabel(LabelOption(loAutoSize));
  L->SetCaption(L"Gain");
  ASSERT_EQ(L->GetBoundsRect(), Bounds(100, 10, 33, 14));
  L->ScaleBy(3, 2);
  EXPECT_EQ(L->GetQuickFont()->GetHeight(), 24);
  // 48.4 x 21 measured with the new font at the scaled place.
  EXPECT_EQ(L->GetBoundsRect(), Bounds(150, 15, 49, 21));
  EXPECT_EQ(L->GetOptions(), LabelOption(loAutoSize));
}

}  // namespace

// Through the font-cache stand-in with the machine's DejaVu fonts: labels of each
// kind painted as their painting parent paints them, every drawn pixel inside the
// label's text rectangle; the picture goes to quick-labels.png.
TEST(QuickLabelText, RealTextStaysInsideTheTextRect) {
  TRealFontScope Fonts;
  ASSERT_TRUE(Fonts.Loaded);

  const struct {
    const wchar_t* Caption;
    TQuickLabelOptions Options;
    TAlignment Alignment;
    TRect Bounds;  // the width and height matter without auto sizing
    TColor Color;
  } Cases[] = {
      {L"Left aligned, sized to the text", LabelOption(loAutoSize), taLeftJustify, {10, 8, 0, 0}, TColor(0xF0F0F0)},
      {L"Right aligned", LabelOption(loAutoSize), taRightJustify, {10, 32, 350, 0}, TColor(0xF0F0F0)},
      {L"Centred", LabelOption(loAutoSize) | LabelOption(loHCenter), taLeftJustify, {10, 56, 350, 0},
       TColor(0xF0F0F0)},
      {L"Engraved look", LabelOption(loAutoSize) | LabelOption(loShowDisabled), taLeftJustify, {10, 80, 0, 0},
       TColor(0xA0A4A8)},
      {L"Transparent", LabelOption(loAutoSize) | LabelOption(loTransparent), taLeftJustify, {200, 80, 0, 0},
       TColor(0xF0F0F0)},
      {L"Word wrap keeps a long caption inside its label", LabelOption(loWordWrap), taLeftJustify,
       {10, 108, 150, 140}, TColor(0xE0E8F0)},
      {L"An end ellipsis for a caption much too long", LabelOption(loEndEllipsis), taLeftJustify,
       {180, 108, 340, 126}, TColor(0xE0E8F0)},
  };
  TDIB Sheet(360, 160, 32, true);
  FillSurfaceRect(Sheet, {0, 0, 360, 160}, 0xFFC8CCD0, 256);
  for (const auto& C : Cases) {
    TQuickLabel L(nullptr);
    L.SetAlignment(C.Alignment);
    L.SetOptions(C.Options);
    L.SetColor(C.Color);
    L.GetQuickFont()->SetName("DejaVuSans");
    L.GetQuickFont()->SetHeight(14);
    L.GetQuickFont()->SetColor(TColor(0x202020));
    L.SetBounds(C.Bounds.Left, C.Bounds.Top, C.Bounds.Right ? C.Bounds.Right - C.Bounds.Left : 64,
                C.Bounds.Bottom ? C.Bounds.Bottom - C.Bounds.Top : 16);
    L.SetCaption(C.Caption);
    if (C.Options & LabelOption(loAutoSize)) {
      EXPECT_GT(L.GetWidth(), 20) << "sized to its text: " << L.GetWidth();
      EXPECT_GT(L.GetHeight(), 8);
    }
    // What the label paints, on a transparent surface of its own.
    TDIB Own(L.GetWidth() + 40, L.GetHeight() + 20, 32, true);
    FillSurfaceRect(Own, {0, 0, Own.GetWidth(), Own.GetHeight()}, 0, 256);
    QuickControls::PaintControlToDIB(&L, &Own, 20, 10);
    const TRect T = L.GetTextRect();
    int Ink = 0;
    for (int Y = 0; Y < Own.GetHeight(); ++Y)
      for (int X = 0; X < Own.GetWidth(); ++X)
        if (Own.GetPixel(X, Y) >> 24) {
          ++Ink;
          ASSERT_TRUE(X - 20 >= T.Left && X - 20 < T.Right && Y - 10 >= T.Top && Y - 10 < T.Bottom)
              << "outside the text rectangle at " << X - 20 << "," << Y - 10;
        }
    EXPECT_GT(Ink, 40);
    QuickControls::PaintControlToDIB(&L, &Sheet, L.GetLeft(), L.GetTop());
  }
  SetOpaqueAlpha(Sheet, {0, 0, 360, 160});
  const std::wstring Out = ArtifactPath(L"quick-labels.png");
  if (!Out.empty()) SaveDIBAsPNG(&Sheet, Out);
}
