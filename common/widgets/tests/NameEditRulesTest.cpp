// The name editor's and the combo box's window-free rules: the recent lists, the
// colour grid and its first column, the icon table, the presets' tags, the custom
// colours, the dialog's place, and the combo's lines and values.
#include <gtest/gtest.h>

#include <set>

#include "CommonQuickControls2Rules.h"
#include "NameEditRules.h"

namespace {

TEST(NameEditRules, RecentListsMoveToTheFrontAndDropTheLast) {
  TRecentList<TColor> L{};
  for (TColor C = 1; C <= 10; ++C) PushRecent(L, C);  // 10 .. 1
  PushRecent(L, 11);
  EXPECT_EQ(L[0].Value, 11);
  EXPECT_EQ(L[9].Value, 2);  // 1 fell off the end
  PushRecent(L, 5);  // already there: moves up, nothing falls off
  EXPECT_EQ(L[0].Value, 5);
  EXPECT_EQ(L[1].Value, 11);
  EXPECT_EQ(L[9].Value, 2);
  int Fives = 0;
  for (const auto& E : L) Fives += E.Value == 5;
  EXPECT_EQ(Fives, 1);

  // Pure black is a colour like any other, not an empty entry.
  TRecentList<TColor> B{};
  PushRecent(B, 0);
  PushRecent(B, 7);
  PushRecent(B, 0);
  EXPECT_TRUE(B[0].Used);
  EXPECT_EQ(B[0].Value, 0);
  EXPECT_EQ(B[1].Value, 7);
  EXPECT_FALSE(B[2].Used);

  // A preset is the same only in name, colour and icon together.
  TRecentList<TNamePreset> P{};
  PushRecent(P, TNamePreset{L"Bass", 0, 3});
  PushRecent(P, TNamePreset{L"Bass", 0, 4});
  PushRecent(P, TNamePreset{L"Bass", 0, 3});
  EXPECT_EQ(P[0].Value.Icon, 3);
  EXPECT_EQ(P[1].Value.Icon, 4);
  EXPECT_FALSE(P[2].Used);
}

TEST(NameEditRules, ColourGridAndItsFirstColumn) {
  std::set<TColorRef> Distinct;
  for (int I = 0; I < SwatchCount; ++I) {
    const TColorRef C = SwatchColor(I);
    float H, L, S;
    ColorToHLS(C, H, L, S);
    EXPECT_GE(H, 0.0f);
    EXPECT_LE(H, 1.0f);
    Distinct.insert(C & 0xFFFFFFu);
  }
  EXPECT_GT(Distinct.size(), 500u);
  // Down a column the lightness falls from 0.4 to 0.075.
  float H, L0, L4, S;
  ColorToHLS(SwatchColor(0), H, L0, S);
  ColorToHLS(SwatchColor(4), H, L4, S);
  EXPECT_NEAR(L0, 0.4, 0.01);
  EXPECT_NEAR(L4, 0.075, 0.01);

  for (double Scale : {1.0, 1.25, 1.5, 2.0, 0.5}) {
    for (int Button : {45, 38, 60}) {
      const int Cell = ColorCell(Scale);
      EXPECT_EQ(Cell % 2, 0);
      int Sum = 0;
      for (int I = 0; I < 12; ++I) {
        int W = 0, Ht = 0;
        ColorItemSize(I, Scale, Button, W, Ht);
        EXPECT_EQ(W, Cell + 4);
        EXPECT_GT(Ht, 0);
        Sum += Ht;
      }
      EXPECT_EQ(Sum, 25 * Cell) << Scale << " " << Button;
      int W = 0, Ht = 0;
      ColorItemSize(12, Scale, Button, W, Ht);
      EXPECT_EQ(W, Cell);
      EXPECT_EQ(Ht, Cell);
    }
  }
}

TEST(NameEditRules, IconTable) {
  const auto T = IconTable();
  ASSERT_EQ(T.size(), 146u);
  std::set<int> Ids;
  int Columns = 0, Titles = 0;
  for (const TIconRow& R : T) {
    if (R.Id < 0) {
      EXPECT_EQ(R.Label[0], L'-') << R.Label;
      Columns += R.Id == -1;
      ++Titles;
      continue;
    }
    EXPECT_TRUE(Ids.insert(R.Id).second) << R.Id;
  }
  EXPECT_EQ(Ids.size(), 130u);
  EXPECT_EQ(*Ids.begin(), 0);
  EXPECT_EQ(*Ids.rbegin(), 129);
  EXPECT_EQ(Titles, 16);
  EXPECT_EQ(Columns, 13);
  EXPECT_EQ(T[0].Id, -1);
  EXPECT_EQ(T[1].Id, 0);
  EXPECT_EQ(T[3].Id, 70);
  EXPECT_EQ(T[145].Id, 52);
  EXPECT_EQ(IconChar(70), L'\xF446');
  EXPECT_EQ(IconLabel(45), L"Jet Set Willy");
  EXPECT_EQ(IconLabel(-1), L"");
}

TEST(NameEditRules, PresetTagsKeepIconsOfTheTopBit) {
  const uint32_t T = PresetTag(0x123456, 129);
  EXPECT_EQ(T, 0x81123456u);
  EXPECT_EQ(PresetTagColor(T), 0x123456);
  EXPECT_EQ(PresetTagIcon(T), 129);
  EXPECT_EQ(PresetTagIcon(PresetTag(0xFFFFFF, 0)), 0);
}

TEST(NameEditRules, CustomColoursTurnTheHue) {
  TStringList Lines;
  const TColor Red = 0x0000C0;
  CustomColorLines(Red, Lines);
  ASSERT_EQ(Lines.GetCount(), 16);
  EXPECT_EQ(Lines.Get(0), L"ColorA=000000C0");
  EXPECT_EQ(Lines.Get(15).substr(0, 7), L"ColorP=");
  float H0, L0, S0, H8, L8, S8;
  ColorToHLS(TColorRef(0xC0), H0, L0, S0);
  ColorToHLS(TColorRef(std::stoul(Lines.Get(8).substr(7), nullptr, 16)), H8, L8, S8);
  EXPECT_NEAR(H8, H0 + 0.5, 0.01);
  EXPECT_NEAR(L8, L0, 0.01);
}

TEST(NameEditRules, PlacedInsideTheWorkArea) {
  const TRect WA{0, 0, 1000, 700};
  const struct {
    int X, Y, W, H, WantX, WantY;
  } Cases[] = {
      {100, 100, 200, 50, 100, 100},  // inside
      {950, 690, 200, 50, 800, 650},  // past the bottom right
      {-30, -5, 200, 50, 0, 0},       // past the top left
      {500, 300, 1200, 800, 0, 0},    // larger than the work area: its top left
  };
  for (const auto& C : Cases) {
    int X = C.X, Y = C.Y;
    ClampIntoWorkArea(WA, C.W, C.H, X, Y);
    EXPECT_EQ(X, C.WantX) << C.X;
    EXPECT_EQ(Y, C.WantY) << C.Y;
  }
}

TEST(ComboRules, LinesAndValuesWithSeparators) {
  TStringList Lines;
  Lines.SetText(L"Low\n-\nMid\n-Hi-fi\nHigh");
  EXPECT_EQ(ComboValueCount(Lines), 3);
  EXPECT_EQ(ComboLineOfValue(Lines, 0), 0);
  EXPECT_EQ(ComboLineOfValue(Lines, 1), 2);
  EXPECT_EQ(ComboLineOfValue(Lines, 2), 4);
  EXPECT_EQ(ComboValueOfLine(Lines, 2), 1);
  EXPECT_EQ(ComboValueOfLine(Lines, 4), 2);
  // Past the values: the line count.
  TStringList Short;
  Short.SetText(L"A\n-\n-");
  EXPECT_EQ(ComboLineOfValue(Short, 1), 3);
  TStringList Empty;
  EXPECT_EQ(ComboValueCount(Empty), 0);
  EXPECT_EQ(ComboLineOfValue(Empty, 0), 0);
  EXPECT_TRUE(IsComboSeparator(L"-"));
  EXPECT_TRUE(IsComboSeparator(L"-Hi-fi"));
  EXPECT_FALSE(IsComboSeparator(L"Hi-fi"));
  EXPECT_FALSE(IsComboSeparator(L""));
}

TEST(ComboRules, WrapAndCaption) {
  const struct {
    int32_t Value, Step, Count, Want;
  } Cases[] = {{0, -1, 3, 2}, {2, 1, 3, 0}, {1, 1, 3, 2}, {0, 1, 1, 0}, {5, 1, 0, 5}, {0, -1, 0, 0}};
  for (const auto& C : Cases) EXPECT_EQ(ComboWrap(C.Value, C.Step, C.Count), C.Want) << C.Value << " " << C.Step;
  EXPECT_EQ(ComboCaptionText(L"R&B"), L"R&&B");
  EXPECT_EQ(ComboCaptionText(L"&&"), L"&&&&");
}

}  // namespace
