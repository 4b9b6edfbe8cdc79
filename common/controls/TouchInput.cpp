/*
 * Turns touch messages into a list of lasting contacts and hands them, grouped by control, to each
 * control's TouchHook. ProcessTouch copies the inputs, Decode updates or creates contacts from
 * them, and DispatchContacts calls the hooks and then removes ended contacts. FBusy guards this
 * path: a message arriving from within a hook is queued and decoded afterwards. Controls are held
 * as plain pointers, so free notifications clear them from the window, the contacts and the queue
 * when a control goes away. TouchInputStart must bind the system functions before any input can be
 * read.
 */
#include "TouchInput.h"

#include <cmath>
#include <cstring>

#include "VistaUtil.h"

BOOL(WINAPI* GetTouchInputInfoProc)(HTOUCHINPUT, UINT, TOUCHINPUT*, int) = nullptr;
BOOL(WINAPI* CloseTouchInputHandleProc)(HTOUCHINPUT) = nullptr;
BOOL(WINAPI* RegisterTouchHitTestingWindowProc)(HWND, ULONG) = nullptr;
BOOL(WINAPI* EvaluateProximityToRectProc)(const RECT*, const TTouchHitTestingInput*,
                                          TTouchHitTestingProximityEvaluation*) = nullptr;
LRESULT(WINAPI* PackTouchHitTestingProximityEvaluationProc)(const TTouchHitTestingInput*,
                                                            const TTouchHitTestingProximityEvaluation*) = nullptr;

namespace {

// Owned here: made by TouchEngine(), deleted by TouchInputStop.
TTouchEngine* Engine = nullptr;

constexpr uint32_t LowFlags = TOUCHEVENTF_MOVE | TOUCHEVENTF_DOWN | TOUCHEVENTF_UP | TOUCHEVENTF_INRANGE;

// Down, or exactly in range among the four low flags: the input picks its control.
bool Picks(uint32_t Flags) { return (Flags & TOUCHEVENTF_DOWN) || (Flags & LowFlags) == TOUCHEVENTF_INRANGE; }
// A contact that is merely in range both picks and ends, so it is delivered once and then dropped.
bool Ends(uint32_t Flags) { return (Flags & TOUCHEVENTF_UP) || (Flags & LowFlags) == TOUCHEVENTF_INRANGE; }

template <class T>
void Bind(HMODULE M, T& Entry, const char* Name) {
  Entry = M ? reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(M, Name))) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// TTouchEngine

TTouchEngine::TTouchEngine() : TComponent(nullptr) {}

TTouchEngine::~TTouchEngine() {
  if (Engine == this) Engine = nullptr;
}

int TTouchEngine::FindContact(uint32_t ID) const {
  for (int I = 0; I < FContacts.GetCount(); ++I)
    if (Contact(I)->ID == ID) return I;
  return -1;
}

bool TTouchEngine::HasContactOf(const TControl* Control) const {
  for (int I = 0; I < FContacts.GetCount(); ++I)
    if (Contact(I)->Control == Control) return true;
  return false;
}

// Covers the three places that hold a component pointer; a further place needs a check here, or
// Release drops its notification too early.
bool TTouchEngine::Referenced(const TComponent* C) const {
  if (C == FWindowControl) return true;
  for (int I = 0; I < FContacts.GetCount(); ++I)
    if (Contact(I)->Control == C) return true;
  for (const TQueued& Q : FQueue)
    if (Q.WindowControl == C) return true;
  return false;
}

// Drops the free notification on C once nothing here refers to it.
void TTouchEngine::Release(TComponent* C) {
  // Clear or overwrite the caller's own pointer first, otherwise Referenced still finds it and the
  // notification stays.
  if (C && !Referenced(C)) RemoveFreeNotification(C);
}

PTouchContact TTouchEngine::GetTouchContact(int Index) {
  if (Index < 0 || Index >= FRunCount || FRunStart + Index >= FContacts.GetCount()) return nullptr;
  return Contact(FRunStart + Index);
}

void TTouchEngine::ProcessTouch(TWinControl* WindowControl, TMessage& Message) {
  const UINT N = LOWORD(Message.WParam);
  const auto Handle = reinterpret_cast<HTOUCHINPUT>(Message.LParam);
  std::vector<TOUCHINPUT> Inputs(N);
  const bool Ok =
      N > 0 && GetTouchInputInfoProc && GetTouchInputInfoProc(Handle, N, Inputs.data(), int(sizeof(TOUCHINPUT)));
  // The inputs are already copied, so the handle is closed before the early returns, which then
  // cannot leak it.
  if (CloseTouchInputHandleProc) CloseTouchInputHandleProc(Handle);
  if (!Ok || !WindowControl) return;
  if (FBusy) {
    FQueue.push_back({WindowControl, std::move(Inputs)});
    // If the window is freed while waiting, Notification clears the queued pointer and the loop
    // below skips the entry.
    FreeNotification(WindowControl);
    return;
  }
  FBusy = true;
  Decode(WindowControl, Inputs);
  // FBusy stays set here, so messages arriving during a queued decode join the same queue and this
  // loop reaches them in order.
  while (!FQueue.empty()) {
    TQueued Q = std::move(FQueue.front());
    FQueue.pop_front();
    if (Q.WindowControl) Decode(Q.WindowControl, Q.Inputs);
    Release(Q.WindowControl);
  }
  FBusy = false;
}

void TTouchEngine::Decode(TWinControl* WindowControl, const std::vector<TOUCHINPUT>& Inputs) {
  if (WindowControl != FWindowControl) {
    TWinControl* Old = FWindowControl;
    FWindowControl = WindowControl;
    // FWindowControl already holds the new window, so Release can drop the old one unless a
    // contact or queue entry still needs it.
    FreeNotification(WindowControl);
    Release(Old);
  }
  const HWND Window = WindowControl->HandleAllocated() ? WindowControl->GetHandle() : nullptr;
  struct TPoint2 {
    POINT P;
    float FX, FY;
  };
  std::vector<TPoint2> Points(Inputs.size());
  for (size_t I = 0; I < Inputs.size(); ++I) {
    // Touch coordinates come in hundredths of a pixel. The whole pixel goes through the system's
    // mapping and the remainder is added back later: 12345 becomes 123 and 0.45.
    const float FX = Inputs[I].x * 0.01f, FY = Inputs[I].y * 0.01f;
    POINT P{LONG(std::nearbyint(FX)), LONG(std::nearbyint(FY))};
    Points[I].FX = FX - P.x;
    Points[I].FY = FY - P.y;
    if (Window && pPhysicalToLogicalPoint) pPhysicalToLogicalPoint(Window, &P);
    Points[I].P = P;
  }
  // The dispatch inside the loop may free the window; the remaining inputs are then dropped.
  for (size_t I = 0; I < Inputs.size() && FWindowControl; ++I) {
    const TOUCHINPUT& In = Inputs[I];
    int Index = FindContact(In.dwID);
    if (Index >= 0 && !(Contact(Index)->Flags & tcfDelivered)) {
      // Two inputs of one contact in one message reach the control in order.
      DispatchContacts();
      // The dispatch may have deleted or moved the contact, so the old index no longer holds.
      Index = FindContact(In.dwID);
    }
    const TPoint Screen{Points[I].P.x, Points[I].P.y};
    if (Picks(In.dwFlags)) {
      TControl* Target = FindDragTarget(Screen, false);
      if (Target && !(Target->GetControlStyle() & csTouchAware)) Target = nullptr;
      uint32_t First = 0;
      // HasContactOf must run before the contact gets its target, or it would find this very
      // contact. Inputs merely in range never count as first.
      if ((In.dwFlags & TOUCHEVENTF_DOWN) && Target && !HasContactOf(Target)) {
        First = tcfFirstOfControl;
        if (Target != WindowControl) FreeNotification(Target);
      }
      if (Index < 0) {
        int After = -1;
        // A new contact goes behind the last one of its control, because DispatchContacts hands
        // out adjacent contacts as one run. With controls A, A, B, a new contact of A is inserted
        // at index 2.
        for (int J = 0; J < FContacts.GetCount(); ++J)
          if (Contact(J)->Control == Target) After = J;
        Index = After >= 0 ? After + 1 : FContacts.GetCount();
        auto* C = static_cast<TTouchContact*>(FContacts.InsertBuffer(Index));
        std::memset(C, 0, sizeof(*C));
        std::memset(C->Private, 0xFF, 4);
        C->ID = In.dwID;
        C->Flags = First;
      } else {
        Contact(Index)->Flags |= First;
      }
      TTouchContact* C = Contact(Index);
      TControl* Old = C->Control;
      C->Control = Target;
      // Released only after the contact points to the new target.
      if (Old != Target) Release(Old);
    }
    // A move or up of an unknown contact is ignored, such as one dropped earlier because no
    // touch-aware control lay under it.
    if (Index < 0) continue;
    TTouchContact* C = Contact(Index);
    TPoint Client = Screen;
    if (C->Control) Client = C->Control->ScreenToClient(Screen);
    const float X = Client.X + Points[I].FX, Y = Client.Y + Points[I].FY;
    const bool Area = In.dwMask & TOUCHINPUTMASKF_CONTACTAREA;
    const float W = Area ? In.cxContact * 0.01f : -1, H = Area ? In.cyContact * 0.01f : -1;
    // Only the low five flag bits count, since the higher ones include the engine's own. As a
    // delivered down is stored as a move, a finger resting after it already compares as unchanged.
    const bool Same = ((C->Flags ^ In.dwFlags) & 0x1F) == 0 && X == C->X && Y == C->Y && W == C->Width &&
                      H == C->Height;
    C->Time = In.dwTime;
    C->X = X;
    C->Y = Y;
    C->Width = W;
    C->Height = H;
    // Replacing the whole word clears tcfDelivered, while tcfFirstOfControl survives for the
    // contact's life.
    C->Flags = (In.dwFlags & 0x3FFFFFFF) | (C->Flags & tcfFirstOfControl) | (Same ? tcfUnchanged : 0u);
  }
  DispatchContacts();
}

void TTouchEngine::DispatchContacts() {
  // A hook may free controls (their contacts lose their control), or run a nested
  // loop (its touch messages wait in the queue): the list keeps its length here.
  for (int I = 0; I < FContacts.GetCount();) {
    TControl* Control = Contact(I)->Control;
    int J = I;
    bool Changed = false;
    while (J < FContacts.GetCount() && Contact(J)->Control == Control) {
      // One contact without tcfUnchanged is enough: the hook then gets the whole run, unchanged
      // contacts included.
      Changed |= !(Contact(J)->Flags & tcfUnchanged);
      ++J;
    }
    if (Control && Changed) {
      // GetTouchContact indexes from FRunStart; resetting FRunCount after the hook makes it answer
      // null again.
      FRunStart = I;
      FRunCount = J - I;
      Control->TouchHook();
      FRunCount = 0;
    }
    I = J;
  }
  // Backwards, so a deletion does not shift the entries still to visit.
  for (int I = FContacts.GetCount() - 1; I >= 0; --I) {
    TTouchContact* C = Contact(I);
    if (!C->Control) {
      FContacts.Delete(I);
    } else if (Ends(C->Flags)) {
      TControl* Control = C->Control;
      const bool Up = C->Flags & TOUCHEVENTF_UP;
      // Deleted before Release, which would otherwise still find the control referenced by this
      // contact.
      FContacts.Delete(I);
      if (Up && Control != FWindowControl) Release(Control);
    } else {
      C->Flags |= tcfDelivered;
      // A down is shown to the control once; if the hook runs again for another finger, this
      // contact reads as a move.
      if (C->Flags & TOUCHEVENTF_DOWN) C->Flags = (C->Flags & ~uint32_t(TOUCHEVENTF_DOWN)) | TOUCHEVENTF_MOVE;
    }
  }
}

void TTouchEngine::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove) {
    if (AComponent == FWindowControl) {
      FWindowControl = nullptr;
      // Emptied at once, or by the dispatch that runs now: contacts without a
      // control are deleted there.
      if (FBusy) {
        // The list must keep its length here, because Decode and DispatchContacts may be holding
        // indexes into it.
        for (int I = 0; I < FContacts.GetCount(); ++I) Contact(I)->Control = nullptr;
      } else {
        FContacts.SetCount(0);
      }
    }
    for (int I = 0; I < FContacts.GetCount(); ++I)
      if (Contact(I)->Control == AComponent) Contact(I)->Control = nullptr;
    for (TQueued& Q : FQueue)
      if (Q.WindowControl == AComponent) Q.WindowControl = nullptr;
  }
  TComponent::Notification(AComponent, Operation);
}

TTouchEngine& TouchEngine() {
  if (!Engine) Engine = new TTouchEngine;
  return *Engine;
}

// ---------------------------------------------------------------------------
// Contact tests

bool IsPrimaryContact(const TTouchContact* C) { return C && (C->Flags & tcfFirstOfControl); }
bool IsContactDown(const TTouchContact* C) { return C && (C->Flags & TOUCHEVENTF_DOWN); }
bool IsContactUp(const TTouchContact* C) { return C && (C->Flags & TOUCHEVENTF_UP); }

// Works only while the contact is down, so a hook must call it at the first delivery. Decode
// leaves the start fields at zero, and without this call GetContactDelta measures from the
// control's origin.
void ResetContactStart(TTouchContact* C) {
  if (!C || !(C->Flags & TOUCHEVENTF_DOWN)) return;
  C->StartX = C->X;
  C->StartY = C->Y;
  C->StartTime = C->Time;
  C->LastTime = C->StartTime;
}

// On false, DX and DY are left untouched. With TrueScale 1.25, a move from X 100 to 150 gives 40.
bool GetContactDelta(const TTouchContact* C, float& DX, float& DY) {
  if (!C || !(C->Flags & (TOUCHEVENTF_MOVE | TOUCHEVENTF_DOWN | TOUCHEVENTF_UP))) return false;
  const float S = MainDispMetrics ? MainDispMetrics->TrueScale : 1.0f;
  DX = (C->X - C->StartX) / S;
  DY = (C->Y - C->StartY) / S;
  return true;
}

// ---------------------------------------------------------------------------
// Start and stop

void TouchInputStart() {
  // This handle carries no reference of its own, so nothing is freed in TouchInputStop.
  const HMODULE User = GetModuleHandleW(L"user32");
  Bind(User, GetTouchInputInfoProc, "GetTouchInputInfo");
  Bind(User, CloseTouchInputHandleProc, "CloseTouchInputHandle");
  Bind(User, RegisterTouchHitTestingWindowProc, "RegisterTouchHitTestingWindow");
  Bind(User, EvaluateProximityToRectProc, "EvaluateProximityToRect");
  Bind(User, PackTouchHitTestingProximityEvaluationProc, "PackTouchHitTestingProximityEvaluation");
  TouchEngine();
}

void TouchInputStop() {
  delete Engine;
  Engine = nullptr;
  // With this null, ProcessTouch decodes nothing, even if a later TouchEngine() call makes a new
  // engine.
  GetTouchInputInfoProc = nullptr;
  CloseTouchInputHandleProc = nullptr;
  RegisterTouchHitTestingWindowProc = nullptr;
  EvaluateProximityToRectProc = nullptr;
  PackTouchHitTestingProximityEvaluationProc = nullptr;
}
