#pragma once
// Standard controls of our class library: the label (windowless, drawn by its
// parent) and, over the system's classes, the push button, the single-line edit
// and the check box. Windows builds only.
#include "Controls.h"  // TAlignment comes with Classes.h

class TLabel : public TGraphicControl {
public:
  explicit TLabel(TComponent* AOwner);
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  void Dispatch(TMessage& Message) override;

protected:
  void Paint() override;

private:
  TAlignment FAlignment = taLeftJustify;
};

class TButton : public TWinControl {
public:
  explicit TButton(TComponent* AOwner);
  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
};

// OnClick runs when the user toggles the box, not when Checked is set by code.
class TCheckBox : public TWinControl {
public:
  explicit TCheckBox(TComponent* AOwner);
  bool GetChecked() const;
  void SetChecked(bool Value);
  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;

private:
  mutable bool FChecked = false;
};

class TEdit : public TWinControl {
public:
  explicit TEdit(TComponent* AOwner);
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  void Clear() { SetText(String()); }
  void Dispatch(TMessage& Message) override;
  TNotifyEvent OnChange;

protected:
  void CreateParams(TCreateParams& Params) override;

private:
  bool FReadOnly = false;
};
