// The text editor's model: keys, edits, the toggling undo, the maximum length,
// normalising, the mouse's selections and the text as shown.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "MemoTestSupport.h"

namespace {

// One key press of a row: the key and its modifier mask. RunKeyRows sends a row's presses in order
// to the same rig, so a later press starts from the caret, selection and column the earlier ones
// left.
struct TPress {
  uint16_t Key;
  uint32_t Shift;
};
constexpr uint32_t C = msCtrl, S = msShift;

// Two UTF-16 units, so a pair takes two positions in every index below: in "a" + Emoji + "b" the
// "b" stands at 3, and 2 is the place inside the pair that no caret may keep.
const String Emoji = L"\xD83D\xDE00";  // U+1F600
const String ExtB = L"\xD840\xDC00";   // U+20000

// Makes texts readable in a failure message: printable ASCII stays, anything else becomes its
// decimal code, so "a\rb" shows as "a<13>b" and each half of a pair shows as its own number.
std::string Show(const String& T) {
  std::string R;
  for (wchar_t Ch : T) {
    if (Ch >= 32 && Ch < 127) R += char(Ch);
    else R += "<" + std::to_string(int(Ch)) + ">";
  }
  return R;
}

// A start state, the presses and the state wanted after them. -1 in both selection fields means no
// selection. SelStart is the anchor and SelEnd the end that moves, so a backward selection has
// SelStart above SelEnd, as in the row that wants 2, 1 with the caret at 1.
struct TKeyRow {
  const char* Name;
  String Text;
  int32_t Caret, SelStart, SelEnd;
  std::vector<TPress> Keys;
  String WantText;
  int32_t WantCaret, WantSelStart, WantSelEnd;
};

// Each row gets a rig of its own, so no undo state, kept column or selection leaks from one row to
// the next. The checks are EXPECT, not ASSERT, so one failing row still lets the rest run, and its
// name tells which it was. Options of 0 gives several lines without wrapping.
void RunKeyRows(const std::vector<TKeyRow>& Rows, TQuickMemoOptions Options = 0) {
  for (const TKeyRow& R : Rows) {
    TMemoRig Rig(Options);
    Rig.Set(R.Text, R.Caret, R.SelStart, R.SelEnd);
    for (const TPress& P : R.Keys) Rig.Key(P.Key, P.Shift);
    EXPECT_EQ(Show(Rig.M.State.Text), Show(R.WantText)) << R.Name;
    EXPECT_EQ(Rig.M.State.Caret, R.WantCaret) << R.Name;
    EXPECT_EQ(Rig.M.State.SelStart, R.WantSelStart) << R.Name;
    EXPECT_EQ(Rig.M.State.SelEnd, R.WantSelEnd) << R.Name;
  }
}

// Word moves treat a run of characters that are not word characters as a gap to cross. Accented
// letters belong to words, while an emoji is part of the gap: from 0 in "ab ", emoji, " cd"
// Ctrl+Right goes straight to 6, the "c".
TEST(MemoModel, CaretKeys) {
  // The column comes from where the vertical moves began, not from the last stop. In
  // "abcdef\rab\rabcdef" from 5, the first Down stops at 9, the short line's end, and the second
  // reaches 10 + 5 = 15. A column is a width, not an index: position 4 after "a", emoji, "b" is
  // three characters in, so Down lands on 6 + 3 = 9. Page Down moves ten lines of two positions
  // here, to 20.
  RunKeyRows({
      {"Ctrl+Right from a word's start", L"foo bar", 0, -1, -1, {{mkRight, C}}, L"foo bar", 4, -1, -1},
      {"Ctrl+Right from a word's end", L"foo bar", 3, -1, -1, {{mkRight, C}}, L"foo bar", 4, -1, -1},
      {"Ctrl+Right inside spaces", L"foo   bar", 4, -1, -1, {{mkRight, C}}, L"foo   bar", 6, -1, -1},
      {"Ctrl+Right before the last space", L"foo  bar", 4, -1, -1, {{mkRight, C}}, L"foo  bar", 5, -1, -1},
      {"Ctrl+Right from the last word", L"foo bar", 4, -1, -1, {{mkRight, C}}, L"foo bar", 7, -1, -1},
      {"Ctrl+Right over a line break", L"foo\rbar", 3, -1, -1, {{mkRight, C}}, L"foo\rbar", 4, -1, -1},
      {"Ctrl+Right at the end", L"foo", 3, -1, -1, {{mkRight, C}}, L"foo", 3, -1, -1},
      {"Ctrl+Left inside a word", L"foo bar", 6, -1, -1, {{mkLeft, C}}, L"foo bar", 4, -1, -1},
      {"Ctrl+Left from a word's start", L"foo bar", 4, -1, -1, {{mkLeft, C}}, L"foo bar", 0, -1, -1},
      {"Ctrl+Left inside spaces", L"foo   bar", 5, -1, -1, {{mkLeft, C}}, L"foo   bar", 0, -1, -1},
      {"Ctrl+Left at the start", L"foo", 0, -1, -1, {{mkLeft, C}}, L"foo", 0, -1, -1},
      {"Ctrl+Right folds accents", L"caf\xE9 ol\xE9", 0, -1, -1, {{mkRight, C}}, L"caf\xE9 ol\xE9", 5, -1, -1},
      {"Home", L"ab\rcd", 5, -1, -1, {{mkHome, 0}}, L"ab\rcd", 3, -1, -1},
      {"Home on the first line", L"ab\rcd", 1, -1, -1, {{mkHome, 0}}, L"ab\rcd", 0, -1, -1},
      {"End before the break", L"ab\rcd", 0, -1, -1, {{mkEnd, 0}}, L"ab\rcd", 2, -1, -1},
      {"End on the last line", L"ab\rcd", 3, -1, -1, {{mkEnd, 0}}, L"ab\rcd", 5, -1, -1},
      {"Right at the end", L"ab", 2, -1, -1, {{mkRight, 0}}, L"ab", 2, -1, -1},
      {"Left at the start", L"ab", 0, -1, -1, {{mkLeft, 0}}, L"ab", 0, -1, -1},
      {"a caret from outside is clamped", L"ab", 99, -1, -1, {{mkLeft, 0}}, L"ab", 1, -1, -1},
      {"Shift+Right twice", L"abcd", 1, -1, -1, {{mkRight, S}, {mkRight, S}}, L"abcd", 3, 1, 3},
      {"Shift back over the anchor", L"abcd", 2, -1, -1, {{mkRight, S}, {mkLeft, S}, {mkLeft, S}}, L"abcd", 1, 2, 1},
      {"Shift+Ctrl+Right", L"foo bar", 0, -1, -1, {{mkRight, C | S}}, L"foo bar", 4, 0, 4},
      {"Shift+End", L"ab\rcd", 1, -1, -1, {{mkEnd, S}}, L"ab\rcd", 2, 1, 2},
      {"a plain move clears the selection", L"abcd", 3, 1, 3, {{mkLeft, 0}}, L"abcd", 2, -1, -1},
      {"Shift alone leaves no anchor", L"abcd", 2, -1, -1, {{0x10, S}}, L"abcd", 2, -1, -1},
      {"Up and Down keep the column", L"abcdef\rab\rabcdef", 5, -1, -1, {{mkDown, 0}, {mkDown, 0}},
       L"abcdef\rab\rabcdef", 15, -1, -1},
      {"Up from the first line goes to the start", L"abc\rdef", 2, -1, -1, {{mkUp, 0}}, L"abc\rdef", 0, -1, -1},
      {"Down on the last line goes to its end", L"abc\rdef", 5, -1, -1, {{mkDown, 0}}, L"abc\rdef", 7, -1, -1},
      {"Shift+Down selects", L"abc\rdef", 1, -1, -1, {{mkDown, S}}, L"abc\rdef", 5, 1, 5},
      {"Page Down", L"a\rb\rc\rd\re\rf\rg\rh\ri\rj\rk\rl", 0, -1, -1, {{mkPageDown, 0}},
       L"a\rb\rc\rd\re\rf\rg\rh\ri\rj\rk\rl", 20, -1, -1},
      // A surrogate pair is one character for every move.
      {"Right over an emoji", L"a" + Emoji + L"b", 1, -1, -1, {{mkRight, 0}}, L"a" + Emoji + L"b", 3, -1, -1},
      {"Left over an emoji", L"a" + Emoji + L"b", 3, -1, -1, {{mkLeft, 0}}, L"a" + Emoji + L"b", 1, -1, -1},
      {"Shift+Right over an extension B character", L"\x4E2D" + ExtB + L"\x6587", 1, -1, -1, {{mkRight, S}},
       L"\x4E2D" + ExtB + L"\x6587", 3, 1, 3},
      {"a caret inside a pair", L"a" + Emoji, 2, -1, -1, {{mkRight, 0}}, L"a" + Emoji, 3, -1, -1},
      {"Ctrl+Right over emoji", L"ab " + Emoji + L" cd", 0, -1, -1, {{mkRight, C}}, L"ab " + Emoji + L" cd", 6, -1,
       -1},
      {"Down keeps the column past an emoji", L"a" + Emoji + L"bc\rabcd", 4, -1, -1, {{mkDown, 0}},
       L"a" + Emoji + L"bc\rabcd", 9, -1, -1},
      {"Up over an extension B line", L"ab\r" + ExtB + ExtB + L"c", 7, -1, -1, {{mkUp, 0}},
       L"ab\r" + ExtB + ExtB + L"c", 2, -1, -1},
      {"Down onto an extension B line", L"abc\r" + ExtB + ExtB + ExtB, 2, -1, -1, {{mkDown, 0}},
       L"abc\r" + ExtB + ExtB + ExtB, 8, -1, -1},
  });
}

// Ctrl+Delete does not mirror Ctrl+Right: from 0 in "foo bar" it removes only the word and leaves
// " bar", where the move would pass the space and stop at 4. At the word's end it takes the space
// instead, giving "foobar".
TEST(MemoModel, DeletingKeys) {
  // With a selection, Backspace and Delete both remove just that, whichever way it was made, and
  // the caret goes to its lower end. Ctrl+Backspace after "ab " and an emoji empties the text,
  // since the emoji counts as part of the gap behind the word.
  RunKeyRows({
      {"Backspace", L"abc", 2, -1, -1, {{mkBack, 0}}, L"ac", 1, -1, -1},
      {"Backspace at the start", L"abc", 0, -1, -1, {{mkBack, 0}}, L"abc", 0, -1, -1},
      {"Delete", L"abc", 1, -1, -1, {{mkDelete, 0}}, L"ac", 1, -1, -1},
      {"Delete at the end", L"abc", 3, -1, -1, {{mkDelete, 0}}, L"abc", 3, -1, -1},
      {"Backspace over a break", L"ab\rcd", 3, -1, -1, {{mkBack, 0}}, L"abcd", 2, -1, -1},
      {"Backspace with a selection", L"abcd", 3, 1, 3, {{mkBack, 0}}, L"ad", 1, -1, -1},
      {"Delete with a backward selection", L"abcd", 1, 3, 1, {{mkDelete, 0}}, L"ad", 1, -1, -1},
      {"Ctrl+Backspace inside a word", L"foo bar", 6, -1, -1, {{mkBack, C}}, L"foo r", 4, -1, -1},
      {"Ctrl+Backspace at a word's start", L"foo bar", 4, -1, -1, {{mkBack, C}}, L"bar", 0, -1, -1},
      {"Ctrl+Backspace at the end", L"foo bar", 7, -1, -1, {{mkBack, C}}, L"foo ", 4, -1, -1},
      {"Ctrl+Delete from a word's start", L"foo bar", 0, -1, -1, {{mkDelete, C}}, L" bar", 0, -1, -1},
      {"Ctrl+Delete inside a word", L"foo bar", 1, -1, -1, {{mkDelete, C}}, L"f bar", 1, -1, -1},
      {"Ctrl+Delete at a word's end", L"foo bar", 3, -1, -1, {{mkDelete, C}}, L"foobar", 3, -1, -1},
      {"Ctrl+Delete at the end", L"foo", 3, -1, -1, {{mkDelete, C}}, L"foo", 3, -1, -1},
      {"Backspace after an emoji", L"a" + Emoji + L"b", 3, -1, -1, {{mkBack, 0}}, L"ab", 1, -1, -1},
      {"Delete before an emoji", L"a" + Emoji + L"b", 1, -1, -1, {{mkDelete, 0}}, L"ab", 1, -1, -1},
      {"Backspace after an extension B character", ExtB + ExtB, 4, -1, -1, {{mkBack, 0}}, ExtB, 2, -1, -1},
      {"Ctrl+Backspace after an emoji", L"ab " + Emoji, 5, -1, -1, {{mkBack, C}}, L"", 0, -1, -1},
  });
}

// Ctrl+Space and Shift+Space type U+2000 and U+2006. The wanted strings are split before the "b"
// because a hex escape takes every hex digit that follows, and "b" is one.
TEST(MemoModel, TypingKeys) {
  RunKeyRows({
      {"Space", L"ab", 1, -1, -1, {{mkSpace, 0}}, L"a b", 2, -1, -1},
      {"Ctrl+Space", L"ab", 1, -1, -1, {{mkSpace, C}}, L"a\x2000" L"b", 2, -1, -1},
      {"Shift+Space", L"ab", 1, -1, -1, {{mkSpace, S}}, L"a\x2006" L"b", 2, -1, -1},
      {"Space replaces a selection", L"abc", 2, 0, 2, {{mkSpace, 0}}, L" c", 1, -1, -1},
      {"Tab", L"ab", 1, -1, -1, {{mkTab, 0}}, L"a\tb", 2, -1, -1},
      {"Ctrl+Tab", L"ab", 1, -1, -1, {{mkTab, C}}, L"a\tb", 2, -1, -1},
      {"Shift+Tab is not typed", L"ab", 1, -1, -1, {{mkTab, S}}, L"ab", 1, -1, -1},
      {"Enter", L"ab", 1, -1, -1, {{mkReturn, 0}}, L"a\rb", 2, -1, -1},
  });
  // Enter is ignored on a single line, not turned into a space as a pasted break is.
  RunKeyRows({{"Enter in one line", L"ab", 1, -1, -1, {{mkReturn, 0}}, L"ab", 1, -1, -1}}, QmBit(qmSingleLine));
}

TEST(MemoModel, ReadOnlyAndViewOnlyChangeNothing) {
  for (TQuickMemoAccessMode Mode : {qmReadOnly, qmViewOnly}) {
    TMemoRig Rig;
    // The mode is set before the text, which shows that it blocks the user's edits but not the
    // rig's own Set.
    Rig.M.EffectiveMode = Mode;
    Rig.Set(L"abc", 2);
    // The first element names TPress to fix the list's type; the bare braces after it could not be
    // deduced on their own.
    for (const TPress& P : {TPress{mkBack, 0}, {mkDelete, 0}, {mkBack, C}, {mkDelete, C}, {mkReturn, 0},
                            {mkSpace, 0}, {mkTab, 0}})
      Rig.Key(P.Key, P.Shift);
    Rig.M.CharInput(L'x');
    Rig.M.InsertText(L"pasted");
    // Written straight into the state so that ClearSelectedText has something to delete; with no
    // selection the check would pass whatever the mode did.
    Rig.M.State.SelStart = 0, Rig.M.State.SelEnd = 2;
    Rig.M.ClearSelectedText();
    EXPECT_EQ(Rig.M.State.Text, L"abc") << Mode;
    // A refused edit must not save an undo state either, or Undo would be offered with nothing to
    // take back.
    EXPECT_FALSE(Rig.M.CanUndo()) << Mode;
    // The caret still moves and selects.
    Rig.M.ClearSelection();
    // With the old selection cleared, Shift+Left anchors anew at 2 and selects position 1, the
    // "b".
    Rig.M.State.Caret = 2;
    Rig.Key(mkLeft, S);
    EXPECT_EQ(Rig.M.GetSelText(), L"b") << Mode;
  }
}

TEST(MemoModel, UndoToggles) {
  TMemoRig Rig;
  Rig.M.SetText(L"abc");
  EXPECT_FALSE(Rig.M.CanUndo());
  Rig.M.Undo();  // nothing saved: nothing happens
  EXPECT_EQ(Rig.M.State.Text, L"abc");
  Rig.M.State.Caret = 3;
  Rig.M.CharInput(L'd');
  // A selection made after the edit, so that the checks below show Undo dropping it rather than
  // finding none.
  Rig.M.State.SelStart = 0, Rig.M.State.SelEnd = 2;
  Rig.M.Undo();
  EXPECT_EQ(Rig.M.State.Text, L"abc");
  EXPECT_EQ(Rig.M.State.Caret, 3);
  EXPECT_FALSE(Rig.M.HasSelection());
  // The second Undo gives back the state before the first, without its selection.
  Rig.M.Undo();
  EXPECT_EQ(Rig.M.State.Text, L"abcd");
  EXPECT_EQ(Rig.M.State.Caret, 4);
  EXPECT_FALSE(Rig.M.HasSelection());
  Rig.M.Undo();
  EXPECT_EQ(Rig.M.State.Text, L"abc");
  // Each edit, undo and SetText fires the change once.
  const int Before = Rig.Changes;
  // The same text again still counts as a change. With the paste that makes two; the Undo between
  // them has nothing saved and adds none.
  Rig.M.SetText(L"abc");
  Rig.M.Undo();  // SetText cleared the undo
  Rig.M.InsertText(L"x\ry");
  EXPECT_EQ(Rig.Changes, Before + 2);
}

// The limit counts UTF-16 units, and each way in meets it differently: typing is refused when
// there is no room, while SetText and a paste are cut to fit.
TEST(MemoModel, MaxLength) {
  TMemoModel M;
  M.Options = 0;
  M.MaxLength = 0;
  M.SetText(L"hello");
  EXPECT_EQ(M.State.Text, L"h") << "at least one character is kept";
  // "xyz" goes in before "h" and "xyzh" is cut to "x". The caret would stand at 3 after the paste
  // and is pulled back to the new length, 1.
  M.InsertText(L"xyz");  // before the caret at 0: the cut keeps the pasted character
  EXPECT_EQ(M.State.Text, L"x");
  EXPECT_EQ(M.State.Caret, 1);
  M.CharInput(L'q');
  EXPECT_EQ(M.State.Text, L"x");

  // A full text ignores typing, even over a selection; a paste over it is cut.
  M.MaxLength = 3;
  M.SetText(L"abc");
  M.State.SelStart = 0, M.State.SelEnd = 3;
  // Replacing all three characters by one would fit, but the length is tested before the selection
  // is taken away.
  M.CharInput(L'x');
  EXPECT_EQ(M.State.Text, L"abc");
  M.InsertText(L"wxyz");
  EXPECT_EQ(M.State.Text, L"wxy");
  EXPECT_EQ(M.State.Caret, 3);

  // Pairs are never cut in two, and a pair needs room for both halves.
  M.MaxLength = 2;
  // Three units against a limit of 2: a cut at 2 would split the pair, so it falls back to 1.
  M.SetText(L"a" + Emoji);
  EXPECT_EQ(M.State.Text, L"a");
  M.State.Caret = 1;
  // One unit is free and the pair needs two, so neither half goes in.
  M.CharInput(Emoji[0]);
  M.CharInput(Emoji[1]);
  EXPECT_EQ(M.State.Text, L"a");
  M.MaxLength = 1;
  // Here the rule that one character is kept outranks the limit: the text ends up two units long
  // with a maximum of 1.
  M.SetText(Emoji + L"x");
  EXPECT_EQ(M.State.Text, Emoji) << "the one character kept is the whole pair";
  M.MaxLength = 3;
  M.SetText(L"ab");
  M.State.Caret = 2;
  // "ab" and the pair make four units; a cut at 3 would leave a lone high half, so the whole pair
  // goes.
  M.InsertText(ExtB);
  EXPECT_EQ(M.State.Text, L"ab");
}

TEST(MemoModel, NormalisingAndPasting) {
  TMemoModel Multi;
  Multi.Options = 0;
  // CR LF has to be taken as one break; replacing each character by itself would give an empty
  // line between "a" and "b".
  EXPECT_EQ(Multi.NormalizeText(L"a\r\nb\nc\rd\n"), L"a\rb\rc\rd\r") << "CR LF and a lone LF become CR";
  TMemoModel Single;  // qmSingleLine by default
  EXPECT_EQ(Single.NormalizeText(L"a\r\nb\nc\rd"), L"a b c d");
  Single.SetText(L"one");
  EXPECT_EQ(Single.State.Caret, 3) << "a single line's caret goes to the end";
  Single.State.Caret = 1;
  // The paste becomes " x " before it goes in at 1, so the caret moves by the three normalised
  // characters to 4, not by the four given.
  Single.InsertText(L"\r\nx\n");
  EXPECT_EQ(Single.State.Text, L"o x ne");
  EXPECT_EQ(Single.State.Caret, 4);

  // Pasting replaces the selection; nothing to paste changes nothing.
  Multi.SetText(L"abcd");
  // A backward selection of "bc". The paste goes in at its lower end, 1, and the caret ends after
  // "XY\r" at 1 + 3 = 4.
  Multi.State.SelStart = 3, Multi.State.SelEnd = 1;
  Multi.InsertText(L"");
  EXPECT_EQ(Multi.State.Text, L"abcd");
  EXPECT_TRUE(Multi.HasSelection());
  EXPECT_FALSE(Multi.CanUndo());
  Multi.InsertText(L"XY\r\n");
  EXPECT_EQ(Multi.State.Text, L"aXY\rd");
  EXPECT_EQ(Multi.State.Caret, 4);
  EXPECT_FALSE(Multi.HasSelection());
  EXPECT_TRUE(Multi.CanUndo());
}

TEST(MemoModel, CharacterInput) {
  TMemoModel M;
  M.Options = 0;
  M.SetText(L"ab");
  M.State.Caret = 1;
  // Backspace, Tab, Enter and Space act through the key handler, as the key rows show; accepting
  // their characters here too would apply them twice.
  for (wchar_t Ch : {wchar_t(8), wchar_t(9), wchar_t(13), wchar_t(27), wchar_t(32), wchar_t(127)}) M.CharInput(Ch);
  EXPECT_EQ(M.State.Text, L"ab") << "control characters and space are KeyDown's";
  // The halves of a pair from two WM_CHAR go in as one edit.
  M.CharInput(Emoji[0]);
  EXPECT_EQ(M.State.Text, L"ab");
  M.CharInput(Emoji[1]);
  EXPECT_EQ(M.State.Text, L"a" + Emoji + L"b");
  EXPECT_EQ(M.State.Caret, 3);
  // A single Undo removes both halves; if each half were an edit of its own, this would leave a
  // lone high half.
  M.Undo();
  EXPECT_EQ(M.State.Text, L"ab");
  // A lone low half is dropped; a high half without its low half gives way.
  M.CharInput(Emoji[1]);
  M.CharInput(Emoji[0]);
  M.CharInput(L'x');
  // "x" lands between the letters because the Undo also put the caret back to 1.
  EXPECT_EQ(M.State.Text, L"axb");

  M.Options = QmBit(qmNumerical);
  M.SetText(L"");
  // Wrapped in String so that the loop stops before the literal's terminating null. The filter
  // looks at one character at a time and does not check that the whole is a number, hence the odd
  // "1+,-.9".
  for (wchar_t Ch : String(L"1a+,-.e9/")) M.CharInput(Ch);
  EXPECT_EQ(M.State.Text, L"1+,-.9");
}

TEST(MemoModel, DisplayText) {
  TMemoModel M;
  M.Options = QmBit(qmPassword);
  M.SetText(L"ab c" + Emoji);
  const wchar_t P = MemoPasswordChar;
  // The pair gives two password characters, not one, so that positions in the shown text equal
  // those in the real one. The last element is the break that the display text gets appended.
  const String Want{P, P, L' ', P, P, P, L'\r'};
  EXPECT_EQ(M.GetDisplayText(false), Want) << "one for one; spaces stay";
  EXPECT_EQ(M.GetDisplayText(true), M.GetDisplayText(false));

  // The numerical display marks the decimal separator when painting only.
  M.Options = QmBit(qmSingleLine) | QmBit(qmNumerical);
  // The mark goes in only before a lone separator that matches Sep and belongs to a number: "1.5"
  // with a comma as separator, "1.2.3" and "." stay as they are.
  struct {
    const wchar_t* Text;
    wchar_t Sep;
    const wchar_t* Shown;
  } Rows[] = {
      {L"12.5", L'.', L"12\xE5A0.5\r"},   {L"-0.25e3", L'.', L"-0\xE5A0.25e3\r"}, {L"12", L'.', L"12\r"},
      {L"1,5", L',', L"1\xE5A0,5\r"},     {L"1.5", L',', L"1.5\r"},               {L"1.2.3", L'.', L"1.2.3\r"},
      {L".", L'.', L".\r"},               {L"abc", L'.', L"abc\r"},
  };
  for (const auto& R : Rows) {
    // SetText lets through what typing would refuse under qmNumerical, such as the "e" of
    // "-0.25e3" or "abc".
    M.SetText(R.Text);
    EXPECT_EQ(Show(M.GetDisplayText(true, R.Sep)), Show(R.Shown)) << Show(R.Text);
    EXPECT_EQ(M.GetDisplayText(false, R.Sep), String(R.Text) + L"\r");
  }
  M.Options = QmBit(qmNumerical);
  M.SetText(L"12.5");
  EXPECT_EQ(M.GetDisplayText(true), L"12.5\r") << "only a single line formats";

  // OnGetDisplayText: painting only.
  auto Upper = [](String& T) {
    for (wchar_t& Ch : T) Ch = FoldMemoChar(Ch);
  };
  M.SetText(L"ab");
  EXPECT_EQ(M.GetDisplayText(true, L'.', Upper), L"AB\r");
  EXPECT_EQ(M.GetDisplayText(false, L'.', Upper), L"ab\r");
}

TEST(MemoModel, Folding) {
  // Letters fold to their plain capital. The last rows must map to themselves: 0xD7 and 0xF7 are
  // the multiplication and division signs, which lie among the accented letters, and 0xDF and 0xE6
  // are letters that stay unfolded.
  struct {
    wchar_t In, Out;
  } Rows[] = {{L'a', L'A'},    {L'z', L'Z'},    {0xC0, L'A'}, {0xE5, L'A'},   {0xC7, L'C'},  {0xE7, L'C'},
              {0xCB, L'E'},    {0xE8, L'E'},    {0xCC, L'I'}, {0xEF, L'I'},   {0xD0, L'D'},  {0xF1, L'N'},
              {0xD8, L'O'},    {0xF6, L'O'},    {0xF8, L'O'}, {0xDC, L'U'},   {0xF9, L'U'},  {0xDD, L'Y'},
              {0xFF, L'Y'},    {0x178, L'Y'},   {0x160, L'S'}, {0x161, L'S'}, {0xD7, 0xD7},  {0xF7, 0xF7},
              {0xDF, 0xDF},    {0xE6, 0xE6},    {L'5', L'5'}, {0x4E2D, 0x4E2D}};
  for (const auto& R : Rows) EXPECT_EQ(int(FoldMemoChar(R.In)), int(R.Out)) << int(R.In);
  EXPECT_TRUE(IsMemoWordChar(0xE9));
  EXPECT_FALSE(IsMemoWordChar(L'_'));
  EXPECT_FALSE(IsMemoWordChar(0x4E2D));
}

// Positions in this text: "bar" starts at 4, "baz" at 8, the second line at 12 and "end" at 22;
// its length is 25.
TEST(MemoModel, MouseSelections) {
  TMemoModel M;
  M.Options = 0;
  M.SetText(L"foo bar baz\rnext line\rend");
  // A double click selects the word (with the spaces after it); a drag extends by
  // words, the first word stays.
  M.MouseDown(5, msDouble);
  EXPECT_EQ(M.GetSelText(), L"bar ");
  EXPECT_EQ(M.State.Caret, 8);
  EXPECT_TRUE(M.MouseMove(9));
  EXPECT_EQ(M.GetSelText(), L"bar baz");
  // The drag crosses to the other side of the first word, so the anchor changes from its start, 4,
  // to its end, 8, and "bar " stays selected while the caret goes to 0.
  EXPECT_TRUE(M.MouseMove(1));
  EXPECT_EQ(M.GetSelText(), L"foo bar ");
  EXPECT_EQ(M.State.Caret, 0);
  EXPECT_FALSE(M.MouseMove(0)) << "no change without a move";
  M.MouseUp();
  EXPECT_FALSE(M.MouseMove(9)) << "the select mode ended";

  // Ctrl+click selects the line with its break; a drag extends by lines.
  M.MouseDown(14, msCtrl);
  EXPECT_EQ(M.GetSelText(), L"next line\r");
  // The last line has no break, so the selection stops at the text's length, 25.
  M.MouseMove(24);
  EXPECT_EQ(M.GetSelText(), L"next line\rend");
  M.MouseMove(2);
  EXPECT_EQ(M.GetSelText(), L"foo bar baz\rnext line\r");
  M.MouseUp();

  // A plain click places the caret; Shift+click selects from it.
  M.MouseDown(2, 0);
  EXPECT_FALSE(M.HasSelection());
  EXPECT_EQ(M.State.Caret, 2);
  M.MouseMove(6);
  EXPECT_EQ(M.GetSelText(), L"o ba");
  M.MouseUp();
  M.ClearSelection();
  // The caret is still at 6, where the drag ended, since ClearSelection left it there; the
  // selection is 6 to 9.
  M.MouseDown(9, msShift);
  EXPECT_EQ(M.GetSelText(), L"r b");
  M.MouseUp();

  // A click inside a pair lands before it; a selection end never splits one.
  M.SetText(L"a" + Emoji + L"b");
  M.MouseDown(2, 0);
  EXPECT_EQ(M.State.Caret, 1);
  // An end set inside the pair is widened to 3 when the selection is read, whereas a click at the
  // same place goes back to 1.
  M.State.SelStart = 0, M.State.SelEnd = 2;
  EXPECT_EQ(M.GetSelText(), L"a" + Emoji);
}

TEST(MemoModel, SelectAllAndBoundaries) {
  TMemoModel M;
  // Needed for the breaks: the default single line would turn them into spaces.
  M.Options = 0;
  M.SetText(L"ab\r\rcd");
  M.SelectAll();
  EXPECT_EQ(M.GetSelText(), L"ab\r\rcd");
  EXPECT_EQ(M.State.Caret, 6);
  // Forward by lines passes a whole run of breaks, so 0 goes to 4 and not to the empty line at 3.
  // Backward from a line's start stays there, and a position outside the text is clamped first.
  struct {
    int32_t P, Dir;
    bool Lines;
    int32_t Want;
  } Rows[] = {{1, +1, false, 2}, {1, -1, false, 0}, {3, +1, true, 4}, {4, -1, true, 4},
              {5, -1, true, 4},  {0, +1, true, 4},  {6, +1, true, 6}, {-5, -1, false, 0}};
  for (const auto& R : Rows) {
    // MoveToBoundary changes its argument, so it gets a copy and the message can still print the
    // start.
    int32_t P = R.P;
    M.MoveToBoundary(P, R.Dir, R.Lines);
    EXPECT_EQ(P, R.Want) << R.P << " " << R.Dir << " " << R.Lines;
  }
}

}  // namespace

namespace {

// No position falls between the halves of a pair and no half is left alone,
// whatever the keys, clicks, pastes, cuts and undos in between.
TEST(MemoModel, RandomEditsKeepPairsWhole) {
  const String Pieces[] = {L"a", L"b ", L"\r", L"\r\n", L"\n", Emoji, ExtB, L"x" + Emoji + L"y", L" ", L"\xE9"};
  const uint16_t Keys[] = {mkLeft, mkRight, mkHome, mkEnd, mkUp, mkDown, mkPageUp, mkPageDown, mkBack, mkDelete,
                           mkSpace, mkReturn};
  // Repeated entries are weights: two presses in five carry no modifier, and in Clicks half are
  // plain.
  const uint32_t Mods[] = {0, 0, msShift, msCtrl, msShift | msCtrl};
  const uint32_t Clicks[] = {0, 0, 0, msDouble, msCtrl, msShift};
  // True only strictly inside a pair; 0 and the text's end cannot split one.
  auto Broken = [](const String& T, int32_t P) {
    return P > 0 && size_t(P) < T.size() && IsHighSurrogate(T[size_t(P - 1)]) && IsLowSurrogate(T[size_t(P)]);
  };
  for (TQuickMemoOptions Options : {TQuickMemoOptions(0), QmBit(qmSingleLine), QmBit(qmCharBreak)}) {
    // One rig serves all 3000 steps, so odd states build up and the next operations start from
    // them.
    TMemoRig Rig(Options);
    Rig.Width = 80;
    // A fixed seed repeats the same run, so the step number in a failure is enough to find it
    // again.
    uint32_t Seed = 12345;
    auto Next = [&](uint32_t N) {
      Seed = Seed * 1103515245u + 12345u;
      // The low bits of such a generator repeat quickly, the lowest three every eight calls, which
      // would make Next(8) cycle through the cases in a fixed order; the shift drops them.
      return (Seed >> 8) % N;
    };
    for (int Step = 0; Step < 3000; ++Step) {
      switch (Next(8)) {
        case 0: Rig.M.InsertText(Pieces[Next(std::size(Pieces))] + Pieces[Next(std::size(Pieces))]); break;
        // A third of these are high halves, two ninths low halves and the rest letters, so most
        // halves arrive without their partner.
        case 1: Rig.M.CharInput(wchar_t(Next(3) == 0 ? 0xD800 + Next(0x400) : Next(3) == 0 ? 0xDC00 + Next(0x400)
                                                                                          : L'a' + Next(26)));
          break;
        case 2: Rig.Key(Keys[Next(std::size(Keys))], Mods[Next(std::size(Mods))]); break;
        // The points reach past the width of 80, so places right of the text are tried too. No
        // step releases the mouse, so edits and undos also happen in the middle of a drag.
        case 3: Rig.M.MouseDown(Rig.L.PosFromPoint(float(Next(120)), float(Next(200)), 0, 0), Clicks[Next(6)]);
          break;
        case 4: Rig.M.MouseMove(Rig.L.PosFromPoint(float(Next(120)), float(Next(200)), 0, 0)); break;
        case 5: Rig.M.Undo(); break;
        case 6: Rig.M.ClearSelectedText(); break;
        // The limit may drop below the length the text already has, and later edits must cope with
        // that.
        case 7: Rig.M.MaxLength = Next(4) == 0 ? int32_t(Next(30)) : MemoNoMaxLength; break;
      }
      const String& T = Rig.M.State.Text;
      for (size_t I = 0; I < T.size(); ++I) {
        // ASSERT, because once a half stands alone every later step would fail as well and hide
        // the first cause.
        ASSERT_FALSE(IsHighSurrogate(T[I]) && (I + 1 == T.size() || !IsLowSurrogate(T[I + 1]))) << Step;
        ASSERT_FALSE(IsLowSurrogate(T[I]) && (I == 0 || !IsHighSurrogate(T[I - 1]))) << Step;
      }
      ASSERT_TRUE(Rig.M.State.Caret >= 0 && Rig.M.State.Caret <= Rig.M.Length()) << Step;
      ASSERT_FALSE(Broken(T, Rig.M.State.Caret)) << Step;
      int32_t A, B;
      Rig.M.GetSelRange(A, B);
      ASSERT_FALSE(Broken(T, A) || Broken(T, B)) << Step;
      // Asks the layout after the step, so a layout that had not followed the edit would show up
      // as a position inside a pair.
      const int32_t P = Rig.L.PosFromPoint(float(Next(120)), float(Next(200)), 0, 0);
      ASSERT_FALSE(Broken(T, P)) << Step;
    }
  }
}

}  // namespace
