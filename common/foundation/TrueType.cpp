/*
 * Turns the bytes of a TrueType file into glyph numbers, advances and outlines. Load takes the
 * bytes over and checks that the tables lie inside them; until it succeeds the queries have
 * nothing to read. A character goes through GlyphIndex, and the glyph number it gives goes to
 * AdvanceWidth and GlyphOutline. GlyphOutline works through AddGlyph, which calls itself for
 * composites and AddSimple for plain glyphs, all appending to one outline in font units.
 */
#include "TrueType.h"

#include <cmath>
#include <utility>

namespace {

constexpr uint32_t Tag(const char (&S)[5]) {
  // The first letter lands in the top byte, as U32 reads it from the file: "head" gives
  // 0x68656164.
  return uint32_t(uint8_t(S[0])) << 24 | uint32_t(uint8_t(S[1])) << 16 | uint32_t(uint8_t(S[2])) << 8 | uint8_t(S[3]);
}

}  // namespace

// Readers of big-endian values; callers have checked the range.
#define U8(At) (FData[At])
#define U16(At) uint32_t(FData[At] << 8 | FData[(At) + 1])
// The narrowing restores the sign: bytes FF FE read as 65534 by U16 and as -2 here.
#define I16(At) int16_t(U16(At))
#define U32(At) (U16(At) << 16 | U16((At) + 2))

bool TTrueTypeFile::Table(uint32_t TagValue, TTable& T) const {
  const uint32_t N = U16(4);
  for (uint32_t I = 0; I < N; ++I) {
    // Directory records of 16 bytes follow the 12-byte header; the offset is at byte 8 of a record
    // and the length at byte 12.
    const uint32_t At = 12 + 16 * I;
    if (U32(At) != TagValue) continue;
    T.Offset = U32(At + 8);
    T.Length = U32(At + 12);
    // Summed in 64 bits: offset 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32 bits and
    // pass.
    return uint64_t(T.Offset) + T.Length <= FData.size();
  }
  return false;
}

bool TTrueTypeFile::Load(std::vector<uint8_t> Data) {
  FData = std::move(Data);
  auto Fail = [&] {
    // The queries test FData for emptiness, so clearing it is what makes a refused file answer as
    // not loaded.
    FData.clear();
    return false;
  };
  if (FData.size() < 12) return Fail();
  const uint32_t Version = U32(0);
  if (Version != 0x00010000 && Version != Tag("true")) return Fail();
  // Table reads the directory without checks of its own, so all of it must fit: 10 tables need 172
  // bytes.
  if (12 + 16 * uint64_t(U16(4)) > FData.size()) return Fail();

  TTable Head, Maxp, Hhea, Cmap;
  // The least lengths cover the fields read below, such as the 16-bit value at byte 34 of hhea,
  // which needs 36 bytes.
  if (!Table(Tag("head"), Head) || Head.Length < 54 || !Table(Tag("maxp"), Maxp) || Maxp.Length < 6 ||
      !Table(Tag("hhea"), Hhea) || Hhea.Length < 36 || !Table(Tag("hmtx"), FHmtx) ||
      !Table(Tag("loca"), FLoca) || !Table(Tag("glyf"), FGlyf) || !Table(Tag("cmap"), Cmap) || Cmap.Length < 4)
    return Fail();
  UnitsPerEm = int(U16(Head.Offset + 18));
  FLongLoca = I16(Head.Offset + 50) != 0;
  NumGlyphs = U16(Maxp.Offset + 4);
  Ascender = I16(Hhea.Offset + 4);
  Descender = I16(Hhea.Offset + 6);
  LineGap = I16(Hhea.Offset + 8);
  FNumHMetrics = U16(Hhea.Offset + 34);
  // With no metrics, FNumHMetrics - 1 in AdvanceWidth would wrap.
  if (UnitsPerEm < 16 || UnitsPerEm > 16384 || NumGlyphs == 0 || FNumHMetrics == 0) return Fail();
  if (uint64_t(FNumHMetrics) * 4 > FHmtx.Length) return Fail();
  // The table has one entry more than there are glyphs, because a glyph ends where the next one
  // starts.
  if ((uint64_t(NumGlyphs) + 1) * (FLongLoca ? 4 : 2) > FLoca.Length) return Fail();

  // The Unicode maps: Windows Unicode (3, 1 / 3, 10) or Unicode (0, *).
  const uint32_t N = U16(Cmap.Offset + 2);
  const uint32_t CmapEnd = Cmap.Offset + Cmap.Length;
  for (uint32_t I = 0; I < N; ++I) {
    const uint32_t At = Cmap.Offset + 4 + 8 * I;
    if (uint64_t(At) + 8 > CmapEnd) break;
    const uint32_t Platform = U16(At), Encoding = U16(At + 2);
    if (!(Platform == 0 || (Platform == 3 && (Encoding == 1 || Encoding == 10)))) continue;
    const uint64_t Sub = uint64_t(Cmap.Offset) + U32(At + 4);
    if (Sub + 8 > CmapEnd) continue;
    const uint32_t Format = U16(uint32_t(Sub));
    if (Format == 4) {
      const uint64_t Len = U16(uint32_t(Sub) + 2);
      // A later usable map of the same format replaces an earlier one.
      if (Sub + Len <= CmapEnd && Len >= 16) FCmap4 = uint32_t(Sub), FCmap4End = uint32_t(Sub + Len);
    } else if (Format == 12 && Sub + 16 <= CmapEnd) {
      const uint64_t Len = U32(uint32_t(Sub) + 4);
      if (Sub + Len <= CmapEnd && Len >= 16) FCmap12 = uint32_t(Sub), FCmap12End = uint32_t(Sub + Len);
    }
  }
  if (!FCmap4 && !FCmap12) return Fail();
  return true;
}

// Four parallel arrays describe the segments: ends, starts, deltas and range offsets, with two
// spare bytes after the ends. SegX2 is twice the segment count, hence each array's size in bytes.
// For a segment 65..90 with delta 65507, code 66 gives 65573, which the 16-bit mask turns into
// glyph 37.
uint32_t TTrueTypeFile::Cmap4(uint32_t At, uint32_t End, uint32_t Code) const {
  if (Code > 0xFFFF) return 0;
  const uint32_t SegX2 = U16(At + 6);
  const uint64_t Ends = At + 14, Starts = Ends + SegX2 + 2, Deltas = Starts + SegX2, Ranges = Deltas + SegX2;
  if (Ranges + SegX2 > End) return 0;
  for (uint32_t S = 0; S < SegX2; S += 2) {
    // The ends rise, so the first segment that ends at or after Code is the one that can hold it.
    if (U16(uint32_t(Ends + S)) < Code) continue;
    const uint32_t Start = U16(uint32_t(Starts + S));
    if (Code < Start) return 0;
    const uint32_t Delta = U16(uint32_t(Deltas + S));
    const uint32_t Range = U16(uint32_t(Ranges + S));
    if (Range == 0) return (Code + Delta) & 0xFFFF;
    // The range offset counts from its own slot: with Range 4 and Code three past Start, the glyph
    // lies 10 bytes after the slot.
    const uint64_t G = Ranges + S + Range + 2 * uint64_t(Code - Start);
    if (G + 2 > End) return 0;
    const uint32_t Glyph = U16(uint32_t(G));
    return Glyph ? (Glyph + Delta) & 0xFFFF : 0;
  }
  return 0;
}

uint32_t TTrueTypeFile::Cmap12(uint32_t At, uint32_t End, uint32_t Code) const {
  const uint64_t Groups = U32(At + 12);
  if (At + 16 + Groups * 12 > End) return 0;
  uint64_t Lo = 0, Hi = Groups;  // groups are sorted by their first code
  while (Lo < Hi) {
    const uint64_t Mid = (Lo + Hi) / 2;
    const uint32_t G = uint32_t(At + 16 + Mid * 12);
    if (Code < U32(G)) Hi = Mid;
    else if (Code > U32(G + 4)) Lo = Mid + 1;
    else return U32(G + 8) + (Code - U32(G));
  }
  return 0;
}

uint32_t TTrueTypeFile::GlyphIndex(uint32_t Code) const {
  if (FData.empty()) return 0;
  // Format 12 wins when present, as format 4 stops at 0xFFFF; a code it lacks is not looked up in
  // format 4.
  uint32_t G = FCmap12 ? Cmap12(FCmap12, FCmap12End, Code) : Cmap4(FCmap4, FCmap4End, Code);
  return G < NumGlyphs ? G : 0;
}

int TTrueTypeFile::AdvanceWidth(uint32_t Glyph) const {
  if (FData.empty()) return 0;
  // Glyphs past the last metric share its advance; a font with one metric gives every glyph the
  // same width.
  const uint32_t I = Glyph < FNumHMetrics ? Glyph : FNumHMetrics - 1;
  return int(U16(FHmtx.Offset + 4 * I));
}

bool TTrueTypeFile::GlyphRange(uint32_t Glyph, uint32_t& Start, uint32_t& End) const {
  if (Glyph >= NumGlyphs) return false;
  if (FLongLoca) {
    Start = U32(FLoca.Offset + 4 * Glyph);
    End = U32(FLoca.Offset + 4 * Glyph + 4);
  } else {
    // The short form stores half the offset: 50 stands for byte 100.
    Start = U16(FLoca.Offset + 2 * Glyph) * 2;
    End = U16(FLoca.Offset + 2 * Glyph + 2) * 2;
  }
  if (Start > End || End > FGlyf.Length) return false;
  // From here on the range is absolute in FData, no longer relative to the glyph table.
  Start += FGlyf.Offset;
  End += FGlyf.Offset;
  return true;
}

bool TTrueTypeFile::GlyphOutline(uint32_t Glyph, TTOutline& Out) const {
  Out.Points.clear();
  Out.ContourEnds.clear();
  if (FData.empty()) return false;
  const float Identity[6] = {1, 0, 0, 1, 0, 0};
  int Budget = MaxComponents;
  if (AddGlyph(Glyph, Identity, 0, Budget, Out)) return true;
  // A composite may fail after some components were added, so the partial outline is dropped.
  Out.Points.clear();
  Out.ContourEnds.clear();
  return false;
}

bool TTrueTypeFile::AddGlyph(uint32_t Glyph, const float M[6], int Depth, int& Budget, TTOutline& Out) const {
  // Depth stops a glyph that contains itself; the shared Budget bounds the total work, since ten
  // children at each of eight levels would already mean 100 million visits.
  if (Depth > MaxDepth || --Budget < 0) return false;
  uint32_t At, End;
  if (!GlyphRange(Glyph, At, End)) return false;
  if (At == End) return true;  // an empty glyph (a space)
  if (End - At < 10) return false;
  const int Contours = I16(At);
  if (Contours >= 0) return AddSimple(At + 10, End, Contours, M, Out);

  // A composite: components placed by offsets (point matching is taken as no offset).
  uint32_t P = At + 10;
  for (;;) {
    if (uint64_t(P) + 4 > End) return false;
    const uint32_t Flags = U16(P), Child = U16(P + 2);
    P += 4;
    float Dx, Dy;
    if (Flags & 0x1) {
      if (uint64_t(P) + 4 > End) return false;
      Dx = float(I16(P)), Dy = float(I16(P + 2));
      P += 4;
    } else {
      if (uint64_t(P) + 2 > End) return false;
      Dx = float(int8_t(U8(P))), Dy = float(int8_t(U8(P + 1)));
      P += 2;
    }
    if (!(Flags & 0x2)) Dx = Dy = 0;
    float A = 1, B = 0, C = 0, D = 1;
    // Fixed point with 14 fraction bits: 0x4000 is 1.0, 0x6000 is 1.5 and 0xC000 is -1.0.
    auto F2Dot14 = [&](uint32_t Q) { return float(I16(Q)) / 16384.0f; };
    if (Flags & 0x8) {
      if (uint64_t(P) + 2 > End) return false;
      A = D = F2Dot14(P);
      P += 2;
    } else if (Flags & 0x40) {
      if (uint64_t(P) + 4 > End) return false;
      A = F2Dot14(P), D = F2Dot14(P + 2);
      P += 4;
    } else if (Flags & 0x80) {
      if (uint64_t(P) + 8 > End) return false;
      A = F2Dot14(P), B = F2Dot14(P + 2), C = F2Dot14(P + 4), D = F2Dot14(P + 6);
      P += 8;
    }
    // The child's point (x, y) maps to (A x + C y + Dx, B x + D y + Dy), then through M.
    const float N[6] = {M[0] * A + M[2] * B, M[1] * A + M[3] * B, M[0] * C + M[2] * D,
                        M[1] * C + M[3] * D, M[0] * Dx + M[2] * Dy + M[4], M[1] * Dx + M[3] * Dy + M[5]};
    if (!AddGlyph(Child, N, Depth + 1, Budget, Out)) return false;
    // Bit 0x20 says that another component follows.
    if (!(Flags & 0x20)) return true;
  }
}

bool TTrueTypeFile::AddSimple(uint32_t At, uint32_t End, int Contours, const float M[6], TTOutline& Out) const {
  if (uint64_t(At) + 2 * uint64_t(Contours) + 2 > End) return false;
  uint32_t Count = 0;
  const size_t Base = Out.Points.size();
  for (int I = 0; I < Contours; ++I) {
    const uint32_t Last = U16(At + 2 * I);
    // Ends 3 and 7 give counts 4 and 8; a repeated end would make a contour without points.
    if (Last + 1 < Count || (I > 0 && Last + 1 == Count)) return false;  // ends must rise
    Count = Last + 1;
  }
  // Base includes the points of earlier components, so the limit holds for the whole outline, and
  // it is tested before memory is taken for this glyph.
  if (Base + Count > MaxPoints) return false;
  uint32_t P = At + 2 * Contours;
  P += 2 + U16(P);  // the instructions are not run
  // The flags, each with an optional repeat count.
  std::vector<uint8_t> Flags;
  Flags.reserve(Count);
  while (Flags.size() < Count) {
    if (P >= End) return false;
    const uint8_t F = U8(P++);
    Flags.push_back(F);
    if (F & 0x8) {
      if (P >= End) return false;
      // A repeat count of 3 covers four points in all; repeats beyond Count are dropped.
      for (uint32_t R = U8(P++); R > 0 && Flags.size() < Count; --R) Flags.push_back(F);
    }
  }
  // The coordinates, as deltas: x's first, then y's.
  std::vector<int32_t> X(Count), Y(Count);
  for (int Axis = 0; Axis < 2; ++Axis) {
    const uint8_t Short = Axis ? 0x4 : 0x2, Same = Axis ? 0x20 : 0x10;
    std::vector<int32_t>& V = Axis ? Y : X;
    int32_t Value = 0;
    for (uint32_t I = 0; I < Count; ++I) {
      const uint8_t F = Flags[I];
      // A short delta is one unsigned byte with Same as its sign: byte 5 means +5 with it, -5
      // without. For a long one, Same means no change and no bytes stored.
      if (F & Short) {
        if (P >= End) return false;
        Value += (F & Same) ? U8(P) : -int32_t(U8(P));
        P += 1;
      } else if (!(F & Same)) {
        if (uint64_t(P) + 2 > End) return false;
        Value += I16(P);
        P += 2;
      }
      V[I] = Value;
    }
  }
  for (uint32_t I = 0; I < Count; ++I)
    Out.Points.push_back({M[0] * X[I] + M[2] * Y[I] + M[4], M[1] * X[I] + M[3] * Y[I] + M[5], (Flags[I] & 1) != 0});
  // Stored ends count from this glyph's first point: with 8 points already present, end 3 becomes
  // 11.
  for (int I = 0; I < Contours; ++I) Out.ContourEnds.push_back(uint32_t(Base + U16(At + 2 * I)));
  return true;
}
