// Musical time as both plugin hosts give it to their plugins: the start of the bar,
// the time signature and the distance to the next MIDI clock, from the song's
// timing and the host's answer. Platform-free.
#pragma once

#include <cstdint>

// The position of the bar that Quarters lies in: trunc(Quarters / StepsPerBar) x
// StepsPerBar, in double (in single precision a position just before a bar line
// would round into the next bar). False, BarStart untouched, without steps per bar.
bool BarStartPosition(double Quarters, int32_t StepsPerBar, double& BarStart);
// Numerator: steps per bar / steps per beat, rounded up; denominator: steps per beat.
// False without steps per beat.
bool TimeSignatureOf(int32_t StepsPerBar, int32_t StepsPerBeat, int32_t& Numerator, int32_t& Denominator);
// Samples until the next MIDI clock (24 a quarter at Bpm): 0 at song position 0 and
// when there is no tempo to take a clock length from.
int32_t SamplesToNextClock(int32_t SampleRate, int32_t Bpm, int32_t SongPosition);
