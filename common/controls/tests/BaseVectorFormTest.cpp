// The base vector form as its builder makes it.
#include <gtest/gtest.h>

#include <memory>

#include "BaseVectorForm.h"
#include "DIBBlits.h"
#include "DIBmp.h"
#include "Forms.h"
#include "QuickControls.h"

TEST(BaseVectorForm, CaptionAndItsFiveButtons) {
  TQVBaseVectorForm F(nullptr);
  EXPECT_EQ(F.GetClientWidth(), 322);
  EXPECT_EQ(F.GetClientHeight(), 253);
  EXPECT_EQ(F.GetColor(), 3880753);
  EXPECT_FALSE(F.GetComponentState() & csLoading);
  ASSERT_NE(F.NewCaption, nullptr);
  EXPECT_EQ(F.GetCaption(), static_cast<INewCaptionLink*>(F.NewCaption));
  EXPECT_EQ(F.NewCaption->GetStyle(), CS_Sober);
  EXPECT_EQ(F.NewCaption->GetHeight(), 26);
  EXPECT_EQ(F.NewCaption->GetQuickFont()->GetName(), "P_LargeTitleBar");
  struct Want {
    TSysBtn* B;
    const wchar_t* Name;
    TAlign Align;
    bool Visible;
    TColor Colour;
    TSysCommand Command;
    const wchar_t* Hint;
  } Rows[] = {
      {F.MaxBtn, L"MaxBtn", alRight, false, 16692280, scMaximize, L"|缩放 / 还原"},
      {F.MinBtn, L"MinBtn", alRight, false, 16692280, scMinimize, L"|缩放"},
      {F.MenuBtn, L"MenuBtn", alLeft, false, 3643135, scNone, L"|选项"},
      {F.CaptionizeBtn, L"CaptionizeBtn", alRight, false, 16692280, scCaptionize, L"|Captionize"},
      {F.CloseBtn, L"CloseBtn", alRight, true, 3643135, scClose, L"|^^Escape^Close"},
  };
  for (const Want& W : Rows) {
    ASSERT_NE(W.B, nullptr) << W.Name;
    EXPECT_EQ(W.B->GetName(), W.Name);
    EXPECT_EQ(W.B->GetParent(), F.NewCaption);
    EXPECT_EQ(W.B->GetOwner(), &F);
    EXPECT_EQ(W.B->GetAlign(), W.Align) << W.Name;
    EXPECT_EQ(W.B->GetVisible(), W.Visible) << W.Name;
    EXPECT_EQ(W.B->GetColor(), W.Colour) << W.Name;
    EXPECT_EQ(W.B->GetSysCommand(), W.Command) << W.Name;
    EXPECT_EQ(W.B->GetHint(), W.Hint) << W.Name;
    EXPECT_EQ(W.B->GetWidth(), 21);
    EXPECT_EQ(W.B->GetStyle(), FS_SoberOutlineTransparent);
    EXPECT_FALSE(W.B->StayDown());
  }
  EXPECT_EQ(F.CloseBtn->GetAccelKey(), 27);
  EXPECT_EQ(F.CloseBtn->GetCaption(), L"m");
  EXPECT_TRUE(F.MenuBtn->HasOption(tbDownArrow));
  EXPECT_EQ(F.MenuBtn->GetPopupButton(), mbLeft);
}

// Tagged controls of custom alignment go into the caption band, 100 on the left,
// the others on the right; untagged ones keep their place.
TEST(BaseVectorForm, CustomAlignmentByTag) {
  TQVBaseVectorForm F(nullptr);
  auto Add = [&](int Tag) {
    auto* C = new TControl(&F);
    C->SetParent(&F);
    C->SetBounds(50, 100, 30, 20);
    C->SetTag(Tag);
    C->SetAlign(alCustom);
    return C;
  };
  TControl* Left = Add(100);
  TControl* Right = Add(110);
  TControl* Other = Add(5);
  F.Realign();
  const int Band = 26 - DefaultDispMetrics->CaptionOffset;
  EXPECT_EQ(Left->GetLeft(), 0);
  EXPECT_EQ(Left->GetTop(), Band);
  EXPECT_EQ(Right->GetLeft(), 322 - 30);
  EXPECT_EQ(Right->GetTop(), Band);
  EXPECT_EQ(Other->GetLeft(), 50);
  EXPECT_EQ(Other->GetTop(), 100);
  EXPECT_TRUE(F.FormAlignInsertBefore(&F, Left, Right));
  EXPECT_FALSE(F.FormAlignInsertBefore(&F, Right, Left));
}

// The caption's buttons over the form's picture, with the bar active and inactive
// (drawn at half strength): nothing under a button may be left unpainted, as a
// pooled surface would show whatever it held before.
TEST(BaseVectorForm, NothingUnpaintedUnderTheCaptionButtons) {
  TQVBaseVectorForm F(nullptr);
  F.MenuBtn->SetVisible(true);
  // Written after the builder made it transparent, as callers do.
  F.MenuBtn->SetOptions(F.MenuBtn->GetOptions() | BtnOption(tbNoLostFocus));
  EXPECT_TRUE(F.MenuBtn->GetTransparent());
  // An opaque button in the bar as well.
  auto* Solid = new TQuickBtn(&F);
  Solid->SetParent(F.NewCaption);
  Solid->SetStyle(FS_GolFlat2);
  Solid->SetBounds(120, 2, 20, 20);
  F.SetBounds(100, 100, 322, 253);
  F.Show();
  Application.ProcessMessages();
  for (float Level : {1.0f, 0.0f, 1.0f, 0.0f}) {
    SCOPED_TRACE(Level);
    F.NewCaption->SetFocusLevelF(Level);
    TDIB D(F.GetWidth(), F.GetHeight(), 32, false);
    FillSurfaceRect(D, D.GetBounds(), 0xFFFF00FFu, 256);
    QuickControls::PaintWindowTree(&F, D.GetDC(), &D);
    const TPoint Origin = F.ClientToScreen(TPoint{0, 0});
    for (TControl* B : {static_cast<TControl*>(F.MenuBtn), static_cast<TControl*>(Solid)}) {
      const TPoint P = B->ClientToScreen(TPoint{0, 0});
      int Unpainted = 0;
      for (int Y = 0; Y < B->GetHeight(); ++Y)
        for (int X = 0; X < B->GetWidth(); ++X) {
          const uint32_t C = D.GetPixel(P.X - Origin.X + X, P.Y - Origin.Y + Y);
          Unpainted += ((C >> 16) & 0xFF) > 0x70 && ((C >> 8) & 0xFF) < 0x40 && (C & 0xFF) > 0x70;
        }
      EXPECT_EQ(Unpainted, 0) << (B == Solid ? "opaque button" : "menu button");
    }
  }
}
