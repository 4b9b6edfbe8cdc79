// A text layout of fixed advance and line height, as the font engine lays text
// out for an editor: a surrogate pair is one character (its low half a zero-width
// entry at its right), a line break sits at the end of its line (one line
// shows it as a space), the end entry
// follows the last character; character wrapping at the rectangle's right. And a
// memo rig: the model with that layout wired as the control wires them.
#pragma once
#include <algorithm>

#include "MemoLayout.h"
#include "MemoModel.h"

class TFakeLayoutEngine : public ITextLayoutEngine {
public:
  float Advance = 10, LineHeight = 20;
  int Calls = 0;

  void LayoutCharPositions(const String& Text, TQFCharPos* CharPos, double (&Rect)[4], uint32_t Flags) override {
    ++Calls;
    const float L = float(Rect[0]), R = float(Rect[2]);
    const bool Single = Flags & 0x8, Wrap = (Flags & 0xC00) && !Single;
    float X = L, Y = float(Rect[1]), MaxX = L;
    for (size_t I = 0; I < Text.size(); ++I) {
      if (Text[I] == 13 && !Single) {  // on one line a break is a space
        CharPos[I] = {X, X, Y};
        X = L, Y += LineHeight;
        continue;
      }
      if (Wrap && X + Advance > R && X > L) X = L, Y += LineHeight;
      CharPos[I] = {X, X + Advance, Y};
      if (Text[I] >= 0xD800 && Text[I] <= 0xDBFF && I + 1 < Text.size()) {
        ++I;
        CharPos[I] = {X + Advance, X + Advance, Y};
      }
      X += Advance;
      MaxX = std::max(MaxX, X);
    }
    CharPos[Text.size()] = {X, X, Y};
    Rect[2] = MaxX;
    Rect[3] = Y + LineHeight;
  }
};

// The model and layout of a memo of Width x Height at margin (4, 1), laid out again
// after every change, with the caret's place and its kept column as the control
// keeps them.
struct TMemoRig {
  TMemoModel M;
  TMemoLayout L;
  TFakeLayoutEngine E;
  int32_t Width = 300, Height = 200, VScrollerSize = 16;
  float PreferredX = 0, CaretX = 0, CaretY = 0;
  int Changes = 0;

  explicit TMemoRig(TQuickMemoOptions Options = 0) {
    M.Options = Options;
    M.OnEndChange = [this] {
      ++Changes;
      Relayout();
    };
    M.OnCaretMoved = [this] { PlaceCaret(); };
    Relayout();
  }
  TMemoLayoutInput Input() const {
    const bool Single = M.Has(qmSingleLine);
    const int32_t LH = Single ? Height - 2 : int32_t(E.LineHeight);
    return {{0, 0, Width, Height}, {4, 1}, LH, VScrollerSize,
            MemoTextFlags(taLeftJustify, M.Options, M.EffectiveMode), M.EffectiveMode == qmFull, Single};
  }
  void Relayout() {
    L.Layout(M.GetDisplayText(false), Input(), E);
    PlaceCaret();
  }
  void PlaceCaret() {
    L.CaretPoint(M.Caret(), CaretX, CaretY);
    PreferredX = CaretX;
  }
  void Set(const String& Text, int32_t Caret, int32_t SelStart = -1, int32_t SelEnd = -1) {
    M.State = {Text, Caret, SelStart, SelEnd};
    Relayout();
  }
  TMemoKeyKind Key(uint16_t K, uint32_t Shift = 0) {
    const float Keep = PreferredX;
    const int32_t Page = std::max(Height / std::max(Input().LineHeight, 1), 1);
    const TMemoKeyKind Kind =
        M.KeyDown(K, Shift, [&](int32_t N) { return L.VerticalTarget(PreferredX, CaretY, N); }, Page);
    if (Kind == TMemoKeyKind::Vertical) PreferredX = Keep;
    return Kind;
  }
};
