#include "CallGuard.h"

#include <windows.h>

#include <mutex>

#include "FpuControl.h"

namespace {

struct TGuardRecord {
  void* Jump[5];  // __builtin_setjmp buffer
  TGuardRecord* Outer;
  TGuardFault Fault;
  _EXCEPTION_REGISTRATION_RECORD* FrameChain;  // the thread's frame list before the call
};

// What a GCC-built C++ throw raises (and what a caught throw of ours is reported as).
constexpr DWORD GccThrowCode = 0x20474343;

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

// The thread's list of exception-frame records: i686 code links its handlers there,
// and the system's own dispatch links its records there on both architectures.
// It is the first field of the thread's information block.
_EXCEPTION_REGISTRATION_RECORD* GetFrameChain() {
  _EXCEPTION_REGISTRATION_RECORD* chain;
#ifdef _WIN64
  asm volatile("movq %%gs:0, %0" : "=r"(chain));
#else
  asm volatile("movl %%fs:0, %0" : "=r"(chain));
#endif
  return chain;
}

void SetFrameChain(_EXCEPTION_REGISTRATION_RECORD* Chain) {
#ifdef _WIN64
  asm volatile("movq %0, %%gs:0" : : "r"(Chain) : "memory");
#else
  asm volatile("movl %0, %%fs:0" : : "r"(Chain) : "memory");
#endif
}

}  // namespace

// The exception-frame handler of the guard's own frame. The system offers it an
// exception only after every frame of the foreign call has declined it, so what a
// plugin catches itself (a C++ exception, its own __except) never gets here; what it
// leaves unhandled would otherwise end the process. The call is abandoned as after
// a hardware fault: straight back into GuardedCall's frame, nothing unwound.
extern "C" EXCEPTION_DISPOSITION __cdecl VxCallGuardFrameHandler(EXCEPTION_RECORD* Record, void*, CONTEXT*,
                                                                 void*) {
  TGuardRecord* rec = Innermost;
  if (!rec || (Record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)))
    return ExceptionContinueSearch;
  rec->Fault = TGuardFault{static_cast<uint32_t>(Record->ExceptionCode), Record->ExceptionAddress, 0};
  __builtin_longjmp(rec->Jump, 1);
}

// VxCallThroughFrame(Proc, Context) calls Proc(Context) inside a frame whose exception
// handler is the one above: on x86_64 through the function's unwind data, on i686 by
// linking a registration record into the thread's frame list.
#ifdef _WIN64
extern "C" void VxCallThroughFrame(void (*Proc)(void*), void* Context);
asm(R"(
  .text
  .p2align 4
  .globl VxCallThroughFrame
  .def VxCallThroughFrame; .scl 2; .type 32; .endef
  .seh_proc VxCallThroughFrame
VxCallThroughFrame:
  subq $40, %rsp
  .seh_stackalloc 40
  .seh_endprologue
  movq %rcx, %rax
  movq %rdx, %rcx
  callq *%rax
  nop
  addq $40, %rsp
  ret
  .seh_handler VxCallGuardFrameHandler, @except
  .seh_endproc
)");
#else
namespace {
__attribute__((noinline)) void VxCallThroughFrame(void (*Proc)(void*), void* Context) {
  _EXCEPTION_REGISTRATION_RECORD frame{};
  frame.Next = GetFrameChain();
  frame.Handler = reinterpret_cast<PEXCEPTION_ROUTINE>(&VxCallGuardFrameHandler);
  SetFrameChain(&frame);
  Proc(Context);
  SetFrameChain(frame.Next);
}
}  // namespace
#endif

namespace {

// A C++ exception that the platform's unwinder carries without the system's
// exception dispatch (i686 GCC) ends the call here instead, like any other.
__attribute__((noinline)) bool CallCaught(TGuardRecord* rec, void (*Proc)(void*), void* Context) {
  try {
    VxCallThroughFrame(Proc, Context);
    return true;
  } catch (...) {
    rec->Fault = TGuardFault{GccThrowCode, nullptr, 0};
    return false;
  }
}

// Kept out of line so that the registers it needs after a fault come from its own
// frame, which __builtin_setjmp preserves.
__attribute__((noinline)) bool RunGuarded(TGuardRecord* rec, void (*Proc)(void*), void* Context) {
  if (__builtin_setjmp(rec->Jump) == 0) return CallCaught(rec, Proc, Context);
  return false;
}

}  // namespace

bool GuardedCall(void (*Proc)(void*), void* Context, TGuardFault* Fault) {
  EnsureHandler();
  TGuardRecord rec{};
  rec.Outer = Innermost;
  rec.FrameChain = GetFrameChain();
  Innermost = &rec;
  bool ok = RunGuarded(&rec, Proc, Context);
  Innermost = rec.Outer;
  if (!ok) {
    // An abandoned call leaves the records of its frames (and of the system's
    // dispatch) in the thread's frame list: they lie in stack that is reused now,
    // and the next unwind would call them.
    SetFrameChain(rec.FrameChain);
    asm volatile("fninit");  // the x87 stack may hold the abandoned call's values
  }
  ResetFpuState();
  if (Fault) *Fault = ok ? TGuardFault{} : rec.Fault;
  return ok;
}

void ReleaseCallGuard() {
  std::lock_guard<std::mutex> lock(HandlerLock);
  if (Handler) RemoveVectoredExceptionHandler(Handler);
  Handler = nullptr;
}
