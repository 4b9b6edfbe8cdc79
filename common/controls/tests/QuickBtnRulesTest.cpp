// The quick button's press state machine, effect engine, picture strip and
// caption format.
#include "QuickBtnRules.h"

#include <gtest/gtest.h>

#include <string>

#include "BaseUtils.h"

namespace {

// Runs a script of left-button events on a fresh button: 'D' press inside, '+'
// and '-' moves inside and outside, 'U' release. Answers the clicks.
int RunPresses(TBtnPress& P, const TBtnPressContext& C, const std::string& Script) {
  int Clicks = 0;
  for (char E : Script) {
    uint32_t A = 0;
    if (E == 'D') A = BtnPressDown(P, C);
    if (E == '+' || E == '-') BtnPressMove(P, C.Options, E == '+');
    if (E == 'U') A = BtnReleaseClick(P, C, true) | BtnReleaseEnd(P, C, true);
    if (A & baClick) ++Clicks;
  }
  return Clicks;
}

TEST(QuickBtnPress, StateMachine) {
  const struct {
    const char* Name;
    TTransBtnOptions Options;
    bool StayDown;
    const char* Script;
    bool Down;
    int Clicks;
  } Cases[] = {
      {"push: down while pressed", 0, false, "D", true, 0},
      {"push: click on release", 0, false, "DU", false, 1},
      {"toggle", 0, true, "DU", true, 1},
      {"toggle twice", 0, true, "DUDU", false, 2},
      {"dragged out of a push button", 0, false, "D-", false, 0},
      {"released outside: no click", 0, false, "D-U", false, 0},
      {"back inside", 0, false, "D-+U", false, 1},
      {"toggle dragged out shows the old state", 0, true, "DUD-", true, 1},
      {"tbNoLostFocus keeps Down outside", BtnOption(tbNoLostFocus), false, "D-", true, 0},
      {"tbNoRelease: a down button stays down", BtnOption(tbNoRelease), true, "DUDU", true, 1},
      {"tbDirectClick toggle clicks on the press", BtnOption(tbDirectClick), true, "D", true, 1},
      {"and ignores the release", BtnOption(tbDirectClick), true, "DU", true, 1},
      {"tbDirectClick push", BtnOption(tbDirectClick), false, "DU", false, 1},
      {"tbOnOver: the release keeps Down", BtnOption(tbOnOver), false, "DU", true, 1},
  };
  for (const auto& C : Cases) {
    TBtnPress P;
    TBtnPressContext Ctx{C.Options, C.StayDown, false, false};
    EXPECT_EQ(RunPresses(P, Ctx, C.Script), C.Clicks) << C.Name;
    EXPECT_EQ(P.Down, C.Down) << C.Name;
  }
}

TEST(QuickBtnPress, SideEffects) {
  TBtnPress P;
  TBtnPressContext C{BtnOption(tbFocusParent), false, false, false};
  EXPECT_EQ(BtnPressDown(P, C), baFocusParent);
  EXPECT_EQ(BtnReleaseClick(P, C, true), baClick);
  EXPECT_EQ(BtnReleaseEnd(P, C, true), baReleaseCapture);

  // A touch release of a push button with a hover effect fires a one-shot first,
  // and the touch leaves the hover state.
  C = {0, false, true, true};
  BtnPressDown(P, C);
  EXPECT_EQ(BtnReleaseClick(P, C, true), baOneShot | baClick);
  EXPECT_EQ(BtnReleaseEnd(P, C, true), baReleaseCapture);
  EXPECT_FALSE(P.Hot);

  // The refused press of a radio-like button lets the capture go.
  P = TBtnPress{NoPress, true, true};
  C = {BtnOption(tbNoRelease), true, false, false};
  EXPECT_EQ(BtnPressDown(P, C), baReleaseCapture);

  // Another button's release without a press changes nothing.
  P = TBtnPress{NoPress, true, false};
  EXPECT_EQ(BtnReleaseClick(P, {}, false), 0u);
  EXPECT_EQ(BtnReleaseEnd(P, {}, false), 0u);
  EXPECT_TRUE(P.Down);
}

int FramesToSettle(TBtnEffect& E, const TEffectFrame& F) {
  int Frames = 0;
  while (!EffectStep(E, F))
    if (++Frames > 100000) return -1;
  return Frames + 1;
}

TEST(QuickBtnEffect, PressAndReleaseTimes) {
  TBtnEffect E;
  ASSERT_EQ(StartEffect(E, true, false, true), esAnimate);
  const TEffectFrame Ms{1, 85, 64, false, 1.0};
  EXPECT_EQ(FramesToSettle(E, Ms), 145) << "12288 / 85 ms";
  EXPECT_EQ(E.Position, FXFull);
  ASSERT_EQ(StartEffect(E, false, false, true), esAnimate);
  EXPECT_EQ(FramesToSettle(E, Ms), 192) << "12288 / 64 ms";
  EXPECT_EQ(E.Position, 0);

  StartEffect(E, true, false, true);
  EXPECT_EQ(FramesToSettle(E, {1, 12288, 64, false, 1.0}), 1) << "the fastest attack takes one millisecond";
  // A long frame is one step, not many.
  StartEffect(E, false, false, true);
  EXPECT_EQ(FramesToSettle(E, {250, 85, 64, false, 1.0}), 1);
}

TEST(QuickBtnEffect, JumpsBlinksAndOneShots) {
  TBtnEffect E;
  EXPECT_EQ(StartEffect(E, true, false, false), esJumped) << "no animations: at the end at once";
  EXPECT_EQ(E.Position, FXFull);
  EXPECT_EQ(StartEffect(E, true, true, false), esJumped);
  EXPECT_EQ(E.Position, 0) << "a one-shot that cannot run is over";
  EXPECT_FALSE(E.OneShot);

  E = TBtnEffect{};
  ASSERT_EQ(StartEffect(E, true, true, true), esAnimate);
  EXPECT_EQ(StartEffect(E, false, false, true), esIgnored) << "the one-shot runs out first";
  EXPECT_TRUE(E.On);
  const TEffectFrame Fast{1, 12288, 12288, false, 1.0};
  EXPECT_FALSE(EffectStep(E, Fast));
  EXPECT_FALSE(E.On) << "turned at the top";
  EXPECT_FALSE(E.OneShot);
  EXPECT_TRUE(EffectStep(E, Fast));
  EXPECT_EQ(E.Position, 0);

  const TEffectFrame Blink{1, 12288, 12288, true, 1.0};
  E = TBtnEffect{0, true, false, 0};
  for (int I = 0; I < 6; ++I) {
    EXPECT_FALSE(EffectStep(E, Blink));
    EXPECT_EQ(E.On, I % 2 == 1) << "blinking goes on and off";
  }

  // The fade keeps the step alive until it is gone.
  E = TBtnEffect{0, false, false, 1.0f};
  EXPECT_EQ(FramesToSettle(E, {1, 85, 64, false, 0.5}), 12);
  EXPECT_EQ(E.Fade, 0.0f);
}

TEST(QuickBtnPicture, StripOffsets) {
  const struct {
    TTransBtnOptions Options;
    TGlyphOffsets Offsets;
  } Cases[] = {
      {0, {0, 0, 0}},
      {BtnOption(tbHasDownGlyph), {1, 0, 0}},
      {BtnOption(tbHasDownGlyph) | BtnOption(tbHasDisabledGlyph) | BtnOption(tbHasOnOverGlyph), {1, 2, 3}},
      {BtnOption(tbHasDownGlyph) | BtnOption(tbHasOnOverGlyph), {1, 0, 2}},
      {BtnOption(tbHasDisabledGlyph), {0, 1, 0}},
      {BtnOption(tbHasOnOverGlyph), {1, 0, 1}},  // the hover image serves as down
      {BtnOption(tbHasDisabledGlyph) | BtnOption(tbHasOnOverGlyph), {2, 1, 2}},
  };
  for (const auto& C : Cases) {
    const TGlyphOffsets O = GlyphOffsetsOf(C.Options);
    EXPECT_EQ(O.Down, C.Offsets.Down) << C.Options;
    EXPECT_EQ(O.Disabled, C.Offsets.Disabled) << C.Options;
    EXPECT_EQ(O.Hover, C.Offsets.Hover) << C.Options;
  }
  const TGlyphOffsets All{1, 2, 3};
  EXPECT_EQ(GlyphIndexFor(4, All, true, false, false), 4);
  EXPECT_EQ(GlyphIndexFor(4, All, true, true, true), 5);
  EXPECT_EQ(GlyphIndexFor(4, All, true, false, true), 7);
  EXPECT_EQ(GlyphIndexFor(4, All, false, false, false), 6);
  EXPECT_EQ(GlyphIndexFor(4, TGlyphOffsets{}, false, true, true), 4) << "no images for the states";
}

TEST(QuickBtnPicture, CellSizeFollowsThePixelsPerInch) {
  const struct {
    int32_t W, H, ControlPPI, PicturePPI, CellW, CellH;
  } Cases[] = {
      {32, 24, 96, 96, 32, 24}, {32, 24, 144, 96, 48, 36}, {64, 48, 96, 192, 32, 24},
      {33, 25, 96, 192, 16, 12},  // integer division
      {32, 24, 96, 0, 32, 24},    // a picture without a PPI counts as 96
      {32, 24, 96, -5, 32, 24},
  };
  for (const auto& C : Cases) {
    const TCellSize S = CellSizeOf(C.W, C.H, C.ControlPPI, C.PicturePPI);
    EXPECT_EQ(S.Width, C.CellW) << C.PicturePPI;
    EXPECT_EQ(S.Height, C.CellH) << C.PicturePPI;
  }
}

TEST(QuickBtnCaption, TextFormatWord) {
  const struct {
    TTransBtnOptions Options;
    TCaptionHAlign H;
    TCaptionVAlign V;
    uint32_t Format;
  } Cases[] = {
      {0, chCentre, cvCentre, 0x100000 | 0x40 | 2 | 0x18},
      {0, chLeft, cvTop, 0x100040},
      {0, chRight, cvBottom, 0x100040 | 1 | 16},
      {BtnOption(tbTextMidEllipsis) | BtnOption(tbTextFillWidth), chLeft, cvTop, 0x100000 | 0x100 | 0x2000},
      {BtnOption(tbTextCenterUpper), chLeft, cvCentre, 0x100040 | 0x20},
      {BtnOption(tbTextCenterUpper) | BtnOption(tbTextCenterGlyph), chLeft, cvCentre, 0x100040 | 0x28},
      {BtnOption(tbTextCenterGlyph), chLeft, cvBottom, 0x100040 | 16},
  };
  for (const auto& C : Cases) EXPECT_EQ(CaptionTextFormat(C.Options, C.H, C.V), C.Format) << C.Options;
}

TEST(QuickBtnLayout, PictureAndCaptionByTextAlign) {
  const TRect Rc = Rect(0, 0, 100, 40);  // a 16 x 10 picture, spacing 2
  const struct {
    TTextAlign Align;
    TRect Picture, Caption;
    TCaptionHAlign H;
    TCaptionVAlign V;
  } Cases[] = {
      {ttaCenter, {42, 15, 58, 25}, {2, 2, 98, 38}, chCentre, cvCentre},
      {ttaTop, {42, 28, 58, 38}, {2, 2, 98, 26}, chCentre, cvTop},  // the caption ends above the picture
      {ttaTopLeft, {42, 28, 58, 38}, {2, 2, 98, 26}, chLeft, cvTop},
      {ttaBottom, {42, 2, 58, 12}, {2, 2, 98, 38}, chCentre, cvBottom},
      {ttaLeft, {82, 15, 98, 25}, {2, 2, 98, 38}, chLeft, cvCentre},
      {ttaRight, {2, 15, 18, 25}, {2, 2, 98, 38}, chRight, cvCentre},
      {ttaBitmapLeft, {82, 15, 98, 25}, {2, 2, 80, 38}, chRight, cvCentre},
      {ttaBitmapRight, {2, 15, 18, 25}, {20, 2, 98, 38}, chLeft, cvCentre},
      {ttaBitmapTop, {42, 15, 58, 25}, {2, 2, 98, 38}, chCentre, cvCentre},
  };
  for (const auto& C : Cases) {
    const TBtnLayout L = LayoutButton(Rc, 16, 10, 2, C.Align);
    EXPECT_EQ(L.Picture.Left, C.Picture.Left) << int(C.Align);
    EXPECT_EQ(L.Picture.Top, C.Picture.Top) << int(C.Align);
    EXPECT_EQ(L.Picture.Right, C.Picture.Right) << int(C.Align);
    EXPECT_EQ(L.Picture.Bottom, C.Picture.Bottom) << int(C.Align);
    EXPECT_EQ(L.Caption.Left, C.Caption.Left) << int(C.Align);
    EXPECT_EQ(L.Caption.Top, C.Caption.Top) << int(C.Align);
    EXPECT_EQ(L.Caption.Right, C.Caption.Right) << int(C.Align);
    EXPECT_EQ(L.Caption.Bottom, C.Caption.Bottom) << int(C.Align);
    EXPECT_EQ(L.H, C.H) << int(C.Align);
    EXPECT_EQ(L.V, C.V) << int(C.Align);
  }
  // No picture: an empty rectangle at the centre, the caption as before.
  const TBtnLayout Empty = LayoutButton(Rc, 0, 0, 2, ttaCenter);
  EXPECT_EQ(Empty.Picture.Width(), 0);
  EXPECT_EQ(Empty.Caption.Right, 98);
}

TEST(QuickBtnCaption, HighlightBlendSaturatesEachChannel) {
  // 352 / 256 overshoots towards the first colour: each channel stops at its end
  // and none carries into its neighbour.
  EXPECT_EQ(BlendColors(0x00FFFFFFu, 0x00808080u, 352), 0x00FFFFFFu);
  EXPECT_EQ(BlendColors(0x00000000u, 0x00808080u, 352), 0x00000000u);
  EXPECT_EQ(BlendColors(0x0000FF00u, 0xFF10F010u, 352) & 0xFF000000u, 0xFF000000u) << "the top byte is the second's";
  EXPECT_EQ(BlendColors(0x0000FF00u, 0x00208020u, 352), 0x0000FF00u);
}

// A menu dropping from an edge squares the corners on that side, except the
// shapes that have no square form; the other alignments leave them.
TEST(QuickBtnPopup, CornersOnThePopupSideGoSquare) {
  const TCornerSet Round{{BC_Rounded_Light, BC_Rounded_Full, BC_Bulge_H, BC_Rounded_Medium}};
  struct {
    TPopupAlign Align;
    TCornerSet Expected;
  } const Cases[] = {
      {Popup_Right, {{BC_Rounded_Light, BC_Square, BC_Bulge_H, BC_Rounded_Medium}}},
      {Popup_Bottom, {{BC_Rounded_Light, BC_Rounded_Full, BC_Bulge_H, BC_Square}}},
      {Popup_Top, {{BC_Square, BC_Square, BC_Bulge_H, BC_Rounded_Medium}}},
      {Popup_Left, Round},
      {Popup_Normal, Round},
  };
  for (const auto& C : Cases) EXPECT_EQ(PopupSideCorners(Round, C.Align).Value(), C.Expected.Value()) << C.Align;
  const TCornerSet Arrow{{BC_Arrow_Out_H, BC_Arrow_Out_H, BC_Arrow_Out_H, BC_Arrow_Out_H}};
  EXPECT_EQ(PopupSideCorners(Arrow, Popup_Top).Value(), Arrow.Value());
}

}  // namespace
