#include "CallGuard.h"

#include <windows.h>

#include <mutex>

#include "FpuControl.h"

namespace {

struct TGuardRecord {
  void* Jump[5];  // __builtin_setjmp buffer
  TGuardRecord* Outer;
  TGuardFault Fault;
};

thread_local TGuardRecord* Innermost = nullptr;

std::mutex HandlerLock;
void* Handler = nullptr;

bool IsHardwareFault(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
    case 0xC00002B4:  // STATUS_FLOAT_MULTIPLE_FAULTS (SSE)
    case 0xC00002B5:  // STATUS_FLOAT_MULTIPLE_TRAPS (SSE)
      return true;
    default:
      return false;
  }
}

// Where a faulting thread continues: back into GuardedCall's frame.
[[noreturn]] __attribute__((noinline)) void Recover() {
  __builtin_longjmp(Innermost->Jump, 1);
}

LONG CALLBACK GuardHandler(EXCEPTION_POINTERS* info) {
  TGuardRecord* rec = Innermost;
  DWORD code = info->ExceptionRecord->ExceptionCode;
  if (!rec || !IsHardwareFault(code)) return EXCEPTION_CONTINUE_SEARCH;
  rec->Fault.Code = code;
  rec->Fault.Address = info->ExceptionRecord->ExceptionAddress;
  rec->Fault.DataAddress =
      info->ExceptionRecord->NumberParameters >= 2 ? info->ExceptionRecord->ExceptionInformation[1] : 0;
  // Run Recover on a fresh piece of stack just below the guard record (the
  // faulting code's own stack pointer may be anything), aligned as at a call.
  uintptr_t sp = ((reinterpret_cast<uintptr_t>(rec) - 512) & ~uintptr_t(15)) - sizeof(void*);
  CONTEXT* ctx = info->ContextRecord;
#ifdef _WIN64
  ctx->Rsp = sp;
  ctx->Rbp = sp;
  ctx->Rip = reinterpret_cast<DWORD64>(&Recover);
#else
  ctx->Esp = sp;
  ctx->Ebp = sp;
  ctx->Eip = reinterpret_cast<DWORD>(&Recover);
#endif
  return EXCEPTION_CONTINUE_EXECUTION;
}

void EnsureHandler() {
  std::lock_guard<std::mutex> lock(HandlerLock);
  if (!Handler) Handler = AddVectoredExceptionHandler(1, GuardHandler);
}

// Kept out of line so that the registers it needs after a fault come from its own
// frame, which __builtin_setjmp preserves.
__attribute__((noinline)) bool RunGuarded(TGuardRecord* rec, void (*Proc)(void*), void* Context) {
  if (__builtin_setjmp(rec->Jump) == 0) {
    Proc(Context);
    return true;
  }
  return false;
}

}  // namespace

bool GuardedCall(void (*Proc)(void*), void* Context, TGuardFault* Fault) {
  EnsureHandler();
  TGuardRecord rec{};
  rec.Outer = Innermost;
  Innermost = &rec;
  bool ok = RunGuarded(&rec, Proc, Context);
  Innermost = rec.Outer;
  if (!ok) asm volatile("fninit");  // the x87 stack may hold the abandoned call's values
  ResetFpuState();
  if (Fault) *Fault = ok ? TGuardFault{} : rec.Fault;
  return ok;
}

void ReleaseCallGuard() {
  std::lock_guard<std::mutex> lock(HandlerLock);
  if (Handler) RemoveVectoredExceptionHandler(Handler);
  Handler = nullptr;
}
