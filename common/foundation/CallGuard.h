// The guard around calls into other makers' code (plugins, filters, the DSP
// library): a hardware exception raised inside the call (access violation,
// division by zero, ...) is caught so that the host survives, and so is a C++ or
// other software exception that no frame of the call handles (what the foreign
// code catches itself stays its own). The x87 control word and MXCSR are back at
// the program's defaults afterwards either way.
//
// The faulting call is abandoned, not unwound: nothing between the guard and the
// fault may own resources that need a destructor (foreign code never does).
#pragma once
#include <cstdint>
#include <type_traits>

struct TGuardFault {
  uint32_t Code;         // the exception code, e.g. 0xC0000005
  void* Address;         // where it was raised
  uintptr_t DataAddress; // for an access violation: the address accessed
};

// Runs Proc(Context). True when it returned; false when an exception ended it
// (Fault, when given, tells which; a C++ exception of GCC code is 0x20474343, one
// of MSVC code 0xE06D7363). Guards nest per thread.
bool GuardedCall(void (*Proc)(void*), void* Context, TGuardFault* Fault = nullptr);

template <class F>
bool Guarded(F&& Call, TGuardFault* Fault = nullptr) {
  return GuardedCall([](void* c) { (*static_cast<std::remove_reference_t<F>*>(c))(); },
                     const_cast<void*>(static_cast<const void*>(&Call)), Fault);
}

// Removes the process's exception handler again (foundation stop).
void ReleaseCallGuard();
