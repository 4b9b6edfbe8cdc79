#pragma once
// Critical sections and events.
#include <windows.h>

#include "Classes.h"

class TCriticalSection : public TObject {
public:
  TCriticalSection() { InitializeCriticalSection(&FSection); }
  ~TCriticalSection() override { DeleteCriticalSection(&FSection); }
  void Acquire() { EnterCriticalSection(&FSection); }
  void Release() { LeaveCriticalSection(&FSection); }
  void Enter() { Acquire(); }
  void Leave() { Release(); }
  bool TryEnter() { return TryEnterCriticalSection(&FSection) != FALSE; }

private:
  CRITICAL_SECTION FSection;
};

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

// A kernel event, unnamed or named (a named one is shared with other processes that
// open the same name). A handle that cannot be made raises EOSError.
class TEvent : public TObject {
public:
  explicit TEvent(bool ManualReset = true, bool InitialState = false, const String& Name = String());
  ~TEvent() override;
  void SetEvent();
  void ResetEvent();
  TWaitResult WaitFor(uint32_t Timeout = INFINITE);
  HANDLE GetHandle() const { return FHandle; }
  uint32_t GetLastError() const { return FLastError; }

private:
  HANDLE FHandle;
  uint32_t FLastError = 0;
};

// A manual-reset event that starts unsignalled.
class TSimpleEvent : public TEvent {
public:
  TSimpleEvent() : TEvent(true, false) {}
};
