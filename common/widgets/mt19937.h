// The library's pseudo-random generator: the MT19937 Mersenne Twister with 32-bit
// output, its reference initialisation, refill and tempering. Callers scale the
// words themselves. Not for two threads at once.
#pragma once
#include <cstdint>

class Tmt19937 {
 public:
  static constexpr int N = 624;

  // Unseeded: the first Next seeds with the reference default 5489.
  Tmt19937() = default;
  explicit Tmt19937(uint32_t ASeed) { Seed(ASeed); }

  void Seed(uint32_t Value);
  // Seeds from the performance counter's low 32 bits (the tick count when the
  // counter fails), so the sequence differs between runs.
  void Randomize();
  uint32_t Next();

 private:
  void Refill();

  // The next state word to hand out; N means refill first, N + 1 never seeded.
  int16_t Index = N + 1;
  uint32_t State[N] = {};
};

// The process-wide generator, seeded from the performance counter at the control
// library's start; nil before it and after its stop. Nothing else in this library
// draws from it.
extern Tmt19937* ProcessGenerator;
void mt19937Start();
void mt19937Stop();
