#include "EditTextBuffer.h"

#include <algorithm>
#include <cmath>

static bool IsHigh(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
static bool IsLow(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Any full-height glyph serves to measure the line height.
static const wchar_t kReferenceGlyph[] = L"H";

EditTextBuffer::EditTextBuffer() { Split(); }

void EditTextBuffer::SetText(const Text& text, bool multiLine, int mode, const Text& mask) {
  FMultiLine = multiLine;
  FMode = mode;
  FMask = mask;
  if (multiLine) {
    FText = text;
  } else {
    FText.clear();
    for (wchar_t c : text)
      if (c != L'\r' && c != L'\n') FText.push_back(c);
  }
  Split();
}

void EditTextBuffer::Split() {
  FLines.clear();
  size_t start = 0;
  for (;;) {
    const size_t brk = FMultiLine ? FText.find(L"\r\n", start) : Text::npos;
    EditLine line;
    line.start = static_cast<int>(start);
    line.length = static_cast<int>((brk == Text::npos ? FText.size() : brk) - start);
    FLines.push_back(line);
    if (brk == Text::npos) break;
    start = brk + 2;
  }
}

void EditTextBuffer::Measure(const Measurer& measure) {
  const EditTextSize ref = measure(kReferenceGlyph);
  FLineHeight = static_cast<int>(std::ceil(ref.height));
  FReferenceWidth = static_cast<int>(std::ceil(ref.width));
  FTotalWidth = 0;
  float y = 0;
  for (int n = 1; n <= LineCount(); ++n) {
    EditLine& line = FLines[n - 1];
    const EditTextSize size = measure(LineText(n, true));
    line.x = 0;
    line.y = y;
    line.width = size.width > 0 ? size.width : 2.0f;
    line.height = static_cast<float>(FLineHeight);
    y += FLineHeight;
    FTotalWidth = std::max(FTotalWidth, static_cast<int>(std::ceil(line.width)));
  }
  FTotalHeight = static_cast<int>(y);
}

EditLine EditTextBuffer::Line(int n) const { return IsLine(n) ? FLines[n - 1] : EditLine{}; }

Text EditTextBuffer::LineText(int n, bool display) const {
  if (!IsLine(n)) return {};
  const EditLine& line = FLines[n - 1];
  const Text units = FText.substr(line.start, line.length);
  if (!display || FMode != imPassword) return units;
  Text masked;
  for (size_t i = 0; i < units.size(); ++i) {
    if (IsLow(units[i]) && i > 0 && IsHigh(units[i - 1])) continue;
    masked += FMask;
  }
  return masked;
}

int EditTextBuffer::CharacterStart(int offset) const {
  offset = std::clamp(offset, 0, Length());
  if (offset > 0 && offset < Length() && IsLow(FText[offset]) && IsHigh(FText[offset - 1])) --offset;
  return offset;
}

// The offset moved on to the end of the character it is inside.
static int CharacterEnd(const Text& text, int offset) {
  const int length = static_cast<int>(text.size());
  offset = std::clamp(offset, 0, length);
  if (offset > 0 && offset < length && IsLow(text[offset]) && IsHigh(text[offset - 1])) ++offset;
  return offset;
}

Text EditTextBuffer::Substring(int a, int b) const {
  if (a == b) return {};
  const int from = CharacterStart(std::min(a, b)), to = CharacterEnd(FText, std::max(a, b));
  return FText.substr(from, to - from);
}

void EditTextBuffer::DeleteRange(int a, int b) {
  if (a == b) return;
  const int from = CharacterStart(std::min(a, b)), to = CharacterEnd(FText, std::max(a, b));
  FText.erase(from, to - from);
  SetText(Text(FText), FMultiLine, FMode, FMask);
}

void EditTextBuffer::InsertAt(int offset, const Text& text) {
  FText.insert(CharacterStart(offset), text);
  SetText(Text(FText), FMultiLine, FMode, FMask);
}

int EditTextBuffer::ClampColumn(int n, int column) const {
  const EditLine line = Line(std::clamp(n, 1, LineCount()));
  return CharacterStart(line.start + std::clamp(column, 0, line.length)) - line.start;
}

int EditTextBuffer::ColumnToOffset(int n, int column) const {
  n = std::clamp(n, 1, LineCount());
  return FLines[n - 1].start + ClampColumn(n, column);
}

EditTextBuffer::Position EditTextBuffer::OffsetToPosition(int offset) const {
  offset = CharacterStart(offset);
  for (int n = LineCount(); n >= 1; --n) {
    const EditLine& line = FLines[n - 1];
    if (offset >= line.start) return {n, std::min(offset - line.start, line.length)};
  }
  return {};
}

int EditTextBuffer::NextColumn(int n, int column) const {
  const EditLine line = Line(std::clamp(n, 1, LineCount()));
  column = ClampColumn(n, column);
  if (column >= line.length) return line.length;
  return CharacterEnd(FText, line.start + column + 1) - line.start;
}

int EditTextBuffer::PreviousColumn(int n, int column) const {
  column = ClampColumn(n, column);
  return column <= 0 ? 0 : ClampColumn(n, column - 1);
}

int EditTextBuffer::DisplayColumn(int n, int column) const {
  column = ClampColumn(n, column);
  if (FMode != imPassword) return column;
  const EditLine line = Line(std::clamp(n, 1, LineCount()));
  int characters = 0;
  for (int i = 0; i < column; ++i)
    if (!(IsLow(FText[line.start + i]) && i > 0 && IsHigh(FText[line.start + i - 1]))) ++characters;
  return characters * static_cast<int>(FMask.size());
}
