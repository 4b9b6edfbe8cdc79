// The touch engine on a scripted feed: order within one message, unchanged
// fingers, the first contact of a control, sub-pixel positions, controls freed
// while a finger is on them, nested touch messages and the closing of every handle.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "ControlsTestSupport.h"
#include "ControlsTesting.h"
#include "TouchInput.h"

namespace {

struct TSeen {
  uint32_t ID, Flags;
  float X, Y;
  int Run;  // how many contacts the run held
  int Depth;
};

// A touch-aware windowless control that notes every contact handed to it.
class TTouchProbe : public TQuickGraphicControl {
public:
  explicit TTouchProbe(TComponent* Owner) : TQuickGraphicControl(Owner) { FControlStyle |= csTouchAware; }
  std::vector<TSeen> Seen;
  std::function<void()> OnHook;  // runs once, at the first hand-over
  static inline int Depth = 0;  // hand-overs in progress, of every probe
  void TouchHook() override {
    const int Now = ++Depth;
    TTouchEngine& E = TouchEngine();
    for (int I = 0; I < E.GetRunCount(); ++I) {
      const TTouchContact* C = E.GetTouchContact(I);
      Seen.push_back({C->ID, C->Flags, C->X, C->Y, E.GetRunCount(), Now});
    }
    EXPECT_EQ(E.GetTouchContact(E.GetRunCount()), nullptr);
    // Last: the hook may free this control.
    if (auto Hook = std::move(OnHook)) {
      OnHook = nullptr;
      Hook();
    }
    --Depth;
  }
};

class Touch : public ::testing::Test {
protected:
  // At 100, 100 on the screen, above the other windows: the engine finds the
  // control under a finger by the screen point.
  THostForm H{200, 150, 100, 100};
  TTouchFeed Feed;
  TTouchProbe* Probe;
  Touch() {
    SetWindowPos(H.Form->GetHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Probe = new TTouchProbe(H.Form);
    Probe->SetBounds(10, 10, 50, 50);
    Probe->SetParent(H.Root);
  }
  ~Touch() override { EXPECT_EQ(Feed.Closed(), Feed.Opened()) << "every handle is closed"; }
  // A finger at the probe's client point (X, Y).
  TOUCHINPUT At(uint32_t ID, uint32_t Flags, int X, int Y) {
    const TPoint P = Probe->ClientToScreen({X, Y});
    return TTouchFeed::Input(ID, Flags, P.X * 100, P.Y * 100);
  }
  void Send(const std::vector<TOUCHINPUT>& In) { Feed.Send(H.Root, In); }
};

constexpr uint32_t Down = TOUCHEVENTF_DOWN | TOUCHEVENTF_INRANGE | TOUCHEVENTF_PRIMARY;
constexpr uint32_t Move = TOUCHEVENTF_MOVE | TOUCHEVENTF_INRANGE | TOUCHEVENTF_PRIMARY;
constexpr uint32_t Up = TOUCHEVENTF_UP;

}  // namespace

TEST_F(Touch, ADownAndAMoveInOneMessageArriveInOrder) {
  Send({At(7, Down, 20, 20), At(7, Move, 23, 21)});
  ASSERT_EQ(Probe->Seen.size(), 2u);
  EXPECT_TRUE(Probe->Seen[0].Flags & TOUCHEVENTF_DOWN);
  EXPECT_EQ(Probe->Seen[0].X, 20.0f);
  EXPECT_FALSE(Probe->Seen[1].Flags & TOUCHEVENTF_DOWN);
  EXPECT_TRUE(Probe->Seen[1].Flags & TOUCHEVENTF_MOVE);
  EXPECT_EQ(Probe->Seen[1].X, 23.0f);
  EXPECT_EQ(Probe->Seen[1].Y, 21.0f);
  EXPECT_EQ(TouchEngine().GetContactCount(), 1);
  Send({At(7, Up, 23, 21)});
  EXPECT_TRUE(Probe->Seen.back().Flags & TOUCHEVENTF_UP);
  EXPECT_EQ(TouchEngine().GetContactCount(), 0);
}

TEST_F(Touch, AnUnchangedFingerHandsNothingOver) {
  Send({At(3, Down, 20, 20)});
  ASSERT_EQ(Probe->Seen.size(), 1u);
  Send({At(3, Move, 20, 20)});
  EXPECT_EQ(Probe->Seen.size(), 1u);
  Send({At(3, Move, 21, 20)});
  EXPECT_EQ(Probe->Seen.size(), 2u);
  Send({At(3, Up, 21, 20)});
}

TEST_F(Touch, OnlyTheFirstOfTwoFingersIsPrimary) {
  Send({At(1, Down, 10, 10), At(2, Down, 30, 30)});
  ASSERT_EQ(Probe->Seen.size(), 2u);
  EXPECT_EQ(Probe->Seen[0].Run, 2) << "one hand-over for both";
  EXPECT_TRUE(Probe->Seen[0].Flags & tcfFirstOfControl);
  EXPECT_FALSE(Probe->Seen[1].Flags & tcfFirstOfControl);
  Send({At(1, Move, 12, 10), At(2, Move, 32, 30)});
  ASSERT_EQ(Probe->Seen.size(), 4u);
  EXPECT_TRUE(Probe->Seen[2].Flags & tcfFirstOfControl) << "the mark stays with the contact";
  EXPECT_FALSE(Probe->Seen[3].Flags & tcfFirstOfControl);
  Send({At(1, Up, 12, 10), At(2, Up, 32, 30)});
  EXPECT_EQ(TouchEngine().GetContactCount(), 0);
}

TEST_F(Touch, PositionsKeepTheSubPixelFraction) {
  // Hundredths of a screen pixel: 12345 is pixel 123 and a fraction of 0.45 (here
  // at the probe's client point 13, 13).
  const TPoint P = Probe->ClientToScreen({13, 13});
  const auto In = [&](uint32_t Flags) { return TTouchFeed::Input(5, Flags, P.X * 100 + 45, P.Y * 100 + 45); };
  Feed.Send(H.Root, {In(Down)});
  ASSERT_EQ(Probe->Seen.size(), 1u);
  EXPECT_NEAR(Probe->Seen[0].X, 13.45f, 1e-4);
  EXPECT_NEAR(Probe->Seen[0].Y, 13.45f, 1e-4);
  Feed.Send(H.Root, {In(Up)});
}

TEST_F(Touch, AFreedControlLeavesNoReference) {
  Send({At(4, Down, 20, 20)});
  ASSERT_EQ(TouchEngine().GetContactCount(), 1);
  const TPoint Screen = Probe->ClientToScreen({25, 20});
  delete Probe;
  Probe = nullptr;
  Feed.Send(H.Root, {TTouchFeed::Input(4, Move, Screen.X * 100, Screen.Y * 100)});
  EXPECT_EQ(TouchEngine().GetContactCount(), 0);
}

TEST_F(Touch, AHookMayFreeItsControl) {
  auto* Other = new TTouchProbe(H.Form);
  Other->SetBounds(100, 10, 50, 50);
  Other->SetParent(H.Root);
  Probe->OnHook = [&] {
    delete Probe;
    Probe = nullptr;
  };
  const TPoint O = Other->ClientToScreen({10, 10});
  Send({At(1, Down, 20, 20), TTouchFeed::Input(2, Down, O.X * 100, O.Y * 100)});
  ASSERT_EQ(Other->Seen.size(), 1u) << "the next control still gets its contact";
  EXPECT_EQ(TouchEngine().GetContactCount(), 1);
  Feed.Send(H.Root, {TTouchFeed::Input(2, Up, O.X * 100, O.Y * 100)});
  EXPECT_EQ(TouchEngine().GetContactCount(), 0);
}

TEST_F(Touch, ATouchMessageInsideAHookWaitsForTheHandOverToEnd) {
  Probe->OnHook = [&] { Send({At(9, Move, 30, 30)}); };
  Send({At(9, Down, 20, 20)});
  ASSERT_EQ(Probe->Seen.size(), 2u);
  EXPECT_TRUE(Probe->Seen[0].Flags & TOUCHEVENTF_DOWN);
  EXPECT_EQ(Probe->Seen[1].X, 30.0f);
  EXPECT_EQ(Probe->Seen[1].Depth, 1) << "decoded after the hook returned, not inside it";
  Send({At(9, Up, 30, 30)});
}

TEST_F(Touch, AnUnreadableMessageIsClosedAndMakesNoContact) {
  Feed.Send(H.Root, {At(1, Down, 20, 20)}, 2);  // claims more inputs than it holds
  EXPECT_EQ(Probe->Seen.size(), 0u);
  EXPECT_EQ(TouchEngine().GetContactCount(), 0);
  const auto Saved = GetTouchInputInfoProc;
  GetTouchInputInfoProc = nullptr;  // a system without touch functions
  Send({At(1, Down, 20, 20)});
  GetTouchInputInfoProc = Saved;
  EXPECT_EQ(Probe->Seen.size(), 0u);
}

TEST_F(Touch, ContactDeltaAndStart) {
  TTouchContact C{};
  C.Flags = TOUCHEVENTF_DOWN;
  C.X = 10;
  C.Y = 20;
  C.Time = 500;
  ResetContactStart(&C);
  EXPECT_EQ(C.StartX, 10.0f);
  EXPECT_EQ(C.StartTime, 500u);
  EXPECT_EQ(C.LastTime, 500u);
  C.X = 16;
  C.Y = 17;
  float DX = 0, DY = 0;
  EXPECT_TRUE(GetContactDelta(&C, DX, DY));
  EXPECT_EQ(DX, 6.0f);
  EXPECT_EQ(DY, -3.0f);
  C.Flags = TOUCHEVENTF_INRANGE;
  EXPECT_FALSE(GetContactDelta(&C, DX, DY));
  EXPECT_FALSE(IsContactDown(&C));
  C.Flags = TOUCHEVENTF_UP | tcfFirstOfControl;
  EXPECT_TRUE(IsContactUp(&C));
  EXPECT_TRUE(IsPrimaryContact(&C));
}
