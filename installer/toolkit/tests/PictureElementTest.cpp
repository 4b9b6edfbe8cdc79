/*
 * Checks what a picture element draws and when it asks for timers, using small embedded images
 * whose pixels are known. Each test creates an element on the skinned window and reads single
 * pixels from its Canvas. TimerRecorder gives back the intervals requested for an element, and it
 * has to exist before the picture is created or the first request would be missed. Animation is
 * stepped by sending WM_TIMER by hand, while the cross-fade runs on real time through Pump.
 */
#include "PictureElement.h"

#include <gtest/gtest.h>

#include "ToolkitDrawing.h"
#include "ToolkitFixture.h"

using PictureElementTest = SkinnedWindowTest;

// The image data is defined elsewhere. The sizes are separate symbols because an array declared
// without a bound has no sizeof here.
extern const unsigned char kSquarePngBytes[], kFramesGifBytes[], kZeroDelaysGifBytes[];
extern const size_t kSquarePngSize, kFramesGifSize, kZeroDelaysGifSize;

namespace {
ByteSet Square() { return ByteSet(kSquarePngBytes, kSquarePngBytes + kSquarePngSize); }
// Three frames, red, green and blue, for 10, 50 and 20 hundredths.
ByteSet Frames() { return ByteSet(kFramesGifBytes, kFramesGifBytes + kFramesGifSize); }
ByteSet ZeroDelays() { return ByteSet(kZeroDelaysGifBytes, kZeroDelaysGifBytes + kZeroDelaysGifSize); }

constexpr ARGB kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kFill = 0xFF202020;

// Options for a picture that plays. With fixZeroDelays, a frame delay of zero is replaced by a
// usable one instead of being passed on as it is.
PictureOptions Animated(bool fixZeroDelays = false) {
  PictureOptions o;
  o.animate = true;
  o.fixZeroDelays = fixZeroDelays;
  return o;
}
}  // namespace

TEST_F(PictureElementTest, EachFrameStaysForItsOwnDelay) {
  Skinned(Options(0));
  TimerRecorder timers;
  PictureElement picture;
  ASSERT_NE(picture.CreatePicture(window, 10, 10, 20, 20, Frames(), Animated()), nullptr);
  EXPECT_EQ(picture.FrameCount(), 3);
  EXPECT_EQ(picture.FrameDelays(), (std::vector<int>{10, 50, 20}));

  // Created showing frame 1; each tick shows the next one, round and round.
  const ARGB shown[] = {kRed, kGreen, kBlue, kRed, kGreen};
  // Delays are stored in hundredths of a second and timers take milliseconds, so 10, 50 and 20
  // become 100, 500 and 200. The fourth entry is the first frame again.
  const UINT held[] = {100, 500, 200, 100, 500};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(GetPixel(picture.Canvas(), 10, 10), shown[i]) << "tick " << i;
    EXPECT_EQ(TimerRecorder::For(&picture).back(), held[i]) << "tick " << i;
    // The tick is sent directly with the element's address as its id. Nothing pumps the queue
    // here, so real timer ticks cannot advance the frame in between.
    SendMessageW(window, WM_TIMER, reinterpret_cast<WPARAM>(&picture), 0);
  }

  // Switched off, it goes back to frame 1 and its timer ends at the next tick.
  picture.SetAnimate(false);
  // Five ticks from red end on blue, so finding red here shows a real return to the first frame.
  EXPECT_EQ(GetPixel(picture.Canvas(), 10, 10), kRed);
  // Forgets the earlier intervals, so that an empty list below means the tick after switching off
  // set no new timer.
  TimerRecorder::Clear();
  SendMessageW(window, WM_TIMER, reinterpret_cast<WPARAM>(&picture), 0);
  EXPECT_EQ(GetPixel(picture.Canvas(), 10, 10), kRed);
  EXPECT_TRUE(TimerRecorder::For(&picture).empty());
}

TEST_F(PictureElementTest, ZeroDelaysRunAtTheMinimumUnlessFixed) {
  Skinned(Options(0));
  TimerRecorder timers;
  PictureElement raw, fixed;
  raw.CreatePicture(window, 10, 10, 20, 20, ZeroDelays(), Animated(false));
  fixed.CreatePicture(window, 40, 10, 20, 20, ZeroDelays(), Animated(true));
  // Exactly one request each. The raw delay of 0 goes to the timer unchanged, and the system
  // raises it to its own minimum; the fixed one asks for 100 milliseconds.
  EXPECT_EQ(TimerRecorder::For(&raw), (std::vector<UINT>{0}));
  EXPECT_EQ(TimerRecorder::For(&fixed), (std::vector<UINT>{100}));
}

TEST_F(PictureElementTest, AStillPictureNeverSetsATimer) {
  Skinned(Options(0));
  TimerRecorder timers;
  PictureElement picture;
  picture.CreatePicture(window, 10, 10, 20, 20, Square(), Animated());
  EXPECT_EQ(picture.FrameCount(), 1);
  // Even an explicit request to animate starts nothing, because a single frame has no next one to
  // show.
  picture.SetAnimate(true);
  EXPECT_TRUE(TimerRecorder::For(&picture).empty());
  EXPECT_EQ(GetPixel(picture.Canvas(), 10, 10), kRed);
}

TEST_F(PictureElementTest, EachDrawModePutsThePictureInItsPlace) {
  Skinned(Options(0));
  // A 4 x 4 red square on a 20 x 20 canvas filled dark: which pixels are red.
  struct Case {
    int mode;
    // Pixels that must show the picture, and pixels that must show the background. They sit on
    // both sides of each edge: centred, the square starts at (20 - 4) / 2 = 8 and covers 8 to 11,
    // so 7 and 12 are the first pixels outside it.
    std::vector<std::pair<int, int>> red, fill;
  } cases[] = {
      {dmNatural, {{0, 0}, {3, 3}}, {{4, 4}, {10, 10}}},
      {dmStretch, {{4, 4}, {10, 10}, {14, 14}}, {}},
      {dmCentre, {{8, 8}, {11, 11}}, {{7, 7}, {12, 12}, {0, 0}}},
      {dmNineGrid, {{0, 0}, {3, 3}}, {{4, 4}, {10, 10}}},  // without margins: as dmNatural
      {7, {}, {{0, 0}, {10, 10}}},                         // no such mode: the fill only
  };
  for (const Case& c : cases) {
    PictureElement picture;
    PictureOptions o;
    o.drawMode = c.mode;
    o.fill = kFill;
    ASSERT_NE(picture.CreatePicture(window, 10, 10, 20, 20, Square(), o), nullptr);
    for (auto [x, y] : c.red) EXPECT_EQ(GetPixel(picture.Canvas(), x, y), kRed) << c.mode << " " << x << "," << y;
    for (auto [x, y] : c.fill) EXPECT_EQ(GetPixel(picture.Canvas(), x, y), kFill) << c.mode << " " << x << "," << y;
  }
}

TEST_F(PictureElementTest, BytesThatDoNotDecodeDrawOnlyTheFill) {
  Skinned(Options(0));
  PictureElement picture;
  PictureOptions o;
  o.fill = kFill;
  // Begins with a GIF signature but has no usable body, so the format looks right and the decoding
  // still fails.
  const ByteSet junk = {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF};
  ASSERT_NE(picture.CreatePicture(window, 10, 10, 20, 20, junk, o), nullptr);
  EXPECT_EQ(picture.Image(), nullptr);
  EXPECT_EQ(picture.FrameCount(), 0);
  for (int at : {0, 10, 19}) EXPECT_EQ(GetPixel(picture.Canvas(), at, at), kFill);
  // The bytes are kept as given even though no image came of them.
  EXPECT_EQ(picture.Picture(), junk);
}

TEST_F(PictureElementTest, AChangeWithAnEffectCrossFadesOnce) {
  Skinned(Options(0));
  PictureElement picture;
  picture.CreatePicture(window, 10, 10, 20, 20, Square());
  // The second argument asks for the effect. The fade is only set up here; its steps need the
  // message loop.
  picture.SetPicture(Frames(), 1);
  EXPECT_EQ(picture.TransitionFrames(), 5);
  EXPECT_EQ(picture.TransitionInterval(), 60);
  // The fade takes about 5 x 60 = 300 milliseconds. The limit of 200 rounds leaves ample room and
  // still ends the loop if the fade never finishes.
  for (int i = 0; i < 200 && picture.TransitionFrames() != 0; ++i) Pump(5);
  EXPECT_EQ(picture.TransitionFrames(), 0);  // later repaints do not fade
  EXPECT_EQ(GetPixel(picture.Canvas(), 10, 10), kRed);
  picture.SetPicture(Square());
  EXPECT_EQ(picture.TransitionFrames(), 0);
}

TEST_F(PictureElementTest, AnIconKeepsItsAlpha) {
  Skinned(Options(0));
  BITMAPINFO info{};
  // The negative height makes the bitmap top-down, so px[0] is the top left pixel and the first 32
  // pixels are rows 0 to 3.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 8, -8, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* px = static_cast<uint32_t*>(bits);
  for (int i = 0; i < 64; ++i) px[i] = i < 32 ? 0xFF0000FF : 0x00000000;  // blue top half, clear bottom half
  HBITMAP mask = CreateBitmap(8, 8, 1, 1, nullptr);
  ICONINFO ii{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&ii);
  // CreateIconIndirect copies both bitmaps, so they can be deleted while the icon is still in use.
  DeleteObject(colour);
  DeleteObject(mask);

  PictureElement picture;
  PictureOptions o;
  o.drawMode = dmNatural;
  ASSERT_NE(picture.CreateIconPicture(window, 10, 10, 8, 8, icon, o), nullptr);
  EXPECT_EQ(GetPixel(picture.Canvas(), 2, 1), kBlue);
  // Row 6 is in the clear half. Only the alpha byte is compared, since the colour of a fully
  // transparent pixel does not matter.
  EXPECT_EQ(GetPixel(picture.Canvas(), 2, 6) >> 24, 0u);
  DestroyIcon(icon);
}
