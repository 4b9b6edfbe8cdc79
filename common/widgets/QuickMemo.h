// Unit QuickMemo: the library's own text editor. TQuickCustomMemo is a vector
// panel that keeps its text in a MemoModel (text, caret, selection, one toggling
// undo) and lays it out through its quick font into a MemoLayout (character
// positions, the block cache); it draws its own fading caret and a translucent
// selection, and tells the system where input goes with an invisible 1 x 1 caret.
// TQuickEdit is the one-line field of forms. Every memo offers a built-in edit
// menu on a right click, made on first use; the editing shortcuts (Ctrl+Z, X, C,
// V, A, Del, M, E, Up, Down) reach the memo only through that menu's items.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "MemoLayout.h"
#include "MemoModel.h"
#include "QuickPopup.h"
#include "VectorPanel.h"

using TOnQuickMemoGetDisplayText = std::function<void(TObject* Sender, String& ThisText)>;

// The edit menu's items, by index.
enum TQuickMemoMenuItem {
  mmiUndo, mmiLine1, mmiCut, mmiCopy, mmiPaste, mmiClear, mmiLine2, mmiSelectAll, mmiLine3, mmiCharMap, mmiLine4,
  mmiEdit, mmiView, mmiZoomIn, mmiZoomOut, mmiCount
};

class TQuickCustomMemo : public TVectorPanel {
public:
  explicit TQuickCustomMemo(TComponent* AOwner);
  ~TQuickCustomMemo() override;

  // --- text and selection
  const String& GetText() const { return FModel.State.Text; }
  void SetText(const String& Value);
  String GetSelText() const { return FModel.GetSelText(); }
  bool HasSelection() const { return FModel.HasSelection(); }
  void GetSelRange(int32_t& A, int32_t& B) const { FModel.GetSelRange(A, B); }
  int32_t GetCaret() const { return FModel.Caret(); }
  // Caret and selection from code (clamped); SelStart -1 clears the selection.
  void SetSelection(int32_t Caret, int32_t SelStart, int32_t SelEnd);
  void SelectAll();
  void InsertChar(wchar_t C);
  void InsertText(const String& S);
  void DeleteSelection();
  void Undo();
  bool CanUndo() const { return FModel.CanUndo(); }
  void CopyToClipboard();
  void PasteFromClipboard();
  void ClearSelectedText(bool WithCopy);
  void BeginChange();
  void EndChange();

  // --- modes and options
  TQuickMemoAccessMode GetAccessMode() const { return FAccessMode; }
  void SetAccessMode(TQuickMemoAccessMode Value);
  TQuickMemoAccessMode GetEffectiveMode() const { return FModel.EffectiveMode; }
  void SetEffectiveMode(TQuickMemoAccessMode Value);
  TQuickMemoOptions GetOptions() const { return FModel.Options; }
  void SetOptions(TQuickMemoOptions Value);
  bool HasOption(TQuickMemoOption O) const { return FModel.Has(O); }
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  int32_t GetMaxLength() const { return FModel.MaxLength; }
  void SetMaxLength(int32_t Value) { FModel.MaxLength = Value; }
  uint32_t GetSelColor() const { return FSelColor; }
  void SetSelColor(uint32_t Value);
  TPoint GetMargin() const { return FMargin; }
  void SetMargin(TPoint Value);
  uint32_t GetTextFlags() const { return FTextFlags; }
  int32_t GetLineHeight() const { return FLineHeight; }

  // --- layout and caret
  int32_t PosFromPoint(float X, float Y) const;
  TQFCharPos GetCharPos(int32_t Index) const;
  void Zoom(int32_t Delta, TPoint At);
  float GetCaretX() const { return FCaretX; }
  float GetCaretY() const { return FCaretY; }
  bool HasCaret() const { return FCaretX != NoCaret; }
  int32_t GetCaretAlpha() const { return FCaretAlpha; }
  uint32_t GetCaretTick() const { return FCaretTick; }
  void ResetCaretBlink();
  // One step of the blink at the tick count Now (the animation timer's step uses GetTickCount).
  void CaretBlinkAt(uint32_t Now);
  const TMemoLayout& GetLayout() const { return FLayout; }
  const TMemoModel& GetModel() const { return FModel; }
  const TRect& GetTextRect() const { return FTextRect; }
  // The text as laid out (Formatting false) or painted, with the appended CR.
  String GetDisplayText(bool Formatting) const;

  // --- the edit menu
  TQuickPopupMenu* BuildContextMenu();
  TQuickPopupMenu* GetEditMenu() const { return FEditMenu; }
  void UpdateMenuItems(TObject* Sender);
  void ToggleEdit(TObject* Sender);
  void ZoomAtCaret(TObject* Sender);
  void OpenCharacterMap(TObject* Sender);
  TComponent* GetPopupMenu() override;

  TNotifyEvent OnChange;
  TOnQuickMemoGetDisplayText OnGetDisplayText;

  void Loaded() override;
  void Paint() override;
  void SetFocus() override;
  void ScrollerChange(TObject* Sender) override;
  void UpdateScrollers() override;
  void ChangeScale(int M, int D) override;
  void Dispatch(TMessage& Message) override;

  // The class library's handlers, for tests and the gallery.
  void PressKey(WORD& Key, TShiftState Shift) { KeyDown(Key, Shift); }
  void TypeChar(wchar_t& Key) { KeyPress(Key); }

  static constexpr float NoCaret = MemoNoCaret;

protected:
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(wchar_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) override;

private:
  void ApplyEffectiveMode();
  void CutAction();
  void CopyAction();
  void SelectAllAction();
  int32_t ScaledMaxFontHeight();
  void UpdateTextFlags();
  void UpdateLineHeight();
  void AdjustYOffset();
  void UpdateLayout();
  void LayoutText();
  void UpdateCaretPos();
  void PlaceCaret(float X, float Y);
  void InvalidateCaret();
  TRect CaretRect() const;
  void ScrollCaretIntoView();
  void CreateSystemCaret();
  // The system's caret to the caret's place in client coordinates.
  void MoveSystemCaret();
  bool DialogKey(TMessage& Message);
  void Unfocus();
  void AppCommand(TMessage& Message);
  TMemoLayoutInput LayoutInput();
  static void CaretBlinkStep(void* Memo);

  TMemoModel FModel;
  TMemoLayout FLayout;
  TAlignment FAlignment = taLeftJustify;
  TPoint FMargin{4, 1};
  int32_t FLineHeight = 1;
  TQuickMemoAccessMode FAccessMode = qmFull;
  float FCaretX = NoCaret, FCaretY = 0, FPreferredX = 0;
  uint32_t FCaretTick = 0;
  float FCaretWidth = 1;
  int32_t FCaretAlpha = 0;
  bool FSystemCaretShown = false;
  uint32_t FSelColor = 0xFF0080FF;
  uint32_t FTextFlags = 0x8000;
  TQuickPopupMenu* FEditMenu = nullptr;
  int32_t FPanStartY = 0;
  float FZoomBase = 1;
  TRect FTextRect{0, 0, 0, 0};
  bool FLayingOut = false;
};

// The one-line edit field: a memo whose bars take no room.
class TQuickEdit : public TQuickCustomMemo {
public:
  explicit TQuickEdit(TComponent* AOwner);
};

namespace QuickMemo {
// The unit's start and stop (steps of the control library's): the password
// character (MemoPasswordChar) chosen, and the shared caret bitmap deleted.
void QuickMemoStart();
void QuickMemoStop();
}  // namespace QuickMemo
