#include "FloatFuncs.h"

#include <cmath>

float AddHalfTrunc(float X) { return std::trunc(X + 0.5f); }

float FloatPower(float Base, float Exponent) {
  if (Exponent == 0) return 1.0f;
  if (Base == 0 && Exponent > 0) return 0.0f;
  // Whole exponents (not negative ones, whose AddHalfTrunc rounds up) multiply,
  // which also serves negative bases.
  if (AddHalfTrunc(Exponent) == Exponent) {
    if (Exponent >= 9.0e18f) return float(std::pow(double(Base), double(Exponent)));  // beyond a 64-bit count
    float r = 1.0f, b = Base;
    for (unsigned long long n = (unsigned long long)Exponent; n; n >>= 1) {
      if (n & 1) r *= b;
      b *= b;
    }
    return r;
  }
  // ln of a non-positive base gives NaN or -inf, and so does the result.
  return float(std::exp(double(Exponent) * std::log(double(Base))));
}

void FloatSinCos(float Angle, float& Sine, float& Cosine) {
  Sine = float(std::sin(double(Angle)));
  Cosine = float(std::cos(double(Angle)));
}

float FloatTan(float X) { return float(std::tan(double(X))); }
