#include "ControlsTesting.h"

#include <algorithm>

#include "AnimTimers.h"
#include "QuickFont.h"
#include "TouchInput.h"

// ---------------------------------------------------------------------------
// TManualAnimTimer

int32_t TManualAnimTimer::QueryInterface(const void*, void** Object) {
  if (Object) *Object = nullptr;
  return int32_t(E_NOINTERFACE);
}

int32_t TManualAnimTimer::AddCallback(const TAnimCallback* C) {
  if (!C || !C->Proc) return 0;
  if (IsRegistered(C)) return 2;
  FCallbacks.push_back(*C);
  return 1;
}

int32_t TManualAnimTimer::RemoveCallback(const TAnimCallback* C) { return C && std::erase(FCallbacks, *C) > 0; }

int32_t TManualAnimTimer::RemoveObject(void* Object) {
  return std::erase_if(FCallbacks, [&](const TAnimCallback& C) { return C.Object == Object; }) > 0;
}

int32_t TManualAnimTimer::IsRegistered(const TAnimCallback* C) {
  return C && std::find(FCallbacks.begin(), FCallbacks.end(), *C) != FCallbacks.end();
}

void TManualAnimTimer::RunFrames(int N) {
  for (int I = 0; I < N; ++I) {
    FElapsed += FPeriod;
    for (const TAnimCallback& C : std::vector(FCallbacks))
      if (IsRegistered(&C)) C.Proc(C.Object);
  }
}

// ---------------------------------------------------------------------------
// TAnimTimerScope

namespace {
IQFAnimTimer* ScopedTimer = nullptr;
IQFAnimTimer* VX_FONTCACHE_CALL AcquireScoped() {
  ScopedTimer->AddRef();
  return ScopedTimer;
}
}  // namespace

TAnimTimerScope::TAnimTimerScope(IQFAnimTimer* Timer) : FSaved(Glyphhold::AcquireSharedAnimTimer) {
  AnimTimers::ReleaseTimer();
  ScopedTimer = Timer;
  Glyphhold::AcquireSharedAnimTimer = Timer ? AcquireScoped : nullptr;
}

TAnimTimerScope::~TAnimTimerScope() {
  AnimTimers::ReleaseTimer();
  ScopedTimer = nullptr;
  Glyphhold::AcquireSharedAnimTimer = FSaved;
}

// ---------------------------------------------------------------------------
// TTouchFeed

namespace {
TTouchFeed* Feed = nullptr;
}

TTouchFeed::TTouchFeed() : FSavedRead(GetTouchInputInfoProc), FSavedClose(CloseTouchInputHandleProc) {
  Feed = this;
  GetTouchInputInfoProc = Read;
  CloseTouchInputHandleProc = Close;
}

TTouchFeed::~TTouchFeed() {
  GetTouchInputInfoProc = FSavedRead;
  CloseTouchInputHandleProc = FSavedClose;
  Feed = nullptr;
}

TOUCHINPUT TTouchFeed::Input(uint32_t ID, uint32_t Flags, LONG X100, LONG Y100) {
  TOUCHINPUT T{};
  T.x = X100;
  T.y = Y100;
  T.dwID = ID;
  T.dwFlags = Flags;
  return T;
}

void TTouchFeed::Send(TWinControl* Control, const std::vector<TOUCHINPUT>& Inputs, UINT Count) {
  const uintptr_t Handle = uintptr_t(FNext++);
  FBatches[Handle] = Inputs;
  SendMessageW(Control->GetHandle(), WM_TOUCH, WPARAM(Count ? Count : Inputs.size()), LPARAM(Handle));
}

BOOL WINAPI TTouchFeed::Read(HTOUCHINPUT Input, UINT Count, TOUCHINPUT* Inputs, int Size) {
  if (!Feed || Size != int(sizeof(TOUCHINPUT))) return FALSE;
  auto It = Feed->FBatches.find(uintptr_t(Input));
  if (It == Feed->FBatches.end() || It->second.size() < Count) return FALSE;
  std::copy_n(It->second.begin(), Count, Inputs);
  return TRUE;
}

BOOL WINAPI TTouchFeed::Close(HTOUCHINPUT Input) {
  if (!Feed || !Feed->FBatches.erase(uintptr_t(Input))) return FALSE;
  ++Feed->FClosed;
  return TRUE;
}

namespace {
BOOL WINAPI EvaluateByDistance(const RECT* Box, const TTouchHitTestingInput* In,
                               TTouchHitTestingProximityEvaluation* E) {
  const LONG DX = std::max({Box->left - In->point.x, In->point.x - (Box->right - 1), 0L});
  const LONG DY = std::max({Box->top - In->point.y, In->point.y - (Box->bottom - 1), 0L});
  E->score = UINT16(std::min<LONG>(DX + DY, 4000));
  E->adjustedPoint = {Box->left, Box->top};
  return TRUE;
}
LRESULT WINAPI PackScoreAndLeft(const TTouchHitTestingInput*, const TTouchHitTestingProximityEvaluation* E) {
  return LRESULT(E->score) | (LRESULT(E->adjustedPoint.x & 0xFFFF) << 16);
}
}  // namespace

TFakeProximityEvaluator::TFakeProximityEvaluator()
    : FSavedEvaluate(EvaluateProximityToRectProc), FSavedPack(PackTouchHitTestingProximityEvaluationProc) {
  EvaluateProximityToRectProc = EvaluateByDistance;
  PackTouchHitTestingProximityEvaluationProc = PackScoreAndLeft;
}

TFakeProximityEvaluator::~TFakeProximityEvaluator() {
  EvaluateProximityToRectProc = FSavedEvaluate;
  PackTouchHitTestingProximityEvaluationProc = FSavedPack;
}
