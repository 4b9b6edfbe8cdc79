// Six one-period wave tables of 16384 single-precision samples in -1.0 .. +1.0,
// filled once at the control library's start. The noise is drawn from a generator
// of its own with a fixed seed, so it is the same in every run.
#pragma once

constexpr int WaveTableSize = 16384;

extern float SineTable[WaveTableSize];
// Lowest (-1) at entry 12288, rising to +1 at entry 4096.
extern float TriangleTable[WaveTableSize];
extern float SquareTable[WaveTableSize];
extern float SawTable[WaveTableSize];
// A charging curve from -1 toward +1 over the first 7600 entries, held at +1 up
// to entry 13652, then -1.
extern float CurveTable[WaveTableSize];
extern float NoiseTable[WaveTableSize];

// The seed of the noise table's generator.
constexpr unsigned NoiseTableSeed = 19650218;

void WaveTablesStart();
