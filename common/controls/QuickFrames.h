// Frames of the framed controls: the names of frame styles, border styles, text
// placements and corner shapes; the frame description that a control fills before
// painting; the corner geometry, content rectangle and content span; the vector
// frame renderer with its shape path and hit test; the arrow glyph; and the
// classic (pixel and GDI) faces and borders.
//
// Colours: control colours keep red in the low byte (0x00BBGGRR) and reach the
// vector renderer in that order, with the opacity in the top byte. The surface's
// own pixel routines take 0xAARRGGBB, so the pixel painters swap red and blue.
//
// The geometry, the tables, the vector renderer's part and the pixel painters use
// no Windows API; the faces and fills that draw with GDI are in QuickFramesGdi.cpp.
#pragma once
#include <cstdint>

#include "BaseUtils.h"
#include "DIBSurface.h"
#include "DIBVector.h"
#include "QuickDispMetrics.h"

#ifdef _WIN32
#include <windows.h>
class TDIB;
class TCanvas;
#endif

enum TBtnFrameStyle : uint8_t {
  FS_Bitmap,
  FS_Transparent,
  FS_Gol3D,
  FS_Gol3D2,
  FS_GolFlat,
  FS_GolFlat2,
  FS_GolGradient,
  FS_Raised,
  FS_Engraved,
  FS_Plain,
  FS_FlatBorder,
  FS_Glass,
  FS_Glass2,
  FS_GolFlatOld,
  FS_VectorTransparent,  // no frame at all
  FS_Sober,              // FS_Sober .. FS_PanelTab: drawn by RenderFrameStyle
  FS_SoberCombo,
  FS_SoberDarkBottom,
  FS_SoberFlat,
  FS_SoberLight,
  FS_SoberLightFill,
  FS_SoberGlass,
  FS_SoberPlain,
  FS_Pad,
  FS_TitleBar,
  FS_DigiWheel,
  FS_SoberSunken,
  FS_SoberOutline,
  FS_SoberOutlineColor,
  FS_SoberOutlineTransparent,
  FS_SoberOutlineSwitch,
  FS_SoberOutlineFill,
  FS_SoberPlainFadeIn,
  FS_Channel,
  FS_PanelTab,
};
constexpr int FrameStyleCount = FS_PanelTab + 1;

// The published border styles: a view of the extended set below, which controls store.
// Scoped, because the class library's form border styles share some of the names.
enum class TQuickBorderStyle : uint8_t {
  bsNone,
  bsUnknown,
  bsRaised,
  bsRounded,
  bsBlack,
  bsSingle,
  bsFlatSingle,
  bsOpaqueSingle,
  bsMiterSingle,
  bsOpaqueMiterSingle,
  bsColorSingle,
  bsColorMiterSingle,
  bsRoomSingle,
  bsDouble,
  bsFlatDouble,
  bsOpaqueDouble,
  bsMiterDouble,
  bsColorDouble,
  bsOutlineDouble,
  bsOpaqueDoubleAlt,
};
constexpr int QuickBorderStyleCount = int(TQuickBorderStyle::bsOpaqueDoubleAlt) + 1;

using TQuickBorderStyleEx = uint16_t;
enum : TQuickBorderStyleEx {
  bsxSingle = 1u << 0,
  bsxDouble = 1u << 1,
  bsxDoubleAlt = 1u << 2,
  bsxDoubleOutline = 1u << 3,
  bsxRoom = 1u << 4,
  bsxOpaque = 1u << 5,
  bsxColor = 1u << 6,
  bsxMiter = 1u << 7,
  bsxBlackFill = 1u << 8,
  bsxGradient = 1u << 9,
  bsxOldRaised = 1u << 10,
  bsxOldFlat = 1u << 11,
  bsxOldRounded = 1u << 12,
};
// The kinds that draw two lines.
constexpr TQuickBorderStyleEx bsxDoubleKinds = bsxDouble | bsxDoubleAlt | bsxDoubleOutline;

// Caption and picture placement (the buttons give it its meaning).
enum TTextAlign : uint8_t {
  ttaTopLeft,
  ttaTop,
  ttaTopRight,
  ttaRight,
  ttaBottomRight,
  ttaBottom,
  ttaBottomLeft,
  ttaLeft,
  ttaCenter,
  ttaBitmapLeft,
  ttaBitmapRight,
  ttaBitmapTop,
  ttaBitmapBottom,
};

enum TBtnCornerStyle : uint8_t {
  BC_Square,
  BC_Rounded_Light,
  BC_Rounded_Medium,
  BC_Rounded_Full,
  BC_Rounded_Full_MoreRoom,
  BC_Rounded_Full_H,
  BC_Rounded_Full_V,
  BC_Rounded_Rel_Light,
  BC_Balloon_Light,
  BC_Balloon_Medium,
  BC_Balloon_Full,
  BC_CRT,
  BC_Pad_Soft,
  BC_Pad_Light,
  BC_Pad_Medium,
  BC_Pad_Full,
  BC_Pad_Cut,
  BC_Bulge_H,
  BC_Bulge_V,
  BC_Drop_H,
  BC_Drop_V,
  BC_Bean,
  BC_Bean_H,
  BC_Bean_V,
  BC_Bean_Alt_H,
  BC_Cushion_Light_H,
  BC_Cushion_Medium_H,
  BC_Drop_In_H,
  BC_Arrow_In_H,
  BC_Arrow_In_V,
  BC_Arrow_Out_H,
  BC_Arrow_Out_V,
  BC_Skew_H,
  BC_Skew_V,
  BC_AltSkew_H,
  BC_AltSkew_V,
  BC_SharpSkew_H,
  BC_SharpSkew_V,
};
constexpr int CornerStyleCount = BC_SharpSkew_V + 1;

// Four corner styles: top-left, top-right, bottom-right, bottom-left (every
// per-corner array uses this order). All four bytes 255 mean "no shape": the frame
// renderer then builds no outline and draws on the renderer's current path.
struct TCornerSet {
  uint8_t Corner[4];
  uint32_t Value() const {
    return uint32_t(Corner[0]) | uint32_t(Corner[1]) << 8 | uint32_t(Corner[2]) << 16 | uint32_t(Corner[3]) << 24;
  }
  bool NoShape() const { return Value() == 0xFFFFFFFFu; }
};
void SetAllCorners(TCornerSet& Corners, uint8_t Style);
void SetCorner(TCornerSet& Corners, int Index, uint8_t Style);
void ClearCorners(TCornerSet& Corners);

// What a control fills before painting its frame. RenderFrameStyle replaces Rect
// by the content rectangle.
struct TFrameDesc {
  uint32_t Color = 0;       // the face colour
  uint32_t ExtraColor = 0;  // as a rule the colour behind the frame; the outline styles' second colour
  float Amount = 0;         // 0 normal .. 1 pressed or fully lit; only values above +0 count as on
  float Amount2 = 0;        // a second effect amount (FS_DigiWheel)
  TFloatRect Rect{};
  TCornerSet Corners{};
  TBtnFrameStyle Style = FS_Sober;
  TQuickBorderStyleEx BorderEx = 0;
  const TDispMetrics* Metrics = nullptr;  // nil: the default metrics
};

// The corner geometry is the record that BuildCornerPath takes: rectangle, per
// corner the radii (negative for inward corners), the curve weight and the path
// kind (0 cut, 1 quarter ellipse, 2/3 arrow out, 4/5 arrow in, 8/9 skew, 10/11
// alternative skew, 12 soft pad, 13 pad).
using TCornerGeometry = FrameCorners;

// ---------------------------------------------------------------------------
// Border styles

TQuickBorderStyleEx BorderStyleToEx(TQuickBorderStyle Style);
// The first style whose set equals Ex; bsUnknown when none does (the empty set is bsNone).
TQuickBorderStyle BorderStyleFromEx(TQuickBorderStyleEx Ex);
// 1 with bsxSingle, else 2 with a double kind, else 0.
int BorderLineCount(TQuickBorderStyleEx Ex);

// ---------------------------------------------------------------------------
// Geometry

void ComputeCornerGeometry(const TFrameDesc& Desc, TCornerGeometry& Geometry);
// Desc.Rect moved inward past the corner shapes.
void ShrinkToContentRect(TFrameDesc& Desc);
// The free span along the horizontal edge (Vertical != 1) or the vertical one.
void GetContentSpan(const TFrameDesc& Desc, int Vertical, float& Start, float& Stop);

// ---------------------------------------------------------------------------
// Vector frames

// Draws a vector style (FS_Sober .. FS_PanelTab) and leaves the content rectangle
// in Desc.Rect. The outline styles with an empty border set draw nothing and leave
// the rectangle alone.
void RenderFrameStyle(TFrameDesc& Desc, TDIBSurface& Surface);
// The closed outline of the frame's shape, in the surface's renderer.
void BuildFrameShapePath(const TFrameDesc& Desc, TDIBSurface& Surface);
// Whether (X, Y) lies inside that outline.
bool FrameHitTest(const TFrameDesc& Desc, TDIBSurface& Surface, float X, float Y);

// The arrow glyph around (X, Y), pointing right for Angle 0, up for π/2. Colour is
// a control colour with the opacity on top. Flags: 1 outline (Bend is then the
// line width) in place of a filled shape; 2 Size is the glyph's exact height in
// place of a whole-pixel one; 4 keep the renderer's colour or gradient.
void DrawArrowGlyph(TDIBSurface& Surface, float X, float Y, float Size, float WidthFactor, float Bend, float Angle,
                    uint32_t Colour, uint8_t Flags);

// ---------------------------------------------------------------------------
// Classic drawing

// A control colour as the surface's pixel routines take it: red and blue swapped,
// the other bytes kept.
inline uint32_t SwapRedBlue(uint32_t C) { return (C & 0xFF00FF00u) | (C & 0xFFu) << 16 | (C >> 16 & 0xFFu); }

// The classic borders drawn into the surface's pixels.
void DrawClassicBorder(TQuickBorderStyle Border, TDIBSurface& Surface, TRect R, const ColorShade& Shades);

#ifdef _WIN32
// The face of a classic style (FS_Gol3D .. FS_GolFlatOld); nothing for FS_Bitmap
// and FS_Transparent. Mode 1 draws the pressed look.
void PaintClassicFace(TBtnFrameStyle Style, TDIB& Surface, TRect R, const ColorShade& Shades, int Mode);
void DrawClassicBorderCanvas(TQuickBorderStyle Border, TCanvas* Canvas, TRect R, const ColorShade& Shades);

// GDI fills. FillRectOpaque uses the context's background colour.
void FillRectOpaque(HDC DC, const TRect& R);
void FillRectColor(HDC DC, const TRect& R, uint32_t Colour);
// The top row and left column in TopLeft, then the bottom row and right column in BottomRight.
void DrawBevelLines(HDC DC, const TRect& R, uint32_t TopLeft, uint32_t BottomRight);
void DrawBevelLinesCanvas(TCanvas* Canvas, const TRect& R, uint32_t TopLeft, uint32_t BottomRight);
// A one-pixel frame in FrameColour, the inside in FillColour; nothing for an empty R.
void FrameAndFillRect(TCanvas* Canvas, TRect R, uint32_t FrameColour, uint32_t FillColour);
void ReplaceSolidBrush(HBRUSH& Brush, uint32_t Colour);
#endif
