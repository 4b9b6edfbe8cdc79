#include "mt19937.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#endif

namespace {
constexpr int M = 397;
constexpr uint32_t UpperMask = 0x80000000u, LowerMask = 0x7FFFFFFFu, Matrix = 0x9908B0DFu;
constexpr uint32_t DefaultSeed = 5489;
constexpr uint32_t ProcessSeed = 19650218;
}  // namespace

Tmt19937* ProcessGenerator = nullptr;

void Tmt19937::Seed(uint32_t Value) {
  State[0] = Value;
  for (int i = 1; i < N; ++i) State[i] = 1812433253u * (State[i - 1] ^ (State[i - 1] >> 30)) + uint32_t(i);
  Index = N;
}

void Tmt19937::Randomize() {
#ifdef _WIN32
  LARGE_INTEGER Counter;
  Seed(QueryPerformanceCounter(&Counter) ? uint32_t(Counter.QuadPart) : GetTickCount());
#else
  timespec Now{};
  clock_gettime(CLOCK_MONOTONIC, &Now);
  Seed(uint32_t(uint64_t(Now.tv_sec) * 1000000000u + uint64_t(Now.tv_nsec)));
#endif
}

void Tmt19937::Refill() {
  if (Index > N) Seed(DefaultSeed);
  for (int i = 0; i < N; ++i) {
    const uint32_t y = (State[i] & UpperMask) | (State[(i + 1) % N] & LowerMask);
    State[i] = State[(i + M) % N] ^ (y >> 1) ^ ((y & 1) ? Matrix : 0);
  }
  Index = 0;
}

uint32_t Tmt19937::Next() {
  if (Index >= N) Refill();
  uint32_t y = State[Index++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

void mt19937Start() {
  if (ProcessGenerator) return;
  ProcessGenerator = new Tmt19937(ProcessSeed);
  ProcessGenerator->Randomize();
}

void mt19937Stop() {
  delete ProcessGenerator;
  ProcessGenerator = nullptr;
}
