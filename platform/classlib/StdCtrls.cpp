#include "StdCtrls.h"

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle |= csReplicatable;
  FWidth = 65;
  FHeight = 17;
}

void TLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TLabel::Dispatch(TMessage& M) {
  if (M.Msg == CM_TEXTCHANGED || M.Msg == CM_FONTCHANGED || M.Msg == CM_PARENTFONTCHANGED) {
    TGraphicControl::Dispatch(M);
    Invalidate();
    return;
  }
  TGraphicControl::Dispatch(M);
}

void TLabel::Paint() {
  HDC DC = FCanvas->GetHandle();
  RECT R{0, 0, FWidth, FHeight};
  if (!(FParentColor && FParent)) {
    HBRUSH B = CreateSolidBrush(ColorToRGB(FColor));
    FillRect(DC, &R, B);
    DeleteObject(B);
  }
  HGDIOBJ Old = SelectObject(DC, FFont->GetHandle());
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, ColorToRGB(FEnabled ? FFont->GetColor() : static_cast<TColor>(0x80000000u | COLOR_GRAYTEXT)));
  UINT Flags = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_TOP;
  if (FAlignment == taRightJustify) Flags |= DT_RIGHT;
  else if (FAlignment == taCenter) Flags |= DT_CENTER;
  DrawTextW(DC, FText.c_str(), int(FText.size()), &R, Flags);
  SelectObject(DC, Old);
}

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
  FWidth = 75;
  FHeight = 25;
  FTabStop = true;
  FControlStyle &= ~uint32_t(csClickEvents);  // the system's click comes as BN_CLICKED
}

void TButton::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  CreateSubClass(P, L"BUTTON");
  P.Style |= BS_PUSHBUTTON;
}

void TButton::Dispatch(TMessage& M) {
  if (M.Msg == CN_COMMAND && HIWORD(M.WParam) == BN_CLICKED) {
    Click();
    M.Result = 0;
    return;
  }
  TWinControl::Dispatch(M);
}

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
  FWidth = 97;
  FHeight = 17;
  FTabStop = true;
  FControlStyle &= ~uint32_t(csClickEvents);
}

void TCheckBox::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  CreateSubClass(P, L"BUTTON");
  P.Style |= BS_AUTOCHECKBOX;
}

void TCheckBox::CreateWnd() {
  TWinControl::CreateWnd();
  SendMessageW(FHandle, BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool TCheckBox::GetChecked() const {
  if (FHandle) FChecked = SendMessageW(FHandle, BM_GETCHECK, 0, 0) == BST_CHECKED;
  return FChecked;
}

void TCheckBox::SetChecked(bool Value) {
  FChecked = Value;
  if (FHandle) SendMessageW(FHandle, BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::Dispatch(TMessage& M) {
  if (M.Msg == CN_COMMAND && HIWORD(M.WParam) == BN_CLICKED) {
    GetChecked();
    Click();
    M.Result = 0;
    return;
  }
  TWinControl::Dispatch(M);
}

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {
  FWidth = 121;
  FHeight = 21;
  FTabStop = true;
}

void TEdit::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  CreateSubClass(P, L"EDIT");
  P.Style |= ES_AUTOHSCROLL | (FReadOnly ? ES_READONLY : 0);
  P.ExStyle |= WS_EX_CLIENTEDGE;
}

void TEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (FHandle) SendMessageW(FHandle, EM_SETREADONLY, Value, 0);
}

void TEdit::Dispatch(TMessage& M) {
  if (M.Msg == CN_COMMAND && HIWORD(M.WParam) == EN_CHANGE) {
    if (OnChange) OnChange(this);
    M.Result = 0;
    return;
  }
  TWinControl::Dispatch(M);
}
