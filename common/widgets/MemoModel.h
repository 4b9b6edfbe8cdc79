// The text editor's model, without the Windows API: the text with its caret and
// selection, the one toggling undo, normalising and cutting to the maximum
// length, typing, pasting and deleting, word and line boundaries, the keys, the
// mouse selection by characters, words and lines, and the text as shown (password
// and numerical display). Positions count UTF-16 units and never fall between the
// two halves of a surrogate pair. The memo control owns one and answers its hooks
// (layout and OnChange, caret blink and scrolling, repaint); tests drive it alone.
#pragma once
#include <cstdint>
#include <functional>

#include "SysUtils.h"

enum TQuickMemoAccessMode : int32_t { qmFull, qmReadOnly, qmViewOnly };

// The memo's options; member n is bit n.
enum TQuickMemoOption : int32_t {
  qmSingleLine, qmWordBreak, qmCharBreak, qmFillWidth, qmAutoYOffset, qmPassword, qmNumerical, qmNoZoom,
  qmUseTab, qmNoUnfocus, qmNoUnfocusOnAccept, qmVFadeOut, qmHFadeOut
};
using TQuickMemoOptions = uint16_t;
constexpr TQuickMemoOptions QmBit(TQuickMemoOption O) { return TQuickMemoOptions(1u << O); }

// One edit state: a line break is one CR; SelStart is the anchor, SelEnd the
// moving end, -1 both when there is no selection.
struct TQuickMemoStrings {
  String Text;
  int32_t Caret = 0;
  int32_t SelStart = -1;
  int32_t SelEnd = -1;
};

// The undo state's caret when there is nothing to undo.
constexpr int32_t MemoNoUndo = 2147483647;
// MaxLength when there is no limit.
constexpr int32_t MemoNoMaxLength = 2147483647;
// The inline code put before the decimal separator of a numerical display.
constexpr wchar_t MemoDecimalCode = 0xE5A0;

// The keys of KeyDown (the Windows virtual-key codes) and the shift bits of the
// class library's TShiftState that the model reads.
enum : uint16_t {
  mkBack = 0x08, mkTab = 0x09, mkReturn = 0x0D, mkSpace = 0x20, mkPageUp = 0x21, mkPageDown = 0x22,
  mkEnd = 0x23, mkHome = 0x24, mkLeft = 0x25, mkUp = 0x26, mkRight = 0x27, mkDown = 0x28, mkDelete = 0x2E
};
enum : uint32_t { msShift = 1u << 0, msAlt = 1u << 1, msCtrl = 1u << 2, msDouble = 1u << 6 };

// What KeyDown did with a key. Vertical moves keep the caret column: the control
// puts its PreferredX back after placing the caret.
enum class TMemoKeyKind { None, Horizontal, Vertical };

// The password character: U+2605, or "*" when the quick fonts' default face is not
// "segoeui" (chosen at the unit's start by the control).
extern wchar_t MemoPasswordChar;

// The halves of a surrogate pair.
inline bool IsHighSurrogate(wchar_t C) { return C >= 0xD800 && C <= 0xDBFF; }
inline bool IsLowSurrogate(wchar_t C) { return C >= 0xDC00 && C <= 0xDFFF; }

// Word characters after folding: "0" to "9" and "A" to "Z".
bool IsMemoWordChar(wchar_t C);
// Latin-1 letters with diacritics to their base capital, "a" to "z" to capitals.
wchar_t FoldMemoChar(wchar_t C);
// Whether Text is a floating-point number written with the decimal separator Sep.
bool MemoTextIsNumber(const String& Text, wchar_t Sep);

class TMemoModel {
public:
  TQuickMemoStrings State;
  TQuickMemoStrings UndoState{String(), MemoNoUndo, -1, -1};
  int32_t MaxLength = MemoNoMaxLength;
  TQuickMemoOptions Options = QmBit(qmSingleLine);
  TQuickMemoAccessMode EffectiveMode = qmFull;
  int32_t MouseSelectMode = 0;  // 0 none, 1 characters, 2 words, 3 lines
  int32_t WordAnchorStart = -1, WordAnchorEnd = -1;

  // Run when the outermost EndChange ends: the control lays out and fires OnChange.
  std::function<void()> OnEndChange;
  // Run after a caret move by an edit, key or mouse: the control resets the caret
  // blink and scrolls the caret into view (after the layout of the edit).
  std::function<void()> OnCaretMoved;
  // Run when the selection shown changed: the control invalidates its content.
  std::function<void()> OnSelectionChanged;

  bool Has(TQuickMemoOption O) const { return (Options & QmBit(O)) != 0; }
  int32_t Length() const { return int32_t(State.Text.size()); }

  // P clamped to 0..Length and moved off the middle of a surrogate pair (to its start).
  int32_t ClampPos(int32_t P) const;
  // The caret, clamped.
  int32_t Caret() const { return ClampPos(State.Caret); }
  bool HasSelection() const;
  // The selected range [A, B), clamped; A = B = the caret without a selection.
  void GetSelRange(int32_t& A, int32_t& B) const;
  String GetSelText() const;
  void ClearSelection();

  void BeginChange();
  void EndChange();

  // The text set from code: normalised, cut, no selection, with qmSingleLine the
  // caret at the end; the undo state is cleared.
  void SetText(const String& Value);
  // S with CR LF and lone LF as CR, with qmSingleLine CR as a space, cut to MaxLength.
  String NormalizeText(const String& S) const;
  // Cuts the current text after max(MaxLength, 1) characters (a pair stays whole).
  void ApplyMaxLength();
  void SaveUndo();
  void ClearUndo();
  bool CanUndo() const { return UndoState.Caret != MemoNoUndo; }
  // One level, toggling: a second Undo redoes. Full mode only.
  void Undo();

  // Full mode only. A high surrogate waits for its low half; both go in as one edit.
  void InsertChar(wchar_t C);
  // Paste: normalised, replaces the selection, cut to MaxLength. Full mode only.
  void InsertText(const String& S);
  void DeleteSelection();
  // Cut (WithCopy; the copy is the control's) and Clear: the selection goes, with undo.
  void ClearSelectedText();
  void SelectAll();

  // Moves P to a word (Lines false) or line boundary in direction Dir (+1 or -1).
  void MoveToBoundary(int32_t& P, int32_t Dir, bool Lines) const;

  // The key table. VerticalTarget(n) gives the position n lines below the caret
  // (above when negative); PageLines is the content height over the line height,
  // at least 1. Key becomes 0 when the key was handled.
  TMemoKeyKind KeyDown(uint16_t& Key, uint32_t Shift, const std::function<int32_t(int32_t Lines)>& VerticalTarget,
                       int32_t PageLines);
  // A character of WM_CHAR after OnKeyPress: control characters are KeyDown's;
  // qmNumerical takes only space, "+", ",", "-", ".", "0" to "9".
  void CharInput(wchar_t C);

  // A left press at position P in full or read-only mode, with the press's shift state.
  void MouseDown(int32_t P, uint32_t Shift);
  // A move in a select mode over position P; true when the selection changed.
  bool MouseMove(int32_t P);
  void MouseUp() { MouseSelectMode = 0; }

  // The text as laid out (Formatting false) or painted (true): password characters,
  // the numerical display's decimal code, OnGetDisplayText (painting only), then one
  // CR appended. Sep is the decimal separator of the format settings.
  String GetDisplayText(bool Formatting, wchar_t Sep = L'.',
                        const std::function<void(String&)>& OnGetDisplayText = nullptr) const;

private:
  void CaretMoved();
  int32_t StepRight(int32_t P) const;
  int32_t StepLeft(int32_t P) const;
  int32_t WordRight(int32_t P) const;
  int32_t WordLeft(int32_t P) const;
  void Delete(bool Forward, bool Ctrl);
  void InsertUnits(const String& Units);

  int32_t FChangeLock = 0;
  wchar_t FPendingHigh = 0;
};
