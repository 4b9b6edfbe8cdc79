#include "ButtonElement.h"

#include <gtest/gtest.h>

#include "ToolkitDrawing.h"
#include "ToolkitFixture.h"

using ButtonElementTest = SkinnedWindowTest;

TEST_F(ButtonElementTest, StatesFollowTheMouseAndTheFocus) {
  Skinned(Options(0, 0x8A5A2E));
  PlainButtonElement button;
  ASSERT_NE(button.Create(window, 10, 10, 100, 30, L"确认"), nullptr);
  EXPECT_EQ(button.Id(), kPlainButtonId);
  int clicks = 0;
  button.RegisterEvent(emClick, [&](Element*, Element*, UINT, WPARAM, LPARAM) { ++clicks; });
  TimerRecorder timers;

  SendMessageW(window, WM_MOUSEMOVE, 0, At(20, 20));
  EXPECT_EQ(button.State(), bsHot);
  EXPECT_EQ(button.TransitionFrames(), 4);  // hover cross-fades
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(20, 20));
  EXPECT_EQ(button.State(), bsPressed);
  EXPECT_EQ(skin.FocusElement(), &button);
  SendMessageW(window, WM_LBUTTONUP, 0, At(20, 20));
  EXPECT_EQ(button.State(), bsHot);
  EXPECT_EQ(clicks, 1);
  SendMessageW(window, WM_MOUSEMOVE, 0, At(300, 300));
  EXPECT_EQ(button.State(), bsNormal);

  // The plain button shows the focus by its look, and no timer runs for it.
  skin.SetFocusElement(nullptr);
  skin.SetFocusElement(&button);
  EXPECT_EQ(button.State(), bsFocused);
  EXPECT_FALSE(button.Focused());
  skin.SetFocusElement(nullptr);
  EXPECT_EQ(button.State(), bsNormal);
  EXPECT_TRUE(TimerRecorder::For(&button).empty());

  // A cross-fade ends with the transition frames back at 0.
  for (int i = 0; i < 100 && button.TransitionFrames() != 0; ++i) Pump(10);
  EXPECT_EQ(button.TransitionFrames(), 0);
}

TEST_F(ButtonElementTest, TheAnimatedButtonMarchesItsHighlightWhileFocused) {
  Skinned(Options(0, 0x8A5A2E));
  ButtonElement button;
  ASSERT_NE(button.Create(window, 10, 10, 80, 30, L"浏览目录"), nullptr);
  EXPECT_EQ(button.Id(), kAnimatedButtonId);
  TimerRecorder timers;

  skin.SetFocusElement(&button);
  EXPECT_TRUE(button.Focused());
  EXPECT_EQ(button.State(), bsNormal);  // the march, not the focused look, shows the focus
  EXPECT_EQ(TimerRecorder::For(&button), (std::vector<UINT>{100}));

  // Each tick is one step along the face, in whole 6-pixel steps.
  const ElementRect face = button.InnerRect();
  MarchPoint expected;
  for (int i = 0; i < 30; ++i) {
    SendMessageW(window, WM_TIMER, reinterpret_cast<WPARAM>(&button), 0);
    expected = MarchStep(expected, face.width, face.height);
    EXPECT_EQ(button.March().state, expected.state);
    EXPECT_FLOAT_EQ(button.March().x, expected.x);
    EXPECT_FLOAT_EQ(button.March().y, expected.y);
  }

  // A look change pauses the march while it cross-fades.
  SendMessageW(window, WM_MOUSEMOVE, 0, At(20, 20));
  EXPECT_EQ(button.TransitionFrames(), 4);
  for (int i = 0; i < 100 && button.TransitionFrames() != 0; ++i) Pump(10);
  EXPECT_EQ(button.TransitionFrames(), 0);
  EXPECT_EQ(TimerRecorder::For(&button).size(), 2u);  // started again once the fade ended

  skin.SetFocusElement(nullptr);
  EXPECT_FALSE(button.Focused());
  const MarchPoint stopped = button.March();
  SendMessageW(window, WM_TIMER, reinterpret_cast<WPARAM>(&button), 0);  // a late tick
  EXPECT_FLOAT_EQ(button.March().x, stopped.x);
}

TEST_F(ButtonElementTest, AMnemonicClicksTheButtonThatCarriesIt) {
  Skinned(Options(0));
  PlainButtonElement start, browse;
  start.Create(window, 10, 10, 100, 30, L"开始(&S)");
  browse.Create(window, 10, 50, 100, 30, L"浏览目录");
  int startClicks = 0, browseClicks = 0;
  start.RegisterEvent(emClick, [&](Element*, Element*, UINT, WPARAM, LPARAM) { ++startClicks; });
  browse.RegisterEvent(emClick, [&](Element*, Element*, UINT, WPARAM, LPARAM) { ++browseClicks; });
  EXPECT_EQ(ButtonElement::MnemonicOf(L"开始(&S)"), L'S');
  EXPECT_EQ(ButtonElement::MnemonicOf(L"A&"), 0);
  EXPECT_EQ(ButtonElement::MnemonicOf(L"浏览目录"), 0);

  SendMessageW(window, WM_SYSCHAR, 's', 0);
  EXPECT_EQ(startClicks, 1);
  for (wchar_t c = L'A'; c <= L'Z'; ++c) SendMessageW(window, WM_SYSCHAR, c, 0);
  EXPECT_EQ(browseClicks, 0);  // a caption without "&" registers nothing
  EXPECT_EQ(startClicks, 2);

  browse.SetCaption(L"浏览(&B)");
  SendMessageW(window, WM_SYSCHAR, 'b', 0);
  EXPECT_EQ(browseClicks, 1);
}

TEST_F(ButtonElementTest, EachStateHasItsFace) {
  Skinned(Options(0, 0x8A5A2E));
  PlainButtonElement button;
  ButtonOptions options;
  options.transitionInterval = 0;  // drawn at once
  button.Create(window, 10, 10, 60, 30, L"", options);
  // A pixel of the face's middle, where only the fill and gradient show.
  auto face = [&](int state) {
    button.Paint(state);
    return GetPixel(button.Canvas(), 30, 20);
  };
  const ARGB normal = face(bsNormal), hot = face(bsHot), pressed = face(bsPressed);
  EXPECT_NE(normal, hot);
  EXPECT_NE(hot, pressed);
  EXPECT_NE(normal, 0u);
  button.SetDisabled(true);
  EXPECT_LT(face(bsNormal) >> 24, normal >> 24);  // the disabled scheme is fainter
}
