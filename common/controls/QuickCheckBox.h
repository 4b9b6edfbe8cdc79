// The check box unit: a check box on the quick button (its box is the button's
// picture, its caption right of it), a check box that draws its own box as a
// vector LED or a flat box, and the caption-bar button that acts on its form.
#pragma once
#include "QuickBtn.h"

class TQuickCheckBox : public TCustomQuickBtn {
public:
  explicit TQuickCheckBox(TComponent* AOwner);
  bool GetChecked() const { return GetDown(); }
  void SetChecked(bool Value) { SetDown(Value); }
  // Copies the state into the selector value and refreshes the caption.
  void SetDown(bool Value) override;
  TOnVectorDigiGetText OnGetText;
};

enum TVectorCheckBoxCheckStyle { VCS_RoundLed, VCS_RoundLed2, VCS_Flat, VCS_FlatRound };

// The check cell: CheckSize, or from the font's line height raised to a quarter of
// the height and kept within the height.
int32_t CheckCellSize(int32_t CheckSize, int32_t LineHeight, int32_t Height);

class TVectorCheckBox : public TQuickCheckBox {
public:
  explicit TVectorCheckBox(TComponent* AOwner);
  int32_t GetCheckSize() const { return FCheckSize; }
  void SetCheckSize(int32_t Value);
  TVectorCheckBoxCheckStyle GetCheckStyle() const { return FCheckStyle; }
  void SetCheckStyle(TVectorCheckBoxCheckStyle Value);
  TColor GetCheckOffColor() const { return FCheckOffColor; }
  void SetCheckOffColor(TColor Value);
  TColor GetCheckOnColor() const { return FCheckOnColor; }
  void SetCheckOnColor(TColor Value);
  TColor GetCheckGlossColor() const { return FCheckGlossColor; }
  void SetCheckGlossColor(TColor Value);
  // The body colour at an effect position (0..12288).
  TColorRef BodyColor(int32_t Position) const;

  void CalcCheckSize();
  void DrawPicture(const TRect& R) override;
  void Paint() override;
  void Loaded() override;
  void ChangeScale(int M, int D) override;

protected:
  void ApplyCheckCell();

  int32_t FCheckSize = 0;
  TVectorCheckBoxCheckStyle FCheckStyle = VCS_RoundLed;
  TColor FCheckOffColor = 4933697, FCheckOnColor = 2642152, FCheckGlossColor = 14745599;
};

enum TSysCommand { scNone, scSystemMenu, scMinimize, scMaximize, scCaptionize, scHelp, scClose, scModalOk };

class TSysBtn : public TQuickBtn {
public:
  explicit TSysBtn(TComponent* AOwner);
  ~TSysBtn() override;
  TSysCommand GetSysCommand() const { return FSysCommand; }
  void SetSysCommand(TSysCommand Value);
  // Performs the command on the owner form.
  void ExecuteSysCommand();
  void Click() override;
  void DblClick() override;

protected:
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  TCustomForm* OwnerForm() const;

  TSysCommand FSysCommand = scSystemMenu;
  // Set while a command runs: the destructor marks it, so that a command that
  // frees the button's form does not touch the button afterwards.
  bool* FGone = nullptr;
};
