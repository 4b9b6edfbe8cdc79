// Float array kernels of the sound-processing code that the drawing code uses too.
#pragma once

// t = v * Frequency; |2 (t - Trunc(t)) - 1| * Amplitude. In place allowed.
void TriangleWave(const float* Source, float* Destination, int Count, float Frequency, float Amplitude);
// x² (x - 2)²: 0 at 0 and 2, 1 at 1. In place allowed.
void BellCurveArray(const float* Source, float* Destination, int Count);
// Destination[i] = 1 - A R^i.
void ExpApproachCurve(float* Destination, int Count, float A, float R);
