// The layered window: its styles and answers, the bounds and bitmap, the cursor
// follow, and the release through its own queue.
#include <gtest/gtest.h>

#include "Controls.h"
#include "LayeredControls.h"

namespace {

// Counts its frames and its end.
class TProbe : public TLightweightLayeredControl {
public:
  using TLightweightLayeredControl::TLightweightLayeredControl;
  ~TProbe() override {
    if (Freed) *Freed = true;
  }
  void PaintFrame() override { ++Frames; }
  bool* Freed = nullptr;
  int Frames = 0;
};

void Pump(HWND W) {
  MSG M;
  while (PeekMessageW(&M, W, 0, 0, PM_REMOVE)) DispatchMessageW(&M);
}

}  // namespace

TEST(Layered, WindowStylesAndAnswers) {
  auto* L = new TProbe(nullptr);
  L->SetBounds(TRect{40, 50, 72, 70}, false);
  L->Start();
  const HWND W = L->GetHandle();
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(GetWindowLongW(W, GWL_EXSTYLE) & 0x080800AC, 0x080800AC);
  EXPECT_EQ(DWORD(GetWindowLongW(W, GWL_STYLE)) & WS_POPUP, DWORD(WS_POPUP));
  EXPECT_EQ(SendMessageW(W, WM_NCHITTEST, 0, MAKELPARAM(45, 55)), LRESULT(-1));
  EXPECT_EQ(SendMessageW(W, WM_MOUSEACTIVATE, 0, 0), LRESULT(3));
  EXPECT_EQ(SendMessageW(W, WM_ERASEBKGND, 0, 0), LRESULT(1));
  EXPECT_TRUE(L->GetVisible());
  EXPECT_TRUE(IsWindowVisible(W));
  EXPECT_GE(L->Frames, 1);  // shown with its first frame
  ASSERT_NE(L->GetBitmap(), nullptr);
  EXPECT_EQ(L->GetBitmap()->GetWidth(), 32);
  EXPECT_EQ(L->GetBitmap()->GetHeight(), 20);
  EXPECT_EQ(GetForegroundWindow() == W, false);

  // A second control uses the same class.
  auto* Other = new TProbe(nullptr);
  Other->Start();
  wchar_t A[64], B[64];
  GetClassNameW(W, A, 64);
  GetClassNameW(Other->GetHandle(), B, 64);
  EXPECT_STREQ(A, B);
  EXPECT_EQ(GetClassLongPtrW(W, GCW_ATOM), GetClassLongPtrW(Other->GetHandle(), GCW_ATOM));
  delete Other;
  delete L;
}

TEST(Layered, BoundsAndCursor) {
  TProbe L(nullptr);
  struct Case {
    TRect In;
    int W, H;
  } Cases[] = {{{10, 10, 10, 10}, 1, 1}, {{10, 10, 5, 2}, 1, 1}, {{0, 0, 7, 3}, 7, 3}};
  for (const Case& C : Cases) {
    L.SetBounds(C.In, false);
    EXPECT_EQ(L.GetBitmap()->GetWidth(), C.W);
    EXPECT_EQ(L.GetBitmap()->GetHeight(), C.H);
    EXPECT_EQ(L.GetBoundsRect().Right - L.GetBoundsRect().Left, C.W);
  }
  POINT P;
  ASSERT_TRUE(GetCursorPos(&P));
  L.SetBounds(TRect{0, 0, 10, 10}, false);
  L.MoveToCursor(TPoint{5, 6});
  EXPECT_EQ(L.GetBoundsRect().Left, P.x + 5);
  EXPECT_EQ(L.GetBoundsRect().Top, P.y + 6);
  EXPECT_EQ(L.GetBoundsRect().Right - L.GetBoundsRect().Left, 10);
  // At opacity 0 it stays where it is.
  L.SetAlpha(0);
  L.MoveToCursor(TPoint{50, 60});
  EXPECT_EQ(L.GetBoundsRect().Left, P.x + 5);
}

TEST(Layered, ReleaseFreesFromTheQueueAndOnlyWhenAsked) {
  bool Freed = false;
  auto* L = new TProbe(nullptr);
  L->Freed = &Freed;
  L->Start();
  const HWND W = L->GetHandle();
  // Somebody else's release message frees nothing.
  SendMessageW(W, CM_RELEASE, 0, 0);
  EXPECT_FALSE(Freed);
  L->Release();
  EXPECT_FALSE(Freed) << "freed when the message arrives";
  L->Release();  // a second one does nothing more
  Pump(W);
  EXPECT_TRUE(Freed);
  EXPECT_FALSE(IsWindow(W));

  // Without a window: at once.
  bool Gone = false;
  auto* N = new TProbe(nullptr);
  N->Freed = &Gone;
  N->Release();
  EXPECT_TRUE(Gone);
}
