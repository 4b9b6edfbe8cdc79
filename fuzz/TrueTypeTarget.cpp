// Font files: an accepted file gives outlines whose contours end inside their
// points, within the point bound, and a layout and drawing of its characters that
// keeps to the request's positions array and pixel buffer.
#include <vector>

#include "FuzzCheck.h"
#include "GlyphFace.h"
#include "TrueType.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::vector<uint8_t> File(Data, Data + Size);
  TTrueTypeFile F;
  if (!F.Load(File)) return 0;
  TTOutline O;
  for (uint32_t G = 0; G < F.NumGlyphs && G < 64; ++G) {
    if (!F.GlyphOutline(G, O)) {
      FUZZ_CHECK(O.Points.empty() && O.ContourEnds.empty());
      continue;
    }
    FUZZ_CHECK(O.Points.size() <= TTrueTypeFile::MaxPoints);
    for (uint32_t E : O.ContourEnds) FUZZ_CHECK(E < O.Points.size());
  }
  const TQFParams P{0, 14, 1, 0.5f, 0, 0.3f, 1, QFF_Default, QFH_Default, 0};
  auto Face = TGlyphFace::Create(std::move(File), P);
  FUZZ_CHECK(Face);
  static const char16_t Text[] = u"Ag\u00C5 & x\nyz \u2026";
  std::vector<uint32_t> Pixels(48 * 24);
  std::vector<TQFCharPos> Pos(sizeof(Text) / 2);
  TQFRequest R{};
  R.Dest = reinterpret_cast<uint8_t*>(Pixels.data());
  R.Stride = 48 * 4, R.ClipWidth = 48, R.ClipHeight = 24;
  R.Left = -3, R.Top = 2, R.Right = 40, R.Bottom = 22;
  R.Text = Text;
  R.Color = 0xFF102030, R.Opacity = 256;
  R.Flags = QFText::WordWrap | QFText::EndEllipsis | QFText::FillPositions | QFText::BoundsF;
  R.YSpacing = 1, R.MaxXSpacing = 8;
  R.CharPos = Pos.data();
  Face->Request(R);
  return 0;
}
