#pragma once
// The toolkit's text-entry element: draws its text, selection and caret into
// its own canvas and takes keys, characters, the mouse, the clipboard and the
// input method's results through the messages its window hands to the focus
// element. Single- or multi-line (with scroll bars), in one of five input
// modes: free text, read-only, password, integer, decimal.
#include <functional>
#include <memory>
#include <optional>

#include <windows.h>
#include <imm.h>

#include "EditTextBuffer.h"
#include "Element.h"
#include "ScrollBar.h"
#include "StringFormat.h"

struct EditBoxOptions {
  Text text;
  ARGB textColour = 0xE6000000;        // black at alpha 230
  ARGB backgroundColour = 0xA0FFFFFF;  // white at alpha 160
  // None of the three given: the toolkit's default font. Otherwise a font of
  // its own, of the default font's family when no name is given, 12 pixels
  // when no size is given.
  Text fontName;
  std::optional<float> fontSize;
  std::optional<int> fontStyle;
  bool multiLine = false;
  int mode = imFree;
  Text mask = L"*";
  // Multi-line only: 1 horizontal bar, 2 vertical bar; not given: both.
  std::optional<int> scrollBars;
  ARGB selectionColour = 0x50000000;  // black at alpha 80
  bool focusable = true;
};

struct EditPosition {
  int line = 1, column = 0;
  bool operator==(const EditPosition&) const = default;
};

class EditBox : public Element {
 public:
  EditBox();
  ~EditBox() override;

  EditBox* Create(HWND window, float x, float y, float width, float height, const EditBoxOptions& options = {});

  const Text& EditText() const { return FBuffer.WholeText(); }
  // Replaces the whole text; toEnd puts the caret behind its last character
  // and scrolls there.
  void SetEditText(const Text& text, bool toEnd = false);
  int Mode() const { return FMode; }
  void SetMode(int mode);
  void SetTextColour(ARGB colour);
  ARGB BackgroundColour() const { return FBackground; }
  void SetBackgroundColour(ARGB colour);
  bool MultiLine() const { return FBuffer.MultiLine(); }
  const EditTextBuffer& Buffer() const { return FBuffer; }

  EditPosition Caret() const { return FCaret; }
  EditPosition Anchor() const { return FAnchor; }
  bool HasSelection() const { return !(FCaret == FAnchor); }
  Text SelectedText() const;
  // The caret's rectangle in the element, one pixel wide.
  ElementRect CaretRect() const { return FCaretRect; }
  int HorizontalOffset() const { return FScrollX; }
  int VerticalOffset() const { return FScrollY; }
  ScrollBar* HorizontalBar() const { return FHorizontalBar.get(); }
  ScrollBar* VerticalBar() const { return FVerticalBar.get(); }

  // A key as the window hands it over, or one of the menu's commands ("X",
  // "C", "V", "A") when fromMenu is set. -1 when the box leaves it alone.
  LRESULT KeyDown(WPARAM key, LPARAM lParam, bool fromMenu = false);
  // Replaces the selection by the text (line breaks dropped in single-line
  // use); nothing in read-only mode.
  void InsertText(const Text& text);
  // Deletes the selection, or with backwards and nothing selected the
  // character before the caret. False when nothing was deleted.
  bool DeleteSelection(bool backwards = false);
  // The position under a point of the window.
  EditPosition HitTest(float x, float y);

  // Called with (parent element, the box) after the text changed.
  std::function<void(Element* parent, Element* box)> OnChange;

  // Where a finished composition's text comes from. The input method's
  // result string by default; tests put their own text here, as Wine offers
  // no composition.
  static std::function<Text(HWND window)> CompositionResult;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Sees every message first; anything but -1 is the answer.
  virtual LRESULT PreviewMessage(UINT, WPARAM, LPARAM) { return -1; }

 private:
  void MakeFont(const EditBoxOptions& options);
  void ReleaseResources();
  void PlaceScrollBars();
  ElementRect TextArea() const;
  float TextTop() const;
  EditTextSize MeasureDisplay(const Text& text) const;
  float ColumnX(int line, int column) const;
  void Remeasure();
  void Refresh();
  void Paint();
  void UpdateScrollBars();
  void CaretFromPosition();
  void MoveCaret(EditPosition to, bool extend);
  void SelectAll();
  void SelectWord();
  void Copy() const;
  void FireChange();
  void ShowContextMenu();
  void TypeCharacter(wchar_t c);
  int CaretOffset() const { return FBuffer.ColumnToOffset(FCaret.line, FCaret.column); }
  int AnchorOffset() const { return FBuffer.ColumnToOffset(FAnchor.line, FAnchor.column); }

  EditTextBuffer FBuffer;
  GpFont* FFont = nullptr;
  bool FOwnFont = false;
  ARGB FTextColour = 0xE6000000;
  ARGB FBackground = 0xA0FFFFFF;
  ARGB FSelectionColour = 0x50000000;
  int FMode = imFree;
  Text FMask = L"*";
  int FScrollBarFlags = 0;
  int FScrollX = 0, FScrollY = 0;
  EditPosition FAnchor, FCaret;
  ElementRect FCaretRect;
  bool FCaretVisible = false;
  bool FFocused = false;
  bool FDragging = false;
  bool FWordSelected = false;
  HIMC FSavedContext = nullptr;
  // Printable characters of the last composition result: the system types
  // them once more as plain characters, and those are dropped.
  Text FImeEcho;
  StringFormatWrapper FFormat;
  std::unique_ptr<ScrollBar> FHorizontalBar, FVerticalBar;
};
