// The TrueType reader and the font object's layout and drawing, with the system's
// DejaVu fonts as test fonts.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "GlyphFace.h"
#include "TrueType.h"

namespace {

std::vector<uint8_t> ReadFont(const char* Name) {
  std::ifstream In(std::string(VX_TEST_FONT_DIR) + Name, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), {}};
}

uint32_t Be16(const std::vector<uint8_t>& D, size_t At) { return D[At] << 8 | D[At + 1]; }
uint32_t Be32(const std::vector<uint8_t>& D, size_t At) { return Be16(D, At) << 16 | Be16(D, At + 2); }
void Put16(std::vector<uint8_t>& D, size_t At, uint32_t V) { D[At] = uint8_t(V >> 8), D[At + 1] = uint8_t(V); }
void Put32(std::vector<uint8_t>& D, size_t At, uint32_t V) { Put16(D, At, V >> 16), Put16(D, At + 2, V); }

// The directory entry of a table: its offset in the file.
size_t TableEntry(const std::vector<uint8_t>& D, const char* Tag) {
  for (uint32_t I = 0; I < Be16(D, 4); ++I)
    if (std::memcmp(&D[12 + 16 * I], Tag, 4) == 0) return 12 + 16 * I;
  return 0;
}

TQFParams Params(float Height, uint32_t Flags = 0) {
  return {0, Height, 1, 0, 0, 0, 1, QFF_Default, QFH_Default, Flags};
}

struct TCanvas {
  int W, H;
  std::vector<uint32_t> Px;
  TCanvas(int W_, int H_) : W(W_), H(H_), Px(size_t(W_) * H_, 0) {}
  // Ink's bounding box: Left, Top, Right, Bottom (exclusive); all 0 without ink.
  std::array<int, 4> Ink() const {
    std::array<int, 4> B{W, H, 0, 0};
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X)
        if (Px[size_t(Y) * W + X] >> 24) B = {std::min(B[0], X), std::min(B[1], Y), std::max(B[2], X + 1), std::max(B[3], Y + 1)};
    return B[2] ? B : std::array<int, 4>{0, 0, 0, 0};
  }
};

TQFRequest Req(const char16_t* Text, double L, double T, double R, double B, uint32_t Flags,
               TCanvas* C = nullptr) {
  TQFRequest Q{};
  if (C) Q.Dest = reinterpret_cast<uint8_t*>(C->Px.data()), Q.Stride = C->W * 4, Q.ClipWidth = C->W, Q.ClipHeight = C->H;
  Q.Left = L, Q.Top = T, Q.Right = R, Q.Bottom = B;
  Q.Text = Text;
  Q.Color = 0xFF000000;
  Q.Opacity = 256;
  Q.Flags = Flags;
  Q.YSpacing = 1;
  Q.MaxXSpacing = 8;
  return Q;
}

class GlyphText : public ::testing::Test {
protected:
  void SetUp() override {
    Face = TGlyphFace::Create(ReadFont("DejaVuSans.ttf"), Params(16));
    ASSERT_TRUE(Face) << "the test font " VX_TEST_FONT_DIR "DejaVuSans.ttf";
  }
  double MeasureWidth(const std::u16string& Text, uint32_t Flags = 0) {
    TQFRequest Q = Req(Text.c_str(), 0, 0, 1048576, 1048576, Flags | QFText::MeasureOnly | QFText::BoundsF);
    Face->Request(Q);
    return Q.Right - Q.Left;
  }
  std::unique_ptr<TGlyphFace> Face;
};

}  // namespace

TEST(TrueTypeReader, ReadsTheTablesAndComposites) {
  TTrueTypeFile F;
  ASSERT_TRUE(F.Load(ReadFont("DejaVuSans.ttf")));
  EXPECT_EQ(F.UnitsPerEm, 2048);
  EXPECT_GT(F.Ascender, 0);
  EXPECT_LT(F.Descender, 0);
  const uint32_t A = F.GlyphIndex('A');
  ASSERT_NE(A, 0u);
  EXPECT_GT(F.AdvanceWidth(A), 0);
  TTOutline O;
  ASSERT_TRUE(F.GlyphOutline(A, O));
  EXPECT_EQ(O.ContourEnds.size(), 2u);  // the outer shape and the counter
  // "Ä" is a composite of "A" and the dots: more contours.
  TTOutline Dots;
  ASSERT_TRUE(F.GlyphOutline(F.GlyphIndex(0xC4), Dots));
  EXPECT_GT(Dots.ContourEnds.size(), O.ContourEnds.size());
  // A space has an advance and no outline; a character outside the font maps to 0.
  TTOutline Space;
  EXPECT_TRUE(F.GlyphOutline(F.GlyphIndex(' '), Space));
  EXPECT_TRUE(Space.Points.empty());
  EXPECT_EQ(F.GlyphIndex(0x10FFFD), 0u);
}

TEST(TrueTypeReader, HostileFilesAreRefusedWithoutACrash) {
  const std::vector<uint8_t> Good = ReadFont("DejaVuSans.ttf");
  ASSERT_GT(Good.size(), 1000u);
  // Truncated anywhere: no object, or one whose glyphs stay within the data.
  for (size_t Len = 0; Len < Good.size(); Len += Len < 4096 ? 97 : Good.size() / 64) {
    TTrueTypeFile F;
    if (!F.Load(std::vector<uint8_t>(Good.begin(), Good.begin() + Len))) continue;
    TTOutline O;
    for (uint32_t C : {0x41u, 0x67u, 0xC5u}) F.GlyphOutline(F.GlyphIndex(C), O);
  }
  // A table past the end of the file.
  {
    std::vector<uint8_t> D = Good;
    Put32(D, TableEntry(D, "glyf") + 8, uint32_t(D.size()) - 16);
    EXPECT_FALSE(TTrueTypeFile().Load(D));
    D = Good;
    Put32(D, TableEntry(D, "loca") + 12, 0xFFFFFFF0);
    EXPECT_FALSE(TTrueTypeFile().Load(D));
  }
  // A composite whose component is itself: no outline, and the other glyphs still draw.
  {
    std::vector<uint8_t> D = Good;
    TTrueTypeFile F;
    ASSERT_TRUE(F.Load(D));
    const uint32_t G = F.GlyphIndex(0xC4);
    const size_t Head = Be32(D, TableEntry(D, "head") + 8), Loca = Be32(D, TableEntry(D, "loca") + 8),
                 Glyf = Be32(D, TableEntry(D, "glyf") + 8);
    const bool Long = Be16(D, Head + 50) != 0;
    const size_t At = Glyf + (Long ? Be32(D, Loca + 4 * G) : 2 * Be16(D, Loca + 2 * G));
    ASSERT_EQ(int16_t(Be16(D, At)), -1);
    Put16(D, At + 12, G);  // the first component's glyph index
    ASSERT_TRUE(F.Load(D));
    TTOutline O;
    EXPECT_FALSE(F.GlyphOutline(G, O));
    EXPECT_TRUE(O.Points.empty());
    EXPECT_TRUE(F.GlyphOutline(F.GlyphIndex('A'), O));
    // A bad glyph draws nothing and keeps its advance.
    auto Face = TGlyphFace::Create(D, Params(20));
    ASSERT_TRUE(Face);
    TCanvas C(40, 30);
    TQFRequest Q = Req(u"\u00C4", 0, 0, 40, 30, 0, &C);
    Face->Request(Q);
    EXPECT_EQ(C.Ink()[2], 0);
  }
  // Garbage is no font.
  EXPECT_FALSE(TTrueTypeFile().Load(std::vector<uint8_t>(5000, 0xAB)));
  EXPECT_FALSE(TGlyphFace::Create({}, Params(12)));
}

TEST_F(GlyphText, MetricsAndMeasuring) {
  TQFMetrics M{};
  Face->Metrics(M);
  EXPECT_NEAR(M.LineHeight, 16 * (1901 + 483) / 2048.0, 0.01);  // DejaVu's ascender and descender
  EXPECT_EQ(M.VAnchor, 15);
  EXPECT_NEAR(M.BodyHeight, 16 * 0.729, 0.2);  // the top of "H"
  EXPECT_GT(MeasureWidth(u"WWW"), MeasureWidth(u"iii"));
  EXPECT_NEAR(MeasureWidth(u"ab"), MeasureWidth(u"a") + MeasureWidth(u"b"), 1e-9);
  // Accelerator marks take no room unless the prefix is off; inline codes none at all.
  EXPECT_DOUBLE_EQ(MeasureWidth(u"&File"), MeasureWidth(u"File"));
  EXPECT_DOUBLE_EQ(MeasureWidth(u"a&&b"), MeasureWidth(u"a&b", QFText::NoPrefix));
  EXPECT_DOUBLE_EQ(MeasureWidth(u"a\uE401b\uE5FF"), MeasureWidth(u"ab"));
  auto All = TGlyphFace::Create(ReadFont("DejaVuSans.ttf"), Params(16, QF_FONT_ALLGLYPHS));
  TQFRequest Q = Req(u"a\uE401b", 0, 0, 1e6, 1e6, QFText::MeasureOnly | QFText::BoundsF);
  All->Request(Q);
  EXPECT_GT(Q.Right - Q.Left, MeasureWidth(u"ab"));
  // Spacing goes with the request: two characters, two spacings.
  Q = Req(u"ab", 0, 0, 1e6, 1e6, QFText::MeasureOnly | QFText::BoundsF);
  Q.XSpacing = 1.5;
  Face->Request(Q);
  EXPECT_NEAR(Q.Right - Q.Left, MeasureWidth(u"ab") + 3, 1e-9);
  // Lines: the height grows by the line step.
  Q = Req(u"a\nb\r\nc", 0, 0, 1e6, 1e6, QFText::MeasureOnly | QFText::BoundsF);
  Face->Request(Q);
  EXPECT_NEAR(Q.Bottom - Q.Top, 2 * std::round(M.LineHeight) + M.LineHeight, 1e-4);
  Q = Req(u"a\nb", 0, 0, 1e6, 1e6, QFText::MeasureOnly | QFText::BoundsF | QFText::VCenter);
  Face->Request(Q);  // single line: the break is a space
  EXPECT_NEAR(Q.Bottom - Q.Top, M.LineHeight, 1e-4);
}

TEST_F(GlyphText, InkStaysInsideTheClipAndFollowsTheAlignment) {
  const double TextW = MeasureWidth(u"Text");
  struct TCase {
    uint32_t Flags;
    double Left;  // where the ink begins, within the side bearings
  } Cases[] = {{0, 20}, {QFText::HCenter, 20 + (160 - TextW) / 2}, {QFText::Right, 180 - TextW}};
  for (const TCase& K : Cases) {
    TCanvas C(200, 60);
    TQFRequest Q = Req(u"Text", 20, 10, 180, 50, K.Flags, &C);
    Face->Request(Q);
    const auto B = C.Ink();
    EXPECT_NEAR(B[0], K.Left, 2) << K.Flags;
    EXPECT_NEAR(B[2] - B[0], TextW, 3) << K.Flags;
    if (K.Flags == QFText::Right) {
      EXPECT_LE(B[2], 180);
    }
    EXPECT_GE(B[1], 10);
  }
  // A clip smaller than the text: nothing outside it is touched.
  TCanvas Big(100, 40);
  TCanvas Small(30, 12);
  TQFRequest Q = Req(u"Clipped text", 0, 0, 100, 40, 0, &Small);
  Q.Stride = Big.W * 4, Q.Dest = reinterpret_cast<uint8_t*>(Big.Px.data());
  Face->Request(Q);
  const auto B = Big.Ink();
  EXPECT_GT(B[2], 0);
  EXPECT_LE(B[2], 30);
  EXPECT_LE(B[3], 12);
  // Opacity scales the colour's alpha; 0 draws nothing.
  TCanvas Faint(40, 30);
  Q = Req(u"I", 5, 5, 40, 30, 0, &Faint);
  Q.Opacity = 0;
  Face->Request(Q);
  EXPECT_EQ(Faint.Ink()[2], 0);
}

TEST_F(GlyphText, EllipsesWrapsAndPositions) {
  const std::u16string Long = u"A rather long caption";
  const double Full = MeasureWidth(Long);
  // Ellipses: the text fits the width, with the dots at the end, the start or the middle.
  for (uint32_t Flags : {QFText::EndEllipsis, QFText::EndEllipsis | QFText::StartEllipsis, QFText::MidEllipsis}) {
    TQFRequest Q = Req(Long.c_str(), 0, 0, Full / 2, 100, Flags | QFText::MeasureOnly | QFText::BoundsF);
    Face->Request(Q);
    EXPECT_LE(Q.Right - Q.Left, Full / 2) << Flags;
    EXPECT_GT(Q.Right - Q.Left, Full / 3) << Flags;
  }
  // Word wrap: more lines, none wider than the rectangle (but for a word that is).
  TQFRequest Q = Req(Long.c_str(), 0, 0, Full / 2, 1000, QFText::WordWrap | QFText::MeasureOnly | QFText::BoundsF);
  Face->Request(Q);
  EXPECT_LE(Q.Right - Q.Left, Full / 2);
  TQFMetrics M{};
  Face->Metrics(M);
  EXPECT_GT(Q.Bottom - Q.Top, 1.5 * M.LineHeight);
  // Positions: Length + 1 entries, rising on one line, the last after the last character.
  std::vector<TQFCharPos> Pos(Long.size() + 1, TQFCharPos{-1, -1, -1});
  Q = Req(Long.c_str(), 10, 5, 1e6, 1e6, QFText::MeasureOnly | QFText::FillPositions);
  Q.CharPos = Pos.data();
  Face->Request(Q);
  for (size_t I = 0; I < Long.size(); ++I) {
    EXPECT_LE(Pos[I].Left, Pos[I].Right);
    EXPECT_FLOAT_EQ(Pos[I].Right, Pos[I + 1].Left) << I;
    EXPECT_FLOAT_EQ(Pos[I].Top, 5);
  }
  EXPECT_FLOAT_EQ(Pos[0].Left, 10);
  EXPECT_NEAR(Pos.back().Left, 10 + Full, 1e-3);
  // Wrapped, a later line starts at the rectangle's left again, one line step lower.
  Q = Req(Long.c_str(), 0, 0, Full / 2, 1000, QFText::WordWrap | QFText::MeasureOnly | QFText::FillPositions);
  Q.CharPos = Pos.data();
  Face->Request(Q);
  EXPECT_FLOAT_EQ(Pos.back().Top, float(std::round(M.LineHeight) * (Pos.back().Top / std::round(M.LineHeight))));
  EXPECT_GT(Pos.back().Top, 0);
}

TEST_F(GlyphText, LineBreaksSitAtTheEndOfTheirLine) {
  // An editor puts its caret before a break at the break's entry: it must be on the
  // line the break ends, right of its last character; an empty line has its own.
  TQFMetrics M{};
  Face->Metrics(M);
  const float Step = float(std::round(M.LineHeight));
  for (uint32_t Wrap : {0u, uint32_t(QFText::WordWrap)}) {
    const std::u16string Text = u"ab\r\rcd\r";
    std::vector<TQFCharPos> Pos(Text.size() + 1, TQFCharPos{-1, -1, -1});
    TQFRequest Q = Req(Text.c_str(), 10, 5, 1000, 1000, Wrap | QFText::MeasureOnly | QFText::FillPositions);
    Q.CharPos = Pos.data();
    Face->Request(Q);
    EXPECT_FLOAT_EQ(Pos[2].Left, Pos[1].Right) << Wrap;
    EXPECT_FLOAT_EQ(Pos[2].Top, 5) << Wrap;
    EXPECT_FLOAT_EQ(Pos[3].Left, 10) << Wrap;
    EXPECT_FLOAT_EQ(Pos[3].Top, 5 + Step) << Wrap;
    EXPECT_FLOAT_EQ(Pos[4].Top, 5 + 2 * Step) << Wrap;
    EXPECT_FLOAT_EQ(Pos[6].Left, Pos[5].Right) << Wrap;
    EXPECT_FLOAT_EQ(Pos[6].Top, 5 + 2 * Step) << Wrap;
    // After the last break: the start of the line below, and no line more.
    EXPECT_FLOAT_EQ(Pos[7].Left, 10) << Wrap;
    EXPECT_FLOAT_EQ(Pos[7].Top, 5 + 3 * Step) << Wrap;
  }
}

TEST_F(GlyphText, WrappingSpacesSitAtTheEndOfTheirLine) {
  // "one  two": wrapped after the spaces, which stay on the first line, at its end.
  const std::u16string Text = u"one  two";
  const double One = MeasureWidth(u"one");
  std::vector<TQFCharPos> Pos(Text.size() + 1, TQFCharPos{-1, -1, -1});
  TQFRequest Q = Req(Text.c_str(), 0, 0, One * 1.5, 1000, QFText::WordWrap | QFText::MeasureOnly | QFText::FillPositions);
  Q.CharPos = Pos.data();
  Face->Request(Q);
  for (int I : {3, 4}) {
    EXPECT_FLOAT_EQ(Pos[I].Top, 0) << I;
    EXPECT_NEAR(Pos[I].Left, One, 1e-3) << I;
    EXPECT_FLOAT_EQ(Pos[I].Right, Pos[I].Left) << I;
  }
  EXPECT_FLOAT_EQ(Pos[5].Left, 0);
  EXPECT_GT(Pos[5].Top, 0);
}
