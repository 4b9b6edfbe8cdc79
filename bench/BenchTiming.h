// Timing of the benchmarks: the median of a number of runs after one warm-up run,
// in milliseconds and in processor cycles.
#pragma once
#include <windows.h>
#include <x86intrin.h>

#include <algorithm>
#include <functional>
#include <vector>

inline double NowMs() {
  static const double Tick = [] {
    LARGE_INTEGER F;
    QueryPerformanceFrequency(&F);
    return 1e3 / double(F.QuadPart);
  }();
  LARGE_INTEGER C;
  QueryPerformanceCounter(&C);
  return double(C.QuadPart) * Tick;
}

struct TTiming {
  double Ms, Cycles;
};

inline TTiming TimeRuns(int Runs, const std::function<void()>& Body) {
  Body();
  std::vector<double> T(static_cast<size_t>(Runs)), C(static_cast<size_t>(Runs));
  for (int i = 0; i < Runs; ++i) {
    const double A = NowMs();
    const unsigned long long Ca = __rdtsc();
    Body();
    C[size_t(i)] = double(__rdtsc() - Ca);
    T[size_t(i)] = NowMs() - A;
  }
  std::sort(T.begin(), T.end());
  std::sort(C.begin(), C.end());
  return {T[T.size() / 2], C[C.size() / 2]};
}
