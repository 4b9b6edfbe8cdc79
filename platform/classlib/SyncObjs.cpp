#include "SyncObjs.h"

TEvent::TEvent(bool ManualReset, bool InitialState, const String& Name)
    : FHandle(CreateEventW(nullptr, ManualReset, InitialState, Name.empty() ? nullptr : Name.c_str())) {
  if (!FHandle) RaiseLastOSError();
}

TEvent::~TEvent() { CloseHandle(FHandle); }

void TEvent::SetEvent() { ::SetEvent(FHandle); }

void TEvent::ResetEvent() { ::ResetEvent(FHandle); }

TWaitResult TEvent::WaitFor(uint32_t Timeout) {
  switch (WaitForSingleObject(FHandle, Timeout)) {
    case WAIT_OBJECT_0: return wrSignaled;
    case WAIT_TIMEOUT: return wrTimeout;
    case WAIT_ABANDONED: return wrAbandoned;
    default:
      FLastError = ::GetLastError();
      return wrError;
  }
}
