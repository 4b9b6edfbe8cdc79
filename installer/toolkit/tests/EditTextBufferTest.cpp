#include "EditTextBuffer.h"

#include <gtest/gtest.h>

// Every unit 10 wide, every line 14 high.
static EditTextSize Fixed(const Text& t) { return {10.0f * t.size(), 14.0f}; }

static EditTextBuffer Buffer(const Text& text, bool multiLine = true, int mode = imFree, const Text& mask = L"*") {
  EditTextBuffer b;
  b.SetText(text, multiLine, mode, mask);
  b.Measure(Fixed);
  return b;
}

TEST(EditTextBuffer, SplitsAtLineBreaksKeepingEmptyLines) {
  struct Case {
    const wchar_t* text;
    std::vector<Text> lines;
  };
  const Case cases[] = {
      {L"", {L""}},
      {L"ab", {L"ab"}},
      {L"ab\r\n", {L"ab", L""}},
      {L"a\r\n\r\nb", {L"a", L"", L"b"}},
      {L"a\nb\rc", {L"a\nb\rc"}},  // only the pair breaks a line
  };
  for (const auto& c : cases) {
    const EditTextBuffer b = Buffer(c.text);
    ASSERT_EQ(b.LineCount(), static_cast<int>(c.lines.size())) << c.text;
    for (int n = 1; n <= b.LineCount(); ++n) {
      EXPECT_EQ(b.LineText(n), c.lines[n - 1]);
      if (n > 1) {
        EXPECT_EQ(b.LineStart(n), b.LineStart(n - 1) + b.Line(n - 1).length + 2);
      }
    }
  }
}

TEST(EditTextBuffer, SingleLineDropsTheBreaks) {
  const EditTextBuffer b = Buffer(L"C:\\Program\r\n Files\n", false);
  EXPECT_EQ(b.LineCount(), 1);
  EXPECT_EQ(b.WholeText(), L"C:\\Program Files");
}

TEST(EditTextBuffer, MeasuresLinesOneUnderTheOther) {
  const EditTextBuffer b = Buffer(L"abc\r\n\r\nabcdef");
  EXPECT_EQ(b.LineHeight(), 14);
  EXPECT_EQ(b.ReferenceWidth(), 10);
  EXPECT_FLOAT_EQ(b.Line(1).width, 30);
  EXPECT_FLOAT_EQ(b.Line(2).width, 2.0f);  // an empty line still holds the caret
  EXPECT_FLOAT_EQ(b.Line(3).y, 28);
  EXPECT_EQ(b.TotalWidth(), 60);
  EXPECT_EQ(b.TotalHeight(), 42);
  EXPECT_FLOAT_EQ(Buffer(L"").Line(1).width, 2.0f);
}

TEST(EditTextBuffer, EditsAndRebuildsTheLineTable) {
  EditTextBuffer b = Buffer(L"one\r\ntwo");
  b.InsertAt(b.ColumnToOffset(2, 0), L"1\r\n");
  EXPECT_EQ(b.WholeText(), L"one\r\n1\r\ntwo");
  EXPECT_EQ(b.LineCount(), 3);
  EXPECT_EQ(b.Substring(7, 2), L"e\r\n1\r");
  b.DeleteRange(3, 8);  // the two breaks and the "1"
  EXPECT_EQ(b.WholeText(), L"onetwo");
  EXPECT_EQ(b.LineCount(), 1);
}

TEST(EditTextBuffer, NeverSplitsASurrogatePair) {
  const Text pair = L"\xD83C\xDFB5";  // one character, two units
  EditTextBuffer b = Buffer(L"a" + pair + L"b");
  EXPECT_EQ(b.CharacterStart(2), 1);
  EXPECT_EQ(b.ClampColumn(1, 2), 1);
  EXPECT_EQ(b.NextColumn(1, 1), 3);
  EXPECT_EQ(b.PreviousColumn(1, 3), 1);
  EXPECT_EQ(b.Substring(2, 2), L"");
  EXPECT_EQ(b.Substring(0, 2), L"a" + pair);
  b.InsertAt(2, L"x");  // lands before the pair, not inside it
  EXPECT_EQ(b.WholeText(), L"ax" + pair + L"b");
  b.DeleteRange(3, 4);  // half the pair takes the whole pair
  EXPECT_EQ(b.WholeText(), L"axb");
}

TEST(EditTextBuffer, PasswordShowsOneMaskPerCharacter) {
  const Text pair = L"\xD83C\xDFB5";
  const EditTextBuffer b = Buffer(L"ab" + pair, false, imPassword, L"*");
  EXPECT_EQ(b.LineText(1, true), L"***");
  EXPECT_EQ(b.LineText(1, false), L"ab" + pair);
  EXPECT_EQ(b.DisplayColumn(1, 4), 3);
  EXPECT_FLOAT_EQ(b.Line(1).width, 30);  // measured as shown
}

TEST(EditTextBuffer, PositionsOutsideTheTextAreHeldInside) {
  const EditTextBuffer b = Buffer(L"ab\r\ncd");
  EXPECT_EQ(b.ColumnToOffset(2, 1), 5);
  EXPECT_EQ(b.ColumnToOffset(9, 9), 6);
  EXPECT_EQ(b.ColumnToOffset(0, -3), 0);
  EXPECT_EQ(b.OffsetToPosition(5).line, 2);
  EXPECT_EQ(b.OffsetToPosition(5).column, 1);
  EXPECT_EQ(b.OffsetToPosition(99).column, 2);
  EXPECT_EQ(b.LineText(3), L"");
  EXPECT_FALSE(b.IsLine(0));
}
