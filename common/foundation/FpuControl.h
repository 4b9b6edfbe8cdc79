// The x87 control word and the SSE control/status register (MXCSR).
// Foreign code (plugins, filters, the DSP library) may leave either changed;
// the program runs with every floating-point exception masked.
#pragma once
#include <cstdint>

constexpr uint16_t DefaultX87ControlWord = 0x037F;  // all exceptions masked, extended precision, round to nearest
constexpr uint32_t DefaultMxcsr = 0x1F80;           // all exceptions masked, round to nearest, no FTZ/DAZ
constexpr uint32_t MxcsrFlushToZero = 0x8000;
constexpr uint32_t MxcsrDenormalsAreZero = 0x0040;

inline uint32_t GetMxcsr() {
  uint32_t v;
  asm volatile("stmxcsr %0" : "=m"(v));
  return v;
}

inline void SetMxcsr(uint32_t v) { asm volatile("ldmxcsr %0" : : "m"(v)); }

inline uint16_t GetX87ControlWord() {
  uint16_t v;
  asm volatile("fnstcw %0" : "=m"(v));
  return v;
}

inline void SetX87ControlWord(uint16_t v) { asm volatile("fldcw %0" : : "m"(v)); }

// Clears pending x87 exceptions (so that the next x87 instruction does not trap)
// and restores both control registers to the program's defaults.
inline void ResetFpuState() {
  asm volatile("fnclex");
  SetX87ControlWord(DefaultX87ControlWord);
  SetMxcsr(DefaultMxcsr);
}
