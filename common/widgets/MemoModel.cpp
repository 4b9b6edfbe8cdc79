/*
 * Holds an editor's text, caret, selection and one undo record, and turns keys, characters and
 * mouse positions into changes of them. Positions are 0-based places between UTF-16 units, and
 * ClampPos keeps them in range and out of surrogate pairs. Typed characters go from CharInput or
 * KeyDown through InsertChar to InsertUnits, while pasted text takes InsertText. Editing methods
 * save the undo record first, then change the text between BeginChange and EndChange, whose
 * outermost end calls OnEndChange. Vertical moves need the layout, so the caller of KeyDown passes
 * in a function for them.
 */
#include "MemoModel.h"

#include <algorithm>
#include <cwchar>

wchar_t MemoPasswordChar = 0x2605;

namespace {
constexpr wchar_t CR = 13, LF = 10;

// Keeps max(MaxLength, 1) characters. A pair is never cut in two: it goes whole,
// unless it is the one character kept.
void CutToMaxLength(String& T, int32_t MaxLength) {
  if (MaxLength >= MemoNoMaxLength) return;
  size_t Keep = size_t(std::max(MaxLength, 1));
  if (Keep >= T.size()) return;
  // With a limit of 3, "ab" and a pair is cut to "ab". With a limit of 1, a leading pair stays
  // whole as two units. T[Keep] exists because longer limits have returned above.
  if (IsHighSurrogate(T[Keep - 1]) && IsLowSurrogate(T[Keep])) Keep = Keep == 1 ? 2 : Keep - 1;
  T.resize(Keep);
}
}  // namespace

// Gives the upper-case base letter of the Latin letters listed here and returns other characters
// unchanged. The gaps at 0xD7 and 0xF7 leave the multiplication and division signs alone.
wchar_t FoldMemoChar(wchar_t C) {
  if (C >= L'a' && C <= L'z') return wchar_t(C - 32);
  if (C < 0xC0) return C;
  if ((C >= 0xC0 && C <= 0xC5) || (C >= 0xE0 && C <= 0xE5)) return L'A';
  if (C == 0xC7 || C == 0xE7) return L'C';
  if ((C >= 0xC8 && C <= 0xCB) || (C >= 0xE8 && C <= 0xEB)) return L'E';
  if ((C >= 0xCC && C <= 0xCF) || (C >= 0xEC && C <= 0xEF)) return L'I';
  if (C == 0xD0) return L'D';
  if (C == 0xD1 || C == 0xF1) return L'N';
  if ((C >= 0xD2 && C <= 0xD6) || C == 0xD8 || (C >= 0xF2 && C <= 0xF6) || C == 0xF8) return L'O';
  if ((C >= 0xD9 && C <= 0xDC) || (C >= 0xF9 && C <= 0xFC)) return L'U';
  if (C == 0xDD || C == 0xFD || C == 0xFF || C == 0x178) return L'Y';
  if (C == 0x160 || C == 0x161) return L'S';
  return C;
}

// An accented letter such as é folds to E and stays inside a word. Underscores and letters the
// folding does not map to A to Z, such as Greek ones, separate words.
bool IsMemoWordChar(wchar_t C) {
  C = FoldMemoChar(C);
  return (C >= L'0' && C <= L'9') || (C >= L'A' && C <= L'Z');
}

bool MemoTextIsNumber(const String& Text, wchar_t Sep) {
  // Blanks around, a sign, digits with at most one separator (at least one digit),
  // and an optional exponent with its own sign and digits.
  size_t I = 0, N = Text.size();
  auto Blank = [&](size_t K) { return K < N && (Text[K] == L' ' || Text[K] == L'\t'); };
  auto Digit = [&](size_t K) { return K < N && Text[K] >= L'0' && Text[K] <= L'9'; };
  while (Blank(I)) ++I;
  if (I < N && (Text[I] == L'+' || Text[I] == L'-')) ++I;
  size_t Digits = 0;
  while (Digit(I)) ++I, ++Digits;
  if (I < N && Text[I] == Sep) {
    ++I;
    while (Digit(I)) ++I, ++Digits;
  }
  // "5." and ".5" pass, a separator alone does not.
  if (Digits == 0) return false;
  if (I < N && (Text[I] == L'e' || Text[I] == L'E')) {
    ++I;
    if (I < N && (Text[I] == L'+' || Text[I] == L'-')) ++I;
    if (!Digit(I)) return false;
    while (Digit(I)) ++I;
  }
  while (Blank(I)) ++I;
  // Leftovers fail the test: in "1.2.3" the scan stops at the second separator.
  return I == N;
}

// ---------------------------------------------------------------------------

int32_t TMemoModel::ClampPos(int32_t P) const {
  const int32_t Len = Length();
  P = std::clamp(P, 0, Len);
  // A position between the halves of a pair moves in front of the pair.
  if (P > 0 && P < Len && IsHighSurrogate(State.Text[P - 1]) && IsLowSurrogate(State.Text[P])) --P;
  return P;
}

// Both ends are needed: a press that has set only the anchor is no selection yet, while two equal
// ends count as an empty one.
bool TMemoModel::HasSelection() const { return State.SelStart >= 0 && State.SelEnd >= 0; }

// SelStart is the anchor and SelEnd the moving end, so they may be in reverse order; A <= B holds
// on return. Without a selection both are the caret. A pair that an end would split is taken in
// whole.
void TMemoModel::GetSelRange(int32_t& A, int32_t& B) const {
  if (!HasSelection()) {
    A = B = Caret();
    return;
  }
  A = ClampPos(std::min(State.SelStart, State.SelEnd));
  B = std::clamp(std::max(State.SelStart, State.SelEnd), 0, Length());
  // The end steps over a pair it would split.
  if (B > 0 && B < Length() && IsHighSurrogate(State.Text[B - 1]) && IsLowSurrogate(State.Text[B])) ++B;
}

String TMemoModel::GetSelText() const {
  if (!HasSelection()) return String();
  int32_t A, B;
  GetSelRange(A, B);
  return State.Text.substr(A, B - A);
}

void TMemoModel::ClearSelection() { State.SelStart = State.SelEnd = -1; }

void TMemoModel::BeginChange() { ++FChangeLock; }

void TMemoModel::EndChange() {
  if (--FChangeLock < 1) {
    // Keeps a surplus EndChange from leaving a negative count, which would make the next
    // BeginChange fail to hold the notification back.
    FChangeLock = 0;
    if (OnEndChange) OnEndChange();
  }
}

void TMemoModel::CaretMoved() {
  if (OnCaretMoved) OnCaretMoved();
}

void TMemoModel::SetText(const String& Value) {
  BeginChange();
  State.Text = NormalizeText(Value);
  ClearSelection();
  if (Has(qmSingleLine)) State.Caret = Length();
  EndChange();
  // A text set from outside cannot be undone. The old record goes only after OnEndChange has run.
  ClearUndo();
}

String TMemoModel::NormalizeText(const String& S) const {
  String R;
  R.reserve(S.size());
  // CR LF, a lone CR and a lone LF each become this one character, so "a", CR, LF, "b" has length
  // 3 afterwards.
  const wchar_t Break = Has(qmSingleLine) ? L' ' : CR;
  for (size_t I = 0; I < S.size(); ++I) {
    wchar_t C = S[I];
    if (C == CR) {
      if (I + 1 < S.size() && S[I + 1] == LF) ++I;
      C = Break;
    } else if (C == LF) {
      C = Break;
    }
    R += C;
  }
  CutToMaxLength(R, MaxLength);
  return R;
}

// Cuts the end of the whole text and leaves the caret alone; the caller has to clamp it.
void TMemoModel::ApplyMaxLength() { CutToMaxLength(State.Text, MaxLength); }

void TMemoModel::SaveUndo() { UndoState = State; }

void TMemoModel::ClearUndo() {
  UndoState.Text.clear();
  // The marker is in the caret because an empty text can itself be a saved state.
  UndoState.Caret = MemoNoUndo;
}

void TMemoModel::Undo() {
  if (EffectiveMode != qmFull || !CanUndo()) return;
  TQuickMemoStrings Old = UndoState;
  Old.SelStart = Old.SelEnd = -1;
  // The present state becomes the record, so a second Undo brings back what the first one took
  // away.
  UndoState = State;
  BeginChange();
  State = Old;
  EndChange();
}

// Saves no undo record and sends no notification: callers do that around it. The caret moves to
// the start of the removed text, so it must be read again afterwards.
void TMemoModel::DeleteSelection() {
  if (EffectiveMode != qmFull || !HasSelection()) return;
  int32_t A, B;
  GetSelRange(A, B);
  if (A < B) {
    State.Text.erase(size_t(A), size_t(B - A));
    State.Caret = A;
  }
  ClearSelection();
}

void TMemoModel::InsertUnits(const String& Units) {
  // Typing into a full text is ignored, even with a selection; a pair needs room
  // for both halves.
  if (MaxLength < MemoNoMaxLength && int64_t(Length()) + int64_t(Units.size()) > int64_t(MaxLength)) return;
  // Comes after the length test, so refused typing keeps the older record, and before the
  // deletion, so one Undo takes back both the new character and the replaced selection.
  SaveUndo();
  BeginChange();
  DeleteSelection();
  const int32_t P = Caret();
  State.Text.insert(size_t(P), Units);
  State.Caret = P + int32_t(Units.size());
  EndChange();
  CaretMoved();
}

void TMemoModel::InsertChar(wchar_t C) {
  if (EffectiveMode != qmFull) return;
  if (IsHighSurrogate(C)) {
    // A high half waits here for the next call. A low half then completes the pair, another high
    // half replaces it, and an ordinary character drops it.
    FPendingHigh = C;
    return;
  }
  const wchar_t High = FPendingHigh;
  FPendingHigh = 0;
  if (IsLowSurrogate(C)) {
    // A low half without its high half would leave a broken character.
    if (!High) return;
    InsertUnits(String{High, C});
    return;
  }
  InsertUnits(String(1, C));
}

void TMemoModel::InsertText(const String& S) {
  // Nothing to paste changes nothing: no undo record, the selection stays.
  if (EffectiveMode != qmFull || S.empty()) return;
  const String N = NormalizeText(S);
  SaveUndo();
  BeginChange();
  DeleteSelection();
  const int32_t P = Caret();
  State.Text.insert(size_t(P), N);
  // Unlike typing, pasting into a full text pushes its end out: with a limit of 5, "XY" pasted at
  // 2 into "abcd" gives "abXYc".
  ApplyMaxLength();
  // The cut may have taken part of the pasted text, so the place after it can lie beyond the end.
  State.Caret = ClampPos(P + int32_t(N.size()));
  ClearSelection();
  EndChange();
  CaretMoved();
}

void TMemoModel::ClearSelectedText() {
  if (EffectiveMode != qmFull) return;
  SaveUndo();
  BeginChange();
  DeleteSelection();
  ClearSelection();
  EndChange();
  CaretMoved();
}

void TMemoModel::SelectAll() {
  State.Caret = Length();
  State.SelStart = 0;
  State.SelEnd = State.Caret;
  if (OnSelectionChanged) OnSelectionChanged();
  CaretMoved();
}

// Moves P to the start (Dir -1) of the word or line it is in, or (Dir +1) past its end and the
// separators behind it. From a separator it first backs up to the word or line before. In "ab cd",
// 1 goes forward to 3, and 4 goes back to 3.
void TMemoModel::MoveToBoundary(int32_t& P, int32_t Dir, bool Lines) const {
  const String& T = State.Text;
  const int32_t Len = Length();
  // At the end of the text the last character is examined.
  int32_t I = std::min(P + 1, Len);  // 1-based
  auto In = [&] { return I >= 1 && I <= Len; };
  auto At = [&] { return T[size_t(I - 1)]; };
  if (Lines) {
    while (In() && At() == CR) --I;
    while (In() && At() != CR) I += Dir;
    if (Dir < 0) {
      ++I;
    } else {
      while (In() && At() == CR) ++I;
    }
  } else {
    while (In() && !IsMemoWordChar(At())) --I;
    while (In() && IsMemoWordChar(At())) I += Dir;
    // Backwards the loop has stopped one before the word's first character, hence the step back.
    // Forwards, separators are skipped only up to a CR, so a word move stays in front of a line
    // break.
    if (Dir < 0) {
      ++I;
    } else {
      while (In() && !IsMemoWordChar(At()) && At() != CR) ++I;
    }
  }
  P = ClampPos(I - 1);
}

int32_t TMemoModel::StepRight(int32_t P) const {
  P = ClampPos(P);
  if (P >= Length()) return P;
  if (P + 1 < Length() && IsHighSurrogate(State.Text[P]) && IsLowSurrogate(State.Text[P + 1])) return P + 2;
  return P + 1;
}

int32_t TMemoModel::StepLeft(int32_t P) const {
  P = ClampPos(P);
  if (P <= 0) return 0;
  if (P >= 2 && IsLowSurrogate(State.Text[P - 1]) && IsHighSurrogate(State.Text[P - 2])) return P - 2;
  return P - 1;
}

int32_t TMemoModel::WordLeft(int32_t P) const {
  // Without this step a caret at a word's start would stay there: in "ab cd", 3 becomes 2 and the
  // search then finds 0.
  P = StepLeft(P);
  MoveToBoundary(P, -1, false);
  return P;
}

int32_t TMemoModel::WordRight(int32_t P) const {
  // The search starts at the caret itself: a step first would skip the start of a
  // word that follows one separator. When it cannot move on (before a line break)
  // it steps over the break.
  const int32_t From = ClampPos(P);
  MoveToBoundary(P, +1, false);
  return P > From ? P : StepRight(From);
}

void TMemoModel::Delete(bool Forward, bool Ctrl) {
  if (EffectiveMode != qmFull) return;
  SaveUndo();
  BeginChange();
  if (HasSelection()) {
    DeleteSelection();
  } else {
    const int32_t C = Caret();
    int32_t A = C, B = C;
    if (Forward) {
      if (Ctrl) {
        // Up to the end of the word; at a word's end (nothing to take) up to the
        // next word's start instead.
        int32_t P = C;
        MoveToBoundary(P, +1, false);
        B = ClampPos(std::max(P - 1, C));
        if (B == C) B = WordRight(C);
      } else {
        B = StepRight(C);
      }
    } else {
      // Going backwards only A moves and going forwards only B, so the caret belongs at A in both
      // cases.
      A = Ctrl ? WordLeft(C) : StepLeft(C);
    }
    if (A < B) State.Text.erase(size_t(A), size_t(B - A));
    State.Caret = A;
  }
  // OnCaretMoved is not called here; KeyDown does that after its own selection update.
  EndChange();
}

TMemoKeyKind TMemoModel::KeyDown(uint16_t& Key, uint32_t Shift,
                                 const std::function<int32_t(int32_t Lines)>& VerticalTarget, int32_t PageLines) {
  const bool Ctrl = (Shift & msCtrl) != 0, ShiftKey = (Shift & msShift) != 0;
  const int32_t OldStart = State.SelStart, OldEnd = State.SelEnd;
  const bool Anchored = ShiftKey && !HasSelection();
  // The anchor has to be the caret's place before the key moves it.
  if (Anchored) State.SelStart = Caret();
  TMemoKeyKind Kind = TMemoKeyKind::Horizontal;
  const int32_t C = Caret();
  switch (Key) {
    case mkLeft:
      State.Caret = Ctrl ? WordLeft(C) : StepLeft(C);
      break;
    case mkRight:
      State.Caret = Ctrl ? WordRight(C) : StepRight(C);
      break;
    // Home and End stop at CR characters, so in a wrapped text they go to the ends of the whole
    // paragraph and not of the visual line.
    case mkHome: {
      int32_t P = C;
      while (P > 0 && State.Text[size_t(P - 1)] != CR) --P;
      State.Caret = P;
      break;
    }
    case mkEnd: {
      int32_t P = C;
      while (P < Length() && State.Text[size_t(P)] != CR) ++P;
      State.Caret = P;
      break;
    }
    case mkUp:
    case mkDown:
    case mkPageUp:
    case mkPageDown: {
      // A page of 0 lines still moves by one.
      const int32_t Lines = (Key == mkUp || Key == mkDown) ? 1 : std::max(PageLines, 1);
      const int32_t N = (Key == mkUp || Key == mkPageUp) ? -Lines : Lines;
      if (VerticalTarget) State.Caret = VerticalTarget(N);
      Kind = TMemoKeyKind::Vertical;
      break;
    }
    case mkBack:
    case mkDelete:
      Delete(Key == mkDelete, Ctrl);
      break;
    case mkSpace:
      // Space, Tab and Return are inserted here because CharInput drops codes up to 32.
      InsertChar(Ctrl ? wchar_t(0x2000) : ShiftKey ? wchar_t(0x2006) : L' ');
      Key = 0;
      Kind = TMemoKeyKind::None;
      break;
    case mkTab:
      // With Shift or Alt the key is left nonzero, which tells the caller that it was not used.
      if ((Shift & (msShift | msAlt)) == 0) {
        InsertChar(9);
        Key = 0;
      }
      Kind = TMemoKeyKind::None;
      break;
    case mkReturn:
      // A single-line memo consumes Return without inserting anything.
      if (!Has(qmSingleLine)) InsertChar(CR);
      Key = 0;
      Kind = TMemoKeyKind::None;
      break;
    default:
      Kind = TMemoKeyKind::None;
      break;
  }
  if (Kind == TMemoKeyKind::None) {
    // A Shift press that moved nothing leaves no anchor behind.
    if (Anchored && State.SelEnd < 0) State.SelStart = OldStart;
    return Kind;
  }
  // VerticalTarget comes from the caller, so its result is brought into range before it becomes a
  // selection end.
  State.Caret = ClampPos(State.Caret);
  if (ShiftKey) {
    State.SelEnd = State.Caret;
  } else {
    // Reached after Backspace and Delete too, so no old selection end outlives the text it pointed
    // into.
    ClearSelection();
  }
  if ((State.SelStart != OldStart || State.SelEnd != OldEnd) && OnSelectionChanged) OnSelectionChanged();
  Key = 0;
  CaretMoved();
  return Kind;
}

void TMemoModel::CharInput(wchar_t C) {
  if (C <= 32 || C == 127) return;
  // Filters typed characters only; InsertText does not apply it. Both comma and point pass,
  // whatever separator is used for display.
  if (Has(qmNumerical) && !(C == L'+' || C == L',' || C == L'-' || C == L'.' || (C >= L'0' && C <= L'9'))) return;
  InsertChar(C);
}

void TMemoModel::MouseDown(int32_t P, uint32_t Shift) {
  P = ClampPos(P);
  MouseSelectMode = 1;
  if (Shift & msShift) {
    if (!HasSelection()) State.SelStart = Caret();
    State.SelEnd = P;
  } else {
    // 1 selects by character, 2 by word and 3 by line; Ctrl wins over a double click.
    MouseSelectMode = (Shift & msCtrl) ? 3 : (Shift & msDouble) ? 2 : 1;
    ClearSelection();
    // A plain press sets the anchor alone, so there is no selection until MouseMove sets the other
    // end.
    State.SelStart = P;
    if (MouseSelectMode >= 2) {
      const bool Lines = MouseSelectMode == 3;
      // P becomes the far end and later the caret, while the anchor goes to the near end. A double
      // click at 1 in "ab cd" selects 0 to 3, the blank included.
      MoveToBoundary(P, +1, Lines);
      State.SelEnd = P;
      MoveToBoundary(State.SelStart, -1, Lines);
    }
  }
  // MouseMove needs both ends of the first word or line, since it may swap the anchor between
  // them.
  WordAnchorStart = State.SelStart;
  WordAnchorEnd = State.SelEnd;
  if (OnSelectionChanged) OnSelectionChanged();
  State.Caret = P;
  CaretMoved();
}

bool TMemoModel::MouseMove(int32_t P) {
  if (MouseSelectMode == 0) return false;
  P = ClampPos(P);
  if (P == Caret()) return false;
  if (OnSelectionChanged) OnSelectionChanged();
  const bool ByBoundary = MouseSelectMode >= 2;
  if (ByBoundary) MoveToBoundary(P, P < State.SelStart ? -1 : +1, MouseSelectMode == 3);
  State.Caret = P;
  State.SelEnd = P;
  // Keeps the first word selected whichever way the drag goes. In "ab cd ef" a double click on
  // "cd" selects 3 to 6; dragging to 1 moves the end to 0 and the anchor to 6, and dragging on to
  // 7 gives 3 to 8.
  if (ByBoundary) State.SelStart = State.SelEnd < State.SelStart ? WordAnchorEnd : WordAnchorStart;
  CaretMoved();
  return true;
}

String TMemoModel::GetDisplayText(bool Formatting, wchar_t Sep,
                                  const std::function<void(String&)>& OnGetDisplayText) const {
  String S = State.Text;
  if (Has(qmPassword)) {
    // One for one, so that the positions of the layout stay those of the text.
    for (wchar_t& C : S)
      if (C > L' ') C = MemoPasswordChar;
  } else if (Formatting && Has(qmSingleLine) && Has(qmNumerical) && MemoTextIsNumber(S, Sep)) {
    // Puts the code in front of the separator, so this text is one character longer than the
    // stored one.
    const size_t D = S.find(Sep);
    if (D != String::npos) S.insert(D, 1, MemoDecimalCode);
  }
  // Runs after the masking, so in password mode the callback gets the masked text, and before the
  // CR is added.
  if (Formatting && OnGetDisplayText) OnGetDisplayText(S);
  // The layout counts on this CR; with it even an empty text has a character to place the caret
  // at.
  S += CR;
  return S;
}
