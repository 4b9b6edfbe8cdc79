// Float array kernels of the sound-processing code that the drawing code uses too.
#pragma once

// t = v * Frequency; |2 (t - floor(t)) - 1| * Amplitude: 1 → 0 → 1 over each unit
// of t, on both sides of 0. In place allowed.
void TriangleWave(const float* Source, float* Destination, int Count, float Frequency, float Amplitude);
// x² (x - 2)²: 0 at 0 and 2, 1 at 1. In place allowed.
void BellCurveArray(const float* Source, float* Destination, int Count);
// Destination[i] = 1 - A R^i.
void ExpApproachCurve(float* Destination, int Count, float A, float R);
