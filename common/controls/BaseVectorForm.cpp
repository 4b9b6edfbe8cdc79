#include "BaseVectorForm.h"

namespace {

constexpr TColor FormColour = 3880753;    // RGB 49, 55, 59
constexpr TColor TextColour = 13881289;
constexpr TColor InactiveText = 9670537;

struct TButtonRow {
  const char* Name;
  TAlign Align;
  bool Visible;
  const wchar_t* Caption;
  TColor Colour;
  TSysCommand Command;
  const wchar_t* Hint;
};

// The caption's buttons in their order of alignment.
const TButtonRow Rows[] = {
    {"MaxBtn", alRight, false, L"o", 16692280, scMaximize, L"|缩放 / 还原"},
    {"MinBtn", alRight, false, L"n", 16692280, scMinimize, L"|缩放"},
    {"MenuBtn", alLeft, false, L"", 3643135, scNone, L"|选项"},
    {"CaptionizeBtn", alRight, false, L"q", 16692280, scCaptionize, L"|Captionize"},
    {"CloseBtn", alRight, true, L"m", 3643135, scClose, L"|^^Escape^Close"},
};

}  // namespace

TQVBaseVectorForm::TQVBaseVectorForm(TComponent* AOwner) : TVectorForm(AOwner) {
  BeginLoading();
  SetBorderIcons(0);
  SetBorderStyle(bsNone);
  SetClientWidth(322);
  SetClientHeight(253);
  SetColor(FormColour);
  SetPosition(poDesigned);
  SetScaled(false);
  GetGlassFrame().Enabled = true;
  GetGlassFrame().SheetOfGlass = true;
  GetTouch()->SetParentTabletOptions(false);
  GetTouch()->SetTabletOptions(toFlickFallbackKeys);
  OnAlignPosition = [this](TWinControl* S, TControl* C, int& L, int& T, int& W, int& H, TRect& R, TAlignInfo I) {
    FormAlignPosition(S, C, L, T, W, H, R, I);
  };
  OnAlignInsertBefore = [this](TWinControl* S, TControl* C1, TControl* C2) { return FormAlignInsertBefore(S, C1, C2); };

  NewCaption = new TNewCaption(this);
  NewCaption->SetName(L"NewCaption");
  NewCaption->SetParent(this);
  NewCaption->SetAlign(alTop);
  NewCaption->SetHeight(26);
  NewCaption->GetMargins()->SetBounds(0, 0, 0, 0);
  NewCaption->SetAlignWithMargins(true);
  NewCaption->SetStyle(CS_Sober);
  NewCaption->SetTextLeft(4);
  NewCaption->SetTextRightGap(18);
  NewCaption->GetPadding()->SetBounds(1, 1, 1, 2);
  NewCaption->SetActiveColor(FormColour);
  NewCaption->SetInactiveColor(FormColour);
  NewCaption->SetTextActiveColor(TextColour);
  NewCaption->SetTextInactiveColor(InactiveText);
  NewCaption->GetFont()->SetName(L"Arial");
  NewCaption->GetFont()->SetStyle(fsBold);
  NewCaption->GetQuickFont()->SetName("P_LargeTitleBar");
  NewCaption->GetQuickFont()->SetColor(TextColour);
  NewCaption->GetTouch()->SetInteractiveGestures(igPan | igTwoFingerTap);
  NewCaption->GetTouch()->SetParentTabletOptions(false);
  NewCaption->GetTouch()->SetTabletOptions(toPressAndHold);

  TSysBtn** Slots[] = {&MaxBtn, &MinBtn, &MenuBtn, &CaptionizeBtn, &CloseBtn};
  for (int I = 0; I < 5; ++I) {
    const TButtonRow& R = Rows[I];
    auto* B = new TSysBtn(this);
    *Slots[I] = B;
    B->SetName(String(R.Name, R.Name + std::char_traits<char>::length(R.Name)));
    B->SetParent(NewCaption);
    B->SetBounds(0, 0, 21, 21);
    B->SetAlign(R.Align);
    B->SetVisible(R.Visible);
    B->SetCaption(R.Caption);
    B->SetColor(R.Colour);
    B->SetSysCommand(R.Command);
    B->SetHint(R.Hint);
    B->SetCursor(crHandPoint);
    B->SetStyle(FS_SoberOutlineTransparent);
    // The caption shows through where the outline style draws nothing.
    B->SetTransparent(true);
    B->SetFXType(FX_Blend);
    B->SetFXWhen(FX_OnOver);
    B->SetAllCorners(BC_Bean);
    B->SetNumGlyphs(2);
    B->SetHotMargins(true);
    B->GetQuickFont()->SetName("P_KXGlyphs");
    B->GetQuickFont()->SetColor(TextColour);
  }
  MenuBtn->SetOptions(MenuBtn->GetOptions() | BtnOption(tbDirectClick) | BtnOption(tbDownArrow));
  MenuBtn->SetPopupAlign(Popup_Bottom);
  MenuBtn->SetPopupButton(mbLeft);
  MenuBtn->SetSpacing(5);
  MenuBtn->GetQuickFont()->SetName("P_LargeTitleBar");
  CloseBtn->SetAccelKey(27);
  EndLoading();
}

void TQVBaseVectorForm::FormAlignPosition(TWinControl*, TControl* Control, int& NewLeft, int& NewTop, int& NewWidth,
                                          int&, TRect& AlignRect, TAlignInfo) {
  const intptr_t Tag = Control->GetTag();
  if (Tag < 100 || Tag > 130) return;
  NewTop = AlignRect.Top - Metrics()->CaptionOffset;
  NewLeft = Tag == 100 ? AlignRect.Left : AlignRect.Right - NewWidth;
}

bool TQVBaseVectorForm::FormAlignInsertBefore(TWinControl*, TControl* C1, TControl* C2) {
  return C1->GetTag() < C2->GetTag();
}
