/*
 * Calls the image primitives of DspIpp.h on images a few pixels in size and compares the results,
 * byte by byte, with tables worked out in advance or with a plain recomputation. A typical case
 * builds a TImage, hands its address and step to a primitive, asserts ippStsNoErr and reads the
 * pixels back through At or Channel. Bytes that a call must leave alone keep the value they were
 * filled with, so a write outside the region or into the row padding shows up as a wrong number.
 * Nothing here loads the DSP library, and the tests share no data of their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "DspIpp.h"

// The built-in image primitives that serve while the DSP library is absent.

namespace {

// A small image with C bytes per pixel and Pad spare bytes after every row.
struct TImage {
  // Step is the distance in bytes from one row to the next, padding included. It must stay
  // declared before Bytes, because members are initialised in declaration order and the size of
  // Bytes is computed from Step.
  int W, H, C, Step;
  std::vector<Ipp8u> Bytes;
  // The default fill 0xEE marks bytes nobody has written; tests whose expected pixels are easier
  // to read against zero pass 0 instead.
  TImage(int w, int h, int c, int pad = 0, Ipp8u fill = 0xEE)
      : W(w), H(h), C(c), Step(w * c + pad), Bytes(size_t(Step) * h, fill) {}
  // With x equal to W this is the first padding byte of row y, provided the image was built with
  // padding. The tests use that to check that a call stopped at the end of the row.
  Ipp8u* At(int x, int y) { return &Bytes[size_t(y) * Step + size_t(x) * C]; }
  IppiSize Size() const { return {W, H}; }
};

// Byte i of the image gets f(i).
template <class F>
void FillWith(TImage& im, F f) {
  // The index runs over the raw bytes, so padding gets values too, and f(i) is cut to its low
  // eight bits.
  for (size_t i = 0; i < im.Bytes.size(); ++i) im.Bytes[i] = Ipp8u(f(i));
}

// Collects byte c of the pixels row by row, without the padding. The values are widened to int so
// that they compare directly with the int tables and print as numbers when a check fails.
std::vector<int> Channel(TImage& im, int c) {
  std::vector<int> v;
  for (int y = 0; y < im.H; ++y)
    for (int x = 0; x < im.W; ++x) v.push_back(im.At(x, y)[c]);
  return v;
}

}  // namespace

TEST(DspImagePrimitives, BadArgumentsReturnTheirStatusAndTouchNothing) {
  std::vector<Ipp8u> a(256, 0xAB), b(256, 0xCD);
  // Copies of both buffers as they were before the first call; the loop below compares against
  // them.
  const auto a0 = a, b0 = b;
  Ipp8u* p = a.data() + 64;  // room for a mask that reaches up and left
  const Ipp8u* q = b.data();
  const Ipp8u v[4] = {1, 2, 3, 4};
  // With the 2 × 2 size a row takes 6 bytes at three channels and 8 at four, so steps of 5 and 7
  // in the table are one byte short.
  const IppiSize ok{2, 2}, noWidth{0, 2}, negHeight{2, -1};
  const IppiRect r{0, 0, 2, 2};
  Ipp8u buf[1];
  int size = 0;
  // The lambdas capture the locals by reference and run only in the loop below, so buffers, sizes
  // and rectangles must outlive the table.
  struct TCase {
    const char* What;
    std::function<IppStatus()> Call;
    IppStatus Want;
  };
  // The sizes are chosen to miss a limit narrowly. A border of 2 columns left of a source 2 wide
  // needs a destination of at least 4, and the case gives 3. A 3 wide mask over a region 2 wide
  // touches 2 + 3 - 1 = 4 pixels, 12 bytes at three channels, and the step is 11. A destination
  // region from x = 1 with width 2 ends at 3, and the step is 2. Where two arguments are bad, as
  // with the empty mask whose anchor cannot lie inside it, the expected status also fixes which
  // check comes first.
  const TCase cases[] = {
      {"Set null value", [&] { return ippiSet_8u_C3R(nullptr, p, 6, ok); }, ippStsNullPtrErr},
      {"Set null image", [&] { return ippiSet_8u_C3R(v, nullptr, 6, ok); }, ippStsNullPtrErr},
      {"Set no width", [&] { return ippiSet_8u_C3R(v, p, 6, noWidth); }, ippStsSizeErr},
      {"Set step short of a row", [&] { return ippiSet_8u_C3R(v, p, 5, ok); }, ippStsStepErr},
      {"Copy C3 null source", [&] { return ippiCopy_8u_C3R(nullptr, 6, p, 6, ok); }, ippStsNullPtrErr},
      {"Copy C4 negative height", [&] { return ippiCopy_8u_C4R(q, 8, p, 8, negHeight); }, ippStsSizeErr},
      {"Copy C1C4 short destination step", [&] { return ippiCopy_8u_C1C4R(q, 2, p, 7, ok); }, ippStsStepErr},
      {"Copy C3AC4 short source step", [&] { return ippiCopy_8u_C3AC4R(q, 5, p, 8, ok); }, ippStsStepErr},
      {"Copy AC4C3 null destination", [&] { return ippiCopy_8u_AC4C3R(q, 8, nullptr, 6, ok); }, ippStsNullPtrErr},
      {"Copy AC4C3 zero step", [&] { return ippiCopy_8u_AC4C3R(q, 0, p, 6, ok); }, ippStsStepErr},
      {"CopyManaged no width", [&] { return ippiCopyManaged_8u_C1R(q, 2, p, 2, noWidth, 1); }, ippStsSizeErr},
      {"ConstBorder null value",
       [&] { return ippiCopyConstBorder_8u_C3R(q, 6, ok, p, 12, {4, 4}, 1, 1, nullptr); }, ippStsNullPtrErr},
      {"ConstBorder destination narrower than source and border",
       [&] { return ippiCopyConstBorder_8u_C4R(q, 8, ok, p, 16, {3, 4}, 1, 2, v); }, ippStsSizeErr},
      {"ConstBorder negative border",
       [&] { return ippiCopyConstBorder_8u_C4R(q, 8, ok, p, 16, {4, 4}, -1, 1, v); }, ippStsSizeErr},
      {"ReplicateBorder short destination step",
       [&] { return ippiCopyReplicateBorder_8u_C3R(q, 6, ok, p, 11, {4, 4}, 1, 1); }, ippStsStepErr},
      {"ReplicateBorder empty source",
       [&] { return ippiCopyReplicateBorder_8u_C4R(q, 8, noWidth, p, 16, {4, 4}, 0, 0); }, ippStsSizeErr},
      {"AlphaPremul short step", [&] { return ippiAlphaPremul_8u_AC4IR(p, 7, ok); }, ippStsStepErr},
      {"AlphaPremul null", [&] { return ippiAlphaPremul_8u_AC4IR(nullptr, 8, ok); }, ippStsNullPtrErr},
      {"FilterBox null", [&] { return ippiFilterBox_8u_C3IR(nullptr, 12, ok, {3, 3}, {1, 1}); }, ippStsNullPtrErr},
      {"FilterBox negative height", [&] { return ippiFilterBox_8u_C4IR(p, 16, negHeight, {3, 3}, {1, 1}); },
       ippStsSizeErr},
      {"FilterBox empty mask", [&] { return ippiFilterBox_8u_C3IR(p, 12, ok, {0, 3}, {0, 0}); }, ippStsMaskSizeErr},
      {"FilterBox anchor outside the mask", [&] { return ippiFilterBox_8u_C4IR(p, 16, ok, {3, 3}, {3, 0}); },
       ippStsAnchorErr},
      {"FilterBox negative anchor", [&] { return ippiFilterBox_8u_C4IR(p, 16, ok, {3, 3}, {0, -1}); },
       ippStsAnchorErr},
      {"FilterBox rows without room for the mask", [&] { return ippiFilterBox_8u_C3IR(p, 11, ok, {3, 3}, {1, 1}); },
       ippStsStepErr},
      {"AddC null value", [&] { return ippiAddC_8u_C3IRSfs(nullptr, p, 6, ok, 0); }, ippStsNullPtrErr},
      {"AddC C4 short step", [&] { return ippiAddC_8u_C4IRSfs(v, p, 7, ok, 0); }, ippStsStepErr},
      {"SubC no width", [&] { return ippiSubC_8u_C3IRSfs(v, p, 6, noWidth, 0); }, ippStsSizeErr},
      {"SubC C4 null image", [&] { return ippiSubC_8u_C4IRSfs(v, nullptr, 8, ok, 1); }, ippStsNullPtrErr},
      {"AlphaComp null second source",
       [&] { return ippiAlphaCompC_8u_C3R(q, 6, 1, nullptr, 6, 2, p, 6, ok, ippAlphaOver); }, ippStsNullPtrErr},
      {"AlphaComp short destination step",
       [&] { return ippiAlphaCompC_8u_C4R(q, 8, 1, q, 8, 2, p, 7, ok, ippAlphaOver); }, ippStsStepErr},
      {"AlphaComp unknown rule",
       [&] { return ippiAlphaCompC_8u_C4R(q, 8, 1, q, 8, 2, p, 8, ok, IppiAlphaType(12)); }, ippStsAlphaTypeErr},
      {"GetBufSize null result", [&] { return ippiResizeGetBufSize(r, r, 3, IPPI_INTER_NN, nullptr); },
       ippStsNullPtrErr},
      {"GetBufSize empty destination",
       [&] { return ippiResizeGetBufSize(r, {0, 0, 2, 0}, 3, IPPI_INTER_NN, &size); }, ippStsSizeErr},
      {"GetBufSize two channels", [&] { return ippiResizeGetBufSize(r, r, 2, IPPI_INTER_NN, &size); },
       ippStsNumChannelsErr},
      {"GetBufSize cubic", [&] { return ippiResizeGetBufSize(r, r, 4, 4, &size); }, ippStsInterpolationErr},
      {"Resize null buffer",
       [&] { return ippiResizeSqrPixel_8u_C1R(q, ok, 2, r, p, 4, r, 2, 2, 0, 0, IPPI_INTER_NN, nullptr); },
       ippStsNullPtrErr},
      {"Resize empty source image",
       [&] { return ippiResizeSqrPixel_8u_C3R(q, noWidth, 6, r, p, 12, r, 2, 2, 0, 0, IPPI_INTER_NN, buf); },
       ippStsSizeErr},
      {"Resize short source step",
       [&] { return ippiResizeSqrPixel_8u_C4R(q, ok, 7, r, p, 16, r, 2, 2, 0, 0, IPPI_INTER_NN, buf); },
       ippStsStepErr},
      {"Resize destination rows short of the region's right edge",
       [&] { return ippiResizeSqrPixel_8u_C1R(q, ok, 2, r, p, 2, {1, 0, 2, 2}, 2, 2, 0, 0, IPPI_INTER_NN, buf); },
       ippStsStepErr},
      {"Resize zero factor",
       [&] { return ippiResizeSqrPixel_8u_C1R(q, ok, 2, r, p, 4, r, 0, 2, 0, 0, IPPI_INTER_NN, buf); },
       ippStsResizeFactorErr},
      {"Resize NaN factor",
       [&] { return ippiResizeSqrPixel_8u_C1R(q, ok, 2, r, p, 4, r, 2, std::nan(""), 0, 0, IPPI_INTER_NN, buf); },
       ippStsResizeFactorErr},
      {"Resize infinite shift",
       [&] { return ippiResizeSqrPixel_8u_C1R(q, ok, 2, r, p, 4, r, 2, 2, HUGE_VAL, 0, IPPI_INTER_NN, buf); },
       ippStsBadArgErr},
      {"Resize cubic", [&] { return ippiResizeSqrPixel_8u_C3R(q, ok, 6, r, p, 12, r, 2, 2, 0, 0, 4, buf); },
       ippStsInterpolationErr},
      {"Resize source region outside the image",
       [&] { return ippiResizeSqrPixel_8u_C1R(q, ok, 2, {2, 0, 2, 2}, p, 4, r, 2, 2, 0, 0, IPPI_INTER_NN, buf); },
       ippStsWrongIntersectROI},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(c.Call(), c.Want) << c.What;
    // Compares the whole buffers, including the 64 bytes in front of p. They are not restored
    // between cases, so after a stray write the later cases report it too; the first one named is
    // the culprit.
    EXPECT_TRUE(a == a0 && b == b0) << c.What << " changed memory";
  }
  // Three of the failing GetBufSize cases were given this variable, and a call that fails must not
  // store a size.
  EXPECT_EQ(size, 0);
}

TEST(DspImagePrimitives, CopiesMoveTheRegionsChannelsAndLeaveTheRest) {
  struct TCase {
    const char* What;
    // Bytes per pixel in the source and in the destination.
    int S, D;
    std::vector<int> From;  // destination byte k of a pixel: source byte From[k], −1 untouched
    // One common signature for the table. The plain copies fit it directly; C1C4 needs a lambda to
    // shift the destination by one byte, and the managed copy needs one to supply its extra last
    // argument.
    std::function<IppStatus(const Ipp8u*, int, Ipp8u*, int, IppiSize)> Call;
  };
  const TCase cases[] = {
      {"C3", 3, 3, {0, 1, 2}, ippiCopy_8u_C3R},
      {"C4", 4, 4, {0, 1, 2, 3}, ippiCopy_8u_C4R},
      {"C1C4 into the second channel", 1, 4, {-1, 0, -1, -1},
       [](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize r) { return ippiCopy_8u_C1C4R(s, ss, d + 1, ds, r); }},
      {"C3AC4 keeps alpha", 3, 4, {0, 1, 2, -1}, ippiCopy_8u_C3AC4R},
      {"AC4C3 drops alpha", 4, 3, {0, 1, 2}, ippiCopy_8u_AC4C3R},
      {"Managed rows of bytes", 1, 1, {0},
       [](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize r) { return ippiCopyManaged_8u_C1R(s, ss, d, ds, r, 1); }},
  };
  for (const TCase& c : cases) {
    // Source and destination differ in padding, so their steps differ as well: 11 and 15 bytes for
    // C3. A copy that used one step for both images would go wrong from its second row.
    TImage src(3, 2, c.S, 2), dst(4, 3, c.D, 3);
    // The largest source image has 28 bytes, so the values run from 10 to at most 37. They are all
    // different and none equals the 0xEE of the destination.
    FillWith(src, [](size_t i) { return 10 + i; });
    const auto before = dst.Bytes;
    // The 3 × 2 region starts at (1, 1) of a 4 × 3 image, which leaves the top row and the left
    // column as untouched pixels and puts the region's right edge against the padding.
    ASSERT_EQ(c.Call(src.At(0, 0), src.Step, dst.At(1, 1), dst.Step, {3, 2}), ippStsNoErr) << c.What;
    for (int y = 0; y < dst.H; ++y)
      for (int x = 0; x < dst.W; ++x)
        for (int k = 0; k < c.D; ++k) {
          const bool inside = x >= 1 && y >= 1 && c.From[k] >= 0;
          // For C3AC4, destination pixel (1, 1) takes bytes 0 to 2 of source pixel (0, 0), which
          // are 10, 11 and 12, while its fourth byte stays 0xEE.
          const int want = inside ? src.At(x - 1, y - 1)[c.From[k]] : 0xEE;
          EXPECT_EQ(dst.At(x, y)[k], want) << c.What << " at " << x << "," << y << " byte " << k;
        }
    for (int y = 0; y < dst.H; ++y) EXPECT_EQ(dst.At(dst.W, y)[0], 0xEE) << c.What << " row padding";
  }
}

TEST(DspImagePrimitives, SetFillsOnlyTheRegion) {
  TImage im(4, 3, 3, 1, 0);
  const Ipp8u v[3] = {7, 8, 9};
  ASSERT_EQ(ippiSet_8u_C3R(v, im.At(1, 1), im.Step, {3, 2}), ippStsNoErr);
  // In the 4 × 3 image the top row and the left column stay 0. The three channel values differ, so
  // writing them in the wrong order would fail.
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(Channel(im, c), (std::vector<int>{0, 0, 0, 0, 0, v[c], v[c], v[c], 0, v[c], v[c], v[c]})) << c;
  // This byte directly follows the last pixel written in row 1.
  EXPECT_EQ(im.At(4, 1)[0], 0);  // row padding
}

TEST(DspImagePrimitives, BordersRepeatTheEdgeOrTakeTheValue) {
  // A 2 × 2 source (pixels a b / c d) with a border of 1 row above and below,
  // 2 columns left and 1 right; V is the constant.
  struct TCase {
    int C;
    bool Replicate;
    // One letter for each destination pixel. Byte k of that pixel is expected to be the letter's
    // code plus k, which gives the channels different values.
    std::vector<std::string> Rows;
  };
  const TCase cases[] = {
      {3, true, {"aaabb", "aaabb", "cccdd", "cccdd"}},
      {4, true, {"aaabb", "aaabb", "cccdd", "cccdd"}},
      {3, false, {"VVVVV", "VVabV", "VVcdV", "VVVVV"}},
      {4, false, {"VVVVV", "VVabV", "VVcdV", "VVVVV"}},
  };
  // Four values serve both channel counts; the C3 call has use for the first three.
  const Ipp8u value[4] = {'V', 'V' + 1, 'V' + 2, 'V' + 3};
  for (const TCase& c : cases) {
    // The destination is 5 × 4. Only the top and left border widths are passed, so the rest
    // follows from the sizes: 5 - 2 - 2 = 1 column on the right and 4 - 1 - 2 = 1 row below.
    TImage src(2, 2, c.C, 1), dst(5, 4, c.C, 2);
    const char names[2][2] = {{'a', 'b'}, {'c', 'd'}};
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x)
        for (int k = 0; k < c.C; ++k) src.At(x, y)[k] = Ipp8u(names[y][x] + k);
    IppStatus s;
    if (c.Replicate)
      s = (c.C == 3 ? ippiCopyReplicateBorder_8u_C3R : ippiCopyReplicateBorder_8u_C4R)(
          src.At(0, 0), src.Step, src.Size(), dst.At(0, 0), dst.Step, dst.Size(), 1, 2);
    else
      s = (c.C == 3 ? ippiCopyConstBorder_8u_C3R : ippiCopyConstBorder_8u_C4R)(
          src.At(0, 0), src.Step, src.Size(), dst.At(0, 0), dst.Step, dst.Size(), 1, 2, value);
    ASSERT_EQ(s, ippStsNoErr);
    for (int y = 0; y < dst.H; ++y)
      for (int x = 0; x < dst.W; ++x)
        for (int k = 0; k < c.C; ++k)
          EXPECT_EQ(dst.At(x, y)[k], c.Rows[y][x] + k) << c.C << (c.Replicate ? " replicate " : " const ") << x
                                                         << "," << y;
    EXPECT_EQ(dst.At(dst.W, 0)[0], 0xEE);
  }
}

TEST(DspImagePrimitives, AlphaPremulScalesColoursByAlpha) {
  TImage im(3, 1, 4);
  const Ipp8u in[3][4] = {{255, 128, 10, 255}, {200, 100, 1, 0}, {255, 100, 1, 128}};
  // The colours become colour × alpha / 255, rounded to nearest, and alpha itself is kept. With
  // alpha 128, 255 gives 128, 100 gives 50.2 and so 50, and 1 gives 0.502 and so 1. Alpha 0 clears
  // the colours, and alpha 255 leaves them as they were.
  const Ipp8u want[3][4] = {{255, 128, 10, 255}, {0, 0, 0, 0}, {128, 50, 1, 128}};
  for (int x = 0; x < 3; ++x) std::copy(in[x], in[x] + 4, im.At(x, 0));
  ASSERT_EQ(ippiAlphaPremul_8u_AC4IR(im.At(0, 0), im.Step, im.Size()), ippStsNoErr);
  for (int x = 0; x < 3; ++x)
    EXPECT_EQ(std::vector<int>(im.At(x, 0), im.At(x, 0) + 4), std::vector<int>(want[x], want[x] + 4)) << x;
}

TEST(DspImagePrimitives, FilterBoxInPlaceReadsOnlyUnfilteredPixels) {
  // One bright pixel: every result whose mask covers it is 90 / 9, also those
  // filtered after the bright pixel itself was overwritten.
  TImage spot(5, 5, 3, 0, 0);
  std::fill(spot.At(2, 2), spot.At(2, 2) + 3, 90);
  // The region is the inner 3 × 3 pixels, because the mask reads one pixel beyond it on each side.
  // If the filter read its own output, pixel (2, 1) would add the 10 just stored at (1, 1) to the
  // 90 and come out as 100 / 9, about 11.
  ASSERT_EQ(ippiFilterBox_8u_C3IR(spot.At(1, 1), spot.Step, {3, 3}, {3, 3}, {1, 1}), ippStsNoErr);
  EXPECT_EQ(Channel(spot, 2), (std::vector<int>{0, 0, 0, 0, 0,  //
                                                0, 10, 10, 10, 0,  //
                                                0, 10, 10, 10, 0,  //
                                                0, 10, 10, 10, 0,  //
                                                0, 0, 0, 0, 0}));
}

TEST(DspImagePrimitives, FilterBoxMasksReachToTheImageEdges) {
  struct TCase {
    int C;
    // At is the region's top left pixel in the image, and Anchor is the mask cell that lies on the
    // pixel being computed. In the second case the anchor {0, 2} makes the 2 × 3 mask reach one
    // column right and two rows up.
    IppiPoint At;
    IppiSize Roi, Mask;
    IppiPoint Anchor;
  };
  // Each neighbourhood spans the whole 6 × 5 image in at least one direction.
  const TCase cases[] = {
      {3, {1, 1}, {4, 3}, {3, 3}, {1, 1}},
      {4, {0, 2}, {5, 1}, {2, 3}, {0, 2}},
      {3, {2, 4}, {4, 1}, {3, 5}, {2, 4}},
      {4, {2, 0}, {1, 1}, {1, 1}, {0, 0}},
  };
  for (const TCase& c : cases) {
    TImage im(6, 5, c.C, 2);
    // 37 and 251 have no common factor, so the values repeat only after 251 bytes. The images here
    // have 100 or 130 bytes, so any pixel read from the wrong place changes the sum.
    FillWith(im, [](size_t i) { return i * 37 % 251; });
    // The filter overwrites its input, so the expected sums need a copy taken beforehand. origAt
    // does the indexing again because At cannot be called on a const image.
    const TImage orig = im;
    auto origAt = [&](int x, int y, int k) { return orig.Bytes[size_t(y) * orig.Step + size_t(x) * c.C + k]; };
    ASSERT_EQ((c.C == 3 ? ippiFilterBox_8u_C3IR : ippiFilterBox_8u_C4IR)(im.At(c.At.x, c.At.y), im.Step, c.Roi,
                                                                         c.Mask, c.Anchor),
              ippStsNoErr);
    const int area = c.Mask.width * c.Mask.height;
    for (int y = 0; y < im.H; ++y)
      for (int x = 0; x < im.W; ++x)
        for (int k = 0; k < c.C; ++k) {
          // Position relative to the region; pixels outside it must keep their original value.
          const int rx = x - c.At.x, ry = y - c.At.y;
          int want = origAt(x, y, k);
          if (rx >= 0 && ry >= 0 && rx < c.Roi.width && ry < c.Roi.height) {
            int sum = 0;
            for (int j = 0; j < c.Mask.height; ++j)
              for (int i = 0; i < c.Mask.width; ++i) sum += origAt(x - c.Anchor.x + i, y - c.Anchor.y + j, k);
            // Adding half the area before the integer division rounds to nearest. With area 9, a
            // sum of 94 gives 98 / 9 = 10 and 95 gives 99 / 9 = 11. With the 1 × 1 mask the
            // expected value is the original one.
            want = (sum + area / 2) / area;
          }
          EXPECT_EQ(im.At(x, y)[k], want) << "case C" << c.C << " mask " << c.Mask.width << "x" << c.Mask.height
                                          << " at " << x << "," << y;
        }
    // The last two bytes of the buffer are the padding of the bottom row.
    EXPECT_EQ(std::vector<Ipp8u>(im.Bytes.end() - 2, im.Bytes.end()),
              std::vector<Ipp8u>(orig.Bytes.end() - 2, orig.Bytes.end()));
  }
}

TEST(DspImagePrimitives, AddCAndSubCSaturateAndScale) {
  // Scaling rounds halves to even.
  struct TCase {
    bool Add;
    int C;
    std::vector<int> In, Value;
    // The result is divided by two to the power Scale, so a negative scale multiplies. With scale
    // 1, the sums 3, 5 and 7 become 1.5, 2.5 and 3.5 and round to 2, 2 and 4. With scale -2, 64
    // becomes 256 and stops at 255. Scales 20 and -9 check shifts wider than a byte.
    int Scale;
    std::vector<int> Want;
  };
  const TCase cases[] = {
      {true, 3, {200, 3, 0}, {100, 4, 0}, 0, {255, 7, 0}},
      {true, 4, {3, 5, 7, 0}, {0, 0, 0, 1}, 1, {2, 2, 4, 0}},
      {true, 3, {1, 64, 0}, {0, 0, 0}, -2, {4, 255, 0}},
      {true, 4, {1, 0, 3, 0}, {0, 0, 0, 0}, -9, {255, 0, 255, 0}},
      {true, 4, {255, 255, 255, 255}, {255, 255, 255, 255}, 20, {0, 0, 0, 0}},
      {false, 3, {10, 200, 5}, {20, 100, 5}, 0, {0, 100, 0}},
      {false, 4, {200, 7, 9, 255}, {100, 0, 0, 0}, 1, {50, 4, 4, 128}},
      {false, 4, {200, 100, 50, 0}, {0, 0, 0, 0}, -1, {255, 200, 100, 0}},
  };
  for (const TCase& c : cases) {
    TImage im(2, 2, c.C, 1);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) std::copy(c.In.begin(), c.In.end(), im.At(x, y));
    const std::vector<Ipp8u> value(c.Value.begin(), c.Value.end());
    // The value comes off the image in SubC, not the other way round: 10 minus 20 stops at 0, and
    // 200 minus 100 gives 100.
    auto op = c.Add ? (c.C == 3 ? ippiAddC_8u_C3IRSfs : ippiAddC_8u_C4IRSfs)
                    : (c.C == 3 ? ippiSubC_8u_C3IRSfs : ippiSubC_8u_C4IRSfs);
    ASSERT_EQ(op(value.data(), im.At(0, 0), im.Step, im.Size(), c.Scale), ippStsNoErr);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x)
        EXPECT_EQ(std::vector<int>(im.At(x, y), im.At(x, y) + c.C), c.Want)
            << (c.Add ? "AddC" : "SubC") << c.C << " scale " << c.Scale;
    EXPECT_EQ(im.At(2, 0)[0], 0xEE);
  }
}

TEST(DspImagePrimitives, AlphaCompositionRules) {
  // Source 200 with alpha 128 onto 100 with alpha 200, written over the second
  // source as the drawing code does.
  const std::pair<IppiAlphaType, int> cases[] = {
      {ippAlphaOver, 139},        {ippAlphaIn, 79},          {ippAlphaOut, 22},
      {ippAlphaATop, 118},        {ippAlphaXor, 61},         {ippAlphaPlus, 179},
      {ippAlphaOverPremul, 250},  {ippAlphaInPremul, 157},   {ippAlphaOutPremul, 43},
      {ippAlphaATopPremul, 207},  {ippAlphaXorPremul, 93},   {ippAlphaPlusPremul, 255},
  };
  for (int C : {3, 4})
    for (const auto& [type, want] : cases) {
      TImage a(3, 2, C, 1, 200), b(3, 2, C, 2, 100);
      auto comp = C == 3 ? ippiAlphaCompC_8u_C3R : ippiAlphaCompC_8u_C4R;
      // b is both the second source and the destination, so a pixel must be read before it is
      // written. The alphas are passed as constants, and the fourth byte of a C4 pixel is blended
      // like the other three.
      ASSERT_EQ(comp(a.At(0, 0), a.Step, 128, b.At(0, 0), b.Step, 200, b.At(0, 0), b.Step, {3, 2}, type), ippStsNoErr);
      for (int k = 0; k < C; ++k) EXPECT_EQ(Channel(b, k), std::vector<int>(6, want)) << "C" << C << " rule " << type;
      EXPECT_EQ(b.At(3, 1)[0], 100);  // row padding
    }
}

TEST(DspImagePrimitives, ResizeTwoByTwoToFourByFour) {
  // Pixels are unit squares: destination centres fall a quarter pixel from the
  // source centres, and the edges repeat the outer source pixels.
  const std::vector<int> nearest{0, 0, 100, 100, 0, 0, 100, 100, 200, 200, 40, 40, 200, 200, 40, 40};
  // The top row's centres lie at source x 0.25, 0.75, 1.25 and 1.75, while the source centres are
  // 0.5 and 1.5. The outer two take the edge pixels 0 and 100, the inner two mix them 3 to 1 into
  // 25 and 75. The second row mixes top and bottom 3 to 1 in the same way: 0.75 × 25 + 0.25 × 160
  // = 58.75, so 59.
  const std::vector<int> linear{0, 25, 75, 100, 50, 59, 76, 85, 150, 126, 79, 55, 200, 160, 80, 40};
  using TResize = decltype(ippiResizeSqrPixel_8u_C1R);
  const std::pair<int, TResize> kinds[] = {
      {1, ippiResizeSqrPixel_8u_C1R}, {3, ippiResizeSqrPixel_8u_C3R}, {4, ippiResizeSqrPixel_8u_C4R}};
  for (const auto& [C, resize] : kinds)
    for (const auto& [mode, want] : {std::pair{IPPI_INTER_NN, nearest}, std::pair{IPPI_INTER_LINEAR, linear}}) {
      TImage src(2, 2, C, 1), dst(4, 4, C, 3);
      const int pixels[4] = {0, 100, 200, 40};
      for (int i = 0; i < 4; ++i)
        for (int k = 0; k < C; ++k) src.At(i % 2, i / 2)[k] = Ipp8u(pixels[i] + k);
      int bufSize = 0;
      // The buffer size depends on the regions, channel count and mode, so it is asked for before
      // the resize with the same arguments.
      ASSERT_EQ(ippiResizeGetBufSize({0, 0, 2, 2}, {0, 0, 4, 4}, C, mode, &bufSize), ippStsNoErr);
      ASSERT_GT(bufSize, 0);
      std::vector<Ipp8u> buf(static_cast<size_t>(bufSize));
      ASSERT_EQ(resize(src.At(0, 0), src.Size(), src.Step, {0, 0, 2, 2}, dst.At(0, 0), dst.Step, {0, 0, 4, 4}, 2, 2,
                       0, 0, mode, buf.data()),
                ippStsNoErr);
      for (int k = 0; k < C; ++k) {
        std::vector<int> shifted(want);
        for (int& v : shifted) v += k;
        EXPECT_EQ(Channel(dst, k), shifted) << "C" << C << " mode " << mode << " channel " << k;
      }
      EXPECT_EQ(dst.At(4, 3)[0], 0xEE);
    }
}

TEST(DspImagePrimitives, ResizeDrawsOnlyWhereTheSourceRegionLands) {
  TImage src(4, 1, 1, 0, 0);
  const Ipp8u row[4] = {0, 100, 200, 40};
  std::copy(row, row + 4, src.At(0, 0));
  Ipp8u buf[1];
  struct TCase {
    const char* What;
    IppiRect SrcRoi, DstRoi;
    // Source position x lands on x × Factor + Shift. Vertically the factor is 1 and the shift 0 in
    // these cases.
    double Factor, Shift;
    int Mode;
    std::vector<int> Want;  // 0xEE untouched
  };
  // In the second case source columns 1 to 3 land on 0 to 4; destination centre 1.5 maps back to
  // 1.75, a quarter of the way from 100 to 200, hence 125. In the last two cases the source pixel
  // covers 1.5 to 2.5. By centre, 1.5 counts as inside and 2.5 does not, so one pixel is drawn. By
  // coverage, both pixels are half covered: (100 + 238) / 2 = 169, where 238 is the old 0xEE.
  const TCase cases[] = {
      // Columns 1 and 2 of the source land on 1 and 2; the rest is not the source region's.
      {"nearest, same size", {1, 0, 2, 1}, {0, 0, 6, 1}, 1, 0, IPPI_INTER_NN, {0xEE, 100, 200, 0xEE, 0xEE, 0xEE}},
      // Linear interpolation repeats the region's edge pixels instead of reading past them.
      {"linear inside the region", {1, 0, 2, 1}, {0, 0, 6, 1}, 2, -2, IPPI_INTER_LINEAR,
       {100, 125, 175, 200, 0xEE, 0xEE}},
      {"destination region clips", {0, 0, 4, 1}, {2, 0, 2, 1}, 1, 1, IPPI_INTER_NN, {0xEE, 0xEE, 100, 200, 0xEE, 0xEE}},
      {"super-sampling averages", {0, 0, 4, 1}, {0, 0, 6, 1}, 0.5, 0, IPPI_INTER_SUPER, {50, 120, 0xEE, 0xEE, 0xEE, 0xEE}},
      // A pixel half covered by the shifted source: drawn by its centre, or blended by its coverage.
      {"edge by the centre", {1, 0, 1, 1}, {0, 0, 6, 1}, 1, 0.5, IPPI_INTER_NN, {0xEE, 100, 0xEE, 0xEE, 0xEE, 0xEE}},
      {"sub-pixel edge", {1, 0, 1, 1}, {0, 0, 6, 1}, 1, 0.5, IPPI_INTER_NN | IPPI_SUBPIXEL_EDGE,
       {0xEE, 169, 169, 0xEE, 0xEE, 0xEE}},
  };
  for (const TCase& c : cases) {
    TImage dst(6, 1, 1);
    // The destination pointer is the image origin, and the destination region is counted from
    // there. With the region at x = 2, the first pixel drawn is pixel 2.
    ASSERT_EQ(ippiResizeSqrPixel_8u_C1R(src.At(0, 0), src.Size(), src.Step, c.SrcRoi, dst.At(0, 0), dst.Step,
                                        c.DstRoi, c.Factor, 1, c.Shift, 0, c.Mode, buf),
              ippStsNoErr)
        << c.What;
    EXPECT_EQ(Channel(dst, 0), c.Want) << c.What;
  }
}

TEST(DspImagePrimitives, ResizeLanczosKeepsFlatAreasAndClampsRinging) {
  Ipp8u buf[1];
  TImage flat(2, 2, 4, 0, 77), big(5, 3, 4);
  ASSERT_EQ(ippiResizeSqrPixel_8u_C4R(flat.At(0, 0), flat.Size(), flat.Step, {0, 0, 2, 2}, big.At(0, 0), big.Step,
                                      {0, 0, 5, 3}, 2.5, 1.5, 0, 0, IPPI_INTER_LANCZOS, buf),
            ippStsNoErr);
  // On a flat image the result equals the sum of the filter weights times 77, so weights that did
  // not add up to one would show, at the borders as well.
  EXPECT_EQ(big.Bytes, std::vector<Ipp8u>(big.Bytes.size(), 77));
  // A hard edge overshoots on both sides; the results stop at 0 and 255.
  TImage edge(6, 1, 1, 0, 0), wide(12, 1, 1);
  std::fill(edge.At(3, 0), edge.At(6, 0), 255);
  ASSERT_EQ(ippiResizeSqrPixel_8u_C1R(edge.At(0, 0), edge.Size(), edge.Step, {0, 0, 6, 1}, wide.At(0, 0), wide.Step,
                                      {0, 0, 12, 1}, 2, 1, 0, 0, IPPI_INTER_LANCZOS, buf),
            ippStsNoErr);
  const std::vector<int> got = Channel(wide, 0);
  // The step from 0 to 255 falls between results 5 and 6. Results 4 and 7 are where the filter
  // swings beyond the range and must be clamped; 0 and 11 lie at the far ends.
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(got[4], 0);
  EXPECT_EQ(got[7], 255);
  EXPECT_EQ(got[11], 255);
  // The two results next to the step are blends, each staying on its own side of the middle.
  EXPECT_TRUE(got[5] > 0 && got[5] < 128 && got[6] > 128 && got[6] < 255) << got[5] << " " << got[6];
}

TEST(DspImagePrimitives, ResizeBufSizeAcceptsTheModesItDraws) {
  // The last entry checks that the sub-pixel edge flag may be combined with a mode without the
  // mode being refused.
  for (int mode : {int(IPPI_INTER_NN), int(IPPI_INTER_LINEAR), int(IPPI_INTER_SUPER), int(IPPI_INTER_LANCZOS),
                   IPPI_INTER_LANCZOS | IPPI_SUBPIXEL_EDGE}) {
    int size = 0;
    EXPECT_EQ(ippiResizeGetBufSize({0, 0, 5, 5}, {3, 3, 9, 2}, 1, mode, &size), ippStsNoErr) << mode;
    EXPECT_GT(size, 0) << mode;
  }
}
