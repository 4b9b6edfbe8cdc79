/*
 * Checks how a skin reaches the screen: the copy made on paint, the blur request, the window
 * region and the show effect. The system calls are observed by two means, an import hook that
 * records BitBlt and a replaceable DesktopComposition that records blur requests. Both write to
 * static storage, so the tests clear it before the step they measure. The region and the effect
 * are checked on real windows.
 */
#include "SkinPresentation.h"

#include <gtest/gtest.h>

#include "SkinWindow.h"
#include "ToolkitFixture.h"

using PresentationTest = SkinnedWindowTest;

namespace {
struct Blit {
  HDC target;
  int x, y, width, height;
  HDC source;
  int sx, sy;
  DWORD rop;
};
std::vector<Blit> gBlits;
// The replacement function has a fixed signature with no room for context, so it finds the real
// BitBlt through this pointer. It must be set before anything paints through the hook.
ImportHook* gBlitHook = nullptr;
using BitBltFn = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, DWORD);
BOOL WINAPI RecordingBitBlt(HDC d, int x, int y, int w, int h, HDC s, int sx, int sy, DWORD rop) {
  gBlits.push_back({d, x, y, w, h, s, sx, sy, rop});
  return gBlitHook->Original<BitBltFn>()(d, x, y, w, h, s, sx, sy, rop);
}

// A system that composes, for the blur: what it is asked, as regions.
struct FakeComposition {
  static inline int os = 6;
  static inline bool composing = true;
  static inline std::vector<std::pair<DWM_BLURBEHIND, HRGN>> calls;
  static DesktopComposition Make() {
    // The three callbacks capture nothing and read the static members, so a test can change the
    // pretended system between cases without installing it again.
    return {[] { return os; }, [] { return composing; },
            [](HWND, const DWM_BLURBEHIND& block) {
              // The caller deletes its region after the call: keep a copy.
              HRGN copy = CreateRectRgn(0, 0, 0, 0);
              CombineRgn(copy, block.hRgnBlur, nullptr, RGN_COPY);
              // The stored structure still holds the caller's region handle, which may already be
              // deleted. Only the copy beside it may be examined.
              calls.emplace_back(block, copy);
            }};
  }
  static void Reset() {
    // The copies belong to this list and are freed here; clearing alone would leak them.
    for (auto& c : calls) DeleteObject(c.second);
    calls.clear();
  }
};

// True only if the region matches pixel for pixel. CreateRoundRectRgn takes the corner as the
// width and height of an ellipse, here the same number for both.
bool SameRegion(HRGN region, int l, int t, int r, int b, int corner) {
  HRGN expected = CreateRoundRectRgn(l, t, r, b, corner, corner);
  const bool same = EqualRgn(region, expected) != 0;

  DeleteObject(expected);
  return same;
}
}  // namespace

TEST_F(PresentationTest, PaintCopiesExactlyTheInvalidRectangle) {
  Skinned(Options(0));
  ShowWindow(window, SW_SHOWNOACTIVATE);
  // Lets the first full paint finish before the hook goes in, so that just the small repaint is
  // recorded.
  Pump();
  ImportHook hook("gdi32.dll", "BitBlt", reinterpret_cast<void*>(&RecordingBitBlt));
  ASSERT_TRUE(hook.Installed());
  gBlitHook = &hook;
  gBlits.clear();
  const RECT part{30, 40, 130, 90};
  InvalidateRect(window, &part, FALSE);
  // Sends WM_PAINT straight away instead of waiting for the queue, so the copy has been recorded
  // when this returns.
  UpdateWindow(window);
  gBlitHook = nullptr;
  ASSERT_EQ(gBlits.size(), 1u);
  const Blit& b = gBlits[0];
  EXPECT_EQ(b.source, skin.Composed().dc);
  EXPECT_NE(b.target, skin.Composed().dc);
  // The rectangle 30, 40, 130, 90 becomes a copy of 100 x 50 pixels, with the same origin in
  // source and target.
  EXPECT_EQ((std::vector<int>{b.x, b.y, b.width, b.height, b.sx, b.sy}), (std::vector<int>{30, 40, 100, 50, 30, 40}));
  EXPECT_EQ(b.rop, static_cast<DWORD>(SRCCOPY));
}

TEST_F(PresentationTest, TheBlurGoesBehindTheRoundedBodyOfALayeredWindowOnly) {
  // The previous system is kept and put back at the end, since the replacement is shared by the
  // whole process.
  const DesktopComposition system = SetDesktopComposition(FakeComposition::Make());
  struct Case {
    int os;
    bool composing;
    int alpha, parameter;
    // Each row after the first changes one condition and must lose the blur: no alpha, no
    // composition, a different system version, or another effect parameter.
    bool blurred;
  } cases[] = {
      {6, true, 200, 7, true},   {6, true, -1, 7, false}, {6, false, 200, 7, false},
      {10, true, 200, 7, false}, {6, true, 200, 1, false},
  };
  for (const Case& c : cases) {
    FakeComposition::os = c.os;
    FakeComposition::composing = c.composing;
    FakeComposition::Reset();
    SkinWindow s;
    HWND w = MakeWindow(300, 200);
    SkinOptions o = Options(0, 0x202020, c.alpha);
    o.blur = true;
    o.closeEffectParameter = c.parameter;
    ASSERT_TRUE(s.AttachSkin(w, o));
    // Attaching may already have asked for a blur. Dropping those calls leaves only what
    // PaintBackground does.
    FakeComposition::Reset();
    s.PaintBackground();
    ASSERT_EQ(FakeComposition::calls.size(), c.blurred ? 1u : 0u) << c.os << c.composing << c.alpha << c.parameter;
    if (c.blurred) {
      const DWM_BLURBEHIND& block = FakeComposition::calls[0].first;
      EXPECT_EQ(block.dwFlags, static_cast<DWORD>(DWM_BB_ENABLE | DWM_BB_BLURREGION));
      EXPECT_TRUE(block.fEnable);
      EXPECT_FALSE(block.fTransitionOnMaximized);
      EXPECT_TRUE(SameRegion(FakeComposition::calls[0].second, 6, 6, 300 - 5, 200 - 5, 6));
    }
    // The skin is detached while its window still exists, and only then is the window destroyed.
    s.DetachSkin();
    DestroyWindow(w);
  }
  FakeComposition::Reset();
  SetDesktopComposition(system);
  window = nullptr;
}

// A window's region as the system gives it back: its bounds, and corners cut.
// A round-rectangle region ends a pixel before the right and bottom it was made with.
static void ExpectRoundedBox(HWND window, int l, int t, int r, int b) {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn copies into a region that must already exist, hence the empty one made above.
  ASSERT_NE(GetWindowRgn(window, region), ERROR);
  RECT box{};
  GetRgnBox(region, &box);
  EXPECT_EQ((std::vector<LONG>{box.left, box.top, box.right, box.bottom}), (std::vector<LONG>{l, t, r, b}));
  // The outermost corner pixels are cut off, while a point 3 pixels in from the corner is already
  // inside. Right and bottom are exclusive, so the last pixel is at r - 1, b - 1.
  EXPECT_FALSE(PtInRegion(region, l, t));
  EXPECT_FALSE(PtInRegion(region, r - 1, b - 1));
  EXPECT_TRUE(PtInRegion(region, l + 3, t + 3));
  DeleteObject(region);
}

TEST_F(PresentationTest, TheRegionIsInsetAndOnePixelLessWhenZoomed) {
  HWND w = MakeWindow(400, 300);
  SetRoundWindowRegion(w, 400, 300, 3, 6);
  ExpectRoundedBox(w, 3, 3, 400 - 3, 300 - 3);  // made as (3, 3, width - 2, height - 2)
  ShowWindow(w, SW_SHOWMAXIMIZED);
  ASSERT_TRUE(IsZoomed(w));
  // The arguments are the same as before. Only the window's maximised state changes the inset,
  // from 3 to 2.
  SetRoundWindowRegion(w, 400, 300, 3, 6);
  ExpectRoundedBox(w, 2, 2, 400 - 2, 300 - 2);  // made as (2, 2, width - 1, height - 1)
}

TEST_F(PresentationTest, ACloseDuringTheShowEffectWaitsForItsEnd) {
  Skinned(Options(0));
  int showsInside = 0;
  bool runningInside = false;
  skin.OnMessage = [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m != WM_APP) return -1;
    runningInside = skin.EffectRunning();
    skin.ShowWithEffect(1);  // a second effect does not start inside the first
    ++showsInside;
    return 0;
  };
  PostMessageW(window, WM_APP, 0, 0);
  // Both messages wait in the queue before the effect starts, so the effect's own message handling
  // meets them. WM_APP runs inside it, but the close has to be held back.
  PostMessageW(window, WM_CLOSE, 0, 0);
  skin.ShowWithEffect(1, 100);
  EXPECT_EQ(showsInside, 1);
  EXPECT_TRUE(runningInside);
  EXPECT_FALSE(skin.EffectRunning());
  EXPECT_TRUE(IsWindowVisible(window));  // the close waited
  EXPECT_FALSE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED);  // back to a plain window
  Pump();
  EXPECT_FALSE(IsWindowVisible(window));  // and then ran
}
