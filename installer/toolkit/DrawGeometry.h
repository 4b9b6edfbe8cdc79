#pragma once
// The arithmetic behind the toolkit's drawing: nine-grid slices, where a
// picture goes in each draw mode, the march of a button's focus highlight,
// colour tests, the frames of the window effects and the shapes of the window
// region and blur. No Windows API here, so the native build checks it under
// the sanitizers.
#include <cstdint>
#include <optional>
#include <vector>

#include "SkinGeometry.h"

// Nine source and nine destination rectangles, row by row from the top-left:
// the corners keep their size, the edges stretch along one axis, the centre
// both ways. Margins larger than the image or the destination are cut back so
// that no part has a negative size; parts without area are left out.
struct NineGridPart {
  ElementRect source, destination;
};
std::vector<NineGridPart> NineGridParts(float imageWidth, float imageHeight, const ElementRect& destination,
                                        int left, int top, int right, int bottom);

// Draw modes of a picture element.
enum DrawMode : int { dmNatural = 0, dmStretch = 1, dmCentre = 2, dmNineGrid = 3 };
// Where a picture of the image size goes on a canvas of the given size in a
// draw mode; nothing for a mode that draws no picture. dmNineGrid answers the
// whole canvas (NineGridParts then slices it).
std::optional<ElementRect> PicturePlacement(int mode, float canvasWidth, float canvasHeight, float imageWidth,
                                            float imageHeight);

// A button's focus highlight: a point that runs round the face in 6-pixel
// steps, along the top (state 1), down the right (2), back along the bottom
// (3) and up the left (4).
struct MarchPoint {
  int state = 1;
  float x = 6.0f, y = 0.0f;
};
MarchPoint MarchStep(MarchPoint point, float faceWidth, float faceHeight);

// Weighted brightness 0.299 R + 0.587 G + 0.114 B above 192.
bool IsLightColour(uint32_t argb);
struct ColourParts {
  uint8_t a, r, g, b;
};
ColourParts SplitColour(uint32_t argb);
uint32_t JoinColour(ColourParts parts);
// The colour with its alpha replaced.
uint32_t WithAlpha(uint32_t argb, uint8_t alpha);

// The width of a progress bar's filled part: the position's share of the
// range, clamped to the range. An empty range fills nothing.
float ProgressFillWidth(float width, int position, int minimum, int maximum);

// One frame of a window effect: where the window's picture is drawn and at
// what constant alpha.
struct EffectFrame {
  ElementRect rect;
  uint8_t alpha;
};
// The frames of the close effect of a kind for a window of the size: kind 2
// grows the picture to 1.5 times while it fades, kind 7 shrinks it by a tenth
// of its size each frame, kinds 3 and 4 fold it together horizontally or
// vertically in 13 steps; kind 1 and every other kind fade it in place. The
// first frame is the picture as it stands, the last one invisible.
std::vector<EffectFrame> CloseEffectFrames(int kind, int width, int height);
// The frames of the show effect: none for kind 0 (a plain show), kind 3
// unfolds horizontally, kind 4 vertically, any other kind fades in; count
// frames, ending on the whole picture at full alpha.
std::vector<EffectFrame> ShowEffectFrames(int kind, int width, int height, int count);

// What the blur behind a window needs: a layered window (alpha not -1), a
// close-effect parameter other than 1, and a system of major version 6 whose
// composition is on.
bool WantsBlurBehind(int osMajorVersion, int closeEffectParameter, int windowAlpha, bool compositionEnabled);

// The rounded window region: the window's rectangle inset on every side
// (one pixel less when the window is zoomed), right and bottom one beyond, as
// the system's round-rectangle region wants them.
PixelRect RoundRegionRect(int width, int height, int inset, bool zoomed);
