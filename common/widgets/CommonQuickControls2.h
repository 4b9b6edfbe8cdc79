#pragma once
// Unit CommonQuickControls2: the combo box, a quick button that shows the chosen
// line of its list and opens the one shared combo popup with a line per item. The
// wheel and the X buttons step through the values with wrap-around, the middle
// button (or Alt+click) returns to the default, and with tbCanEdit the right
// button renames the current line in the name editor.
#include <cstdint>
#include <functional>

#include "CommonQuickControls2Rules.h"
#include "QuickBtn.h"
#include "QuickPopup.h"

enum TCIFlag { CIDisabled, CIHidden, CIBreak, CIChecked, CICheckable };
using TCIFlags = uint8_t;
constexpr TCIFlags CIFlag(TCIFlag F) { return TCIFlags(1u << F); }

using TOnAcceptEdit = std::function<void(TObject* Sender, String& Text)>;
using TOnGetItemFlags = std::function<void(TObject* Sender, int ItemIndex, TCIFlags& Flags)>;

// A string list that tells its owner of every change.
class TNotifyingStrings : public TStringList {
public:
  std::function<void()> OnChange;
  void Put(int Index, const String& S) override;
  void InsertObject(int Index, const String& S, TObject* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
  int Add(const String& S) override;
  int AddObject(const String& S, TObject* AObject) override;

private:
  void Changed() {
    if (OnChange) OnChange();
  }
};

class TQuickCombo : public TCustomQuickBtn {
public:
  explicit TQuickCombo(TComponent* AOwner);
  ~TQuickCombo() override;

  TStrings* GetItems() { return FItems; }
  void SetItems(const TStrings* Value) { FItems->Assign(Value); }
  TStrings* GetHints() { return FHints; }
  void SetHints(const TStrings* Value) { FHints->Assign(Value); }
  const String& GetPathSeparator() const { return FPathSeparator; }
  void SetPathSeparator(const String& Value) { FPathSeparator = Value; }

  // The line of the current value; setting it selects that line's value silently.
  int GetItemIndex() const;
  void SetItemIndex(int Line);
  // The number of lines that are not separators.
  int ItemCount() const;

  // Limits V, refreshes the caption (and the glyph), stores it; Notify fires OnChange.
  void SetValueEx(int32_t V, bool Notify) override;
  void SetDown(bool Value) override { TCustomQuickBtn::SetDown(Value); }
  // Builds one item per line below ParentItem; value lines are clicked by OnClick.
  virtual void FillMenu(TMenuItem* ParentItem, TNotifyEvent OnClick);
  void Loaded() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void Dispatch(TMessage& Message) override;

  TOnAcceptEdit OnAcceptEdit;
  TOnGetItemFlags OnGetItemFlags;
  TOnVectorDigiGetText OnGetText;
  TOnOpenWindow OnOpenWindow;
  TNotifyEvent OnPaint;

  // The item being built while OnGetItemFlags runs.
  static TMenuItem* BuildingItem;

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Paint() override;
  void ItemsChanged();
  void OnPopupItem(TQuickMenuItem* Item);
  void ItemClick(TObject* Sender);
  // Opens the name editor on the current line and writes the accepted text back.
  void EditCurrentLine();

  TNotifyingStrings* FItems;
  TStringList* FHints;
  String FPathSeparator;
};

// The one popup menu of every combo box; nil before the first list opens.
TQuickPopupMenu* SharedComboPopup();
// Frees the shared popup (the control library's stop).
void QuickComboStop();
