#pragma once
// Unit NameEdit: the small modal dialog that edits a name and, when asked, a
// colour and an icon, with the recently used names as presets. Its choosers are
// quick popup menus whose items draw themselves: a grid of colour swatches, the
// icon table and the presets. The recent colours and presets live as long as the
// program (NameEditRules).
#include <climits>

#include "BaseVectorForm.h"
#include "NameEditRules.h"
#include "QuickBtn.h"
#include "QuickLabel.h"
#include "QuickPopup.h"
#include "QuickMemo.h"

// The name field is the library's one-line edit field.
using TNameField = TQuickEdit;

class TNameEditForm : public TQVBaseVectorForm {
public:
  explicit TNameEditForm(TComponent* AOwner);

  TQuickBtn* ColorBtn = nullptr;
  TQuickLabel* SearchLabel = nullptr;
  TSysBtn* IconBtn = nullptr;
  TSysBtn* OkBtn = nullptr;
  TNameField* NameEdit = nullptr;
  TQuickPopupMenu* ColMenu = nullptr;
  TQuickPopupMenu* IconMenu = nullptr;
  TQuickPopupMenu* PresetsMenu = nullptr;

  // The colour button's colour and the edit's accent (the form's own colour is TControl::SetColor).
  void SetColor(TColor C);
  void SetIcon(int32_t Id);
  void MoreColors();
  TColor ChosenColor() const { return ColorBtn->GetColor(); }
  int32_t ChosenIcon() const { return int32_t(IconBtn->GetTag()); }

  void FormCreate(TObject* Sender);
  void FormActivate(TObject* Sender);
  void NameEditKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void ColorBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ColorBtnBeforePopup(TObject* Sender, TPoint& P);
  void IconBtnBeforePopup(TObject* Sender, TPoint& P);
  void ColMenuPopup(TObject* Sender);
  void ColMenuOpenWindow(TObject* Sender, TQuickPopupMenuWindow* Window);
  void ColMenuSelectItem(TObject* Sender, TMenuItem* Item);
  void IconMenuPopup(TObject* Sender);
  void IconMenuOpenWindow(TObject* Sender, TQuickPopupMenuWindow* Window);
  void IconMenuSelectItem(TObject* Sender, TMenuItem* Item);
  void PresetsMenuOpenWindow(TObject* Sender, TQuickPopupMenuWindow* Window);
  void PresetClick(TObject* Sender);

  // The menus' contents, as ShowNameEditor fills them.
  void BuildColorMenu();
  void FillIconMenu();
  void FillPresetsMenu();
  // The tag of a random swatch of the grid.
  TColor RandomGridColor();

  void Dispatch(TMessage& Message) override;

  uint8_t GetEditorOptions() const { return FEditorOptions; }
  void SetEditorOptions(uint8_t Value) { FEditorOptions = Value; }
  int32_t GetSavedValue() const { return FSavedValue; }

private:
  void AddColorItem(TColor Colour, bool NewColumn, const String& Hint);
  void ColorItemClick(TObject* Sender);

  int32_t FSavedValue = 0;
  uint8_t FEditorOptions = 0;
};

// Option bits of ShowNameEditor.
enum : uint8_t {
  neShowSearch = 1u << 0,  // the search glyph left of the name
  neIconPicker = 1u << 1,  // only the icon menu, at the cursor; the dialog is never shown
  neShowPresets = 1u << 2, // the presets button
};

// X = -1 places the dialog at the cursor; FontHeight 0 gives 19. Colour and icon
// INT_MAX hide their buttons. True when the user confirmed.
bool ShowNameEditor(int X, int Y, const String& Caption, String& Name, int FontHeight, uint8_t Options);
bool ShowNameEditor(int X, int Y, const String& Caption, String& Name, TColor& Color, int FontHeight,
                    uint8_t Options);
bool ShowNameEditor(int X, int Y, const String& Caption, String& Name, TColor& Color, int32_t& Icon,
                    int FontHeight, uint8_t Options);

// The unit's end (a step of the control library's stop): the shared icon font
// freed, the recent colours and presets forgotten.
void NameEditStop();
