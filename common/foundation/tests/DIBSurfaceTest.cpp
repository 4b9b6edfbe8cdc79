/*
 * Checks the drawing surface below its shapes: pixel writes by blend mode, origin and clip, blit
 * clipping, the calls forwarded to a vector renderer, and strip arithmetic. Tests draw on a small
 * in-memory surface and read it back in bitmap coordinates with At, while the calls under test
 * take coordinates relative to the movable origin. The renderer tests replace the real renderer
 * with a recording one and compare its list of calls, so order and arguments both count. The
 * renderer factory is global state, so the test that changes it has to put it back.
 */
#include <gtest/gtest.h>

#include "DIBSurface.h"
#include "support/RecordingRenderer.h"
#include "support/TestSurface.h"

TEST(DIBSurface, PixelRoutinesByModeAndFormat) {
  struct TCase {
    uint8_t Mode;
    int Bits;
    uint32_t Dest, Color;
    int Weight;  // -1: PutPixel
    uint32_t Want;
  };
  // Weighted results follow b + ((c − b) × w >> 8) per byte. Black to white at 128 gives 255 × 128
  // >> 8 = 127 (0x7F); white to black gives −32640 >> 8 = −128, so 255 − 128 is 127 again. Modes 1
  // and 2 saturate: 0xF0 + 0x20 stops at 0xFF, 0x10 − 0x40 at 0.
  const TCase Cases[] = {
      {0, 32, 0x11223344, 0xA0B0C0D0, -1, 0xA0B0C0D0},
      {1, 32, 0xA0A0A0A0, 0x80808080, -1, 0xFFFFFFFF},
      {2, 32, 0xA0A0A0A0, 0x80808080, -1, 0x20202020},
      {3, 32, 0x11223344, 0xAABBCCDD, -1, 0x1122CC44},  // channel 1 (green)
      {0, 24, 0x00102030, 0x00FFFFFF, -1, 0x00FFFFFF},
      {1, 24, 0x00F01020, 0x00200000, -1, 0x00FF1020},
      {0, 32, 0x80808080, 0xFFFFFFFF, 0, 0x80808080},
      {0, 32, 0x80808080, 0xFF00FF00, 256, 0xFF00FF00},
      {0, 32, 0x00000000, 0xFFFFFFFF, 128, 0x7F7F7F7F},
      {0, 32, 0xFFFFFFFF, 0x00000000, 128, 0x7F7F7F7F},  // arithmetic shift of a negative difference
      {1, 32, 0x10101010, 0x80808080, 128, 0x50505050},
      {2, 32, 0x10101010, 0x80808080, 128, 0x00000000},
      {0, 24, 0xFF000000, 0x00FFFFFF, 256, 0x00FFFFFF},
  };
  for (const auto& C : Cases) {
    TTestSurface T(2, 2, C.Bits);
    T.S.Channel = 1;
    SurfaceSetBlendMode(T.S, C.Mode);
    T.Set(1, 1, C.Dest);
    if (C.Weight < 0)
      T.S.PutPixel(T.S, 1, 1, C.Color);
    else
      T.S.BlendPixel(T.S, 1, 1, C.Color, C.Weight);
    // A 24-bit pixel has no fourth byte, so the top byte of the expected value is dropped before
    // comparing.
    const uint32_t Mask = C.Bits == 24 ? 0xFFFFFF : 0xFFFFFFFF;
    EXPECT_EQ(T.At(1, 1), C.Want & Mask) << int(C.Mode) << "/" << C.Bits << "/" << C.Weight;
    EXPECT_EQ(T.At(0, 0), 0u);  // neighbours untouched
    EXPECT_EQ(T.At(0, 1), 0u);
  }
  // Channel blend: only the green byte moves, by (c − b) × w >> 8, low 8 bits kept.
  TTestSurface T(1, 1, 32);
  T.S.Channel = 1;
  SurfaceSetBlendMode(T.S, 3);
  T.Set(0, 0, 0x11223344);
  // Green goes from 0x33 to 0xCC: 153 × 128 >> 8 = 76, and 51 + 76 = 127 (0x7F).
  T.S.BlendPixel(T.S, 0, 0, 0x0000CC00, 128);
  EXPECT_EQ(T.At(0, 0), 0x11227F44u);
  // Any other mode acts as normal.
  SurfaceSetBlendMode(T.S, 4);
  T.S.PutPixel(T.S, 0, 0, 0x01020304);
  EXPECT_EQ(T.At(0, 0), 0x01020304u);
}

TEST(DIBSurface, OriginMovesAndClipStaysOnTheSamePixels) {
  TTestSurface T(20, 10, 32);
  EXPECT_EQ(T.S.Clip.Right, 20);
  // The clip is held relative to the origin, so moving by (10, 5) turns 0..20 into −10..10 and
  // 0..10 into −5..5, still the whole bitmap.
  SurfaceMoveOrigin(T.S, 10, 5, 0);
  T.S.PutPixel(T.S, 0, 0, 0xFFFFFFFF);
  EXPECT_EQ(T.At(10, 5), 0xFFFFFFFFu);
  EXPECT_EQ(T.S.Clip.Left, -10);
  EXPECT_EQ(T.S.Clip.Top, -5);
  EXPECT_EQ(T.S.Clip.Right, 10);
  EXPECT_EQ(T.S.Clip.Bottom, 5);
  ResetClip(T.S);
  EXPECT_EQ(T.S.Clip.Left, -10);
  EXPECT_EQ(T.S.Clip.Bottom, 5);

  SurfacePutPixel(T.S, 10, 0, 1);  // right of the clip: nothing
  // (9, 4) is the last pixel inside the clip: with the origin added it lands on (19, 9), the
  // bitmap's corner.
  SurfacePutPixel(T.S, 9, 4, 2);
  EXPECT_EQ(T.At(19, 9), 2u);
  EXPECT_TRUE(SurfaceIntersectClip(T.S, {0, 0, 3, 3}, 0));
  // This rectangle misses the 3 × 3 clip left by the line before, so the clip becomes empty and
  // stays so for the next two checks.
  EXPECT_FALSE(SurfaceIntersectClip(T.S, {5, 5, 6, 6}, 0));
  EXPECT_TRUE(SurfaceClipEmpty(T.S));
  TRect R{0, 0, 1, 1};
  EXPECT_FALSE(ClipRect(T.S, R));
  // Setting replaces the clip instead of intersecting it, which is how drawing recovers from an
  // empty one.
  SurfaceSetClip(T.S, {0, 0, 4, 4}, 0);
  EXPECT_TRUE(SurfaceRectVisible(T.S, {3, 3, 9, 9}));
  // Right and bottom are exclusive: a rectangle starting at 4 only touches a clip that ends at 4.
  EXPECT_FALSE(SurfaceRectVisible(T.S, {4, 0, 9, 9}));
  EXPECT_TRUE(RectCoversClip(T.S, {-1, 0, 4, 5}));
  EXPECT_FALSE(RectCoversClip(T.S, {1, 0, 4, 5}));
}

TEST(DIBSurface, ClipBlitClipsToDestinationClipAndSourceBounds) {
  TTestSurface Dst(10, 10, 32), Src(4, 4, 32);
  SurfaceSetClip(Dst.S, {2, 2, 8, 8}, 0);
  struct TCase {
    int X, Y;
    TRect Src;
    bool Ok;
    int WantX, WantY;
    TRect Want;
  };
  // In the last case the source cut comes first: dropping 2 columns and 1 row moves the target
  // from (3, 3) to (5, 4). The clip's end at 8 then leaves 3 columns and 4 rows.
  const TCase Cases[] = {
      {0, 0, {0, 0, 4, 4}, true, 2, 2, {2, 2, 4, 4}},
      {6, 7, {0, 0, 4, 4}, true, 6, 7, {0, 0, 2, 1}},
      {8, 2, {0, 0, 4, 4}, false, 8, 2, {0, 0, 0, 4}},
      // A source rectangle beyond the source's own pixels is cut to them.
      {3, 3, {-2, -1, 9, 9}, true, 5, 4, {0, 0, 3, 4}},
  };
  for (const auto& C : Cases) {
    int X = C.X, Y = C.Y;
    TRect S = C.Src;
    EXPECT_EQ(ClipBlit(Dst.S, X, Y, S, &Src.S), C.Ok);
    // After a refusal the position and rectangle are not compared; callers should go by the result
    // alone.
    if (!C.Ok) continue;
    EXPECT_EQ(X, C.WantX);
    EXPECT_EQ(Y, C.WantY);
    EXPECT_EQ(S.Left, C.Want.Left);
    EXPECT_EQ(S.Top, C.Want.Top);
    EXPECT_EQ(S.Right, C.Want.Right);
    EXPECT_EQ(S.Bottom, C.Want.Bottom);
  }
}

TEST(DIBSurface, RendererHooksAttachClipOriginAndRelease) {
  TRecordingRenderer::Install();
  TTestSurface T(8, 6, 32);
  SurfaceMoveOrigin(T.S, 2, 1, 0);
  IVectorRenderer* R = GetSurfaceRenderer(T.S, &T);
  ASSERT_NE(R, nullptr);
  // The second request returns the same object, and the list below shows that it adds no calls.
  EXPECT_EQ(GetSurfaceRenderer(T.S, &T), R);
  auto* Rec = static_cast<TRecordingRenderer*>(R);
  EXPECT_EQ(Rec->Bitmap, &T);
  std::vector<std::string> Want = {"Create", "Attach(bits,8,6,32)", "SetClip(0,0,8,6)", "ResetTransform",
                                   "Translate(2,1)"};
  EXPECT_EQ(Rec->Calls, Want);
  Rec->Calls.clear();
  SurfaceSetClip(T.S, {0, 0, 3, 3}, 0);  // flag bit 0 clear: the renderer is not told
  // The renderer gets its clip in bitmap pixels: 0..3 plus the origin (2, 1) gives (2,1,5,4).
  SurfaceSetClip(T.S, {0, 0, 3, 3}, 1);
  // Moves add up, (2, 1) + (1, 1) = (3, 2), and the translation is rebuilt from a reset transform.
  // The clip is not sent again, since it covers the same pixels.
  SurfaceMoveOrigin(T.S, 1, 1, 1);
  // Binding again keeps the renderer but attaches it anew and opens its clip to the full bitmap.
  SurfaceBind(T.S, T.Mem.data(), 8, 6, 32, 32, &T.Masks, T.Colors);
  Want = {"SetClip(2,1,5,4)", "ResetTransform", "Translate(3,2)", "Attach(bits,8,6,32)", "SetClip(0,0,8,6)"};
  EXPECT_EQ(Rec->Calls, Want);
  DropRenderer(T.S);
  EXPECT_EQ(T.S.Renderer, nullptr);
  // Read from the shared log, because Rec must not be used once the surface has dropped it.
  EXPECT_EQ(TRecordingRenderer::Log().back(), "Release");
  TRecordingRenderer::Uninstall();
  // Without a factory the built-in renderer serves.
  auto Saved = VectorRendererFactory;
  VectorRendererFactory = nullptr;
  EXPECT_NE(GetSurfaceRenderer(T.S, &T), nullptr);
  DropRenderer(T.S);
  VectorRendererFactory = Saved;
}

// A positive count divides the strip into that many images; a negative one gives the width of
// each, so −20 in 100 pixels means 5 images.
TEST(DIBSurface, StripGeometry) {
  EXPECT_EQ(StripImageWidth(64, 4), 16);
  EXPECT_EQ(StripImageCount(64, 4), 4);
  TRect R = StripImageRect(64, 16, 4, 2);
  EXPECT_EQ(R.Left, 32);
  EXPECT_EQ(R.Right, 48);
  EXPECT_EQ(R.Bottom, 16);
  EXPECT_EQ(StripImageWidth(100, -20), 20);
  EXPECT_EQ(StripImageCount(100, -20), 5);
  // A negative index is a pixel offset instead of an image number: −7 starts at 7 and spans one
  // width, to 27.
  R = StripImageRect(100, 8, -20, -7);
  EXPECT_EQ(R.Left, 7);
  EXPECT_EQ(R.Right, 27);
  // A count of 0 yields zeros rather than a division by zero.
  EXPECT_EQ(StripImageWidth(100, 0), 0);
  EXPECT_EQ(StripImageCount(100, 0), 0);
  EXPECT_EQ(StripImageRect(100, 8, 0, 3).Left, 0);
}

TEST(DIBSurface, RendererSlotsAsTheContractNumbersThem) {
  // Called through the raw table, as another maker's renderer is reached.
  auto* R = static_cast<TRecordingRenderer*>(TRecordingRenderer::Create(nullptr));
  // The cast to the interface comes first, so that the pointer read is the interface's own table
  // even if that base does not sit at the object's start.
  void** Table = *reinterpret_cast<void***>(static_cast<IVectorRenderer*>(R));
  // Type only carries the function type for the cast; its null value is never called.
  auto Slot = [Table](int I, auto* Type) { return reinterpret_cast<decltype(Type)>(Table[I]); };
  using TAttach = void(VX_RENDERER_CALL*)(void*, void*, int32_t, int32_t, int32_t);
  using TCubic = void(VX_RENDERER_CALL*)(void*, double, double, double, double, double, double);
  using TTable = int16_t*(VX_RENDERER_CALL*)(void*, int32_t);
  using TClip = void(VX_RENDERER_CALL*)(void*, int32_t, int32_t, int32_t, int32_t);
  using TArc = void(VX_RENDERER_CALL*)(void*, double, double, double, int32_t, int32_t, double, double);
  using TElliptic = void(VX_RENDERER_CALL*)(void*, double, double, double, double, double, int32_t);
  using TContains = int32_t(VX_RENDERER_CALL*)(void*, double, double, int32_t);
  using TNone = void(VX_RENDERER_CALL*)(void*);
  IVectorRenderer* Self = R;
  Slot(1, (TAttach) nullptr)(Self, nullptr, 3, 4, 12);
  Slot(9, (TCubic) nullptr)(Self, 1, 2, 3, 4, 5, 6);
  EXPECT_EQ(Slot(13, (TTable) nullptr)(Self, 1), R->Tables[1]);
  Slot(14, (TClip) nullptr)(Self, 1, 2, 3, 4);
  Slot(26, (TArc) nullptr)(Self, 1, 2, 3, 1, 0, 6, 7);
  Slot(30, (TElliptic) nullptr)(Self, 1, 2, 3, 4, 5, 1);
  R->ContainsAnswer = 7;
  EXPECT_EQ(Slot(32, (TContains) nullptr)(Self, 1.5, 2.5, 0), 7);
  Slot(18, (TNone) nullptr)(Self);
  const std::vector<std::string> Want = {"Create", "Attach(nil,3,4,12)", "CubicTo(1,2,3,4,5,6)", "GradientTable(1)",
                                         "SetClip(1,2,3,4)", "ArcTo(1,2,3,1,0,6,7)",
                                         "SetEllipticGradient(1,2,3,4,5,1)", "PathContainsPoint(1.5,2.5,0)",
                                         "SetNoLine"};
  EXPECT_EQ(R->Calls, Want);
  // Comes last, after R's recorded calls have been compared.
  Slot(0, (TNone) nullptr)(Self);
}
