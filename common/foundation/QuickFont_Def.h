// Character classes of the glyph fonts' two private-use ranges.
#pragma once

// 1 for U+E400..U+E4FF, 2 for U+E500..U+E5FF, 0 for any other character.
int GlyphCodeRange(wchar_t Ch);

#include <cstddef>
#include <cstdint>

// The font-cache library's binary records, as both sides lay them out. Text is
// UTF-16; colours are $AARRGGBB.
enum TQFFilter : uint16_t {
  QFF_None, QFF_Default, QFF_Sharper, QFF_Smoother, QFF_Greyscale,
  QFF_Blur, QFF_LightShadow, QFF_StrongShadow, QFF_Glow, QFF_OutGlow
};
enum TQFHinting : uint16_t { QFH_None, QFH_Default, QFH_Light, QFH_Internal, QFH_LCD };

// Font flag: every character is a glyph (no inline codes in U+E400..U+E5FF).
inline constexpr uint32_t QF_FONT_ALLGLYPHS = 0x20;

struct TQFParams {
  uint32_t Reserved;
  float Height, Aspect, Weight, WeightAspect, Italic, Sharpness;
  TQFFilter Filter;
  TQFHinting Hinting;
  uint32_t Flags;
};
static_assert(sizeof(TQFParams) == 36 && offsetof(TQFParams, Filter) == 28 && offsetof(TQFParams, Flags) == 32);

struct TQFCharPos {
  float Left, Right, Top;
};
static_assert(sizeof(TQFCharPos) == 12);

struct TQFRequest {
  uint32_t Reserved;
  uint8_t* Dest;  // the 32-bit pixel at the clip's top-left corner
  uint32_t Stride, ClipWidth, ClipHeight;
  double Left, Top, Right, Bottom;  // relative to Dest
  const char16_t* Text;
  uint32_t Color;
  int32_t Opacity;
  uint32_t Flags;
  double XSpacing, YSpacing, MaxXSpacing;
  TQFCharPos* CharPos;
};
static_assert(offsetof(TQFRequest, Left) == 2 * sizeof(void*) + 16);
static_assert(offsetof(TQFRequest, Text) == offsetof(TQFRequest, Left) + 32);
static_assert(offsetof(TQFRequest, XSpacing) == offsetof(TQFRequest, Text) + (sizeof(void*) == 8 ? 24 : 16));
static_assert(offsetof(TQFRequest, CharPos) == offsetof(TQFRequest, XSpacing) + 24);
static_assert(sizeof(TQFRequest) == (sizeof(void*) == 8 ? 120 : 104));

struct TQFMetrics {
  uint32_t Reserved;
  int32_t VAnchor;  // the first baseline below the layout rectangle's top
  float LineHeight, BodyHeight, SlantHeight;
  uint32_t Unused[2];
};
static_assert(sizeof(TQFMetrics) == 28);

// Text flags: the request's layout bits, then the bits the cache's callers set.
namespace QFText {
inline constexpr uint32_t Right = 0x1, HCenter = 0x2;
inline constexpr uint32_t SingleLine = 0x8, Bottom = 0x10, VCenter = 0x18;  // the vertical mode is bits 3-5
inline constexpr uint32_t EndEllipsis = 0x40, StartEllipsis = 0x80, MidEllipsis = 0x100;
inline constexpr uint32_t CharWrap = 0x400, WordWrap = 0x800, FillWidth = 0x6000, NoPrefix = 0x8000;
inline constexpr uint32_t MeasureOnly = 0x80000, BoundsF = 0x100000, BoundsNoOffset = 0x200000;
inline constexpr uint32_t FillPositions = 0x8000000;
}  // namespace QFText

#if defined(_WIN32) && !defined(_WIN64)
#define VX_FONTCACHE_CALL __stdcall
#else
#define VX_FONTCACHE_CALL
#endif

// The cache's font object, by slot: 0 release, 1-2 reserved, 3 text request,
// 4 metrics. Its owner frees it through Release only (no virtual destructor).
class IQFFontObject {
public:
  /* 0 */ virtual void VX_FONTCACHE_CALL Release() = 0;
  /* 1 */ virtual void VX_FONTCACHE_CALL Reserved1() = 0;
  /* 2 */ virtual void VX_FONTCACHE_CALL Reserved2() = 0;
  /* 3 */ virtual void VX_FONTCACHE_CALL TextRequest(TQFRequest* Request) = 0;
  /* 4 */ virtual void VX_FONTCACHE_CALL GetMetrics(TQFMetrics* Metrics) = 0;

protected:
  ~IQFFontObject() = default;
};

using TFontCacheAcquireFont = IQFFontObject*(VX_FONTCACHE_CALL*)(const char* FileName, const TQFParams* Params);
