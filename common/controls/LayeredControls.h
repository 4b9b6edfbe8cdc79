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

class TLayeredControlThread;

// Animates the window frame by frame from the shared animation timer: on the
// window thread, or (Threaded, set before Start) on a thread of its own that owns
// the window and its message loop, so that frames keep coming while the window
// thread is busy. Threaded, the object is made, released and freed on the starting
// thread; the fields the frames write (clock, bitmap, bounds, Alpha) are not
// locked, so that thread leaves them alone while the control runs and ends it only
// through Release.
class TThreadedLayeredControl : public TLightweightLayeredControl {
public:
  explicit TThreadedLayeredControl(TComponent* AOwner);
  ~TThreadedLayeredControl() override;

  bool Threaded = false;

  void HandleCreated() override;
  void Release() override;
  void Start() override;
  // One animation step; nothing here.
  virtual void AnimateFrame() {}

  // Ends the frame thread, which destroys the window on its way out. A derived
  // class whose AnimateFrame uses its own members calls it first in its destructor:
  // they are gone before this class's destructor would end the thread.
  void EndThread();

  void ResetClock();
  // The clock, then AnimateFrame.
  void Step();
  int32_t GetElapsed() const { return FElapsed; }
  int32_t GetDelta() const { return FDelta; }
  // The thread of the window's frames (0 before it started).
  DWORD GetFrameThreadID() const;

protected:
  LRESULT WindowProc(UINT Msg, WPARAM WP, LPARAM LP) override;

  uint32_t FStartTime = 0;
  int32_t FElapsed = 0, FDelta = 0;

private:
  friend class TLayeredControlThread;
  static void StepProc(void* Object);
  static LRESULT CALLBACK UtilityProc(HWND W, UINT Msg, WPARAM WP, LPARAM LP);

  TLayeredControlThread* FThread = nullptr;
  // Receives the release on the starting thread.
  HWND FUtilityWindow = nullptr;
};

// The animation clock (timeGetTime), replaceable by tests.
extern DWORD(WINAPI* LayeredClock)();

// The unit's end: the window classes are unregistered.
void LayeredControlsStop();
