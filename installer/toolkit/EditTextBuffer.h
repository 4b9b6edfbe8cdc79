#pragma once
// The edit box's text: one UTF-16 string, lines separated by "\r\n", with a
// table of lines and their measured rectangles. Positions are (line, column):
// lines 1-based, columns 0-based in UTF-16 units. No offset the buffer hands
// out or accepts ever falls inside a surrogate pair: a character is never
// split, whatever the caller asks for.
#include <functional>
#include <vector>

#include "ValueForms.h"

struct EditTextSize {
  float width = 0, height = 0;
};

struct EditLine {
  int start = 0;   // offset of the line's first unit in the whole text
  int length = 0;  // units, without the line break
  float x = 0, y = 0, width = 0, height = 0;
};

// Input modes of the edit box; the buffer only needs to know the password one.
enum EditInputMode : int { imFree = 0, imReadOnly = 1, imPassword = 2, imInteger = 3, imDecimal = 4 };

class EditTextBuffer {
 public:
  EditTextBuffer();

  // Single-line use drops every line break first, so there is one line.
  void SetText(const Text& text, bool multiLine, int mode, const Text& mask);
  // Measures the reference glyph (line height, reference width) and every
  // line's display text. An empty line is 2 wide, so the caret shows on it.
  using Measurer = std::function<EditTextSize(const Text&)>;
  void Measure(const Measurer& measure);

  // The line's units; with display in password mode, the mask once per
  // character (a surrogate pair is one character).
  Text LineText(int line, bool display = false) const;
  // Between min(a, b) and max(a, b), widened to whole characters; nothing
  // when a and b are the same.
  Text Substring(int a, int b) const;
  void DeleteRange(int a, int b);
  // At the offset (moved back to a character boundary).
  void InsertAt(int offset, const Text& text);

  const Text& WholeText() const { return FText; }
  int Length() const { return static_cast<int>(FText.size()); }
  int LineCount() const { return static_cast<int>(FLines.size()); }
  bool IsLine(int n) const { return n >= 1 && n <= LineCount(); }
  // A line outside the table gives an empty record.
  EditLine Line(int n) const;
  int LineStart(int n) const { return Line(n).start; }
  int LineHeight() const { return FLineHeight; }
  int ReferenceWidth() const { return FReferenceWidth; }
  int TotalWidth() const { return FTotalWidth; }
  int TotalHeight() const { return FTotalHeight; }
  bool MultiLine() const { return FMultiLine; }
  int Mode() const { return FMode; }

  // Positions. A line outside the table counts as the nearest line, a column
  // is held within its line and moved back to a character boundary.
  int ColumnToOffset(int line, int column) const;
  struct Position {
    int line = 1, column = 0;
  };
  Position OffsetToPosition(int offset) const;
  int ClampColumn(int line, int column) const;
  // One character further or back within the line (held at its ends).
  int NextColumn(int line, int column) const;
  int PreviousColumn(int line, int column) const;
  // Where a column of the line lies in its display text.
  int DisplayColumn(int line, int column) const;

  // The offset moved back to the start of the character it is inside.
  int CharacterStart(int offset) const;

 private:
  void Split();

  Text FText;
  std::vector<EditLine> FLines;
  int FTotalWidth = 0, FTotalHeight = 0, FLineHeight = 0, FReferenceWidth = 0;
  bool FMultiLine = false;
  int FMode = imFree;
  Text FMask = L"*";
};
