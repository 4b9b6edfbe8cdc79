// Unit TouchInput: the library's own decoding of the system's touch messages. One
// engine turns every WM_TOUCH that reaches a library window into persistent
// contacts, assigns each to the touch-aware control under the finger, and hands
// the changed contacts of each control to that control's TouchHook, where it reads
// them with GetTouchContact. Also the binding of the system's touch functions and
// of its touch hit testing. The input device type and its setter are the display
// settings' (QuickDispMetrics: SetInputDeviceType, 2 = touch).
#pragma once
#include <windows.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "Classes.h"
#include "Controls.h"
#include "QuickDispMetrics.h"
#include "QuickLists.h"

// Contact flags beyond the system's TOUCHEVENTF_ bits.
enum : uint32_t {
  tcfFirstOfControl = 1u << 29,  // the control had no contact when this one went down
  tcfDelivered = 1u << 30,       // handed to its control; cleared by every new input
  tcfUnchanged = 1u << 31,       // the last input changed neither flags, place nor area
};

struct TTouchContact {
  TControl* Control;  // the control the contact belongs to, or none
  float StartX, StartY;
  uint32_t StartTime, LastTime;
  uint32_t ID;
  uint32_t Time;
  uint32_t Flags;
  float X, Y;           // client coordinates of Control, with the sub-pixel fraction
  float Width, Height;  // contact area in pixels, -1 when the system gave none
  uint8_t Private[16];  // the receiving control's; the first four bytes start as $FF
};
using PTouchContact = TTouchContact*;

class TTouchEngine : public TComponent {
public:
  TTouchEngine();
  ~TTouchEngine() override;
  // Decodes one WM_TOUCH (WParam's low word: the number of inputs; LParam: the
  // touch input handle, always closed). A message that arrives while contacts are
  // being handed out (a hook's nested message loop) is decoded after them.
  void ProcessTouch(TWinControl* WindowControl, TMessage& Message);
  // The contact at Index of the run handed to a touch hook now; nil outside it.
  PTouchContact GetTouchContact(int Index);
  int GetRunCount() const { return FRunCount; }
  int GetContactCount() const { return FContacts.GetCount(); }
  TWinControl* GetWindowControl() const { return FWindowControl; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  struct TQueued {
    TWinControl* WindowControl;
    std::vector<TOUCHINPUT> Inputs;
  };
  TTouchContact* Contact(int I) const { return static_cast<TTouchContact*>(FContacts.Get(I)); }
  int FindContact(uint32_t ID) const;
  bool HasContactOf(const TControl* Control) const;
  bool Referenced(const TComponent* C) const;
  void Release(TComponent* C);
  void Decode(TWinControl* WindowControl, const std::vector<TOUCHINPUT>& Inputs);
  void DispatchContacts();

  TBufList FContacts{sizeof(TTouchContact), true};
  TWinControl* FWindowControl = nullptr;
  int FRunStart = 0, FRunCount = 0;
  bool FBusy = false;
  std::deque<TQueued> FQueue;
};

// The global engine, made at the unit's start (and on first use).
TTouchEngine& TouchEngine();

bool IsPrimaryContact(const TTouchContact* Contact);
bool IsContactDown(const TTouchContact* Contact);
bool IsContactUp(const TTouchContact* Contact);
void ResetContactStart(TTouchContact* Contact);
// The move since the start in unscaled pixels; false unless moved, down or up.
bool GetContactDelta(const TTouchContact* Contact, float& DX, float& DY);

// The system's touch functions, bound by name in user32; tests put a feed of their
// own here. Without them WM_TOUCH is only closed.
extern BOOL(WINAPI* GetTouchInputInfoProc)(HTOUCHINPUT Input, UINT Count, TOUCHINPUT* Inputs, int Size);
extern BOOL(WINAPI* CloseTouchInputHandleProc)(HTOUCHINPUT Input);

// The system's touch hit testing (layouts as the system declares them).
struct TTouchHitTestingInput {
  UINT32 pointerId;
  POINT point;
  RECT boundingBox;
  RECT nonOccludedBoundingBox;
  UINT32 orientation;
};
struct TTouchHitTestingProximityEvaluation {
  UINT16 score;
  POINT adjustedPoint;
};
#ifndef WM_TOUCHHITTESTING
#define WM_TOUCHHITTESTING 0x024D
#endif
// Bound by name where the system has them; tests put an evaluator of their own.
extern BOOL(WINAPI* RegisterTouchHitTestingWindowProc)(HWND Window, ULONG Value);
extern BOOL(WINAPI* EvaluateProximityToRectProc)(const RECT* Box, const TTouchHitTestingInput* Input,
                                                 TTouchHitTestingProximityEvaluation* Evaluation);
extern LRESULT(WINAPI* PackTouchHitTestingProximityEvaluationProc)(const TTouchHitTestingInput* Input,
                                                                   const TTouchHitTestingProximityEvaluation* Evaluation);

// The display settings' input device type of a touch screen, and the query of it.
constexpr int32_t InputDeviceTouch = 2;
inline bool IsTouchDevice() { return InputDeviceType == InputDeviceTouch; }

void TouchInputStart();
void TouchInputStop();
