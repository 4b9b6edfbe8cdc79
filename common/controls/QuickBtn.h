// The library's owner-drawn button: a windowless control that paints a frame, a
// picture from an image strip, a caption in its quick font and an optional
// drop-down arrow. It works as a push, toggle, radio-like or drop-down button, and
// animates its state changes with an effect engine on the shared animation timer.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>

#include "BmpLists.h"
#include "CommonQuickControls.h"
#include "DIBmp.h"
#include "QuickBtnRules.h"
#include "QuickFrames.h"

// Moves the popup point (client coordinates) before a menu is shown.
using TBeforePopup = std::function<void(TObject* Sender, TPoint& P)>;

class TCustomQuickBtn : public TCustomSelector {
public:
  explicit TCustomQuickBtn(TComponent* AOwner);
  ~TCustomQuickBtn() override;

  // The writer of the down state.
  virtual void SetDown(bool Value);
  // Draws the picture at R's top-left corner, clipped to R.
  virtual void DrawPicture(const TRect& R);
  bool GetDown() const { return FDown; }
  void ChangeDown(bool Value, bool Notify);
  void SetValueEx(int32_t Value, bool Notify) override { ChangeDown(Value >= 1, Notify); }
  // Down without an effect.
  void SetDownImmediate(bool Value);
  void StartFX(bool On, bool OneShot);
  void StartFade();
  void RestartFX();
  int32_t GetTextWidth();
  void CopyGlyphFrom(TCustomQuickBtn* Source);
  // Shows Menu at the button's edge given by Align. Flags bit 0: a quick menu's
  // default width is the button's inner width for the time of this popup.
  void DropDownPopup(TComponent* Menu, TPopupAlign Align, uint32_t Flags);
  // The button's menu at the cursor (Show), or a left press; an open quick menu
  // is closed instead.
  void PopupAtCursor(bool Show);
  // Menu at a screen point with this button as its popup component; a quick menu
  // takes the button's PopupAlign and, with tbOwnPopupProp, the button's colours.
  void ShowPopupAt(TComponent* Menu, TPoint ScreenPoint, TMouseButton Button);

  TColor GetExtraColor() const { return FExtraColor; }
  void SetExtraColor(TColor Value);
  TTransBtnOptions GetOptions() const { return FOptions; }
  void SetOptions(TTransBtnOptions Value);
  bool HasOption(TTransBtnOption O) const { return HasBtnOption(FOptions, O); }
  TTransBtnOptions2 GetOptions2() const { return FOptions2; }
  void SetOptions2(TTransBtnOptions2 Value) { FOptions2 = Value; }
  bool StayDown() const { return (FOptions2 & (1u << tbStayDown)) != 0; }
  TBtnFrameStyle GetStyle() const { return FStyle; }
  void SetStyle(TBtnFrameStyle Value);
  int32_t GetSpacing() const { return FSpacing; }
  void SetSpacing(int32_t Value);
  TTextAlign GetTextAlign() const { return FTextAlign; }
  void SetTextAlign(TTextAlign Value);
  uint8_t GetAccelKey() const { return FAccelKey; }
  void SetAccelKey(uint8_t Value) { FAccelKey = Value; }
  TQuickBorderStyle GetBorderStyle() const { return BorderStyleFromEx(FBorderStyleEx); }
  void SetBorderStyle(TQuickBorderStyle Value);
  TQuickBorderStyleEx GetBorderStyleEx() const { return FBorderStyleEx; }
  void SetBorderStyleEx(TQuickBorderStyleEx Value);
  TFXType GetFXType() const { return FFXType; }
  void SetFXType(TFXType Value);
  TFXWhen GetFXWhen() const { return FFXWhen; }
  void SetFXWhen(TFXWhen Value) { FFXWhen = Value; }
  TFXBlink GetFXBlink() const { return FFXBlink; }
  void SetFXBlink(TFXBlink Value) { FFXBlink = Value; }
  TFXSpeed GetFXAttack() const { return FFXAttack; }
  void SetFXAttack(TFXSpeed Value) { FFXAttack = std::clamp(Value, FXSpeedMin, FXSpeedMax); }
  TFXSpeed GetFXRelease() const { return FFXRelease; }
  void SetFXRelease(TFXSpeed Value) { FFXRelease = std::clamp(Value, FXSpeedMin, FXSpeedMax); }
  uint8_t GetCorner(int Index) const { return FCorners.Corner[Index & 3]; }
  void SetCorner(int Index, TBtnCornerStyle Value);
  TBtnCornerStyle GetAllCorners() const { return TBtnCornerStyle(FCorners.Corner[0]); }
  void SetAllCorners(TBtnCornerStyle Value);
  // Created on first read and owned by the button.
  TDIBmp* GetGlyph();
  void SetGlyph(const TDIBmp* Value) { GetGlyph()->Assign(Value); }
  TDIBmpList* GetBmpList() const { return FBmpList; }
  void SetBmpList(TDIBmpList* Value);
  int32_t GetNumGlyphs() const;
  void SetNumGlyphs(int32_t Value);
  int32_t GetILIndex() const { return FILIndex; }
  void SetILIndex(int32_t Value);
  TCustomQuickBtn* GetSourceButton() const { return FSourceButton; }
  void SetSourceButton(TCustomQuickBtn* Value);
  TPopupAlign GetPopupAlign() const { return FPopupAlign; }
  void SetPopupAlign(TPopupAlign Value) { FPopupAlign = Value; }
  TMouseButton GetPopupButton() const { return FPopupButton; }
  void SetPopupButton(TMouseButton Value) { FPopupButton = Value; }
  TBeforePopup BeforePopup;

  // What the picture and effect engine hold, for the gallery and the tests.
  bool GetHot() const { return FPress.Hot; }
  int32_t GetPressState() const { return FPress.Press; }
  const TBtnEffect& GetEffect() const { return FEffect; }
  const TGlyphOffsets& GetGlyphOffsets() const { return FOffsets; }
  TCellSize GetCellSize() const { return FCell; }
  TDIBmp* GetPicture() const { return FPicture; }
  bool GetShrunk() const { return FShrunk; }
  // The frame description of the button as painting and hit testing use it.
  TFrameDesc FrameDescription(const TRect& R);

  void Loaded() override;
  void Paint() override;
  void CalcPaintRect() override;
  // A vector frame is a smoothed shape inside a margin (an outline style's face is
  // empty until lit), so it covers none of its rectangle for sure: the parent is
  // painted under it. Classic faces fill their rectangle.
  TRect GetOpaqueRect() override;
  void TouchHook() override;
  TComponent* GetPopupMenu() override;
  void ChangeScale(int M, int D) override;
  void Dispatch(TMessage& Message) override;

  // The class library's mouse handlers, for tests and the gallery.
  void PointerDown(TMouseButton Button, TShiftState Shift, int X, int Y) { MouseDown(Button, Shift, X, Y); }
  void PointerMove(TShiftState Shift, int X, int Y) { MouseMove(Shift, X, Y); }
  void PointerUp(TMouseButton Button, TShiftState Shift, int X, int Y) { MouseUp(Button, Shift, X, Y); }

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void SetHot(bool Value);
  // The picture changed: offsets, cell size, auto size and the shrink.
  void PictureChanged();
  // Transparent with tbTransparent or a frameless style, else opaque.
  void ApplyStyleTransparency();
  void ApplyPress(uint32_t Actions, bool Down, bool Hot);
  bool CanAnimate();
  void PaintFrame(TDIB& Surface, TRect& Rc);
  void PaintCaption(TDIB& Surface, const TRect& Rc, const TBtnLayout& L);
  void PaintArrow(TDIB& Surface, const TRect& Rc, TRect& Caption);
  TColor CaptionColor();
  TColor FontColor();
  TQuickBorderStyleEx DrawnBorder() const { return HasOption(tbBorder) ? FBorderStyleEx : 0; }

  TColor FExtraColor = 0;
  TTransBtnOptions FOptions = BtnOption(tbHasDownGlyph) | BtnOption(tbAutoSize);
  TTransBtnOptions2 FOptions2 = 1u << tbStayDown;
  TBtnFrameStyle FStyle = FS_Bitmap;
  int32_t FSpacing = 2;
  TTextAlign FTextAlign = ttaCenter;
  uint8_t FAccelKey = 255;
  TQuickBorderStyleEx FBorderStyleEx = bsxDouble;
  TFXType FFXType = FX_None;
  TFXWhen FFXWhen = FX_OnPress;
  TFXBlink FFXBlink = FX_NoBlink;
  TFXSpeed FFXAttack = 85, FFXRelease = 64;
  TCornerSet FCorners{{BC_Square, BC_Square, BC_Square, BC_Square}};
  TDIBmp* FGlyph = nullptr;       // owned
  TDIBmp* FPicture = nullptr;     // what is shown: FGlyph, or a shared one
  bool FPictureShared = false;
  TDIBmpList* FBmpList = nullptr;
  TCustomQuickBtn* FSourceButton = nullptr;
  int32_t FILIndex = 0;
  TGlyphOffsets FOffsets{};
  TCellSize FCell{};
  bool FDown = false;
  int32_t FFace = 0;
  TBtnPress FPress{};
  TBtnEffect FEffect{};
  ColorShade FFace3D{};
  bool FShrunk = false;
  TPopupAlign FPopupAlign = Popup_Right;
  TMouseButton FPopupButton = mbRight;

private:
  static void EffectTick(void* Button);
  void EffectFrame();
};

class TQuickBtn : public TCustomQuickBtn {
public:
  explicit TQuickBtn(TComponent* AOwner);
  void SetDown(bool Value) override;
  void SetStayDown(bool Value) { SetOptions2(Value ? 1u << tbStayDown : 0); }
  void Loaded() override;
  void Paint() override;

  TOnVectorDigiGetText OnGetText;
  TNotifyEvent OnPaint;
};
