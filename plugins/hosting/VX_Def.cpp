#include "VX_Def.h"

#include "SysUtils.h"

int32_t VX_Def::MulDiv(int32_t A, int32_t B, int32_t C) {
  if (C == 0) throw EDivByZero(L"Division by zero");
  const int64_t Q = static_cast<int64_t>(A) * B / C;
  if (Q < INT32_MIN || Q > INT32_MAX) throw EDivByZero(L"Division overflow");
  return static_cast<int32_t>(Q);
}
