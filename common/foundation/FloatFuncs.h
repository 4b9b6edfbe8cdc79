// Single-precision helpers shared by the vector drawing kernels, the controls and the fonts.
#pragma once

float FloatPower(float Base, float Exponent);
void FloatSinCos(float Angle, float& Sine, float& Cosine);
float FloatTan(float X);
// Whole-number part of X + 0.5, truncated toward zero.
float AddHalfTrunc(float X);
