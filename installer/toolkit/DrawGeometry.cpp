#include "DrawGeometry.h"

#include <algorithm>
#include <cmath>

std::vector<NineGridPart> NineGridParts(float imageWidth, float imageHeight, const ElementRect& destination,
                                        int left, int top, int right, int bottom) {
  // A margin can take at most what is there, and two opposite margins share
  // what there is, so that the middle never turns negative.
  auto share = [](float& a, float& b, float room) {
    a = std::clamp(a, 0.0f, room);
    b = std::clamp(b, 0.0f, room - a);
  };
  float sl = static_cast<float>(left), sr = static_cast<float>(right);
  float st = static_cast<float>(top), sb = static_cast<float>(bottom);
  share(sl, sr, imageWidth);
  share(st, sb, imageHeight);
  float dl = sl, dr = sr, dt = st, db = sb;
  share(dl, dr, destination.width);
  share(dt, db, destination.height);

  const float sx[4] = {0, sl, imageWidth - sr, imageWidth};
  const float sy[4] = {0, st, imageHeight - sb, imageHeight};
  const float dx[4] = {destination.x, destination.x + dl, destination.x + destination.width - dr,
                       destination.x + destination.width};
  const float dy[4] = {destination.y, destination.y + dt, destination.y + destination.height - db,
                       destination.y + destination.height};
  std::vector<NineGridPart> parts;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const NineGridPart part{{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]},
                              {dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]}};
      if (part.source.width > 0 && part.source.height > 0 && part.destination.width > 0 &&
          part.destination.height > 0)
        parts.push_back(part);
    }
  return parts;
}

std::optional<ElementRect> PicturePlacement(int mode, float canvasWidth, float canvasHeight, float imageWidth,
                                            float imageHeight) {
  switch (mode) {
    case dmNatural: return ElementRect{0, 0, imageWidth, imageHeight};
    case dmStretch:
    case dmNineGrid: return ElementRect{0, 0, canvasWidth, canvasHeight};
    case dmCentre:
      return ElementRect{std::round((canvasWidth - imageWidth) / 2), std::round((canvasHeight - imageHeight) / 2),
                         imageWidth, imageHeight};
    default: return std::nullopt;
  }
}

MarchPoint MarchStep(MarchPoint p, float faceWidth, float faceHeight) {
  constexpr float step = 6.0f;
  switch (p.state) {
    case 1:
      p.x += step;
      if (p.x > faceWidth - 2) p.state = 2;
      break;
    case 2:
      p.y += step;
      if (p.y > faceHeight - 4) p.state = 3;
      break;
    case 3:
      p.x -= step;
      if (p.x < 2) p.state = 4;
      break;
    default:
      p.y -= step;
      if (p.y < 0) p.state = 1;
      break;
  }
  return p;
}

ColourParts SplitColour(uint32_t argb) {
  return {static_cast<uint8_t>(argb >> 24), static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
          static_cast<uint8_t>(argb)};
}

uint32_t JoinColour(ColourParts c) {
  return (static_cast<uint32_t>(c.a) << 24) | (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) |
         c.b;
}

uint32_t WithAlpha(uint32_t argb, uint8_t alpha) { return (argb & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24); }

bool IsLightColour(uint32_t argb) {
  const ColourParts c = SplitColour(argb);
  return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b > 192.0;
}

float ProgressFillWidth(float width, int position, int minimum, int maximum) {
  if (maximum <= minimum || width <= 0) return 0;
  const int clamped = std::clamp(position, minimum, maximum);
  return width * static_cast<float>(clamped - minimum) / static_cast<float>(maximum - minimum);
}

static uint8_t AlphaOf(double share) { return static_cast<uint8_t>(std::lround(255.0 * std::clamp(share, 0.0, 1.0))); }

// The picture scaled about the window's centre.
static ElementRect Scaled(int width, int height, double sx, double sy) {
  const double w = width * sx, h = height * sy;
  return {static_cast<float>((width - w) / 2), static_cast<float>((height - h) / 2), static_cast<float>(w),
          static_cast<float>(h)};
}

std::vector<EffectFrame> CloseEffectFrames(int kind, int width, int height) {
  std::vector<EffectFrame> frames;
  auto add = [&](int steps, auto scale) {
    for (int i = 0; i <= steps; ++i) {
      const double t = static_cast<double>(i) / steps;
      const auto [sx, sy] = scale(t);
      frames.push_back({Scaled(width, height, sx, sy), AlphaOf(1.0 - t)});
    }
  };
  using Pair = std::pair<double, double>;
  switch (kind) {
    case 2: add(11, [](double t) { return Pair{1.0 + 0.5 * t, 1.0 + 0.5 * t}; }); break;
    case 3: add(13, [](double t) { return Pair{1.0 - t, 1.0}; }); break;
    case 4: add(13, [](double t) { return Pair{1.0, 1.0 - t}; }); break;
    case 7: add(10, [](double t) { return Pair{1.0 - t, 1.0 - t}; }); break;
    default: add(10, [](double) { return Pair{1.0, 1.0}; }); break;
  }
  return frames;
}

std::vector<EffectFrame> ShowEffectFrames(int kind, int width, int height, int count) {
  std::vector<EffectFrame> frames;
  if (kind == 0) return frames;
  count = std::max(count, 1);
  for (int i = 1; i <= count; ++i) {
    const double t = static_cast<double>(i) / count;
    if (kind == 3) frames.push_back({Scaled(width, height, t, 1.0), 255});
    else if (kind == 4) frames.push_back({Scaled(width, height, 1.0, t), 255});
    else frames.push_back({Scaled(width, height, 1.0, 1.0), AlphaOf(t)});
  }
  return frames;
}

bool WantsBlurBehind(int osMajorVersion, int closeEffectParameter, int windowAlpha, bool compositionEnabled) {
  return osMajorVersion == 6 && closeEffectParameter != 1 && windowAlpha != -1 && compositionEnabled;
}

PixelRect RoundRegionRect(int width, int height, int inset, bool zoomed) {
  if (zoomed) --inset;
  return {inset, inset, width - inset + 1, height - inset + 1};
}
