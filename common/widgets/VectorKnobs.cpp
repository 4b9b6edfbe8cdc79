/*
 * Connects the knob's rules to a wheel control: it keeps the look and the ruler, turns mouse
 * points into values, and paints into a cache on request. Changes that can move the painted extent
 * go through ParamsChanged, which in the vector wheel paints once in measuring mode to find the
 * new bounds; changes of colour or style alone just invalidate. A ruler change may replace the
 * pauses, and that path measures as well. Parent colour messages reach the base class first, then
 * update the outline colours derived from rail, gear or cap.
 */
#include "VectorKnobs.h"

#include <windowsx.h>

#include <algorithm>

#include "DIBBlits.h"
#include "DIBVector.h"
#include "SysUtils.h"

namespace {
bool SameRect(const TRect& A, const TRect& B) {
  return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}
}  // namespace

// ---------------------------------------------------------------------------
// TBaseVectorWheel

TBaseVectorWheel::TBaseVectorWheel(TComponent* AOwner) : TCustomWheel(AOwner) {}

void TBaseVectorWheel::SetVectorOptions(TVectorWheelOptions Value) {
  if (Value == FVectorOptions) return;
  FVectorOptions = Value;
  Invalidate();
}

void TBaseVectorWheel::SetRulerStep(int32_t Index, int32_t Value) {
  if (Index == 0) FRulerBigSteps = Value;
  else if (Index == 1) FRulerSmallSteps = Value;
  // An index other than 0 or 1 stores nothing but still rebuilds. The rebuild starts from evenly
  // spaced ticks, undoing earlier moves onto values.
  BuildRuler(FRulerBigSteps, FRulerSmallSteps, 0);
}

void TBaseVectorWheel::SetRailColor(TColor Value) {
  FRailColor = Value;
  Invalidate();
}

void TBaseVectorWheel::RulerChanged() {
  const bool TakesPauses = HasOption(wwRulerPauses) || HasOption(wwRulerPauses_Small);
  if (HasOption(wwRulerPauses)) PausesFromRuler(0);
  // With both options set this call comes last, so the list taken from all ticks is the one set
  // last.
  if (HasOption(wwRulerPauses_Small)) PausesFromRuler(1000);
  // New pauses measure the paint again; a ruler without them must as well, since
  // its ticks may be drawn outside the control.
  if (!TakesPauses) ParamsChanged();
  Invalidate();
}

void TBaseVectorWheel::BuildRuler(int32_t Big, int32_t Small, int32_t Shape) {
  FRuler = BuildRulerTicks(Big, Small, Shape);
  RulerChanged();
}

void TBaseVectorWheel::PausesFromRuler(float Threshold) {
  // FRuler is changed in place, so the ticks line up with the pauses. Repeating this after a range
  // change starts from the moved ticks: thirds placed on 0..10 sit at 0.3 and 0.7, and on 0..100
  // then give 30 and 70 instead of 33 and 67. BuildRuler restores the even spacing.
  const std::vector<int32_t> Pauses = PausesFromRulerTicks(FRuler, Threshold, FMin, FMax, HasOption(wwEndless));
  SetPauses(Pauses);
}

void TBaseVectorWheel::SetPauses(std::span<const int32_t> Values) {
  TCustomWheel::SetPauses(Values);
  ParamsChanged();
}

void TBaseVectorWheel::Resize() {
  TCustomWheel::Resize();
  ParamsChanged();
}

void TBaseVectorWheel::Dispatch(TMessage& Message) {
  // The base class handles the message first, so the parent's colour is read after its own
  // reaction.
  TCustomWheel::Dispatch(Message);
  if (Message.Msg == CM_PARENTCOLORCHANGED && HasVectorOption(vwAutoRailColor))
    // The rail is up to 8 levels darker than what it sits on.
    SetRailColor(TColor(ShiftByLuminance(ColorToRGB(GetParentQuickColor()), -8)));
}

// ---------------------------------------------------------------------------
// TVectorWheel

TVectorWheel::TVectorWheel(TComponent* AOwner) : TBaseVectorWheel(AOwner) {
  SetQuickOptions(GetQuickOptions() | qoNoFlicker | qoNoCanvasHandle);
  SetTransparent(true);
  // The colours are stored as they are: the derived outline colours wait for the
  // first rail or gear colour or the parent's colour.
  FRailColor = FColors[vwsGear] = FColors[vwsCap] = TColor(0x4D483F);
  FColors[vwsCapPressed] = VectorWheelNoColor;
  FColors[vwsFill] = FColors[vwsFillPressed] = TColor(0x30A8FF);
  // The gap takes 2/7 pi at the bottom, which leaves a scale of 12/7 pi. The angles must be set
  // before the measuring paint below.
  SetAngles(1.0 / 7);
  // The base took its size before this class could measure: a knob made in code
  // and left at that size is painted all the same.
  ParamsChanged();
}

// Mode 0 only drops the cache, deleting the image if this knob owns it.
TVectorWheel::~TVectorWheel() { PrepareCache(0); }

void TVectorWheel::SetDentCount(int32_t Value) { Repainted(FDentCount, ClampDentCount(Value)); }

void TVectorWheel::SetColorSlot(int32_t Index, TColor Value) {
  if (Index < 0 || Index > vwsCapPressed) return;
  if (Index == vwsGear) {
    FColors[Index] = TColor(uint32_t(Value) | 0xFF000000u);
    // The outline keeps its base colour here; only its opacity and the lighter companion are
    // derived again. Passing the field that is also written works because the base is taken by
    // value.
    SetDerivedColors(FGearOutColor);
  } else {
    FColors[Index] = Value;
  }
  Invalidate();
}

void TVectorWheel::SetColor(TColor Value) {
  SetRailColor(Value);
  SetColorSlot(vwsGear, Value);
  SetColorSlot(vwsCap, Value);
}

void TVectorWheel::SetDerivedColors(TColorRef Base) { DerivedGearColors(Base, FGearOutColor, FGearOutLightColor); }

void TVectorWheel::SetAngles(double HalfGap) { FAngles = KnobAnglesOf(HalfGap); }

void TVectorWheel::SetRailColor(TColor Value) {
  // The rail colour must be stored first, since the outline is computed from FRailColor. A grey
  // rail of 128 darkens by 40 levels.
  TBaseVectorWheel::SetRailColor(Value);
  // The outline is up to 80 levels darker than the rail.
  if (!HasVectorOption(vwAutoGearOutColor)) SetDerivedColors(ShiftByLuminance(TColorRef(FRailColor), -80));
}

void TVectorWheel::ParentColorChanged() {
  if (!HasVectorOption(vwAutoGearOutColor)) return;
  const TColorRef P = ColorToRGB(GetParentQuickColor());
  const TColorRef Cap = TColorRef(FColors[vwsCap]), Gear = TColorRef(FColors[vwsGear]);
  // The outline has to stand out between two neighbouring areas: gear against parent, cap against
  // a gauge rail when there is no gear, otherwise cap against parent.
  if (FGearStyle != VWG_None) SetDerivedColors(DarkenForContrast(Gear, P, 100, 60));
  else if (FRailStyle == VWR_Gauge || FRailStyle == VWR_FlatGauge)
    SetDerivedColors(DarkenForContrast(Cap, TColorRef(FRailColor), 60, 90));
  else SetDerivedColors(DarkenForContrast(Cap, P, 60, 60));
}

int32_t TVectorWheel::ValueFromPoint(int X, int Y) const {
  return KnobValueFromPoint(X, Y, FWidth, FHeight, FAngles, FMin, FMax);
}

uint32_t TVectorWheel::HitTestValue(int X, int Y, int32_t& Value) {
  Value = ValueFromPoint(X, Y);
  return 1;
}

// 0 means no separate pause marks, 1 marks in fine mode, 2 marks otherwise.
int32_t TVectorWheel::PauseMarkState() {
  if (FPauses.empty() || FPauseStepStyle == VWPS_InRuler || FPauseStepStyle == VWPS_None) return 0;
  return FFineMode ? 1 : 2;
}

void TVectorWheel::SetPressed(bool Value) {
  // Compared before the base call, while FPressed still holds the old state.
  if (Value != FPressed) Invalidate();
  TBaseVectorWheel::SetPressed(Value);
}

int32_t TVectorWheel::IncrementZoneStep(int32_t Coordinate) {
  // As for every wheel, a zone step does not stop at an earlier drag's start.
  FDragStartValue = NoDragStartValue;
  if (!HasOption(wwIncMode)) return 0;
  return KnobIncrementZoneStep(Coordinate, FWidth, FHeight, FHotSideY, FDragState != wdsIdle);
}

void TVectorWheel::ParamsChanged() { UpdatePaintBounds(); }

void TVectorWheel::UpdatePaintBounds() {
  const TRect Old = FPaintBounds;
  // Measuring starts from the control's own rectangle, which also remains the result when there is
  // no canvas or the size is empty.
  FPaintBounds = {0, 0, FWidth, FHeight};
  auto* Canvas = QuickControls::QuickCanvasOf(this);
  if (Canvas && FWidth > 0 && FHeight > 0) {
    TDIB* Kept = Canvas->GetDIB();
    // The paint goes to a temporary surface while FMeasuring is set; the canvas gets its own DIB
    // back before that surface is released.
    TDIB* Measure = BeginSurface(0, 0, true);
    FMeasuring = true;
    Canvas->SetDIB(Measure);
    Paint();
    Canvas->SetDIB(Kept);
    FMeasuring = false;
    EndSurface(Measure);
  }
  // Equal bounds cause no repaint, so a caller that changed only the look must invalidate by
  // itself, as RulerChanged does.
  if (SameRect(Old, FPaintBounds)) return;
  const TRect New = FPaintBounds;
  FPaintBounds = Old;
  Invalidate();  // the old extent
  FPaintBounds = New;
  ClearParentPendingPaint();
  Invalidate();
}

void TVectorWheel::PrepareCache(int32_t Mode) {
  // Bit 0x80 marks an image made here and owned by the knob; without it the pointer is dropped but
  // not deleted.
  if (FCacheMode & 0x80) delete FCache;
  FCache = nullptr;
  FCacheMode = 0;
  if (Mode <= 0) return;
  const TRect B = GetPaintRect();
  FCaching = true;
  const TVectorWheelPointerStyle Pointer = FPointerStyle;
  const TVectorWheelPauseStepStyle Marks = FPauseStepStyle;
  const float Level = FHighlightLevel;
  // Pointer and pause marks are left out of the image, and the highlight is fixed at full for mode
  // 2 and at none for other modes. The saved values must be put back after painting.
  FPointerStyle = VWP_None;
  FPauseStepStyle = VWPS_None;
  FHighlightLevel = Mode == 2 ? 1.0f : 0.0f;
  auto* Image = new TDIBmp(B.Width(), B.Height(), 32, true);
  FillSurfaceRect(*Image, Image->GetBounds(), 0, 256);
  // The offset brings parts painted outside the control into the image. With B.Left at -5 the knob
  // is drawn 5 pixels further right, and TrimX records the -5.
  QuickControls::PaintControlToDIB(this, Image, -B.Left, -B.Top);
  Image->TrimX = B.Left;
  Image->TrimY = B.Top;
  TrimTransparentEdges(Image);
  ReleaseSurfaceRenderer(*Image);
  FPointerStyle = Pointer;
  FPauseStepStyle = Marks;
  FHighlightLevel = Level;
  FCache = Image;
  FCacheMode = Mode + 0x80;
  FCaching = false;
}

void TVectorWheel::RandomizeLook() {
  // The bounds in these draws equal the member counts of the enumerations, so a member added at
  // the end is not drawn until its bound is raised.
  FPauseStepStyle = TVectorWheelPauseStepStyle(Random(6));
  FRailStyle = TVectorWheelRailStyle(Random(10));
  SetGearStyle(TVectorWheelGearStyle(Random(4)));
  FGearTexture = TVectorWheelGearTexture(Random(12));
  FCapStyle = TVectorWheelCapStyle(Random(21));
  FPointerStyle = TVectorWheelPointerStyle(Random(8));
  for (TVectorWheelOption O : {vwPointerOnCap, vwFillRuler}) {
    if (Random(2)) FVectorOptions |= VectorWheelOption(O);
    else FVectorOptions &= TVectorWheelOptions(~VectorWheelOption(O));
  }
  FGearSize = float(0.9 - 0.4 * Random());
  FCapSize = float(1 - 0.2 * Random());
  FDentSize = float(0.3 * Random());
  FPointerDentSize = float(Random());
  FDentGap = float(2 * Random() - 1);
  const int32_t N = Random(8);
  const int32_t S = Random(6);
  // This gives 1 to 8 big divisions and 12 to 16 in all: N = 2 makes 3 x 5 = 15. The stored step
  // counts stay as they were, so a later SetRulerStep returns to them.
  BuildRuler(N + 1, 16 / (N + 1), S == 0 ? 1 : S == 1 ? 2 : 0);
  const double Hue = Random();
  const double Lightness = 0.3 * Random() + 0.5;
  FColors[vwsFill] = TColor(HLSToColor(float(Hue), float(Lightness), 0.9f));
  FColors[vwsFillPressed] = TColor(ColorAddSaturate(TColorRef(FColors[vwsFill]), 64));
  FDentCount = ClampDentCount(Random(10) + 3);
  Invalidate();
}

void TVectorWheel::Resize() {
  // Must precede the base call, which ends in the measuring paint and needs the new dent depth.
  if (HasVectorOption(vwRaiseCap)) FDentSize = RaisedCapDentSize(FWidth, FCapSize);
  TBaseVectorWheel::Resize();
}

void TVectorWheel::ChangeScale(int M, int D) {
  // An odd knob keeps its centre on a pixel's centre, an even one between pixels.
  const int32_t Parity = FWidth & 1;
  TBaseVectorWheel::ChangeScale(M, D);
  // A width of 41 scaled to 62 becomes 63, and one of 40 scaled to 61 becomes 60. The height takes
  // the width's parity too, but only when the width's has changed.
  if ((FWidth & 1) != Parity) SetBounds(FLeft, FTop, WithParityOf(FWidth, Parity), WithParityOf(FHeight, Parity));
}

void TVectorWheel::Loaded() {
  TBaseVectorWheel::Loaded();
  // Storing the same count again rebuilds the ruler, and any pauses taken from it, with the range
  // as it stands after loading.
  SetRulerStep(0, FRulerBigSteps);
  ParamsChanged();
}

void TVectorWheel::Dispatch(TMessage& Message) {
  // A precise hit test is answered here in full and does not reach the base class.
  if (Message.Msg == CM_HITTEST && GetPreciseHitTest()) {
    const bool Hit =
        KnobDiscHit(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam), FWidth, FHeight, FHotSideX, FHotSideY);
    Message.Result = Hit ? HTCLIENT : HTNOWHERE;
    return;
  }
  TBaseVectorWheel::Dispatch(Message);
  // Runs after the base call because that may have changed the rail colour, which the gauge case
  // compares with.
  if (Message.Msg == CM_PARENTCOLORCHANGED) ParentColorChanged();
}
