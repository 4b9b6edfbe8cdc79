#pragma once
// Small arithmetic helpers of the plugin interface. In a namespace of their own:
// the Windows API has a MulDiv that rounds, and the foundation has its own Min.
#include <cstdint>

namespace VX_Def {
// The 64-bit product a x b divided by c, truncated toward zero. A zero divisor or
// a quotient outside the 32-bit range raises EDivByZero.
int32_t MulDiv(int32_t A, int32_t B, int32_t C);
inline int32_t Min(int32_t A, int32_t B) { return A < B ? A : B; }
inline int32_t Max(int32_t A, int32_t B) { return A > B ? A : B; }
// ln(2) / 1200: a pitch offset in cents times this is the natural-log frequency ratio.
inline constexpr double CentsToLn = 0.69314718055994530942 / 1200;
}  // namespace VX_Def
