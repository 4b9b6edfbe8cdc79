// Layered controls: small top-level windows outside the class library that own a
// 32-bit picture with per-pixel alpha and show it with the layered-window calls,
// above everything, transparent to the mouse and never activated.
#pragma once
#include <windows.h>

#include <cstdint>

#include "Classes.h"
#include "DIBmp.h"

class TLightweightLayeredControl : public TComponent {
public:
  explicit TLightweightLayeredControl(TComponent* AOwner);
  ~TLightweightLayeredControl() override;

  HWND GetHandle() const { return FHandle; }
  const TRect& GetBoundsRect() const { return FBoundsRect; }
  TDIBmp* GetBitmap() const { return FBitmap; }
  int32_t GetAlpha() const { return FAlpha; }
  void SetAlpha(int32_t Value) { FAlpha = Value < 0 ? 0 : Value > 255 ? 255 : Value; }
  bool GetVisible() const { return FVisible; }
  bool GetReleased() const { return FReleased; }

  virtual void SetVisible(bool Value);
  // Right after the window was made: the bounds applied, then shown.
  virtual void HandleCreated();
  // Draws the picture into the bitmap; nothing here.
  virtual void PaintFrame() {}
  virtual void Redraw();
  // Ends the control: freed from the window's queue, or at once without a window.
  // The object must not be used afterwards.
  virtual void Release();
  // Makes the window.
  virtual void Start();

  // R with at least 1 × 1; the bitmap follows the size; with Update, Redraw.
  void SetBounds(TRect R, bool Update);
  // The top-left corner to the cursor + Offset (not while Alpha is 0).
  void MoveToCursor(TPoint Offset);
  void UpdateLayered();
  void CreateHandle();
  void DestroyHandle();

  static constexpr const wchar_t* ClassName = L"TLightweightLayeredControl";

protected:
  virtual LRESULT WindowProc(UINT Msg, WPARAM WP, LPARAM LP);

  HWND FHandle = nullptr;
  TRect FBoundsRect{0, 0, 16, 16};
  TDIBmp* FBitmap = nullptr;
  int32_t FAlpha = 255;
  bool FVisible = false;
  bool FReleased = false;

private:
  static LRESULT CALLBACK InitialProc(HWND W, UINT Msg, WPARAM WP, LPARAM LP);
  static LRESULT CALLBACK ObjectProc(HWND W, UINT Msg, WPARAM WP, LPARAM LP);
};

// The unit's end: the window class is unregistered.
void LayeredControlsStop();
