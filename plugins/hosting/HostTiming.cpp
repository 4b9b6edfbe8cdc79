/*
 * Derives the bar start, the time signature and the clock distance by plain arithmetic on the
 * arguments, with a guard wherever a divisor could be zero.
 */
#include "HostTiming.h"

#include <cmath>

bool BarStartPosition(double Quarters, int32_t StepsPerBar, double& BarStart) {
  if (StepsPerBar <= 0) return false;
  BarStart = std::trunc(Quarters / StepsPerBar) * StepsPerBar;
  return true;
}

bool TimeSignatureOf(int32_t StepsPerBar, int32_t StepsPerBeat, int32_t& Numerator, int32_t& Denominator) {
  if (StepsPerBeat <= 0) return false;
  Numerator = (StepsPerBar + StepsPerBeat - 1) / StepsPerBeat;
  Denominator = StepsPerBeat;
  return true;
}

int32_t SamplesToNextClock(int32_t SampleRate, int32_t Bpm, int32_t SongPosition) {
  const int32_t Clock = Bpm > 0 ? static_cast<int32_t>(std::lround(SampleRate * 60.0 / (Bpm * 24.0))) : 0;
  // At 44100 Hz and 120 bpm a clock is 919 samples, so position 1000 gives 919 - 81 = 838.
  return SongPosition == 0 || Clock <= 0 ? 0 : Clock - SongPosition % Clock;
}
