// TVectorWheel's painting: pause markers, rail, gear, cap (or the cached cap
// image) and pointer, in that order, with the surface's vector renderer and its
// pixel operations; in measuring mode the same geometry only grows PaintBounds.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "DIBBlits.h"
#include "DIBVector.h"
#include "QuickFrames.h"
#include "VectorKnobs.h"
#include "VectorRenderer.h"
#include "WheelRules.h"

// The pixel shapes of the bitmap unit. Its header names a flag crCross, as the
// class library names a cursor, so the two cannot meet in one unit.
void DrawLineAA(TDIBSurface& S, float X1, float Y1, float X2, float Y2, float W, uint32_t Color, uint32_t Caps,
                float Opacity);
void FillRingAA(TDIBSurface& S, float Cx, float Cy, float Ri, float Ro, uint32_t Color, float Opacity);
void FillRingAAEx(TDIBSurface& S, float Cx, float Cy, float Ri, float Ro, uint32_t Color, float Opacity, int Flag);
void FillEllipseGlow(TDIBSurface& S, float Cx, float Cy, float Rx, float Aspect, uint32_t Color, float Opacity,
                     float K);

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2 * Pi;
// The filled window around the value of an endless full-circle knob.
constexpr double EndlessHalfWidth = 0.075 * Pi;

uint32_t Opaque(uint32_t C) { return C | 0xFF000000u; }
// A must lie in 0 to 255. It is not masked, so 256 would be shifted out and give alpha 0.
uint32_t WithAlpha(uint32_t C, uint32_t A) { return (C & 0xFFFFFFu) | A << 24; }
// Pixel operations take 0xAARRGGBB.
uint32_t Px(uint32_t C) { return SwapRedBlue(C); }
// The clamp comes before the narrowing to int16_t, since callers scale Levels by luminance and a
// large product could otherwise wrap to the wrong sign.
uint32_t Plus(uint32_t C, double Levels) {
  return ColorAddSaturate(C, int16_t(std::clamp(Nearest(Levels), int64_t(-255), int64_t(255))));
}
double Near(double V) { return double(Nearest(V)); }

}  // namespace

// One paint of one knob: the geometry first, then either the drawing or, while
// measuring, the extent of what would be drawn.
class TVectorWheelPainter {
public:
  TVectorWheelPainter(TVectorWheel& Knob, TDIB& Surface) : K(Knob), S(Surface) {}
  void Run();

private:
  struct TPt {
    double X, Y;
  };
  // Angles are in radians, counterclockwise from the right. Y is subtracted because it grows
  // downward on the surface: Pi / 2 gives (Cx, Cy - Radius), the top.
  TPt At(double A, double Radius) const { return {Cx + std::cos(A) * Radius, Cy - std::sin(A) * Radius}; }
  double Angle(double T) const { return KnobAngleAt(K.FAngles, T); }
  // Relies on A1 >= A2, which Colours ensures. The tolerance keeps a tick that lies exactly on the
  // end of the span from dropping out through rounding.
  bool InSpan(double A) const { return A >= A2 - 1e-4 && A <= A1 + 1e-4; }
  // End - Start is the gap left open, so equal angles mean a whole turn. The clockwise end of the
  // scale is End - TwoPi: Start 225 and End 315 degrees run from 225 over the top down to -45, a
  // sweep of 270.
  bool FullCircle() const { return K.FAngles.Start == K.FAngles.End; }
  IVectorRenderer* R() { return SurfaceRenderer(S); }

  // Extents for measuring mode: a square of half-side E around the centre, and a
  // lower bottom edge.
  void Reach(double E) { Extent = std::max(Extent, E); }
  // Y is a surface coordinate, not a distance from the centre as in Reach, so a shadow below the
  // knob widens just the bottom edge.
  void ReachDown(double Y) { Bottom = std::max(Bottom, Y); }

  // Drawing helpers (renderer coordinates are pixel edges, pixel operations take
  // the centre half a pixel up and left).
  void Ring(double Ri, double Ro, uint32_t Colour, double Opacity) {
    // Callers subtract line widths from small radii, so Ri may be negative and then gives a full
    // disc: Ring(-1, 1) fills radius 1. An outer radius of 0 or less draws nothing.
    if (Ro > 0)
      FillRingAA(S, float(Cx - 0.5), float(Cy - 0.5), float(std::max(Ri, 0.0)), float(Ro), Px(Colour), float(Opacity));
  }
  void DotAt(TPt P, double Radius, uint32_t Colour, double Opacity) {
    FillRingAA(S, float(P.X - 0.5), float(P.Y - 0.5), 0, float(Radius), Px(Colour), float(Opacity));
  }
  void Line(TPt A, TPt B, double W, uint32_t Colour, uint32_t Caps, double Opacity) {
    DrawLineAA(S, float(A.X - 0.5), float(A.Y - 0.5), float(B.X - 0.5), float(B.Y - 0.5), float(W), Px(Colour), Caps,
               float(Opacity));
  }
  void DiscPath(double Radius) {
    R()->ResetPath();
    R()->AddEllipse(Cx, Cy, Radius, Radius, 1);
  }
  // From angle From clockwise to To (From >= To), as a pie to the centre or an open arc.
  void ArcPath(double Radius, double From, double To, bool Pie) {
    R()->ResetPath();
    const TPt A = At(From, Radius), B = At(To, Radius);
    if (Pie) {
      R()->MoveTo(Cx, Cy);
      R()->LineTo(A.X, A.Y);
    } else {
      R()->MoveTo(A.X, A.Y);
    }
    // The large-arc flag is needed beyond half a turn: 225 to -45 degrees spans 270 and sets it. A
    // whole turn would have equal end points and no defined arc, so Rail and Gauge use a ring or
    // disc there.
    R()->ArcTo(Radius, Radius, 0, From - To > Pi ? 1 : 0, 1, B.X, B.Y);
    if (Pie) R()->ClosePath();
  }
  // An annular sector from angle From clockwise to To between radii Ri and Ro.
  void SectorPath(double Ri, double Ro, double From, double To) {
    R()->ResetPath();
    const TPt A = At(From, Ro), B = At(To, Ro), C = At(To, Ri), D = At(From, Ri);
    const int Large = From - To > Pi ? 1 : 0;
    R()->MoveTo(A.X, A.Y);
    R()->ArcTo(Ro, Ro, 0, Large, 1, B.X, B.Y);
    R()->LineTo(C.X, C.Y);
    // The inner arc runs back in the opposite direction, so the contour closes without crossing
    // itself.
    R()->ArcTo(Ri, Ri, 0, Large, 0, D.X, D.Y);
    R()->ClosePath();
  }
  void Fill(uint32_t Colour) {
    R()->SetFillColor(Colour);
    R()->DrawPath(vdFill);
  }
  void LevelFill(uint32_t C, double From, double To) {
    // Fills the colour table and draws. The caller must already have built the path and set a
    // gradient that reads vgTable0; From and To are the level shifts of C at the two ends of the
    // ramp.
    SetLevelRamp(S, Opaque(C), float(From), float(To), 0, 0, vgTable0);
    R()->DrawPath(vdFill);
  }
  void Ramp3Fill(uint32_t C1, uint32_t C2, uint32_t C3) {
    SetGradientRamp3(S, C1, C2, C3, 128, 0, 0, 0, vgTable0);
    R()->DrawPath(vdFill);
  }

  void Colours();
  void Markers();
  void Rail();
  void RulerTicks();
  void SolidRuler();
  void Gauge();
  void GearGeometry();
  void GearOutline(double Grow);
  void Gear();
  void Texture();
  void Cap();
  void Pointer();

  TVectorWheel& K;
  TDIB& S;
  // UseCache stays false while measuring, so the extents come from the geometry and not from the
  // cap image.
  bool Measuring = false, UseCache = false, HasGear = false;
  double LU = 1, HL = 1, Thin = 1;
  double Cx = 0, Cy = 0, Rad = 0;
  // P is the shown position and Av its angle; A1 down to A2 is the filled span; Hl is the
  // highlight, held to 0..1.
  double P = 0, Av = 0, A1 = 0, A2 = 0, Hl = 0;
  uint32_t FillNow = 0, MarkColor = 0, Lit = 0, CapNow = 0;
  double PointerAlpha = 1;
  // Shared between the steps: Rail sets GearR, and Gear derives CapR and the ring around the cap
  // from it.
  double GearR = 0, CapR = 0, RingIn = 0, RingOut = 0;
  // A negative CapPointerOuter means that no limit is set, and Pointer then falls back to CapR.
  // Gear sets it from the ring, and some cap styles move it again.
  double Outer = 0, PointerOuter = 0, CapPointerOuter = -1;
  // The gear's outline: radius by angle, sampled.
  std::vector<TPt> Outline;
  double Extent = 0, Bottom = 0;
};

void TVectorWheel::Paint() {
  auto* Canvas = QuickControls::QuickCanvasOf(this);
  TDIB* S = Canvas ? Canvas->GetDIB() : nullptr;
  if (!S) return;
  // The painter lives for one call, so nothing it works out carries over to the next paint.
  TVectorWheelPainter(*this, *S).Run();
}

void TVectorWheelPainter::Run() {
  const double Sz = std::min(K.FWidth, K.FHeight);
  if (Sz <= 0) return;  // an empty knob draws nothing
  Measuring = K.FMeasuring;
  const TDispMetrics* M = K.GetDispMetrics();
  // The floor of 0.5 matters beyond looks: Rail clamps between Rad - 2 * LU and Rad - 1, and the
  // lower bound must not pass the upper one.
  LU = M ? std::max(0.5f, M->LWF) : 1;
  HL = M ? std::max(1.0f, M->HalfW) : 1;
  Thin = M ? std::max(0.5f, M->TWF) : 1;
  Rad = Sz / 2;
  // The knob is centred across the width but sits at the top: at 60 by 80 the radius is 30, the
  // centre (30, 30), and 20 pixels stay free below.
  Cx = K.FWidth / 2.0;
  Cy = Rad;
  P = K.FShownPosition;
  Av = Angle(P);
  Hl = std::clamp(double(K.FHighlightLevel), 0.0, 1.0);
  // Bit 1 of the mode uses the image at rest and bit 2 at full highlight. In between neither test
  // holds and the cap is drawn live, since its shape changes with Hl.
  UseCache = K.FCache && !Measuring &&
             (((K.FCacheMode & 1) && Hl <= 0) || ((K.FCacheMode & 2) && Hl >= 1));
  HasGear = K.FGearStyle != VWG_None;
  Colours();

  if (!Measuring) {
    // The order carries data as well as layering: Gear needs GearR from Rail, Cap needs CapR and
    // the ring radii from Gear, and Pointer needs the limits left by Gear and Cap.
    Markers();
    Rail();
    Gear();
    Cap();
    Pointer();
    return;
  }
  // The teeth grow and the cap sinks with the highlight: the extent holds both ends.
  for (double Level : {0.0, 1.0}) {
    Hl = Level;
    // The limit is reset for the second pass, while Extent and Bottom are kept and so hold the
    // larger reach of both.
    CapPointerOuter = -1;
    Markers();
    Rail();
    Gear();
    Cap();
    Pointer();
  }
  TRect& B = K.FPaintBounds;
  const double E = Extent + 1;  // anti-aliased edges reach into the next pixel
  // Rounded outward and merged with what is there, so the caller must supply a starting rectangle.
  // With Cx 30 and Extent 33.5, E is 34.5 and the sides go to -5 and 65.
  B.Left = std::min(B.Left, int32_t(std::floor(Cx - E)));
  B.Right = std::max(B.Right, int32_t(std::ceil(Cx + E)));
  B.Top = std::min(B.Top, int32_t(std::floor(Cy - E)));
  B.Bottom = std::max(B.Bottom, int32_t(std::ceil(std::max(Cy + E, Bottom + 1))));
}

void TVectorWheelPainter::Colours() {
  FillNow = uint32_t(K.FColors[vwsFill]);
  // A knob resting on a pause keeps its plain fill colour even when highlighted, unless fine mode
  // is on. Otherwise the pressed colour gets a weight of Hl * 256, so 0.5 mixes at 128.
  if (Hl > 0 && (!K.IsOnPause() || K.FFineMode))
    FillNow = BlendColors(uint32_t(K.FColors[vwsFillPressed]), FillNow, int(Nearest(Hl * 256)));
  FillNow = Opaque(FillNow);
  // The handler sees the blended colour, and its answer colours the lit ticks, the pie and the
  // pointer. It is called while measuring too.
  if (K.OnAdjustParams) {
    TParams_VectorWheel Params{FillNow};
    K.OnAdjustParams(&K, Params);
    FillNow = Params.FillNow;
  }
  MarkColor = Opaque(ShiftByLuminance(uint32_t(K.FRailColor) & 0xFFFFFFu, -80));
  const bool Disabled = K.HasOption(wwShowDisabled);
  // Shown disabled, lit ticks take the colour of unlit ones, so the value is no longer marked on
  // the ruler, and the pointer fades to a third.
  Lit = Disabled ? MarkColor : FillNow;
  const uint32_t Cap = uint32_t(K.FColors[vwsCap]);
  CapNow = K.FColors[vwsCapPressed] == VectorWheelNoColor
               ? Cap
               : BlendColors(uint32_t(K.FColors[vwsCapPressed]), Cap, int(Nearest(Hl * 256)));
  CapNow = Opaque(CapNow);
  PointerAlpha = Disabled ? 1.0 / 3 : 1.0;

  // The filled span, A1 >= A2 (clockwise from A1 to A2).
  const TKnobAngles& A = K.FAngles;
  double From, To;
  if (K.HasOption(wwEndless) && FullCircle()) From = Av + EndlessHalfWidth, To = Av - EndlessHalfWidth;
  else if (K.HasOption(wwCentered)) From = A.Start - KnobSweep(A) / 2, To = Av;
  else if (K.HasOption(wwRight)) From = Av, To = A.End - TwoPi;
  else From = A.Start, To = Av;
  // The value of a centred knob may lie on either side of the middle, so the ends are sorted. With
  // the middle at 90 degrees, a value at 0 gives 90 to 0 and a value at 180 gives 180 to 90.
  A1 = std::max(From, To);
  A2 = std::min(From, To);
}

void TVectorWheelPainter::Markers() {
  if (K.PauseMarkState() != 2) return;
  // The markers lie outside the knob's own circle, which is why they must report their reach.
  const double W = HL * 0.75, Base = Rad + 2 * LU;
  for (int32_t V : K.FPauses) {
    // Turns a pause value into the unit of P: with FMin 10 and a scale of 0.01, a pause at 60 lies
    // at 0.5.
    const double Pos = (double(V) - K.FMin) * K.FPositionScale;
    const double Ap = Angle(Pos);
    // Both positions are floating-point products, so the pause under the value is found with a
    // small tolerance.
    const uint32_t C = std::fabs(Pos - P) < 1e-9 ? Lit : MarkColor;
    double Far = Base;
    switch (K.FPauseStepStyle) {
      case VWPS_Dot: {
        // A tenth of the radius, at most 5 * LU and at least 2 * W. With HL and LU at 1, radius 30
        // gives 3 and radius 80 is held at 5.
        const double D = 2 * W > Rad * 0.1 ? 2 * W : std::min(Rad * 0.1, 5 * LU);
        Far = Base + D + 0.5;
        if (!Measuring) DotAt(At(Ap, Base + D / 2), D / 2 + 0.5, C, 1);
        break;
      }
      case VWPS_Arc:
        Far = Base + 2 * W + 0.5;
        if (!Measuring) {
          // The stroke is 2 * W wide around Base + W, so it covers Base to Base + 2 * W, over 0.1
          // radians or about 6 degrees.
          ArcPath(Base + W, Ap + 0.05, Ap - 0.05, false);
          R()->SetLineWidth(2 * W);
          R()->SetLineColor(C);
          R()->DrawPath(vdOutline);
        }
        break;
      case VWPS_Arrow: {
        Far = Base + Rad * 0.1;
        if (!Measuring) {
          const TPt L = At(Ap + 0.1, Base), Rt = At(Ap - 0.1, Base), Tip = At(Ap, Far);
          R()->ResetPath();
          R()->MoveTo(L.X, L.Y);
          R()->LineTo(Tip.X, Tip.Y);
          R()->LineTo(Rt.X, Rt.Y);
          // The foot of the arrow follows the circle back from its right corner to its left one,
          // hence the counterclockwise arc.
          R()->ArcTo(Base, Base, 0, 0, 0, L.X, L.Y);
          R()->ClosePath();
          Fill(C);
        }
        break;
      }
      case VWPS_Ruler:
        Far = Base + 2 * W + 2 * LU + 1;
        if (!Measuring) Line(At(Ap, Base + W), At(Ap, Base + W + 2 * LU + W + 0.5), W + 0.5, C, 0xFF00FF00u, 1);
        break;
      // Other styles put nothing outside the knob. The style is the same for all pauses, so the
      // whole method ends and no reach is added.
      default: return;
    }
    // Adding just under a half makes the rounding go up: 33.2 becomes 34, while an exact 33 stays
    // 33.
    Reach(Near(Far + 2 * LU + 0.49999997));
  }
}

void TVectorWheelPainter::Rail() {
  // The inner edge of the ruler rails, 1 to 2 * LU inside the rim. With LU 1, radius 30 gives 28,
  // and radius 60 gives 56, which is raised to 58.
  const double Ri = std::clamp(Near(Rad * 0.9333333333333333), Rad - 2 * LU, Rad - 1);
  switch (K.FRailStyle) {
    case VWR_None: GearR = Near(Rad * K.FGearSize); break;
    case VWR_Gauge:
    case VWR_FlatGauge: {
      const double Rg = Rad - Thin;
      // Leaves at least 2 * LU of the gauge visible around the gear: with Rad 30, Thin 1, LU 1 and
      // gear size 1, Rg is 29 and GearR 27.
      GearR = std::min(Near(Rg * K.FGearSize), Rg - 2 * LU);
      break;
    }
    case VWR_Line: {
      // Must stay equal to the thickness used when the line is drawn further down, or the gear and
      // the line would no longer fit together.
      const double T = Near(std::clamp(Rad * 0.05, 1.0, std::max(1.0, 2 * LU)));
      GearR = std::min(Near((Rad - T) * K.FGearSize), Rad - T - 2 * LU);
      break;
    }
    default: GearR = Near(Ri * K.FGearSize); break;
  }
  // Tiny knobs can push the radius below 0. It is settled before the return below because Gear
  // needs it even when no rail is drawn.
  GearR = std::max(GearR, 0.0);
  Reach(Rad + 1);
  if (Measuring || K.FCaching) return;  // the cap image holds no rail
  switch (K.FRailStyle) {
    case VWR_RulerIn:
    case VWR_RulerOut:
    case VWR_InterFillIn:
    case VWR_InterFill: RulerTicks(); break;
    case VWR_SolidRulerIn:
    case VWR_SolidRulerOut: SolidRuler(); break;
    case VWR_Gauge:
    case VWR_FlatGauge: Gauge(); break;
    case VWR_Line: {
      const double T = Near(std::clamp(Rad * 0.05, 1.0, std::max(1.0, 2 * LU)));
      if (FullCircle()) {
        Ring(Rad - T + 0.5, Rad + 0.5, MarkColor, 1);
      } else {
        // The stroke runs along its own middle, so its outer edge meets Rad: with Rad 30 and T 2
        // it lies at 29 and covers 28 to 30.
        ArcPath(Rad - T + T / 2, K.FAngles.Start, K.FAngles.End - TwoPi, false);
        R()->SetLineWidth(T);
        R()->SetLineColor(MarkColor);
        R()->DrawPath(vdOutline);
      }
      break;
    }
    default: break;
  }
}

void TVectorWheelPainter::RulerTicks() {
  const auto& Ruler = K.FRuler;
  if (Ruler.empty()) return;
  const TVectorWheelRailStyle St = K.FRailStyle;
  // Out means that ticks start at the gear and grow toward the rim; otherwise they start at the
  // rim and grow inward.
  const bool Out = St == VWR_RulerOut || St == VWR_InterFill;
  const double W = HL * 0.75 + 0.5;
  const double Outerm = Rad - W + 0.5;
  double Inner = std::min(Outerm, GearR + W + 1.5 * LU - 0.5);
  if (K.FGearStyle == VWG_Smooth || K.FGearStyle == VWG_Cog) Inner = Inner - GearR * K.FDentSize / 2 + 1;
  // Short ticks end at 60 percent of the way out, less 1.2 * W, and not inside Inner. With Outerm
  // 29, Inner 19 and W 1.25 that is 25 - 1.5 = 23.5.
  const double SmallOut = std::max(Inner, 0.6 * Outerm + 0.4 * Inner - 1.2 * W);
  const double SmallIn = std::max(Inner, (Outerm + Inner) / 2 - W);
  // Long inward ticks run on beneath the gear, which is painted later and hides their ends. The
  // glass cap shows what is under it, so there they go further in, to a third of the gear radius.
  const double BigIn = St == VWR_InterFillIn ? Inner : K.FCapStyle == VWC_GearGlass ? GearR / 3 : GearR * 2 / 3;
  // Only the value's own tick is lit without vwFillRuler, for the in-ruler pause marks.
  const bool FillRuler = K.HasVectorOption(vwFillRuler);
  const bool ValueTick = K.FPauseStepStyle == VWPS_InRuler && !K.FFineMode && K.IsOnPause();
  // On a full circle the last tick falls on the first. Drawing both would double the soft edges,
  // so the last is left out unless it is the sole one.
  const size_t Count = FullCircle() && Ruler.size() > 1 ? Ruler.size() - 1 : Ruler.size();
  for (size_t I = 0; I < Count; ++I) {
    const TRulerTick& T = Ruler[I];
    // The sign of Length selects a long tick (negative) or a short one, and its size scales the
    // reach: -0.5 is a long tick drawn at half length.
    const double At_ = Angle(T.Position), L = std::fabs(T.Length);
    const bool Big = T.Length < 0;
    bool IsLit = FillRuler ? InSpan(At_) : ValueTick && std::fabs(T.Position - P) < 1e-6;
    const uint32_t C = IsLit ? Lit : MarkColor;
    if (Out) Line(At(At_, Inner), At(At_, Inner + ((Big ? Outerm : SmallOut) - Inner) * L), W, C, 0xFF00FF00u, 1);
    else Line(At(At_, Outerm), At(At_, Outerm - (Outerm - (Big ? BigIn : SmallIn)) * L), W, C, 0xFF00FF00u, 1);
  }
  if (St != VWR_InterFillIn && St != VWR_InterFill) return;
  const double Rb = Out ? Inner : SmallIn - W / 3, Re = Out ? SmallOut + W / 3 : Outerm;
  const double Gap = W + LU * 2 / 3;
  // Runs over the whole ruler, not Count, so a full circle also gets the field between its last
  // two entries.
  for (size_t I = 0; I + 1 < Ruler.size(); ++I) {
    // The gap is a distance along the outer edge, divided by the radius to become an angle: 1.92
    // at radius 30 is 0.064 radians, about 3.7 degrees. Ticks too close together leave From <= To
    // and get no field.
    const double From = Angle(Ruler[I].Position) - Gap / std::max(Re, 1.0);
    const double To = Angle(Ruler[I + 1].Position) + Gap / std::max(Re, 1.0);
    if (From <= To || Re <= Rb) continue;
    SectorPath(Rb, Re, From, To);
    Fill(WithAlpha(MarkColor, 0x38));
  }
}

void TVectorWheelPainter::SolidRuler() {
  const auto& Ruler = K.FRuler;
  if (Ruler.size() < 2) return;
  double Base = std::min(Rad, GearR + 2.5 * LU);
  if (K.FGearStyle == VWG_Smooth || K.FGearStyle == VWG_Cog) Base = Base - GearR * K.FDentSize / 2 + 1;
  const bool Out = K.FRailStyle == VWR_SolidRulerOut;
  // The radius that a tick asks for. Outward with Base 20 and Rad 30, a long tick goes to 30 and a
  // short one to 26.67; a Length of -0.5 stops halfway, at 25.
  auto ReachOf = [&](const TRulerTick& T) {
    const bool Big = T.Length < 0;
    const double Full = Out ? (Big ? Rad : std::max(Base, Rad + (Base - Rad) / 3)) : (Big ? Base : Rad);
    return Base + (Full - Base) * std::fabs(T.Length);
  };
  const double Inset = LU * 2 / 3;
  for (size_t I = 0; I + 1 < Ruler.size(); ++I) {
    // A block lies between two ticks and takes the mean of their radii. Blocks of a quarter pixel
    // or less are skipped.
    const double Ro = (ReachOf(Ruler[I]) + ReachOf(Ruler[I + 1])) / 2;
    if (Ro <= Base + 0.25) continue;
    const double From = Angle(Ruler[I].Position) - Inset / Ro, To = Angle(Ruler[I + 1].Position) + Inset / Ro;
    if (From <= To) continue;
    // A block is lit when it lies wholly within the filled span, so the one the value is just
    // crossing stays unlit.
    const bool IsLit = K.HasVectorOption(vwFillRuler) && From >= A2 && To <= A1;
    SectorPath(Base, Ro, From, To);
    Fill(IsLit ? Lit : MarkColor);
  }
}

void TVectorWheelPainter::Gauge() {
  const TKnobAngles& A = K.FAngles;
  const double Rg = Rad - Thin;
  if (Rg <= 0) return;
  const double Gap = double(A.End) - A.Start;
  const bool Flat = K.FRailStyle == VWR_FlatGauge;
  auto Face = [&] {
    if (Gap == 0) DiscPath(Rg);
    else ArcPath(Rg, A.Start, A.End - TwoPi, true);
  };
  if (Flat && Gap == 0) {
    // The rim goes first and the disc overlaps its inner edge by about 0.7 pixels, so no
    // background shows through the soft seam.
    Ring(Rg - 0.20710678, Rg + Thin + 0.5, MarkColor, 1);
    DiscPath(Rg + 0.5);
    Fill(Opaque(uint32_t(K.FRailColor)));
  } else {
    // The limit is a gap of 36 degrees. Above it the outline follows the pie with its straight
    // sides; a narrower gap gets a whole disc in the mark colour behind the face and so appears as
    // a dark wedge.
    if (Gap > 0.62831855) {
      Face();
      R()->SetOutlineBand(Thin, Thin + 0.70710678118);
      R()->SetLineColor(MarkColor);
      R()->DrawPath(vdOutline);
    } else {
      Ring(Gap == 0 ? Rg - 0.20710678 : 0, Rg + Thin + 0.5, MarkColor, 1);
    }
    Face();
    if (Flat) {
      Fill(Opaque(uint32_t(K.FRailColor)));
    } else {
      R()->SetEllipticGradient(Cx, Cy + Rg, 2 * Rg, 0, 1.5, vgTable0);
      LevelFill(uint32_t(K.FRailColor), 0, -12);
    }
  }
  // The value's pie.
  const uint32_t C = K.HasOption(wwShowDisabled) ? WithAlpha(FillNow, 0x60) : FillNow;
  // A span of a whole turn needs the disc, as its arc would end where it starts. An empty span
  // draws no pie at all.
  if (A1 - A2 >= TwoPi - 1e-6) DiscPath(Rg);
  else if (A1 - A2 > 1e-6) ArcPath(Rg, A1, A2, true);
  else return;
  Fill(C);
}

void TVectorWheelPainter::GearGeometry() {
  const double D = K.FDentSize * GearR;
  // At least one dent, since the step between dents is a division by N.
  const int N = std::max<int>(1, K.FDentCount);
  const double Step = TwoPi / N, Gap = K.FDentGap, Pd = K.FPointerDentSize;
  const int Samples = 12;  // per dent
  // Samples the radius at 12 points per dent, starting half a dent before the value so that dent 0
  // is centred on it. With 10 dents the step is 36 degrees: U 0 lies 18 degrees below Av and U 0.5
  // on it.
  auto Sample = [&](auto RadiusAt) {
    Outline.clear();
    for (int I = 0; I < N * Samples; ++I) {
      const double U = double(I) / Samples;  // dents from the value angle
      const double A = Av + (U - 0.5) * Step;
      Outline.push_back(At(A, std::max(0.0, RadiusAt(U))));
    }
  };
  // F: 0 at a dent's middle, 1 at its edges, shifted by the gap balance.
  auto Phase = [&](double U) {
    // With Gap 0, U 0.25 gives 0.5; with Gap 1 it gives 0.625, so the edge state is reached
    // earlier and the clamp holds it at 1.
    const double Frac = U - std::floor(U);
    return std::clamp(std::fabs(Frac - 0.5) * 2 * (1 + Gap / 4), 0.0, 1.0);
  };
  switch (K.FGearStyle) {
    case VWG_Smooth: {
      // The crests double in height at full highlight. With GearR 27 and D 2.7, Rb is 25 and the
      // plain crests go from 27.7 to 30.4.
      const double Dp = D * std::pow(2.0, Hl);
      const double Rb = Near(GearR - D * 2 / 3);
      const double Trough = Dp * std::pow(2.0, -Gap) / 2;
      Sample([&](double U) {
        const double C = std::cos(Phase(U) * Pi);  // 1 at the crest, -1 at the trough
        // U < 1 is the dent at the value; it alone is raised, or lowered when Pd is negative, and
        // so points to the value.
        const double Lift = U < 1 ? Pd * Dp : 0;
        return C >= 0 ? Rb + (Dp + Lift) * C : Rb + Trough * C;
      });
      // A negative Pd shortens just the pointer dent and the others keep their height, so it must
      // not reduce Outer.
      Outer = Rb + Dp * (1 + std::max(Pd, 0.0));
      PointerOuter = Rb + Dp * (Pd + 1) / 2 - 1;
      CapR = Rb * K.FCapSize * 0.8;
      break;
    }
    case VWG_Cog: {
      const double d = Near(K.FDentSize * GearR / 2);
      // At rest Depth is 0 and the gear is a plain disc; the teeth grow with the square of Hl.
      // With GearR 27 and d 3 the disc has radius 24, and at full highlight the teeth run from 21
      // to 27.
      const double Base = Near(GearR - d) - d * Hl * Hl, Depth = 2 * d * Hl * Hl;
      Sample([&](double U) {
        const double Lift = U < 1 ? Pd * Depth : 0;
        return Phase(U) < 0.5 ? Base + Depth + Lift : Base;
      });
      Outer = Base + Depth * (1 + std::max(Pd, 0.0));
      PointerOuter = Base + 2 * Depth * (Pd + 1);
      CapR = Base * K.FCapSize - d - 0.6 * d * Hl * Hl;
      break;
    }
    default: {  // VWG_Dented
      const double Inset = K.FGearTexture == VWGT_Plain ? 0 : LU;
      // The notches are cut inward and vanish at rest. The inset leaves room for the edge line
      // that Gear adds around textured gears.
      const double Rc = GearR - Inset + Hl * LU, Depth = D * Hl * 2;
      const double Width = std::clamp((Gap + 1) * Hl, 0.0, 1.0);
      Sample([&](double U) {
        const double F = Phase(U);
        // The cosine is 1 at the middle of the notch and 0 at its edge, so the cut meets Rc
        // without a step. At rest Width is 0 and the whole outline stays at Rc.
        return F < Width ? Rc - Depth * std::cos(F / std::max(Width, 1e-6) * Pi / 2) : Rc;
      });
      Outer = Rc;
      PointerOuter = Rc + Depth * Pd / 2;
      CapR = (GearR - Inset - D) * K.FCapSize - (Gap + 1) * Hl * D / 2;
      break;
    }
  }
  Outer = std::max(Outer, 0.0);
  // Outer is raised to 0 first because a clamp needs an upper bound that is not below its lower
  // one.
  PointerOuter = std::clamp(PointerOuter, 0.0, Outer);
  CapR = std::max(CapR, 0.0);
  if (K.FGearTexture != VWGT_Plain) CapR = Near(CapR);
}

void TVectorWheelPainter::GearOutline(double Grow) {
  R()->ResetPath();
  if (Outline.empty()) return;
  // Grown outward along each point's direction from the centre.
  auto Moved = [&](TPt Q) {
    const double DX = Q.X - Cx, DY = Q.Y - Cy, L = std::hypot(DX, DY);
    // A point on the centre has no direction to move in and stays put, which also avoids a
    // division by 0.
    return L > 0 ? TPt{Cx + DX * (L + Grow) / L, Cy + DY * (L + Grow) / L} : Q;
  };
  const TPt First = Moved(Outline[0]);
  R()->MoveTo(First.X, First.Y);
  for (size_t I = 1; I < Outline.size(); ++I) {
    const TPt Q = Moved(Outline[I]);
    R()->LineTo(Q.X, Q.Y);
  }
  R()->ClosePath();
  // The glass and outline caps look through a hole in the gear.
  if ((K.FCapStyle == VWC_GearGlass || K.FCapStyle == VWC_GearOutline) && CapR > 0) {
    const int Steps = 48;
    // The hole is a second contour in the opposite direction to the outline, so the windings
    // cancel inside it. Its 48 straight sides stray from the circle by about 0.04 pixels at radius
    // 20.
    const TPt H0 = At(0, CapR);
    R()->MoveTo(H0.X, H0.Y);
    for (int I = 1; I < Steps; ++I) {
      const TPt Q = At(-TwoPi * I / Steps, CapR);  // the other way round
      R()->LineTo(Q.X, Q.Y);
    }
    R()->ClosePath();
  }
}

void TVectorWheelPainter::Gear() {
  if (!HasGear) {
    // Without a gear the cap itself shrinks under the highlight: with GearR 27, cap size 1 and
    // dent size 0.1 it goes from 27 to 24.
    CapR = std::max(0.0, Near(GearR * K.FCapSize) - Near(GearR * K.FCapSize * K.FDentSize) * Hl);
    RingIn = CapR + 0.125 - LU - 1.0 / 6 - std::max(1.4, 0.9 * LU) / 2;
    RingOut = CapR + 0.125 + 1.0 / 3;
    Reach(RingOut);
    // Skipped when the cap image is used, but drawn while that image is being made.
    if (!Measuring && !UseCache && K.FCapStyle != VWC_Nothing) Ring(RingIn, RingOut, K.FGearOutColor, 1);
    CapPointerOuter = std::max(RingIn, 0.0);
    return;
  }
  GearGeometry();
  RingIn = CapR - LU - std::max(1.4, 0.9 * LU) / 2 - 1.0 / 24;
  RingOut = CapR + 0.7916667;
  CapPointerOuter = std::max(RingIn, 0.0);
  double Shadow = K.FGearShadowSize / 2;
  // A pressed gear sits lower, so its shadow is a fifth shorter: 0.25 becomes 0.2.
  if (K.FPressed) Shadow = Shadow * 4 / 5;
  Reach(Outer + LU + 0.5);
  // The shadow is the outline stretched down from its top. With Cy 30, Outer 27, LU 1 and Shadow
  // 0.25 it reaches 3 + 56 * 1.25 + 0.5 = 73.5.
  if (Shadow > 0) ReachDown(Cy - Outer + 2 * (Outer + LU) * (1 + Shadow) + 0.5);
  if (Measuring || K.FCaching) return;  // the cap image holds no gear
  if (K.FGearTexture != VWGT_Plain) {
    // The outline is filled LU larger first and the gear is painted over it later, which leaves a
    // rim of that width.
    GearOutline(LU);
    Fill(Opaque(K.FGearOutColor));
    if (K.FCapStyle == VWC_GearGlass) Ring(CapR - LU, CapR, 0xFF000000u, 1);
  }
  if (Shadow > 0) {
    GearOutline(0);
    // Scaled about the top of the gear, so the shadow lengthens downward only and is slightly
    // narrower than the gear.
    ScaleRendererAbout(S, Cx, Cy - Outer, 0.95, 1 + Shadow, 0, 0);
    Fill(0x48000000u);
    // The scaling has to end here, or the gear below would be stretched too.
    SyncRendererOrigin(S);
  }
  GearOutline(0);
  // Texture fills the current path, so the outline must be built right before it.
  Texture();
}

void TVectorWheelPainter::Texture() {
  const uint32_t G = Opaque(uint32_t(K.FColors[vwsGear]));
  const uint32_t Light = Opaque(K.FGearOutLightColor);
  // Keeps the gradient radii above 0 for a gear that has shrunk to nothing.
  const double Gr = std::max(GearR, 1.0);
  switch (K.FGearTexture) {
    case VWGT_Plain: Fill(G); return;
    case VWGT_AltGlossy:
      R()->SetRadialGradient(Cx, Cy - Gr, 2 * Gr, vgTable0);
      LevelFill(G, 48, -40);
      return;
    case VWGT_BrightGlossy: {
      // Scales the shading with the brightness of the gear: a luminance of about 69 gives 1 and
      // 138 gives 2, so dark gears are shaded more gently.
      const double k = ColorLuminance(G) / 256.0 / 0.27;
      R()->SetRadialGradient(Cx, Cy - Gr, 2 * Gr, vgTable0);
      LevelFill(G, 48 * k, -40 * k);
      return;
    }
    case VWGT_HardGlossy:
      R()->SetRadialGradient(Cx, Cy - 1.1 * Gr, Gr, vgTable0);
      LevelFill(G, 72, -48);
      return;
    case VWGT_SmoothGlossy:
      R()->SetEllipticGradient(Cx, Cy - Gr, 2 * Gr, 0, 4.0 / 3, vgTable0);
      Ramp3Fill(Plus(G, 80), Plus(G, -48), Plus(Light, 16));
      return;
    case VWGT_MidGlossy:
      R()->SetLinearGradient(Cx, Cy - Gr, Cx, Cy + Gr, vgTable0);
      // The light middle band sinks as the highlight rises: 40 at rest, 10 at half and 0 at full.
      Ramp3Fill(Plus(G, -40), Plus(G, 40 * (1 - Hl) * (1 - Hl)), Plus(G, -40));
      return;
    case VWGT_LinearGlossy:
      R()->SetLinearGradient(Cx, Cy - Gr, Cx, Cy, vgTable0);
      LevelFill(G, -40, 48);
      return;
    case VWGT_UnderColor:
      R()->SetRadialGradient(Cx, Cy - Gr, 2.6 * Gr, vgTable0);
      Ramp3Fill(Plus(G, 64), Plus(G, -56), Light);
      return;
    case VWGT_Glass:
      R()->SetRadialGradient(Cx, Cy - Gr, 2.6 * Gr, vgTable0);
      Ramp3Fill(Plus(G, 64), WithAlpha(Plus(G, -56), 0xD0), Light);
      return;
    case VWGT_Glow: {
      const TPt Q = At(Av, Gr);
      // The weight of the gear colour against the fill colour, by the value's angle: 210 at the
      // top, 230 at either side, 240 at 225 degrees.
      const int Mix = 230 + int(Nearest((std::fabs(Av * 2 / Pi - 1) - 1) * 20));
      R()->SetRadialGradient(Q.X, Q.Y, Gr, vgTable0);
      SetGradientRamp(S, Opaque(BlendColors(G, FillNow, std::clamp(Mix, 0, 256))), Plus(G, -40), 0, 0, vgTable0);
      R()->DrawPath(vdFill);
      return;
    }
    case VWGT_BevelledGlossy: {
      R()->SetRadialGradient(Cx, Cy - Gr, 2.6 * Gr, vgTable0);
      Ramp3Fill(Plus(G, 72), Plus(G, -64), Light);
      // The bevel: the upper edge lit, fading out toward the middle.
      GearOutline(0);
      const double B = std::max(LU / 2, 1.0);
      R()->SetOutlineBand(-B, B);
      // Outlines with a gradient read vgTable1 in this painter, while fills read vgTable0. The
      // fade ends in the same colour with alpha 0, so no other tint appears on the way.
      R()->SetLinearGradient(Cx, Cy - Outer, Cx, Cy - Gr / 2, vgTable1);
      SetGradientRamp(S, Plus(G, 88), WithAlpha(Plus(G, 88), 0), 0, 0, vgTable1);
      R()->DrawPath(vdOutline);
      return;
    }
    default:  // VWGT_Glossy and values beyond the list
      R()->SetRadialGradient(Cx, Cy - Gr, 1.5 * Gr, vgTable0);
      LevelFill(G, 48, -40);
      return;
  }
}

void TVectorWheelPainter::Cap() {
  const TVectorWheelCapStyle St = K.FCapStyle;
  if (UseCache) {
    const TDIBmp* C = K.FCache;
    // The image is cropped to its content; TrimX and TrimY put it back in its place on the
    // surface.
    BlendDIB(*C, S, C->TrimX, C->TrimY, Rect(0, 0, C->GetWidth(), C->GetHeight()), 256);
    return;
  }
  const bool Shadowed = K.FCapShadowSize > 0 && St != VWC_GearBumpIn && St != VWC_GearBumpOut &&
                        St != VWC_GearHole && St != VWC_GearGlow && St != VWC_GearGlass;
  const double Rc = CapR;
  Reach(std::max(Rc, RingOut) + 0.49999997);
  const double Rs = Rc - LU, Rsy = Rs * (K.FCapShadowSize + 1);
  if (Shadowed && Rs > 0) ReachDown(Cy + Rsy + 0.49999997);
  if (Measuring || Rc <= 0) return;
  if (Shadowed && Rs > 0) {
    R()->ResetPath();
    R()->MoveTo(Cx - Rs, Cy);
    // The counterclockwise arc from left to right passes below the centre. With Rc 20, LU 1 and
    // shadow size 0.2 it is 19 wide and 22.8 deep to a side, so a crescent shows under the cap.
    R()->ArcTo(Rs, Rsy, 0, 0, 0, Cx + Rs, Cy);
    R()->ClosePath();
    Fill(0x48000000u);
  }
  auto BlackRing = [&](double Opacity) {
    // Without a gear the ring around the cap was already drawn by Gear in its own colour.
    if (HasGear) Ring(RingIn, RingOut, 0xFF000000u, Opacity);
  };
  auto Linear = [&](double From, double To, double Y2) {
    DiscPath(Rc);
    R()->SetLinearGradient(Cx, Cy - Rc, Cx, Y2, vgTable0);
    LevelFill(CapNow, From, To);
  };
  auto Radial = [&](double From, double To, double Radius) {
    DiscPath(Rc);
    R()->SetRadialGradient(Cx, Cy - Rc, Radius, vgTable0);
    // Alpha 0xA0, about 63 percent, lets what lies beneath show through, unlike the opaque ramp in
    // Linear.
    SetLevelRamp(S, WithAlpha(CapNow, 0xA0), float(From), float(To), 0, 0, vgTable0);
    R()->DrawPath(vdFill);
  };
  auto Elliptic = [&](double From, double To, double Aspect) {
    DiscPath(Rc);
    R()->SetEllipticGradient(Cx, Cy - Rc, 2 * Rc, 0, Aspect, vgTable0);
    SetLevelRamp(S, WithAlpha(CapNow, 0xA0), float(From), float(To), 0, 0, vgTable0);
    R()->DrawPath(vdFill);
  };
  auto Bevel = [&] { Ring(Rc - LU, Rc, Plus(CapNow, 40), 0.35); };
  auto Disc = [&](double Radius, uint32_t C) {
    DiscPath(Radius);
    Fill(Opaque(C));
  };
  auto Additive = [&](auto Draw) {
    // The mode belongs to the surface, so the old one is put back or all later drawing would be
    // added as light too.
    const uint8_t Mode = S.BlendMode;
    SurfaceSetBlendMode(S, 1);
    Draw();
    SurfaceSetBlendMode(S, Mode);
  };
  const double k = ColorLuminance(CapNow) / 256.0 / 0.27;
  switch (St) {
    case VWC_None: Ring(Rc + 0.5 - 1.5 * LU, Rc + 0.5, 0xFF000000u, 0.5); break;
    case VWC_Nothing:
    case VWC_GearOutline: CapPointerOuter = Rc + 0.8333333 * LU; break;
    case VWC_SoftBump:
    case VWC_SoftBump2:
      BlackRing(0.6);
      Linear(HasGear ? 52 : 60, HasGear ? -12 : -8, Cy);
      if (St == VWC_SoftBump) Radial(-28, 24, Rc);
      else Elliptic(24, -28, 1);
      Bevel();
      break;
    case VWC_SofterBump:
      BlackRing(0.6);
      Elliptic(-20, 12, 2);
      Linear(48, -32, Cy);
      Bevel();
      break;
    case VWC_GearBumpIn:
    case VWC_GearBumpOut:
      Elliptic(-28, 24, 1);
      if (St == VWC_GearBumpIn) Linear(-12, -16, Cy + Rc);
      else Linear(64, -18, Cy);
      Bevel();
      break;
    case VWC_GearHole:
      Elliptic(-8, -32, 2);
      Linear(-44, 8, Cy + Rc);
      Bevel();
      break;
    case VWC_GearChrome:
      BlackRing(0.6);
      DiscPath(Rc);
      R()->SetRadialGradient(Cx, Cy, Rc, vgTable0);
      LevelFill(CapNow, -32, 20);
      Additive([&] {
        Ring(Rc - 1.5 * LU, Rc + 0.1, 0xFFFFFFFFu, 0.08 + 0.03 * Hl);
        Ring(Rc - LU, Rc, 0xFFFFFFFFu, (0.5 + 0.15 * Hl) * 0.3);
      });
      break;
    case VWC_Bevelled:
      BlackRing(0.6);
      Linear(16 * k, -8 * k, Cy + Rc);
      Linear(44 * k, -32 * k, Cy + Rc);
      Bevel();
      {
        // A sheen that turns with the value.
        double f = std::fabs(Av * 2 / Pi - 1) - 1;
        // f is -1 with the value at the top, 0 at either side and positive below, where it is
        // eased: 0.5 becomes 0.75. With k 1 the level then falls from 76 at the top to -1 there.
        if (f > 0) f = 1 - (1 - f) * (1 - f);
        // The sheen turns against the value and twice as fast: a value at 90 degrees puts it at
        // the top, one at 135 at the right, one at 180 at the bottom.
        const double Dir = Pi / 2 - (Av * 2 / Pi - 1) * Pi;
        const TPt A = At(Dir, Rc), B = At(Dir + Pi, Rc);
        DiscPath(Rc);
        R()->SetLinearGradient(A.X, A.Y, B.X, B.Y, vgTable0);
        const uint32_t C = Plus(CapNow, 32 - double(Nearest(f * k * 44)));
        SetGradientRamp(S, WithAlpha(C, 0x60), WithAlpha(C, 0), 0, 0, vgTable0);
        R()->DrawPath(vdFill);
      }
      if (K.HasVectorOption(vwPointerOnCap)) CapPointerOuter = std::max(RingIn, 0.0);
      break;
    case VWC_GearGlow: {
      const double R0 = Rc + 0.5;
      // White is the same in either byte order, so this call needs no Px.
      FillRingAAEx(S, float(Cx - 0.5), float(Cy - 0.5), 0, float(R0 - 1.5 * LU + 0.5), 0xFFFFFFFFu,
                   float(0.2 + 0.05 * Hl), 1);
      Ring(R0 - 1.5 * LU, R0, 0xFF000000u, 0.5);
      break;
    }
    case VWC_GearGlass: {
      const double Rh = std::max(0.0, Rc - Near(std::clamp(0.05 * Rc, 1.0, std::max(1.0, LU))) - 1);
      DiscPath(Rh);
      R()->SetRadialGradient(Cx, Cy, 0.9 * std::max(Rh, 1.0), vgTable0);
      // Partly transparent from centre to edge, so the rail's ticks stay visible through the hole
      // that GearOutline leaves.
      SetGradientRamp(S, WithAlpha(BlendColors(FillNow, Plus(CapNow, 32), 128), 0xA0),
                      WithAlpha(Plus(CapNow, 32), 0xC0), 0, 0, vgTable0);
      R()->DrawPath(vdFill);
      Additive([&] { Ring(Rh + 0.5 - 1.3 * LU, Rh + 0.5, FillNow, (0.6 + 0.1 * Hl) * 0.5); });
      // The reflection.
      R()->ResetPath();
      // The ellipse runs from 0.9 * Rh above the centre to 0.1 * Rh below it, the same stretch as
      // its gradient.
      R()->AddEllipse(Cx, Cy - 0.4 * Rh, Rh / 2, Rh / 2, 1);
      R()->SetLinearGradient(Cx, Cy - 0.9 * Rh, Cx, Cy + 0.1 * Rh, vgTable0);
      SetGradientRamp(S, 0x30FFFFFFu, 0x00FFFFFFu, 0, 0, vgTable0);
      R()->DrawPath(vdFill);
      break;
    }
    case VWC_Chrome:
    case VWC_Chrome6:
    case VWC_Chrome4: {
      BlackRing(0.6);
      const uint32_t C2 = St == VWC_Chrome ? Opaque(K.FGearOutLightColor) : CapNow;
      DiscPath(Rc);
      R()->SetLinearGradient(Cx, Cy - Rc, Cx, Cy, vgTable0);
      SetGradientRamp(S, Plus(CapNow, 56), Plus(C2, -12), 0, 0, vgTable0);
      R()->DrawPath(vdFill);
      DiscPath(Rc);
      R()->SetRadialGradient(Cx, Cy - Rc, 2 * Rc, vgTable0);
      SetGradientRamp(S, WithAlpha(Plus(CapNow, 20), 0x80), WithAlpha(Plus(C2, -32), 0x80), 0, 0, vgTable0);
      R()->DrawPath(vdFill);
      Bevel();
      Additive([&] { Ring(Rc - LU, Rc + 0.5, 0xFFFFFFFFu, 0.25 + 0.05 * Hl); });
      break;
    }
    case VWC_Chrome2:
    case VWC_Chrome5: {
      BlackRing(0.6);
      const double R0 = (RingIn + RingOut) / 2 + 0.5;
      const double Rr = R0 - Near(0.5 + std::max(0.06 * Rc, 2 * LU));
      Disc(R0, CapNow);
      if (St == VWC_Chrome2) {
        Additive([&] {
          Ring(Rr - LU, Rr + LU, 0xFFFFFFFFu, 0.2 + 0.04 * Hl);
          Ring(Rr, R0, 0xFFFFFFFFu, 0.25 + 0.05 * Hl);
        });
      } else {
        Ring(Rr - LU, Rr + LU, Plus(CapNow, 48), 1);
        Ring(Rr, R0, Plus(CapNow, 96 + Nearest(32 * Hl)), 0.7);
      }
      // The pointer ends just inside the groove at Rr and does not cross the raised rim.
      CapPointerOuter = std::max(Rr - 0.5, 0.0);
      break;
    }
    case VWC_Chrome3: {
      BlackRing(0.6);
      Disc(std::max(RingIn, 0.0) + 0.5, Plus(CapNow, -16));
      Ring(Rc - 4.0 / 3 * LU - LU, Rc - 4.0 / 3 * LU, Plus(Opaque(K.FGearOutLightColor), 34 + Nearest(16 * Hl)), 1);
      DiscPath(Rc);
      R()->SetOutlineBand(-(RingOut - RingIn), 0.7);
      R()->SetLinearGradient(Cx, Cy - Rc, Cx, Cy, vgTable1);
      SetLevelRamp(S, CapNow, 16, -28, 0, 0, vgTable1);
      R()->DrawPath(vdOutline);
      break;
    }
    case VWC_ColorRing: {
      BlackRing(0.6);
      Disc(Rc - 0.5, Plus(CapNow, -48));
      Ring(Rc - LU, Rc, BlendColors(FillNow, CapNow, int(Nearest(64 * Hl))), 1);
      // The coloured ring widens from 1.33 to 2.33 line widths with the highlight, while its share
      // of the fill colour grows from 64 to 160 of 256.
      const double Inner = Rc - LU * (Hl + 4.0 / 3);
      Ring(Inner, Rc, BlendColors(FillNow, CapNow, int(64 + Nearest(96 * Hl))), 1);
      CapPointerOuter = std::max(Inner - 0.5 - LU, 0.0);
      break;
    }
    case VWC_LEDRing: {
      BlackRing(0.6);
      Disc(Rc, CapNow);
      const double kk = Hl / 3 + 2.0 / 3;
      Additive([&] {
        Ring(Rc - 2 * LU, Rc - LU, FillNow, 0.9 * kk * 0.5);
        // The light sits at the value.
        DotAt(At(Av, Rc - LU), LU * 1.5, FillNow, kk);
      });
      break;
    }
  }
}

void TVectorWheelPainter::Pointer() {
  const TVectorWheelPointerStyle St = K.FPointerStyle;
  if (St == VWP_None) return;
  const bool OnGear = HasGear && !K.HasVectorOption(vwPointerOnCap);
  // On the gear the pointer spans the band from the cap's edge to PointerOuter; on the cap it
  // starts at the centre.
  const double Inner = OnGear ? CapR - LU / 2 : 0;
  const double OuterR = OnGear ? PointerOuter : (CapPointerOuter >= 0 ? CapPointerOuter : CapR);
  const double Span = std::max(OuterR - Inner, 0.0);
  auto Along = [&](double Radius) { return At(Av, Radius); };
  double DotR = 0, DotAt_ = 0;
  if (OnGear) {
    DotR = std::clamp(Span * 0.2, LU, 1.5 * LU) + 0.5;
    DotAt_ = Inner + Span * (K.FGearStyle == VWG_Smooth ? 0.6 : 0.5);
  } else {
    DotR = std::clamp(Span * 0.0625, LU, 3 * LU) + 0.5;
    // Keeps the dot clear of the cap's edge: with Span 20 and LU 1, DotR is 1.75 and the dot sits
    // at 19.5 - 1.5 - 1.75 = 16.25.
    DotAt_ = std::max(0.0, Span * 0.975 - 1.5 * LU - DotR);
  }
  // Shown disabled, the glowing dot becomes a plain one; the glow also raises the reach below from
  // one dot radius to four.
  const bool Glow = St == VWP_GlowDot && !K.HasOption(wwShowDisabled);
  // Lines may end in round caps of up to their own width beyond OuterR.
  Reach(std::max(OuterR + 2 * (LU + 0.5), DotAt_ + (Glow ? 4 : 1) * DotR) + 1);
  if (Measuring) return;
  const uint32_t C = FillNow;
  switch (St) {
    case VWP_Dot:
    case VWP_GlowDot:
      if (Glow) {
        const TPt Q = Along(DotAt_);
        const uint8_t Mode = S.BlendMode;
        SurfaceSetBlendMode(S, 1);
        // The glow goes down before the dot, so that the dot stays crisp on top of it.
        FillEllipseGlow(S, float(Q.X - 0.5), float(Q.Y - 0.5), float(4 * DotR), 1.0f, Px(C), 0.5f, 16);
        SurfaceSetBlendMode(S, Mode);
      }
      DotAt(Along(DotAt_), DotR, C, PointerAlpha);
      break;
    case VWP_ShortLine:
      if (OnGear) Line(Along(Inner + 0.35 * Span), Along(OuterR - Span / 4), LU + 0.5, C, 0xFF00FF00u, PointerAlpha);
      else
        Line(Along(Span / 3), Along(Span - Span / 24), std::clamp(Span * 0.1, 0.8333333 * LU, 1.1666666 * LU) + 0.5, C,
             0xFF00FF00u, PointerAlpha);
      break;
    case VWP_LongLine:
      Line(Along(Inner), Along(OuterR), LU + 0.5, C, 0xFF00FF00u, PointerAlpha);
      break;
    case VWP_LongestLine:
      // This style and the bevelled line exist just for a pointer on the cap; on the gear they
      // draw nothing.
      if (!OnGear) Line(Along(0), Along(OuterR), LU + 0.5, C, 0xFF000000u, PointerAlpha);
      break;
    case VWP_BevelledLine:
      if (!OnGear) {
        const TPt A = Along(Span * 0.15), B = Along(OuterR);
        R()->SetLineWidth(2 * (LU + 0.5));
        R()->SetLineCap(vcRound);
        R()->SetLinearGradient(A.X, A.Y, B.X, B.Y, vgTable1);
        SetLevelRamp(S, WithAlpha(C, uint32_t(255 * PointerAlpha)), 40, -20, 0, 0, vgTable1);
        R()->DrawLine(A.X, A.Y, B.X, B.Y);
        // The cap shape stays set in the renderer, so it is returned to square for the lines drawn
        // after this one.
        R()->SetLineCap(vcSquare);
      }
      break;
    case VWP_Hole: {
      // The hole widens by the square root of 2 at full highlight: with Span 20 its radius goes
      // from 2.8 to about 4.
      const double Hr = Span * 0.14 * std::pow(2.0, Hl / 2);
      if (Hr <= 0) break;
      const TPt Q = Along(OnGear ? Inner + Span / 2 : std::max(0.0, Span * 0.925 - Hr));
      R()->SetNoLine();
      // The gradient starts a third of the radius below the middle and its radius of 4/3 * Hr just
      // reaches the top edge, so the darkest spot lies low in the hole.
      R()->SetRadialGradient(Q.X, Q.Y + Hr / 3, Hr * 4 / 3, vgTable0);
      SetLevelRamp(S, CapNow, -60, 20, 0, 0, vgTable0);
      R()->DrawEllipse(Q.X, Q.Y, Hr, Hr);
      break;
    }
    default: break;
  }
}
